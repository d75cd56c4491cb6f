/*
 * Tests PlanKindSwitch, which decides whether a switch of a loaded series to daily or intra-day
 * bars does nothing, is refused with a message, or goes through the futures data. It also tests
 * FindContract, the lookup of a contract by its code. Each case builds a two-bar series marked
 * with its source and a contract entry whose listed kinds are set from Listed. A null entry stands
 * for a code that is not in the list. The plan depends on where the series came from, on whether
 * its bars have times, and on which kinds the entry has first dates for.
 */
#include "core/data/data_kind_switch.h"
#include "core/data/price_series.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Where the series came from; each of these sets at most one of the flags isImport, isFutures and
// isForex, and Stock sets none.
enum class Source { Import, Stock, Futures, Forex };
// No passes no contract at all, not an entry with no dates.
enum class Listed { No, Daily, Intraday, Both };

struct KindCase {
    const char* name;
    Source source;
    bool intradayBars; // the series shown has times of day
    Listed listed; // what the futures list gives dates for (futures and currency only)
    FuturesKind target;
    KindSwitchAction action;
    const char* reason; // expected message, empty when none
};

class KindSwitchPlan : public ::testing::TestWithParam<KindCase> { };

TEST_P(KindSwitchPlan, FollowsWhatTheInstrumentHas)
{
    const KindCase& c = GetParam();
    PriceSeries series;
    series.bars = { { 100, 9, 8, 11, 10, 0 }, { 200, 12, 11, 14, 13, 0 } };
    series.hasTime = c.intradayBars;
    series.isImport = c.source == Source::Import;
    series.isFutures = c.source == Source::Futures;
    series.isForex = c.source == Source::Forex;
    // Currency cases use a pair code and every other case uses "@ES"; the refusal text for a
    // contract names this symbol.
    series.symbol = c.source == Source::Forex ? "@EURUSD" : "@ES";

    FuturesContract contract;
    contract.code = series.symbol;
    // Only the first dates are set here, to any nonzero day, to mark a kind as listed; last dates
    // keep their defaults.
    if (c.listed == Listed::Daily || c.listed == Listed::Both)
        contract.dailyFirst = 1'000'000;
    if (c.listed == Listed::Intraday || c.listed == Listed::Both)
        contract.intradayFirst = 1'000'000;
    const FuturesContract* line = c.listed == Listed::No ? nullptr : &contract;

    const KindSwitch plan = PlanKindSwitch(series, c.target, line);
    EXPECT_EQ(plan.action, c.action);
    EXPECT_EQ(plan.reason, c.reason);
}

using A = KindSwitchAction;
using K = FuturesKind;
namespace text = kind_switch_messages;

// An imported file keeps to the kind its bars have, and a stock stays daily. A futures contract or
// currency pair switches only when the list has a first date for the target kind. A contract
// missing from the list is refused with the same text as one without that kind.
INSTANTIATE_TEST_SUITE_P(DataKind, KindSwitchPlan,
    ::testing::Values(
        KindCase { "SameKindDoesNothing", Source::Stock, false, Listed::No, K::Daily, A::None, "" },
        KindCase { "SameKindOfAFileDoesNothing", Source::Import, true, Listed::No, K::Intraday, A::None, "" },
        KindCase { "DailyFileHasNoIntraday", Source::Import, false, Listed::No, K::Intraday, A::Refuse,
            text::ImportHasDailyOnly },
        KindCase { "IntradayFileHasNoDaily", Source::Import, true, Listed::No, K::Daily, A::Refuse,
            text::ImportHasIntradayOnly },
        // A futures file imported keeps to its own bars, even when the list has the other kind.
        KindCase { "ImportedFuturesFileKeepsItsKind", Source::Import, false, Listed::Both, K::Intraday,
            A::Refuse, text::ImportHasDailyOnly },
        KindCase { "StockHasNoIntraday", Source::Stock, false, Listed::No, K::Intraday, A::Refuse,
            text::StocksAreDaily },
        KindCase { "ContractWithIntradayDates", Source::Futures, false, Listed::Both, K::Intraday, A::Futures,
            "" },
        KindCase { "IntradayContractWithDailyDates", Source::Futures, true, Listed::Both, K::Daily,
            A::Futures, "" },
        KindCase { "ContractWithoutIntradayDates", Source::Futures, false, Listed::Daily, K::Intraday,
            A::Refuse, "There is no intra-day data for @ES." },
        KindCase { "ContractWithoutDailyDates", Source::Futures, true, Listed::Intraday, K::Daily, A::Refuse,
            "There is no daily data for @ES." },
        KindCase { "ContractMissingFromTheList", Source::Futures, false, Listed::No, K::Intraday, A::Refuse,
            "There is no intra-day data for @ES." },
        KindCase { "CurrencyPairWithIntradayDates", Source::Forex, false, Listed::Intraday, K::Intraday,
            A::Futures, "" }),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// With no bars, or while a file is still loading, the plan is None rather than a refusal, even for
// an import asking for the other kind.
TEST(KindSwitchPlan, NothingWhileNoBarsAreLoadedOrALoadRuns)
{
    PriceSeries series;
    series.isImport = true;
    EXPECT_EQ(PlanKindSwitch(series, FuturesKind::Intraday, nullptr).action, KindSwitchAction::None);
    series.bars = { { 100, 9, 8, 11, 10, 0 } };
    series.loadState = PriceSeries::LoadState::LoadingFile;
    EXPECT_EQ(PlanKindSwitch(series, FuturesKind::Intraday, nullptr).action, KindSwitchAction::None);
}

TEST(KindSwitchPlan, FindsAContractByItsCode)
{
    std::vector<FuturesContract> contracts(2);
    contracts[0].code = "@ES";
    contracts[1].code = "@CL";
    // FindContract points into the vector it was given, so the pointer is only good while that
    // vector is unchanged; a code that is not in it gives nullptr.
    ASSERT_NE(FindContract(contracts, "@CL"), nullptr);
    EXPECT_EQ(FindContract(contracts, "@CL")->code, "@CL");
    EXPECT_EQ(FindContract(contracts, "@NQ"), nullptr);
}

} // namespace
} // namespace tickvane

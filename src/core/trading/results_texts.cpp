/*
 * Turns a finished session's series and score into ResultsFacts, and then each text function reads
 * only those facts to build the heading, instrument line, list title, score upload and face lines.
 * DescribeResults must therefore run first. Session length is held in days throughout: downloaded
 * stocks convert from months, and a missing length is derived from the start and last bar times.
 * Whole months are taken as 30 days, both in the heading and in the upload.
 */
#include "core/trading/results_texts.h"

#include "core/data/instrument_lists.h"
#include "core/trading/session_choice.h"
#include "core/util/format.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tickvane {
namespace {

const char* KindWord(ResultsFacts::Kind kind)
{
    switch (kind) {
    case ResultsFacts::Kind::Future:
        return "future";
    case ResultsFacts::Kind::CurrencyPair:
        return "currency pair";
    case ResultsFacts::Kind::Stock:
        break;
    }
    // Stock, and any value outside the three cases, gives "stock".
    return "stock";
}

std::string DayText(DateValue date)
{
    const CalendarRecord day = ToCalendar(date);
    return Format("%d-%02d-%02d", day.year, day.month, day.day);
}

} // namespace

ResultsFacts DescribeResults(const PriceSeries& series, const SessionScore& score, const InstrumentLists& lists,
    bool shortSelling, double leverage)
{
    ResultsFacts facts;
    facts.score = score;
    // Forex is tested before futures, so a series flagged as both counts as a currency pair.
    facts.kind = series.isForex ? ResultsFacts::Kind::CurrencyPair
        : series.isFutures      ? ResultsFacts::Kind::Future
                                : ResultsFacts::Kind::Stock;
    facts.imported = series.isImport;
    facts.intraday = series.hasTime;
    facts.importedFutures = series.isImport && series.isFutures;
    // A quiet session counts as mystery trading only when it was neither started over nor
    // imported.
    facts.mystery = series.quiet && !series.startedOver && !series.isImport;
    facts.symbol = series.symbol;
    if (facts.kind == ResultsFacts::Kind::Stock && !series.symbol.empty())
        facts.companyName = lists.NameBySymbol(series.symbol);
    facts.contractName = series.displayName.empty() ? series.symbol : series.displayName;
    facts.fileName = std::filesystem::path(series.filePath).filename().string();
    facts.alternateText = series.displayName;
    facts.start = series.startTime;
    // A downloaded stock's length is kept in months (as the setup chose it); a loaded file's in
    // days. The results count days.
    const bool downloaded = !series.isImport && !series.isFutures && !series.isForex;
    facts.sessionDays = downloaded ? MonthsToDays(series.startTime, series.sessionDays) : series.sessionDays;
    if (!series.bars.empty()) {
        const int32_t lastIndex = static_cast<int32_t>(series.bars.size()) - 1;
        // Indexes are clamped into the bars, so a first of −1 reads bar 0 and a last past the end
        // reads the final bar.
        const auto at = [&](int32_t index) { return series.bars[static_cast<size_t>(std::clamp(index, 0, lastIndex))].time; };
        facts.firstDay = at(series.first);
        facts.lastDay = at(series.last);
    }
    // The fallback divides the span by 86,400, the seconds in a day. A span of 2,592,000 gives 30
    // days, and a start of 0 leaves the length as it is.
    if (facts.sessionDays <= 0 && facts.start != 0 && facts.lastDay > facts.start)
        facts.sessionDays = (facts.lastDay - facts.start) / 86'400;
    facts.shortSelling = shortSelling;
    facts.leverage = leverage;
    return facts;
}

std::string ResultsHeading(const ResultsFacts& facts)
{
    if (facts.imported)
        return "Trading session complete for the file:";
    if (facts.intraday)
        return Format("Trading session complete for %s:", KindWord(facts.kind));
    const std::string start = DayText(facts.start);
    // A multiple of 30 is worded in months: 90 reads as "for 3 months" and 45 as "for 45 days". A
    // length of 0 also lands here as "0 months".
    if (facts.sessionDays % 30 == 0)
        return Format("The %s you just traded from %s for %d months was:", KindWord(facts.kind), start.c_str(),
            facts.sessionDays / 30);
    return Format(
        "The %s you just traded from %s for %d days was:", KindWord(facts.kind), start.c_str(), facts.sessionDays);
}

std::string ResultsInstrumentLine(const ResultsFacts& facts)
{
    if (facts.imported)
        return facts.importedFutures ? facts.contractName : facts.fileName;
    if (facts.kind != ResultsFacts::Kind::Stock)
        return facts.contractName;
    if (!facts.companyName.empty())
        return Format("%s (%s)", facts.symbol.c_str(), facts.companyName.c_str());
    return facts.symbol;
}

std::string ResultsListTitle(const ResultsFacts& facts)
{
    // Stocks are titled by symbol and other kinds by contract name. The dates are those of the
    // clamped first and last bars.
    const std::string& instrument = facts.kind == ResultsFacts::Kind::Stock ? facts.symbol : facts.contractName;
    return Format("%s - from %s to %s", instrument.c_str(), DayText(facts.firstDay).c_str(),
        DayText(facts.lastDay).c_str());
}

std::string ResultsInstrument(const ResultsFacts& facts)
{
    return facts.symbol.empty() ? facts.alternateText : facts.symbol;
}

ScoreUpload ResultsUpload(const ResultsFacts& facts, const std::string& installation, const std::string& alias)
{
    const SessionScore& score = facts.score;
    ScoreUpload upload;
    ScoreTitle& title = upload.title;
    title.instrument = ScoreInstrumentText(ResultsInstrument(facts));
    title.startDate = DayText(facts.start);
    // Months are truncated, so 45 days upload as 1.
    title.months = facts.sessionDays / 30;
    title.gainPercent = score.gainPercent;
    title.trades = score.trades;
    title.installation = ScoreInstallation(installation);
    title.alias = alias;
    title.extra = score.avgTradePercent.value_or(0.0F);
    // A session without trades is always None, whatever its mystery flag.
    title.kind = score.trades == 0 ? ScoreKind::None : facts.mystery ? ScoreKind::Random : ScoreKind::Chosen;
    title.buyHoldPercent = score.buyHoldPercent;
    upload.shortSelling = facts.shortSelling;
    upload.leverage = facts.leverage;
    return upload;
}

FaceLine GainLine(const SessionScore& score)
{
    if (score.trades == 0)
        return { Face::Sad, "You have no score because you didn't make any trades." };
    if (score.gainPercent > 0)
        return { Face::Happy,
            Format("You made %.2f%% in %d trades.", static_cast<double>(score.gainPercent), score.trades) };
    return { Face::Sad, Format("You lost %.2f%% in %d trades.", static_cast<double>(score.gainPercent), score.trades) };
}

std::optional<FaceLine> BuyHoldLine(const SessionScore& score)
{
    if (score.hideBuyHold)
        return std::nullopt;
    const double buyHold = score.buyHoldPercent;
    const double gain = score.gainPercent;
    // Both figures are compared in truncated hundredths. 12.345 and 12.349 both give 1234 and read
    // as the same.
    if (std::trunc(buyHold * 100) == std::trunc(gain * 100))
        return FaceLine { Face::Sad, "You did the same as buy and hold." };
    if (gain > buyHold) {
        if (buyHold < 0)
            return FaceLine { Face::Happy, Format("You beat buy and hold! Buy and hold lost %.2f%%", buyHold) };
        return FaceLine { Face::Happy, Format("You beat buy and hold! Buy and hold only scored %.2f%%", buyHold) };
    }
    return FaceLine { Face::Sad, Format("You did NOT beat buy and hold. Buy and hold scored %.2f%%", buyHold) };
}

std::string HighScoreHeading(bool mystery)
{
    return mystery ? "High Scores - Mystery trading" : "High Scores";
}

std::string ScoreStatusText(ScoreStatus status)
{
    if (status == ScoreStatus::Read)
        return {};
    if (status == ScoreStatus::NoReply)
        return "Unable to get High score list...";
    // Statuses other than Read and NoReply show their numeric value in brackets.
    return Format("Unable to get High score list...(%d)", static_cast<int>(status));
}

std::string RankLabel(int rank)
{
    switch (rank) {
    case 1:
        return "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    default:
        // Every rank other than 1 to 3 takes "th", for example 4 gives "4th".
        return Format("%dth", rank);
    }
}

std::string PeopleLine(int32_t people, bool mystery)
{
    if (people == 1)
        return mystery ? "You are the first person to randomly trade this stock on these dates."
                       : "You are the first person to trade this stock on these dates.";
    return mystery ? Format("%d people have randomly traded this stock over this timeframe so far.", people)
                   : Format("%d people have traded this stock over this timeframe so far.", people);
}

std::optional<FaceLine> AverageLine(const SessionScore& score, int32_t people, float averageScore)
{
    // With two or fewer people there is no average line.
    if (people <= 2)
        return std::nullopt;
    const double average = averageScore;
    // Without trades the average is shown with no face.
    if (score.trades == 0)
        return FaceLine { std::nullopt, Format("The average score is %.2f%%", average) };
    // A gain equal to the average counts as beating it.
    if (score.gainPercent < averageScore)
        return FaceLine { Face::Sad, Format("You did NOT beat the average score of %.2f%%", average) };
    return FaceLine { Face::Happy, Format("Congratulations! You beat the average score of %.2f%%", average) };
}

} // namespace tickvane

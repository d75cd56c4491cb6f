/*
 * Loads the stock lists from tab-separated files and answers lookups and random draws over them.
 * Load fills the whole-market list from two files with different column layouts, then the Dow 30,
 * the NASDAQ-100 and the group names. The lookups scan the lists in order. Each Draw method takes
 * values from a RandomSource and passes them to its Pick method, which scales them to an index and
 * shows an error box on failure.
 */
#include "core/data/instrument_lists.h"

#include "core/platform/ui_host.h"
#include "core/util/random_source.h"
#include "core/util/text.h"

namespace tickvane {

namespace {

constexpr size_t MaxStockLine = 4000;
// A value r in 0..32767 is scaled to 0..N by r × N / 32767.
constexpr int RandomRange = RandomSource::MaxValue; // draws are scaled as r × N / 32767

enum class Layout { GroupSymbolName, NameSymbol };

void ReadStockFile(const std::filesystem::path& file, Layout layout, std::vector<StockListEntry>& into)
{
    const auto lines = ReadTextLines(file, MaxStockLine);
    if (!lines)
        return;
    for (const std::string& line : *lines) {
        // A blank line names no stock; taking it would let a draw come up empty.
        if (line.empty())
            continue;
        const auto fields = SplitFields(line, '\t');
        // A field past the end of the line reads as an empty string.
        const auto field
            = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
        StockListEntry entry;
        if (layout == Layout::GroupSymbolName) {
            entry.group = field(0);
            entry.symbol = field(1);
            entry.name = field(2);
        } else {
            entry.name = field(0);
            entry.symbol = field(1);
        }
        // One trailing period is removed from the name: "Apple Inc." becomes "Apple Inc".
        if (!entry.name.empty() && entry.name.back() == '.')
            entry.name.pop_back();
        into.push_back(std::move(entry));
    }
}

std::optional<MysteryPick> Fail(UiHost& ui, const char* message)
{
    ui.MessageBox("Error", message, UiHost::BoxKind::Error);
    return std::nullopt;
}

} // namespace

void InstrumentLists::Load(const std::filesystem::path& folder)
{
    wholeMarket.clear();
    dow30.clear();
    nasdaq100.clear();
    groups.clear();
    wholeMarket.reserve(5000);
    // Dow.txt is read before NASDAQ.txt, so a symbol in both files resolves to its Dow.txt entry.
    ReadStockFile(folder / "Dow.txt", Layout::GroupSymbolName, wholeMarket);
    ReadStockFile(folder / "NASDAQ.txt", Layout::NameSymbol, wholeMarket);
    ReadStockFile(folder / "dow30.txt", Layout::NameSymbol, dow30);
    ReadStockFile(folder / "nasdaq100.txt", Layout::NameSymbol, nasdaq100);
    if (const auto lines = ReadTextLines(folder / "NYSEGroups.txt", MaxStockLine)) {
        for (const std::string& line : *lines) {
            if (!line.empty())
                groups.emplace_back(SplitFields(line, '\t').front());
        }
    }
}

std::string InstrumentLists::NameBySymbol(std::string_view symbol) const
{
    for (const auto& entry : wholeMarket) {
        if (entry.symbol == symbol)
            return entry.name;
    }
    for (const auto& entry : nasdaq100) {
        if (entry.symbol == symbol)
            return entry.name;
    }
    return {};
}

std::string InstrumentLists::GroupBySymbol(std::string_view symbol) const
{
    for (const auto& entry : wholeMarket) {
        if (entry.symbol == symbol)
            return entry.group;
    }
    return {};
}

std::optional<MysteryPick> InstrumentLists::DrawMystery(
    RandomSource& random, std::time_t now, UiHost& ui) const
{
    // Seeding from the time in seconds makes two draws in the same second identical; the first
    // value after seeding is discarded.
    random.Seed(static_cast<uint32_t>(now));
    random.Next();
    const int r = random.Next();
    const int rIndex = random.Next();
    return PickMystery(r, rIndex, ui);
}

std::optional<MysteryPick> InstrumentLists::PickMystery(int r, int rIndex, UiHost& ui) const
{
    // Example: r = 16383 gives 49, which selects the Dow 30; 60 selects the NASDAQ-100; r = 32767
    // gives 100, the whole market.
    const int percent = r * 100 / RandomRange;
    const std::vector<StockListEntry>* list = &wholeMarket;
    MysteryPick pick;
    if (percent <= 50) {
        list = &dow30;
    } else if (percent <= 85) {
        list = &nasdaq100;
        pick.group = NasdaqLabel;
    }
    // The Dow 30 and NASDAQ-100 branches scale by the index sizes, not by the file's count.
    const int scale = list == &dow30 ? 30 : list == &nasdaq100 ? 100 : static_cast<int>(list->size());
    const long long index = static_cast<long long>(rIndex) * scale / RandomRange;
    // Only rIndex 32767 reaches index = scale; that index, or any index in a file shorter than the
    // scale, fails this check and gives CouldNotPick.
    if (index < 0 || index >= static_cast<long long>(list->size()))
        return Fail(ui, CouldNotPick);
    const StockListEntry& entry = (*list)[static_cast<size_t>(index)];
    pick.symbol = entry.symbol;
    pick.name = entry.name;
    return pick;
}

std::optional<MysteryPick> InstrumentLists::DrawFromGroup(
    std::string_view group, RandomSource& random, UiHost& ui) const
{
    // No reseed here, so successive draws continue the generator's sequence.
    return PickFromGroup(group, random.Next(), ui);
}

std::optional<MysteryPick> InstrumentLists::PickFromGroup(std::string_view group, int r, UiHost& ui) const
{
    long long count = 0;
    for (const auto& entry : wholeMarket)
        count += entry.group == group ? 1 : 0;
    if (count == 0)
        return Fail(ui, EmptyGroup);
    // Example: 4 stocks in the group and r = 16383 give k = 1, the group's second stock; r = 32767
    // gives k = 4, which the loop never reaches.
    long long k = static_cast<long long>(r) * count / RandomRange;
    for (const auto& entry : wholeMarket) {
        if (entry.group != group)
            continue;
        // The post-decrement counts k down over matching entries only, so k = 0 picks the first
        // match.
        if (k-- == 0)
            return MysteryPick { entry.symbol, entry.name, {} };
    }
    return Fail(ui, CouldNotPick);
}

} // namespace tickvane

#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

class RandomSource;
class UiHost;

// One stock of the lists the program offers.
struct StockListEntry {
    std::string group; // industry group; empty for stocks that come without one
    std::string symbol;
    std::string name;
};

// A "Mystery Stock" drawn from the lists.
struct MysteryPick {
    std::string symbol;
    std::string name;
    std::string group; // "Nasdaq" when drawn from the NASDAQ-100 list, else empty
};

// The stock lists read from the data folder at start-up: the whole market ("Dow.txt" then
// "NASDAQ.txt"), the Dow 30 ("dow30.txt"), the NASDAQ-100 ("nasdaq100.txt") and the industry
// groups ("NYSEGroups.txt"). Missing files leave their lists empty. Read-only after Load, so any
// thread may query it.
class InstrumentLists {
public:
    static constexpr const char* CouldNotPick = "Could not pick a stock.";
    static constexpr const char* EmptyGroup
        = "Sorry there are no stocks available in the industry group you have selected";
    static constexpr const char* NasdaqLabel = "Nasdaq";

    void Load(const std::filesystem::path& folder = ".");

    const std::vector<StockListEntry>& WholeMarket() const { return wholeMarket; }
    const std::vector<StockListEntry>& Dow30() const { return dow30; }
    const std::vector<StockListEntry>& Nasdaq100() const { return nasdaq100; }
    const std::vector<std::string>& GroupNames() const { return groups; }

    // Exact, case-sensitive lookups. The name comes from the whole market, else the NASDAQ-100.
    std::string NameBySymbol(std::string_view symbol) const;
    std::string GroupBySymbol(std::string_view symbol) const;

    // Draws from the whole market: reseeds `random` from `now` (seconds), drops one value, then
    // draws the list and the index. Failures show their message and give nullopt.
    std::optional<MysteryPick> DrawMystery(RandomSource& random, std::time_t now, UiHost& ui) const;
    // The same draw from the two values r (which list) and rIndex (which entry), 0..32767.
    std::optional<MysteryPick> PickMystery(int r, int rIndex, UiHost& ui) const;
    // Draws among the whole-market stocks of one industry group, without reseeding.
    std::optional<MysteryPick> DrawFromGroup(std::string_view group, RandomSource& random, UiHost& ui) const;
    std::optional<MysteryPick> PickFromGroup(std::string_view group, int r, UiHost& ui) const;

private:
    std::vector<StockListEntry> wholeMarket;
    std::vector<StockListEntry> dow30;
    std::vector<StockListEntry> nasdaq100;
    std::vector<std::string> groups;
};

} // namespace tickvane

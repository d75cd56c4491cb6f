#pragma once

#include "core/data/price_series.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// One price the user was shown and what they did at it.
struct DecisionRow {
    int32_t barIndex = 0; // `current` when the row was made
    std::string dateText; // the bar's date, year-month-day
    int32_t daysLeft = 0; // last − current
    std::string kind; // "Open", "Close" or "Mid-Day"
    std::string alertText; // what the chart showed with this price; empty for "Close"
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    float change = 0; // (price − previous close) ÷ previous close, a fraction
    float gainPercent = 0; // futures and forex positions count with value 0
    float buyHoldPercent = 0;
    std::string decision; // "Buy", "Sell", "Short", "Cover" or empty
};

// The decision log of a session: a row for every price shown, and the decision taken at it.
// The session clock adds the rows and the orders set the decisions, only while `SaveDecisions`
// is on (the callers check it). UI thread.
class DecisionLog {
public:
    static constexpr const char* KindOpen = "Open";
    static constexpr const char* KindClose = "Close";
    static constexpr const char* KindMidDay = "Mid-Day";
    static constexpr const char* FileHeader
        = "Date\tDays Left\tTime\tAlert\tOpen\tLow\tHigh\tClose\tChg\tBuy & Hold\tDecision\n";

    // Empties the log, makes room for 1.5 rows per bar left, and adds the "Close" row of the
    // start bar.
    void Start(const PriceSeries& series);
    void AddOpenRow(const PriceSeries& series, const std::string& alertText);
    void AddCloseRow(const PriceSeries& series);
    void AddMidDayRow(const PriceSeries& series, const std::string& alertText, float price);
    // Takes the gain and buy-and-hold figures of the newest row of the current bar again: a pending
    // point filled at the row's price changes them. Nothing without such a row.
    void RefreshFigures(const PriceSeries& series);
    // Sets the decision of the newest row of the current bar; nothing without such a row.
    void SetDecision(const PriceSeries& series, std::string_view decision);

    const std::vector<DecisionRow>& Rows() const { return rows; }
    // The file's text: the header (eleven names) and one line of twelve fields per row, oldest
    // first; the account gain stands between "Chg" and "Buy & Hold".
    std::string FileText() const;
    // "%s-%s.decisions" with alias and instrument, every character that cannot stand in a file
    // name on any common system (path separators, control characters, <>:"|?*) replaced by '_'.
    static std::string FileName(std::string_view alias, std::string_view instrument);
    // Creates or replaces the file in `folder`; the path written, or nullopt when it could not
    // be written (which is not reported to the user).
    std::optional<std::filesystem::path> WriteDecisionFile(
        const std::filesystem::path& folder, std::string_view alias, std::string_view instrument) const;

private:
    DecisionRow* NewestRowOfCurrentBar(const PriceSeries& series);
    DecisionRow NewRow(const PriceSeries& series, const char* kind, const std::string& alertText) const;

    std::vector<DecisionRow> rows;
};

} // namespace tickvane

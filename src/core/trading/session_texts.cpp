/*
 * Builds the short texts that the chart header, the price box and the usage log show for a
 * session. These are the time remaining, the session's opening log line, the score tones and their
 * texts, contract counts, and whether buy and hold is shown. Each function reads only the series
 * and its arguments and keeps no state.
 */
#include "core/trading/session_texts.h"

#include "core/util/dates.h"
#include "core/util/format.h"

#include <cstdint>

namespace tickvane {

std::string TimeLeftText(const PriceSeries& series)
{
    // Counts bar positions between the current and the last index, not calendar days.
    if (!series.hasTime)
        return Format("%d trading days left", series.last - series.current);
    // The subtraction is done in 64 bits; current and last must both be valid bar indexes.
    const int64_t seconds = static_cast<int64_t>(series.bars[static_cast<size_t>(series.last)].time)
        - series.bars[static_cast<size_t>(series.current)].time;
    // Example: 3,600 seconds give "60 minutes left", and 90,000 seconds give "1 days left" because
    // the division truncates.
    if (seconds <= 86400)
        return Format("%d minutes left", static_cast<int>(seconds / 60));
    return Format("%d days left", static_cast<int>(seconds / 86400));
}

std::string SessionStartLine(const PriceSeries& s)
{
    const std::string start = FormatDate(s.startTime, 2);
    // The quiet case is tested first, so it wins over the import, forex and futures flags. A
    // sector index of -1 prints "Rand Sect" in place of a sector name.
    if (s.quiet) {
        if (s.sectorIndex != -1)
            return Format("Trade Mystery: %s (%s) start=%s Months=%d", s.symbol.c_str(), s.sectorName.c_str(),
                start.c_str(), s.sessionDays);
        return Format("Trade Mystery: %s (Rand Sect) start=%s Months=%d", s.symbol.c_str(), start.c_str(),
            s.sessionDays);
    }
    if (s.isImport) {
        if (s.hasTime)
            return Format("Import intraday: start=%s %s futures=%d", start.c_str(), s.filePath.c_str(),
                s.isFutures ? 1 : 0);
        return Format("Import daily file: %s start=%s futures=%d", s.filePath.c_str(), start.c_str(),
            s.isFutures ? 1 : 0);
    }
    // Forex is tested before futures, so a series flagged as both is labelled Forex.
    if (s.isForex || s.isFutures) {
        const char* kind = s.isForex ? "Forex" : "Futures";
        if (s.hasTime)
            return Format("%s intraday: start=%s %s", kind, start.c_str(), s.displayName.c_str());
        return Format("%s daily file: %s start=%s", kind, s.displayName.c_str(), start.c_str());
    }
    return Format("Trade: %s start=%s months=%d", s.symbol.c_str(), start.c_str(), s.sessionDays);
}

ScoreTone GainTone(double gainPercent)
{
    // Example: 0.004 is Even and prints "0.00%", while 0.006 is a Gain and prints "0.01%".
    if (gainPercent >= -0.005 && gainPercent <= 0.005)
        return ScoreTone::Even;
    return gainPercent > 0 ? ScoreTone::Gain : ScoreTone::Loss;
}

ScoreTone BuyAndHoldTone(double buyAndHoldPercent)
{
    // This is an exact comparison, so a tiny nonzero buy-and-hold value already counts as a gain
    // or a loss.
    if (buyAndHoldPercent == 0)
        return ScoreTone::Even;
    return buyAndHoldPercent < 0 ? ScoreTone::Loss : ScoreTone::Gain;
}

std::string GainText(double gainPercent)
{
    if (GainTone(gainPercent) == ScoreTone::Even)
        return "0.00%";
    return Format("%.2f%%", gainPercent);
}

std::string ContractsText(int32_t quantity)
{
    if (quantity > 0)
        return Format("%d (long)", quantity);
    if (quantity < 0)
        return Format("%lld (short)", -static_cast<long long>(quantity));
    return "0";
}

bool ScoreShowsBuyAndHold(const PriceSeries& series, bool showBuyAndHold)
{
    // Uses the same flags as ScoreSession's hideBuyHold, negated.
    return showBuyAndHold && !series.hasTime && !series.isFutures && !series.isForex;
}

} // namespace tickvane

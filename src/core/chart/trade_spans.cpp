/*
 * Turns the series' trade records into chart spans and formats their marker and gain texts. Entry
 * and exit bars are found by time among bars 0 … current; flags record shifts and opens, and gain
 * and percent follow from the two prices. A trade whose entry time matches no shown bar gets no
 * span.
 */
#include "core/chart/trade_spans.h"

#include "core/chart/line_editing.h"
#include "core/util/format.h"

#include <span>

namespace tickvane {

std::vector<TradeSpan> TradeSpans(const PriceSeries& series, bool candlesticks)
{
    std::vector<TradeSpan> out;
    if (series.bars.empty() || series.current < 0)
        return out;
    // Only bars up to the current bar are searched.
    const auto shown
        = std::span(series.bars)
              .first(std::min<size_t>(static_cast<size_t>(series.current) + 1, series.bars.size()));
    for (const TradeRecord& trade : series.trades) {
        const std::optional<int32_t> entry = BarAtTime(shown, trade.openTime);
        // A trade whose entry time matches no shown bar is left out.
        if (!entry)
            continue;
        TradeSpan span;
        span.entryBar = *entry;
        span.entryPrice = trade.openPrice;
        span.quantity = trade.quantity;
        // A close time of 0 marks a trade still open.
        span.open = trade.closeTime == 0;
        // Phase 1 marks an end made at the bar's close and −1 an end made at its open.
        span.entryShifted = candlesticks || trade.openPhase == 1;
        span.entryAtOpen = trade.openPhase == -1;
        if (span.open) {
            span.exitBar = static_cast<int32_t>(shown.size()) - 1;
            span.exitPrice = series.CurrentPrice();
            span.exitShifted = candlesticks || series.phase == 1;
        } else {
            const std::optional<int32_t> exit = BarAtTime(shown, trade.closeTime);
            // An exit time with no matching shown bar falls back to the last shown bar.
            span.exitBar = exit ? *exit : static_cast<int32_t>(shown.size()) - 1;
            span.exitPrice = trade.closePrice;
            span.exitShifted = candlesticks || trade.closePhase == 1;
            span.exitAtOpen = trade.closePhase == -1;
        }
        const bool isShort = trade.quantity < 0;
        // Ties count as gains in either direction.
        span.gains = isShort ? span.exitPrice <= span.entryPrice : span.exitPrice >= span.entryPrice;
        // An entry price of 0 leaves gainPercent at 0 rather than dividing by zero.
        if (span.entryPrice != 0) {
            const double g
                = (static_cast<double>(span.exitPrice) - span.entryPrice) * 100.0 / span.entryPrice;
            // A short entered at 50 and covered at 45 has g = −10, giving +10 %.
            span.gainPercent = isShort ? -g : g;
        }
        out.push_back(span);
    }
    return out;
}

std::string GainLabelText(double gainPercent)
{
    // 3.456 gives "+3.46%", −1.2 gives "-1.20%" and 0 gives "+0.00%".
    return gainPercent >= 0 ? Format("+%.2f%%", gainPercent) : Format("%.2f%%", gainPercent);
}

std::string EntryMarkerText(const TradeSpan& span, int decimals)
{
    // A quantity of 0 is labelled as a purchase.
    return std::string(span.quantity >= 0 ? "BOUGHT " : "SHORTED ")
        + Format("%.*f", decimals, static_cast<double>(span.entryPrice));
}

std::string ExitMarkerText(const TradeSpan& span, int decimals)
{
    return std::string(span.quantity >= 0 ? "SOLD " : "COVERED ")
        + Format("%.*f", decimals, static_cast<double>(span.exitPrice));
}

} // namespace tickvane

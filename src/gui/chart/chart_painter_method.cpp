// The method overlay on the price pane: level lines with their labels, bands, walls, ladders and
// the signal marks.

#include "core/method/level_labels.h"
#include "core/method/method_overlay.h"
#include "core/method/sorvik_settings.h"
#include "core/trading/session_clock.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"

#include <QPainter>

#include <cmath>

namespace tickvane {

using namespace chart_style;

namespace {

using F = SorvikSettings::Field;

// These are the method overlay's own colours. The other colours come from chart_style.
const QColor PdscColour(255, 128, 255);
const QColor LadderCyan(64, 255, 255);
const QColor LadderLabel(64, 128, 128);
const QColor PdscTradeText(0, 0, 196);
const QColor LightBlue(128, 128, 255);
const QColor LongBoxFill(214, 240, 214);
const QColor ShortBoxFill(245, 214, 214);

// This is a 2 px solid pen, used for the stronger levels and marks.
QPen Solid2(const QColor& colour)
{
    return StyledPen(colour, 2, Qt::SolidLine);
}

// This is a 1 px dotted pen, used for the secondary levels.
QPen Dotted(const QColor& colour)
{
    return StyledPen(colour, 1, Qt::DotLine);
}

// This turns a text top into the baseline point that drawText expects, by adding the ascent.
QPoint TopLeft(const QFontMetrics& metrics, int x, int top)
{
    return QPoint(x, top + metrics.ascent());
}

// White text in a filled box.
void DrawTag(QPainter& p, const QRect& box, const QString& text, const QColor& fill)
{
    // The outline is the fill darkened by 30%. The text is white and centred in the box.
    p.setPen(SolidPen(fill.darker(130)));
    p.setBrush(fill);
    p.drawRect(box);
    p.setPen(White);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

// A label waiting to be placed among the others of the frame.
struct ChartWindow::PendingLabel {
    // The box is where drawLevel would like the label. The final top is decided later by
    // PlaceLevelLabels, and the left is kept.
    LevelLabelBox box;
    QString text;
    QColor colour;
};

void ChartWindow::drawLevel(QPainter& p, std::vector<PendingLabel>& labels, int32_t firstBar, int32_t lastBar,
    double price, const QPen& pen, const std::string& label, const QColor& labelColour) const
{
    // A negative price means the level does not exist, and a negative first bar means it has no
    // start. LevelShown decides whether the price falls within the visible scale of the price
    // pane.
    if (price < 0 || firstBar < 0 || !LevelShown(scale, geometry.panes.priceBottom, price))
        return;
    const int y = Y(price);
    const int left = X(firstBar);
    // The line ends at the last bar or the current bar, whichever is earlier. It then adds half a
    // bar spacing, so it reaches the right edge of that bar's slot instead of stopping at the
    // bar's centre.
    const int right = X(std::min(lastBar, geometry.current)) + geometry.zoom.spacing / 2;
    if (right < 0 || left > geometry.width)
        return;
    p.setPen(pen);
    DrawLine(p, left, y, right, y);
    // An empty label draws the line only, and nothing is queued for placement.
    if (label.empty())
        return;
    const QString text = QString::fromStdString(LevelLabelText(label, priceFormat, price));
    // Just above the line's start, so that the text does not cross its own line.
    const int height = p.fontMetrics().height();
    // The box starts 2 px right of the line's start and is as wide as the text. Its bottom sits 2
    // px above the line.
    const LevelLabelBox box { left + 2, left + 2 + texts.Width(p, text), y - 2 - height, height };
    // The box is passed through KeepLabelLeftOf with a limit 2 px inside the right edge before it
    // is queued with its text and colour.
    labels.push_back({ KeepLabelLeftOf(box, geometry.width - 2), text, labelColour });
}

void ChartWindow::drawLevelLabels(QPainter& p, const std::vector<PendingLabel>& labels) const
{
    // The boxes are copied into a parallel vector. PlaceLevelLabels returns one place per box in
    // the same order, so places[k] belongs to labels[k].
    std::vector<LevelLabelBox> boxes;
    boxes.reserve(labels.size());
    for (const PendingLabel& label : labels)
        boxes.push_back(label.box);
    // Below the chart's top edge line.
    const std::vector<LevelLabelPlace> places = PlaceLevelLabels(boxes, 1, geometry.panes.priceBottom);
    // Each label keeps its own left and is drawn at the top that was placed for it. Labels that
    // the placer marks as not shown are dropped.
    const int ascent = p.fontMetrics().ascent();
    for (size_t k = 0; k < labels.size(); ++k) {
        if (!places[k].shown)
            continue;
        p.setPen(labels[k].colour);
        texts.Draw(p, QPoint(labels[k].box.left, places[k].top + ascent), labels[k].text);
    }
}

void ChartWindow::drawDayLevels(QPainter& p, std::vector<PendingLabel>& labels, const SorvikDay& day) const
{
    const SorvikSettings& method = session.Series().methodSettings;
    const int32_t first = day.firstIndex;
    const int32_t last = day.lastIndex;
    // Each group of levels is gated by its own method switch. All of them span the day from its
    // first to its last bar, except attacks, ORB and ORC, which start at their own bar.
    if (method.On(F::Chicago)) {
        drawLevel(p, labels, first, last, day.pdsc, Solid2(PdscColour), "PDSC", PdscColour);
        drawLevel(p, labels, first, last, day.pdsl, Solid2(Red), "PDSL", Red);
        drawLevel(p, labels, first, last, day.pdsh, Solid2(Red), "PDSH", Red);
        drawLevel(p, labels, first, last, day.onh, Dotted(Red), "ONH", Red);
        drawLevel(p, labels, first, last, day.onl, Dotted(Red), "ONL", Red);
        for (const AttackPoint& attack : day.attacks) {
            drawLevel(p, labels, attack.bar, last, attack.price, Solid2(DarkRed), "ATTK", DarkRed);
            if (method.On(F::AttkExtra) && method.On(F::Opening) && day.orbh >= 0 && day.orbl >= 0) {
                // AH and AL sit half the opening range above and below each attack price. For
                // example, with orbh 105 and orbl 101 the half is 2, so an attack at 110 gives AH
                // 112 and AL 108. Both range ends must be non-negative.
                const double half = (static_cast<double>(day.orbh) - day.orbl) * 0.5;
                drawLevel(p, labels, attack.bar, last, attack.price + half, Dotted(Blue), "AH", Blue);
                drawLevel(p, labels, attack.bar, last, attack.price - half, Dotted(Blue), "AL", Blue);
            }
        }
    }
    // ORAH and ORAL are drawn when either the Opening or the ORC switch is on.
    if (method.On(F::Opening) || method.On(F::ORC)) {
        drawLevel(p, labels, first, last, day.orah, Dotted(Red), "ORAH", Red);
        drawLevel(p, labels, first, last, day.oral, Dotted(Red), "ORAL", Red);
    }
    // The ORB lines appear only once the range has an end bar, and they start there.
    if (method.On(F::Opening) && day.orbEndIndex >= 0) {
        drawLevel(p, labels, day.orbEndIndex, last, day.orbh, Dotted(Blue), "ORBH", Blue);
        drawLevel(p, labels, day.orbEndIndex, last, day.orbl, Dotted(Blue), "ORBL", Blue);
    }
    if (method.On(F::ORC)) {
        if (day.orcHighIndex >= 0)
            drawLevel(p, labels, day.orcHighIndex, last, day.orch, Dotted(Blue), "ORCH", Blue);
        if (day.orcLowIndex >= 0)
            drawLevel(p, labels, day.orcLowIndex, last, day.orcl, Dotted(Blue), "ORCL", Blue);
    }
    if (method.On(F::Zone)) {
        drawLevel(p, labels, first, last, day.zh, Solid2(Red), "ZH", Red);
        drawLevel(p, labels, first, last, day.zl, Solid2(Red), "ZL", Red);
    }
    // A wmdSide of -1 means there is no gap setup. The first bar must be between 0 and the current
    // bar because its close is read for the ring's centre.
    if (method.On(F::WMD) && day.wmdSide != -1 && first >= 0 && first <= geometry.current) {
        const int x = X(first);
        const int y = Y(session.Series().bars[static_cast<size_t>(first)].close);
        p.save();
        // The ring is a curve: smoothed.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Solid2(day.wmdSide == 1 ? Green : DarkRed));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(x, y), 25, 25);
        p.restore();
        const QStringList lines
            = QString::fromStdString(GapSetupBoxText(day, priceFormat)).split(QStringLiteral("\r\n"));
        const QFontMetrics metrics = p.fontMetrics();
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        // The box sits left of the 25 px ring, with its right edge near x-30. Its width is the
        // widest line plus 8, and its height is the lines times the line height plus 6, centred on
        // the close. For example, three 15 px lines at most 100 px wide give a box 108 by 51 whose
        // left is x-138.
        const QRect box(x - 30 - width - 8, y - (metrics.height() * lines.size()) / 2 - 3, width + 8,
            metrics.height() * static_cast<int>(lines.size()) + 6);
        p.setPen(SolidPen(Black));
        p.setBrush(day.wmdSide == 1 ? LongBoxFill : ShortBoxFill);
        p.drawRect(box);
        int top = box.top() + 3;
        for (const QString& line : lines) {
            p.drawText(TopLeft(metrics, box.left() + 4, top), line);
            top += metrics.height();
        }
    }
}

void ChartWindow::drawMethodLevels(QPainter& p) const
{
    if (!MethodShown())
        return;
    const SorvikSettings& method = session.Series().methodSettings;
    const MethodResults& results = overlay.Results();
    const bool intraday = Intraday();
    p.save();
    p.setFont(Font(Face::Arial, 12, Weight::Bold));
    // Every label is placed once the lines are drawn, so that close levels do not write over each
    // other.
    std::vector<PendingLabel> labels;

    if (intraday) {
        // Days are walked newest first. The loop stops at the first day that ends left of the
        // view, because all older days lie further left. Days without a last index are not stopped
        // on.
        for (size_t k = results.days.size(); k-- > 0;) {
            const SorvikDay& day = results.days[k];
            if (day.lastIndex >= 0 && geometry.BarToX(day.lastIndex) < 0)
                break;
            drawDayLevels(p, labels, day);
        }
        if (method.On(F::Chicago)) {
            p.setFont(Font(Face::SansSerif, 10, Weight::Bold));
            for (const PdscTrade& trade : results.pdscTrades) {
                // Each trade is drawn as a navy arrow at the trade bar, running from its close to
                // its target.
                if (trade.bar > geometry.current || !geometry.BarInView(trade.bar))
                    continue;
                const int x = X(trade.bar);
                const int from = Y(trade.close);
                const int to = Y(trade.target);
                p.setPen(Solid2(Navy));
                DrawLine(p, x, from, x, to);
                // The two head strokes go 8 px back along the shaft, toward the close. When the
                // target is higher, to < from and the head points up.
                const int tip = to < from ? 8 : -8;
                DrawLine(p, x, to, x - 3, to + tip);
                DrawLine(p, x, to, x + 3, to + tip);
                p.setPen(PdscTradeText);
                const QString text = QStringLiteral("PDSC Trade");
                // The caption ends 6 px left of the arrow, level with the shaft's middle.
                p.drawText(QPoint(x - 6 - p.fontMetrics().horizontalAdvance(text), (from + to) / 2), text);
            }
            // The 12 pt font is restored because drawLevel and drawLevelLabels measure label
            // heights and ascents with the current font.
            p.setFont(Font(Face::Arial, 12, Weight::Bold));
        }
    }

    // R3 bands as a staircase of an upper (blue) and a lower (red) line.
    const PivotBand* previous = nullptr;
    for (const PivotBand& band : results.r3Bands) {
        // Bands are taken in order, so the walk stops at the first band that starts after the
        // current bar.
        if (band.firstIndex > geometry.current)
            break;
        // Each band reaches to where the next one begins, so that one-bar bands (daily data) still
        // read as steps.
        const int left = X(band.firstIndex);
        const int right = X(std::min(band.lastIndex + 1, geometry.current));
        // Bands outside the view draw nothing. previous is still updated for them, so the first
        // visible band's riser starts from the right value.
        if (right >= 0 && left <= geometry.width) {
            const auto line = [&](float value, float before, const QColor& colour) {
                // A negative value means the band has no line on that side. It gets neither a step
                // nor a riser.
                if (value < 0)
                    return;
                p.setPen(Solid2(colour));
                const int y = Y(value);
                DrawLine(p, left, y, right, y);
                if (previous && before >= 0)
                    DrawLine(p, left, Y(before), left, y);
            };
            line(band.upper, previous ? previous->upper : -1, Blue);
            line(band.lower, previous ? previous->lower : -1, Red);
        }
        previous = &band;
    }

    p.setPen(Solid2(DarkRed));
    // Walls that start after the current bar are skipped rather than ending the loop. Each wall
    // draws its upper and lower lines without labels, leaving out negative ones.
    for (const Wall& wall : results.walls) {
        if (wall.firstIndex > geometry.current)
            continue;
        const int left = X(wall.firstIndex);
        const int right = X(std::min(wall.lastIndex, geometry.current));
        if (right < 0 || left > geometry.width)
            continue;
        for (float price : { wall.upper, wall.lower }) {
            if (price >= 0)
                DrawLine(p, left, Y(price), right, Y(price));
        }
    }

    const auto ladder = [&](const PivotPeriodList& list, const char* name, const QColor& line,
                            const QColor& label, bool labelled) {
        // Periods are walked newest first down to index 1. Each period's ladder is built from the
        // pivot of the period before it, so the oldest period draws nothing.
        for (size_t k = list.periods.size(); k-- > 1;) {
            const PivotPeriod& period = list.periods[k];
            if (period.firstIndex > geometry.current)
                continue;
            const int left = X(period.firstIndex);
            // The walk stops once a period ends more than one bar spacing left of the view.
            if (geometry.BarToX(period.lastIndex) + geometry.zoom.spacing < 0)
                break;
            if (left > geometry.width)
                continue;
            const int32_t endBar = std::min(period.lastIndex, geometry.current);
            const Pivot pivot = PivotOf(list.periods[k - 1]);
            // PivotLadder is given the scale's top and bottom. Lines with side set are dashed
            // black and carry a label only when the ladder is labelled. Other lines are solid in
            // the ladder's colour, with the name prefix or no label.
            for (const LadderLine& level : PivotLadder(pivot, scale.top, scale.bottom)) {
                const std::string text = labelled ? std::string(name) + " " : std::string();
                if (level.side)
                    drawLevel(p, labels, period.firstIndex, endBar, level.price, StyledPen(Black, 1, Qt::DashLine),
                        labelled ? text : std::string(), Black);
                else
                    drawLevel(p, labels, period.firstIndex, endBar, level.price, Solid2(line), text, label);
            }
        }
    };
    // Weekly ladders are shown only intraday. Monthly ladders, quarterly ladders, half-year ranges
    // and attack lines are shown only on daily data.
    if (intraday && method.On(F::WP20))
        ladder(results.weeks, "WP", LadderCyan, LadderLabel, true);
    if (!intraday) {
        if (method.On(F::MP20))
            ladder(results.months, "MP", Green, Green, geometry.zoom.level > 2);
        if (method.On(F::YP20))
            ladder(results.quarters, "YP", Blue, Blue, true);
        for (const HalfYearRange& range : results.halfYearRanges) {
            drawLevel(p, labels, range.firstIndex, range.lastIndex, range.high, Dotted(Red), "", Red);
            drawLevel(p, labels, range.firstIndex, range.lastIndex, range.low, Dotted(Red), "", Red);
        }
        for (const AttackLine& line : results.attackLines)
            drawLevel(p, labels, line.firstIndex, line.lastIndex, line.price, Solid2(DarkRed), "ATTK", DarkRed);
    }
    // The labels are drawn after every line, so they lie over the lines and are spread in one
    // pass.
    drawLevelLabels(p, labels);
    p.restore();
}

void ChartWindow::drawMethodMarks(QPainter& p) const
{
    if (!MethodShown())
        return;
    const PriceSeries& series = session.Series();
    const MethodResults& results = overlay.Results();
    const bool intraday = Intraday();
    // A mark counts as visible up to 60 px beyond either edge, so text or arrows that start
    // off-screen but reach into it are still drawn.
    const auto visible = [this](int32_t bar) {
        if (bar < 0 || bar > geometry.current)
            return false;
        const int64_t x = geometry.BarToX(bar);
        return x >= -60 && x <= geometry.width + 60;
    };
    const auto bar = [&series](int32_t b) -> const PriceBar& { return series.bars[static_cast<size_t>(b)]; };
    const int32_t level = geometry.zoom.level;
    p.save();

    // PowerPlay (intraday) and Position (daily) letters.
    const std::vector<float>& flags = intraday ? results.powerPlay : results.position;
    p.setFont(Font(Face::Arial, level == 2 ? 9 : 12, Weight::Bold));
    // The walk starts at the newest flagged bar that is not after the current bar. It stops at the
    // first bar left of the view.
    for (int32_t b = std::min<int32_t>(static_cast<int32_t>(flags.size()) - 1, geometry.current); b >= 0;
         --b) {
        const int64_t x = geometry.BarToX(b);
        if (x < 0)
            break;
        if (x > geometry.width || flags[static_cast<size_t>(b)] == 0)
            continue;
        const bool isLong = flags[static_cast<size_t>(b)] < 0;
        p.setPen(isLong ? Navy : Red);
        const int top = isLong ? Y(bar(b).low) + 3 : Y(bar(b).high) - 15;
        texts.Draw(p, TopLeft(p.fontMetrics(), static_cast<int>(x), top),
            isLong ? QStringLiteral("L") : QStringLiteral("S"));
    }

    // Veruzi: labelled alerts and confirmations intraday, a line and a dot daily.
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    // At zoom level 1, d is 0: daily Veruzi lines are 1 px and the dots have radius 2. At other
    // levels lines are 2 px, dots have radius 4, and dots sit 2 px further from the bar.
    const int d = level == 1 ? 0 : 2;
    for (const SignalMark& mark : results.veruziMarks) {
        if (!visible(mark.bar))
            continue;
        const int x = X(mark.bar);
        if (intraday) {
            // Intraday, a leader runs 50 px left and 33 px up from the close to a 16 px tag. The
            // tag is green for the two long types and dark red otherwise.
            const bool isLong = mark.type == KlAlert || mark.type == KlConfirmed;
            const QString text = QString::fromLatin1(VeruziLabel(mark.type));
            const int y = Y(bar(mark.bar).close);
            p.setPen(SolidPen(Black));
            DrawLine(p, x - 50, y - 33, x, y);
            const int w = p.fontMetrics().horizontalAdvance(text) + 8;
            DrawTag(p, QRect(x - 50 - w, y - 33 - 8, w, 16), text, isLong ? Green : DarkRed);
            continue;
        }
        // On daily data, type 0 is long and drawn at the low. The line runs three bar spacings to
        // the right, with the dot below it; short marks go above the high.
        const bool isLong = mark.type == 0;
        const QColor colour = isLong ? Green : Red;
        const int y = Y(isLong ? bar(mark.bar).low : bar(mark.bar).high);
        p.setPen(StyledPen(colour, d == 0 ? 1 : 2, Qt::SolidLine));
        DrawLine(p, x, y, x + 3 * geometry.zoom.spacing, y);
        p.save();
        // A round dot: smoothed.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(x, isLong ? y + d + 6 : y - d - 6), d + 2, d + 2);
        p.restore();
    }

    // SwitchBlade arrows onto the high (short) or up at the low (long).
    {
        // The arrowhead's half-width is 5 px from zoom level 3 and 3 px below that. t trims the
        // right stroke by one pixel except at level 1.
        const int h = level >= 3 ? 5 : 3;
        const int t = level == 1 ? 0 : 1;
        for (const SignalMark& mark : results.switchBladeMarks) {
            if (!visible(mark.bar))
                continue;
            const int x = X(mark.bar);
            const bool down = mark.type == 1;
            p.setPen(StyledPen(down ? Red : Green, level == 1 ? 1 : 2, Qt::SolidLine));
            const int y = Y(down ? bar(mark.bar).high : bar(mark.bar).low);
            // s sets the direction. The shaft runs from 25 to 5 px off the bar's end, and the head
            // strokes go back 5 px more. For example, a down arrow over a high at y 100 spans 75
            // to 95.
            const int s = down ? -1 : 1;
            DrawLine(p, x, y + s * 25, x, y + s * 5);
            DrawLine(p, x, y + s * 5, x - h, y + s * 10);
            DrawLine(p, x, y + s * 5, x + h - t, y + s * 10);
        }
    }

    // DeriZ entries and exits, Rovaruda letters.
    p.setFont(Font(Face::Arial, 12, Weight::Bold));
    const QFontMetrics metrics = p.fontMetrics();
    for (const DeriZMark& mark : results.deriZMarks) {
        if (!visible(mark.bar))
            continue;
        // The glyphs are moved 3 px left to sit roughly centred on the bar.
        const int x = X(mark.bar) - 3;
        const PriceBar& b = bar(mark.bar);
        // A long entry is a "^" below the low and a short entry is a "v" above the high. An exit
        // is a blue "X" on the other side: above the high for side 1, below the low otherwise.
        if (mark.entry) {
            p.setPen(mark.side == 1 ? Green : Red);
            if (mark.side == 1)
                texts.Draw(p, TopLeft(metrics, x, Y(b.low) + 5), QStringLiteral("^"));
            else
                texts.Draw(p, TopLeft(metrics, x, Y(b.high) - 15), QStringLiteral("v"));
        } else {
            p.setPen(Blue);
            texts.Draw(
                p, TopLeft(metrics, x, mark.side == 1 ? Y(b.high) - 15 : Y(b.low) + 5), QStringLiteral("X"));
        }
    }
    for (const LetterMark& mark : results.rovarudaMarks) {
        if (!visible(mark.bar))
            continue;
        const PriceBar& b = bar(mark.bar);
        // Each Rovaruda letter carries its own colour and side, above the high or below the low.
        p.setPen(QColor(mark.colour.red, mark.colour.green, mark.colour.blue));
        texts.Draw(p, TopLeft(metrics, X(mark.bar) - 3, mark.above ? Y(b.high) - 15 : Y(b.low) + 5),
            QString(QLatin1Char(mark.letter)));
    }

    // UltraStability points and the DirUzav pairs between them.
    p.setPen(StyledPen(Red, 5, Qt::SolidLine));
    // Each point is drawn as a short 5 px thick dash, 5 px above its high or below its low. Zero
    // or negative values draw nothing.
    for (const StabilityPoint& point : results.stabilityPoints) {
        if (!visible(point.bar))
            continue;
        const int x = X(point.bar);
        if (point.high > 0)
            DrawLine(p, x - 1, Y(point.high) - 5, x + 1, Y(point.high) - 5);
        if (point.low > 0)
            DrawLine(p, x - 1, Y(point.low) + 5, x + 1, Y(point.low) + 5);
    }
    p.setFont(Font(Face::Arial, 11, Weight::Bold));
    for (const DirUzavPair& pair : results.dirUzavPairs) {
        // A pair is drawn when either end is visible. A line joins the two points, and a 100 px
        // stem rises from the second point for a high pair or drops from it for a low pair.
        if (!visible(pair.secondBar) && !visible(pair.firstBar))
            continue;
        const QPoint a(X(pair.firstBar), Y(pair.firstPrice));
        const QPoint b(X(pair.secondBar), Y(pair.secondPrice));
        p.setPen(Solid2(Navy));
        DrawLine(p, a, b);
        const QPoint end = b + QPoint(0, pair.isHigh ? -100 : 100);
        p.setPen(SolidPen(Navy));
        DrawLine(p, b, end);
        const QString text = QStringLiteral("DIRUZAV");
        const int w = p.fontMetrics().horizontalAdvance(text) + 8;
        // The tag is centred on the stem. It is placed above the stem's end for a high pair and
        // below it for a low pair.
        DrawTag(p, QRect(end.x() - w / 2, pair.isHigh ? end.y() - 16 : end.y(), w, 16), text, Navy);
    }

    // End-of-day flags at each day's pre-close bar.
    for (const EdsFlag& flag : results.edsFlags) {
        if (!visible(flag.bar))
            continue;
        // A 2 px line runs 50 px left and 50 px down from the flag bar's close. The 16 px white
        // box has its right edge at the line's end and shows L or S.
        const QPoint from(X(flag.bar), Y(bar(flag.bar).close));
        const QPoint to = from + QPoint(-50, 50);
        p.setPen(Solid2(Black));
        DrawLine(p, from, to);
        p.setPen(SolidPen(Black));
        p.setBrush(White);
        const QRect box(to.x() - 16, to.y() - 8, 16, 16);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, flag.isLong ? QStringLiteral("L") : QStringLiteral("S"));
    }
    p.restore();
}

} // namespace tickvane

/*
 * Both public calls go through Find, which uses For to pick the group for the painter's font and
 * logical DPI, then picks the entry for the text, creating either when missing. Width measures
 * once and keeps the advance in the entry. Draw writes the kept QStaticText, or falls back to
 * plain drawText when the painter's transform is not a whole-pixel shift.
 */
#include "gui/chart/text_cache.h"

#include "gui/chart/chart_style.h"

#include <QPaintDevice>
#include <QPainter>

namespace tickvane {

namespace {

constexpr qsizetype MostTextsPerFont = 4096;

} // namespace

TextCache::FontTexts& TextCache::For(const QPainter& p)
{
    const QFont& font = p.font();
    const QPaintDevice* device = p.device();
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    for (FontTexts& texts : fonts) {
        // A linear search; a painter without a device matches the group with DPI 0.
        if (texts.dpiX == dpiX && texts.dpiY == dpiY && texts.font == font)
            return texts;
    }
    fonts.push_back({ font, dpiX, dpiY, p.fontMetrics().ascent(), {} });
    return fonts.back();
}

TextCache::Entry& TextCache::Find(const QPainter& p, const QString& text)
{
    FontTexts& texts = For(p);
    auto found = texts.entries.find(text);
    if (found != texts.entries.end())
        return *found;
    // At the cap the whole group is emptied, not trimmed, and filling starts again.
    if (texts.entries.size() >= MostTextsPerFont)
        texts.entries.clear();
    Entry entry;
    entry.text.setText(text);
    entry.text.setTextFormat(Qt::PlainText);
    return *texts.entries.insert(text, entry);
}

int TextCache::Width(const QPainter& p, const QString& text)
{
    Entry& entry = Find(p, text);
    if (entry.width < 0)
        entry.width = p.fontMetrics().horizontalAdvance(text);
    return entry.width;
}

void TextCache::Draw(QPainter& p, const QPoint& baseline, const QString& text)
{
    // Kept layouts are placed in device pixels; under a scale they would be laid out again on every
    // call and need not match drawText, so such painters write directly.
    if (!chart_style::WholePixelShift(p.deviceTransform())) {
        p.drawText(baseline, text);
        return;
    }
    const int ascent = For(p).ascent;
    Entry& entry = Find(p, text);
    // drawStaticText takes the top-left corner, so a baseline at y 100 with ascent 12 draws from y
    // 88.
    p.drawStaticText(QPoint(baseline.x(), baseline.y() - ascent), entry.text);
}

} // namespace tickvane

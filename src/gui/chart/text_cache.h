#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <vector>

class QPainter;
class QPoint;

namespace tickvane {

// Texts the chart writes again frame after frame (level labels, signal letters), laid out once
// and kept: writing a kept text skips the shaping that QPainter::drawText does on every call, with
// the same pixels. Entries are kept per font and device resolution; a font's entries are dropped
// when they pass a few thousand. UI thread.
class TextCache {
public:
    // The advance of `text` in the painter's font, as QFontMetrics::horizontalAdvance gives it.
    int Width(const QPainter& p, const QString& text);
    // Writes `text` in the painter's font and pen with the left end of its baseline at `baseline`,
    // as QPainter::drawText(baseline, text) does.
    void Draw(QPainter& p, const QPoint& baseline, const QString& text);

private:
    struct Entry {
        QStaticText text;
        int width = -1;
    };
    struct FontTexts {
        QFont font;
        int dpiX = 0;
        int dpiY = 0;
        int ascent = 0;
        QHash<QString, Entry> entries;
    };
    FontTexts& For(const QPainter& p);
    Entry& Find(const QPainter& p, const QString& text);

    std::vector<FontTexts> fonts;
};

} // namespace tickvane

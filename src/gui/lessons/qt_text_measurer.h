#pragma once

#include "core/lessons/text_measurer.h"

#include <QFont>
#include <QFontMetrics>

#include <map>
#include <tuple>

namespace tickvane {

// Measures page text in the fonts the browser draws it with. Use it on the UI thread only: it
// keeps the metrics of every font it has met.
class QtTextMeasurer : public TextMeasurer {
public:
    TextExtent Measure(const MarkupFont& font, std::string_view text) const override;

    // The screen font of a page font: the page face at the font's character height.
    static QFont Font(const MarkupFont& font);
    const QFontMetrics& Metrics(const MarkupFont& font) const;

private:
    using Key = std::tuple<int, bool, bool, bool, bool>;
    mutable std::map<Key, QFontMetrics> metrics;
};

} // namespace tickvane

#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace tickvane {

// Numbers a person types are read with the locale they use ("100,000" and "1.5" in English,
// "100.000" and "1,5" in German), with blanks around them ignored. An empty field reads as 0; text
// that is no number reads as nullopt. Stored numbers never pass through here: they are always
// written with a decimal point.
std::optional<int64_t> ReadWholeNumber(const QString& text, const QLocale& locale = QLocale());
std::optional<double> ReadDecimal(const QString& text, const QLocale& locale = QLocale());

// How a number is shown in a field for the user to edit, in the same locale, without group
// separators.
QString WholeNumberText(int64_t value, const QLocale& locale = QLocale());
QString DecimalText(double value, int decimals, const QLocale& locale = QLocale());

} // namespace tickvane

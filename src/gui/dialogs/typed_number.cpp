/*
 * Converts between text a person types and numbers, in the given locale, in both directions.
 * Reading trims blanks, treats an empty field as zero and reports unreadable text as nullopt.
 * Writing leaves out group separators, and the text it produces reads back through these same
 * functions.
 */
#include "gui/dialogs/typed_number.h"

#include <cmath>

namespace tickvane {

std::optional<int64_t> ReadWholeNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong value = locale.toLongLong(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<double> ReadDecimal(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // A finite check also refuses infinity or NaN, in case the locale parses them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString WholeNumberText(int64_t value, const QLocale& locale)
{
    QLocale plain = locale;
    // With group separators left out, 100000 is shown as "100000" rather than "100,000" in
    // English.
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<qlonglong>(value));
}

QString DecimalText(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals);
}

} // namespace tickvane

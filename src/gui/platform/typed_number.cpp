/*
 * Tries the user's locale first, then the C locale, so "1,000" and "1000" both read; text neither
 * accepts gives nullopt.
 */
#include "gui/platform/typed_number.h"

#include <QLocale>

namespace tickvane {

std::optional<int64_t> ReadTypedWholeNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong local = QLocale().toLongLong(trimmed, &ok);
    if (ok)
        return local;
    const qlonglong plain = QLocale::c().toLongLong(trimmed, &ok);
    if (ok)
        return plain;
    return std::nullopt;
}

} // namespace tickvane

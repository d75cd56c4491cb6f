#pragma once

#include "core/lessons/markup_values.h"
#include "core/trading/trade_buttons.h"
#include "core/util/dates.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>
#include <string_view>

namespace tickvane {

// Every conversion between the core's types and Qt's lives here, so QString and QColor stop at
// the widgets and the core never sees them.

inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStdString(const QString& text)
{
    return text.toStdString();
}

// A core text for the screen: its lines break with "\r\n", whose carriage return Qt would show.
inline QString DisplayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

inline QString DisplayText(std::string_view text)
{
    return DisplayText(ToQString(text));
}
inline QString DisplayText(const char* text)
{
    return DisplayText(std::string_view(text));
}

inline QColor ToQColor(ButtonColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

inline QColor ToQColor(MarkupColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

inline ButtonColour ToButtonColour(const QColor& colour)
{
    return ButtonColour { static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
        static_cast<uint8_t>(colour.blue()) };
}

// Bar times are seconds since 1970 in local time; 0 means no date.
inline QDateTime ToQDateTime(DateValue date)
{
    if (date == 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(date);
}

inline DateValue ToDateValue(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    return static_cast<DateValue>(time.toSecsSinceEpoch());
}

// The calendar day of a date value, in local time; an invalid date for 0.
inline QDate ToQDate(DateValue date)
{
    if (date == 0)
        return {};
    const CalendarRecord day = ToCalendar(date);
    return QDate(day.year, day.month, day.day);
}

// Local midnight of a calendar day; 0 for an invalid one.
inline DateValue ToDayValue(const QDate& day)
{
    if (!day.isValid())
        return 0;
    CalendarRecord record;
    record.year = day.year();
    record.month = day.month();
    record.day = day.day();
    return FromCalendar(record);
}

} // namespace tickvane

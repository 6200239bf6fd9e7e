#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace Brellin {

// How dates travel between the database, the windows and back.
//
// SQLite files hold dates in several forms: ISO 8601 text with or without a time, fractional
// seconds or a zone ("1996-07-04", "1996-07-04 00:00:00", "1996-07-04T10:30:00.123Z"),
// Julian day numbers (REAL) and Unix times (INTEGER). All of them are read here. What the
// component writes is ISO 8601 text (storedDateText), the form the demo schema holds.

// The date and time a stored value stands for; empty for a null or unreadable value.
std::optional<QDateTime> parseStoredDate(const QVariant &value);

// The ISO 8601 text written for a date: "yyyy-MM-dd" (no time part when the time is midnight),
// else "yyyy-MM-dd HH:mm:ss".
QString storedDateText(const QDate &date);
QString storedDateText(const QDateTime &dateTime);

// The system locale's short date form with a four-digit year, so that a date read back from
// its text never moves to another century.
QString displayDateFormat();
QString displayDate(const QDate &date);
// Reads a date shown in displayDateFormat (also ISO text); an invalid date when it is neither.
QDate parseDisplayDate(const QString &text);

} // namespace Brellin

#include "datevalues.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace Brellin {

namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;

std::optional<QDateTime> parseIsoText(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Date part, optional time part with optional fraction, optional zone.
    static const QRegularExpression iso(
        QStringLiteral(
            R"(^(-?\d{4,})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (const QString fraction = m.captured(7); !fraction.isEmpty())
        ms = QString(fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
        m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
        m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    if (!time.isValid())
        return std::nullopt;
    // A zone is kept as the wall time it names: the component shows and writes local dates.
    return QDateTime(date, time);
}

QDateTime fromJulianDay(double julianDay)
{
    const double msecs = std::round((julianDay - kUnixEpochJulianDay) * 86400000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), QTimeZone::utc());
}

} // namespace

std::optional<QDateTime> parseStoredDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double jd = value.toDouble();
        if (!std::isfinite(jd) || jd < 0 || jd > 5373484.5)
            return std::nullopt;
        const QDateTime utc = fromJulianDay(jd);
        return QDateTime(utc.date(), utc.time());
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(value.toLongLong(), QTimeZone::utc());
        return QDateTime(utc.date(), utc.time());
    }
    default:
        return parseIsoText(value.toString());
    }
}

QString storedDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storedDateText(const QDateTime &dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return storedDateText(dateTime.date());
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString displayDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen a two-digit year to four digits; leave a four-digit year as it is.
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString displayDate(const QDate &date)
{
    return QLocale().toString(date, displayDateFormat());
}

QDate parseDisplayDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate date = QLocale().toDate(trimmed, displayDateFormat());
    if (date.isValid())
        return date;
    if (const auto iso = parseIsoText(trimmed))
        return iso->date();
    return {};
}

} // namespace Brellin

/*
 * Formats time stamps by hand in a fixed month/day/year, 12-hour form and converts degrees to
 * radians.
 */
#include "qsmisc.h"

namespace QSMisc {

QDateTime getCurrentDate()
{
    return QDateTime::currentDateTime();
}

QString getTimeStamp(const QDateTime &date, bool withTime)
{
    const QDate day = date.date();
    // arg without a field width adds no leading zeros: month 3, day 5 gives "3/5/…".
    QString stamp = QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
    if (!withTime)
        return stamp;

    const QTime time = date.time();
    const int hour = time.hour();
    // Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
    const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
    const QString half = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    stamp += QStringLiteral(" %1:%2:%3 %4")
                 .arg(clockHour)
                 .arg(time.minute())
                 .arg(time.second())
                 .arg(half);
    return stamp;
}

double degToRad(double degrees)
{
    // Multiplies by pi/180.
    return degrees * 3.141592653589793 / 180.0;
}

} // namespace QSMisc

#pragma once

#include <QDateTime>
#include <QString>

// Date, time-stamp and angle routines that need no window. The widget half of
// this module (window lookups, text measuring, colours, control spacing) lives
// with the toolkit in qsmiscui.h.
namespace QSMisc {

// The current local date and time.
QDateTime getCurrentDate();

// "month/day/year" without leading zeros; with the time, followed by a blank
// and "hour:minute:second AM|PM" on the 12-hour clock, also without leading
// zeros (0:05:09 gives "12:5:9 AM"). Built by hand so it never follows a locale.
QString getTimeStamp(const QDateTime &date, bool withTime);

// The angle in radians.
double degToRad(double degrees);

} // namespace QSMisc

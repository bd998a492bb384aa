#pragma once

#include <QString>

class QDateTime;
class QLocale;

// The stamp "mmmm dd yyyy h:mm a/p" that a finished run writes into the captions, for example
// "December 21 2026 7:05 p": the month's full name and the time separator come from `locale`,
// the hour is that of the 12-hour clock without a leading zero. An invalid `when` gives an
// empty text. Callers pass QDateTime::currentDateTime() for each caption afresh.
QString dateTimeStamp(const QDateTime &when, const QLocale &locale);

#include "core/date_time_stamp.h"

#include <QDateTime>
#include <QLocale>

namespace {

// QLocale has no accessor for the time separator: take what stands between the hour and the
// minutes of the locale's short time format ("h:mm AP" gives ":", "H.mm" gives ".").
QString timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype pos = 0;
    while (pos < format.size() && format[pos] != u'h' && format[pos] != u'H')
        ++pos;
    while (pos < format.size() && (format[pos] == u'h' || format[pos] == u'H'))
        ++pos;
    QString separator;
    bool quoted = false;
    for (; pos < format.size(); ++pos) {
        const QChar c = format[pos];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == u'm')
            return separator;
        separator += c;
    }
    return QStringLiteral(":");
}

} // namespace

QString dateTimeStamp(const QDateTime &when, const QLocale &locale)
{
    if (!when.isValid())
        return {};
    const QDate date = when.date();
    const QTime time = when.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // The month stands on its own before the day, so it takes the stand-alone form of its name
    // ("joulukuu", not the "joulukuuta" that goes with a day).
    const QString month = locale.standaloneMonthName(date.month(), QLocale::LongFormat);
    const auto twoDigits = [](int number) {
        return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    };
    return month + u' ' + twoDigits(date.day()) + u' ' +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + u' ' +
           QString::number(hour12) + timeSeparator(locale) + twoDigits(time.minute()) + u' ' +
           (time.hour() < 12 ? u'a' : u'p');
}

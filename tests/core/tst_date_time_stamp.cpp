/*
 * Checks dateTimeStamp() against a table of times and locales. stamp_data() gives each row a
 * moment, a locale and the expected text, and stamp() runs once per row and compares. The rows
 * show what follows the locale, namely the month name and the hour separator, and what stays
 * fixed: month, day, year, a 12-hour clock and a closing "a" or "p".
 */
#include "core/date_time_stamp.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

class TestDateTimeStamp : public QObject {
    Q_OBJECT

private slots:
    void stamp_data();
    void stamp();
};

void TestDateTimeStamp::stamp_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDate solstice(2026, 12, 21);
    // The 42 seconds are there to be lost: 19:05:42 must give "7:05", neither rounded up to 7:06
    // nor written with seconds.
    const auto at = [](QDate date, int hour, int minute) {
        return QDateTime(date, QTime(hour, minute, 42));
    };

    QTest::newRow("evening") << at(solstice, 19, 5) << english << "December 21 2026 7:05 p";
    // Hour 0 is the special case of the 12-hour clock, since 0 modulo 12 would print "0:05"; noon
    // has the same trap with the other letter.
    QTest::newRow("after midnight is hour 12 a")
        << at(QDate(2026, 1, 1), 0, 5) << english << "January 01 2026 12:05 a";
    QTest::newRow("last morning minute")
        << at(solstice, 11, 59) << english << "December 21 2026 11:59 a";
    QTest::newRow("noon is 12 p") << at(QDate(2026, 6, 30), 12, 0) << english
                                  << "June 30 2026 12:00 p";
    QTest::newRow("13:00 is 1 p") << at(solstice, 13, 0) << english << "December 21 2026 1:00 p";
    QTest::newRow("day in two digits")
        << at(QDate(2026, 12, 5), 23, 59) << english << "December 05 2026 11:59 p";
    // The German short time has 24 hours and no marker, yet the stamp must still say 7 and "p".
    QTest::newRow("German month") << at(solstice, 19, 5)
                                  << QLocale(QLocale::German, QLocale::Germany)
                                  << "Dezember 21 2026 7:05 p";
    // Qt's Finnish short time format is "H.mm", and the month stands alone.
    QTest::newRow("Finnish point separator")
        << at(solstice, 7, 5) << QLocale(QLocale::Finnish, QLocale::Finland)
        << "joulukuu 21 2026 7.05 a";
    // Canadian French writes "HH 'h' mm": the quoted letter is part of the separator.
    QTest::newRow("quoted separator")
        << at(solstice, 19, 5) << QLocale(QLocale::French, QLocale::Canada)
        << "décembre 21 2026 7 h 05 p";
    // Korean puts the AM/PM marker before the hour ("AP h:mm").
    QTest::newRow("marker before the hour")
        << at(solstice, 19, 5) << QLocale(QLocale::Korean, QLocale::SouthKorea)
        << "12월 21 2026 7:05 p";
    // A default-constructed QDateTime is invalid, and the stamp for it is an empty text.
    QTest::newRow("invalid time") << QDateTime() << english << "";
}

void TestDateTimeStamp::stamp()
{
    QFETCH(QDateTime, when);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);

    QCOMPARE(dateTimeStamp(when, locale), expected);
}

QTEST_APPLESS_MAIN(TestDateTimeStamp)
#include "tst_date_time_stamp.moc"

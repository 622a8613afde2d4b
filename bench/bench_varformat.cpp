// Timing of the format-string language on the per-file path: ns per number() for the size and file
// number formats, per dateTime() for the date format, and the cost of parsing a format once.
// Usage: bench_varformat [calls]; the number of calls per measurement defaults to 1,000,000.

#include "BenchSize.h"
#include "format/VarFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace {

volatile qsizetype g_sink = 0; // keeps the results alive

template <typename Call> void measure(const char* what, long calls, Call call)
{
    for (long i = 0; i < calls / 10; ++i) // warm-up
        g_sink = g_sink + call(i).size();
    QElapsedTimer timer;
    timer.start();
    for (long i = 0; i < calls; ++i)
        g_sink = g_sink + call(i).size();
    std::printf("%-44s %8.1f ns per call\n", what, double(timer.nsecsElapsed()) / double(calls));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const long calls = argc > 1 ? std::max(1L, std::atol(argv[1])) : benchSize(1000000L, 100L);

    const FormatString grouped(QStringLiteral("###,###,##0"));
    const FormatString zeros(QStringLiteral("000"));
    const FormatString date(QStringLiteral("dd/mm/yyyy"));
    const QDateTime today(QDate(2002, 12, 21), QTime(0, 0));
    const QDateTime todayUtc(QDate(2002, 12, 21), QTime(0, 0), Qt::UTC);

    measure("number() \"###,###,##0\", integer sizes", calls,
            [&](long i) { return grouped.number(double(1000 + i * 37)); });
    measure("number() \"###,###,##0\", kilobytes (n/1024)", calls,
            [&](long i) { return grouped.number(double(1000 + i * 37) / 1024); });
    measure("number() \"000\"", calls, [&](long i) { return zeros.number(double(i % 5000)); });
    measure("dateTime() \"dd/mm/yyyy\", local time", calls, [&](long) { return date.dateTime(today); });
    measure("dateTime() \"dd/mm/yyyy\", UTC", calls, [&](long) { return date.dateTime(todayUtc); });
    measure("parse \"###,###,##0\"", calls / 10,
            [&](long) { return FormatString(QStringLiteral("###,###,##0")).number(1.0); });
    return 0;
}

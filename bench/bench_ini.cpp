// Timing of the profile-file engine on a theme of a few kilobytes: one WriteIni of a 4 KB template
// (as the template editors do on every keystroke) and one ReadIniWhole.
// Usage: bench_ini [folder] [repetitions]; the folder defaults to a temporary one.

#include "BenchSize.h"
#include "files/AtomicFile.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString templateText(int size, int variant)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("%filename (%filesizeKB KB, %filedate)\u00AC");
    text.truncate(size - 8);
    text += QString::number(100000 + variant).rightJustified(8, u'0');
    return text;
}

// The median and the 90th percentile, in microseconds.
void report(const char* what, std::vector<qint64>& nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    std::printf("%-34s median %8.1f us   90%% %8.1f us\n", what, nanoseconds[nanoseconds.size() / 2] / 1000.0,
                nanoseconds[nanoseconds.size() * 9 / 10] / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : benchSize(2000, 20);
    const QString file = folder + QStringLiteral("/Bench Theme.txt");

    // A theme of about 4 KB besides the Body template, with the sections a theme has.
    QFile::remove(file);
    INI::WriteIni("Header", "Header", templateText(600, 0), file);
    INI::WriteIni("Body", "Body", templateText(4096, 0), file);
    INI::WriteIni("Footer", "Footer", templateText(400, 0), file);
    for (int i = 0; i < 12; ++i)
        INI::WriteIni("Options", QStringLiteral("Option %1").arg(i), QString::number(i % 2), file);
    for (const char* key : {"Number", "Date", "Time", "Size"})
        INI::WriteIni("Formatting", key, QStringLiteral("#,###,##0.00"), file);
    for (int i = 1; i <= 60; ++i)
        INI::WriteIni("Find And Replace", QStringLiteral("Find & Replace Entry %1").arg(i),
                      QStringLiteral("find text %1\u00ACreplace text %1").arg(i), file);
    QFile probe(file);
    const qint64 fileSize = probe.size();

    std::vector<QString> values;
    for (int i = 0; i < repetitions; ++i)
        values.push_back(templateText(4096, i + 1));

    std::vector<qint64> writes;
    std::vector<qint64> reads;
    std::vector<qint64> replaces;
    QElapsedTimer timer;
    qint64 total = 0;
    for (int i = 0; i < repetitions; ++i) {
        timer.start();
        const bool ok = INI::WriteIni("Body", "Body", values[i], file);
        writes.push_back(timer.nsecsElapsed());
        if (!ok) {
            std::fprintf(stderr, "WriteIni failed\n");
            return 1;
        }
        timer.start();
        const QString read = INI::ReadIniWhole("Body", "Body", QString(), file);
        reads.push_back(timer.nsecsElapsed());
        total += read.size();
    }
    // The atomic replacement alone, to tell the engine's share from the file system's.
    QFile current(file);
    current.open(QIODevice::ReadOnly);
    const QByteArray bytes = current.readAll();
    current.close();
    for (int i = 0; i < repetitions; ++i) {
        timer.start();
        writeFileAtomically(file, bytes);
        replaces.push_back(timer.nsecsElapsed());
    }

    std::printf("theme file: %lld bytes, Body template: %lld characters, %d repetitions, folder %s\n",
                static_cast<long long>(fileSize), static_cast<long long>(values.front().size()), repetitions,
                qPrintable(folder));
    report("WriteIni (4 KB template)", writes);
    report("  writeFileAtomically alone", replaces);
    report("ReadIniWhole (4 KB template)", reads);
    std::printf("(read %lld characters in all)\n", static_cast<long long>(total));
    QFile::remove(file);
    return 0;
}

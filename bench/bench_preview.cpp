// Timing of the live preview over one folder of many empty files: the first update (the folder is
// walked once and its first files kept), then the updates that follow every edit (the kept files
// replayed), beside find(1) over the same folder. The default Body and the header and footer of
// the Basic List theme's shape are expanded.
// Usage: bench_preview [files=200000] [folder]

#include "BenchSize.h"
#include "controls/ControlValues.h"
#include "run/ListPreview.h"
#include "support/FakeRunHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString(argv[1]).toInt() : benchSize(200000, 50);
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString(argv[2]) : temp.path() + "/files";
    if (argc <= 2) {
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            QFile file(QStringLiteral("%1/file_%2.txt").arg(folder).arg(i, 7, 10, QChar('0')));
            file.open(QIODevice::WriteOnly);
        }
    }

    QElapsedTimer timer;
    timer.start();
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("find '%1' -maxdepth 1 -type f -printf '%f %s\\n' >/dev/null").arg(folder)});
    const double find = milliseconds(timer);

    FakeRunHost inputs;
    inputs.runValues.directories = {folder + QLatin1Char('/')};
    inputs.runValues.bodyTemplate = QStringLiteral("%filenumber  %filename  (%filesizeKB)");
    inputs.header = QStringLiteral("File list of %directory\r\n");
    inputs.footer = QStringLiteral("Files listed: %filenumber");
    ListPreview preview;
    timer.restart();
    const ListPreview::Result first = preview.compose(inputs);
    const double opening = milliseconds(timer);

    std::vector<double> updates;
    for (int i = 0; i < benchSize(200, 5); ++i) {
        timer.restart();
        preview.compose(inputs);
        updates.push_back(milliseconds(timer));
    }
    std::sort(updates.begin(), updates.end());
    std::printf("%d files: find %.1f ms | first preview %.1f ms (%.2fx find, %d files shown) | "
                "each update after an edit: median %.3f ms, 90%% %.3f ms\n",
                files, find, opening, opening / find, first.files, updates[updates.size() / 2],
                updates[updates.size() * 9 / 10]);
    return 0;
}

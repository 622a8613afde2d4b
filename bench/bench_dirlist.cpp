// The window over a directory list of a million rows, none of them an existing folder (a Dirs.txt
// carried over from another machine): how long the window takes to come up and answer, how long
// Create List takes to say what it could not read, and the peak memory of it all.
// Usage: bench_dirlist [rows]

#include "BenchSize.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

long peakMiB()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool writeRows(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < rows; ++i)
        text += "/nonexistent/carried-over/row-" + QByteArray::number(i) + "/\r\n";
    return file.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : benchSize(1000000, 1000);
    QTemporaryDir temporary;
    const QString folder = temporary.path();
    for (const char* sub : {"Themes", "Settings", "Data"})
        QDir(folder).mkdir(QString::fromLatin1(sub));
    if (!writeRows(folder + QStringLiteral("/Settings/Dirs.txt"), rows))
        return 1;
    const QString list = folder + QStringLiteral("/list.txt");
    QFile::remove(list);
    std::printf("%d rows, none an existing folder; peak before the window %ld MiB\n", rows, peakMiB());

    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<WMain> window = startQuorva(ProgramFolder(folder));
    QCoreApplication::processEvents();
    const qint64 startMs = clock.elapsed();
    MainControls& c = window->controls();
    if (c.lvwDirectories->count() != rows)
        return 1;
    std::printf("window up and answering:  %8lld ms, peak %ld MiB\n", static_cast<long long>(startMs),
                peakMiB());

    c.txtOutputFile->setText(list);
    c.chkViewList->setChecked(false);
    clock.restart();
    c.cmdDoList->click();
    const qint64 runMs = clock.elapsed();
    std::printf("Create List over the rows: %8lld ms, peak %ld MiB\n", static_cast<long long>(runMs),
                peakMiB());
    std::printf("status: %s\n", qPrintable(c.labStatus->text().left(160)));
    return 0;
}

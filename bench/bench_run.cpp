// A whole run through the real window (offscreen) over one folder of empty files, with the
// default Body, progress status on and off, beside find(1) over the same folder.
//
// Usage: bench_run [files=100000] [folder]

#include "BenchSize.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/WMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double timeFind(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start("find", {folder, "-maxdepth", "1", "-type", "f", "-printf", "%f %s\\n"});
    find.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

double timeRun(WMain& window, bool progress)
{
    MainControls& c = window.controls();
    c.chkProgressStatus->setChecked(progress);
    QElapsedTimer timer;
    timer.start();
    c.cmdDoList->click();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? QString(argv[1]).toInt() : benchSize(100000, 50);
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString(argv[2]) : temp.path() + "/files";
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            QFile f(QString("%1/file_%2.txt").arg(folder).arg(i, 6, 10, QChar('0')));
            f.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir program;
    QDir(program.path()).mkdir("Settings");
    QDir(program.path()).mkdir("Themes");
    WMain window{ProgramFolder(program.path())};
    window.show();
    MainControls& c = window.controls();
    c.lvwDirectories->addItem(folder + "/");
    c.txtBody->setPlainText("%filenumber %filename %filesizeKB");
    c.txtOutputFile->setText(program.path() + "/list.txt");
    c.chkViewList->setChecked(false);
    c.chkInsertHeader->setChecked(false);
    c.chkInsertFooter->setChecked(false);

    timeFind(folder); // warm the directory cache for both
    for (int round = 0; round < benchSize(3, 1); ++round) {
        const double find = timeFind(folder);
        const double on = timeRun(window, true);
        const double off = timeRun(window, false);
        std::printf("%d files: find %.1f ms | run, progress on %.1f ms (%.2fx find) | progress off %.1f ms "
                    "(%.2fx find) | list %lld bytes\n",
                    files, find, on, on / find, off, off / find,
                    static_cast<long long>(QFile(program.path() + "/list.txt").size()));
    }
    return 0;
}

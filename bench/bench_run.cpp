// A whole run through the real window (offscreen) over one folder of empty files, with the
// default Body, progress status on and off, beside the command line's run of the same Body over
// the same folder and find(1), in alternating rounds.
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

// The command line beside the window: the same folder, Body and options, its list thrown away.
double timeCommandLine(const QString& folder, const QString& body, const QString& list)
{
    const QString program = QCoreApplication::applicationDirPath() + "/../quorva/quorva";
    QElapsedTimer timer;
    timer.start();
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(program, {"--create-list", "--quiet", "--dir", folder + "/", "--output", list, "--option",
                        "chkInsertHeader=0", "--option", "chkInsertFooter=0", "--option", "txtBody=" + body,
                        "--option", "cboLineEnds=Windows (CR LF)"});
    cli.waitForFinished(-1);
    return cli.exitCode() == 0 ? timer.nsecsElapsed() / 1e6 : -1.0;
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
    const QString body = QStringLiteral("%filenumber %filename %filesizeKB");
    c.txtBody->setPlainText(body);
    c.txtOutputFile->setText(program.path() + "/list.txt");
    c.chkViewList->setChecked(false);
    c.chkInsertHeader->setChecked(false);
    c.chkInsertFooter->setChecked(false);

    timeFind(folder); // warm the directory cache for both
    for (int round = 0; round < benchSize(3, 1); ++round) {
        const double find = timeFind(folder);
        const double cli = timeCommandLine(folder, body, program.path() + "/cli-list.txt");
        const double on = timeRun(window, true);
        const double off = timeRun(window, false);
        // The window answering between every two files, as it once did, for comparison.
        const int designed = window.answerInterval();
        window.setAnswerInterval(0);
        const double everyFile = timeRun(window, true);
        window.setAnswerInterval(designed);
        std::printf("%d files: find %.1f ms | command line %.1f ms | window, progress on %.1f ms (%.2fx the "
                    "command line) | progress off %.1f ms (%.2fx) | answering at every file %.1f ms (%.2fx) "
                    "| list %lld "
                    "bytes, the command line's %lld\n",
                    files, find, cli, on, on / cli, off, off / cli, everyFile, everyFile / cli,
                    static_cast<long long>(QFile(program.path() + "/list.txt").size()),
                    static_cast<long long>(QFile(program.path() + "/cli-list.txt").size()));
    }
    return 0;
}

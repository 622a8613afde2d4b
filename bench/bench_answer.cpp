// How soon the main window answers its user while "Create List" counts and writes a large tree.
// A probe thread sends an input event every 20 ms (a real pointer motion through the X server's
// XTest extension under X, the library xdotool drives; a posted pointer motion on other
// platforms) and times its round trip: from the moment it is sent to the moment the window's
// event loop receives it. Run it under a window manager with
// bench/bench_answer_xvfb.sh; QUORVA_BENCH_FILES sets the number of files (1,000,000 by default).

#include "BenchSize.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/WMain.h"
#include "support/AnswerProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr int kFilesPerFolder = 1000;

// One folder of kFilesPerFolder empty files for each thousand files.
void layTree(const QString& root, int files)
{
    for (int folder = 0; folder * kFilesPerFolder < files; ++folder) {
        const QString dir = QStringLiteral("%1/d%2").arg(root).arg(folder, 4, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int i = 0; i < kFilesPerFolder && folder * kFilesPerFolder + i < files; ++i) {
            QFile file(QStringLiteral("%1/f%2.txt").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                std::fprintf(stderr, "cannot create %s\n", qPrintable(file.fileName()));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int files = qEnvironmentVariableIntValue("QUORVA_BENCH_FILES") > 0
                          ? qEnvironmentVariableIntValue("QUORVA_BENCH_FILES")
                          : benchSize(1000000, 2000);
    QTemporaryDir work;
    const QString tree = work.filePath(QStringLiteral("tree"));
    layTree(tree, files);
    QDir().mkpath(work.filePath(QStringLiteral("program/Settings")));

    WMain window{ProgramFolder(work.filePath(QStringLiteral("program")))};
    MainControls& c = window.controls();
    c.lvwDirectories->addItem(tree + QLatin1Char('/'));
    c.chkRecurseDirectories->setChecked(true);
    c.chkInsertHeader->setChecked(false);
    c.chkInsertFooter->setChecked(false);
    c.chkViewList->setChecked(false);
    c.txtBody->setPlainText(QStringLiteral("%filename"));
    c.txtOutputFile->setText(work.filePath(QStringLiteral("list.txt")));
    window.show();
    // Shown, framed and settled before the first probe.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000 && !(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (settle.elapsed() < 3300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // The phase as the status line reads on a probe's arrival: 0 idle, 1 counting, 2 writing.
    AnswerProbe probe(&window, [&c] {
        const QString text = c.labStatus->text();
        return text.startsWith(QLatin1String("Counting"))   ? 1
               : text.startsWith(QLatin1String("Creating")) ? 2
                                                            : 0;
    });
    const bool realInput = probe.realInput();
    probe.start();

    // A second of the idle window first, for the probe's own cost.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < (benchTiny() ? 300 : 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.restart();
    c.cmdDoList->click(); // returns when the list is written
    const qint64 runMs = clock.elapsed();
    probe.stop();

    std::printf("%d files in %d folders, %s input: count and list in %lld ms; %s\n", files,
                (files + kFilesPerFolder - 1) / kFilesPerFolder, realInput ? "X pointer (XTest)" : "posted",
                qint64(runMs), qPrintable(c.labStatus->text()));
    const char* names[] = {"idle window", "counting", "writing the list"};
    for (int phase = 0; phase < 3; ++phase) {
        const std::vector<double> t = probe.times(phase);
        std::printf("  %-17s %5zu probes: p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", names[phase], t.size(),
                    AnswerProbe::percentile(t, 0.5), AnswerProbe::percentile(t, 0.99),
                    t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()));
    }
    if (probe.lost())
        std::printf("  %d probe(s) not received within %lld s\n", probe.lost(),
                    qint64(AnswerProbe::kGiveUp.count()));
    return 0;
}

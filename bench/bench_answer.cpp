// How soon the main window answers its user while "Create List" counts and writes a large tree.
// A probe thread sends an input event every 20 ms (a real pointer motion through the X server's
// XTest extension under X, the library xdotool drives; a posted pointer motion on other
// platforms) and times its round trip: from the moment it is sent to the moment the window's
// event loop receives it. Run it under a window manager with
// bench/bench_answer_xvfb.sh; QUORVA_BENCH_FILES sets the number of files (1,000,000 by default).

#include "BenchSize.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/WMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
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
#include <dlfcn.h>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 1000;
constexpr auto kProbeInterval = std::chrono::milliseconds(20);
constexpr auto kGiveUp = std::chrono::seconds(2);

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

struct Probe {
    std::atomic<int> expectedX{-1};
    std::atomic<bool> arrived{false};
    std::atomic<int> phase{0}; // 0 idle, 1 counting, 2 writing, as the status line read on arrival
};

// Receives the probe's pointer motions, wherever in the window they land.
class ProbeFilter : public QObject {
public:
    ProbeFilter(Probe& probe, QLabel* status) : m_probe(probe), m_status(status) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        const int x = int(static_cast<QMouseEvent*>(event)->globalPosition().x());
        if (x != m_probe.expectedX.load() || m_probe.arrived.load())
            return false;
        const QString text = m_status->text();
        m_probe.phase = text.startsWith(QLatin1String("Counting"))   ? 1
                        : text.startsWith(QLatin1String("Creating")) ? 2
                                                                     : 0;
        m_probe.arrived = true;
        return false;
    }

private:
    Probe& m_probe;
    QLabel* m_status;
};

// The X server's test extension, opened at run time so the benchmark links no X library: a
// pointer motion sent through it is real input, as a user's hand makes it.
class XTestPointer {
public:
    XTestPointer()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return;
        m_open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        m_flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        m_motion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        if (m_open && m_flush && m_motion)
            m_display = m_open(nullptr);
    }
    bool ok() const { return m_display; }
    void moveTo(int x, int y)
    {
        m_motion(m_display, -1, x, y, 0);
        m_flush(m_display);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    OpenDisplay m_open = nullptr;
    Flush m_flush = nullptr;
    FakeMotion m_motion = nullptr;
    void* m_display = nullptr;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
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

    XTestPointer pointer;
    const bool realInput = QGuiApplication::platformName() == QLatin1String("xcb") && pointer.ok();
    const QPoint centre = window.mapToGlobal(window.rect().center());
    Probe probe;
    ProbeFilter filter(probe, c.labStatus);
    app.installEventFilter(&filter);

    std::atomic<bool> done{false};
    std::map<int, std::vector<double>> times; // by phase, milliseconds
    int lost = 0;
    std::thread prober([&] {
        for (int i = 0; !done; ++i) {
            const int x = centre.x() - 10 + i % 20;
            probe.arrived = false;
            probe.expectedX = x;
            const Clock::time_point sent = Clock::now();
            if (realInput) {
                pointer.moveTo(x, centre.y());
            } else {
                QCoreApplication::postEvent(
                    &window,
                    new QMouseEvent(QEvent::MouseMove, QPointF(window.mapFromGlobal(QPoint(x, 0))),
                                    QPointF(x, centre.y()), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
            }
            while (!probe.arrived && !done && Clock::now() - sent < kGiveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (!probe.arrived) {
                lost += done ? 0 : 1;
                std::this_thread::sleep_for(kProbeInterval);
                continue;
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            times[probe.phase].push_back(ms);
            std::this_thread::sleep_for(kProbeInterval);
        }
    });

    // A second of the idle window first, for the probe's own cost.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < (benchTiny() ? 300 : 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.restart();
    c.cmdDoList->click(); // returns when the list is written
    const qint64 runMs = clock.elapsed();
    done = true;
    prober.join();
    app.removeEventFilter(&filter);

    std::printf("%d files in %d folders, %s input: count and list in %lld ms; %s\n", files,
                (files + kFilesPerFolder - 1) / kFilesPerFolder, realInput ? "X pointer (XTest)" : "posted",
                qint64(runMs), qPrintable(c.labStatus->text()));
    const char* names[] = {"idle window", "counting", "writing the list"};
    for (int phase = 0; phase < 3; ++phase) {
        const std::vector<double>& t = times[phase];
        std::printf("  %-17s %5zu probes: p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", names[phase], t.size(),
                    percentile(t, 0.5), percentile(t, 0.99),
                    t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()));
    }
    if (lost)
        std::printf("  %d probe(s) not received within %lld s\n", lost, qint64(kGiveUp.count()));
    return 0;
}

// Times opening a list in the viewer against reading the file alone, and the memory it takes.
// Usage: bench_viewer [lines=100000] [short]   ("short": about 30 bytes a line instead of 84)

#include "BenchSize.h"
#include "files/TextFile.h"
#include "viewer/WViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int kLines = 100000;
bool kShortLines = false;
constexpr int kRounds = 5;

// The process's peak resident memory so far, in KiB.
long peakKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long value = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            value = std::atol(line + 6);
    std::fclose(status);
    return value;
}

// Notes the first paint of the viewer's text area, whichever viewer is open.
class FirstPaintWatcher : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const WViewer* viewer = WViewer::instance();
            if (viewer && watched == viewer->txtView->viewport())
                painted = true;
        }
        return false;
    }
};

QString writeList(const QString& folder)
{
    QByteArray bytes;
    bytes.reserve(kLines * 84);
    for (int i = 1; i <= kLines; ++i) {
        if (kShortLines) {
            bytes += QByteArray::number(i).rightJustified(7, '0') + "  photo_" + QByteArray::number(i % 977) +
                     ".jpg  (12KB)\r\n";
            continue;
        }
        bytes += QByteArray::number(i).rightJustified(6, '0');
        bytes += "  Holiday_Photos_Summer_Trip_" + QByteArray::number(i % 977) + "_final_version.jpg";
        bytes += QByteArray(12, ' ');
        bytes += QByteArray::number(1 + (i * 37) % 9000) + ",234KB\r\n";
    }
    const QString path = folder + "/My_List.txt";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    std::printf("list: %d lines, %.1f MB\n", kLines, bytes.size() / 1e6);
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from ViewText to the first paint of the text area.
double timeViewText(const ProgramFolder& folder, const QString& path, FirstPaintWatcher& watcher)
{
    watcher.painted = false;
    QElapsedTimer timer;
    timer.start();
    WViewer::ViewText(folder, path);
    while (!watcher.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kLines = argc > 1 ? std::max(1, std::atoi(argv[1])) : benchSize(kLines, 100);
    kShortLines = argc > 2 && std::strcmp(argv[2], "short") == 0;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkdir("Settings"))
        return 1;
    const ProgramFolder folder(dir.path());
    const QString path = writeList(dir.path());
    if (path.isEmpty())
        return 1;

    const qint64 fileBytes = QFileInfo(path).size();
    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);
    // The first opening, before anything else has read the list: its time and the peak memory it
    // adds (reading, decoding and the editor's document).
    const long before = peakKiB();
    const double first = timeViewText(folder, path, watcher);
    const long added = peakKiB() - before;
    WViewer::instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("first ViewText to first paint %.1f ms; peak memory added %.1f MiB = %.1f times the file\n",
                first, added / 1024.0, added * 1024.0 / double(fileBytes));
    std::vector<double> reads;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QString text = GetTextFromFile(path);
        reads.push_back(timer.nsecsElapsed() / 1e6);
        if (text.isEmpty())
            return 1;
    }

    // The editor's own share: building the document's blocks, without a window.
    // (A block per line: seconds for a million lines, so only for smaller lists.)
    std::vector<double> builds;
    const QString text = GetTextFromFile(path);
    for (int round = 0; round < kRounds && kLines <= 200000; ++round) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        document.setPlainText(text);
        builds.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::vector<double> opens;
    std::vector<double> reopens;
    for (int round = 0; round < kRounds; ++round) {
        // A new viewer each round, as after the user closed the last one.
        opens.push_back(timeViewText(folder, path, watcher));
        // The same viewer shown again on the list, as when a run ends while it is open.
        reopens.push_back(timeViewText(folder, path, watcher));
        WViewer::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::printf("GetTextFromFile alone:               median %8.1f ms, best %8.1f ms\n", median(reads),
                *std::min_element(reads.begin(), reads.end()));
    if (!builds.empty())
        std::printf("QTextDocument::setPlainText, a block per line: median %8.1f ms, best %8.1f ms\n",
                    median(builds), *std::min_element(builds.begin(), builds.end()));
    std::printf("ViewText to first paint, new viewer: median %8.1f ms, best %8.1f ms\n", median(opens),
                *std::min_element(opens.begin(), opens.end()));
    std::printf("ViewText to first paint, shown:      median %8.1f ms, best %8.1f ms\n", median(reopens),
                *std::min_element(reopens.begin(), reopens.end()));
    return 0;
}

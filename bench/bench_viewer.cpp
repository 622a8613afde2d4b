// Times opening a list of 100,000 lines in the viewer against reading the file alone.

#include "settings/TextFile.h"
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
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kRounds = 5;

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

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkdir("Settings"))
        return 1;
    const ProgramFolder folder(dir.path());
    const QString path = writeList(dir.path());
    if (path.isEmpty())
        return 1;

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
    std::vector<double> builds;
    const QString text = GetTextFromFile(path);
    for (int round = 0; round < kRounds; ++round) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        document.setPlainText(text);
        builds.push_back(timer.nsecsElapsed() / 1e6);
    }

    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);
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
    std::printf("QTextDocument::setPlainText alone:   median %8.1f ms, best %8.1f ms\n", median(builds),
                *std::min_element(builds.begin(), builds.end()));
    std::printf("ViewText to first paint, new viewer: median %8.1f ms, best %8.1f ms\n", median(opens),
                *std::min_element(opens.begin(), opens.end()));
    std::printf("ViewText to first paint, shown:      median %8.1f ms, best %8.1f ms\n", median(reopens),
                *std::min_element(reopens.begin(), reopens.end()));
    return 0;
}

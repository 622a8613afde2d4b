// Timing of picture measurement: GetFileInfo with the preview hidden and shown, against a full decode
// of each picture and against exiftool over the same folder.
// Usage: bench_pictures [count]   (default 1000 pictures of 4000 x 3000)

#include "BenchSize.h"
#include "fileinfo/FileInfo.h"
#include "mainwindow/ImagePreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// A photo-like picture: smooth gradients with some grain, so that it compresses like a photo.
QImage makePhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the grain, and so the picture, repeat from run to run with the same
    // standard library.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int g = grain(random);
            // qBound keeps the grain from leaving 0 to 255, as qRgb would wrap it round. At x =
            // 3999 of 4000 the red gradient is 254, and a grain of 6 makes 260, held at 255; at x
            // = 0 a grain of -6 is held at 0.
            line[x] = qRgb(qBound(0, x * 255 / width + g, 255), qBound(0, y * 255 / height + g, 255),
                           qBound(0, (x + y) * 255 / (width + height) - g, 255));
        }
    }
    return image;
}

// The outcome of one pass: ms is the time for all the files together, and report() divides it by
// the count.
struct Run {
    double ms = 0;
    int wrong = 0;
};

// GetFileInfo over every file, yielding to the event loop once per file as a list run does.
Run measureAll(FileInfo& info, ImagePreview& preview, const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    Run run;
    for (const QString& path : files) {
        QCoreApplication::processEvents();
        info.GetFileInfo(path, QFile::encodeName(path), QStringLiteral("jpg"));
        if (info.values().sImgWidth != QLatin1String("4000") ||
            info.values().sImgHeight != QLatin1String("3000"))
            ++run.wrong;
    }
    // Flushed before the clock is read, so work the preview has put off is charged to the pass
    // that caused it.
    preview.flush();
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

void report(const char* what, double ms, int count)
{
    std::printf("%-44s %10.1f ms  %9.3f ms per picture\n", what, ms, ms / count);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument of 0 or one that is no number becomes 1, so the list has at least one picture
    // and the divisions by count hold.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : benchSize(1000, 3);

    // Removes the folder and its pictures when main returns, on the early error returns as well.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    const QString first = dir.filePath(QStringLiteral("photo0000.jpg"));
    const int width = benchSize(4000, 400), height = benchSize(3000, 300);
    if (!makePhoto(width, height).save(first, "jpg", 85)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(first));
        return 1;
    }
    // The generated picture is the first entry and the loop starts at 1, so the list ends with
    // exactly count files.
    QStringList files{first};
    for (int i = 1; i < count; ++i) {
        // Four digits are a minimum width, not a limit: 7 gives photo0007.jpg and 10000 gives
        // photo10000.jpg, so names stay distinct. QFile::copy needs that, since it refuses to
        // overwrite a file.
        const QString copy = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(first, copy)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(copy));
            return 1;
        }
        files.append(copy);
    }
    std::printf("%d JPEG pictures of %d x %d, %.2f MB each: one generated, the rest byte copies of it "
                "under other names (%.1f s)\n\n",
                count, width, height, QFileInfo(first).size() / 1e6, timer.elapsed() / 1000.0);

    // (a) and (b): the run's path, with the preview hidden, then shown.
    ImagePreview preview;
    preview.resize(258, 136);
    // Keeps using the preview through a pointer, so the preview is declared first and destroyed
    // last.
    FileInfo info(&preview);
    const Run hidden = measureAll(info, preview, files);
    report("(a) GetFileInfo, preview hidden", hidden.ms, count);

    // The same preview and FileInfo serve both passes; only visibility changes. The events of
    // showing it are handled here, before the second pass starts its clock.
    preview.show();
    QCoreApplication::processEvents();
    const Run shown = measureAll(info, preview, files);
    report("(b) GetFileInfo, preview shown (+ flush)", shown.ms, count);
    if (hidden.wrong || shown.wrong)
        std::printf("    wrong sizes: %d hidden, %d shown\n", hidden.wrong, shown.wrong);

    // (c) a full decode of every picture.
    timer.restart();
    int decoded = 0;
    for (const QString& path : files) {
        // A new reader for each path, and read() decodes all the pixels, the cost that (a) is
        // compared with. A failed decode gives a null image, which is left out of the count but
        // not out of the time.
        QImageReader reader(path);
        if (!reader.read().isNull())
            ++decoded;
    }
    const double fullMs = timer.nsecsElapsed() / 1e6;
    report("(c) QImageReader::read() of each", fullMs, count);
    if (decoded != count)
        std::printf("    decoded only %d\n", decoded);

    // (d) exiftool over the folder, one process.
    double exifMs = -1;
    // Empty when exiftool is not on the PATH; exifMs then stays at -1, and the ratios at the end
    // are skipped.
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty()) {
        std::printf("(d) exiftool not found\n");
    } else {
        QProcess process;
        timer.restart();
        // Started without a shell, so the $ names reach exiftool as they are. The clock includes
        // launching the process, and -p prints one line per picture, which the count below relies
        // on.
        process.start(exiftool, {QStringLiteral("-q"), QStringLiteral("-p"),
                                 QStringLiteral("$ImageWidth x $ImageHeight"), dir.path()});
        // -1 waits without a time limit; the default of 30 seconds could cut a large folder short.
        process.waitForFinished(-1);
        exifMs = timer.nsecsElapsed() / 1e6;
        const int lines = int(process.readAllStandardOutput().count('\n'));
        report("(d) exiftool -p over the folder", exifMs, count);
        if (lines != count)
            std::printf("    exiftool printed %d lines\n", lines);
    }

    // The goals are only printed beside the ratios: with 20000 ms for (c) and 100 ms for (a) it
    // says 200x, and the exit code is 0 whether or not they are met.
    std::printf("\n(c)/(a) = %.0fx (goal: at least 20x)\n", fullMs / hidden.ms);
    if (exifMs > 0)
        std::printf("(d)/(a) = %.1fx, (d)/(b) = %.1fx (goal: both above 1)\n", exifMs / hidden.ms,
                    exifMs / shown.ms);
    return 0;
}

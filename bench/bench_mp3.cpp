// Timing of the MP3 examination over many small files, and a check through the kernel's read counter
// that each file gives only its last 128 bytes.
// Usage: bench_mp3 [count]   (default 10000 files of 4 KB)

#include "BenchSize.h"
#include "fileinfo/FileInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Bytes read by this process so far (/proc/self/io "rchar"); -1 where that is not available.
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

QByteArray mp3File(int number)
{
    QByteArray tag(128, '\0');
    const QByteArray title = "Title " + QByteArray::number(number);
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, 6, "Artist");
    tag.replace(63, 5, "Album");
    tag.replace(93, 4, "2003");
    tag.replace(97, 7, "Comment");
    return QByteArray(4096 - 128, '\xAA') + tag;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : benchSize(10000, 20);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QStringList paths;
    QList<QByteArray> nativePaths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("song%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(mp3File(i)) != 4096)
            return 1;
        paths.append(path);
        nativePaths.append(QFile::encodeName(path));
    }
    std::printf("%d MP3-like files of 4096 bytes with an ID3v1 tag\n\n", count);

    FileInfo info;
    for (int round = 1; round <= 3; ++round) {
        int wrong = 0;
        const qint64 start = bytesReadByProcess();
        const qint64 before = bytesReadByProcess();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            info.GetFileInfo(paths[i], nativePaths[i], QStringLiteral("mp3"));
            if (info.values().sMP3Artist != QLatin1String("Artist"))
                ++wrong;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        const qint64 after = bytesReadByProcess();
        // Reading the counter is counted itself; take off one such read.
        const qint64 read = (after - before) - (before - start);
        std::printf("round %d: %8.1f ms, %6.2f us per file, %lld bytes read (%.1f per file)%s\n", round, ms,
                    ms * 1000 / count, static_cast<long long>(read), before < 0 ? 0.0 : double(read) / count,
                    wrong ? " WRONG VALUES" : "");
    }
    return 0;
}

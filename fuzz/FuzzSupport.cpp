// Scratch files, message handling and the failure report of the fuzz targets.

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The folder is made on the first call and shared by every later one. std::abort() runs no static
// destructors, so a failed check leaves it on disk.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/quorva-fuzz-XXXXXX")
                                                       : QDir::tempPath() + "/quorva-fuzz-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        std::abort();
    }
    return dir;
}
} // namespace

QString scratchFolder()
{
    return scratch().path();
}

QString scratchPath(const char* name)
{
    return scratch().filePath(QString::fromLatin1(name));
}

void writeScratch(const QString& path, const uint8_t* data, size_t size)
{
    writeScratch(QFile::encodeName(path), data, size);
}

// Takes the name as raw bytes, so one that is not valid UTF-8 reaches the file system unchanged.
void writeScratch(const QByteArray& nativePath, const uint8_t* data, size_t size)
{
    // O_TRUNC matters when a path is reused: a shorter input must not keep the tail of a longer
    // one.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("scratch file");
        std::abort();
    }
    size_t done = 0;
    // write() may take fewer bytes than asked, so the loop resumes at done; size 0 leaves an empty
    // file.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            std::perror("scratch file");
            std::abort();
        }
        done += size_t(n);
    }
    ::close(fd);
}

void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
            std::abort();
        }
    });
}

QString markedLineBreaks(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            // Skips the LF of a pair so that it gives one mark: "a\r\nb" becomes "a¬b", while
            // "\n\r" gives two.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QChar(0x00AC);
        } else {
            out += text[i];
        }
    }
    return out;
}

void fuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    // The SIGABRT makes libFuzzer report a crash and save the input.
    std::abort();
}

#pragma once
// Helpers shared by the fuzz targets: a scratch folder in memory, quiet Qt messages, sanity checks.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A folder of this process for scratch files (in /dev/shm when it exists), removed at exit.
QString scratchFolder();
// scratchFolder() + "/" + name.
QString scratchPath(const char* name);
// Replaces the content of the file at the native path with the bytes.
void writeScratch(const QByteArray& nativePath, const uint8_t* data, size_t size);
void writeScratch(const QString& path, const uint8_t* data, size_t size);
// Drops Qt's warnings (image plugins complain about every broken picture).
void silenceQtMessages();
// Every CR LF, lone CR and lone LF as "¬": how a stored value keeps to its line.
QString markedLineBreaks(const QString& text);

// Stops the run with a message when a property of the code under test does not hold.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            fuzzCheckFailed(#condition, __FILE__, __LINE__);                                                 \
    } while (false)
[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);

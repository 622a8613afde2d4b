// Fuzz target of Dirs.txt: any file reads into entries without line breaks, and writing those
// entries and reading them again gives the same list.

#include "FuzzSupport.h"
#include "settings/DirectoryListFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString in = scratchPath("Dirs.txt");
    static const QString out = scratchPath("Dirs-out.txt");
    writeScratch(in, data, size);

    const QStringList entries = readDirectoryList(in);
    for (const QString& entry : entries)
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));
    FUZZ_CHECK(writeDirectoryList(out, entries));
    FUZZ_CHECK(readDirectoryList(out) == entries);

    // An entry with a line break is refused and the file stays as it was.
    if (!entries.isEmpty()) {
        QStringList broken = entries;
        broken.last() += u'\n';
        FUZZ_CHECK(!writeDirectoryList(out, broken));
        FUZZ_CHECK(readDirectoryList(out) == entries);
    }
    return 0;
}

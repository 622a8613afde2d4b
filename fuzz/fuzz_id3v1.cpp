// Fuzz target of the ID3v1 reader: any block, and the last 128 bytes of any file.

#include "FuzzSupport.h"
#include "fileinfo/Id3v1.h"

namespace {
// A field holds at most its width in characters, no NUL and no trailing space.
bool saneField(const QString& field, int width)
{
    return field.size() <= width && !field.contains(QChar(0)) && !field.endsWith(u' ');
}

void check(QByteArrayView block)
{
    const std::optional<Id3v1Tag> tag = parseId3v1(block);
    if (!tag)
        return;
    FUZZ_CHECK(block.size() == 128);
    FUZZ_CHECK(saneField(tag->title, 30));
    FUZZ_CHECK(saneField(tag->artist, 30));
    FUZZ_CHECK(saneField(tag->album, 30));
    FUZZ_CHECK(saneField(tag->year, 4));
    FUZZ_CHECK(saneField(tag->comment, 30));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(bytes);
    if (bytes.size() > 128)
        check(bytes.last(128));
    return 0;
}

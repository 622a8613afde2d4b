// The ID3v1 block at the end of an MP3 file: five text fields at fixed offsets.

#include "Id3v1.h"

#include "TextDecoding.h"

namespace {
constexpr qsizetype kBlockSize = 128;

// A field up to its first NUL, trailing spaces removed, leading spaces kept; each field is decoded
// on its own, as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise.
QString field(QByteArrayView block, qsizetype offset, qsizetype size)
{
    QByteArrayView bytes = block.sliced(offset, size);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}
} // namespace

std::optional<Id3v1Tag> parseId3v1(QByteArrayView block)
{
    if (block.size() != kBlockSize)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const char upper = (block[i] >= 'a' && block[i] <= 'z') ? char(block[i] - 'a' + 'A') : block[i];
        if (upper != "TAG"[i])
            return std::nullopt;
    }
    Id3v1Tag tag;
    tag.title = field(block, 3, 30);
    tag.artist = field(block, 33, 30);
    tag.album = field(block, 63, 30);
    tag.year = field(block, 93, 4);
    tag.comment = field(block, 97, 30);
    return tag;
}

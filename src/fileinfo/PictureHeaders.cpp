// PNG: signature, then the IHDR chunk (length 13, width and height, big-endian, a CRC-32 over type
// and data). TIFF: byte order, version and the offset of the first directory, whose entries 256
// and 257 give width and height.

#include "PictureHeaders.h"

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 kPngHeadSize = 8 + 4 + 4 + 13 + 4;
// A PNG's sizes are at most 2^31 - 1; so are Qt's.
constexpr quint64 kLargestSide = 0x7fffffff;
// More entries than any real first directory holds; a larger count is damage.
constexpr quint64 kMostEntries = 4096;

std::uint32_t crc32Of(const char* data, qsizetype size)
{
    std::uint32_t crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= std::uint8_t(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads unsigned numbers of either byte order from a block.
class Numbers {
public:
    Numbers(const QByteArray& bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}
    bool has(qsizetype at, qsizetype size) const { return at >= 0 && at + size <= m_bytes.size(); }
    quint64 read(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint64 byte = std::uint8_t(m_bytes[at + (m_bigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    const QByteArray& m_bytes;
    bool m_bigEndian;
};

// Reads size bytes at offset from the start, then goes back to where the device was.
QByteArray readAt(QIODevice& device, qint64 start, quint64 offset, qint64 size)
{
    const qint64 kept = device.pos();
    QByteArray bytes;
    if (offset < quint64(std::numeric_limits<qint64>::max() - start) && device.seek(start + qint64(offset)))
        bytes = device.read(size);
    device.seek(kept);
    return bytes;
}

std::optional<QSize> sizeOf(quint64 width, quint64 height)
{
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return QSize(int(width), int(height));
}

} // namespace

std::optional<QSize> pngHeaderSize(QIODevice& device)
{
    const QByteArray head = device.peek(kPngHeadSize);
    if (head.size() < kPngHeadSize || !head.startsWith(QByteArrayView(kPngSignature, 8)))
        return std::nullopt;
    const Numbers numbers(head, true);
    if (numbers.read(8, 4) != 13 || head.mid(12, 4) != "IHDR")
        return std::nullopt;
    if (crc32Of(head.constData() + 12, 4 + 13) != numbers.read(8 + 4 + 4 + 13, 4))
        return std::nullopt;
    return sizeOf(numbers.read(16, 4), numbers.read(20, 4));
}

std::optional<QSize> tiffHeaderSize(QIODevice& device)
{
    const qint64 start = device.pos();
    const QByteArray head = device.peek(16);
    if (head.size() < 8 || (!head.startsWith("II") && !head.startsWith("MM")))
        return std::nullopt;
    const Numbers header(head, head.startsWith("MM"));
    const quint64 version = header.read(2, 2);
    // Classic TIFF: 2-byte counts, 12-byte entries, 4-byte values; BigTIFF: 8, 20 and 8.
    const bool big = version == 43;
    if (version != 42 && !(big && head.size() >= 16 && header.read(4, 2) == 8))
        return std::nullopt;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const int valueSize = big ? 8 : 4;
    const quint64 directory = big ? header.read(8, 8) : header.read(4, 4);

    const QByteArray countBytes = readAt(device, start, directory, countSize);
    if (countBytes.size() < countSize)
        return std::nullopt;
    const quint64 count = Numbers(countBytes, head.startsWith("MM")).read(0, countSize);
    if (count == 0 || count > kMostEntries)
        return std::nullopt;
    const QByteArray entries = readAt(device, start, directory + countSize, qint64(count) * entrySize);
    const Numbers numbers(entries, head.startsWith("MM"));
    std::array<quint64, 2> sides = {0, 0}; // width, height
    for (quint64 i = 0; i < count && numbers.has(qsizetype(i) * entrySize, entrySize); ++i) {
        const qsizetype at = qsizetype(i) * entrySize;
        const quint64 tag = numbers.read(at, 2);
        if (tag != 256 && tag != 257)
            continue;
        const quint64 type = numbers.read(at + 2, 2);
        const quint64 values = numbers.read(at + 4, valueSize);
        const qsizetype value = at + 4 + valueSize;
        // SHORT (3), LONG (4) or, in BigTIFF, LONG8 (16); one value, stored in the entry itself.
        if (values != 1 || (type != 3 && type != 4 && type != 16) || (type == 16 && !big))
            return std::nullopt;
        sides[tag - 256] = numbers.read(value, type == 3 ? 2 : type == 4 ? 4 : 8);
    }
    return sizeOf(sides[0], sides[1]);
}

// Builds ID3v2.3 tags in front of the MPEG frames of the fixture.

#include "TaggedAudio.h"

#include "support/TestFolder.h"

namespace {

// Shifts take the bytes from the top down, so the result does not depend on the machine's byte
// order: 300 gives 0, 0, 1, 44.
QByteArray bigEndian32(quint32 n)
{
    const char bytes[] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(bytes, 4);
}

} // namespace

QString mediaFixture(const QString& name)
{
    return QStringLiteral(QUORVA_MEDIA_FIXTURES "/") + name;
}

QByteArray id3v2Frame(const char* id, const QByteArray& body)
{
    // The size counts the body alone, without the ten bytes of frame header. id must hold at least
    // four characters, since four are read.
    return QByteArray(id, 4) + bigEndian32(quint32(body.size())) + QByteArray(2, '\0') + body;
}

QByteArray mp3WithId3v2(const QByteArray& frames)
{
    const QByteArray original = readWholeFile(mediaFixture("silence.mp3"));
    const auto unsync = [&](int i) { return quint32(quint8(original[i])); };
    // Four bytes of seven bits each, not eight: a size of 300 is stored as 0, 0, 2, 44, since 2 *
    // 128 + 44 = 300.
    const quint32 oldSize = (unsync(6) << 21) | (unsync(7) << 14) | (unsync(8) << 7) | unsync(9);
    const quint32 size = quint32(frames.size());
    const char syncsafe[] = {char((size >> 21) & 0x7f), char((size >> 14) & 0x7f), char((size >> 7) & 0x7f),
                             char(size & 0x7f)};
    const QByteArray header = QByteArray("ID3\x03\x00\x00", 6) + QByteArray(syncsafe, 4);
    return header + frames + original.mid(10 + qsizetype(oldSize));
}

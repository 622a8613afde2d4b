// readAudioFacts: TagLib reads the tags and stream properties through a stream of our own that
// opens only regular files and stops answering after a bounded number of bytes.

#include "AudioFacts.h"

#include "fileinfo/RegularFile.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/itfile.h>
#include <taglib/modfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/s3mfile.h>
#include <taglib/speexfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xmfile.h>

#include <QSet>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// What TagLib may read of one file: enough for a large cover picture in the tag, little enough
// that a huge file that only claims to be audio is never read whole in search of a frame.
constexpr qint64 kReadBudget = 32 * 1024 * 1024;

// TagLib's messages about damaged files would otherwise land on the terminal.
class QuietListener final : public TagLib::DebugListener {
public:
    // Overridden with an empty body, so every message TagLib hands to its listener is dropped.
    void printMessage(const TagLib::String&) override {}
};

// The listener is one setting for all of TagLib, so it is installed once per process. call_once
// covers several threads reading their first file at the same moment, and quiet is static because
// TagLib keeps the pointer after this function returns.
void silenceTagLib()
{
    static std::once_flag once;
    static QuietListener quiet;
    std::call_once(once, [] { TagLib::setDebugListener(&quiet); });
}

// A read-only stream over a descriptor or over bytes in memory. Its name carries the extension,
// which is how TagLib picks the format; past the budget it reads as if at the end.
class BoundedStream final : public TagLib::IOStream {
public:
    // Borrows the descriptor: the stream neither closes nor duplicates it, so the caller must keep
    // it open as long as the stream is read.
    BoundedStream(std::string name, int fd, qint64 size) : m_name(std::move(name)), m_fd(fd), m_size(size) {}
    // Leaves m_fd at -1, which is how readBlock knows to copy from memory. Only a view is kept, so
    // the bytes must outlive the stream.
    BoundedStream(std::string name, QByteArrayView bytes)
        : m_name(std::move(name)), m_bytes(bytes), m_size(bytes.size())
    {}

    TagLib::FileName name() const override { return m_name.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        // The smallest of the request, the rest of the file and the rest of the budget. At
        // position 900 of 1000 bytes a request for 1024 gives 100. A position beyond the end makes
        // the middle term negative, which the next test turns into an empty block.
        const qint64 wanted = std::min({qint64(length), m_size - m_position, m_budget});
        if (wanted <= 0)
            return TagLib::ByteVector();
        TagLib::ByteVector block(static_cast<unsigned int>(wanted), '\0');
        qint64 got = 0;
        if (m_fd >= 0) {
            got = readAt(m_fd, block.data(), wanted, m_position);
            // A read error counts as zero bytes, so TagLib sees the end of the data.
            if (got < 0)
                got = 0;
        } else {
            std::memcpy(block.data(), m_bytes.data() + m_position, size_t(wanted));
            got = wanted;
        }
        // Cut to what really arrived; otherwise a short read would pass the NUL filling off as
        // file content.
        block.resize(static_cast<unsigned int>(got));
        m_position += got;
        // Charged by bytes delivered, not by position, so reading the same range again after a
        // seek costs again.
        m_budget -= got;
        return block;
    }
    // The stream must implement the whole interface, but the four calls that would change the file
    // do nothing, in keeping with readOnly().
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        // For End the offset is added to the size: -128 in a file of 1000 bytes leads to 872. The
        // result is held at 0 from below only; a position past the end is allowed and simply reads
        // as empty.
        const qint64 base = p == Beginning ? 0 : p == Current ? m_position : m_size;
        m_position = std::max<qint64>(0, base + offset);
    }
    long tell() const override { return long(m_position); }
    // The true size even when the budget is spent, so that seeks relative to the end, where some
    // tags lie, still land in the right place.
    long length() override { return long(m_size); }
    void truncate(long) override {}

private:
    std::string m_name;
    int m_fd = -1;
    QByteArrayView m_bytes;
    qint64 m_size = 0;
    qint64 m_position = 0;
    // Counted per stream, so each file starts with the full budget.
    qint64 m_budget = kReadBudget;
};

QString text(const TagLib::String& value)
{
    // The argument true asks for UTF-8, which fromUtf8 expects below.
    const std::string utf8 = value.to8Bit(true);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed();
}

QString property(const TagLib::PropertyMap& properties, const char* key)
{
    const auto found = properties.find(key);
    // A property may hold several values; they are joined with a space, so "A" and "B" become "A
    // B". A missing key gives the empty text.
    return found == properties.end() ? QString() : text(found->second.toString(" "));
}

QString numberText(unsigned int number)
{
    // TagLib returns 0 for a year or track that is not set; it becomes the empty text, which also
    // lets readFrom fall back to the DATE property.
    return number ? QString::number(number) : QString();
}

// "2/3" gives "2": the number without the total.
QString numberWithoutTotal(const QString& value)
{
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    return (slash >= 0 ? value.left(slash) : value).trimmed();
}

// Goes by the class TagLib created for the file. The classes tested are unrelated to each other,
// so at most one cast succeeds; a class not listed gives the empty text.
QString formatName(TagLib::File* file)
{
    using namespace TagLib;
    if (auto* mpeg = dynamic_cast<MPEG::File*>(file)) {
        const MPEG::Properties* properties = mpeg->audioProperties();
        // Without stream properties an MPEG file is taken as layer 3, hence "MP3".
        const int layer = properties ? properties->layer() : 3;
        return layer == 1   ? QStringLiteral("MP1")
               : layer == 2 ? QStringLiteral("MP2")
                            : QStringLiteral("MP3");
    }
    if (auto* mp4 = dynamic_cast<MP4::File*>(file)) {
        const MP4::Properties* properties = mp4->audioProperties();
        // The container alone does not tell lossy from lossless, so the codec decides; when it is
        // neither AAC nor ALAC, the container's name stands in.
        const MP4::Properties::Codec codec = properties ? properties->codec() : MP4::Properties::Unknown;
        return codec == MP4::Properties::AAC    ? QStringLiteral("AAC")
               : codec == MP4::Properties::ALAC ? QStringLiteral("ALAC")
                                                : QStringLiteral("MP4");
    }
    // FLAC has two classes, one for its native file and one for the Ogg container; both get the
    // same name.
    if (dynamic_cast<FLAC::File*>(file) || dynamic_cast<Ogg::FLAC::File*>(file))
        return QStringLiteral("FLAC");
    if (dynamic_cast<Ogg::Vorbis::File*>(file))
        return QStringLiteral("Vorbis");
    if (dynamic_cast<Ogg::Opus::File*>(file))
        return QStringLiteral("Opus");
    if (dynamic_cast<Ogg::Speex::File*>(file))
        return QStringLiteral("Speex");
    if (dynamic_cast<ASF::File*>(file))
        return QStringLiteral("WMA");
    if (dynamic_cast<RIFF::WAV::File*>(file))
        return QStringLiteral("WAV");
    if (dynamic_cast<RIFF::AIFF::File*>(file))
        return QStringLiteral("AIFF");
    if (dynamic_cast<APE::File*>(file))
        return QStringLiteral("APE");
    if (dynamic_cast<WavPack::File*>(file))
        return QStringLiteral("WavPack");
    if (dynamic_cast<MPC::File*>(file))
        return QStringLiteral("Musepack");
    if (dynamic_cast<TrueAudio::File*>(file))
        return QStringLiteral("TrueAudio");
    if (dynamic_cast<Mod::File*>(file))
        return QStringLiteral("MOD");
    if (dynamic_cast<S3M::File*>(file))
        return QStringLiteral("S3M");
    if (dynamic_cast<IT::File*>(file))
        return QStringLiteral("IT");
    if (dynamic_cast<XM::File*>(file))
        return QStringLiteral("XM");
    return QString();
}

std::optional<AudioFacts> readFrom(BoundedStream& stream)
{
    // Has to come before the FileRef, whose constructor already parses the file and may report
    // damage.
    silenceTagLib();
    // TagLib reports damage by leaving the file invalid; anything thrown (memory for a huge tag)
    // stays here as well, so one file never ends a run.
    try {
        // Parsing happens here, with the format chosen through the stream's name. Fast keeps
        // TagLib from scanning the stream for an exact length. The stream stays the caller's; file
        // and the tag pointers below belong to ref and are valid only while it lives.
        TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Fast);
        TagLib::File* file = ref.file();
        if (!file || !file->isValid())
            return std::nullopt;
        AudioFacts facts;
        const TagLib::Tag* tag = file->tag();
        // A WAV file's tag() is its ID3v2 chunk alone; many files carry only an INFO chunk.
        if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file);
            wav && wav->hasInfoTag() && (!tag || tag->isEmpty()))
            tag = wav->InfoTag();
        if (tag) {
            facts.title = text(tag->title());
            facts.artist = text(tag->artist());
            facts.album = text(tag->album());
            facts.year = numberText(tag->year());
            facts.track = numberText(tag->track());
            facts.genre = text(tag->genre());
            facts.comment = text(tag->comment());
        }
        const TagLib::PropertyMap properties = file->properties();
        // Some taggers keep the comment and the date in fields that the plain accessors skip.
        if (facts.comment.isEmpty())
            facts.comment = property(properties, "COMMENT");
        // Only the leading year is kept: "2004-05-17" gives "2004".
        if (facts.year.isEmpty())
            facts.year = property(properties, "DATE").left(4);
        facts.albumArtist = property(properties, "ALBUMARTIST");
        facts.disc = numberWithoutTotal(property(properties, "DISCNUMBER"));
        facts.composer = property(properties, "COMPOSER");
        facts.format = formatName(file);
        // Without properties the length keeps no value and the three numbers stay 0.
        if (const TagLib::AudioProperties* audio = file->audioProperties()) {
            facts.lengthMilliseconds = std::max(0, audio->lengthInMilliseconds());
            facts.bitrate = std::max(0, audio->bitrate());
            facts.sampleRate = std::max(0, audio->sampleRate());
            facts.channels = std::max(0, audio->channels());
        }
        return facts;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> AudioFacts::seconds() const
{
    if (!lengthMilliseconds)
        return std::nullopt;
    // Adding 500 before the division rounds: 1499 ms gives 1 and 1500 ms gives 2.
    return (*lengthMilliseconds + 500) / 1000;
}

bool isAudioKind(QStringView extension)
{
    // Built on the first call from TagLib's own list and kept. The entries are lowered here and
    // the extension is lowered at the lookup, which makes the match independent of case.
    static const QSet<QString> kinds = [] {
        QSet<QString> set;
        for (const TagLib::String& kind : TagLib::FileRef::defaultFileExtensions())
            set.insert(QString::fromStdString(kind.to8Bit(true)).toLower());
        return set;
    }();
    return !extension.isEmpty() && kinds.contains(extension.toString().toLower());
}

std::optional<AudioFacts> readAudioFacts(const QByteArray& nativePath)
{
    qint64 size = 0;
    // Declared before the stream, which borrows the descriptor, and so destroyed after it.
    const Descriptor file(openRegularDescriptor(nativePath, size));
    if (file.get() < 0)
        return std::nullopt;
    BoundedStream stream(nativePath.toStdString(), file.get(), size);
    return readFrom(stream);
}

std::optional<AudioFacts> audioFactsFromBytes(QByteArrayView bytes, QStringView extension)
{
    // Bytes have no path, so a name is made up to carry the extension: "mp3" gives "file.mp3".
    BoundedStream stream("file." + extension.toString().toStdString(), bytes);
    return readFrom(stream);
}

QString playingTimeText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    // 65 gives "1:05" and 3599 gives "59:59"; the minutes are not padded.
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
    // From an hour on the minutes are padded as well: 3725 gives "1:02:05".
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

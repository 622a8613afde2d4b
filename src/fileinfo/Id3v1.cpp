// The ID3v1 block at the end of an MP3 file: five text fields at fixed offsets.

#include "Id3v1.h"

#include "text/TextDecoding.h"

#include <iterator>

namespace {
constexpr qsizetype kBlockSize = 128;
// Offsets count from 0. This byte and the next are also the last two of the 30-byte comment field,
// which runs from 97 to 126.
constexpr qsizetype kTrackMarker = 125;
constexpr qsizetype kTrack = 126;
constexpr qsizetype kGenre = 127;

// The genres of ID3v1 (0 to 79) and the numbers that later players added (80 to 191).
// clang-format off
constexpr const char* kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // 80
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebop", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall",
    // 126
    "Goa", "Drum & Bass", "Club-House", "Hardcore Techno", "Terror", "Indie", "BritPop", "Afro-Punk",
    "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "Jpop",
    "Synthpop", "Abstract", "Art Rock", "Baroque", "Bhangra", "Big Beat", "Breakbeat", "Chillout",
    "Downtempo", "Dub", "EBM", "Eclectic", "Electro", "Electroclash", "Emo", "Experimental", "Garage",
    "Global", "IDM", "Illbient", "Industro-Goth", "Jam Band", "Krautrock", "Leftfield", "Lounge", "Math Rock",
    "New Romantic", "Nu-Breakz", "Post-Punk", "Post-Rock", "Psytrance", "Shoegaze", "Space Rock",
    "Trop Rock", "World Music", "Neoclassical", "Audiobook", "Audio Theatre", "Neue Deutsche Welle",
    "Podcast", "Indie Rock", "G-Funk", "Dubstep", "Garage Rock", "Psybient",
};
// clang-format on
static_assert(std::size(kGenres) == 192);

// A field up to its first NUL, trailing spaces removed, leading spaces kept; each field is decoded
// on its own, as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise.
QString field(QByteArrayView block, qsizetype offset, qsizetype size)
{
    // sliced() needs the whole range to lie inside the block; parseId3v1 ensures this by checking
    // the size before it calls here.
    QByteArrayView bytes = block.sliced(offset, size);
    const qsizetype nul = bytes.indexOf('\0');
    // The cut at the NUL comes before the trimming, so that spaces standing just before the NUL go
    // too and whatever follows it is ignored.
    if (nul >= 0)
        bytes.truncate(nul);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}
} // namespace

std::optional<Id3v1Tag> parseId3v1(QByteArrayView block)
{
    // Every fixed offset below relies on this exact size.
    if (block.size() != kBlockSize)
        return std::nullopt;
    // The signature is accepted in any letter case, so "tag" and "Tag" pass too. Only a to z are
    // folded, by plain arithmetic that does not depend on the locale.
    for (int i = 0; i < 3; ++i) {
        const char upper = (block[i] >= 'a' && block[i] <= 'z') ? char(block[i] - 'a' + 'A') : block[i];
        if (upper != "TAG"[i])
            return std::nullopt;
    }
    Id3v1Tag tag;
    // The fields follow one another without gaps: 3 + 30 = 33, then 63, 93 and 97, and the comment
    // ends at 127, where the genre byte stands.
    tag.title = field(block, 3, 30);
    tag.artist = field(block, 33, 30);
    tag.album = field(block, 63, 30);
    tag.year = field(block, 93, 4);
    tag.comment = field(block, 97, 30);
    // A NUL at 125 followed by a byte other than 0 marks a track number in the comment's last
    // byte. That same NUL ends the comment in field(), so the number never shows up as a character
    // of it. With any other content the track stays empty. quint8 keeps numbers from 128 up from
    // turning negative where char is signed.
    if (block[kTrackMarker] == '\0' && block[kTrack] != '\0')
        tag.track = QString::number(quint8(block[kTrack]));
    // Read as unsigned for the same reason; a byte of 192 or more, such as 255, has no entry and
    // gives the empty text.
    tag.genre = id3v1GenreName(quint8(block[kGenre]));
    return tag;
}

QString id3v1GenreName(int genre)
{
    // The genre number is the index into the table, so the order of the entries must not change.
    // The size is cast to int so that the comparison stays signed, and 191 is the last number with
    // a name.
    return genre >= 0 && genre < int(std::size(kGenres)) ? QString::fromLatin1(kGenres[genre]) : QString();
}

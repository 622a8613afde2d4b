// Fuzz target of the audio facts reader: TagLib on any bytes, as any of the kinds it reads.

#include "FuzzSupport.h"
#include "fileinfo/AudioFacts.h"

namespace {
// The first byte picks the kind, so one corpus reaches every format's reader.
const char* const kKinds[] = {"mp3", "flac", "ogg", "opus", "spx", "m4a", "wma", "wav", "aiff",
                              "ape", "wv",   "mpc", "tta",  "mod", "s3m", "it",  "xm"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::optional<AudioFacts> facts = audioFactsFromBytes(bytes, QString::fromLatin1(kind));
    if (!facts)
        return 0;
    FUZZ_CHECK(facts->bitrate >= 0 && facts->sampleRate >= 0 && facts->channels >= 0);
    FUZZ_CHECK(!facts->lengthMilliseconds || *facts->lengthMilliseconds >= 0);
    if (const std::optional<qint64> seconds = facts->seconds())
        FUZZ_CHECK(!playingTimeText(*seconds).isEmpty());
    return 0;
}

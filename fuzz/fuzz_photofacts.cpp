// Fuzz target of the photo facts reader: Exiv2 on any bytes, whatever format they claim to be.

#include "FuzzSupport.h"
#include "fileinfo/PhotoFacts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<PhotoFacts> facts = photoFactsFromBytes(bytes);
    if (!facts)
        return 0;
    // The forms the tags promise: a date in ISO 8601, a position as two decimals.
    FUZZ_CHECK(facts->date.isEmpty() || (facts->date.size() >= 19 && facts->date[10] == u'T'));
    FUZZ_CHECK(facts->gps.isEmpty() || facts->gps.count(u',') == 1);
    FUZZ_CHECK(facts->orientation.isEmpty() ||
               (facts->orientation.toInt() >= 1 && facts->orientation.toInt() <= 8));
    return 0;
}

// Fuzz target of names' bytes: any bytes decode to text that encodes back to the same bytes, and
// what a person is shown of it is well-formed text.

#include "FuzzSupport.h"
#include "text/NameBytes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeName(bytes);
    FUZZ_CHECK(encodeName(text) == bytes);
    if (bytes.isValidUtf8())
        FUZZ_CHECK(!mayHoldNameBytes(text) || text.toUtf8() == bytes);
    const QString shown = shownName(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else
            FUZZ_CHECK(!shown[i].isSurrogate());
    }
    return 0;
}

// Fuzz target of the PNG and TIFF header readers: any bytes, read through a buffer as from a file.

#include "FuzzSupport.h"
#include "fileinfo/PictureHeaders.h"

#include <QBuffer>

namespace {
bool saneSize(const std::optional<QSize>& size)
{
    return !size || (size->width() > 0 && size->height() > 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FUZZ_CHECK(saneSize(pngHeaderSize(buffer)));
    FUZZ_CHECK(buffer.pos() == 0);
    FUZZ_CHECK(saneSize(tiffHeaderSize(buffer)));
    FUZZ_CHECK(buffer.pos() == 0);
    return 0;
}

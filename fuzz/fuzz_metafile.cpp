// Fuzz target of the WMF and EMF header readers: any start of a file, at a few screen resolutions.

#include "FuzzSupport.h"
#include "fileinfo/MetafileHeader.h"

#include <cmath>

namespace {
bool saneSize(const std::optional<QSizeF>& size)
{
    return !size || (std::isfinite(size->width()) && std::isfinite(size->height()) && size->width() > 0 &&
                     size->height() > 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView head(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const double dpi : {96.0, 144.0, 72.0}) {
        FUZZ_CHECK(saneSize(wmfSizeInPixels(head, dpi, dpi)));
        FUZZ_CHECK(saneSize(emfSizeInPixels(head, dpi, dpi * 1.25)));
    }
    return 0;
}

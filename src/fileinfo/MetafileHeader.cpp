// Metafile sizes from their headers. Qt has no reader for Windows metafiles, and the size is all
// that is needed: the placeable WMF header gives a box in its own units per inch, the EMF header a
// frame in 0.01 mm.

#include "MetafileHeader.h"

#include <QtEndian>
#include <cstdlib>

namespace {
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeaderSize = 22;
constexpr qsizetype kMetaHeaderSize = 18;

constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
constexpr qsizetype kEmfHeaderSize = 88;
constexpr double kHundredthsOfMmPerInch = 2540.0;

template <typename T> T at(QByteArrayView head, qsizetype offset)
{
    return qFromLittleEndian<T>(head.data() + offset);
}
} // namespace

std::optional<QSizeF> wmfSizeInPixels(QByteArrayView head, double dpiX, double dpiY)
{
    // Placeable header (key, handle, box as four int16, units per inch, reserved, checksum), then
    // the metafile's own header: type 1 (memory) or 2 (disk), header size 9 words. Files without
    // the placeable header carry no size of their own and are not measured.
    if (head.size() < kPlaceableHeaderSize + kMetaHeaderSize || at<quint32>(head, 0) != kPlaceableKey)
        return std::nullopt;
    const quint16 type = at<quint16>(head, kPlaceableHeaderSize);
    const quint16 headerWords = at<quint16>(head, kPlaceableHeaderSize + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return std::nullopt;

    // A box drawn from right to left or bottom to top still covers the same area.
    const int width = std::abs(int(at<qint16>(head, 10)) - int(at<qint16>(head, 6)));
    const int height = std::abs(int(at<qint16>(head, 12)) - int(at<qint16>(head, 8)));
    const quint16 unitsPerInch = at<quint16>(head, 14);
    if (width == 0 || height == 0 || unitsPerInch == 0)
        return std::nullopt;
    return QSizeF(width * dpiX / unitsPerInch, height * dpiY / unitsPerInch);
}

std::optional<QSizeF> emfSizeInPixels(QByteArrayView head, double dpiX, double dpiY)
{
    // Header record: type 1, record size, bounds in device pixels, frame in 0.01 mm (four int32 at
    // 24), signature " EMF" at 40. The frame's bounds are taken as its edges (width = right - left),
    // so a frame of 0..2540 is exactly one inch.
    if (head.size() < kEmfHeaderSize || at<quint32>(head, 0) != kEmrHeader ||
        at<quint32>(head, 4) < quint32(kEmfHeaderSize) || at<quint32>(head, 40) != kEmfSignature)
        return std::nullopt;
    const qint64 width = std::llabs(qint64(at<qint32>(head, 32)) - at<qint32>(head, 24));
    const qint64 height = std::llabs(qint64(at<qint32>(head, 36)) - at<qint32>(head, 28));
    if (width == 0 || height == 0)
        return std::nullopt;
    return QSizeF(double(width) * dpiX / kHundredthsOfMmPerInch,
                  double(height) * dpiY / kHundredthsOfMmPerInch);
}

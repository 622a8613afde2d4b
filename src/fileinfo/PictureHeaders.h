#pragma once
// The sizes of PNG and TIFF pictures, read from their headers by this program itself: the
// libraries behind Qt's readers print their complaints about a damaged file straight to the
// terminal, past every message handler, so a list over damaged pictures would fill it.

#include <QSize>
#include <optional>

class QIODevice;

// From the IHDR chunk of the PNG at the device's position, its checksum checked; the position is kept.
std::optional<QSize> pngHeaderSize(QIODevice& device);
// From the first image directory of the TIFF (or BigTIFF) at the device's position; the position is kept.
std::optional<QSize> tiffHeaderSize(QIODevice& device);

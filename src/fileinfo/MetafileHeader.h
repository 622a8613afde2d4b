#pragma once
// Picture sizes of Windows metafiles from their headers: the placeable WMF header's bounding box
// and units per inch, the EMF header's frame in 0.01 mm, shown at a given screen resolution.

#include <QByteArray>
#include <QSizeF>
#include <optional>

// The size in screen pixels of a placeable WMF picture, from the start of the file.
std::optional<QSizeF> wmfSizeInPixels(QByteArrayView head, double dpiX, double dpiY);
// The size in screen pixels of an EMF picture, from the start of the file.
std::optional<QSizeF> emfSizeInPixels(QByteArrayView head, double dpiX, double dpiY);

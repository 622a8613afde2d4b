// Generated pictures.

#include "PictureBytes.h"

#include <QBuffer>
#include <QImage>

// Fills an image with one colour and lets Qt's writer for the format encode it into memory.
QByteArray imageBytes(int width, int height, const char* format, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Whole-file text reads, decoded as UTF-8 when valid and as Windows-1252 otherwise.

#include "TextFile.h"

#include "text/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

QString GetTextFromFile(const QString& sFilename)
{
    // Only regular files are read: a FIFO or a device would block or never end.
    const QFileInfo info(sFilename);
    if (!info.isFile())
        return {};
    QFile file(sFilename);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return decodeText(bytes);
}

// Placeholder: file information.
#include "FileInfo.h"

// Keeps the preview pointer and the two resolution values given at construction.
FileInfo::FileInfo(PicturePreview* preview, double dpiX, double dpiY)
    : m_preview(preview), m_dpiX(dpiX), m_dpiY(dpiY)
{
}

void FileInfo::GetFileInfo(const QString&, const QByteArray&, const QString&) {}

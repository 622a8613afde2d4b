// GetFileInfo: the ID3v1 tag of an MP3 file or the size of a picture, in the module values.

#include "FileInfo.h"

#include "fileinfo/Id3v1.h"
#include "fileinfo/MetafileHeader.h"
#include "fileinfo/PictureHeaders.h"
#include "fileinfo/QuietPictureReading.h"
#include "fileinfo/RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <charconv>
#include <limits>
#include <unistd.h>

namespace {
constexpr qsizetype kId3v1Size = 128;
// Enough of the start of a file for both metafile headers.
constexpr qsizetype kHeadSize = 128;

// The shortest decimal text that reads back as the same single-precision value, without an
// exponent: 640 for a whole number, 66.66667 for a fraction.
QString pixelText(double pixels)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, float(pixels), std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
} // namespace

bool openRegularFile(QFile& file, const QByteArray& nativePath)
{
    qint64 size = 0;
    const int fd = openRegularDescriptor(nativePath, size);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool isPictureKind(QStringView extension)
{
    // The metafiles, which are measured here, and every format that Qt's image readers know.
    static const QList<QString> kinds = [] {
        QList<QString> list = {QStringLiteral("wmf"), QStringLiteral("emf"), QStringLiteral("jpe"),
                               QStringLiteral("jfif")};
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            list.append(QString::fromLatin1(format).toLower());
        return list;
    }();
    if (extension.isEmpty() || extension.size() > 5)
        return false;
    for (const QString& kind : kinds)
        if (kind.size() == extension.size() && extension.compare(kind, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QSize measurePicture(QImageReader& reader, const QString& picture)
{
    const QuietPictureReading quiet(picture);
    if (!reader.canRead())
        return QSize();
    // The format first: once the header has been read, format() would look at the wrong place.
    const QByteArray format = reader.format();
    // libpng and libtiff print their complaints about a damaged header straight to the terminal:
    // these two headers are read here, and their libraries never see a file that is only measured.
    if (QIODevice* device = reader.device(); device && (format == "png" || format == "tiff"))
        return (format == "png" ? pngHeaderSize(*device) : tiffHeaderSize(*device)).value_or(QSize());
    QSize size = reader.size();
    // A bitmap stored top-down (as screenshot tools write them) says so with a negative height,
    // which the reader hands on as it stands; the picture is as high as its absolute value.
    if (format == "bmp" && size.height() < 0 && size.height() != std::numeric_limits<int>::min())
        size.setHeight(-size.height());
    if (format == "ico" || format == "cur") {
        int largest = 0;
        qint64 largestArea = size.isValid() ? qint64(size.width()) * size.height() : -1;
        const int count = reader.imageCount();
        for (int i = 1; i < count && reader.jumpToImage(i); ++i) {
            const QSize candidate = reader.size();
            const qint64 area = candidate.isValid() ? qint64(candidate.width()) * candidate.height() : -1;
            if (area > largestArea) {
                largest = i;
                largestArea = area;
                size = candidate;
            }
        }
        if (count > 1 && !reader.jumpToImage(largest))
            return QSize();
    }
    if (!size.isValid() || size.isEmpty())
        return QSize();
    return size;
}

FileInfo::FileInfo(PicturePreview* preview, double dpiX, double dpiY)
    : m_preview(preview), m_dpiX(dpiX), m_dpiY(dpiY)
{}

void FileInfo::GetFileInfo(const QString& sPath, const QByteArray& nativePath, const QString& sKind)
{
    qint64 size = 0;
    Descriptor file(openRegularDescriptor(nativePath, size));
    if (file.get() < 0) {
        m_values.clear();
        return;
    }

    if (sKind.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
        if (!examineMp3(file.get(), size))
            m_values.clear();
    } else if (isPictureKind(sKind)) {
        if (examinePicture(file.release(), sPath, sKind)) {
            if (m_preview)
                m_preview->pictureMeasured(sPath, nativePath);
        } else {
            m_values.clear();
            if (m_preview)
                m_preview->pictureFailed();
        }
    }
}

bool FileInfo::examineMp3(int fd, qint64 size)
{
    if (size < kId3v1Size)
        return false;
    char block[kId3v1Size];
    if (readAt(fd, block, kId3v1Size, size - kId3v1Size) != kId3v1Size)
        return false;
    const std::optional<Id3v1Tag> tag = parseId3v1(QByteArrayView(block, kId3v1Size));
    if (!tag)
        return false;
    m_values.sMP3Title = tag->title;
    m_values.sMP3Artist = tag->artist;
    m_values.sMP3Album = tag->album;
    m_values.sMP3Year = tag->year;
    m_values.sMP3Comment = tag->comment;
    m_values.sMP3Track = tag->track;
    m_values.sMP3Genre = tag->genre;
    return true;
}

bool FileInfo::examinePicture(int fd, const QString& sPath, const QString& sKind)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // The kind in the name does not decide the format; the content does. The head is read with
    // pread, so the reader below still starts at the beginning.
    char head[kHeadSize];
    const qsizetype headSize = readAt(fd, head, kHeadSize, 0);
    if (headSize <= 0)
        return false;
    const QByteArrayView headView(head, headSize);

    std::optional<QSizeF> pixels = wmfSizeInPixels(headView, m_dpiX, m_dpiY);
    if (!pixels)
        pixels = emfSizeInPixels(headView, m_dpiX, m_dpiY);
    if (!pixels) {
        QImageReader reader(&file);
        // Formats without a signature are known by their name alone; any content would do for
        // them, so guessing them from content finds other formats in their bytes, and the reverse.
        const bool withoutSignature = sKind.compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0 ||
                                      sKind.compare(QLatin1String("wbmp"), Qt::CaseInsensitive) == 0;
        if (withoutSignature)
            reader.setFormat(sKind.toLower().toLatin1());
        else
            reader.setDecideFormatFromContent(true);
        const QSize size = measurePicture(reader, sPath);
        if (!size.isValid())
            return false;
        pixels = QSizeF(size);
    }

    const QString width = pixelText(pixels->width());
    const QString height = pixelText(pixels->height());
    if (width.isEmpty() || height.isEmpty())
        return false;
    m_values.sImgWidth = width;
    m_values.sImgHeight = height;
    return true;
}

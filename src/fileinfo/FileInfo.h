#pragma once
// The module FileInfo: examines one MP3 file or picture and leaves the values of the MP3 and
// picture tags in its module values, and tells the preview which picture it measured.

#include <QByteArray>
#include <QSize>
#include <QString>

class QFile;
class QImageReader;

// What the main window's image preview needs to know; the window implements it.
class PicturePreview {
public:
    virtual ~PicturePreview() = default;
    // A picture was measured; the preview may show it (path as shown in the tooltip).
    virtual void pictureMeasured(const QString& path, const QByteArray& nativePath) = 0;
    // A picture could not be loaded: the preview is cleared.
    virtual void pictureFailed() = 0;
};

struct FileInfoValues {
    QString sMP3Title;
    QString sMP3Artist;
    QString sMP3Album;
    QString sMP3Year;
    QString sMP3Comment;
    QString sMP3Track;
    QString sMP3Genre;
    QString sImgWidth;
    QString sImgHeight;

    void clear() { *this = FileInfoValues(); }
};

// True for the extensions of pictures whose size is measured (any letter case): the Windows
// metafiles and every format Qt's image readers know (JPEG by any of its names, PNG, WebP, TIFF,
// the PPM family, XPM, SVG, ...).
bool isPictureKind(QStringView extension);

// Opens the file at nativePath for reading when it is a regular file (links followed); a FIFO, a
// device or a directory is never opened, so this cannot block.
bool openRegularFile(QFile& file, const QByteArray& nativePath);

// The size of the picture a reader stands on, from its header alone (no decoding). Of an icon or a
// cursor with several images the largest is taken (the first of equal ones), and the reader is left
// on it, so that decoding next shows that same image. An invalid size when the picture is unreadable.
// The image plugins' complaints that reach the program's messages name the picture when given.
QSize measurePicture(QImageReader& reader, const QString& picture = {});

class FileInfo {
public:
    // dpiX and dpiY: the screen's logical resolution, at which metafiles are measured.
    explicit FileInfo(PicturePreview* preview = nullptr, double dpiX = 96.0, double dpiY = 96.0);

    void setPreview(PicturePreview* preview) { m_preview = preview; }

    // sPath: the full path as text (shown in the preview's tooltip); nativePath: the same path as
    // the file system's bytes (used for opening, so names that are not valid UTF-8 still work).
    // sKind: "mp3" or a picture kind (isPictureKind), any case.
    // Any failure empties all the values; other kinds leave them alone.
    void GetFileInfo(const QString& sPath, const QByteArray& nativePath, const QString& sKind);

    const FileInfoValues& values() const { return m_values; }

private:
    // Each returns false on any failure and then leaves the values for the caller to empty.
    bool examineMp3(int fd, qint64 size);
    // Takes over the descriptor.
    bool examinePicture(int fd, const QString& sPath, const QString& sKind);

    PicturePreview* m_preview;
    double m_dpiX;
    double m_dpiY;
    FileInfoValues m_values;
};

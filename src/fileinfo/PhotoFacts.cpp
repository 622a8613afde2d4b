// readPhotoFacts: Exiv2 reads the EXIF block, and the facts are put in the forms lists show.

#include "PhotoFacts.h"

#include "fileinfo/RegularFile.h"

#include <exiv2/exiv2.hpp>

#include <QList>

#include <cmath>
#include <mutex>

// Exiv2 0.27 hands files and images over as its AutoPtr, which is std::auto_ptr; the deprecation
// is the library's, and this file cannot use anything else with this version.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// readFrom calls this before each read. The static once_flag lets the setup run a single time per
// process, and call_once holds back other reading threads until that first run has finished.
void prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged files make Exiv2 write warnings and errors to the terminal.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Exiv2 wants this before its first use on several threads at once.
        Exiv2::XmpParser::initialize();
        // HEIC, HEIF, AVIF and CR3 are ISO base media containers, which Exiv2 0.27 opens only
        // after this switch is on.
        Exiv2::enableBMFF(true);
    });
}

// A missing tag and a blank value both come back as empty text, so callers need only test isEmpty.
QString textOf(const Exiv2::ExifData& exif, const char* key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end())
        return QString();
    QString text = QString::fromStdString(found->toString());
    // ASCII values often keep their padding: NULs and blanks.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.trimmed();
}

// Gives component n of a rational tag, counted from 0. Zero over a positive denominator is a valid
// result of 0, so callers that need a positive value test for it themselves.
std::optional<double> rationalOf(const Exiv2::ExifData& exif, const char* key, long n = 0)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    // The count is checked first because a tag may hold fewer components than the caller asks for,
    // such as a GPS position without seconds.
    if (found == exif.end() || found->count() <= n)
        return std::nullopt;
    const Exiv2::Rational r = found->toRational(n);
    if (r.second == 0 || r.first < 0 || r.second < 0)
        return std::nullopt;
    return double(r.first) / double(r.second);
}

// At most one decimal, none when it is zero: 2.8, 8, 4.2.
QString shortDecimal(double value)
{
    // Rounding comes before the ending is tested, so 7.96 becomes "8.0" and then "8".
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// "2024:03:05 14:07:09" and an offset "+01:00" as "2024-03-05T14:07:09+01:00".
QString isoDate(const QString& exifDate, const QString& offset)
{
    if (exifDate.size() < 19)
        return QString();
    // These are the digit positions. The separators at 4, 7, 10, 13 and 16 are not checked, since
    // the result is put together with its own.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!exifDate[i].isDigit())
            return QString();
    const int month = exifDate.mid(5, 2).toInt(), day = exifDate.mid(8, 2).toInt();
    // Cameras without a set clock write zeros, and "0000:00:00 00:00:00" passes the digit test
    // above but is dropped here.
    if (exifDate.left(4).toInt() == 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return QString();
    QString iso = exifDate.left(4) + u'-' + exifDate.mid(5, 2) + u'-' + exifDate.mid(8, 2) + u'T' +
                  exifDate.mid(11, 2) + u':' + exifDate.mid(14, 2) + u':' + exifDate.mid(17, 2);
    // An offset in any other form is left out, and the date stands without one.
    if (offset.size() == 6 && (offset[0] == u'+' || offset[0] == u'-') && offset[3] == u':' &&
        offset[1].isDigit() && offset[2].isDigit() && offset[4].isDigit() && offset[5].isDigit())
        iso += offset;
    return iso;
}

QString cameraName(const QString& make, const QString& model)
{
    if (make.isEmpty() || model.isEmpty())
        return make.isEmpty() ? model : make;
    // "Canon" + "Canon EOS 5D", and "NIKON CORPORATION" + "NIKON D750": the model names the make.
    const QString brand = make.section(QLatin1Char(' '), 0, 0);
    // The brand cannot be empty here: textOf has trimmed the make and the empty case has returned.
    // An empty brand would match every model and the make would be lost.
    if (model.startsWith(make, Qt::CaseInsensitive) || model.startsWith(brand, Qt::CaseInsensitive))
        return model;
    return make + u' ' + model;
}

// Reads the rational itself instead of using rationalOf, because the stored numerator decides how
// the fraction is written.
QString exposureText(const Exiv2::ExifData& exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Photo.ExposureTime"));
    if (found == exif.end() || found->count() < 1)
        return QString();
    const Exiv2::Rational r = found->toRational(0);
    if (r.first <= 0 || r.second <= 0)
        return QString();
    const double seconds = double(r.first) / double(r.second);
    if (seconds >= 1.0)
        return shortDecimal(seconds);
    // A stored 1/250 keeps its exact denominator, with no trip through floating point.
    if (r.first == 1)
        return QStringLiteral("1/") + QString::number(r.second);
    // Other fractions are brought to a numerator of one: 10/2500 is 0.004 s and gives "1/250",
    // 3/10 gives "1/3".
    return QStringLiteral("1/") + QString::number(std::llround(1.0 / seconds));
}

std::optional<double> coordinate(const Exiv2::ExifData& exif, const char* key, const char* refKey,
                                 QChar negative, double limit)
{
    const std::optional<double> degrees = rationalOf(exif, key, 0);
    const std::optional<double> minutes = rationalOf(exif, key, 1);
    const std::optional<double> seconds = rationalOf(exif, key, 2);
    if (!degrees || !minutes || !seconds)
        return std::nullopt;
    double value = *degrees + *minutes / 60.0 + *seconds / 3600.0;
    // The parts are never negative, as rationalOf refuses such values, so the sign comes from the
    // reference letter alone. Without a reference the value stays positive.
    if (textOf(exif, refKey).startsWith(negative, Qt::CaseInsensitive))
        value = -value;
    if (!std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

QString gpsText(const Exiv2::ExifData& exif)
{
    const auto latitude =
        coordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", u'S', 90);
    const auto longitude =
        coordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", u'W', 180);
    // Half a position is useless, so one missing or out-of-range coordinate empties the whole
    // text.
    if (!latitude || !longitude)
        return QString();
    return QString::number(*latitude, 'f', 5) + u',' + QString::number(*longitude, 'f', 5);
}

PhotoFacts factsOf(const Exiv2::ExifData& exif)
{
    PhotoFacts facts;
    QString taken = textOf(exif, "Exif.Photo.DateTimeOriginal");
    QString offset = textOf(exif, "Exif.Photo.OffsetTimeOriginal");
    // Date and offset are replaced together, so a time is never paired with the offset of the
    // other tag.
    if (taken.isEmpty()) {
        taken = textOf(exif, "Exif.Photo.DateTimeDigitized");
        offset = textOf(exif, "Exif.Photo.OffsetTimeDigitized");
    }
    facts.date = isoDate(taken, offset);
    facts.camera = cameraName(textOf(exif, "Exif.Image.Make"), textOf(exif, "Exif.Image.Model"));
    facts.lens = textOf(exif, "Exif.Photo.LensModel");
    // isoSpeed searches several standard and maker tags, as cameras differ in where they store the
    // sensitivity.
    const auto iso = Exiv2::isoSpeed(exif);
    if (iso != exif.end() && iso->count() > 0 && iso->toLong(0) > 0)
        facts.iso = QString::number(iso->toLong(0));
    facts.exposure = exposureText(exif);
    // rationalOf lets zero through, so it is refused here and the field stays empty.
    if (const auto f = rationalOf(exif, "Exif.Photo.FNumber"); f && *f > 0)
        facts.fNumber = QStringLiteral("f/") + shortDecimal(*f);
    if (const auto focal = rationalOf(exif, "Exif.Photo.FocalLength"); focal && *focal > 0)
        facts.focalLength = shortDecimal(*focal) + QStringLiteral(" mm");
    const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != exif.end() && orientation->count() > 0) {
        const long turn = orientation->toLong(0);
        if (turn >= 1 && turn <= 8)
            facts.orientation = QString::number(turn);
    }
    facts.gps = gpsText(exif);
    return facts;
}

// Takes over io and serves both files and memory. A readable picture without EXIF data gives facts
// with empty fields, not a missing value.
std::optional<PhotoFacts> readFrom(Exiv2::BasicIo::AutoPtr io)
{
    prepareExiv2();
    // Exiv2 throws on anything it cannot read; nothing of that leaves this file's reading.
    try {
        // Passing the auto_ptr moves ownership into the call, so io is null afterwards and must
        // not be used again.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        // Data that no image type recognises gives a null image here, not an exception.
        if (!image.get())
            return std::nullopt;
        // The EXIF data stays empty until this call. factsOf copies what it needs into strings, so
        // nothing refers to the image once it is destroyed.
        image->readMetadata();
        return factsOf(image->exifData());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool isPhotoKind(QStringView extension)
{
    static const QList<QString> kinds = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("jfif"),
        QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("png"),  QStringLiteral("webp"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("avif"), QStringLiteral("jp2"),
        QStringLiteral("psd"),  QStringLiteral("dng"),  QStringLiteral("cr2"),  QStringLiteral("cr3"),
        QStringLiteral("crw"),  QStringLiteral("nef"),  QStringLiteral("nrw"),  QStringLiteral("arw"),
        QStringLiteral("sr2"),  QStringLiteral("srf"),  QStringLiteral("orf"),  QStringLiteral("rw2"),
        QStringLiteral("raf"),  QStringLiteral("pef"),  QStringLiteral("srw"),  QStringLiteral("mrw")};
    // The extension comes without its dot. Four is the length of the longest entry above, so a
    // longer one added there needs this limit raised too.
    if (extension.isEmpty() || extension.size() > 4)
        return false;
    for (const QString& kind : kinds)
        if (kind.size() == extension.size() && extension.compare(kind, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<PhotoFacts> readPhotoFacts(const QByteArray& nativePath)
{
    // Checked and opened here first, so that a FIFO or a device is never opened by Exiv2. Exiv2
    // opens the path as a plain file: never as a URL, whatever the name looks like.
    qint64 size = 0;
    {
        // The descriptor serves only for the check and is closed at the end of this block, before
        // Exiv2 opens the path itself.
        const Descriptor file(openRegularDescriptor(nativePath, size));
        if (file.get() < 0)
            return std::nullopt;
    }
    return readFrom(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(nativePath.toStdString())));
}

std::optional<PhotoFacts> photoFactsFromBytes(QByteArrayView bytes)
{
    // The bytes need to stay valid only during this call, since readFrom destroys the image and
    // its input before returning.
    return readFrom(Exiv2::BasicIo::AutoPtr(
        new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(bytes.data()), long(bytes.size()))));
}

#pragma GCC diagnostic pop

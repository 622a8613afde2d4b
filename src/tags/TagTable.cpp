// The tag table's rows.

#include "TagTable.h"

namespace {

// ADDING A TAG: its row goes after the existing rows (under a heading of its own for a new group),
// so the rows above keep their places in the tag reference list.
constexpr TagTableEntry kTags[] = {
    {"%filename", "Current filename being processed."},
    {"%filenumber", "Current file's number in the filelist."},
    {"%fileextension", "Returns the file's extension."},
    {"%directory", "The directory that is currently being processed."},
    {"%totaldirs", "The total number of directories selected for processing."},
    {"%savelist", "The filename of the saved list."},
    {"%filesizeB", "Current file's filesize in bytes."},
    {"%filesizeKB", "Current file's filesize in kilobytes."},
    {"%filesizeMB", "Current file's filesize in megabytes."},
    {"%filesizeGB", "Current file's filesize in gigabytes."},
    {"%filesizeTotalB", "Total size of the files processed so far in bytes."},
    {"%filesizeTotalKB", "Total size of the files processed so far in kilobytes."},
    {"%filesizeTotalMB", "Total size of the files processed so far in megabytes."},
    {"%filesizeTotalGB", "Total size of the files processed so far in gigabytes."},
    {"%currentdate", "Returns the current date (default format of dd/mm/yyyy)."},
    {"%currenttime", "Returns the current time in HH:MM format."},
    {"%currenttheme", "Returns the currently selected theme."},
    {nullptr, nullptr},
    {nullptr, "-- MP3 FILE INFORMATION --"},
    {"%mp3_title", "Returns the MP3's song title."},
    {"%mp3_album", "Returns the MP3's album."},
    {"%mp3_artist", "Returns the MP3's artist."},
    {"%mp3_year", "Returns the MP3's song year."},
    {"%mp3_comment", "Returns the MP3's comment."},
    {nullptr, nullptr},
    {nullptr, "-- GRAPHIC FILE INFORMATION --"},
    {"%img_width", "Returns the image's width."},
    {"%img_height", "Returns the image's height."},
    // Tags added since, for lists that other programs read; the rows above keep their places.
    {nullptr, nullptr},
    {nullptr, "-- PATHS, RAW SIZES AND DATES --"},
    {"%relativepath", "The file's path below its directory list row."},
    {"%relativeurl", "The same path as a relative URL, for href and src."},
    {"%fullpath", "The file's folder and name."},
    {"%filebytes", "Current file's size in bytes, digits only."},
    {"%filemodified", "Last modified, as 2024-03-05T14:07:09+01:00."},
    {"%filedate", "Date last modified, in the Date format."},
    {"%filetime", "Time last modified, in the Time format."},
    {"%mp3_track", "Returns the MP3's track number."},
    {"%mp3_genre", "Returns the MP3's genre."},
    {nullptr, nullptr},
    {nullptr, "-- AUDIO FILE INFORMATION (ANY COMMON FORMAT) --"},
    {"%audio_title", "The track's title."},
    {"%audio_artist", "The track's artist."},
    {"%audio_album", "The album."},
    {"%audio_albumartist", "The album's artist."},
    {"%audio_year", "The year of the recording."},
    {"%audio_track", "The track number."},
    {"%audio_disc", "The disc number."},
    {"%audio_genre", "The genre."},
    {"%audio_comment", "The comment."},
    {"%audio_composer", "The composer."},
    {"%audio_length", "The playing time, as 3:07 (1:02:03 from an hour)."},
    {"%audio_seconds", "The playing time in whole seconds."},
    {"%audio_bitrate", "The bit rate in kbit/s."},
    {"%audio_samplerate", "The sample rate in Hz."},
    {"%audio_channels", "The number of channels."},
    {"%audio_format", "The audio format: MP3, FLAC, Opus, AAC, ..."},
    {"%audio_lengthTotal", "Total playing time of the files processed so far."},
    {"%audio_extinf", "Length and title for M3U: 187,Artist - Title."},
    {nullptr, nullptr},
    {nullptr, "-- PHOTO INFORMATION (EXIF) --"},
    {"%exif_date", "When the photo was taken, as 2024-03-05T14:07:09."},
    {"%exif_camera", "The camera's make and model."},
    {"%exif_lens", "The lens."},
    {"%exif_iso", "The ISO speed."},
    {"%exif_exposure", "The exposure time, as 1/250."},
    {"%exif_fnumber", "The aperture, as f/2.8."},
    {"%exif_focallength", "The focal length, as 35 mm."},
    {"%exif_orientation", "The orientation, 1 to 8 (6: turn right to be upright)."},
    {"%exif_gps", "Latitude and longitude, as 48.85837,2.29448."},
    {nullptr, nullptr},
    {nullptr, "-- FOLDERS (BEFORE AND AFTER EACH FOLDER, AND THE BODY) --"},
    {"%folder_path", "The folder's path, as %directory shows it."},
    {"%folder_name", "The folder's name."},
    {"%folder_relativepath", "The folder's path below its directory list row."},
    {"%folder_depth", "Levels below the row: 0 for the row's own folder."},
    {"%indent", "The Indent text once per level (in the Body one more)."},
    {"%folder_files", "The number of files listed in the folder."},
    {"%folder_bytes", "Their size in bytes, digits only."},
    {"%folder_sizeKB", "Their size in kilobytes."},
    {"%folder_sizeMB", "Their size in megabytes."},
    {"%tree_files", "The files listed in the folder and all its subfolders."},
    {"%tree_bytes", "Their size in bytes, digits only."},
    {"%tree_sizeKB", "Their size in kilobytes."},
    {"%tree_sizeMB", "Their size in megabytes."},
    {"%totalfiles", "The number of files listed so far (in the Footer, all)."},
    {"%directories", "Every row of the directory list, joined by \"; \"."},
    {"%folder_length", "The playing time of the folder's audio files."},
    {"%tree_length", "The same with all its subfolders."},
};

} // namespace

// The span views kTags itself, which has static storage, so it may be kept for the whole run
// without copying a row. Heading rows and empty rows come along with the tags, in table order; on
// both of them entry.tag is nullptr, so a caller that wants tags tests isTag() before it reads the
// name.
std::span<const TagTableEntry> tagTable()
{
    // The span takes its length from the array's type, so a row added to kTags is included with no
    // count to adjust.
    return kTags;
}

// Names keep their "%" and their exact letter case, as in "%filesizeKB". The order is that of the
// table and not longest first: "%audio_album" stands before "%audio_albumartist", so a search that
// needs the longest matching tag must not stop at its first hit. beginsWithATag may stop there,
// because it only asks whether some tag matches.
const QStringList& tagNames()
{
    // The lambda runs once, on the first call, and the language makes that first initialization
    // safe across threads. Later calls return a reference to the same constant list, which stays
    // valid until the program's static objects are destroyed.
    static const QStringList names = [] {
        QStringList list;
        // Leaving out headings and empty rows shifts the positions, so an index into this list is
        // no index into tagTable(). The first group has 17 tags, followed by an empty row and a
        // heading: "%mp3_title" is at index 19 in the table but at 17 here.
        for (const TagTableEntry& entry : kTags)
            if (entry.isTag())
                list.append(QString::fromLatin1(entry.tag));
        return list;
    }();
    return names;
}

// Each table row gives exactly one string, the empty rows included, so row i of the result belongs
// to tagTable()[i]. Skipping a row here would break that match. The list is built anew on every
// call and belongs to the caller.
QStringList tagReferenceRows()
{
    QStringList rows;
    for (const TagTableEntry& entry : kTags) {
        // A tag row is the only kind that gets the leading space and the tab, so the first tab
        // separates name and description: row 0 becomes a space, "%filename", a tab and "Current
        // filename being processed." Descriptions are read as UTF-8 and may therefore hold
        // characters beyond ASCII, while tag names are read as Latin-1. In the other branch a null
        // text marks the empty row and gives an empty string.
        if (entry.isTag())
            rows.append(QLatin1Char(' ') + QString::fromLatin1(entry.tag) + QLatin1Char('\t') +
                        QString::fromUtf8(entry.text));
        else
            rows.append(entry.text ? QString::fromUtf8(entry.text) : QString());
    }
    return rows;
}

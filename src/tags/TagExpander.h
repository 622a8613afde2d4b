#pragma once
// ProcessString: turns one template into the text that goes into the list, replacing the tags in
// their fixed order. Every step is guarded on its own: a failing step leaves the text as it was
// and adds one to the error counter.

#include "fileinfo/FileInfo.h"
#include "fileinfo/MediaFacts.h"
#include "format/VarFormat.h"
#include "listing/FolderTotals.h"
#include "tags/ExpansionOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// What one call knows about the file it expands (nothing for the header and footer).
struct ExpansionFile {
    QString name;                 // the name as listed, decoded for display
    QByteArray nativePath;        // the current row's folder + name, as the file system's bytes
    std::optional<qint64> length; // measured once by the run; no value when it cannot be measured
    QString relativePath = {};    // the path below the row's folder: "a.txt", or "sub/a.txt" in a walk
    // The last modification, in milliseconds since the epoch; measured with the length.
    std::optional<qint64> modified = {};
    // The file's media facts when they were read ahead; without them they are read when used.
    const MediaFacts* media = nullptr;
};

// The folder a section names, or the folder that holds the Body's file.
struct ExpansionFolder {
    QString path;         // as %directory shows a walked folder: "/music/Album/"
    QString name;         // its last component: "Album"
    QString relativePath; // below its row: "" for the row's own folder, then "Album/", "Album/CD1/"
    int depth = 0;        // levels below its row
    FolderTotals own;     // its listed files
    // With every listed subfolder; no value where the count could not say.
    std::optional<FolderTotals> tree;
    // The playing time of its own files, where the count read playing times (then tree's too).
    std::optional<qint64> ownMilliseconds = std::nullopt;
};

// What the run has added up over the files so far, for the running totals of media facts.
struct MediaTotals {
    qint64 audioMilliseconds = 0;
};

// Which media facts a template uses, so that a run reads only those.
MediaNeeds mediaNeedsOf(QStringView templateText);

class TagExpander {
public:
    explicit TagExpander(FileInfo& fileInfo);

    // The clock; tests replace it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // sFile is the file's name (empty for the header and footer) and receives the display name.
    // errors grows by one for every failing step. folder: the folder of a section, or of the
    // Body's file; without one the folder tags stay as they are, as a file's tags in the header.
    QString ProcessString(const QString& sText, QString& sFile, qint32 lTotalFilesProcessed,
                          double dTotalSize, const QString& currentDirectory, const ExpansionFile* file,
                          const ExpansionOptions& options, qint32& errors,
                          const MediaTotals& mediaTotals = {}, const ExpansionFolder* folder = nullptr);

private:
    struct Expansion;
    // The steps of one call, in their fixed order.
    void convertNameCase(Expansion& e);
    void applyFindReplacePairs(Expansion& e, const QString& templateText);
    void renameFile(Expansion& e);
    void expandNameAndPlace(Expansion& e);
    void expandFileSizes(Expansion& e);
    void expandMediaTags(Expansion& e);
    void expandRunningTotals(Expansion& e);
    void expandClockAndTheme(Expansion& e);
    void expandFolderTags(Expansion& e, const ExpansionFolder& folder);
    // A size in kilobytes (k 1) or megabytes (k 2) in the filesize format, padded when widths are forced.
    std::optional<QString> sizeText(const ExpansionOptions& options, qint64 bytes, int k);

    FileInfo& m_fileInfo;
    std::function<QDateTime()> m_clock;
    FormatCache m_fileNumberFormat;
    FormatCache m_filesizeFormat;
    FormatCache m_sizeFormats[4]; // padded sizes: bytes, then F + "KB", "MB", "GB"
    FormatCache m_byteFormat;
    FormatCache m_totalFormat;
    FormatCache m_dateFormat;
    FormatCache m_timeFormat;
};

// The case styles of the case list, in their stored positions 0 to 4.
const QStringList& caseStyleNames();

// Replaces every exact occurrence of tag in text by value, scanning on behind each inserted value.
// True when anything was replaced.
bool replaceTag(QString& text, QStringView tag, QStringView value);

// A template with the find-and-replace pairs applied, as ProcessString applies them first.
QString withFindReplacePairs(QString text, const ExpansionOptions& options);

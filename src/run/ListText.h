#pragma once
// The text of one list, piece by piece, exactly as a run writes it: the expanded header, one
// expanded Body block per file of the directory list, the expanded footer, each followed by the
// theme's line end (CR LF or LF), which also ends every line inside them. With folder sections,
// each folder's Body blocks stand between its "Before each folder" and "After each folder"
// blocks (each walked folder, or each row when not walking).
// The run and the preview both make their text here, so what the preview shows is what the run
// writes. It asks for its inputs' values afresh for every piece, writes no file and touches no window: each
// piece goes to a sink, and the files of each row come from a RowFiles that the caller makes.

#include "listing/FolderEntries.h"
#include "run/ListInputs.h"
#include "tags/CompiledTemplate.h"
#include "tags/TagExpander.h"
#include "text/LineEnds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

class ListTextSink {
public:
    virtual ~ListTextSink() = default;
    // The next piece of the list's text.
    virtual void append(QStringView text) = 0;
    // The current directory changed (the window's Tag follows it).
    virtual void directoryChanged(const QString&) {}
    // A row of the directory list has been listed to its end, with this many files.
    virtual void rowListed(qsizetype) {}
    // Where a Body block may be written as UTF-8 straight away, after everything appended so far;
    // nullptr when the sink takes text only. utf8Written() follows every such write.
    virtual QByteArray* utf8Buffer() { return nullptr; }
    virtual void utf8Written() {}
};

// The files of one row of the directory list, folder by folder, measured and in order.
class RowFiles {
public:
    virtual ~RowFiles() = default;
    // Moves to the next folder that has files; false at the end, or when the listing was stopped.
    virtual bool nextFolder() = 0;
    virtual bool stopped() const = 0;
    virtual const FolderEntries& files() const = 0;
    // The folder of files(), and its part below the row's folder ("" at the top, "sub/" below).
    virtual QByteArrayView folderPath() const = 0;
    virtual QByteArrayView relativeFolder() const = 0;
    // The folder's listed files and their bytes; by default those of files().
    virtual FolderTotals ownTotals() const;
    // The folder with all its listed subfolders, where a count kept them.
    virtual std::optional<FolderTotals> treeTotals() const { return std::nullopt; }
    // The playing time of the folder's own files, where the count read it.
    virtual std::optional<qint64> ownPlayingTime() const { return std::nullopt; }
};

class ListText {
public:
    // The files of row number row, whose text is entry.
    using RowLister = std::function<std::unique_ptr<RowFiles>(int row, const QString& entry)>;

    // Takes the number of directory-list rows now, and the first row as the current directory.
    // walked: the rows are walked folder by folder, so the current directory is the folder of each
    // file. errors grows by one for every failing step of an expansion.
    ListText(ListInputs& inputs, TagExpander& expander, ListTextSink& sink, qint32& errors, bool walked,
             RowLister rows);
    ~ListText();

    // The header, when "Insert header" is on.
    void header();
    // Moves on to the next file of the directory list, listing each row when its turn comes;
    // false after the last file, or when a listing was stopped (stopped() then says so).
    bool nextFile();
    bool stopped() const { return m_stopped; }
    // Whether another file follows, for a text that ends here: what it passes is not written.
    bool moreFiles();
    // The Body block of the file that nextFile() moved to: it is counted and measured here. With a
    // separator ("Between files") its line end waits: the separator takes its place when another
    // block follows.
    void body();
    // Ends the last Body block and its folder's section, then the footer when "Insert footer" is on, with the
    // number and total size of the files so far.
    void footer();

    qint32 fileNumber() const { return m_fileNumber; }
    double totalSize() const { return m_totalSize; }
    const QString& currentDirectory() const { return m_currentDirectory; }
    // The current file's path below its row's folder, as listed (the Body block's file).
    QString relativePath() const;

private:
    // A text with CR LF line breaks, and the same with the line end of the list.
    struct Converted {
        QString read;
        LineEnd lineEnd = LineEnd::CrLf;
        QString text;
    };
    void appendBlock(const QString& block);
    // The line end of the next piece, from the values as they are now.
    void takeLineEnd();
    const QString& withTheLineEnd(const QString& text, Converted& converted) const;
    // Starts reading the media facts of the current folder's files ahead, when the templates use them.
    void readMediaAhead();
    void setCurrentDirectory(const QString& directory);
    // The folder the walk has moved to, for its section and its files' blocks.
    void takeFolder();
    bool sectionsOn();
    // The section of the current folder begins, after the section that is open ends.
    void openSection();
    void closeSection();
    void appendSectionBlock(const QString& stored, Converted& converted, const ExpansionFolder& folder);

    ListInputs& m_inputs;
    TagExpander& m_expander;
    ListTextSink& m_sink;
    qint32& m_errors;
    bool m_walked;
    RowLister m_rowLister;

    int m_rowCount = 0;
    int m_nextRow = 0;
    QString m_rowEntry;
    std::unique_ptr<RowFiles> m_row;
    QString m_currentDirectory;
    QByteArray m_folderPath;
    QString m_relativeFolder;
    QByteArray m_relativeFolderBytes;
    qsizetype m_nextFile = 0;
    qsizetype m_currentFile = -1;
    qint32 m_filesBeforeRow = 0;
    bool m_stopped = false;
    QString m_separator;        // what goes before the next Body block
    QString m_storedSeparator;  // the separator as typed, line breaks as "¬"
    QString m_decodedSeparator; // and with the line breaks of the list
    LineEnd m_separatorLineEnd = LineEnd::CrLf;
    LineEnd m_lineEnd = LineEnd::CrLf;
    Converted m_body; // the Body template
    CompiledTemplate m_compiledBody;
    Converted m_folderHeader;
    Converted m_folderFooter;

    ExpansionFolder m_folder;     // the folder of the current files
    qint64 m_folderNumber = 0;    // counts the folders moved to
    ExpansionFolder m_openFolder; // the folder whose section is open, for its end
    qint64 m_openNumber = -1;     // and its number; -1 while no section is open
    QString m_openDirectory;      // and the current directory it began with
    bool m_quiet = false;         // moving on without writing

    qint32 m_fileNumber = 0;
    double m_totalSize = 0.0;

    std::optional<MediaNeeds> m_mediaNeeds; // what the header, Body and footer use, read at the first folder
    std::unique_ptr<MediaReadAhead> m_mediaAhead;
    MediaTotals m_mediaTotals;
};

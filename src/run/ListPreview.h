#pragma once
// The first files of a list as a run would write them, for a preview that follows the templates
// and options while they are edited. The text is made by the run's own ListText, so it cannot
// differ from the list. Each directory-list row is listed once and only its first files are kept,
// so a huge folder costs one listing and not one per keystroke; pictures are measured but shown
// nowhere, and no file is written.

#include "fileinfo/FileInfo.h"
#include "listing/FolderEntries.h"
#include "listing/ListingOptions.h"
#include "run/ListInputs.h"
#include "tags/TagExpander.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class ListPreview {
public:
    static constexpr int kDefaultFiles = 20;

    // dpiX and dpiY: the screen's logical resolution, at which metafiles are measured.
    explicit ListPreview(int maxFiles = kDefaultFiles, double dpiX = 96.0, double dpiY = 96.0);

    enum class Block { Header, File, Footer, Folder };
    struct BlockErrors {
        Block block;
        QString name; // the file's path below its row's folder, or the folder that could not be read
        qint32 errors;
    };
    struct Result {
        QString text; // CR LF line ends, as the list file holds it
        int files = 0;
        bool moreFiles = false; // the directory list holds files beyond those shown
        qint32 errors = 0;
        QList<BlockErrors> blocksWithErrors; // in the order of the text
        bool readingCut = false;             // a row was not read to its end within the reading time
        // Words of the templates that look like tags but are none: they stay as typed and count
        // as no error.
        QStringList notTags;
    };

    // The header, the Body blocks of the first files and the footer, from the inputs as they are now.
    Result compose(ListInputs& inputs);

    // The next compose lists the directory-list rows afresh.
    void forgetListings()
    {
        m_rows.clear();
        m_cut.clear();
    }
    // How long reading one row may take, in milliseconds: a walk through a whole disk that finds
    // few files stops there, and the preview shows what it found.
    void setReadingTime(qint64 milliseconds) { m_readingTime = milliseconds; }
    static constexpr qint64 kReadingTime = 5000;

    TagExpander& expander() { return m_expander; }
    int maxFiles() const { return m_maxFiles; }

    // The first files of one row, as its walk gave them, folder by folder; a folder that could not
    // be read is kept in its place, without files.
    struct RecordedFolder {
        QByteArray path;
        qsizetype rowFolderLength = 0;
        FolderEntries files;
        int unreadable = 0; // the errno of a folder that could not be read, else 0
        FolderTotals own;   // of all the folder's listed files, kept or not
        std::optional<FolderTotals> tree;
        std::optional<qint64> ownPlayingTime;
    };
    using RecordedRow = QList<RecordedFolder>;

    // Reading the rows can take long for a huge folder; it can be done away from the window:
    // the rows the next compose would read (the listing options are taken from inputs now),
    // then readRow() for each on any thread, then adopt() with what it gave.
    struct ReadRow {
        QString entry;
        std::shared_ptr<const RecordedRow> row;
        bool cut = false;
    };
    QStringList rowsToRead(ListInputs& inputs);
    const ListingOptions& listing() const { return m_listing; }
    // Touches nothing of the preview; stop() ends it early (the row then counts as cut).
    static ReadRow readRow(const QString& entry, const ListingOptions& listing, int maxFiles,
                           qint64 readingTime, const StopCheck& stop = {});
    // Keeps rows read with these listing options; rows read with others are dropped.
    void adopt(const QList<ReadRow>& rows, const ListingOptions& listing);
    qint64 readingTime() const { return m_readingTime; }

private:
    std::shared_ptr<const RecordedRow> recordedRow(const QString& entry);
    void takeListing(const ListingOptions& listing);

    int m_maxFiles;
    FileInfo m_fileInfo;
    TagExpander m_expander;
    ListingOptions m_listing;
    QHash<QString, std::shared_ptr<const RecordedRow>> m_rows;
    QSet<QString> m_cut; // rows whose reading took too long
    qint64 m_readingTime = kReadingTime;
};

// The first files of a list, made as the run makes them.

#include "ListPreview.h"

#include "run/ListTagWords.h"
#include "run/ListText.h"
#include "run/WalkedRow.h"

#include <QElapsedTimer>
#include <memory>

namespace {

// Records what a walk of each directory row finds, then composes the start of a list by replaying
// those recordings through ListText, so an edited template needs no new walk. rowsToRead names the
// rows without a recording, readRow makes one without using the preview's own state, which lets it
// run on another thread, and adopt stores it; compose reads any row still absent itself. The
// recordings belong to the options in m_listing, so takeListing has to run before they are looked
// up.
class TextSink final : public ListTextSink {
public:
    void append(QStringView piece) override { text.append(piece); }
    QString text;
};

// A recorded row played back as its walk gave it; a folder that could not be read is reported
// in its place, each time.
class ReplayedRow final : public RowFiles {
public:
    ReplayedRow(std::shared_ptr<const ListPreview::RecordedRow> row,
                std::function<void(const QByteArray&, int)> unreadable)
        : m_keep(std::move(row)), m_row(*m_keep), m_unreadable(std::move(unreadable))
    {}

    bool nextFolder() override
    {
        // The index starts at -1, so the first call looks at entry 0. With three entries of which
        // the middle one is unreadable, the calls return true at 0, report 1 and return true at 2,
        // then return false.
        while (++m_folder < m_row.size()) {
            const ListPreview::RecordedFolder& folder = m_row.at(m_folder);
            if (!folder.unreadable)
                return true;
            m_unreadable(folder.path, folder.unreadable);
        }
        return false;
    }
    bool stopped() const override { return false; }
    const FolderEntries& files() const override { return current() ? current()->files : m_none; }
    QByteArrayView folderPath() const override
    {
        return current() ? QByteArrayView(current()->path) : QByteArrayView();
    }
    QByteArrayView relativeFolder() const override
    {
        return current() ? QByteArrayView(current()->path).sliced(current()->rowFolderLength)
                         : QByteArrayView();
    }
    FolderTotals ownTotals() const override { return current() ? current()->own : FolderTotals(); }
    std::optional<FolderTotals> treeTotals() const override
    {
        return current() ? current()->tree : std::nullopt;
    }
    std::optional<qint64> ownPlayingTime() const override
    {
        return current() ? current()->ownPlayingTime : std::nullopt;
    }

private:
    // Null before the first nextFolder and after the last folder; the accessors then answer with
    // empty values.
    const ListPreview::RecordedFolder* current() const
    {
        return m_folder >= 0 && m_folder < m_row.size() ? &m_row.at(m_folder) : nullptr;
    }

    std::shared_ptr<const ListPreview::RecordedRow> m_keep;
    // Bound through m_keep, which must be declared first: members are initialised in that order,
    // and the constructor's argument has been moved from by then. m_keep also holds the recording
    // alive if the preview drops it during a replay.
    const ListPreview::RecordedRow& m_row;
    std::function<void(const QByteArray&, int)> m_unreadable;
    qsizetype m_folder = -1;
    FolderEntries m_none;
};

} // namespace

ListPreview::ListPreview(int maxFiles, double dpiX, double dpiY)
    : m_maxFiles(std::max(0, maxFiles)), m_fileInfo(nullptr, dpiX, dpiY), m_expander(m_fileInfo)
{}

ListPreview::ReadRow ListPreview::readRow(const QString& entry, const ListingOptions& listing, int maxFiles,
                                          qint64 readingTime, const StopCheck& stop)
{
    // One file more than is shown tells whether more files follow; the walk goes no further.
    const qsizetype wanted = qsizetype(maxFiles) + 1;
    qsizetype kept = 0;
    auto recorded = std::make_shared<RecordedRow>();
    RecordedRow& row = *recorded;
    QElapsedTimer reading;
    reading.start();
    // Captures the timer by reference, so the restart after the count gives the walk its full time
    // again.
    const StopCheck stopReading = [&] { return reading.elapsed() > readingTime || (stop && stop()); };
    WalkedRow walked(entry, listing, stopReading);
    bool cut = false;
    if (listing.treeTotals) {
        // The trees' totals come from a count of the whole row, as in a run; one that takes too
        // long leaves them out, and the walk has its own reading time.
        auto counted = std::make_unique<WalkCache>();
        qint64 keepNone = 0;
        DirectoryWalk count(entry, listing, stopReading);
        count.count(counted.get(), &keepNone);
        if (count.stopped())
            cut = true;
        else
            walked.walk.useCache(std::move(counted));
        reading.restart();
    }
    // Unreadable folders join the same list as the readable ones, which keeps their place in the
    // order. The replay tells them apart by their nonzero error.
    walked.walk.setUnreadableFolderHandler([&row](const QByteArray& path, int error) {
        RecordedFolder folder;
        folder.path = path;
        folder.unreadable = error;
        row.append(std::move(folder));
    });
    while (kept < wanted && walked.nextFolder()) {
        RecordedFolder folder;
        folder.path = walked.folderPath().toByteArray();
        // Only the length of the leading part is stored: a path of 12 bytes whose relative part
        // has 5 gives 7, and slicing at 7 yields the relative part again.
        folder.rowFolderLength = folder.path.size() - walked.relativeFolder().size();
        folder.own = walked.ownTotals();
        folder.tree = walked.treeTotals();
        folder.ownPlayingTime = walked.ownPlayingTime();
        const FolderEntries& files = walked.files();
        for (qsizetype k = 0; k < files.size() && kept < wanted; ++k) {
            // A name that is not added does not count towards the limit. From then on k runs ahead
            // of the recorded index, so the facts go to the entry added last.
            if (!folder.files.add(files.name(k)))
                continue;
            folder.files.setFacts(folder.files.size() - 1, files.facts(k));
            ++kept;
        }
        row.append(std::move(folder));
    }
    // A count that ran out of time marks the row as cut even when the walk itself then finished.
    return {entry, recorded, cut || walked.stopped()};
}

void ListPreview::adopt(const QList<ReadRow>& rows, const ListingOptions& listing)
{
    // Rows read under other options are dropped; rowsToRead names them again.
    if (!listing.sameListing(m_listing))
        return;
    for (const ReadRow& read : rows) {
        m_rows.insert(read.entry, read.row);
        if (read.cut)
            m_cut.insert(read.entry);
    }
}

void ListPreview::takeListing(const ListingOptions& listing)
{
    if (!listing.sameListing(m_listing)) {
        m_listing = listing;
        forgetListings();
    }
}

QStringList ListPreview::rowsToRead(ListInputs& inputs)
{
    const RunValues& values = inputs.values();
    takeListing(listingOptionsOf(values));
    QStringList rows;
    for (const QString& entry : values.directories) {
        // A row listed twice is read once, and both places replay the same recording.
        if (!m_rows.contains(entry) && !rows.contains(entry))
            rows.append(entry);
    }
    return rows;
}

std::shared_ptr<const ListPreview::RecordedRow> ListPreview::recordedRow(const QString& entry)
{
    auto found = m_rows.find(entry);
    if (found != m_rows.end())
        return *found;
    // Reads on the calling thread with no stop check, so the reading time is the limit here.
    const ReadRow read = readRow(entry, m_listing, m_maxFiles, m_readingTime);
    adopt({read}, m_listing);
    return read.row;
}

ListPreview::Result ListPreview::compose(ListInputs& inputs)
{
    const ListingOptions listing = listingOptionsOf(inputs.values());
    takeListing(listing);

    Result result;
    TextSink sink;
    qint32 errors = 0;
    auto unreadable = [&](const QByteArray& path, int) {
        ++errors;
        result.blocksWithErrors.append({Block::Folder, QString::fromUtf8(path), 1});
    };
    ListText text(inputs, m_expander, sink, errors, listing.recurse,
                  [&](int, const QString& entry) -> std::unique_ptr<RowFiles> {
                      // The row is fetched before m_cut is consulted, because fetching may be what
                      // reads it and marks it as cut.
                      auto row = std::make_unique<ReplayedRow>(recordedRow(entry), unreadable);
                      result.readingCut = result.readingCut || m_cut.contains(entry);
                      return row;
                  });

    // Charges a block with the errors counted while it was made: 3 before and 5 after give it 2.
    // Moving to the next file happens outside, so an unreadable folder passed there has its own
    // entry and is not charged to a file as well.
    auto piece = [&](Block block, const QString& name, auto&& make) {
        const qint32 before = errors;
        make();
        if (errors != before)
            result.blocksWithErrors.append({block, name, errors - before});
    };
    piece(Block::Header, QString(), [&] { text.header(); });
    while (result.files < m_maxFiles && text.nextFile()) {
        piece(Block::File, text.relativePath(), [&] { text.body(); });
        ++result.files;
    }
    // The one extra file in a recording is what lets this see past the limit.
    result.moreFiles = result.files == m_maxFiles && text.moreFiles();
    piece(Block::Footer, QString(), [&] { text.footer(); });

    result.text = std::move(sink.text);
    result.errors = errors;
    result.notTags = listWordsThatAreNoTag(inputs);
    return result;
}

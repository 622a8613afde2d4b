// What a walk leaves out: excluded names and paths, included file names, hidden names, depth,
// and size and date ranges; the count agrees with the listing, and patterns are only matched.

#include "listing/DirectoryListing.h"
#include "listing/DirectoryWalk.h"
#include "listing/ListingFilter.h"

#include "support/TestFolder.h"

#include <QDateTime>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

// Each test builds a fresh folder tree, makes a filter from typed texts, walks the tree with it
// and compares the sorted names with an expected list. The data rows vary one kind of limit or
// pattern at a time, and the same filter must give the same number when files are counted instead
// of listed. A separate test counts first and then lists from the cache which that count filled.
// The parsers for size, date and depth texts are also asked directly. The declaration here lets a
// whole set of filter texts be one column of a data table.
Q_DECLARE_METATYPE(ListingFilterTexts)

class TestListingFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void walkLeavesOut_data();
    void walkLeavesOut();
    void keptCountListsTheSameFiles();
    void sizeTexts_data();
    void sizeTexts();
    void wrongTextsAreRefused();

private:
    std::unique_ptr<TestFolder> m_folder;
    QString m_root;
};

namespace {

// Sets access and modification time to local noon, so the file lies well inside the day. A failed
// check here leaves only this helper: the calling function goes on.
void setModified(const QString& path, const QDate& date)
{
    const timespec when{QDateTime(date, QTime(12, 0)).toSecsSinceEpoch(), 0};
    const timespec times[2] = {when, when};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Takes the current time for each filter, because a text such as "30" counts days back from it.
// Sorting the result keeps the comparisons free of the order in which the walk visits folders.
QStringList listedWith(const QString& entry, const ListingFilterTexts& texts)
{
    ListingOptions options(true, SortOrder::Name);
    options.filter = std::make_shared<const ListingFilter>(texts, QDateTime::currentMSecsSinceEpoch());
    QStringList names;
    for (const QByteArray& name : listDirectoryEntry(entry, options))
        names.append(QString::fromUtf8(name));
    return sorted(names);
}

} // namespace

void TestListingFilter::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    m_root = m_folder->mkdir("r");
    // The sizes carry the size rows: 10, 2000 and 5000 bytes here, one byte in the other seven
    // files. Changing one can move a file across a limit.
    m_folder->write("r/a.mp3", QByteArray(10, 'a'));
    m_folder->write("r/b.flac", QByteArray(2000, 'b'));
    m_folder->write("r/c.txt", "c");
    m_folder->write("r/.hidden.mp3", "h");
    m_folder->write("r/Thumbs.db", "t");
    m_folder->write("r/.git/x.mp3", "x");
    m_folder->write("r/@eaDir/y.mp3", "y");
    m_folder->write("r/Music/song.mp3", QByteArray(5000, 's'));
    m_folder->write("r/Music/Scans/cover.jpg", "j");
    m_folder->write("r/Music/Deep/Deeper/z.mp3", "z");
    // Must follow the write, which sets the time to now. This leaves one old file among ten, so
    // the date rows can tell it from the rest.
    setModified(m_root + "/a.mp3", QDate(2020, 6, 1));
}

void TestListingFilter::walkLeavesOut_data()
{
    QTest::addColumn<QString>("entry"); // below the test folder's r/
    QTest::addColumn<ListingFilterTexts>("texts");
    QTest::addColumn<QStringList>("expected");
    const QStringList all = {".git/x.mp3",
                             ".hidden.mp3",
                             "@eaDir/y.mp3",
                             "Music/Deep/Deeper/z.mp3",
                             "Music/Scans/cover.jpg",
                             "Music/song.mp3",
                             "Thumbs.db",
                             "a.mp3",
                             "b.flac",
                             "c.txt"};
    QTest::newRow("nothing left out") << "" << ListingFilterTexts{} << all;
    // Letter case does not count, so "@EADIR" matches @eaDir, and the blank after the semicolon is
    // dropped. An excluded folder takes its files with it: .git/x.mp3 goes although no pattern
    // names it.
    QTest::newRow("names, folders not entered")
        << "" << ListingFilterTexts{.exclude = ".git; @EADIR;Thumbs.db"}
        << QStringList{".hidden.mp3",
                       "Music/Deep/Deeper/z.mp3",
                       "Music/Scans/cover.jpg",
                       "Music/song.mp3",
                       "a.mp3",
                       "b.flac",
                       "c.txt"};
    QTest::newRow("a path below the row")
        << "" << ListingFilterTexts{.exclude = "Music/Scans;Music/*/Deeper"}
        << QStringList{".git/x.mp3", ".hidden.mp3", "@eaDir/y.mp3", "Music/song.mp3",
                       "Thumbs.db",  "a.mp3",       "b.flac",       "c.txt"};
    // "c.txt/" leaves the file c.txt alone, since it is no folder; "Scans/" still removes
    // cover.jpg.
    QTest::newRow("a trailing slash names folders only")
        << "" << ListingFilterTexts{.exclude = "c.txt/;Scans/"}
        << QStringList{".git/x.mp3",     ".hidden.mp3", "@eaDir/y.mp3", "Music/Deep/Deeper/z.mp3",
                       "Music/song.mp3", "Thumbs.db",   "a.mp3",        "b.flac",
                       "c.txt"};
    // "*s*" also hits the folder Music, which removes Scans/cover.jpg with it, and Thumbs.db.
    QTest::newRow("wildcards in names")
        << "" << ListingFilterTexts{.exclude = "*.mp3;*s*"} << QStringList{"b.flac", "c.txt"};
    // Include patterns judge files only. Music matches neither pattern, yet it is entered and its
    // song is listed.
    QTest::newRow("include file names")
        << "" << ListingFilterTexts{.include = "*.MP3;*.flac"}
        << QStringList{".git/x.mp3",     ".hidden.mp3", "@eaDir/y.mp3", "Music/Deep/Deeper/z.mp3",
                       "Music/song.mp3", "a.mp3",       "b.flac"};
    // Both patterns must hold: b.flac passes the filter but not the row, .hidden.mp3 passes the
    // row but not "a*".
    QTest::newRow("a wildcard row keeps its pattern")
        << "*.mp3" << ListingFilterTexts{.include = "*.flac;a*"} << QStringList{"a.mp3"};
    QTest::newRow("hidden files and folders") << "" << ListingFilterTexts{.skipHidden = true}
                                              << QStringList{"@eaDir/y.mp3",
                                                             "Music/Deep/Deeper/z.mp3",
                                                             "Music/Scans/cover.jpg",
                                                             "Music/song.mp3",
                                                             "Thumbs.db",
                                                             "a.mp3",
                                                             "b.flac",
                                                             "c.txt"};
    // Level 1 is a folder directly below the row, so Music/song.mp3 stays and
    // Music/Scans/cover.jpg, one level deeper, goes.
    QTest::newRow("one level below the row")
        << "" << ListingFilterTexts{.depth = "1"}
        << QStringList{".git/x.mp3", ".hidden.mp3", "@eaDir/y.mp3", "Music/song.mp3",
                       "Thumbs.db",  "a.mp3",       "b.flac",       "c.txt"};
    QTest::newRow("depth 0 is every level") << "" << ListingFilterTexts{.depth = "0"} << all;
    // 1.5k is 1536 bytes: b.flac with 2000 is above it, a.mp3 with 10 below.
    QTest::newRow("size from") << "" << ListingFilterTexts{.sizeFrom = "1.5k"}
                               << QStringList{"Music/song.mp3", "b.flac"};
    // Both ends belong to the range, so b.flac with exactly 2000 bytes is kept. The one-byte files
    // and the 5000-byte song fall outside.
    QTest::newRow("size range") << "" << ListingFilterTexts{.sizeFrom = "2", .sizeTo = "2000B"}
                                << QStringList{"a.mp3", "b.flac"};
    // The end date covers its whole day: a.mp3 was modified at noon on it and is still listed.
    QTest::newRow("modified up to a date")
        << "" << ListingFilterTexts{.modifiedTo = "2020-06-01"} << QStringList{"a.mp3"};
    QTest::newRow("modified from a date") << "" << ListingFilterTexts{.modifiedFrom = "2020-06-02"}
                                          << QStringList(all).filter(QRegularExpression("^(?!a\\.mp3)"));
    // A plain number means days before the time handed to the filter. The files just written by
    // init() are inside the 30 days, a.mp3 is not.
    QTest::newRow("modified within days back") << "" << ListingFilterTexts{.modifiedFrom = "30"}
                                               << QStringList(all).filter(QRegularExpression("^(?!a\\.mp3)"));
    // Nothing but "*" and "?" is special, and nothing is run.
    QTest::newRow("brackets and commands are names")
        << "" << ListingFilterTexts{.exclude = "[ab].mp3;$(touch pwned);`touch pwned`;%filename;Music/../*"}
        << all;
}

void TestListingFilter::walkLeavesOut()
{
    QFETCH(QString, entry);
    QFETCH(ListingFilterTexts, texts);
    QFETCH(QStringList, expected);
    // An empty entry gives a path with a closing slash, the folder itself; "*.mp3" gives a row
    // with a wildcard.
    const QString row = m_root + "/" + entry;
    QCOMPARE(listedWith(row, texts), sorted(expected));
    ListingOptions options(true, SortOrder::Name);
    options.filter = std::make_shared<const ListingFilter>(texts, QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(countDirectoryEntry(row, options), qint64(expected.size()));
    // A command that ran would leave its file in the working directory or in the listed folder, so
    // both are checked.
    QVERIFY(!QFile::exists("pwned") && !QFile::exists(m_root + "/pwned"));
}

void TestListingFilter::keptCountListsTheSameFiles()
{
    // The run's path: the count keeps what it read, the walk lists it from there.
    for (const ListingFilterTexts& texts :
         {ListingFilterTexts{.exclude = ".git;Scans"}, ListingFilterTexts{.depth = "1", .sizeFrom = "2"}}) {
        ListingOptions options(true, SortOrder::Name);
        options.filter = std::make_shared<const ListingFilter>(texts, QDateTime::currentMSecsSinceEpoch());
        auto cache = std::make_unique<WalkCache>();
        qint64 budget = 1 << 20;
        DirectoryWalk counting(m_root + "/", options);
        // The count fills the cache through a plain pointer; this function still owns it until it
        // is moved into the second walk.
        const qint64 counted = counting.count(cache.get(), &budget);
        DirectoryWalk walk(m_root + "/", options);
        // Has to come before the first nextFolder(), so that the walk reads from the cache from
        // its first folder on.
        walk.useCache(std::move(cache));
        QStringList listed;
        // files() and relativeFolder() belong to the folder reached last. The relative folder
        // brings its own closing slash, so the name is appended without one.
        while (walk.nextFolder())
            for (qsizetype i = 0; i < walk.files().size(); ++i)
                listed.append(QString::fromUtf8(walk.relativeFolder().toByteArray() +
                                                walk.files().name(i).toByteArray()));
        QCOMPARE(qint64(listed.size()), counted);
        QCOMPARE(sorted(listed), listedWith(m_root + "/", texts));
    }
}

void TestListingFilter::sizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // -1: no size
    QTest::newRow("bytes") << "500" << qint64(500);
    QTest::newRow("kilobytes") << "2K" << qint64(2048);
    // Blanks around and inside the text, small letters and a final B are accepted: 1.5 * 1048576 =
    // 1572864.
    QTest::newRow("with B and blanks") << " 1.5 mb " << qint64(1572864);
    QTest::newRow("gigabytes") << "1G" << qint64(1073741824);
    QTest::newRow("negative") << "-1" << qint64(-1);
    // Many number parsers would read this as 1000; here only digits with at most one point count
    // as a number.
    QTest::newRow("exponent") << "1e3" << qint64(-1);
    QTest::newRow("two points") << "1.2.3K" << qint64(-1);
    QTest::newRow("unit alone") << "K" << qint64(-1);
    // The product is far beyond what a qint64 holds. It must be refused, not wrapped or cut to the
    // largest value.
    QTest::newRow("too large") << "99999999999999999999G" << qint64(-1);
}

void TestListingFilter::sizeTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QCOMPARE(ListingFilter::sizeOf(text).value_or(-1), bytes);
    // The error text and the parsed value must agree: no message exactly when there is a size.
    QCOMPARE(ListingFilter::sizeError(text).isEmpty(), bytes >= 0);
}

void TestListingFilter::wrongTextsAreRefused()
{
    // Well formed, but February 2024 has 29 days, so the calendar is checked and not just the
    // pattern.
    QVERIFY(ListingFilter::dateError("2024-02-30").size() > 0);
    QVERIFY(ListingFilter::dateError("yesterday").size() > 0);
    QVERIFY(ListingFilter::dateError("2024-02-29").isEmpty());
    QVERIFY(ListingFilter::dateError("7").isEmpty());
    QVERIFY(ListingFilter::depthError("-1").size() > 0);
    QVERIFY(ListingFilter::depthError("2").isEmpty());
    // A wrong text sets no limit: the walk lists what it would without it.
    QCOMPARE(listedWith(m_root + "/", ListingFilterTexts{.depth = "x", .sizeFrom = "lots"}).size(), 10);
}

// The walk and the filter need no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestListingFilter)
#include "tst_listingfilter.moc"

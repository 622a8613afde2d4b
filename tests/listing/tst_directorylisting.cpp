// Listing a directory-list entry: what counts as a file, wildcards, the orders and walking trees.

#include "listing/DirectoryListing.h"
#include "listing/DirectoryWalk.h"
#include "text/NameOrder.h"

#include "support/TestFolder.h"
#include "support/TreeFixture.h"

#include <QDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Registers the enum with Qt's meta-type system, which addColumn and QFETCH need before the data
// tables below can hold a SortOrder column.
Q_DECLARE_METATYPE(SortOrder)

class TestDirectoryListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot before each test function and again for each data row, so no test
    // sees files another one left in d. Slots ending in _data run before their namesake and fill
    // its table.
    void init();
    void entries_data();
    void entries();
    void invalidUtf8NameIsListedAndMeasured();
    void lengths();
    void orders_data();
    void orders();
    void unmeasuredFileIsTheOldest();
    void walk_data();
    void walk();
    void unreadableSubfolderIsReportedAndSkipped();
    void walkCountsWhatItLists();
    void treeChangedBetweenCountAndListing_data();
    void treeChangedBetweenCountAndListing();
    void keptFoldersOfEverySize();
    void packedFoldersGiveWhatWasRead_data();
    void packedFoldersGiveWhatWasRead();
    void largeFolderIsMeasuredWhileOrdered_data();
    void largeFolderIsMeasuredWhileOrdered();
    void stopEndsAtOnce();

private:
    // Replaced by init, so it holds a fresh folder for each run. Only entries,
    // invalidUtf8NameIsListedAndMeasured and lengths use it; the other tests build a local
    // TestFolder of their own.
    std::unique_ptr<TestFolder> m_folder;
    // Path of d without a trailing slash. The tests add "/" themselves, because with and without
    // the slash are different entries to the listing.
    QString m_dir;
};

void TestDirectoryListing::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    m_dir = m_folder->mkdir("d");
    // The names come in pairs that differ only in case, with and without an extension, and with a
    // leading dot, so that one folder serves all rows of entries_data. Adding a file here changes
    // the expected list there.
    for (const char* name : {"b", "A", "a", "B", "noext", "x.TXT", "y.txt", ".dot"})
        m_folder->write(QString("d/") + name, "1");
    m_folder->mkdir("d/sub");
    m_folder->write("d/sub/inside.txt", "1");
    // The two links and the pipe settle what counts as a file. The expected list holds linkToFile
    // and pipe but neither sub nor linkToDir: a link is judged by its target, and a pipe is listed
    // though it is no regular file.
    QVERIFY(::symlink(qPrintable(m_dir + "/sub"), qPrintable(m_dir + "/linkToDir")) == 0);
    QVERIFY(::symlink(qPrintable(m_dir + "/y.txt"), qPrintable(m_dir + "/linkToFile")) == 0);
    QVERIFY(::mkfifo(qPrintable(m_dir + "/pipe"), 0600) == 0);
}

void TestDirectoryListing::entries_data()
{
    QTest::addColumn<QString>("entry"); // relative to the test folder; "@" stands for its path
    QTest::addColumn<QStringList>("expected");
    // The order matters as well as the names, since entries compares whole lists. Case is ignored
    // first, so a stands before B, and capitals go first between names that are otherwise equal,
    // as A before a. Nothing from d/sub appears, because these listings do not recurse.
    const QStringList all = {".dot", "A", "a", "B", "b", "linkToFile", "noext", "pipe", "x.TXT", "y.txt"};
    QTest::newRow("trailing slash lists every file") << "@/d/" << all;
    QTest::newRow("double slash still lists") << "@//d//" << all;
    QTest::newRow("star dot star means every file") << "@/d/*.*" << all;
    QTest::newRow("wildcard ignores case") << "@/d/*.txt" << QStringList{"x.TXT", "y.txt"};
    QTest::newRow("question mark is one character") << "@/d/?" << QStringList{"A", "a", "B", "b"};
    QTest::newRow("a file by its name") << "@/d/Y.TXT" << QStringList{"y.txt"};
    QTest::newRow("directory without slash gives nothing") << "@/d" << QStringList{};
    QTest::newRow("missing folder gives nothing") << "@/missing/" << QStringList{};
    QTest::newRow("empty entry gives nothing") << "" << QStringList{};
}

void TestDirectoryListing::entries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    // The test folder's path is known only at run time, so the table cannot contain it. The empty
    // entry has no "@" and reaches the listing still empty.
    entry.replace("@", m_folder->path());
    QStringList names;
    for (const QByteArray& name : listDirectoryEntry(entry))
        names << QString::fromUtf8(name);
    QCOMPARE(names, expected);
}

void TestDirectoryListing::invalidUtf8NameIsListedAndMeasured()
{
    const QByteArray name("caf\xE9.txt"); // Windows-1252 bytes, not valid UTF-8
    const QByteArray path = QFile::encodeName(m_dir) + "/" + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    // The listing hands out raw bytes. Decoding this name to a QString would replace the byte E9,
    // and the result would no longer name the file on disk.
    const QList<QByteArray> names = listDirectoryEntry(m_dir + "/*.txt");
    QVERIFY(names.contains(name));
    // Measures through the name as the listing returned it, not through the one written above,
    // which shows that a listed name can be joined to its folder and opened as it is.
    QCOMPARE(fileLength(QFile::encodeName(m_dir) + "/" + names[names.indexOf(name)]),
             std::optional<qint64>(5));
}

void TestDirectoryListing::lengths()
{
    // The file holds the single byte "1", hence length 1. A missing path and a folder both give no
    // value, so a caller can tell them from an empty file, whose length is 0.
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/y.txt")), std::optional<qint64>(1));
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/gone")), std::nullopt);
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/sub")), std::nullopt);
}

namespace {

// Decodes names as UTF-8 for readable comparisons. That loses bytes which are not valid UTF-8, so
// tests with such names compare QByteArray instead.
QStringList listed(const QString& entry, const ListingOptions& options)
{
    QStringList names;
    for (const QByteArray& name : listDirectoryEntry(entry, options))
        names << QString::fromUtf8(name);
    return names;
}

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

void TestDirectoryListing::orders_data()
{
    // Each row gives only the ascending list for the six files that orders creates; the descending
    // one is derived by reversing it. The name row puts file10.txt before file2.txt because '1' is
    // less than '2', while the natural row compares the numbers 10 and 2.
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("name") << SortOrder::Name
                          << QStringList{".profile", "a", "b.md", "File1.log", "file10.txt", "file2.txt"};
    QTest::newRow("natural name") << SortOrder::NaturalName
                                  << QStringList{".profile",  "a",         "b.md",
                                                 "File1.log", "file2.txt", "file10.txt"};
    // No extension sorts first; a leading dot does not start one.
    QTest::newRow("extension") << SortOrder::Extension << QStringList{".profile", "a",          "File1.log",
                                                                      "b.md",     "file10.txt", "file2.txt"};
    // Follows the sizes in the fixture of orders: 0, 1, 5, 7, 50 and 100 bytes. The date row
    // follows its minutes 0 to 5 in the same way. No two values are equal, so neither row depends
    // on how ties are broken.
    QTest::newRow("size") << SortOrder::Size
                          << QStringList{"File1.log", ".profile", "file10.txt", "b.md", "file2.txt", "a"};
    QTest::newRow("date modified") << SortOrder::DateModified
                                   << QStringList{".profile",   "file2.txt", "b.md",
                                                  "file10.txt", "a",         "File1.log"};
}

void TestDirectoryListing::unmeasuredFileIsTheOldest()
{
    // A broken link cannot be measured: no time is known, so it sorts before a file of 1960.
    TestFolder folder(false);
    // A time before 1970 is negative. Had the listing used 0 for an unknown time, the broken link
    // would sort after this file, so only a date this old shows the difference.
    const QString old = folder.write("o/old", "x");
    const timespec times[2] = {{-315619200, 0}, {-315619200, 0}}; // 1960-01-01
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(old).constData(), times, 0), 0);
    folder.write("o/new", "x");
    QVERIFY(QFile::link(folder.filePath("o/nothing"), folder.filePath("o/broken")));
    const QString entry = folder.path() + "/o/";
    // The braces set recurse, order and descending, in that order. The descending listing is the
    // exact reverse, so the unmeasured file then comes last.
    QCOMPARE(listed(entry, {false, SortOrder::DateModified, false}), (QStringList{"broken", "old", "new"}));
    QCOMPARE(listed(entry, {false, SortOrder::DateModified, true}), (QStringList{"new", "old", "broken"}));
}

void TestDirectoryListing::orders()
{
    QFETCH(SortOrder, order);
    QFETCH(QStringList, ascending);
    TestFolder folder(false);
    struct Fixture {
        const char* name;
        int size;
        int minutes; // time of change, after a fixed moment
    };
    const Fixture files[] = {{"file10.txt", 5, 3}, {"file2.txt", 50, 1}, {"File1.log", 0, 5},
                             {"b.md", 7, 2},       {"a", 100, 4},        {".profile", 1, 0}};
    // The time is set after writing, since writing would change it. For example, file10.txt gets 5
    // bytes and the time 1700000000 + 3 * 60 = 1700000180. The two array elements are the access
    // and the modification time.
    for (const Fixture& f : files) {
        const QString path = folder.write(QString("o/") + f.name, QByteArray(f.size, 'x'));
        const timespec times[2] = {{1700000000 + f.minutes * 60, 0}, {1700000000 + f.minutes * 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    const QString entry = folder.path() + "/o/";
    QCOMPARE(listed(entry, {false, order, false}), ascending);
    // A plain reversal is expected even among equal keys: by extension, file2.txt then comes
    // before file10.txt.
    QCOMPARE(listed(entry, {false, order, true}), reversed(ascending));
    // In a walk, each folder is ordered on its own.
    folder.write("o/sub/zz", "");
    folder.write("o/sub/aa", QByteArray(10, 'x'));
    // The first six names must be the top folder's files in their usual order, with the two files
    // of sub after them and not merged in. Only the number of the latter is checked, because their
    // order differs from key to key.
    const QStringList walked = listed(entry, {true, order, false});
    QCOMPARE(walked.mid(0, ascending.size()), ascending);
    QCOMPARE(walked.mid(ascending.size()).size(), 2);
}

void TestDirectoryListing::walk_data()
{
    QTest::addColumn<QString>("row"); // below the tree's root
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<QStringList>("expected");
    const QStringList all = walkTreeInNameOrder();
    QTest::newRow("one level") << "" << false << walkTreeTopFiles();
    QTest::newRow("whole tree") << "" << true << all;
    // The pattern is matched against file names only: sub and Zed are entered though they do not
    // match "*.txt" themselves. Case is ignored, so z.TXT is found.
    QTest::newRow("pattern in every folder") << "*.txt" << true << QStringList{"A.txt",
                                                                               "b.txt",
                                                                               ".dotdir/dotted.txt",
                                                                               "locked/secret.txt",
                                                                               "sub/inner.txt",
                                                                               "sub/deeper/deep.txt",
                                                                               "Zed/z.TXT"};
    QTest::newRow("a name in every folder") << "INNER.TXT" << true << QStringList{"sub/inner.txt"};
    QTest::newRow("pattern at one level") << "*.txt" << false << QStringList{"A.txt", "b.txt"};
    QTest::newRow("star dot star walks everything") << "*.*" << true << all;
    // A folder's own files still come before its subfolders when descending; only the order within
    // each group turns round. So sub/inner.txt stays ahead of sub/deeper/deep.txt, while Zed now
    // precedes sub.
    QStringList descending = {"linkToFile",
                              "b.txt",
                              "A.txt",
                              ".hidden",
                              "Zed/z.TXT",
                              "sub/inner.txt",
                              "sub/deeper/deep.txt",
                              "locked/secret.txt",
                              ".dotdir/dotted.txt"};
    QTest::newRow("descending reverses files and folders") << "" << true << descending;
}

void TestDirectoryListing::walk()
{
    QFETCH(QString, row);
    QFETCH(bool, recurse);
    QFETCH(QStringList, expected);
    TestFolder folder(false);
    const QString root = layWalkTree(folder.path() + "/tree");
    // The direction is read from the row's name, not from a column. Renaming the descending row,
    // or starting another row with that word, changes what is tested.
    const bool descending = QByteArray(QTest::currentDataTag()).startsWith("descending");
    QCOMPARE(listed(root + row, {recurse, SortOrder::Name, descending}), expected);
}

void TestDirectoryListing::unreadableSubfolderIsReportedAndSkipped()
{
    TestFolder folder(false);
    const QString root = layWalkTree(folder.path() + "/tree");
    QStringList expected = walkTreeInNameOrder();
    expected.removeAll("locked/secret.txt");

    // Made after the tree is laid and kept alive to the end of the test, so that both the walk and
    // the count at the end meet the locked folder.
    const Unreadable lock(folder.path() + "/tree");
    DirectoryWalk walk(root, {true, SortOrder::Name, false});
    QList<QByteArray> notRead;
    // Set before the first nextFolder, as folders are read while the walk advances. QCOMPARE
    // inside the lambda leaves only the lambda, so a wrong error code marks the test failed but
    // the walk goes on.
    walk.setUnreadableFolderHandler([&](const QByteArray& path, int error) {
        notRead << path;
        QCOMPARE(error, EACCES);
    });
    QStringList names;
    QStringList folders;
    while (walk.nextFolder()) {
        folders << QString::fromUtf8(walk.folderPath());
        for (qsizetype i = 0; i < walk.files().size(); ++i)
            names << QString::fromUtf8(walk.relativeFolder().toByteArray() +
                                       walk.files().name(i).toByteArray());
    }
    QCOMPARE(names, expected);
    QCOMPARE(notRead, QList<QByteArray>{QFile::encodeName(root) + "locked/"});
    // The locked folder is reported to the handler and never returned by nextFolder. The walk goes
    // on with its siblings: sub and Zed still follow.
    QCOMPARE(folders,
             (QStringList{root, root + ".dotdir/", root + "sub/", root + "sub/deeper/", root + "Zed/"}));
    // Counting meets the same lock silently, and agrees with the listing.
    QCOMPARE(countDirectoryEntry(root, {true, SortOrder::Name, false}), qint64(expected.size()));
}

void TestDirectoryListing::walkCountsWhatItLists()
{
    TestFolder folder(false);
    const QString root = layWalkTree(folder.path() + "/tree");
    for (const bool recurse : {false, true}) {
        // Three rows, with and without recursion, are each counted with three amounts of room: a
        // pattern has to filter the kept folders just as it filters those read afresh.
        for (const QString& row : QStringList{root, root + "*.txt", root + "z*"}) {
            const ListingOptions options{recurse, SortOrder::Size, true};
            QCOMPARE(countDirectoryEntry(row, options), qint64(listDirectoryEntry(row, options).size()));
            // The count can keep what it read for the listing, which then gives the same: with
            // room for every folder, for some, or for none.
            for (const qint64 room : {qint64(1) << 30, qint64(300), qint64(0)}) {
                // The count only borrows the cache, through kept.get(), and lowers budget by what
                // it stores. Ownership passes to the second walk through useCache, after which
                // kept is null and must not be read.
                auto kept = std::make_unique<WalkCache>();
                qint64 budget = room;
                DirectoryWalk counting(row, options);
                QCOMPARE(counting.count(kept.get(), &budget),
                         qint64(listDirectoryEntry(row, options).size()));
                // The budget must never be overdrawn, so a caller can hand the remainder on to the
                // next count.
                QVERIFY(budget >= 0);
                if (room == 0)
                    QVERIFY(kept->isEmpty());
                DirectoryWalk walk(row, options);
                walk.useCache(std::move(kept));
                QStringList names;
                while (walk.nextFolder())
                    for (qsizetype i = 0; i < walk.files().size(); ++i)
                        names << QString::fromUtf8(walk.relativeFolder().toByteArray() +
                                                   walk.files().name(i).toByteArray());
                QCOMPARE(names, listed(row, options));
            }
        }
    }
}

namespace {

// Every file of the walk as "path size", and the folders it could not read, after "!".
QStringList walkedWithSizes(DirectoryWalk& walk)
{
    QStringList lines;
    // The handler keeps a reference to the local list and stays set in the walk, so the walk must
    // not be advanced after this function returns. A failed folder's line lands where the walk met
    // it, between the files before and after.
    walk.setUnreadableFolderHandler(
        [&](const QByteArray& path, int) { lines << "!" + QString::fromUtf8(path); });
    while (walk.nextFolder())
        for (qsizetype i = 0; i < walk.files().size(); ++i)
            lines << QString::fromUtf8(walk.relativeFolder().toByteArray() +
                                       walk.files().name(i).toByteArray()) +
                         " " + QString::number(walk.files().fileSize(i));
    return lines;
}

} // namespace

void TestDirectoryListing::treeChangedBetweenCountAndListing_data()
{
    // What the count kept is listed as the count found it; what it did not keep is read again.
    // Room 1 keeps only the row's first folder, however large.
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    // The tree as treeChangedBetweenCountAndListing writes it: each file's size is the length of
    // its text. A row that expects this list says that the change made after the count must not
    // show.
    const QStringList before = {"a 1", "b 2", "s1/c 3", "s2/d 4"};
    for (const qint64 room : {qint64(1) << 30, qint64(1), qint64(0)}) {
        // With room 1 only the top folder is kept, so top is true and all is false: changes to a
        // and b stay hidden, but s1 and s2 are read again. With room 0 both are false and every
        // change shows.
        const bool all = room > 1;
        const bool top = room > 0;
        const QByteArray size = room == 0 ? "no room" : room == 1 ? "room for the first" : "room for all";
        QTest::newRow(QByteArray(size + ", a file added on top").constData())
            << room << "add a2" << (top ? before : QStringList{"a 1", "a2 5", "b 2", "s1/c 3", "s2/d 4"});
        QTest::newRow(QByteArray(size + ", a file grown").constData())
            << room << "grow b" << (top ? before : QStringList{"a 1", "b 9", "s1/c 3", "s2/d 4"});
        // With room for the first only, s1 is still there and readable but now empty, so c is just
        // missing and no "!" line appears.
        QTest::newRow(QByteArray(size + ", a file gone below").constData())
            << room << "remove s1/c" << (all ? before : QStringList{"a 1", "b 2", "s2/d 4"});
        QTest::newRow(QByteArray(size + ", a folder gone").constData())
            << room << "remove s2"
            << (all   ? before
                : top ? QStringList{"a 1", "b 2", "s1/c 3", "!@/s2/"} // the kept top folder still names it
                      : QStringList{"a 1", "b 2", "s1/c 3"});
    }
}

void TestDirectoryListing::treeChangedBetweenCountAndListing()
{
    QFETCH(qint64, room);
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    TestFolder folder(false);
    const QString root = folder.path() + "/t/";
    folder.write("t/a", "1");
    folder.write("t/b", "22");
    folder.write("t/s1/c", "333");
    folder.write("t/s2/d", "4444");
    const ListingOptions options{true, SortOrder::Name, false};
    auto kept = std::make_unique<WalkCache>();
    qint64 budget = room;
    QCOMPARE(DirectoryWalk(root, options).count(kept.get(), &budget), qint64(4));

    // Everything after the first space is the path below the root: "remove s1/c" gives "s1/c". The
    // slash then marks a file to remove, while "remove s2" has none and removes a whole folder.
    const QString what = change.section(' ', 1);
    if (change.startsWith("add"))
        folder.write("t/" + what, "55555");
    else if (change.startsWith("grow"))
        folder.write("t/" + what, "999999999");
    else if (what.contains('/'))
        QVERIFY(QFile::remove(root + what));
    else
        QVERIFY(QDir(root + what).removeRecursively());

    // Created after the change, and with the same row and options as the count, so any old state
    // in the result can only come from the cache.
    DirectoryWalk walk(root, options);
    walk.useCache(std::move(kept));
    expected.replaceInStrings("@/", root);
    QCOMPARE(walkedWithSizes(walk), expected);
}

void TestDirectoryListing::keptFoldersOfEverySize()
{
    // Folders whose names take a little less and a little more than the blocks a kept folder is
    // packed into, many small ones measured beside the count in batches, and one large enough to
    // be measured by several threads: listed alike from what the count kept and read afresh.
    TestFolder folder(false);
    const QString root = folder.path() + "/t/";
    const QByteArray longStart(200, 'n');
    // Files are created relative to the folder's descriptor and given a length with ftruncate,
    // without writing data, which keeps thousands of them quick. The sizes run through 0 to 30, as
    // for i = 5: 35 % 31 = 4.
    const auto make = [&](const QString& sub, int files, const QByteArray& start) {
        const QByteArray dir = QFile::encodeName(folder.mkdir("t/" + sub));
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        for (int i = 0; i < files; ++i) {
            const int file =
                ::openat(fd, QByteArray(start + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0600);
            QVERIFY(file >= 0);
            QCOMPARE(::ftruncate(file, (i * 7) % 31), 0);
            ::close(file);
        }
        ::close(fd);
    };
    // With 200 letters and up to three digits each, the names take 54700 bytes here and 60790 in
    // the next folder.
    make("under", 270, longStart);
    make("over", 300, longStart);
    // Gives 0, 1 or 2 files in turn, 300 in all, so a third of these folders are empty. That is
    // the third term of the sum checked below.
    for (int i = 0; i < 300; ++i)
        make("small/" + QString::number(i), i % 3, "f");
    make("large", 17000, "x");
    const ListingOptions options{true, SortOrder::Name, false};
    DirectoryWalk fresh(root, options);
    const QStringList expected = walkedWithSizes(fresh);
    QCOMPARE(expected.size(), 270 + 300 + 300 + 17000);
    // Room for everything, for a part, and for the first folder alone. The listing must be the
    // same each time, since the tree does not change between count and walk.
    for (const qint64 room : {qint64(1) << 30, qint64(100000), qint64(1)}) {
        auto kept = std::make_unique<WalkCache>();
        qint64 budget = room;
        QCOMPARE(DirectoryWalk(root, options).count(kept.get(), &budget), qint64(expected.size()));
        DirectoryWalk walk(root, options);
        walk.useCache(std::move(kept));
        QCOMPARE(walkedWithSizes(walk), expected);
    }
}

void TestDirectoryListing::packedFoldersGiveWhatWasRead_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<qint64>("room"); // what the count may keep
    // The room is part of each row's name, which keeps the twelve names distinct.
    for (const qint64 room : {qint64(1) << 30, qint64(20000), qint64(1)}) {
        const QByteArray kept = " (" + QByteArray::number(room) + ")";
        QTest::newRow(QByteArray("name" + kept).constData()) << SortOrder::Name << false << room;
        QTest::newRow(QByteArray("natural name descending" + kept).constData())
            << SortOrder::NaturalName << true << room;
        QTest::newRow(QByteArray("size" + kept).constData()) << SortOrder::Size << false << room;
        QTest::newRow(QByteArray("date" + kept).constData()) << SortOrder::DateModified << true << room;
    }
}

void TestDirectoryListing::packedFoldersGiveWhatWasRead()
{
    // Many small folders, kept one after another, measured beside the count and unpacked by the
    // walk: names that need a folded key and names that do not, empty folders, subfolders with
    // such names, files of several sizes and times. Every folder, file, size, time and tree's
    // totals come out as from a count that kept nothing.
    QFETCH(SortOrder, order);
    QFETCH(bool, descending);
    QFETCH(qint64, room);
    TestFolder folder(false);
    const QString root = folder.path() + "/t/";
    // Two of them differ in letter case past a letter that is not ASCII: only their folded keys
    // order them.
    const QByteArray names[] = {"file", "\xC3\x84pfel b", "\xC3\xA4pfel a", "caf\xC3\xA9 10",
                                "caf\xC3\xA9 9"};
    int made = 0;
    // Every seventh number puts its files one level deeper, so folder 7 holds only a subfolder,
    // and 7 % 5 = 2 files go there. A fifth of the numbers get no files at all.
    for (int i = 0; i < 400; ++i) {
        const QString sub =
            QString::number(i) + (i % 7 == 0 ? QString::fromUtf8("/\xC3\x9Cnter") : QString());
        const QByteArray dir = QFile::encodeName(folder.mkdir("t/" + sub));
        for (int f = 0; f < i % 5; ++f) {
            // A folder gets at most four files, so the shifted index never picks the same name
            // twice in it: for i = 7 it takes names 2 and 3.
            const QByteArray path = dir + "/" + names[(i + f) % 5];
            const int file = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
            QVERIFY(file >= 0);
            QCOMPARE(::ftruncate(file, (i * 13 + f * 7) % 23), 0);
            // Must follow ftruncate, which would set a new modification time. The access time is
            // left alone. Only 17 different times occur, but the files within one folder always
            // differ.
            const timespec times[2] = {{0, UTIME_OMIT}, {1600000000 + (i * 31 + f) % 17, 0}};
            QCOMPARE(::futimens(file, times), 0);
            ::close(file);
            ++made;
        }
    }
    ListingOptions options{true, order, descending};
    options.treeTotals = true;
    // Folders without files must be returned too, as the number of lines checked below includes
    // one for each of them.
    options.emptyFolders = true;
    // Counts, then walks with what was kept, and returns one line for each folder and file. The
    // file number becomes -1 if count and walk disagree, which can never equal made; QCOMPARE
    // cannot be used here because it returns no value from a lambda that must return a pair.
    const auto walked = [&](qint64 keepRoom, size_t* keptFolders) {
        auto kept = std::make_unique<WalkCache>();
        qint64 budget = keepRoom;
        DirectoryWalk counting(root, options);
        const qint64 counted = counting.count(kept.get(), &budget);
        *keptFolders = kept->size();
        // The number of kept folders has been read by now: the move below leaves kept null.
        DirectoryWalk walk(root, options);
        walk.useCache(std::move(kept));
        QStringList lines;
        qint64 files = 0;
        while (walk.nextFolder()) {
            // Missing totals are written as -1, so they cannot pass for a folder whose tree holds
            // 0 files.
            const FolderTotals tree = walk.treeTotals().value_or(FolderTotals{-1, -1, -1});
            lines << QString::fromUtf8(walk.relativeFolder().toByteArray()) + " " +
                         QString::number(tree.files) + " " + QString::number(tree.bytes);
            for (qsizetype i = 0; i < walk.files().size(); ++i)
                lines << "  " + QString::fromUtf8(walk.files().name(i).toByteArray()) + " " +
                             QString::number(walk.files().fileSize(i)) + " " +
                             QString::number(walk.files().modified(i));
            files += walk.files().size();
        }
        return std::make_pair(lines, counted == files ? files : -1);
    };
    size_t none = 0;
    const auto [expected, expectedFiles] = walked(0, &none);
    QCOMPARE(none, size_t(0));
    QCOMPARE(expectedFiles, qint64(made));
    // The root, 400 numbered folders, 58 subfolders (0, 7, up to 399, hence 400 / 7 + 1) and a
    // line for each file. This guards the reference itself, since equal but incomplete lists would
    // pass the comparison below.
    QCOMPARE(expected.size(), 1 + 400 + 400 / 7 + 1 + made);
    size_t kept = 0;
    const auto [lines, files] = walked(room, &kept);
    QCOMPARE(lines, expected);
    QCOMPARE(files, qint64(made));
    // One folder is kept even with room 1, so only a larger number shows that the budget let in
    // more. With the largest room all 459 must be kept, or the row would not test unpacking them.
    if (room > 1)
        QVERIFY(kept > 1);
    if (room > 20000)
        QCOMPARE(kept, size_t(1 + 400 + 400 / 7 + 1));
}

void TestDirectoryListing::largeFolderIsMeasuredWhileOrdered_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("counted"); // read and measured by a count that keeps no room
    QTest::newRow("name") << SortOrder::Name << false << false;
    QTest::newRow("name descending") << SortOrder::Name << true << false;
    QTest::newRow("natural name") << SortOrder::NaturalName << false << false;
    QTest::newRow("extension") << SortOrder::Extension << false << false;
    QTest::newRow("size, measured first") << SortOrder::Size << false << false;
    QTest::newRow("name, from the count") << SortOrder::Name << false << true;
    QTest::newRow("size, from the count") << SortOrder::Size << false << true;
}

void TestDirectoryListing::largeFolderIsMeasuredWhileOrdered()
{
    // A folder large enough to be measured by several threads, of names that share a long start
    // and differ in letter case past it, names that need a folded key (their records are longer)
    // and names that are not UTF-8; each file's size tells which it is.
    QFETCH(SortOrder, order);
    QFETCH(bool, descending);
    QFETCH(bool, counted);
    TestFolder folder(false);
    const QByteArray dir = QFile::encodeName(folder.mkdir("big"));
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QHash<QByteArray, qint64> sizes;
    QList<QByteArray> names;
    // Each kind of name gets 5000 files. The number differs in every name, so no two are equal
    // even when case is ignored, and the expected order has no ties.
    for (int i = 0; i < 20000; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray kinds[] = {"shared_long_start_" + number + ".txt",
                                    "SHARED_LONG_START_" + number + ".Txt", "\xC3\x84rger " + number + ".dat",
                                    "caf\xE9 " + number};
        const QByteArray& name = kinds[i % 4];
        const int file = ::openat(fd, name.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(file >= 0);
        QCOMPARE(::ftruncate(file, i % 97), 0);
        ::close(file);
        sizes.insert(name, i % 97);
        names << name;
    }
    ::close(fd);
    const ListingOptions options{false, order, descending};
    DirectoryWalk walk(QFile::decodeName(dir) + "/", options);
    if (counted) {
        auto kept = std::make_unique<WalkCache>();
        // Room 1 still keeps the first folder whole, and here that is the only one, so the walk
        // can take all of it from the count.
        qint64 budget = 1;
        QCOMPARE(DirectoryWalk(QFile::decodeName(dir) + "/", options).count(kept.get(), &budget),
                 qint64(names.size()));
        QCOMPARE(kept->size(), size_t(1));
        QVERIFY(kept->nextMeasured());
        // Renamed since: listed as the count found it, so it was not read again.
        QVERIFY(
            QFile::rename(QFile::decodeName(dir + "/" + names.first()), QFile::decodeName(dir + "/renamed")));
        walk.useCache(std::move(kept));
    }
    QVERIFY(walk.nextFolder());
    const FolderEntries& files = walk.files();
    QCOMPARE(files.size(), qsizetype(names.size()));
    QList<QByteArray> listedNames;
    for (qsizetype i = 0; i < files.size(); ++i) {
        listedNames << files.name(i).toByteArray();
        // An unknown name gives -2, which no file size equals, so a damaged name fails here as
        // surely as a size given to the wrong file.
        QCOMPARE(files.fileSize(i), sizes.value(listedNames.last(), -2));
        // Both size rows are ascending; a descending one would need the comparison turned round.
        if (order == SortOrder::Size && i > 0)
            QVERIFY(files.fileSize(i - 1) <= files.fileSize(i));
    }
    // Only the name order is checked against a separate sort. The natural name and extension rows
    // check that each name has kept its own size while the records were moved.
    if (order == SortOrder::Name) {
        sortNamesStable(names);
        if (descending)
            std::reverse(names.begin(), names.end());
        QCOMPARE(listedNames, names);
    }
    QVERIFY(!walk.nextFolder());
}

void TestDirectoryListing::stopEndsAtOnce()
{
    TestFolder folder(false);
    const QString dir = folder.mkdir("many");
    for (int i = 0; i < 20000; ++i)
        ::close(
            ::open(QFile::encodeName(dir + "/f" + QString::number(i)).constData(), O_CREAT | O_WRONLY, 0600));
    int asked = 0;
    // Answers yes from the third question on. The exact count below shows that the walk asks more
    // than once while reading this single folder, and does not ask again after a yes.
    DirectoryWalk walk(dir + "/", {true, SortOrder::Name, false}, [&asked] { return ++asked > 2; });
    QVERIFY(!walk.nextFolder());
    QVERIFY(walk.stopped());
    QCOMPARE(asked, 3);
    DirectoryWalk counting(dir + "/", {true, SortOrder::Name, false}, [&asked] { return true; });
    // The result is ignored, as a stopped count is incomplete; stopped() is how a caller tells it
    // from a full one.
    counting.count();
    QVERIFY(counting.stopped());
}

// Builds a main function with a QCoreApplication, so the tests need no display. The include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDirectoryListing)
#include "tst_directorylisting.moc"

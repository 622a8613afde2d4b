// Tests of Dirs.txt: one entry per line on reading, each entry followed by CR LF on writing.

#include "settings/DirectoryListFile.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Checks how a list of folders is read from and written to a text file, down to the exact bytes.
// Reading is tested with different line ends, encodings and things that are not regular files;
// writing is tested by comparing the file and its folder afterwards. Every test makes its own
// temporary folder, so no state passes between them. The rule running through the write tests is
// that a save either produces the complete new content or reports an error and leaves everything
// as it was.
class TestDirectoryListFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void readMissingOrNotRegular();
    void write_data();
    void write();
    void roundTrip();
    void mixedEncodingsKeptPerRow();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failsIntoMissingFolder();
};

void TestDirectoryListFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const QStringList ab{"/a/", "/b/"};
    QTest::newRow("CR LF") << bytes("/a/\r\n/b/\r\n") << ab;
    QTest::newRow("CR") << bytes("/a/\r/b/\r") << ab;
    QTest::newRow("LF") << bytes("/a/\n/b/\n") << ab;
    QTest::newRow("mixed ends") << bytes("/a/\r/b/\n/c\r\n") << QStringList{"/a/", "/b/", "/c"};
    // The last line counts even without a line end, yet a final line end adds no empty entry: both
    // forms give two entries.
    QTest::newRow("no final line end") << bytes("/a/\r\n/b/") << ab;
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // Unlike the empty file above, a lone line end holds one entry, the empty one.
    QTest::newRow("one empty entry") << bytes("\r\n") << QStringList{""};
    QTest::newRow("duplicates and empty lines kept in order")
        << bytes("/b/\r\n\r\n/a/\r\n/b/\r\n\r\n") << QStringList{"/b/", "", "/a/", "/b/", ""};
    // Only CR followed by LF is a single end. In the reverse order each counts by itself, leaving
    // an empty entry between them.
    QTest::newRow("LF CR is two line ends") << bytes("/a/\n\r/b/") << QStringList{"/a/", "", "/b/"};
    QTest::newRow("blanks kept") << bytes(" /a b/ \r\n") << QStringList{" /a b/ "};
    QTest::newRow("UTF-8") << bytes("/home/j\xC3\xB6rg/\r\n") << QStringList{u"/home/j\u00F6rg/"_s};
    // A lone F6 byte is not valid UTF-8, so the row is read as Windows-1252 and gives the same
    // text as the two bytes C3 B6 above.
    QTest::newRow("Windows-1252") << bytes("/home/j\xF6rg/\r\n") << QStringList{u"/home/j\u00F6rg/"_s};
    QTest::newRow("byte-order mark ignored") << bytes("\xEF\xBB\xBF/a/\r\n") << QStringList{"/a/"};
}

void TestDirectoryListFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    TestFolder folder;
    const QString file = folder.write("Settings/Dirs.txt", content);
    QCOMPARE(readDirectoryList(file), expected);
}

void TestDirectoryListFile::readMissingOrNotRegular()
{
    TestFolder folder;
    QCOMPARE(readDirectoryList(folder.filePath("Settings/Dirs.txt")), QStringList());
    // Reading must not create the file it fails to find.
    QVERIFY(!folder.exists("Settings/Dirs.txt"));
    QCOMPARE(readDirectoryList(folder.mkdir("Settings/dir.txt")), QStringList());
    const QString fifo = folder.filePath("Settings/fifo.txt");
    // Opening a pipe for reading normally waits for a writer, and there is none here: a reader
    // that did not check the file type first would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readDirectoryList(fifo), QStringList());
}

void TestDirectoryListFile::write_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("each entry followed by CR LF") << QStringList{"/a/", "/b"} << bytes("/a/\r\n/b\r\n");
    QTest::newRow("empty list is an empty file") << QStringList() << QByteArray();
    QTest::newRow("empty entries and duplicates")
        << QStringList{"", "/a/", "/a/", ""} << bytes("\r\n/a/\r\n/a/\r\n\r\n");
    QTest::newRow("UTF-8") << QStringList{u"/home/j\u00F6rg/\u00AC/"_s}
                           << bytes("/home/j\xC3\xB6rg/\xC2\xAC/\r\n");
}

void TestDirectoryListFile::write()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, expected);

    TestFolder folder;
    // The old content is longer than some of the new, so leftovers of it would show in the
    // comparison.
    const QString file = folder.write("Settings/Dirs.txt", "/old/\r\n/older/\r\n");
    QString error;
    QVERIFY2(writeDirectoryList(file, entries, &error), qPrintable(error));
    QCOMPARE(folder.read("Settings/Dirs.txt"), expected);
    // Hidden files are listed too, so a temporary file left behind by the save would be noticed.
    QCOMPARE(QDir(folder.filePath("Settings")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Dirs.txt"});
}

void TestDirectoryListFile::roundTrip()
{
    TestFolder folder;
    const QString file = folder.filePath("Settings/Dirs.txt");
    // Empty entries at the end, duplicates and outer blanks are the parts that trimming or tidying
    // would lose.
    const QStringList entries{u"/srv/M\u00FCsik/\u65E5\u672C/"_s, "/a/", "", "/a/", " /b ", ""};
    QVERIFY(writeDirectoryList(file, entries));
    QCOMPARE(readDirectoryList(file), entries);
    QVERIFY(writeDirectoryList(file, {}));
    QCOMPARE(readDirectoryList(file), QStringList());
}

void TestDirectoryListFile::mixedEncodingsKeptPerRow()
{
    // One Windows-1252 row must not turn the UTF-8 rows beside it into mojibake, on reading or
    // when another row is removed.
    TestFolder folder;
    const QString file = folder.write("Settings/Dirs.txt", "/srv/M\xC3\xBCsik/\r\n/old/\r\n/caf\xE9/\r\n");
    QCOMPARE(readDirectoryList(file), (QStringList{u"/srv/M\u00FCsik/"_s, "/old/", u"/caf\u00E9/"_s}));
    // The result depends on the file being replaced: the kept row is written back with its single
    // byte E9, while the new row with the same letter gets the UTF-8 bytes C3 A9. Deleting the old
    // file before saving would lose that distinction.
    QVERIFY(writeDirectoryList(file, {u"/srv/M\u00FCsik/"_s, u"/caf\u00E9/"_s, u"/n\u00E9w/"_s}));
    QCOMPARE(folder.read("Settings/Dirs.txt"),
             QByteArray("/srv/M\xC3\xBCsik/\r\n/caf\xE9/\r\n/n\xC3\xA9w/\r\n"));
}

void TestDirectoryListFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("entries");

    // On Unix, replacing a file by renaming needs write permission on the folder, not on the file,
    // so a read-only file is not protected by that step alone.
    QTest::newRow("read-only file") << true << QStringList{"/new/"};
    // An empty list would leave an empty file, so this row shows that the refusal covers clearing
    // the list as well.
    QTest::newRow("read-only file, empty list") << true << QStringList();
    // Written as it is, the entry would come back as two on the next start.
    QTest::newRow("entry holding a line break") << false << QStringList{"/new/", "/a\nb/"};
}

void TestDirectoryListFile::failedWriteKeepsOldFile()
{
    QFETCH(bool, readOnly);
    QFETCH(QStringList, entries);

    TestFolder folder;
    const QByteArray before("/old/\r\n");
    const QString file = folder.write("Settings/Dirs.txt", before);
    // Permissions change only after the old content is written, as the file could not be filled
    // otherwise.
    if (readOnly)
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    QVERIFY(!writeDirectoryList(file, entries, &error));
    QVERIFY(!error.isEmpty());
    // In the line break row the first entry is valid, so this also shows that nothing is written
    // before a later entry is refused.
    QCOMPARE(folder.read("Settings/Dirs.txt"), before);
    QCOMPARE(QDir(folder.filePath("Settings")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Dirs.txt"});
}

void TestDirectoryListFile::failsIntoMissingFolder()
{
    // Passing false leaves the Settings folder out, which the last check relies on: the failed
    // save must not create it.
    TestFolder folder(false);
    QString error;
    QVERIFY(!writeDirectoryList(folder.filePath("Settings/Dirs.txt"), {"/a/"}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!folder.exists("Settings"));
}

QTEST_GUILESS_MAIN(TestDirectoryListFile)
#include "tst_directorylistfile.moc"

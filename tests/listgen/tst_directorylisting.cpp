// Listing a directory-list entry: what counts as a file, wildcards and the stable name order.

#include "DirectoryListing.h"

#include "TestFolder.h"

#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks listDirectoryEntry() and fileLength() against a small folder of real files. init() runs
// before every test function and every data row and builds the folder anew, so the exact lists in
// entries_data() hold whatever another test added. Listed names are raw bytes, because a POSIX
// file name need not be valid UTF-8.
class TestDirectoryListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void entries_data();
    void entries();
    void invalidUtf8NameIsListedAndMeasured();
    void lengths();

private:
    std::unique_ptr<TestFolder> m_folder;
    QString m_dir;
};

void TestDirectoryListing::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    m_dir = m_folder->mkdir("d");
    for (const char* name : {"b", "A", "a", "B", "noext", "x.TXT", "y.txt", ".dot"})
        m_folder->write(QString("d/") + name, "1");
    m_folder->mkdir("d/sub");
    m_folder->write("d/sub/inside.txt", "1");
    QVERIFY(::symlink(qPrintable(m_dir + "/sub"), qPrintable(m_dir + "/linkToDir")) == 0);
    QVERIFY(::symlink(qPrintable(m_dir + "/y.txt"), qPrintable(m_dir + "/linkToFile")) == 0);
    // The pipe is listed like a file. A listing that opened its files in the usual blocking way
    // would hang here, as no writer ever comes.
    QVERIFY(::mkfifo(qPrintable(m_dir + "/pipe"), 0600) == 0);
}

void TestDirectoryListing::entries_data()
{
    QTest::addColumn<QString>("entry"); // relative to the test folder; "@" stands for its path
    QTest::addColumn<QStringList>("expected");
    // Case is ignored, and the capital goes first between names that differ only in case. sub and
    // linkToDir are absent, while a link to a file counts as a file.
    const QStringList all = {".dot", "A", "a", "B", "b", "linkToFile", "noext", "pipe", "x.TXT", "y.txt"};
    QTest::newRow("trailing slash lists every file") << "@/d/" << all;
    QTest::newRow("double slash still lists") << "@//d//" << all;
    QTest::newRow("star dot star means every file") << "@/d/*.*" << all;
    QTest::newRow("wildcard ignores case") << "@/d/*.txt" << QStringList{"x.TXT", "y.txt"};
    QTest::newRow("question mark is one character") << "@/d/?" << QStringList{"A", "a", "B", "b"};
    // The result carries the spelling on disk, not that of the entry.
    QTest::newRow("a file by its name") << "@/d/Y.TXT" << QStringList{"y.txt"};
    QTest::newRow("directory without slash gives nothing") << "@/d" << QStringList{};
    QTest::newRow("missing folder gives nothing") << "@/missing/" << QStringList{};
    QTest::newRow("empty entry gives nothing") << "" << QStringList{};
}

void TestDirectoryListing::entries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    entry.replace("@", m_folder->path());
    QStringList names;
    for (const QByteArray& name : listDirectoryEntry(entry))
        names << QString::fromUtf8(name);
    QCOMPARE(names, expected);
}

void TestDirectoryListing::invalidUtf8NameIsListedAndMeasured()
{
    const QByteArray name("caf\xE9.txt"); // Windows-1252 bytes, not valid UTF-8
    // Only the folder goes through encodeName(). The name is appended as bytes, since a QString
    // would not keep the E9.
    const QByteArray path = QFile::encodeName(m_dir) + "/" + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    const QList<QByteArray> names = listDirectoryEntry(m_dir + "/*.txt");
    QVERIFY(names.contains(name));
    // The name is taken from the listing, which proves that the listed bytes still lead to the
    // file.
    QCOMPARE(fileLength(QFile::encodeName(m_dir) + "/" + names[names.indexOf(name)]),
             std::optional<qint64>(5));
}

void TestDirectoryListing::lengths()
{
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/y.txt")), std::optional<qint64>(1));
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/gone")), std::nullopt);
    QCOMPARE(fileLength(QFile::encodeName(m_dir + "/sub")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestDirectoryListing)
#include "tst_directorylisting.moc"

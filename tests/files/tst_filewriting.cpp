// The one writing routine: a write replaces the whole file or leaves it exactly as it was and
// says why; pipes, devices and inherited descriptors are written directly; hard links are kept;
// leftovers of killed writers are removed; two writers of one profile file both keep their keys.

#include "files/AtomicFile.h"
#include "files/ReplacingFile.h"
#include "files/TemporaryFiles.h"
#include "settings/DirectoryListFile.h"
#include "settings/IniFile.h"
#include "support/SmallFileSystem.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using WriteFaults::Step;

namespace {

// Names the routine under test, so that one test body can run against all four through
// writeWith().
enum class Writer { Profile, DirectoryList, WholeFile, KeepingItsPlace };

// The old content of every file below: a profile file, as a theme is.
const QByteArray kOldContent = "[Header]\r\nHeader=old header\r\n[Body]\r\nBody Main=%filename\r\n";

// Runs one writer with fixed new content and passes its result and reason through. The new text
// differs from the 58 bytes of kOldContent for each writer, so a test can tell a finished write
// from an untouched file just by comparing with the old content.
bool writeWith(Writer writer, const QString& path, QString* error)
{
    switch (writer) {
    case Writer::Profile:
        return INI::WriteIni("Body", "Body Main", QString(3000, 'x'), path, error);
    case Writer::DirectoryList:
        return writeDirectoryList(path, {"/music/", "/photos/"}, error);
    case Writer::WholeFile:
        return writeFileAtomically(path, QByteArray(3000, 'n'), error);
    case Writer::KeepingItsPlace:
        return writeFileKeepingItsPlace(path, QByteArray(9000, 'v'), error);
    }
    // Reached only with a value outside the enum; each case above returns.
    return false;
}

// Lists what a writer may have left behind. Hidden is needed because temporary names begin with a
// dot, and System because QDir counts pipes and broken links as system files. Sorting by name lets
// the tests compare with literal lists, and ".filler" is kept out of every comparison.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(".filler");
    return names;
}

// The inode number tells a file written in place (same number) from one replaced by a new file
// (another number). stat follows symbolic links, and a failure gives 0.
ino_t inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Adds one row per Writer. The column name must stay "writer", since QFETCH looks it up by that
// text.
void addWriterRows()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("profile file") << Writer::Profile;
    QTest::newRow("directory list") << Writer::DirectoryList;
    QTest::newRow("whole file") << Writer::WholeFile;
    QTest::newRow("viewer's save, in place for a hard-linked file") << Writer::KeepingItsPlace;
}

} // namespace

// Lets QTest columns hold these enums. The macro must stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Step)

class TestFileWriting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void fullFileSystemKeepsOldFile_data();
    void fullFileSystemKeepsOldFile();
    void failingStepKeepsOldFile_data();
    void failingStepKeepsOldFile();
    void replacementKeepsModeAndLinks();
    void hardLinksAreWrittenInPlace();
    void lockedFolderIsWrittenInPlace();
    void pipeWithoutReaderFailsAtOnce();
    void pipeWithReaderAndInheritedDescriptor();
    void straysOfKilledWritersAreRemoved();
    void temporaryNames_data();
    void temporaryNames();
    void twoWritersOfDifferentKeysBothSurvive();
};

// QTest runs this after each test function and each data row. An armed fault stays armed until it
// is set to 0, and a failed QVERIFY leaves its test early, so clearing the faults here keeps one
// failure from spreading to the next row.
void TestFileWriting::cleanup()
{
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Close, Step::Rename, Step::Room})
        WriteFaults::injectForTesting(step, 0);
}

void TestFileWriting::fullFileSystemKeepsOldFile_data()
{
    addWriterRows();
}

void TestFileWriting::fullFileSystemKeepsOldFile()
{
    QFETCH(Writer, writer);
    SmallFileSystem disk;
    // Mounting may not be possible on every machine; the test is then skipped with the reason, not
    // failed.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    const QString path = disk.filePath("Basic List.txt");
    writeWholeFile(path, kOldContent);
    // A second name makes this writer take its in-place path; with a single name it would replace
    // the file as the others do. The link is made before the listing below, so it counts as
    // expected content.
    if (writer == Writer::KeepingItsPlace)
        QCOMPARE(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(disk.filePath("link")).constData()),
            0);
    const QStringList before = filesIn(disk.path());
    // The disk is filled only now, since the old file and its link need room themselves.
    disk.fill();

    QString error;
    QVERIFY(!writeWith(writer, path, &error));
    // The reason must be the system's own text for a full disk, with nothing put before or after
    // it.
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readWholeFile(path), kOldContent);
    // An equal listing shows that the failed write also took its temporary file away.
    QCOMPARE(filesIn(disk.path()), before);

    // With room again, the same write goes through.
    disk.unfill();
    QVERIFY2(writeWith(writer, path, &error), qPrintable(error));
    QVERIFY(readWholeFile(path) != kOldContent);
    QCOMPARE(filesIn(disk.path()), before);
}

void TestFileWriting::failingStepKeepsOldFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("error");
    // Pairs each step of a replacing write with an error it could really meet: EXDEV, for
    // instance, is what rename gives across file systems. Five steps for two writers make ten
    // rows, and the two in-place rows below make twelve.
    const struct {
        const char* name;
        Step step;
        int error;
    } steps[] = {{"create", Step::Create, EDQUOT},
                 {"write", Step::Write, ENOSPC},
                 {"sync", Step::Sync, EIO},
                 {"close", Step::Close, EIO},
                 {"rename", Step::Rename, EXDEV}};
    for (const auto& s : steps) {
        // addRow formats the name as printf does, so a failure names both the writer and the step.
        QTest::addRow("profile file, %s", s.name) << Writer::Profile << s.step << s.error;
        QTest::addRow("directory list, %s", s.name) << Writer::DirectoryList << s.step << s.error;
    }
    // Writing in place has no rename to fall back on, so room has to be secured before the first
    // old byte is overwritten. This row fails that step; the next one fails after the bytes are
    // written.
    QTest::newRow("in place, no room") << Writer::KeepingItsPlace << Step::Room << ENOSPC;
    QTest::newRow("in place, sync") << Writer::KeepingItsPlace << Step::Sync << EIO;
}

void TestFileWriting::failingStepKeepsOldFile()
{
    QFETCH(Writer, writer);
    QFETCH(Step, step);
    QFETCH(int, error);
    const TestFolder folder(false);
    const QString path = folder.write("file.txt", kOldContent);
    // As in the test above, the second name is what selects writing in place.
    if (writer == Writer::KeepingItsPlace)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(folder.filePath("link")).constData()),
                 0);
    const QStringList before = filesIn(folder.path());

    // Armed after the folder is prepared, so that only the write under test can meet the fault.
    WriteFaults::injectForTesting(step, error);
    QString reason;
    QVERIFY(!writeWith(writer, path, &reason));
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(error)));
    // An in-place write that fails at the sync has already put its bytes into the file, so the old
    // content can't be promised there. In every other row it must be intact.
    if (writer != Writer::KeepingItsPlace || step == Step::Room)
        QCOMPARE(readWholeFile(path), kOldContent);
    QCOMPARE(filesIn(folder.path()), before);
}

void TestFileWriting::replacementKeepsModeAndLinks()
{
    const TestFolder folder(false);
    const QString real = folder.write("real.txt", kOldContent);
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that
    // was not carried over to the replacement would show.
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = folder.filePath("link.txt");
    // The target is relative and so counts from the folder of the link, not from the working
    // directory.
    QVERIFY(QFile::link("real.txt", link));

    QString error;
    // Writing to the link must replace the file behind it. Renaming over the link itself would
    // turn it into a plain file and leave real.txt old.
    QVERIFY2(writeFileAtomically(link, "new", &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readWholeFile(real), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions with setuid, setgid
    // and sticky.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(filesIn(folder.path()), (QStringList{"link.txt", "real.txt"}));

    // A link to a file that does not exist yet creates the file it names.
    QVERIFY(QFile::link("later.txt", folder.filePath("dangling.txt")));
    QVERIFY2(writeFileAtomically(folder.filePath("dangling.txt"), "made", &error), qPrintable(error));
    QCOMPARE(folder.read("later.txt"), QByteArray("made"));
}

void TestFileWriting::hardLinksAreWrittenInPlace()
{
    const TestFolder folder(false);
    // Much longer than the new content on purpose: writing 5 bytes in place without cutting the
    // file would leave 2222 old ones behind "short".
    const QString list = folder.write("list.txt", QByteArray(2227, 'o'));
    const QString other = folder.filePath("other name.txt");
    QCOMPARE(::link(QFile::encodeName(list).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = inodeOf(list);

    QString error;
    QVERIFY2(writeFileKeepingItsPlace(list, "short", &error), qPrintable(error));
    QCOMPARE(readWholeFile(list), QByteArray("short"));
    QCOMPARE(readWholeFile(other), QByteArray("short"));
    // The same inode and the same bytes under both names prove that the link was not broken.
    QCOMPARE(inodeOf(list), inode);

    // A file with one name is replaced as every other file is.
    const QString single = folder.write("single.txt", "old");
    const ino_t singleInode = inodeOf(single);
    QVERIFY2(writeFileKeepingItsPlace(single, "new", &error), qPrintable(error));
    QCOMPARE(readWholeFile(single), QByteArray("new"));
    // The replacement is made while the old file still exists, so the two can't share an inode
    // number.
    QVERIFY(inodeOf(single) != singleInode);
}

void TestFileWriting::lockedFolderIsWrittenInPlace()
{
    // A folder where no file may be created: as root the permissions do not stop it, so the
    // refusal is the one the system would give.
    const TestFolder folder(false);
    const QString list = folder.write("list.txt", "old content");
    const ino_t inode = inodeOf(list);
    // The fault stays armed for both calls below: the plain atomic write has to report it, while
    // writeFileKeepingItsPlace has to fall back to writing into the existing file.
    WriteFaults::injectForTesting(Step::Create, EACCES);

    QString error;
    QVERIFY(!writeFileAtomically(list, "new", &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EACCES)));
    QVERIFY2(writeFileKeepingItsPlace(list, "new", &error), qPrintable(error));
    QCOMPARE(readWholeFile(list), QByteArray("new"));
    QCOMPARE(inodeOf(list), inode);

    // Creation must work again here, or the write would never get as far as the rename.
    WriteFaults::injectForTesting(Step::Create, 0);
    WriteFaults::injectForTesting(Step::Rename, EPERM);
    QVERIFY2(writeFileKeepingItsPlace(list, "newer", &error), qPrintable(error));
    QCOMPARE(readWholeFile(list), QByteArray("newer"));
    // The rename failed after a temporary file had been made; falling back to the place of the old
    // file must still remove it.
    QCOMPARE(filesIn(folder.path()), QStringList{"list.txt"});
}

void TestFileWriting::pipeWithoutReaderFailsAtOnce()
{
    const TestFolder folder(false);
    const QString pipe = folder.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // Without a reader the open would wait for ever; a watchdog gives it one and so ends the test.
    std::atomic<bool> done{false};
    // Waits up to 200 times 25 ms, five seconds, for the open to return. Opening the reading end
    // with O_NONBLOCK succeeds at once and releases a blocked writer; the end is held for 100 ms
    // so that the writer has time to notice it.
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!done) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::close(fd);
        }
    });
    ReplacingFile file(pipe);
    // The result is kept and checked after the join. A QVERIFY failing here would leave the
    // function with the thread still joinable, and its destructor would end the program.
    const bool opened = file.open();
    done = true;
    watchdog.join();
    QVERIFY(!opened);
    QCOMPARE(file.errorString(), QString("no program is reading from the pipe"));
    QString error;
    QVERIFY(!writeFileAtomically(pipe, "x", &error));
    QCOMPARE(error, QString("no program is reading from the pipe"));
    QVERIFY(QFileInfo(pipe).exists());
    QCOMPARE(filesIn(folder.path()), QStringList{"pipe"});
}

void TestFileWriting::pipeWithReaderAndInheritedDescriptor()
{
    const TestFolder folder(false);
    const QString pipe = folder.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // O_NONBLOCK lets the reading end open before there is a writer. It must be open first, since
    // the write below refuses a pipe without a reader.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QString error;
    QVERIFY2(writeFileAtomically(pipe, "through the pipe", &error), qPrintable(error));
    // Zeroed, so that the 16 bytes read are followed by a zero and QByteArray(buffer) ends there.
    char buffer[64] = {};
    QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(16));
    QCOMPARE(QByteArray(buffer), QByteArray("through the pipe"));
    ::close(reader);
    QCOMPARE(filesIn(folder.path()), QStringList{"pipe"});

    // "/dev/fd/N" writes to the descriptor itself, where a redirection put it.
    int ends[2];
    // The few bytes fit into the pipe's own buffer, so writing and then reading in one thread does
    // not block.
    QCOMPARE(::pipe(ends), 0);
    QVERIFY2(writeFileAtomically("/dev/fd/" + QString::number(ends[1]), "inherited", &error),
             qPrintable(error));
    ::close(ends[1]);
    // Without clearing, the tail of the longer first message would remain and the text would read
    // "inheritedhe pipe".
    std::memset(buffer, 0, sizeof buffer);
    QCOMPARE(::read(ends[0], buffer, sizeof buffer), ssize_t(9));
    QCOMPARE(QByteArray(buffer), QByteArray("inherited"));
    ::close(ends[0]);

    // A device is written, never replaced: /dev/full says why it cannot take the bytes.
    QVERIFY(!writeFileAtomically("/dev/full", "x", &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
}

void TestFileWriting::straysOfKilledWritersAreRemoved()
{
    const TestFolder folder(false);
    const QString list = folder.write("list.txt", "old list");
    const QByteArray native = QFile::encodeName(list);
    // Left by a kill: a temporary file of this list that nobody holds.
    const QByteArray stray = TemporaryFiles::temporaryPathFor(native);
    writeWholeFile(QFile::decodeName(stray), "half a list");
    // Another list's leftover and a user's file with a similar name stay.
    const QString otherStray =
        QFile::decodeName(TemporaryFiles::temporaryPathFor(QFile::encodeName(folder.filePath("other.txt"))));
    writeWholeFile(otherStray, "other");
    folder.write(".list.txt.keep", "mine");
    // One being written right now, by a live writer.
    ReplacingFile live(list);
    QVERIFY(live.open());
    QVERIFY(live.write("new list"));

    TemporaryFiles::removeStrays(native);
    QVERIFY(!QFile::exists(QFile::decodeName(stray)));
    QVERIFY(QFile::exists(otherStray));
    QVERIFY(folder.exists(".list.txt.keep"));
    QCOMPARE(filesIn(folder.path()).size(), 4); // list, its live temporary, other's stray, the user's file
    // The commit succeeds only if the clean-up left the live temporary alone. It is renamed over
    // list.txt, so one file fewer remains: the list, the other list's stray and the user's file.
    QVERIFY(live.commit());
    QCOMPARE(folder.read("list.txt"), QByteArray("new list"));
    QCOMPARE(filesIn(folder.path()).size(), 3);
}

void TestFileWriting::temporaryNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("short") << QByteArray("My_List.txt");
    // 255 bytes is the usual limit for a file name, so a temporary name can't just add to this one
    // and has to shorten it.
    QTest::newRow("longest name") << QByteArray(255, 'n');
    QTest::newRow("dot file") << QByteArray(".hidden");
}

void TestFileWriting::temporaryNames()
{
    QFETCH(QByteArray, name);
    const QByteArray temporary = TemporaryFiles::temporaryPathFor("/some/folder/" + name);
    QVERIFY(temporary.startsWith("/some/folder/."));
    // "/some/folder/" is 13 characters long, so this is the bare name with its leading dot.
    const QByteArray base = temporary.mid(13);
    QVERIFY(base.size() <= 255);
    QVERIFY(!base.contains('/'));
    QVERIFY(TemporaryFiles::isTemporaryName(base));
    // A temporary must not look like a list to whatever picks files by extension.
    QVERIFY(!base.endsWith(".txt"));
    // The other direction matters as much: a user's own file, ".hidden" included, must not be
    // taken for a leftover.
    QVERIFY(!TemporaryFiles::isTemporaryName(name));
    // Two calls for one file must differ, so that two writers do not share a temporary.
    QVERIFY(temporary != TemporaryFiles::temporaryPathFor("/some/folder/" + name));
}

void TestFileWriting::twoWritersOfDifferentKeysBothSurvive()
{
    // Two programs editing one theme, each writing keys of its own: each write reads the file,
    // changes one key and writes the whole file back. Every key must survive.
    const TestFolder folder;
    const QString theme = folder.filePath("Themes/Shared.txt");
    constexpr int kWrites = 150;
    // Writes a0 to a149 or b0 to b149, 300 keys in all. If reading and writing back were not one
    // locked step, a writer could put back a copy read before the other's last key was added. The
    // reference to theme is good because both threads are joined before it goes.
    auto writer = [&theme](char who) {
        for (int i = 0; i < kWrites; ++i)
            INI::WriteIni("Keys", QString("%1%2").arg(who).arg(i), "value", theme);
    };
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();
    int missing = 0;
    // A key that was overwritten reads as the default "lost". The losses are counted so that a
    // failure shows how many there were.
    for (int i = 0; i < kWrites; ++i)
        for (char who : {'a', 'b'})
            if (INI::ReadIni("Keys", QString("%1%2").arg(who).arg(i), "lost", theme) != "value")
                ++missing;
    QCOMPARE(missing, 0);
    // Neither temporary nor lock files may stay beside the theme.
    QCOMPARE(filesIn(folder.filePath("Themes")), QStringList{"Shared.txt"});
}

QTEST_GUILESS_MAIN(TestFileWriting)
#include "tst_filewriting.moc"

// The list creation run driven through a fake window: whole list files, status lines, abort,
// closing during a run and output that cannot be written.

#include "run/ListRun.h"
#include "run/StatusText.h"

#include "fileinfo/AudioFacts.h"

#include "controls/ControlValues.h"
#include "controls/ThemeKeys.h"
#include "files/ReplacingFile.h"
#include "files/TemporaryFiles.h"
#include "settings/IniFile.h"
#include "settings/StoredTemplate.h"
#include "support/FakeRunHost.h"
#include "support/PictureBytes.h"
#include "support/SmallFileSystem.h"
#include "support/TestFolder.h"
#include "support/TreeFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A host whose Body shows each file's number and name.
FakeRunHost numberedHost()
{
    FakeRunHost host;
    host.runValues.bodyTemplate = "%filenumber %filename";
    return host;
}

// Every file of a folder, dot files included: a temporary list left behind shows here.
QStringList filesIn(const QString& folder)
{
    // QDir leaves dot files out unless Hidden is given, and System adds entries such as broken
    // links. Without these flags a leftover with a leading dot would go unseen and the checks for
    // ".quorva-tmp" would pass for the wrong reason.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each test sets up m_host, builds a ListRun on it and compares the list file and what the host
// recorded. Many act in the middle of a run through onYield, which gets the number of yields so
// far: yield n comes after the header and files 1 to n-1 are done and before the Body of file n is
// read, so an abort at yield 3 leaves two files. Counting comes earlier and does not yield.
class TestListRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void wholeListByteForByte();
    void statusLines();
    void emptyDirectoryList();
    void headerAndFooterOffWithNoFiles();
    void listingRules();
    void wildcardRowsReadFilesFromTheirFolder();
    void bodyReadAfreshForEveryFile();
    void abort_data();
    void abort();
    void runGoneDuringYield();
    void unwritableOutput_data();
    void unwritableOutput();
    void failedWriteKeepsPreviousList_data();
    void failedWriteKeepsPreviousList();
    void leftoverOfKilledRunIsRemoved();
    void listInsideListedFolder();
    void folderRefusingNewFilesIsWrittenInPlace_data();
    void folderRefusingNewFilesIsWrittenInPlace();
    void inPlaceFailureKeepsPreviousList_data();
    void inPlaceFailureKeepsPreviousList();
    void longStoredHeaderStaysWhole();
    void walkedList();
    void walkWithAnUnreadableFolder();
    void stopWhileCountingWritesNothing();
    void stopWhileListingDeletesThePartialList();
    void separatorBetweenBodyBlocks_data();
    void separatorBetweenBodyBlocks();
    void separatorJoinsOneLine();
    void mediaFactsReadAheadInOrder();
    void footerTotalReadsFactsTheBodyDoesNotShow();
    void lineEnds_data();
    void lineEnds();

private:
    std::unique_ptr<TestFolder> m_folder;
    FakeRunHost m_host = numberedHost();
    FileInfo m_info;
    // Both folder paths end in "/", which a row needs to be listed as a folder; listingRules()
    // shows that the same path without it gives nothing.
    QString m_music;
    QString m_empty;
};

void TestListRun::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_folder = std::make_unique<TestFolder>();
    m_host = numberedHost();
    m_music = m_folder->mkdir("music") + '/';
    m_empty = m_folder->mkdir("empty") + '/';
    // The expected texts below rest on these sizes: 1,536, 5 and 0 bytes, 1,541 in all, and 10
    // more for sub/inner.txt when folders are walked. The order by name is .hidden, A.txt, b.txt.
    m_folder->write("music/b.txt", QByteArray(1536, 'x'));
    m_folder->write("music/A.txt", "12345");
    m_folder->write("music/.hidden", "");
    m_folder->mkdir("music/sub");
    m_folder->write("music/sub/inner.txt", "not listed");
    m_host.theme = m_folder->filePath("Themes/Plain.txt");
    // A "¬" in a stored text stands for a line break, so this header becomes two lines in the
    // list.
    QVERIFY(INI::WriteIni("Header", "Header", "Files:¬-----", m_host.theme));
    QVERIFY(INI::WriteIni("Footer", "Footer", "%filenumber files, %filesizeTotalB bytes", m_host.theme));
    m_host.runValues.filesizeTotalWidth = WidthValue("0");
    m_host.runValues.saveList = m_folder->filePath("list.txt");
}

void TestListRun::wholeListByteForByte()
{
    // The same folder given twice is listed twice: numbering runs on from 003 to 004, and the
    // total is 2 × 1,541 = 3,082. The empty folder between them adds no line.
    m_host.runValues.directories = {m_music, m_empty, m_music};
    // Unlike the stored header, a Body set directly in the run values keeps its "¬" as a plain
    // character, so each line ends with it.
    m_host.runValues.bodyTemplate = "%filenumber %filename %filesizeB¬";
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray("Files:\r\n-----\r\n"
                                                    "001 .hidden 0b¬\r\n"
                                                    "002 A.txt 5b¬\r\n"
                                                    "003 b.txt 1,536b¬\r\n"
                                                    "004 .hidden 0b¬\r\n"
                                                    "005 A.txt 5b¬\r\n"
                                                    "006 b.txt 1,536b¬\r\n"
                                                    "006 files, 3,082 bytes\r\n"));
    QCOMPARE(m_host.viewed, QStringList{m_host.runValues.saveList});
    QCOMPARE(run.errors(), 0);
}

void TestListRun::statusLines()
{
    m_host.runValues.directories = {m_music};
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_host.statuses, (QStringList{"Counting files...", "Creating list from 0/3 files...",
                                           "List created, with 0 error(s) encountered..."}));
    QCOMPARE(m_host.progressLines, (QStringList{"Creating list from file 1/3", "Creating list from file 2/3",
                                                "Creating list from file 3/3"}));
    // The button reads "Abort" for the length of the run and is set back once at its end; the
    // abort and failure tests expect the same pair.
    QCOMPARE(m_host.runStates, (QStringList{"Abort", "Create List"}));

    // A fresh host empties the recorded statuses and progress lines, so those of the first run
    // cannot satisfy the checks for the quiet one.
    m_host = numberedHost();
    m_host.runValues.directories = {m_music};
    m_host.runValues.saveList = m_folder->filePath("list2.txt");
    // Without progress the status gives the plain count, "3 files" instead of "0/3 files", and no
    // line is sent per file.
    m_host.runValues.progressStatus = false;
    ListRun quiet(m_host, m_info);
    quiet.run();
    QCOMPARE(m_host.statuses.value(1), QString("Creating list from 3 files..."));
    QVERIFY(m_host.progressLines.isEmpty());
}

void TestListRun::emptyDirectoryList()
{
    // No row is set at all. The run still counts as a success: header and footer are written, with
    // the file number as 000.
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray("Files:\r\n-----\r\n000 files, 0 bytes\r\n"));
    QCOMPARE(m_host.statuses.value(1), QString("Creating list from 0/0 files..."));
    QCOMPARE(m_host.statuses.last(), QString("List created, with 0 error(s) encountered..."));
}

void TestListRun::headerAndFooterOffWithNoFiles()
{
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.directories = {m_empty};
    ListRun run(m_host, m_info);
    run.run();
    // An empty list is still a list: the file must be created although nothing is written to it.
    // Its existence is checked on its own, because empty content alone would not prove it.
    QVERIFY(m_folder->exists("list.txt"));
    QCOMPARE(m_folder->read("list.txt"), QByteArray());
}

void TestListRun::listingRules()
{
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.bodyTemplate = "%filename";
    m_host.runValues.directories = {m_music + "*.TXT", m_folder->filePath("music"), m_music + "?.txt",
                                    m_folder->filePath("missing") + '/', m_music + "b.txt"};
    ListRun run(m_host, m_info);
    // Row by row this is 2 + 0 + 2 + 0 + 1 = 5. Counting before run() must not disturb the run,
    // which lists the same five files.
    QCOMPARE(run.CountFiles(), 5);
    run.run();
    // Wildcards ignore letter case, a folder without "/" and a missing folder give nothing,
    // and a file named by itself is listed.
    QCOMPARE(m_folder->read("list.txt"), QByteArray("A.txt\r\nb.txt\r\nA.txt\r\nb.txt\r\nb.txt\r\n"));
}

void TestListRun::wildcardRowsReadFilesFromTheirFolder()
{
    const QString wild = m_folder->mkdir("wild") + '/';
    QByteArray mp3(200, '\0');
    // An ID3v1 tag is the last 128 bytes of a file, so in 200 bytes it starts at 72: "TAG", then
    // the title. Eight bytes replace eight, which keeps the length at 200.
    mp3.replace(72, 8, "TAGTitle");
    m_folder->write("wild/song.mp3", mp3);
    m_folder->write("wild/shot.bmp", imageBytes(7, 5, "bmp"));
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.bodyTemplate = "%directory|%filename|%filesizeB|%mp3_title|%img_width";
    // The rows are a pattern for the track, a pattern whose letter case differs from the file's,
    // and a plain name. A variable that does not apply to a file comes out empty, which gives the
    // "||" in the picture rows.
    m_host.runValues.directories = {wild + "*.mp3", wild + "s?ot.BMP", wild + "shot.bmp"};
    ListRun run(m_host, m_info);
    run.run();
    // Each file is read from the row's folder; "%directory" still shows the row as typed.
    QCOMPARE(m_folder->read("list.txt"),
             (wild + "*.mp3|song.mp3|200b|Title|\r\n" + wild + "s?ot.BMP|shot.bmp|" +
              QString::number(m_folder->read("wild/shot.bmp").size()) + "b||7\r\n" + wild +
              "shot.bmp|shot.bmp|" + QString::number(m_folder->read("wild/shot.bmp").size()) + "b||7\r\n")
                 .toUtf8());
    QCOMPARE(run.errors(), 0);
}

void TestListRun::bodyReadAfreshForEveryFile()
{
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.directories = {m_music};
    // The second yield comes before the second file's Body is read, so A.txt already shows the new
    // text while .hidden keeps the old one.
    m_host.onYield = [this](int yields) {
        if (yields == 2)
            m_host.runValues.bodyTemplate = "changed %filename";
    };
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray("001 .hidden\r\nchanged A.txt\r\nchanged b.txt\r\n"));
}

void TestListRun::abort_data()
{
    QTest::addColumn<bool>("deleteIt");
    QTest::addColumn<bool>("previousList");
    QTest::addColumn<int>("atYield");
    QTest::addColumn<QByteArray>("partial");
    const QByteArray header = "Files:\r\n-----\r\n";
    // An abort at yield 3 finds the header and two files written; at yield 1 the header alone. The
    // partial text only matters for the rows answered No, since Yes removes it.
    const QByteArray two = header + "001 .hidden\r\n002 A.txt\r\n";
    QTest::newRow("answered Yes") << true << false << 3 << QByteArray();
    QTest::newRow("answered No") << false << false << 3 << two;
    QTest::newRow("answered Yes, previous list") << true << true << 3 << QByteArray();
    QTest::newRow("answered No, previous list") << false << true << 3 << two;
    QTest::newRow("at the first file, Yes, previous list") << true << true << 1 << QByteArray();
    QTest::newRow("at the first file, No, previous list") << false << true << 1 << header;
}

void TestListRun::abort()
{
    QFETCH(bool, deleteIt);
    QFETCH(bool, previousList);
    QFETCH(int, atYield);
    QFETCH(QByteArray, partial);
    const QByteArray previous = "the previous list\r\n";
    if (previousList)
        m_folder->write("list.txt", previous);
    m_host.runValues.directories = {m_music};
    m_host.deleteAnswer = deleteIt;
    ListRun run(m_host, m_info);
    // Set once the run exists, because the hook calls abort() on it. The checks inside show that
    // the new list is built elsewhere: up to this point list.txt is the previous one or absent.
    m_host.onYield = [&](int yields) {
        if (yields == atYield) {
            // Until it is answered, the list file is the previous one.
            QCOMPARE(m_folder->exists("list.txt"), previousList);
            if (previousList)
                QCOMPARE(m_folder->read("list.txt"), previous);
            run.abort();
            // The run has to keep the path it started with; the checks on list.txt below would
            // fail if the answer were applied to this changed name.
            m_host.runValues.saveList = "changed during the run";
        }
    };
    run.run();
    // One abort asks one question, and the loop must not go on to ask again or to report a created
    // list.
    QCOMPARE(m_host.questions, 1);
    QCOMPARE(m_host.statuses.last(), QString("List creation aborted by user..."));
    QCOMPARE(m_host.runStates, (QStringList{"Abort", "Create List"}));
    QVERIFY(m_host.viewed.isEmpty());
    QVERIFY(!run.isRunning());
    // Yes takes the partial list away and leaves the previous one as it was; No keeps the
    // partial list under the list's name.
    if (deleteIt && previousList)
        QCOMPARE(m_folder->read("list.txt"), previous);
    else if (deleteIt)
        QVERIFY(!m_folder->exists("list.txt"));
    else
        QCOMPARE(m_folder->read("list.txt"), partial);
    QCOMPARE(filesIn(m_folder->path()).filter(".quorva-tmp"), QStringList());
}

void TestListRun::runGoneDuringYield()
{
    // The window closes (and takes its run with it) while the run waits in its yield: the run
    // must end without touching anything that has gone.
    m_host.runValues.directories = {m_music};
    // A raw pointer, because the hook deletes the run while its run() is still on the stack.
    // Nothing after the call may use it, so the checks below go to the host and the folder, which
    // outlive it.
    auto* run = new ListRun(m_host, m_info);
    m_host.onYield = [&](int yields) {
        if (yields == 2) {
            run->abort();
            delete run;
            m_host.onYield = nullptr;
        }
    };
    run->run();
    QCOMPARE(m_host.questions, 1);
    // The count stays at 2: the loop did not go on to the third file after its object had gone.
    // The list then holds the header and the one file finished before the second yield, as after
    // an answer of No.
    QCOMPARE(m_host.yields, 2);
    QCOMPARE(m_folder->read("list.txt"), QByteArray("Files:\r\n-----\r\n001 .hidden\r\n"));
}

void TestListRun::unwritableOutput_data()
{
    QTest::addColumn<QString>("path");
    // The rows fail at different points: the missing folder and the empty name give nothing to
    // open, while /dev/full opens normally and refuses every write for want of space.
    QTest::newRow("missing folder") << "/nonexistent-folder/list.txt";
    QTest::newRow("full disk") << "/dev/full";
    QTest::newRow("no name") << "";
    QTest::newRow("ampersands in the path") << "/nonexistent-R&&B & Soul/list.txt";
}

void TestListRun::unwritableOutput()
{
    QFETCH(QString, path);
    m_host.runValues.directories = {m_music};
    m_host.runValues.saveList = path;
    ListRun run(m_host, m_info);
    run.run();
    // The checks here do not depend on which step failed: each failure must leave a reason, a
    // status line with the path and no claim that a list was created.
    QVERIFY(!run.writeError().isEmpty());
    // Status texts write a displayed "&" as "&&": the line shows the path exactly as it is.
    const QString shown = displayCaption(m_host.statuses.last());
    // For the last row the status holds "R&&&&B && Soul", which displayCaption() turns back into
    // "R&&B & Soul". Only the start is compared, since the reason in brackets comes from the
    // system and differs from row to row.
    QVERIFY2(shown.startsWith("The list could not be written to " + path + " ("), qPrintable(shown));
    QVERIFY(!m_host.statuses.last().contains("List created"));
    QVERIFY(m_host.viewed.isEmpty());
    QCOMPARE(m_host.runStates, (QStringList{"Abort", "Create List"}));
}

void TestListRun::failedWriteKeepsPreviousList_data()
{
    QTest::addColumn<bool>("realDisk");
    QTest::newRow("small full file system") << true;
    QTest::newRow("write fails for want of space") << false;
}

void TestListRun::failedWriteKeepsPreviousList()
{
    QFETCH(bool, realDisk);
    // One row needs a real file system with no space left, which cannot be mounted everywhere;
    // then that row is skipped and the injected failure still covers the case.
    SmallFileSystem disk;
    if (realDisk && !disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    const QString folder = realDisk ? disk.path() : m_folder->path();
    // 29 bytes × 80 = 2,320 bytes, far longer than the new list, so a truncated or partly
    // overwritten file could not pass for the previous one.
    const QByteArray previous = QByteArray("a line of the previous list\r\n").repeated(80);
    m_host.runValues.saveList = folder + "/list.txt";
    writeWholeFile(m_host.runValues.saveList, previous);
    m_host.runValues.directories = {m_music};
    // Filled only after the previous list has been written, which itself needs the space.
    if (realDisk)
        disk.fill();
    else
        WriteFaults::injectForTesting(WriteFaults::Step::Write, ENOSPC);
    ListRun run(m_host, m_info);
    run.run();
    // An injected fault stays set until it is given 0. This comes before the first check because a
    // failed QCOMPARE returns at once and would leave the fault on for the tests that follow.
    WriteFaults::injectForTesting(WriteFaults::Step::Write, 0);

    QCOMPARE(run.writeError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(m_host.statuses.last(), "The list could not be written to " + m_host.runValues.saveList + " (" +
                                         run.writeError() + ").");
    QVERIFY(m_host.viewed.isEmpty());
    QCOMPARE(readWholeFile(m_host.runValues.saveList), previous);
    QCOMPARE(filesIn(folder).filter(".quorva-tmp"), QStringList());
}

void TestListRun::leftoverOfKilledRunIsRemoved()
{
    // A run killed between creating its temporary list and renaming it leaves both behind.
    m_folder->write("list.txt", "the previous list\r\n");
    // The temporary path is derived from the list's own path. That is how a run can recognise what
    // an earlier run for the same list left behind and leave the file of other.txt alone.
    const QString stray =
        QFile::decodeName(TemporaryFiles::temporaryPathFor(QFile::encodeName(m_host.runValues.saveList)));
    writeWholeFile(stray, "half a li");
    const QString otherList = QFile::decodeName(
        TemporaryFiles::temporaryPathFor(QFile::encodeName(m_folder->filePath("other.txt"))));
    writeWholeFile(otherList, "another list being written");
    m_host.runValues.directories = {m_music};
    ListRun run(m_host, m_info);
    run.run();
    QVERIFY(m_folder->read("list.txt").startsWith("Files:"));
    QVERIFY(!QFile::exists(stray));
    QVERIFY(QFile::exists(otherList)); // not this list's: it may be in use
}

void TestListRun::listInsideListedFolder()
{
    // The list is one of the files it lists: it is listed as it was before the run, and the
    // temporary file being written beside it is not listed at all.
    m_host.runValues.saveList = m_music + "list.txt";
    // The previous content is 8 bytes long, and the new list has to show "list.txt 8b": the size
    // from before the run, not that of the list being written.
    m_folder->write("music/list.txt", "previous");
    writeWholeFile(
        QFile::decodeName(TemporaryFiles::temporaryPathFor(QFile::encodeName(m_host.runValues.saveList))),
        "a stray of another run");
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.bodyTemplate = "%filenumber %filename %filesizeB";
    m_host.runValues.directories = {m_music};
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(readWholeFile(m_host.runValues.saveList),
             QByteArray("001 .hidden 0b\r\n002 A.txt 5b\r\n003 b.txt 1,536b\r\n"
                        "004 list.txt 8b\r\n"));
}

void TestListRun::folderRefusingNewFilesIsWrittenInPlace_data()
{
    QTest::addColumn<int>("abortAnswer"); // -1: no abort; 0: No; 1: Yes
    QTest::newRow("whole run") << -1;
    QTest::newRow("aborted, No") << 0;
    QTest::newRow("aborted, Yes") << 1;
}

void TestListRun::folderRefusingNewFilesIsWrittenInPlace()
{
    // As root the folder's permissions stop nothing: the refusal is the one the system gives.
    QFETCH(int, abortAnswer);
    m_folder->write("list.txt", "the previous list\r\n");
    m_host.runValues.directories = {m_music};
    // Only the row with 1 answers Yes. For -1 no hook is set, so the question is never asked.
    m_host.deleteAnswer = abortAnswer == 1;
    ListRun run(m_host, m_info);
    if (abortAnswer >= 0)
        m_host.onYield = [&](int yields) {
            // At the second yield one file is done, so an answer of No leaves the header and 001
            // .hidden.
            if (yields == 2)
                run.abort();
        };
    // Refusing the Create step stops the temporary file from being made, so the run has to write
    // into the existing list itself. It must be off again before the checks, which can return
    // early.
    WriteFaults::injectForTesting(WriteFaults::Step::Create, EACCES);
    run.run();
    WriteFaults::injectForTesting(WriteFaults::Step::Create, 0);
    // Being refused a new file is no failure of the run: it finishes or is aborted as usual, with
    // nothing to report.
    QVERIFY2(run.writeError().isEmpty(), qPrintable(run.writeError()));
    if (abortAnswer < 0)
        QCOMPARE(m_folder->read("list.txt"),
                 QByteArray("Files:\r\n-----\r\n001 .hidden\r\n002 A.txt\r\n003 b.txt\r\n"
                            "003 files, 1,541 bytes\r\n"));
    else if (abortAnswer == 0)
        QCOMPARE(m_folder->read("list.txt"), QByteArray("Files:\r\n-----\r\n001 .hidden\r\n"));
    else
        QCOMPARE(m_folder->read("list.txt"), QByteArray("the previous list\r\n"));
    QCOMPARE(filesIn(m_folder->path()).filter(".quorva-tmp"), QStringList());
}

void TestListRun::inPlaceFailureKeepsPreviousList_data()
{
    QTest::addColumn<int>("fault"); // -1: a real full file system, else the step that fails
    QTest::newRow("small full file system") << -1;
    // The last two rows separate two moments of writing in place: reserving the space for the new
    // list and writing its bytes. Either one may fail, and neither may cost the previous list.
    QTest::newRow("no room for the list") << int(WriteFaults::Step::Room);
    QTest::newRow("a write fails") << int(WriteFaults::Step::Write);
}

void TestListRun::inPlaceFailureKeepsPreviousList()
{
    // A list in a folder that refuses new files: until the new list is whole and its room is
    // reserved, the previous one stays as it was, during the run as after a failure.
    QFETCH(int, fault);
    SmallFileSystem disk;
    if (fault < 0 && !disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    const QString folder = fault < 0 ? disk.path() : m_folder->path();
    const QByteArray previous("the previous list\r\n");
    m_host.runValues.saveList = folder + "/list.txt";
    writeWholeFile(m_host.runValues.saveList, previous);
    m_host.runValues.directories = {m_music};
    // Three files at about 3,000 characters each make some 9 KB, against 19 bytes before, so the
    // new list cannot fit into space the old one already holds.
    m_host.runValues.bodyTemplate =
        "%filename " + QString(3000, 'x'); // more blocks than the previous list holds
    QByteArray duringTheRun;
    m_host.onYield = [&](int yields) {
        if (yields == 2)
            duringTheRun = readWholeFile(m_host.runValues.saveList);
    };
    if (fault < 0)
        disk.fill();
    else
        WriteFaults::injectForTesting(WriteFaults::Step(fault), ENOSPC);
    // Set in addition to the fault above. Both hold at once, since each step keeps its own error:
    // Create forces writing in place, and the other makes that fail. Each is therefore reset by
    // itself afterwards.
    WriteFaults::injectForTesting(WriteFaults::Step::Create, EACCES);
    ListRun run(m_host, m_info);
    run.run();
    WriteFaults::injectForTesting(WriteFaults::Step::Create, 0);
    if (fault >= 0)
        WriteFaults::injectForTesting(WriteFaults::Step(fault), 0);

    QCOMPARE(duringTheRun, previous);
    QCOMPARE(run.writeError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readWholeFile(m_host.runValues.saveList), previous);
    QCOMPARE(filesIn(folder).filter(".quorva-tmp"), QStringList());
}

void TestListRun::longStoredHeaderStaysWhole()
{
    // A stored text of 300 characters must come back uncut, and the "¬" behind it must still
    // become a line break. With no rows and no footer, the list holds nothing but this header.
    const QString longHeader = QString(300, 'h') + "¬end";
    QVERIFY(INI::WriteIni("Header", "Header", longHeader, m_host.theme));
    m_host.runValues.insertFooter = false;
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray(300, 'h') + "\r\nend\r\n");
}

void TestListRun::walkedList()
{
    const QString root = layWalkTree(m_folder->filePath("tree"));
    // The pattern of the first row applies in every folder of the walk and ignores letter case,
    // which is why z.TXT is listed. The second row has no pattern, so its .hidden is listed too.
    m_host.runValues.directories = {root + "*.txt", m_music};
    m_host.runValues.recurseDirectories = true;
    m_host.runValues.totalDirs = 2;
    m_host.runValues.bodyTemplate = "%filenumber %directory|%filename %filesizeB";
    INI::WriteIni("Header", "Header", "%directory %totaldirs", m_host.theme);
    INI::WriteIni("Footer", "Footer", "%directory %filenumber %filesizeTotalB", m_host.theme);
    ListRun run(m_host, m_info);
    // The pattern gives 7 files with 1+3+2+4+5+6+7 = 28 bytes and the music folder 4 with
    // 0+5+1,536+10 = 1,551, which makes the footer's 011 and 1,579. A folder's own files come
    // before its subfolders, and folders are ordered without regard to letter case.
    run.run();
    // Every file sees the folder that holds it; header and footer see the rows.
    const QByteArray r = root.toUtf8();
    const QByteArray m = m_music.toUtf8();
    QCOMPARE(m_folder->read("list.txt"), QByteArray(r +
                                                    "*.txt 2\r\n"
                                                    "001 " +
                                                    r +
                                                    "|A.txt 1b\r\n"
                                                    "002 " +
                                                    r +
                                                    "|b.txt 3b\r\n"
                                                    "003 " +
                                                    r +
                                                    ".dotdir/|dotted.txt 2b\r\n"
                                                    "004 " +
                                                    r +
                                                    "locked/|secret.txt 4b\r\n"
                                                    "005 " +
                                                    r +
                                                    "sub/|inner.txt 5b\r\n"
                                                    "006 " +
                                                    r +
                                                    "sub/deeper/|deep.txt 6b\r\n"
                                                    "007 " +
                                                    r +
                                                    "Zed/|z.TXT 7b\r\n"
                                                    "008 " +
                                                    m +
                                                    "|.hidden 0b\r\n"
                                                    "009 " +
                                                    m +
                                                    "|A.txt 5b\r\n"
                                                    "010 " +
                                                    m +
                                                    "|b.txt 1,536b\r\n"
                                                    "011 " +
                                                    m + "sub/|inner.txt 10b\r\n" + m + " 011 1,579\r\n"));
    QCOMPARE(m_host.statuses.value(1), QString("Creating list from 0/11 files..."));
    QCOMPARE(m_host.progressLines.last(), QString("Creating list from file 11/11"));
    QCOMPARE(run.errors(), 0);
    // The host is shown the row, not the folder inside it that the walk has reached: the last file
    // lies in music/sub/.
    QCOMPARE(m_host.directoriesSeen.last(), m_music);
}

void TestListRun::walkWithAnUnreadableFolder()
{
    const QString root = layWalkTree(m_folder->filePath("tree"));
    m_host.runValues.directories = {root};
    m_host.runValues.recurseDirectories = true;
    // The direction applies to folders as well: they are walked in reversed name order, Zed/, then
    // sub/ with deeper/, then .dotdir/. A folder's own files still come before its subfolders.
    m_host.runValues.sortOrder = SortOrder::Size;
    m_host.runValues.sortDescending = true;
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.bodyTemplate = "%filename";
    {
        // Has to cover the whole run, because the folder must be unreadable for the count and for
        // the list alike; the end of the block makes it readable again.
        const Unreadable lock(m_folder->filePath("tree"));
        ListRun run(m_host, m_info);
        run.run();
        QCOMPARE(run.errors(), 1);
    }
    // Largest first inside each folder (names break the tie, reversed too); the locked folder is
    // skipped, counted and named.
    QCOMPARE(m_folder->read("list.txt"),
             QByteArray("linkToFile\r\nb.txt\r\nA.txt\r\n.hidden\r\nz.TXT\r\ninner.txt\r\ndeep.txt\r\n"
                        "dotted.txt\r\n"));
    // The count leaves the locked folder out as well, so its 8 agrees with the lines written. The
    // folder still makes one error, not one for the count and another for the list.
    QCOMPARE(m_host.statuses.value(1), QString("Creating list from 0/8 files..."));
    QCOMPARE(m_host.statuses.last(),
             "List created, with 1 error(s) encountered... Could not read " + root + "locked/.");
    QCOMPARE(m_host.foldersNotRead, QStringList{root + "locked/ (Permission denied)"});
}

void TestListRun::stopWhileCountingWritesNothing()
{
    const QString root = layWalkTree(m_folder->filePath("tree"));
    m_host.runValues.directories = {root, root};
    m_host.runValues.recurseDirectories = true;
    // Answers yes the first time it is asked, which is during the count. Nothing has been opened
    // by then, so there is no list to keep or delete, and no file is reached that would yield.
    m_host.onStopAsked = [] { return true; };
    ListRun run(m_host, m_info);
    run.run();
    QVERIFY(!m_folder->exists("list.txt"));
    QCOMPARE(m_host.statuses, (QStringList{"Counting files...", "List creation aborted by user..."}));
    // The button is the abort button for the count too.
    QCOMPARE(m_host.runStates, (QStringList{"Abort", "Create List"}));
    QCOMPARE(m_host.yields, 0);
}

void TestListRun::stopWhileListingDeletesThePartialList()
{
    const QString dir = m_folder->mkdir("many");
    // Enough entries for the run to ask about stopping while it is still reading this one folder,
    // before its first file is reached.
    for (int i = 0; i < 20000; ++i)
        m_folder->write("many/f" + QString::number(i), "");
    m_host.runValues.directories = {m_music, dir + '/'};
    m_host.deleteAnswer = true;
    // Asked while counting (a few times) and then while the second folder is read.
    int asked = 0;
    bool pastMusic = false;
    // The three music files give yields 1 to 3. Until the third, the stop hook answers no, so the
    // count of both folders goes through and the stop falls into the reading of the second.
    m_host.onYield = [&](int yields) { pastMusic = yields >= 3; };
    m_host.onStopAsked = [&] { return ++asked > 0 && pastMusic; };
    ListRun run(m_host, m_info);
    run.run();
    // A fourth yield would mean that a file of the large folder had been started before the stop
    // took effect.
    QCOMPARE(m_host.yields, 3);
    QCOMPARE(m_host.questions, 1);
    QVERIFY(!m_folder->exists("list.txt"));
    QCOMPARE(m_host.statuses.last(), QString("List creation aborted by user..."));
    QCOMPARE(m_host.runStates, (QStringList{"Abort", "Create List"}));
}

void TestListRun::separatorBetweenBodyBlocks_data()
{
    QTest::addColumn<int>("files");
    QTest::newRow("no file") << 0;
    QTest::newRow("one file") << 1;
    QTest::newRow("three files") << 3;
}

void TestListRun::separatorBetweenBodyBlocks()
{
    // A JSON array: the separator stands between two objects only, never before the first or
    // after the last, and its stored "¬" is a line break.
    QFETCH(int, files);
    const QString folder = m_folder->mkdir("data") + '/';
    // Raw bytes, so that a name that is not UTF-8 can be made; modified 5 March 2024 13:07:09 UTC.
    const QList<QByteArray> names = {"a \"quoted\" \\ name", "b\xFF\xFE bytes", "c\nnewline"};
    const timespec times[2] = {{1709644029, 0}, {1709644029, 0}};
    // The temporary folder cannot remove a name that is not UTF-8.
    auto removeFiles = qScopeGuard([&] {
        // Runs on every return, also that of a failed check. unlink() just fails for a name that
        // was not created, so the rows with fewer files need no case of their own.
        for (const QByteArray& name : names)
            ::unlink(QByteArray(QFile::encodeName(folder) + name).constData());
    });
    for (int i = 0; i < files; ++i) {
        const QByteArray path = QFile::encodeName(folder) + names[i];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        // File i gets the first i+1 characters, so the sizes 1, 2 and 3 tell the objects apart.
        QCOMPARE(::write(fd, "12345", size_t(i + 1)), ssize_t(i + 1));
        // Comes after the write, which would set the modification time to the present again.
        QCOMPARE(::futimens(fd, times), 0);
        ::close(fd);
    }
    INI::WriteIni("Header", "Header", "[", m_host.theme);
    INI::WriteIni("Footer", "Footer", "]", m_host.theme);
    m_host.runValues.directories = {folder};
    m_host.runValues.bodyTemplate =
        "  {\"name\": \"%filename\", \"path\": \"%fullpath\", \"size\": %filebytes, "
        "\"modified\": \"%filemodified\"}";
    // Escapes the values put in for the variables and leaves the Body's own quotes alone; escaping
    // the finished text would break the JSON around the values.
    m_host.runValues.escapeValues = Escaping::Json;
    m_host.runValues.separator = ",¬";
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(run.errors(), 0);

    const QByteArray bytes = m_folder->read("list.txt");
    // fromUtf8() puts a replacement character in place of invalid bytes, so the round trip gives
    // the same bytes only if they were valid to begin with.
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // valid UTF-8 whatever the names' bytes
    QVERIFY(bytes.startsWith("[\r\n"));
    QVERIFY(bytes.endsWith(files ? "}\r\n]\r\n" : "[\r\n]\r\n"));
    // One separator fewer than files; qMax covers the row without files, where the difference
    // would be -1.
    QCOMPARE(bytes.count(",\r\n"), qMax(0, files - 1));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonArray array = json.array();
    QCOMPARE(array.size(), files);
    for (int i = 0; i < files; ++i) {
        const QJsonObject object = array[i].toObject();
        // Decoding replaces the invalid bytes of the second name just as the list has to, so the
        // expected text holds replacement characters there too.
        const QString name = QString::fromUtf8(names[i]);
        QCOMPARE(object.value("name").toString(), name);
        QCOMPARE(object.value("path").toString(), folder + name);
        QCOMPARE(object.value("size").toInteger(), i + 1);
        QCOMPARE(object.value("modified").toString(), QString("2024-03-05T13:07:09+00:00"));
    }
}

void TestListRun::separatorJoinsOneLine()
{
    m_host.runValues.insertHeader = m_host.runValues.insertFooter = false;
    m_host.runValues.directories = {m_music};
    m_host.runValues.bodyTemplate = "%filename";
    // With a separator that has no line break, all files share one line; the line end after the
    // last file is still written, so whatever follows starts on a new line.
    m_host.runValues.separator = ", ";
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray(".hidden, A.txt, b.txt\r\n"));

    // Taken afresh for every file, like the Body: emptied, it gives line ends again.
    m_host.yields = 0;
    // With the count reset above, yield 2 again means the second file. The separator after .hidden
    // was taken before that, so A.txt still follows ", "; the emptied one takes effect between
    // A.txt and b.txt.
    m_host.onYield = [this](int yields) {
        if (yields == 2)
            m_host.runValues.separator.clear();
    };
    ListRun again(m_host, m_info);
    again.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray(".hidden, A.txt\r\nb.txt\r\n"));
}

void TestListRun::mediaFactsReadAheadInOrder()
{
    // More tracks than the readers run ahead, so the readers wait for the list and catch up again.
    const QString tracks = m_folder->mkdir("tracks") + '/';
    const QByteArray opus = readWholeFile(QUORVA_MEDIA_FIXTURES "/silence.opus");
    const int copies = 300;
    for (int i = 0; i < copies; ++i)
        m_folder->write(QString("tracks/%1.opus").arg(i, 3, 10, QChar('0')), opus);
    m_folder->write("tracks/x.mp3", readWholeFile(QUORVA_MEDIA_FIXTURES "/silence.mp3"));
    m_folder->write("tracks/y.txt", "not audio");
    m_host.runValues.directories = {tracks};
    m_host.runValues.insertHeader = false;
    QVERIFY(INI::WriteIni("Footer", "Footer", "%audio_lengthTotal", m_host.theme));
    m_host.runValues.bodyTemplate = "%filename %audio_seconds %audio_format %audio_lengthTotal";
    ListRun run(m_host, m_info);
    run.run();
    QString expected;
    // Each track lasts one second, so after track i the running total is i+1 seconds. Names padded
    // to three digits sort in the same order as their numbers, which shows that facts read ahead
    // still reach the list in order.
    for (int i = 0; i < copies; ++i)
        expected += QString("%1.opus 1 Opus %2\r\n").arg(i, 3, 10, QChar('0')).arg(playingTimeText(i + 1));
    // 300 tracks and the MP3 make 301 seconds, 5:01. The text file has neither seconds nor format,
    // which leaves three spaces in a row, and it does not change the total.
    expected += "x.mp3 1 MP3 5:01\r\ny.txt   5:01\r\n5:01\r\n";
    QCOMPARE(QString::fromUtf8(m_folder->read("list.txt")), expected);
}

void TestListRun::footerTotalReadsFactsTheBodyDoesNotShow()
{
    m_folder->write("music/a.flac", readWholeFile(QUORVA_MEDIA_FIXTURES "/silence.flac"));
    m_folder->write("music/b.m4a", readWholeFile(QUORVA_MEDIA_FIXTURES "/silence.m4a"));
    m_host.runValues.directories = {m_music};
    m_host.runValues.insertHeader = false;
    // The Body asks for no audio facts, so they have to be read for the footer's sake alone. Two
    // tracks of one second give 0:02, and the text files add nothing.
    m_host.runValues.bodyTemplate = "%filename";
    QVERIFY(INI::WriteIni("Footer", "Footer", "Playing time %audio_lengthTotal", m_host.theme));
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), QByteArray(".hidden\r\na.flac\r\nA.txt\r\nb.m4a\r\nb.txt\r\n"
                                                    "Playing time 0:02\r\n"));
}

// Starts a QCoreApplication, so no display is needed. Test methods defined below this line run as
// well: moc finds them by their declaration in the class.
QTEST_GUILESS_MAIN(TestListRun)
#include "tst_listrun.moc"

void TestListRun::lineEnds_data()
{
    QTest::addColumn<LineEnd>("lineEnds");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("list");
    // Every line of the theme's own text ends as chosen; a carriage return inside a file's name
    // is the name's and stays.
    QTest::newRow("a theme without the choice") << ExpansionOptions().lineEnds << ""
                                                << QByteArray("Files:\r\n-----\r\n001 a\rb\r\n  1b\r\n"
                                                              "002 c\r\n  2b\r\n002 files, 3 bytes\r\n");
    // The "¬" of the separator takes the chosen line end too. The last file gets no comma but
    // still ends its line, so the footer starts on its own.
    QTest::newRow("CR LF") << LineEnd::CrLf << ",¬"
                           << QByteArray("Files:\r\n-----\r\n001 a\rb\r\n  1b,\r\n"
                                         "002 c\r\n  2b\r\n002 files, 3 bytes\r\n");
    // Only the single "\r" inside the name a\rb remains here; each CR LF that belongs to the
    // theme's text has become LF.
    QTest::newRow("LF") << LineEnd::Lf << ""
                        << QByteArray("Files:\n-----\n001 a\rb\n  1b\n002 c\n  2b\n002 files, 3 bytes\n");
    QTest::newRow("LF between separators")
        << LineEnd::Lf << ",¬"
        << QByteArray("Files:\n-----\n001 a\rb\n  1b,\n002 c\n  2b\n002 files, 3 bytes\n");
}

void TestListRun::lineEnds()
{
    QFETCH(LineEnd, lineEnds);
    QFETCH(QString, separator);
    QFETCH(QByteArray, list);
    m_folder->write("names/a\rb", "1");
    m_folder->write("names/c", "22");
    m_host.runValues.directories = {m_folder->filePath("names") + '/'};
    // The template contains a CR LF itself, so the LF rows show that line breaks within a block
    // are converted, not just those between blocks.
    m_host.runValues.bodyTemplate = "%filenumber %filename\r\n  %filesizeB";
    m_host.runValues.lineEnds = lineEnds;
    m_host.runValues.separator = separator;
    ListRun run(m_host, m_info);
    run.run();
    QCOMPARE(m_folder->read("list.txt"), list);
}

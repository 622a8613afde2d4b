// Tests of the directory list on the Main page and its file Settings/Dirs.txt, and of choosing
// the list file: on the real window, started as the program starts it.

#include "mainwindow/DirectoryListEditor.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "widgets/ItemTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

// Starts the real main window on a temporary folder and works its directory list by clicks,
// double-clicks, drops and direct calls, with scripted dialogs in place of real ones. Most tests
// write Dirs.txt, start the window, queue the answers the dialogs will give, act, and then compare
// the rows on screen, the status line and the bytes on disk. The order matters: files are read at
// the start, and a dialog takes its answer while the click is still being handled. Saving is told
// from not saving by line ends, because a save writes CR LF whatever the file had before. The path
// here is relative to the test folder.
const QString kDirs = QStringLiteral("Settings/Dirs.txt");

} // namespace

// The fixture supplies the folder, the window and the dialogs. A dialog with no queued answer
// behaves as if it were cancelled, or answered No, and is still recorded in calls.
class TestDirectoryList : public QObject, private MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadReadsEveryLine_data();
    void loadReadsEveryLine();
    void loadAppends();
    void addDirectoriesHandedOver();
    void addDirectory_data();
    void addDirectory();
    void addCancelled();
    void editByDoubleClick_data();
    void editByDoubleClick();
    void doubleClickWithoutCurrentRowDoesNothing();
    void removeSelectedKeepsTheOthersInOrder();
    void removeSelectedWithNothingSelectedStillSaves();
    void removeAll_data();
    void removeAll();
    void saveListChosen();
    void saveListCancelled();
    void saveListUnwritableSettings_data();
    void saveListUnwritableSettings();
    void unwritableDirsFile_data();
    void unwritableDirsFile();
    void dropFromAFileManager_data();
    void dropFromAFileManager();

private:
    // Asks the window each time, so it stays right after a test has destroyed the window and
    // started a new one. A kept pointer would dangle.
    QListWidget* list() { return m_window->controls().lvwDirectories; }
    QString status() { return m_window->controls().labStatus->text(); }
    // Reads the file itself, so it shows what was saved and not what the window holds. "<missing>"
    // sets an absent key apart from an empty value.
    QString iniValue(const QString& section, const QString& key)
    {
        return INI::ReadIni(section, key, QStringLiteral("<missing>"),
                            m_folder->filePath("Settings/Quorva.ini"));
    }
};

// Leaves the window unstarted, so each test can first put its own files in place.
void TestDirectoryList::init()
{
    setUpFolder();
}

void TestDirectoryList::cleanup()
{
    tearDown();
}

void TestDirectoryList::loadReadsEveryLine_data()
{
    QTest::addColumn<QByteArray>("file"); // a null array: no Dirs.txt at all
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("CR LF") << QByteArray("/a/\r\n/b/\r\n") << QStringList{"/a/", "/b/"};
    QTest::newRow("CR") << QByteArray("/a/\r/b/\r") << QStringList{"/a/", "/b/"};
    QTest::newRow("LF") << QByteArray("/a/\n/b/\n") << QStringList{"/a/", "/b/"};
    // Mixed line ends in one file are each recognised, and the last line counts without one. "/d"
    // gets no slash: loading does not complete paths.
    QTest::newRow("no end after the last line")
        << QByteArray("/a/\r\n/b/\r/c/\n/d") << QStringList{"/a/", "/b/", "/c/", "/d"};
    QTest::newRow("duplicates stay") << QByteArray("/x/\r\n/y/\r\n/x/\r\n")
                                     << QStringList{"/x/", "/y/", "/x/"};
    // CR LF is one line end. Taken as two, this text would give four empty entries instead of two.
    // The end after "/b/" closes that line and starts no further entry.
    QTest::newRow("empty lines are empty entries")
        << QByteArray("/a/\r\n\r\n\n/b/\r\n") << QStringList{"/a/", "", "", "/b/"};
    QTest::newRow("typed paths as they are")
        << QByteArray(" /with blank \r\nrelative\r\n") << QStringList{" /with blank ", "relative"};
    // An empty array is not a null one: here the file exists with no bytes, in the next row it
    // does not exist.
    QTest::newRow("empty file") << QByteArray("") << QStringList{};
    QTest::newRow("no file") << QByteArray() << QStringList{};
}

void TestDirectoryList::loadReadsEveryLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    if (!file.isNull())
        m_folder->write(kDirs, file);

    start();

    QCOMPARE(itemTexts(list()), expected);
    // Loading never rewrites the file.
    QCOMPARE(m_folder->exists(kDirs), !file.isNull());
    // The rows with bare CR or LF would show a rewrite, since a save would turn their line ends
    // into CR LF.
    QCOMPARE(m_folder->read(kDirs), file.isNull() ? QByteArray() : file);
}

void TestDirectoryList::loadAppends()
{
    m_folder->write(kDirs, "/a/\r\n");
    start();
    // The start has already loaded the file once, so this second load adds the same row below the
    // first. A caller who wants a reload must clear the list before.
    m_window->directories().LoadDirectories();
    QCOMPARE(itemTexts(list()), (QStringList{"/a/", "/a/"}));
}

void TestDirectoryList::addDirectoriesHandedOver()
{
    // Folders from the command line or another start join the list as "Add Directory" adds them.
    m_folder->write(kDirs, "/a/\r\n");
    start();
    // One path comes without a closing slash and one with it; both must end up with exactly one.
    m_window->directories().addDirectories({m_folder->mkdir("one"), m_folder->mkdir("two") + '/'});
    const QStringList rows{"/a/", m_folder->filePath("one") + '/', m_folder->filePath("two") + '/'};
    QCOMPARE(itemTexts(list()), rows);
    QCOMPARE(m_folder->read(kDirs), (rows.join("\r\n") + "\r\n").toUtf8());
}

void TestDirectoryList::addDirectory_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("stored");

    QTest::newRow("a slash is appended") << "/data/music"
                                         << "/data/music/";
    // Appending without a look at the last character would turn this into "//".
    QTest::newRow("the root stays as it is") << "/"
                                             << "/";
    QTest::newRow("a closing slash is kept") << "/data/x/"
                                             << "/data/x/";
    // Qt can take a single ampersand in a text as a shortcut mark. The row, the status line and
    // the file must all hold it once, neither lost nor doubled.
    QTest::newRow("an ampersand shows as it is") << "/data/Rock & Roll"
                                                 << "/data/Rock & Roll/";
    // Adding does not look for duplicates: "/first/" is then listed twice.
    QTest::newRow("the same as an existing row") << "/first"
                                                 << "/first/";
}

void TestDirectoryList::addDirectory()
{
    QFETCH(QString, picked);
    QFETCH(QString, stored);
    // The bare LF is deliberate: after the add, the old row too must end in CR LF, which shows
    // that the whole list is written and not just the new line.
    m_folder->write(kDirs, "/first/\n");
    start();
    m_dialogs->textAnswers.enqueue(picked);

    QTest::mouseClick(m_window->controls().cmdSelectDir, Qt::LeftButton);

    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QStringLiteral("pickFolder"));
    QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("Select the folder to list the contents of..."));
    QCOMPARE(m_dialogs->calls[0].text, QDir::homePath());
    QCOMPARE(itemTexts(list()), (QStringList{"/first/", stored}));
    QCOMPARE(status(), "Added directory to scan list: " + stored + " ...");
    QCOMPARE(m_folder->read(kDirs), "/first/\r\n" + stored.toUtf8() + "\r\n");
}

void TestDirectoryList::addCancelled()
{
    m_folder->write(kDirs, "/first/\n");
    start();

    // No answer is queued, so the folder dialog returns nothing, as when the user cancels it.
    m_window->controls().cmdSelectDir->click();

    QCOMPARE(m_dialogs->count("pickFolder"), 1);
    QCOMPARE(status(), QStringLiteral("No directory selected..."));
    QCOMPARE(itemTexts(list()), QStringList{"/first/"});
    // The LF is still there, so cancelling did not save.
    QCOMPARE(m_folder->read(kDirs), QByteArray("/first/\n"));
}

void TestDirectoryList::editByDoubleClick_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed path kept exactly") << "/tmp/Edited"
                                             << "/tmp/Edited";
    QTest::newRow("cancel changes nothing") << ""
                                            << "/b/";
}

void TestDirectoryList::editByDoubleClick()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    m_folder->write(kDirs, "/a/\r\n/b/\r\n/c/\r\n");
    start();
    // For the cancel row the queue stays empty, which the prompt reports as cancelled.
    if (!answer.isEmpty())
        m_dialogs->textAnswers.enqueue(answer);

    // A double-click starts with a press, which makes the row current.
    const QRect row = list()->visualItemRect(list()->item(1));
    // The row's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row.center());

    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QStringLiteral("promptText"));
    QCOMPARE(m_dialogs->calls[0].text, QStringLiteral("Enter or modify the selected path..."));
    QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("Edit path..."));
    // The prompt opens with the row's present path, which shows that the clicked row is edited and
    // not the first one.
    QCOMPARE(m_dialogs->calls[0].extra, QStringLiteral("/b/"));
    QCOMPARE(itemTexts(list()), (QStringList{"/a/", expected, "/c/"}));
    // The edit stays on screen only until the next add or removal writes the list.
    QCOMPARE(m_folder->read(kDirs), QByteArray("/a/\r\n/b/\r\n/c/\r\n"));

    m_dialogs->textAnswers.enqueue(QStringLiteral("/d"));
    m_window->controls().cmdSelectDir->click();
    // The add writes the earlier edit along with the new row. The picked "/d" gains a slash, but
    // the typed "/tmp/Edited" is stored without one.
    QCOMPARE(m_folder->read(kDirs), "/a/\r\n" + expected.toUtf8() + "\r\n/c/\r\n/d/\r\n");
}

void TestDirectoryList::doubleClickWithoutCurrentRowDoesNothing()
{
    m_folder->write(kDirs, "/a/\r\n/b/\r\n");
    start();
    // Takes away any current row the start may have set; otherwise the double-click could open the
    // prompt for it.
    list()->setCurrentItem(nullptr);
    QCOMPARE(list()->currentRow(), -1);

    // Below the last row: no row is hit and none is current.
    const QRect last = list()->visualItemRect(list()->item(1));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));

    QCOMPARE(m_dialogs->calls.size(), 0);
    QCOMPARE(itemTexts(list()), (QStringList{"/a/", "/b/"}));
}

void TestDirectoryList::removeSelectedKeepsTheOthersInOrder()
{
    m_folder->write(kDirs, "/r0/\r\n/r1/\r\n/r2/\r\n/r3/\r\n/r4/\r\n");
    start();
    // Two rows with a gap test the order of removal. Once row 1 is gone, row 3 has moved to place
    // 2, so a removal by the old numbers from the front would take "/r4/" instead of "/r3/".
    list()->item(1)->setSelected(true);
    list()->item(3)->setSelected(true);

    QTest::mouseClick(m_window->controls().cmdRemoveSelectedDirectories, Qt::LeftButton);

    QCOMPARE(itemTexts(list()), (QStringList{"/r0/", "/r2/", "/r4/"}));
    QCOMPARE(m_folder->read(kDirs), QByteArray("/r0/\r\n/r2/\r\n/r4/\r\n"));
    // Unlike Remove All, this button asks nothing first.
    QCOMPARE(m_dialogs->calls.size(), 0);
}

void TestDirectoryList::removeSelectedWithNothingSelectedStillSaves()
{
    // Bare LF and no end after the last line: the CR LF in the file afterwards proves that it was
    // written although no row was removed.
    m_folder->write(kDirs, "/a/\n/b/");
    start();
    const QString before = status();
    list()->clearSelection();

    m_window->controls().cmdRemoveSelectedDirectories->click();

    QCOMPARE(itemTexts(list()), (QStringList{"/a/", "/b/"}));
    QCOMPARE(m_folder->read(kDirs), QByteArray("/a/\r\n/b/\r\n"));
    QCOMPARE(status(), before);
}

void TestDirectoryList::removeAll_data()
{
    QTest::addColumn<QByteArray>("file"); // a null array: no Dirs.txt at all
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<QByteArray>("fileAfter");

    QTest::newRow("yes") << QByteArray("/a/\r\n/b/\r\n") << true << QStringList{} << QByteArray("");
    QTest::newRow("no") << QByteArray("/a/\n/b/\n") << false << QStringList{"/a/", "/b/"}
                        << QByteArray("/a/\n/b/\n");
    // The question is asked even with no rows, and Yes creates an empty Dirs.txt where there was
    // none.
    QTest::newRow("empty list, yes") << QByteArray() << true << QStringList{} << QByteArray("");
}

void TestDirectoryList::removeAll()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, yes);
    QFETCH(QStringList, rowsAfter);
    QFETCH(QByteArray, fileAfter);
    if (!file.isNull())
        m_folder->write(kDirs, file);
    start();
    const QString before = status();
    m_dialogs->yesNoAnswers.enqueue(yes);

    QTest::mouseClick(m_window->controls().cmdRemoveAllDirectories, Qt::LeftButton);

    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QStringLiteral("askYesNo"));
    QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("Remove All..."));
    QCOMPARE(m_dialogs->calls[0].text, QStringLiteral("Remove all the directories?"));
    // With No as the default, a hasty Enter does not clear the list.
    QCOMPARE(m_dialogs->calls[0].defaultAnswer, DialogLayer::Default::No);
    QCOMPARE(itemTexts(list()), rowsAfter);
    // Reading a missing file also gives empty bytes, so only this check tells an emptied file from
    // one that is gone.
    QVERIFY(m_folder->exists(kDirs));
    QCOMPARE(m_folder->read(kDirs), fileAfter);
    QCOMPARE(status(), before);

    // The next start shows what the file holds.
    m_window.reset();
    // The first window must be gone before this start, which reads the list anew from the same
    // folder.
    start();
    QCOMPARE(itemTexts(list()), rowsAfter);
}

void TestDirectoryList::saveListChosen()
{
    start();
    const QString chosen = m_folder->path() + "/lists/new list.txt";
    const QString before = m_window->controls().txtOutputFile->text();
    m_dialogs->textAnswers.enqueue(chosen);

    QTest::mouseClick(m_window->controls().cmdSaveList, Qt::LeftButton);

    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QStringLiteral("pickSaveFile"));
    QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("Save the created list as..."));
    QCOMPARE(m_dialogs->calls[0].text, m_folder->path() + "/download/");
    // The dialog is offered the path that was in the box before the click, so it has to be read
    // beforehand.
    QCOMPARE(m_dialogs->calls[0].extra, before);
    QCOMPARE(m_window->controls().txtOutputFile->text(), chosen);
    QCOMPARE(status(), "New list filename entered: " + chosen + " ...");
    // The choice is in the settings file at once, without waiting for the window to close.
    QCOMPARE(iniValue("Main", "Save List"), chosen);

    // The dialog starts from the path now in the box, typed or chosen.
    m_window->controls().txtOutputFile->setText(QStringLiteral("/typed/only.txt"));
    // No answer is left in the queue, so this dialog is cancelled and the typed path stays in the
    // box.
    m_window->controls().cmdSaveList->click();
    QCOMPARE(m_dialogs->calls.last().extra, QStringLiteral("/typed/only.txt"));

    // A typed path is used but not remembered: the next start brings back the chosen one.
    m_window->close();
    // close() comes first so that the shut-down steps run. They must not overwrite the stored
    // choice with the typed path.
    m_window.reset();
    start();
    QCOMPARE(m_window->controls().txtOutputFile->text(), chosen);
}

void TestDirectoryList::saveListCancelled()
{
    m_folder->write("Settings/Quorva.ini", "[Main]\r\nSave List=/kept/list.txt\r\n");
    start();

    m_window->controls().cmdSaveList->click();

    // Cancelling keeps the stored name in all three places: the dialog's suggestion, the box and
    // the settings file.
    QCOMPARE(m_dialogs->count("pickSaveFile"), 1);
    QCOMPARE(m_dialogs->calls[0].extra, QStringLiteral("/kept/list.txt"));
    QCOMPARE(status(), QStringLiteral("No new filename for list entered - keeping old filename."));
    QCOMPARE(m_window->controls().txtOutputFile->text(), QStringLiteral("/kept/list.txt"));
    QCOMPARE(iniValue("Main", "Save List"), QStringLiteral("/kept/list.txt"));
}

void TestDirectoryList::saveListUnwritableSettings_data()
{
    QTest::addColumn<bool>("withSettingsFolder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no Settings folder") << false << "the folder does not exist";
    // An empty reason means that its wording is not compared; only the start of the message, with
    // the path, is.
    QTest::newRow("a folder named Quorva.ini") << true << "";
}

void TestDirectoryList::saveListUnwritableSettings()
{
    QFETCH(bool, withSettingsFolder);
    QFETCH(QString, reason);
    // Replaces the folder made by init() with a bare one that has no Settings folder. This has to
    // happen before the start.
    m_folder = std::make_unique<TestFolder>(false);
    if (withSettingsFolder)
        m_folder->mkdir(QStringLiteral("Settings/Quorva.ini"));
    start();
    const QString ini = m_folder->path() + "/Settings/Quorva.ini";
    const QString chosen = m_folder->path() + "/new list.txt";
    m_dialogs->textAnswers.enqueue(chosen);

    m_window->controls().cmdSaveList->click();

    // The chosen file is used for this session; the status line says it is not remembered.
    QCOMPARE(m_window->controls().txtOutputFile->text(), chosen);
    QVERIFY2(status().startsWith("The list file name could not be saved to " + ini + ": "),
             qPrintable(status()));
    if (!reason.isEmpty())
        QCOMPARE(status(), "The list file name could not be saved to " + ini + ": " + reason + ".");
    // A failed save must not create the missing Settings folder as a side effect.
    QCOMPARE(m_folder->exists("Settings"), withSettingsFolder);
}

void TestDirectoryList::unwritableDirsFile_data()
{
    QTest::addColumn<bool>("withSettingsFolder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no Settings folder") << false << "the folder does not exist";
    // A folder in the file's place cannot be replaced, not even by root.
    QTest::newRow("a folder named Dirs.txt") << true << "";
}

void TestDirectoryList::unwritableDirsFile()
{
    QFETCH(bool, withSettingsFolder);
    QFETCH(QString, reason);
    // As with the settings file above, the prepared folder gives way to a bare one before the
    // window starts, so there is no list to load.
    m_folder = std::make_unique<TestFolder>(false);
    if (withSettingsFolder)
        m_folder->mkdir(kDirs);
    start();
    const QString path = m_folder->path() + "/Settings/Dirs.txt";
    m_dialogs->textAnswers.enqueue(QStringLiteral("/data/music"));

    m_window->controls().cmdSelectDir->click();

    // The list on screen keeps the new row; the status line names the file and the reason.
    QCOMPARE(itemTexts(list()), QStringList{"/data/music/"});
    QVERIFY2(status().startsWith("The directory list could not be saved to " + path + ": "),
             qPrintable(status()));
    if (!reason.isEmpty())
        QCOMPARE(status(), "The directory list could not be saved to " + path + ": " + reason + ".");
    // A direct call reports the failure through its return value, besides the status line.
    QVERIFY(!m_window->directories().SaveDirectories());

    m_window->controls().cmdRemoveAllDirectories->click(); // answered No
    list()->item(0)->setSelected(true);
    m_window->controls().cmdRemoveSelectedDirectories->click();
    // The row leaves the screen although the save fails again, so screen and file may differ until
    // a save succeeds.
    QCOMPARE(list()->count(), 0);
    QVERIFY(status().startsWith(QStringLiteral("The directory list could not be saved to ")));

    QCOMPARE(m_folder->exists("Settings"), withSettingsFolder);
    // The folder in the file's place is still a folder. In the other case nothing exists at that
    // path, so isDir() is false as well.
    QCOMPARE(QFileInfo(m_folder->filePath(kDirs)).isDir(), withSettingsFolder);
}

void TestDirectoryList::dropFromAFileManager_data()
{
    // What is dragged: "dir:NAME" a folder below the test folder, "file:NAME" a file there, "url:..."
    // any other link, "text:..." plain text without links. Rows are relative to the test folder.
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("added");

    QTest::newRow("a folder") << QStringList{"dir:Music"} << true << QStringList{"Music/"};
    QTest::newRow("a folder named with its slash")
        << QStringList{"dir:Music/"} << true << QStringList{"Music/"};
    QTest::newRow("a file adds its folder")
        << QStringList{"file:Music/a.mp3"} << true << QStringList{"Music/"};
    // Both files lead to Music/, which is added once. Within one drop duplicates are merged, while
    // "Add Directory" lets them in.
    QTest::newRow("two files of one folder, one row")
        << QStringList{"file:Music/a.mp3", "file:Music/b.mp3"} << true << QStringList{"Music/"};
    // The order is that of first appearance: Music/ comes from the file, and the folder of the
    // same name after it adds nothing.
    QTest::newRow("folders and files in their order")
        << QStringList{"dir:Rock & Roll", "file:Music/a.mp3", "dir:Music"} << true
        << QStringList{"Rock & Roll/", "Music/"};
    QTest::newRow("a web link is refused")
        << QStringList{"url:https://example.org/Music/"} << false << QStringList{};
    // The link has a path, but it is no local file, so the path alone must not be taken for a
    // folder on this machine.
    QTest::newRow("a link into a remote share is refused")
        << QStringList{"url:sftp://host/home/anna/Music/"} << false << QStringList{};
    QTest::newRow("a path that does not exist is refused")
        << QStringList{"dir:gone"} << false << QStringList{};
    QTest::newRow("text is refused") << QStringList{"text:/home/anna/Music"} << false << QStringList{};
    // One usable link is enough to accept the drag; the others are passed over without a message.
    QTest::newRow("a folder beside a web link")
        << QStringList{"url:https://example.org/", "dir:Music"} << true << QStringList{"Music/"};
}

void TestDirectoryList::dropFromAFileManager()
{
    QFETCH(QStringList, dragged);
    QFETCH(bool, accepted);
    QFETCH(QStringList, added);
    m_folder->write("Music/a.mp3", "a");
    m_folder->write("Music/b.mp3", "b");
    m_folder->mkdir("Rock & Roll");
    m_folder->write(kDirs, "/kept/\r\n");
    start();
    const QString statusBefore = status();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& item : dragged) {
        const QString what = item.section(':', 0, 0);
        const QString rest = item.section(':', 1);
        if (what == "dir" || what == "file")
            urls << QUrl::fromLocalFile(m_folder->filePath(rest));
        else if (what == "url")
            urls << QUrl(rest);
        else
            data.setText(rest);
    }
    // For the text row no link list is set at all, so the data offers plain text only.
    if (!urls.isEmpty())
        data.setUrls(urls);
    QStringList expected{"/kept/"};
    for (const QString& row : added)
        expected << m_folder->filePath(row);

    // As a file manager offers it: copy, move or link; the list takes a copy.
    QWidget* target = list()->viewport();
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The events are sent by hand in the order of a real drag: enter, move, drop. sendEvent()
    // returns after they are handled, so the answer can be read at once.
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QCOMPARE(move.isAccepted(), accepted);
    if (accepted) {
        // Had the list reported a move, a file manager could delete the dragged files after the
        // drop.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
    }
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent even when enter and move were refused, so the drop handler has to check the data for
    // itself.
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(drop.isAccepted(), accepted);

    QCOMPARE(itemTexts(list()), expected);
    QVERIFY(m_dialogs->calls.isEmpty());
    if (accepted) {
        // All rows of the drop are in the file together with the kept one, each ended by CR LF.
        QCOMPARE(m_folder->read(kDirs), (expected.join("\r\n") + "\r\n").toUtf8());
        // After several rows the status line names the last one added.
        QCOMPARE(status(), "Added directory to scan list: " + expected.last() + " ...");
    } else {
        QCOMPARE(m_folder->read(kDirs), QByteArray("/kept/\r\n"));
        QCOMPARE(status(), statusBefore);
    }
}

// The window and its widgets need a full GUI application, so this test needs a display or a Qt
// platform that stands in for one.
QTEST_MAIN(TestDirectoryList)
#include "tst_directorylist.moc"

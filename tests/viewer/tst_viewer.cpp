// Tests of the list viewer: loading, the modified mark, closing with and without saving, layout.

#include "files/ReplacingFile.h"
#include "settings/IniFile.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallFileSystem.h"
#include "support/TestFolder.h"
#include "viewer/WViewer.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Drives the list viewer as a user would: ViewText opens a file, keys change the text, and close()
// or Ctrl+S saves it. The tests then compare the bytes on disk, the caption, the dialogs recorded
// and the window positions stored. Answers to the save question are queued before close(), which
// takes them while it runs. Each test starts with a new folder and new scripted dialogs, and
// cleanup deletes viewers left over, because WViewer::instance() is shared by the whole process.
Q_DECLARE_METATYPE(DialogLayer::SaveChoice)

class TestViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void missingFileGivesEmptyCleanViewer();
    void createdCentredAtDesignSize();
    void bothScrollBarsAlwaysShown();
    void loadsText_data();
    void loadsText();
    void userChangeMarksOnce_data();
    void userChangeMarksOnce();
    void secondViewTextWhileShown();
    void closeClean();
    void closeModified_data();
    void closeModified();
    void controlSSavesAndKeepsTheViewer();
    void longListEditsAndSavesLineByLine();
    void failedSaveKeepsViewerOpen_data();
    void failedSaveKeepsViewerOpen();
    void saveOnFullDiskKeepsListAndText_data();
    void saveOnFullDiskKeepsListAndText();
    void saveKeepsHardLinks();
    void nextViewTextAfterCloseCreatesNewViewer();
    void textBoxFollowsWindowSize_data();
    void textBoxFollowsWindowSize();

private:
    // The viewer gets the test folder as its program folder, and ini() asks the same object for
    // the settings path, so the tests read the file the viewer writes.
    ProgramFolder folder() const { return ProgramFolder(m_folder->path()); }
    QString ini() const { return folder().iniFile(); }
    // A twip is 1/1440 inch: at 96 dots per inch, 90 twips are 6 pixels and 45 are 3.
    static int pixelsX(const QWidget* w, int twips)
    {
        return qRound(twips * w->screen()->logicalDotsPerInchX() / 1440.0);
    }
    // Separate from pixelsX because a screen may have another density downwards.
    static int pixelsY(const QWidget* w, int twips)
    {
        return qRound(twips * w->screen()->logicalDotsPerInchY() / 1440.0);
    }
    // Sends real key events to the text box, one per character, so the change counts as the
    // user's.
    static void typeText(WViewer* viewer, const QString& text) { QTest::keyClicks(viewer->txtView, text); }
    // A closed viewer is deleted later, by an event. This delivers those events at once, for all
    // objects, without waiting for an event loop.
    static void deleteClosedViewers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

// Qt Test calls this before each test method and again before each data row, so no row sees files
// or dialog calls of the one before.
void TestViewer::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestViewer::cleanup()
{
    // A test that failed halfway may leave a viewer with unsaved text. It is deleted, not closed,
    // because close() would ask the save question with no answer queued. The loop runs over a copy
    // of the widget list, so deleting inside it is allowed.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<WViewer*>(widget))
            delete widget;
    deleteClosedViewers();
    // Must be empty here, or the next ViewText would reuse a viewer from this test.
    QVERIFY(!WViewer::instance());
    // Dialogs and folder go last, so that no viewer outlives them.
    m_dialogs.reset();
    m_folder.reset();
}

void TestViewer::missingFileGivesEmptyCleanViewer()
{
    const QString path = m_folder->filePath("missing.txt");
    // A path without a file is no error: it opens as an empty list.
    WViewer* viewer = WViewer::ViewText(folder(), path);
    QVERIFY(viewer);
    QCOMPARE(WViewer::instance(), viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), "Viewing List: " + path);
    QCOMPARE(viewer->filePath(), path);
    QVERIFY(viewer->txtView->toPlainText().isEmpty());
    QVERIFY(!viewer->isModified());
    // Lets queued events run, so that a late change signal from loading would show up as a false
    // mark.
    QCoreApplication::processEvents();
    QVERIFY(!viewer->isModified());
    // Looking at a missing list must not create it.
    QVERIFY(!m_folder->exists("missing.txt"));
}

void TestViewer::createdCentredAtDesignSize()
{
    WViewer* viewer = WViewer::ViewText(folder(), m_folder->write("list.txt", "a\r\n"));
    QVERIFY(viewer->isWindow());
    QVERIFY(!viewer->parentWidget());
    QCOMPARE(viewer->objectName(), QStringLiteral("wViewer"));
    QCOMPARE(viewer->txtView->objectName(), QStringLiteral("txtView"));
    QCOMPARE(viewer->txtView->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(viewer->txtView->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));

    const QRect available = viewer->screen()->availableGeometry();
    // The design size is given in twips and cut to the free screen area, so the test also holds on
    // a small screen.
    const QSize design =
        QSize(pixelsX(viewer, WViewer::kDesignWidthTwips), pixelsY(viewer, WViewer::kDesignHeightTwips))
            .boundedTo(available.size());
    QCOMPARE(viewer->size(), design);
    // One pixel of play, since the centre of an even width or height falls between two pixels.
    QVERIFY(qAbs(viewer->geometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(viewer->geometry().center().y() - available.center().y()) <= 1);
}

// Both scroll bars stand there even for a list that fits, so the text never jumps when one appears.
void TestViewer::bothScrollBarsAlwaysShown()
{
    WViewer* viewer = WViewer::ViewText(folder(), m_folder->write("list.txt", "a\r\n"));
    // A scroll bar counts as visible only when its window is shown too.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->txtView->horizontalScrollBar()->isVisible());
    QVERIFY(viewer->txtView->verticalScrollBar()->isVisible());
}

void TestViewer::loadsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n") << QString("one\ntwo\n");
    QTest::newRow("LF lines") << QByteArray("one\ntwo") << QString("one\ntwo");
    QTest::newRow("lone CR") << QByteArray("one\rtwo\r\n") << QString("one\ntwo\n");
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n\r\n") << QString("\n\nx\n\n");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n") << QString::fromUtf8("café €\n");
    // E9 followed by a space is not valid UTF-8, so the line is read as Windows-1252, where E9 is
    // é and 80 is €.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80\r\n") << QString::fromUtf8("café €\n");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestViewer::loadsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    WViewer* viewer = WViewer::ViewText(folder(), m_folder->write("list.txt", bytes));
    QCOMPARE(viewer->txtView->toPlainText(), shown);
    // toPlainText() may translate separators, so the raw text is searched for a CR left in the
    // document.
    QVERIFY(!viewer->txtView->document()->toRawText().contains(QLatin1Char('\r')));
    QVERIFY(!viewer->isModified());
}

void TestViewer::userChangeMarksOnce_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain name") << QString("list.txt");
    // A Linux name may end with "*" like the marker: it must not pass for a modified list.
    QTest::newRow("name ending with a star") << QString("list*");
    // Qt gives "[*]" in a window title a meaning of its own. In a file name it must stay as it is
    // and add no mark.
    QTest::newRow("name holding [*]") << QString("[*]list.txt");
}

void TestViewer::userChangeMarksOnce()
{
    QFETCH(QString, fileName);
    const QString path = m_folder->write(fileName, "line\r\n");
    WViewer* viewer = WViewer::ViewText(folder(), path);
    QVERIFY(!viewer->isModified());
    // Taken before typing, so the marked caption can be built from it whatever the file is called.
    const QString caption = viewer->windowTitle();

    typeText(viewer, "x");
    QVERIFY(viewer->isModified());
    QCOMPARE(viewer->windowTitle(), caption + " - *MODIFIED*");

    typeText(viewer, "yz");
    // Undo does not take the mark back: it says that the user has changed something, not that the
    // text differs now. The count below shows that further changes add no second mark.
    viewer->txtView->undo();
    QCOMPARE(viewer->windowTitle(), caption + " - *MODIFIED*");
    QCOMPARE(viewer->windowTitle().count("*MODIFIED*"), 1);
}

void TestViewer::secondViewTextWhileShown()
{
    const QString first = m_folder->write("first.txt", "first\r\n");
    const QString second = m_folder->write("second.txt", "second\r\n");
    WViewer* viewer = WViewer::ViewText(folder(), first);
    viewer->setGeometry(40, 50, 500, 300);
    // The window system may apply a new geometry later, so the test polls until it is there.
    QTRY_COMPARE(viewer->geometry(), QRect(40, 50, 500, 300));
    typeText(viewer, "edit");
    QVERIFY(viewer->isModified());

    // The program's own change under the guard: replaces text and caption, marks nothing.
    QCOMPARE(WViewer::ViewText(folder(), second), viewer);
    QCOMPARE(viewer->windowTitle(), "Viewing List: " + second);
    QCOMPARE(viewer->filePath(), second);
    QCOMPARE(viewer->txtView->toPlainText(), QString("second\n"));
    QVERIFY(!viewer->isModified());
    // The same viewer is reused where the user put it, not moved back to its design place.
    QCOMPARE(viewer->geometry(), QRect(40, 50, 500, 300));
    // The typed "edit" is dropped without a question, and first.txt keeps its bytes. Showing
    // another list does not save the one before.
    QVERIFY(m_dialogs->calls.isEmpty());
    QCOMPARE(m_folder->read("first.txt"), QByteArray("first\r\n"));
}

void TestViewer::closeClean()
{
    const QByteArray bytes("kept\r\nas is\r\n");
    WViewer* viewer = WViewer::ViewText(folder(), m_folder->write("list.txt", bytes));
    viewer->setGeometry(60, 90, 600, 400);
    QTRY_COMPARE(viewer->geometry(), QRect(60, 90, 600, 400));
    // Frame and screen density are read while the viewer still exists. The settings hold the outer
    // frame, not the inner geometry.
    const QRect frame = viewer->frameGeometry();
    const double dpiX = viewer->screen()->logicalDotsPerInchX();
    const double dpiY = viewer->screen()->logicalDotsPerInchY();

    // Shows the two stages of closing: instance() is empty as soon as close() returns, but the
    // object lives until the deferred delete is delivered, when this pointer turns null.
    QPointer<WViewer> guard(viewer);
    QVERIFY(viewer->close());
    QVERIFY(m_dialogs->calls.isEmpty());
    QVERIFY(!WViewer::instance());
    deleteClosedViewers();
    QVERIFY(!guard);
    QCOMPARE(m_folder->read("list.txt"), bytes);

    // The way back from pixels to twips: at 96 dots per inch, 60 pixels are 900 twips.
    auto twips = [](int pixels, double dpi) { return QString::number(qRound(pixels * 1440 / dpi)); };
    // The default "-" is no number, so a missing key fails the comparison.
    QCOMPARE(INI::ReadIni("Window Positions", "Viewer X", "-", ini()), twips(frame.x(), dpiX));
    QCOMPARE(INI::ReadIni("Window Positions", "Viewer Y", "-", ini()), twips(frame.y(), dpiY));
    QCOMPARE(INI::ReadIni("Window Positions", "Viewer Width", "-", ini()), twips(frame.width(), dpiX));
    QCOMPARE(INI::ReadIni("Window Positions", "Viewer Height", "-", ini()), twips(frame.height(), dpiY));
    const QByteArray settings = readWholeFile(ini());
    const qsizetype x = settings.indexOf("Viewer X=");
    const qsizetype y = settings.indexOf("Viewer Y=");
    const qsizetype width = settings.indexOf("Viewer Width=");
    const qsizetype height = settings.indexOf("Viewer Height=");
    // A missing key has index -1. With X at 0 or later and each index above the last, all four are
    // present and in this order.
    QVERIFY(x >= 0 && x < y && y < width && width < height);
}

void TestViewer::closeModified_data()
{
    // Qt Test can carry this enum in a column only because it is declared as a metatype at the
    // top.
    QTest::addColumn<DialogLayer::SaveChoice>("answer");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");

    const QByteArray list("line 1\r\nline 2\r\n");
    const DialogLayer::SaveChoice yes = DialogLayer::SaveChoice::Save;
    QTest::newRow("Discard keeps the file")
        << DialogLayer::SaveChoice::Discard << list << QString("x") << list;
    // Cancel (and Escape, and closing the question) keeps the viewer open with the edits.
    QTest::newRow("Cancel keeps the file and the viewer")
        << DialogLayer::SaveChoice::Cancel << list << QString("x") << list;
    // Saving adds one CR LF after the whole text, even where the list already ends with one, so
    // the file ends in an empty line.
    QTest::newRow("Yes saves text and one CR LF")
        << yes << list << QString("x") << QByteArray("xline 1\r\nline 2\r\n\r\n");
    // The list mixes LF and a lone CR, and all of it is saved with CR LF. The no-break space stays
    // C2 A0 and does not become a plain space. The literal is split because "a" is a hex digit.
    QTest::newRow("Yes saves UTF-8 with CR LF")
        << yes << QByteArray("a\nb\rc") << QString::fromUtf8("é\u00a0")
        << QByteArray("\xc3\xa9\xc2\xa0"
                      "a\r\nb\r\nc\r\n");
    QTest::newRow("Yes saves an LF list with LF")
        << yes << QByteArray("line 1\nline 2\n") << QString("x") << QByteArray("xline 1\nline 2\n\n");
    // The typed line break follows the list's LF as well, and so does the line end added at the
    // close.
    QTest::newRow("Yes saves a one-line LF list with LF")
        << yes << QByteArray("only\n") << QString("x\ny") << QByteArray("x\nyonly\n\n");
    QTest::newRow("Yes creates a missing file")
        << yes << QByteArray() << QString("new") << QByteArray("new\r\n");
}

void TestViewer::closeModified()
{
    QFETCH(DialogLayer::SaveChoice, answer);
    QFETCH(QByteArray, before);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);

    // An empty "before" means that there is no file, not an empty one.
    const QString path =
        before.isEmpty() ? m_folder->filePath("list.txt") : m_folder->write("list.txt", before);
    WViewer* viewer = WViewer::ViewText(folder(), path);
    // The cursor stands at the start after loading, so the typed text comes before the list.
    viewer->txtView->insertPlainText(typed);
    QVERIFY(viewer->isModified());

    m_dialogs->saveAnswers.enqueue(answer);
    // Only Cancel makes close() return false; Save and Discard both let the viewer go.
    QCOMPARE(viewer->close(), answer != DialogLayer::SaveChoice::Cancel);
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QString("askSaveDiscardCancel"));
    QCOMPARE(m_dialogs->calls[0].title, QString("List modified..."));
    QCOMPARE(m_dialogs->calls[0].text, QString("Save the changes you have made to this list?"));
    if (answer == DialogLayer::SaveChoice::Cancel) {
        QCOMPARE(WViewer::instance(), viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isModified());
        QCOMPARE(m_folder->read("list.txt"), after);
        // A second close with Discard ends the row without a viewer, and shows that the question
        // is asked anew each time.
        m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Discard);
        QVERIFY(viewer->close());
        return;
    }
    QVERIFY(!WViewer::instance());
    if (after.isEmpty())
        QVERIFY(!m_folder->exists("list.txt"));
    else
        QCOMPARE(m_folder->read("list.txt"), after);
    // The window position is stored after Discard as well as after Save.
    QVERIFY(INI::ReadIni("Window Positions", "Viewer Height", "", ini()) != "");
}

void TestViewer::controlSSavesAndKeepsTheViewer()
{
    const QByteArray list("line 1\r\nline 2");
    const QString path = m_folder->write("list.txt", list);
    WViewer* viewer = WViewer::ViewText(folder(), path);
    QApplication::setActiveWindow(viewer);
    // Shortcuts reach only the active window, so the key must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    viewer->txtView->setFocus();
    // Nothing changed: the file stays as it is, line ends and all.
    QTest::keyClick(viewer->txtView, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_folder->read("list.txt"), list);

    viewer->txtView->moveCursor(QTextCursor::Start);
    QTest::keyClicks(viewer->txtView, "x");
    QVERIFY(viewer->isModified());
    QTest::keyClick(viewer->txtView, Qt::Key_S, Qt::ControlModifier);
    // This list had no final line end, so the one added by saving is its first, and no empty line
    // follows.
    QCOMPARE(m_folder->read("list.txt"), QByteArray("xline 1\r\nline 2\r\n"));
    // The mark must go with the save, or closing would ask about text already on disk.
    QVERIFY(!viewer->isModified());
    QVERIFY(!viewer->windowTitle().endsWith(" - *MODIFIED*"));
    QCOMPARE(WViewer::instance(), viewer);
    // Saved: closing asks nothing.
    QVERIFY(viewer->close());
    QCOMPARE(m_dialogs->calls.size(), 0);
}

void TestViewer::longListEditsAndSavesLineByLine()
{
    // Enough lines for several editor blocks, with every kind of line break the list may hold.
    QByteArray before;
    QByteArray after;
    QString shown;
    for (int i = 1; i <= 300; ++i) {
        const QByteArray line = "line " + QByteArray::number(i);
        const char* end = i % 7 == 0 ? "\n" : i % 11 == 0 ? "\r" : "\r\n";
        before += line + end;
        shown += QString::fromLatin1(line) + '\n';
        // Line 130 loses its last character and gains a line after it; the rest saves as CR LF.
        after += i == 130 ? QByteArray("line 13\r\nnew\r\n") : line + "\r\n";
    }
    // The one line end that saving adds after the whole text.
    after += "\r\n";
    const QString path = m_folder->write("list.txt", before);
    WViewer* viewer = WViewer::ViewText(folder(), path);
    QPlainTextEdit* edit = viewer->txtView;
    QCOMPARE(edit->toPlainText(), shown);

    // The keys move through lines as a user sees them, inside a block and across blocks.
    edit->setFocus();
    edit->moveCursor(QTextCursor::Start);
    for (int i = 1; i < 130; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "new");
    QVERIFY(viewer->isModified());
    const QTextCursor cursor = edit->textCursor();
    // One editor block may hold several lines joined by line separators. The block's text up to
    // the cursor, cut after its last separator, is the line being typed.
    QCOMPARE(cursor.block().text().left(cursor.positionInBlock()).section(QChar::LineSeparator, -1),
             QString("new"));

    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(viewer->close());
    QCOMPARE(m_folder->read("list.txt"), after);
}

void TestViewer::failedSaveKeepsViewerOpen_data()
{
    QTest::addColumn<bool>("pathIsFolder");
    QTest::newRow("folder removed") << false;
    QTest::newRow("path names a folder") << true;
}

// Both rows make the save impossible: in one the folder vanishes with the file in it, in the other
// the path is itself a folder. The text, the mark and the viewer must survive, since the screen
// then holds the only copy of the edits.
void TestViewer::failedSaveKeepsViewerOpen()
{
    QFETCH(bool, pathIsFolder);
    const QString folderPath = m_folder->mkdir("out");
    const QString path = pathIsFolder ? folderPath : m_folder->write("out/list.txt", "old\r\n");
    WViewer* viewer = WViewer::ViewText(folder(), path);
    typeText(viewer, "keep me");
    const QString text = viewer->txtView->toPlainText();
    // Taken after typing, so it includes the mark, which must still be there after the failure.
    const QString caption = viewer->windowTitle();
    // Removed only now, after the list was loaded, so that the save alone fails.
    if (!pathIsFolder)
        QVERIFY(QDir(folderPath).removeRecursively());

    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(!viewer->close());
    QCOMPARE(m_dialogs->count("askSaveDiscardCancel"), 1);
    QCOMPARE(m_dialogs->count("warn"), 1);
    QVERIFY(m_dialogs->calls.last().text.contains(path));
    QVERIFY(viewer->isVisible());
    QCOMPARE(WViewer::instance(), viewer);
    QVERIFY(viewer->isModified());
    QCOMPARE(viewer->windowTitle(), caption);
    QCOMPARE(viewer->txtView->toPlainText(), text);
    QCOMPARE(QFileInfo(path).isFile(), false);
    // A close that did not happen must not store a window position. The settings file may not
    // exist at all.
    QVERIFY(!QFile::exists(ini()) || INI::ReadIni("Window Positions", "Viewer X", "", ini()).isEmpty());

    // The folder in the file's place stays, so there is nothing to try again; cleanup deletes the
    // open viewer.
    if (pathIsFolder)
        return;
    // Once the folder is back, trying again saves and closes.
    m_folder->mkdir("out");
    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(viewer->close());
    // "keep me" was typed before "old", and the save added its own CR LF.
    QCOMPARE(m_folder->read("out/list.txt"), QByteArray("keep meold\r\n\r\n"));
    QVERIFY(!WViewer::instance());
}

void TestViewer::saveOnFullDiskKeepsListAndText_data()
{
    // True fills a small mounted file system; false makes the write step report a lack of space,
    // so that row needs no mount.
    QTest::addColumn<bool>("realDisk");
    QTest::newRow("small full file system") << true;
    QTest::newRow("write fails for want of space") << false;
}

void TestViewer::saveOnFullDiskKeepsListAndText()
{
    QFETCH(bool, realDisk);
    SmallFileSystem disk;
    if (realDisk && !disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    // 2227 / 20 gives 111 whole lines of 20 bytes, 2220 in all; the seven x bring it to 2227 and
    // leave the last line without an end.
    const QByteArray old = QByteArray("a line of the list\r\n").repeated(2227 / 20) + QByteArray(7, 'x');
    const QString path = realDisk ? disk.filePath("list.txt") : m_folder->filePath("list.txt");
    writeWholeFile(path, old);
    WViewer* viewer = WViewer::ViewText(folder(), path);
    typeText(viewer, "an edit");
    const QString text = viewer->txtView->toPlainText();
    // The disk fills up only after the list is loaded, so reading succeeds and saving does not.
    if (realDisk)
        disk.fill();
    else
        WriteFaults::injectForTesting(WriteFaults::Step::Write, ENOSPC);

    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    const bool closed = viewer->close();
    // Cleared before the first check, because a failing check leaves the method and the fault
    // would then hit later writes.
    WriteFaults::injectForTesting(WriteFaults::Step::Write, 0);
    QVERIFY(!closed);
    QCOMPARE(m_dialogs->count("warn"), 1);
    // The warning must carry the system's own words for the error, so the user learns that space
    // is lacking.
    QVERIFY2(m_dialogs->calls.last().text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(m_dialogs->calls.last().text));
    // The old list must be whole, not shortened or half overwritten.
    QCOMPARE(readWholeFile(path), old);
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->isModified());
    QVERIFY(viewer->windowTitle().endsWith(" - *MODIFIED*"));
    QCOMPARE(viewer->txtView->toPlainText(), text);
    // Hidden files are counted too: a failed save must leave no partial copy beside the list.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).filter("list.txt").size(), 1);

    // Room again: the same close saves the text.
    disk.unfill();
    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(viewer->close());
    QCOMPARE(readWholeFile(path), "an edit" + old + "\r\n");
}

void TestViewer::saveKeepsHardLinks()
{
    const QString path = m_folder->write("list.txt", "old\r\n");
    const QString other = m_folder->filePath("same list.txt");
    // Gives the same file a second name, so both paths lead to one set of data.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    WViewer* viewer = WViewer::ViewText(folder(), path);
    typeText(viewer, "new ");
    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(viewer->close());
    // Read through the other name: the new text shows there only if the save wrote to the same
    // file instead of putting a new one in its place.
    QCOMPARE(readWholeFile(other), QByteArray("new old\r\n\r\n"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_nlink, nlink_t(2));
}

void TestViewer::nextViewTextAfterCloseCreatesNewViewer()
{
    const QString path = m_folder->write("list.txt", "a\r\n");
    QPointer<WViewer> first = WViewer::ViewText(folder(), path);
    // Kept from before the move, to compare with the second viewer.
    const QRect designGeometry = first->geometry();
    first->setGeometry(10, 20, 300, 200);
    QTRY_COMPARE(first->geometry(), QRect(10, 20, 300, 200));
    QVERIFY(first->close());

    // Opened again before the closed one is deleted: a fresh viewer, not the dying one.
    WViewer* second = WViewer::ViewText(folder(), path);
    // Compared while both objects exist, since a new object could otherwise get the address of a
    // deleted one.
    QVERIFY(second != first.data());
    deleteClosedViewers();
    QVERIFY(!first);
    // Deleting the first viewer must not clear the pointer to the second.
    QCOMPARE(WViewer::instance(), second);
    QVERIFY(second->isVisible());
    // The second viewer opens at the design place, although the first was closed at 10, 20 with a
    // smaller size.
    QCOMPARE(second->geometry(), designGeometry);
}

void TestViewer::textBoxFollowsWindowSize_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("tiny") << QSize(10, 10);
    // At 96 dots per inch the side margins take 6 pixels, so a width of 2 would leave -4; the box
    // gets 0.
    QTest::newRow("narrow") << QSize(2, 300);
    QTest::newRow("flat") << QSize(400, 3);
    QTest::newRow("large") << QSize(800, 600);
}

void TestViewer::textBoxFollowsWindowSize()
{
    QFETCH(QSize, windowSize);
    WViewer* viewer = WViewer::ViewText(folder(), m_folder->filePath("list.txt"));
    viewer->resize(windowSize);
    QTRY_COMPARE(viewer->size(), windowSize);
    const QRect text = viewer->txtView->geometry();
    // The box stands 45 twips from the left and 90 from the top.
    QCOMPARE(text.topLeft(), QPoint(pixelsX(viewer, 45), pixelsY(viewer, 90)));
    QCOMPARE(text.width(), qMax(0, windowSize.width() - pixelsX(viewer, 90)));
    // The 150 twips are 90 above and 60 below. At 96 dots per inch that is 10 pixels, so a window
    // 3 or 10 high leaves no height.
    QCOMPARE(text.height(), qMax(0, windowSize.height() - pixelsY(viewer, 150)));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"

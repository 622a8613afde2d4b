// The whole program end to end: started as the program starts it, driven through its widgets and
// the dialog layer like a user, and checked in the files it leaves behind and in the next start.

#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/Captions.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "viewer/WViewer.h"
#include "widgets/ItemTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Runs the whole program inside the test process. Each case lays out themes and directories in a
// temporary folder, starts the main window through the fixture and drives its controls with
// simulated clicks and keys. Answers to dialogs are queued in m_dialogs before the action that
// asks for them, and the calls it records are counted afterwards. Results are checked in the
// controls, in the bytes of the list file and, in the session case, in what a second start()
// restores.
constexpr int kBodyTab = 2;
constexpr int kFormattingTab = 5;
constexpr int kOptionsTab = 6;

// A theme whose header and footer expand to the same text on every run ("\xc2\xac" is the
// stored line break "¬" in UTF-8).
QByteArray plainTheme(const QByteArray& body)
{
    // The body goes in as it stands, so a line break in it has to be given in its stored form
    // already; a real one would end the INI value. The header shows the effect: one stored line
    // becomes "Files of ..." and a row of "=" on two lines of the list.
    return "[Header]\r\nHeader=Files of %directory\xc2\xac==========\r\n"
           "[Body]\r\nBody Main=" +
           body +
           "\r\n"
           "[Footer]\r\nFooter=%filenumber files listed.\r\n"
           "[Options]\r\nInsert Header=1\r\nInsert Footer=1\r\n";
}

// The seven options a theme keeps for the window, as the controls show them.
struct ThemeOptions {
    // Full check states rather than booleans, so a partially checked box differs from a checked
    // one.
    Qt::CheckState insertHeader, insertFooter, strip, underscores, percent20, forceWidths;
    QString width;

    // The defaulted comparison takes in a newly added field by itself, but shown() and describe()
    // have to be extended by hand.
    bool operator==(const ThemeOptions&) const = default;
};

ThemeOptions shown(const MainControls& c)
{
    // The values are matched to the fields by position. Six of them have the same type, so a
    // swapped pair would still compile and put wrong labels on the output of describe().
    return {c.chkInsertHeader->checkState(),        c.chkInsertFooter->checkState(),
            c.chkStripFileExtensions->checkState(), c.chkConvertUnderscoresToSpaces->checkState(),
            c.chkConvert20ToSpace->checkState(),    c.chkForceFilenameWidths->checkState(),
            c.txtFormattingFilenameWidths->text()};
}

QString describe(const ThemeOptions& o)
{
    // To arg() the literal "%20" is a place marker too, number 20. Each call fills the lowest
    // number left, so the seven calls use up %1 to %7 and "%20" stays as text. Check states print
    // as numbers: 0 for unchecked, 2 for checked.
    return QStringLiteral("header %1, footer %2, strip %3, underscores %4, %20 %5, "
                          "force widths %6, width \"%7\"")
        .arg(o.insertHeader)
        .arg(o.insertFooter)
        .arg(o.strip)
        .arg(o.underscores)
        .arg(o.percent20)
        .arg(o.forceWidths)
        .arg(o.width);
}

// Replaces the whole text of an editor as a user does: select all, then type.
void retype(QWidget* editor, const QString& text)
{
    // The first typed character replaces the selection, so an empty text would leave the old
    // contents in place.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

// Carries out pending deleteLater() calls at once. They otherwise wait for control to return to
// the event loop, which does not happen in the middle of a test function.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QObject has to stay the first base class, as moc requires. The fixture is a private base: the
// cases use its window, dialogs and folder directly as members.
class TestEndToEnd : public QObject, private MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sessionCreatesEditsAndRestores();
    void closingDuringARunStopsItsWrites();
    void unwritableListIsReported_data();
    void unwritableListIsReported();

private:
    // As the program's main() starts it, on the temporary program folder.
    QString setting(const QString& file, const QString& section, const QString& key)
    {
        // The fallback makes an absent key visible: the session case uses it to show that
        // Alpha.txt was not given an option.
        return INI::ReadIni(section, key, QStringLiteral("<missing>"), m_folder->filePath(file));
    }
};

// Qt Test calls this before each case and each data row. Only the folder is prepared; the cases
// call start() themselves, after writing the themes and Dirs.txt that the window is to find.
void TestEndToEnd::init()
{
    setUpFolder();
}

void TestEndToEnd::cleanup()
{
    // A failed check returns from the case early and can leave a viewer open, so any that remain
    // are deleted here. The list of widgets is a copy, which deleting a viewer does not change.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<WViewer*>(widget))
            delete widget;
    // Pending deletions run before the fixture is taken down.
    deleteClosedWindows();
    tearDown();
}

void TestEndToEnd::sessionCreatesEditsAndRestores()
{
    m_folder->write("Themes/Alpha.txt", "[Body]\r\nBody Main=alpha %filename\r\n");
    m_folder->write("Themes/Plain.txt", plainTheme("%filename"));
    const QString files = m_folder->mkdir("files");
    m_folder->write("files/b_second.txt", "12345");
    m_folder->write("files/A first.log", QByteArray(12, 'a'));
    m_folder->write("files/c.dat", {});
    m_folder->mkdir("files/sub");
    m_folder->mkdir("lists");
    const QString listFile = m_folder->filePath("lists/My List.txt");

    start();
    QVERIFY(m_window->isVisible());
    QCOMPARE(c().cboTheme->currentText(), QStringLiteral("Alpha"));

    // Choose the theme, then the directory through the folder picker.
    c().cboTheme->setCurrentIndex(c().cboTheme->findText(QStringLiteral("Plain")));
    QCOMPARE(c().txtBody->toPlainText(), QStringLiteral("%filename"));
    QCOMPARE(c().tabTab->currentIndex(), 0);
    m_dialogs->textAnswers.enqueue(files);
    QTest::mouseClick(c().cmdSelectDir, Qt::LeftButton);
    QCOMPARE(m_dialogs->count("pickFolder"), 1);
    QCOMPARE(itemTexts(c().lvwDirectories), QStringList{files + '/'});

    // Type a Body of two lines.
    c().tabTab->setCurrentIndex(kBodyTab);
    retype(c().txtBody, QStringLiteral("%filenumber %filename"));
    QTest::keyClick(c().txtBody, Qt::Key_Return);
    QTest::keyClicks(c().txtBody, QStringLiteral("  %filesizeB"));
    const QString typedBody = QStringLiteral("%filenumber %filename\n  %filesizeB");
    QCOMPARE(c().txtBody->toPlainText(), typedBody);

    // Choose the list file through the save dialog.
    c().tabTab->setCurrentIndex(0);
    m_dialogs->textAnswers.enqueue(listFile);
    QTest::mouseClick(c().cmdSaveList, Qt::LeftButton);
    QCOMPARE(m_dialogs->count("pickSaveFile"), 1);
    QCOMPARE(c().txtOutputFile->text(), listFile);

    QCOMPARE(c().chkViewList->checkState(), Qt::Checked);
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);
    QCOMPARE(c().labStatus->text(), QStringLiteral("List created, with 0 error(s) encountered..."));
    QCOMPARE(shownCaption(c().cmdDoList->text()), QStringLiteral("Create List"));
    QVERIFY(!QApplication::overrideCursor());

    const QByteArray expected = "Files of " + files.toUtf8() +
                                "/\r\n==========\r\n"
                                "001 A first.log\r\n  12b\r\n"
                                "002 b_second.txt\r\n  5b\r\n"
                                "003 c.dat\r\n  0b\r\n"
                                "003 files listed.\r\n";
    QCOMPARE(readWholeFile(listFile), expected);

    // The viewer shows the list; an edit is saved on closing when the user says Save.
    WViewer* viewer = WViewer::instance();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->filePath(), listFile);
    QCOMPARE(viewer->txtView->toPlainText(), QString::fromUtf8(expected).replace("\r\n", "\n"));
    QTest::keyClick(viewer->txtView, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(viewer->txtView, QStringLiteral("Checked by hand."));
    QVERIFY(viewer->isModified());
    m_dialogs->saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QVERIFY(viewer->close());
    QCOMPARE(m_dialogs->count("askSaveDiscardCancel"), 1);
    QCOMPARE(m_dialogs->calls.last().title, QStringLiteral("List modified..."));
    QCOMPARE(m_dialogs->calls.last().text, QStringLiteral("Save the changes you have made to this list?"));
    QVERIFY(!WViewer::instance());
    deleteClosedWindows();
    QCOMPARE(readWholeFile(listFile), expected + "Checked by hand.\r\n");

    // Set a few theme options like a user, move the window, and quit.
    c().tabTab->setCurrentIndex(kOptionsTab);
    QTest::keyClick(c().chkStripFileExtensions, Qt::Key_Space);
    QCOMPARE(c().chkStripFileExtensions->checkState(), Qt::Checked);
    QTest::keyClick(c().chkInsertFooter, Qt::Key_Space);
    QCOMPARE(c().chkInsertFooter->checkState(), Qt::Unchecked);
    c().tabTab->setCurrentIndex(kFormattingTab);
    QTest::keyClick(c().chkForceFilenameWidths, Qt::Key_Space);
    QCOMPARE(c().chkForceFilenameWidths->checkState(), Qt::Checked);
    retype(c().txtFormattingFilenameWidths, QStringLiteral("14"));
    QCOMPARE(c().txtFormattingFilenameWidths->text(), QStringLiteral("14"));
    const ThemeOptions options = shown(c());

    const QPoint place(48, 36);
    m_window->move(place);
    QTRY_COMPARE(m_window->pos(), place);
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    m_window.reset();
    QCOMPARE(m_dialogs->calls.size(), 3);

    // The options went to the theme current at shut-down, not to the one read at start-up.
    QCOMPARE(setting("Themes/Plain.txt", "Options", "Strip File Extensions"), QStringLiteral("1"));
    QCOMPARE(setting("Themes/Plain.txt", "Formatting", "Force Filename Widths Value"), QStringLiteral("14"));
    QCOMPARE(setting("Themes/Alpha.txt", "Options", "Strip File Extensions"), QStringLiteral("<missing>"));

    start();
    QCOMPARE(c().cboTheme->currentText(), QStringLiteral("Plain"));
    QCOMPARE(itemTexts(c().lvwDirectories), QStringList{files + '/'});
    QCOMPARE(c().txtBody->toPlainText(), typedBody);
    QCOMPARE(c().txtHeader->toPlainText(), QStringLiteral("Files of %directory\n=========="));
    QCOMPARE(c().txtFooter->toPlainText(), QStringLiteral("%filenumber files listed."));
    const ThemeOptions restored = shown(c());
    QVERIFY2(restored == options, qPrintable(describe(restored)));
    QCOMPARE(c().txtOutputFile->text(), listFile);
    QCOMPARE(m_window->pos(), place);
    QCOMPARE(c().tabTab->currentIndex(), kFormattingTab);
    QCOMPARE(c().chkViewList->checkState(), Qt::Checked);

    // The restored state drives the next run: names stripped and forced to 14, no footer.
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);
    QCOMPARE(c().labStatus->text(), QStringLiteral("List created, with 0 error(s) encountered..."));
    auto forced = [](const QByteArray& name) { return name.leftJustified(14, ' '); };
    QCOMPARE(readWholeFile(listFile), "Files of " + files.toUtf8() + "/\r\n==========\r\n" + "001 " +
                                          forced("A first") + "\r\n  12b\r\n" + "002 " + forced("b_second") +
                                          "\r\n  5b\r\n" + "003 " + forced("c") + "\r\n  0b\r\n");
    QVERIFY(WViewer::instance());
    QVERIFY(WViewer::instance()->close());
    QCOMPARE(m_dialogs->calls.size(), 3);
}

void TestEndToEnd::closingDuringARunStopsItsWrites()
{
    constexpr int kFiles = 10000;
    m_folder->write("Themes/Plain.txt", plainTheme("%filenumber %filename"));
    const QString files = m_folder->mkdir("many");
    for (int i = 1; i <= kFiles; ++i) {
        QFile file(files + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_folder->write("Settings/Dirs.txt", (files + "/\r\n").toUtf8());
    const QString listFile = m_folder->filePath("partial list.txt");

    start();
    QCOMPARE(itemTexts(c().lvwDirectories), QStringList{files + '/'});
    c().txtOutputFile->setText(listFile);
    c().tabTab->setCurrentIndex(kOptionsTab);
    if (c().chkProgressStatus->checkState() != Qt::Checked)
        QTest::keyClick(c().chkProgressStatus, Qt::Key_Space);
    QCOMPARE(c().chkProgressStatus->checkState(), Qt::Checked);

    // The click returns only when the run has ended, so the closing is arranged before it: a timer
    // that fires where the run lets the window answer, closing the window some way into the run.
    // Here the window answers between every two files (by design only every few milliseconds).
    m_window->setAnswerInterval(0);
    int yieldsSeen = 0;
    bool closedDuringRun = false;
    QString statusBeforeClose;
    QByteArray listAtClose;
    QTimer closer;
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (shownCaption(c().cmdDoList->text()) != QLatin1String("Abort") || ++yieldsSeen < 100)
            return;
        closer.stop();
        statusBeforeClose = c().labStatus->text();
        closedDuringRun = m_window->close();
        listAtClose = readWholeFile(listFile);
    });
    closer.start();
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);
    closer.stop();

    QVERIFY2(closedDuringRun, qPrintable(QStringLiteral("the run ended after %1 yields").arg(yieldsSeen)));
    QVERIFY2(statusBeforeClose.startsWith(QLatin1String("Creating list from")),
             qPrintable(statusBeforeClose));
    QVERIFY(!m_window->isVisible());
    QCOMPARE(shownCaption(c().cmdDoList->text()), QStringLiteral("Create List"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_dialogs->count("askYesNo"), 1);
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("Aborted list creation..."));
    QCOMPARE(m_dialogs->calls[0].text, QStringLiteral("Delete the partially created list?"));

    // Nothing more reaches the file or the status line once the window has closed.
    QCOMPARE(readWholeFile(listFile), listAtClose);
    QTest::qWait(200);
    QCOMPARE(readWholeFile(listFile), listAtClose);
    QCOMPARE(c().labStatus->text(), QStringLiteral("List creation aborted by user..."));
    QVERIFY(!WViewer::instance());
    QCOMPARE(m_dialogs->calls.size(), 1);

    // The partial list: the header, then whole blocks of the first files in order, no footer.
    const QByteArray header = "Files of " + files.toUtf8() + "/\r\n==========\r\n";
    QVERIFY(listAtClose.startsWith(header));
    QVERIFY(listAtClose.endsWith("\r\n"));
    QVERIFY(!listAtClose.contains("files listed."));
    const QList<QByteArray> blocks = listAtClose.mid(header.size()).chopped(2).split('\n');
    QVERIFY2(blocks.size() >= 1 && blocks.size() <= yieldsSeen, qPrintable(QString::number(blocks.size())));
    for (int i = 0; i < blocks.size(); ++i) {
        const int number = i + 1;
        const QByteArray block = QByteArray::number(number).rightJustified(3, '0') + " f" +
                                 QByteArray::number(number).rightJustified(5, '0') + ".txt";
        QCOMPARE(blocks[i], i + 1 < blocks.size() ? block + '\r' : block);
    }

    // The window goes, as the program's own ends; the run it was suspended in has long returned.
    m_window.reset();
    QCoreApplication::processEvents();
    QCOMPARE(readWholeFile(listFile), listAtClose);
}

void TestEndToEnd::unwritableListIsReported_data()
{
    QTest::addColumn<QString>("listFile");

    // Opening this device works and writing to it fails for lack of space, unlike the other two
    // rows, whose paths cannot be opened as files.
    QTest::newRow("full device") << QStringLiteral("/dev/full");
    // Qt Test calls the data function before init(), so the folder's path is not known yet; the
    // case puts it in for "<folder>".
    QTest::newRow("missing folder") << QStringLiteral("<folder>/no such folder/list.txt");
    QTest::newRow("a folder") << QStringLiteral("<folder>/files");
}

void TestEndToEnd::unwritableListIsReported()
{
    QFETCH(QString, listFile);
    listFile.replace(QLatin1String("<folder>"), m_folder->path());
    if (listFile == QLatin1String("/dev/full") && !QFileInfo::exists(listFile))
        QSKIP("this system has no /dev/full");

    m_folder->write("Themes/Plain.txt", plainTheme("%filenumber %filename"));
    const QString files = m_folder->mkdir("files");
    m_folder->write("files/one.txt", "1");
    m_folder->write("files/two.txt", "22");
    m_folder->write("Settings/Dirs.txt", (files + "/\r\n").toUtf8());

    start();
    m_dialogs->textAnswers.enqueue(listFile);
    QTest::mouseClick(c().cmdSaveList, Qt::LeftButton);
    QCOMPARE(c().txtOutputFile->text(), listFile);
    QCOMPARE(c().chkViewList->checkState(), Qt::Checked);

    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);

    const QString status = c().labStatus->text();
    QVERIFY2(status.startsWith(QLatin1String("The list could not be written to ") + listFile + " ("),
             qPrintable(status));
    QVERIFY2(!status.contains(QLatin1String("List created")), qPrintable(status));
    QCOMPARE(shownCaption(c().cmdDoList->text()), QStringLiteral("Create List"));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!WViewer::instance());
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(QFileInfo(files).isDir(), true);
    QCOMPARE(m_folder->exists("no such folder"), false);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

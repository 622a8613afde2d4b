// "Create List" through the real window: status lines, the button as the run state, the wait
// cursor, abort through the button, the viewer at the end, a list that cannot be written, and the
// picture preview.

#include "mainwindow/ImagePreview.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/WMain.h"
#include "support/Captions.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "viewer/WViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestListCreation : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void finishedRun();
    void abortThroughTheButton_data();
    void abortThroughTheButton();
    void abortDefaultKeepsThePreviousList();
    void abortWhileAPipeStalls_data();
    void abortWhileAPipeStalls();
    void countAnswersTheWindowAndAborts();
    void bodyChangedDuringTheRun();
    void optionChangedDuringTheRun_data();
    void optionChangedDuringTheRun();
    void answersAtABoundedRate();
    void unwritableList();
    void previewShowsTheRunsPictures();

private:
    // Returns the status text seen just before the action ran, or an empty string if the run ended
    // before that many ticks.
    QString clickAfterFiles(int files, const std::function<void()>& action);
};

void TestListCreation::init()
{
    // A fixed locale keeps number and date texts the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setUpFolder();
    // The number is padded to four digits, so name order equals numeric order: f0000.txt comes
    // first and f1199.txt last. The count is high enough that an action after 10 or 20 ticks still
    // falls inside the run.
    for (int i = 0; i < 1200; ++i)
        m_folder->write(QString("files/f%1.txt").arg(i, 4, 10, QChar('0')), "abc");
    m_window = std::make_unique<WMain>(ProgramFolder(m_folder->path()));
    m_window->show();
    MainControls& c = m_window->controls();
    c.lvwDirectories->addItem(m_folder->filePath("files") + '/');
    c.txtBody->setPlainText("%filenumber %filename");
    c.txtOutputFile->setText(m_folder->filePath("list.txt"));
    // Without header and footer the file holds exactly one line per source file, which the line
    // counts below rely on.
    c.chkInsertHeader->setChecked(false);
    c.chkInsertFooter->setChecked(false);
}

void TestListCreation::cleanup()
{
    // Several tests require that no viewer exists after their run, so one opened by an earlier
    // test must be gone before the next begins.
    if (WViewer* viewer = WViewer::instance()) {
        // Answers a test queued but never used are dropped before the viewer is destroyed.
        m_dialogs->yesNoAnswers.clear();
        delete viewer;
    }
    tearDown();
}

void TestListCreation::finishedRun()
{
    MainControls& c = m_window->controls();
    QStringList captions;
    bool waitCursorDuringRun = false;
    // Watches the window from inside the run's yields, as a user would see it.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        captions << shownCaption(c.cmdDoList->text());
        waitCursorDuringRun =
            waitCursorDuringRun ||
            (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    watch.start(0);
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    watch.stop();

    QVERIFY(captions.contains("Abort"));
    QVERIFY(waitCursorDuringRun);
    QCOMPARE(shownCaption(c.cmdDoList->text()), QString("Create List"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(c.labStatus->text(), QString("List created, with 0 error(s) encountered..."));
    const QByteArray list = m_folder->read("list.txt");
    QVERIFY(list.startsWith("001 f0000.txt\r\n002 f0001.txt\r\n"));
    QVERIFY(list.endsWith("1200 f1199.txt\r\n"));
    WViewer* viewer = WViewer::instance();
    QVERIFY(viewer);
    QCOMPARE(viewer->filePath(), m_folder->filePath("list.txt"));
    QVERIFY(viewer->txtView->toPlainText().startsWith("001 f0000.txt\n"));
}

QString TestListCreation::clickAfterFiles(int files, const std::function<void()>& action)
{
    // The window answers between every two files here, so that a zero timer fires after the file
    // the test names (by design it answers a few times a frame, which a fast run outpaces).
    m_window->setAnswerInterval(0);
    auto* timer = new QTimer(m_window.get());
    int ticks = 0;
    QString statusSeen;
    connect(timer, &QTimer::timeout, this, [&, timer] {
        if (++ticks < files)
            return;
        timer->stop();
        statusSeen = m_window->controls().labStatus->text();
        action();
    });
    timer->start(0);
    QTest::mouseClick(m_window->controls().cmdDoList, Qt::LeftButton);
    timer->stop();
    return statusSeen;
}

void TestListCreation::countAnswersTheWindowAndAborts()
{
    // A walked tree of many folders: the count asks between folders whether to stop, and the
    // window answers its user there.
    MainControls& c = m_window->controls();
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 5; ++file)
            m_folder->write(QString("tree/d%1/f%2.txt").arg(folder).arg(file), "abc");
    c.lvwDirectories->clear();
    c.lvwDirectories->addItem(m_folder->filePath("tree") + '/');
    c.chkRecurseDirectories->setChecked(true);
    QString status, caption;
    bool cursorBack = false;
    QTimer::singleShot(0, this, [&] {
        status = c.labStatus->text();
        caption = shownCaption(c.cmdDoList->text());
        QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
        cursorBack = !QApplication::overrideCursor();
    });
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);

    // The click came while counting, where the button already read Abort, and stopped it at once.
    QCOMPARE(status, QString("Counting files..."));
    QCOMPARE(caption, QString("Abort"));
    QVERIFY(cursorBack);
    QCOMPARE(shownCaption(c.cmdDoList->text()), QString("Create List"));
    QCOMPARE(c.labStatus->text(), QString("List creation aborted by user..."));
    // Nothing was written, so nothing is asked.
    QVERIFY(!m_folder->exists("list.txt"));
    QCOMPARE(m_dialogs->count("askYesNo"), 0);
    // No click is left over to start another run.
    QCoreApplication::processEvents();
    QCOMPARE(shownCaption(c.cmdDoList->text()), QString("Create List"));
    QVERIFY(!m_folder->exists("list.txt"));
}

void TestListCreation::abortThroughTheButton_data()
{
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("Yes deletes the partial list") << true;
    QTest::newRow("No keeps it") << false;
}

void TestListCreation::abortThroughTheButton()
{
    QFETCH(bool, deleteIt);
    MainControls& c = m_window->controls();
    c.chkInsertFooter->setChecked(true);
    m_dialogs->yesNoAnswers.enqueue(deleteIt);
    const QString during = clickAfterFiles(20, [&] { QTest::mouseClick(c.cmdDoList, Qt::LeftButton); });

    QVERIFY2(during.startsWith("Creating list from"), qPrintable(during));
    QCOMPARE(m_dialogs->count("askYesNo"), 1);
    QCOMPARE(m_dialogs->calls.last().defaultAnswer, DialogLayer::Default::No);
    QCOMPARE(m_dialogs->calls.last().title, QString("Aborted list creation..."));
    QCOMPARE(m_dialogs->calls.last().text, QString("Delete the partially created list?"));
    QCOMPARE(c.labStatus->text(), QString("List creation aborted by user..."));
    QCOMPARE(shownCaption(c.cmdDoList->text()), QString("Create List"));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!WViewer::instance());
    if (deleteIt) {
        QVERIFY(!m_folder->exists("list.txt"));
    } else {
        const QByteArray list = m_folder->read("list.txt");
        QVERIFY(list.endsWith("\r\n"));
        const int blocks = int(list.count("\r\n"));
        QVERIFY2(blocks > 0 && blocks < 1200, qPrintable(QString::number(blocks)));
    }
}

void TestListCreation::abortWhileAPipeStalls_data()
{
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Abort") << false;
    QTest::newRow("closing the window") << true;
}

void TestListCreation::abortWhileAPipeStalls()
{
    QFETCH(bool, byClosing);
    // The list goes into a pipe whose reader reads nothing: while the write waits the window
    // answers its user, and Abort ends the run.
    MainControls& c = m_window->controls();
    const QByteArray fifo = QFile::encodeName(m_folder->filePath("list.fifo"));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    c.txtOutputFile->setText(QFile::decodeName(fifo));
    c.txtBody->setPlainText("%filenumber %filename " + QString(1000, u'x')); // more than the pipe holds
    m_dialogs->yesNoAnswers.enqueue(true);
    // Should the window not answer, the pipe is drained after a while, so that the test ends (and fails).
    std::atomic<bool> done = false;
    std::thread drain([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char buffer[65536];
        while (!done) {
            if (::read(reader, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bool clickedDuringTheRun = false;
    QTimer::singleShot(500, this, [&] {
        if (shownCaption(c.cmdDoList->text()) != "Abort")
            return;
        clickedDuringTheRun = true;
        if (byClosing)
            m_window->close();
        else
            QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    const qint64 milliseconds = elapsed.elapsed();
    done = true;
    drain.join();
    ::close(reader);

    QVERIFY(clickedDuringTheRun);
    QVERIFY2(milliseconds < 15000, qPrintable(QString::number(milliseconds)));
    QCOMPARE(c.labStatus->text(), QString("List creation aborted by user..."));
    QCOMPARE(shownCaption(c.cmdDoList->text()), QString("Create List"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_window->isVisible(), !byClosing);
}

void TestListCreation::abortDefaultKeepsThePreviousList()
{
    // With a previous list, Enter must keep it: Yes drops the partial list and leaves it there.
    MainControls& c = m_window->controls();
    m_folder->write("list.txt", "previous\r\n");
    m_dialogs->yesNoAnswers.enqueue(true);
    clickAfterFiles(20, [&] { QTest::mouseClick(c.cmdDoList, Qt::LeftButton); });
    QCOMPARE(m_dialogs->count("askYesNo"), 1);
    QCOMPARE(m_dialogs->calls.last().defaultAnswer, DialogLayer::Default::Yes);
    QCOMPARE(m_folder->read("list.txt"), QByteArray("previous\r\n"));
}

void TestListCreation::bodyChangedDuringTheRun()
{
    MainControls& c = m_window->controls();
    c.chkViewList->setChecked(false);
    clickAfterFiles(10, [&] { c.txtBody->setPlainText("changed %filename"); });
    // The text ends with a line break, so split() leaves an empty last element, and the last real
    // line is at size() - 2.
    const QList<QByteArray> lines = m_folder->read("list.txt").split('\n');
    // Lines written before the edit keep the old body; only later ones follow the new one.
    QVERIFY(lines.first().startsWith("001 "));
    QVERIFY(lines.at(lines.size() - 2).startsWith("changed "));
}

void TestListCreation::optionChangedDuringTheRun_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    // The expected line keeps its \r, because the file is split at \n alone.
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("drop-down list") << "cboConvertCase"
                                    << "UPPER CASE" << QByteArray("1200 F1199.TXT\r");
    QTest::newRow("check box") << "chkStripFileExtensions"
                               << "1" << QByteArray("1200 f1199\r");
    // Width 3 cuts f1199 to its first three characters, f11.
    QTest::newRow("width box") << "txtFormattingFilenameWidths"
                               << "3" << QByteArray("1200 f11\r");
    // Reaches the same result the other way round: the width is 3 from the start and is only
    // switched on during the run.
    QTest::newRow("width box in use") << "chkForceFilenameWidths"
                                      << "1" << QByteArray("1200 f11\r");
}

void TestListCreation::optionChangedDuringTheRun()
{
    // The run's values are read again after an edit, so the change applies from the next file.
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QByteArray, lastLine);
    MainControls& c = m_window->controls();
    m_window->tagReference().DisplayCodes(); // fills the case list
    c.chkViewList->setChecked(false);
    c.txtFormattingFilenameWidths->setText("3");
    // This row needs the width in force from the start, at a value longer than the nine characters
    // of f1199.txt, so that the cut to 3 can only come from the edit.
    if (control == "txtFormattingFilenameWidths") {
        c.chkForceFilenameWidths->setChecked(true);
        c.txtFormattingFilenameWidths->setText("35");
    }
    const ControlBinding& binding = m_window->controlBinding();
    // The binding sets a drop-down list, a check box or a text box from a string alike, so one
    // test body serves every row.
    clickAfterFiles(10, [&] { binding.setText(*controlRow(control), value); });
    const QList<QByteArray> lines = m_folder->read("list.txt").split('\n');
    // 1200 lines and the empty element after the last break: the edit neither loses nor repeats a
    // file.
    QCOMPARE(lines.size(), 1201);
    QCOMPARE(lines.at(lines.size() - 2), lastLine);
}

void TestListCreation::answersAtABoundedRate()
{
    // By design the run looks at the window's events every few milliseconds, not for every file:
    // a zero timer fires far less often than there are files, and the list is whole.
    MainControls& c = m_window->controls();
    c.chkViewList->setChecked(false);
    int ticks = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { ++ticks; });
    watch.start(0);
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    watch.stop();
    QCOMPARE(c.labStatus->text(), QString("List created, with 0 error(s) encountered..."));
    QCOMPARE(m_folder->read("list.txt").count("\r\n"), 1200);
    QVERIFY2(ticks < 1200 / 4, qPrintable(QString::number(ticks)));
}

void TestListCreation::unwritableList()
{
    MainControls& c = m_window->controls();
    c.txtOutputFile->setText(m_folder->filePath("missing/list.txt"));
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    // Only the start of the message is compared, as more text may follow the path.
    QVERIFY2(c.labStatus->text().startsWith("The list could not be written to " +
                                            m_folder->filePath("missing/list.txt")),
             qPrintable(c.labStatus->text()));
    QVERIFY(!WViewer::instance());
    // The run must not create the absent folder in order to write there.
    QVERIFY(!m_folder->exists("missing"));
}

void TestListCreation::previewShowsTheRunsPictures()
{
    MainControls& c = m_window->controls();
    const QString pictures = m_folder->mkdir("pictures") + '/';
    QImage image(64, 32, QImage::Format_RGB32);
    // The two pictures differ in colour, so a single pixel later tells which one is shown.
    image.fill(Qt::blue);
    QVERIFY(image.save(pictures + "a.bmp"));
    image.fill(Qt::green);
    QVERIFY(image.save(pictures + "b.jpg"));
    c.lvwDirectories->clear();
    c.lvwDirectories->addItem(pictures);
    c.txtBody->setPlainText("%filename %img_width x %img_height");
    c.chkViewList->setChecked(false);
    // isVisible() is true only when all parent widgets are shown too, so the tab page is selected
    // before the check.
    c.tabTab->setCurrentIndex(6);

    // Unchecking first makes the later checking a real change, whatever state the box started in.
    c.chkImagePreview->setCheckState(Qt::Unchecked);
    QVERIFY(c.imgDimensions->isHidden());
    c.chkImagePreview->setCheckState(Qt::Checked);
    QVERIFY(c.imgDimensions->isVisible());

    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    QCOMPARE(m_folder->read("list.txt"), QByteArray("a.bmp 64 x 32\r\nb.jpg 64 x 32\r\n"));
    // The preview ends on the run's last picture, stretched to its own size.
    QCOMPARE(c.imgDimensions->toolTip(), pictures + "b.jpg");
    // The picture may arrive after the click has returned, so the test waits for it.
    QTRY_VERIFY(!c.imgDimensions->pixmap().isNull());
    const QImage shown = c.imgDimensions->pixmap().toImage();
    // JPEG is lossy, so the centre need not be exactly 255 in green. Above 200 still rules out the
    // blue a.bmp, whose green is 0.
    QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).green() > 200, true);
}

QTEST_MAIN(TestListCreation)
#include "tst_listcreation.moc"

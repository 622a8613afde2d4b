// The live preview of the list, on the real window: it shows what "Create List" writes for the
// same files, follows every edit at a steady pace, lists the tag errors of each block, reads only
// the first files, and writes nothing.

#include "mainwindow/WMain.h"
#include "preview/WPreview.h"
#include "run/ListPreview.h"
#include "support/Captions.h"
#include "support/MainWindowFixture.h"
#include "support/PictureBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

QByteArray id3v1(const QByteArray& title, const QByteArray& artist)
{
    QByteArray tag = "TAG" + title.leftJustified(30, '\0') + artist.leftJustified(30, '\0') +
                     QByteArray("Album").leftJustified(30, '\0') + "2001" + QByteArray(30, '\0') + char(12);
    return QByteArray(300, 'x') + tag;
}

// Every file below a folder with its bytes and its modification time.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString& folder)
{
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, {readWholeFile(path), QFileInfo(path).lastModified()});
    }
    return files;
}

const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 7, 9));

} // namespace

namespace {

// A tooltip as QToolTip shows it: rich text when it looks like markup.
QString toolTipAsShown(const QString& tip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

} // namespace

class TestListPreview : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void buttonOpensThePreview();
    void previewIsTheWrittenList_data();
    void previewIsTheWrittenList();
    void followsEveryEdit();
    void atMostOneUpdatePerInterval();
    void tagErrorsBesideTheText();
    void textReadsEightyCharactersAndErrorsTakeRoomOnlyWhenThere();
    void wordsThatAreNoTagAreListed();
    void markupNameInAnErrorTooltip();
    void nameBytesShownAndWritten();
    void onlyTheFirstFilesAreRead();
    void foldersAreReadAwayFromTheWindow();
    void writesNothing();

private:
    WPreview& preview() { return *m_window->preview(); }
    QString shown() const
    {
        return m_window->preview()->findChild<QPlainTextEdit*>("txtPreview")->toPlainText();
    }
    void start();
    QByteArray createList();
};

void TestListPreview::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setUpFolder();
    m_folder->write("Themes/Work.txt", "[Header]\r\nHeader=Files in %directory (%currenttheme)¬==\r\n"
                                       "[Body]\r\nBody Main=%filenumber %filename\r\n"
                                       "[Footer]\r\nFooter=%filenumber files, %filesizeTotalKB KB\r\n");
    m_folder->write("Themes/Other.txt",
                    "[Header]\r\nHeader=Other header\r\n[Body]\r\nBody Main=* %filename\r\n");
    m_folder->write("music/b_song.mp3", id3v1("Song Title", "The Band"));
    m_folder->write("music/A picture.bmp", imageBytes(3, 2, "bmp"));
    m_folder->write("music/notes.txt", QByteArray(1536, 'n'));
    m_folder->write("music/odd %filename name.txt", "odd");
    m_folder->write("music/README", "");
    m_folder->write("music/.hidden", "h");
    m_folder->mkdir("music/sub");
    m_folder->mkdir("empty");
    m_folder->write("more/x_1.txt", "x");
    m_folder->write("Settings/Dirs.txt",
                    (m_folder->filePath("music") + "/\r\n" + m_folder->filePath("empty") + "/\r\n" +
                     m_folder->filePath("more") + "/\r\n")
                        .toUtf8());
}

void TestListPreview::cleanup()
{
    tearDown();
}

void TestListPreview::start()
{
    MainWindowFixture::start();
    c().txtOutputFile->setText(m_folder->filePath("list.txt"));
    c().chkViewList->setChecked(false);
    c().cboTheme->setCurrentIndex(c().cboTheme->findText("Work"));
    // One clock for the run and the preview, so dates and times agree to the second.
    m_window->listRun().expander().setClock([] { return kClock; });
    m_window->openPreview().preview().expander().setClock([] { return kClock; });
    QVERIFY(QTest::qWaitForWindowExposed(m_window->preview()));
    // The folders are read away from the window; the preview follows when they are.
    QTRY_VERIFY(m_window->preview()->updateCount() > 0);
}

QByteArray TestListPreview::createList()
{
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);
    [&] { QTRY_COMPARE(shownCaption(c().cmdDoList->text()), QString("Create List")); }();
    return m_folder->read("list.txt");
}

void TestListPreview::buttonOpensThePreview()
{
    MainWindowFixture::start();
    c().cboTheme->setCurrentIndex(c().cboTheme->findText("Work"));
    QVERIFY(!m_window->preview());
    c().tabTab->setCurrentIndex(2);
    QTest::mouseClick(c().cmdPreview, Qt::LeftButton);
    QVERIFY(m_window->preview());
    QVERIFY(QTest::qWaitForWindowExposed(m_window->preview()));
    QCOMPARE(preview().objectName(), QString("wPreview"));
    QVERIFY(preview().isWindow());
    QTRY_VERIFY2(shown().contains("==\n001 .hidden\n002 A picture.bmp\n"), qPrintable(shown()));

    // A second click brings back the same window; closing the main window closes it too.
    preview().close();
    QTest::mouseClick(c().cmdPreview, Qt::LeftButton);
    QCOMPARE(m_window->findChildren<WPreview*>().size(), 1);
    QVERIFY(preview().isVisible());
    m_window->close();
    QVERIFY(!preview().isVisible());
}

void TestListPreview::previewIsTheWrittenList_data()
{
    // Controls set by name: "name=text" for text boxes, "name" alone to check a box or to uncheck
    // one that starts checked.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("pairs"); // "find>replace"
    QTest::addColumn<int>("convertCase");

    QTest::newRow("the theme as stored") << QString() << QStringList{} << QStringList{} << 0;
    QTest::newRow("every tag") << "%filename|%filenumber|%fileextension|%directory|%totaldirs|%savelist|"
                                  "%filesizeB|%filesizeKB|%filesizeMB|%filesizeGB|%filesizeTotalB|"
                                  "%filesizeTotalKB|%filesizeTotalMB|%filesizeTotalGB|%currentdate|"
                                  "%currenttime|%currenttheme|%mp3_title|%mp3_album|%mp3_artist|%mp3_year|"
                                  "%mp3_comment|%img_width|%img_height"
                               << QStringList{} << QStringList{} << 0;
    QTest::newRow("name transforms and widths")
        << "[%filename] %filesizeKB"
        << QStringList{"chkStripFileExtensions",        "chkConvertUnderscoresToSpaces",
                       "chkForceFilenameWidths",        "txtFormattingFilenameWidths=12",
                       "chkFormattingFilesizeWidths",   "txtFormattingFilesizeWidths=9",
                       "txtFormattingFilesize=#,##0.00"}
        << QStringList{} << 3;
    QTest::newRow("pairs, formats, no header")
        << "[no] %filenumber %currentdate %currenttime\r\n  second line"
        << QStringList{"chkInsertHeader", "txtFormattingFileNumber=0000", "txtFormattingDate=yyyy-mm-dd",
                       "txtFormattingTime=hh:nn:ss"}
        << QStringList{"[no]>%filenumber.", "line>LINE"} << 2;
    QTest::newRow("errors counted alike")
        << "%filesizeB %filesizeTotalB"
        << QStringList{"chkFormattingFilesizeWidths", "txtFormattingFilesizeWidths=99999",
                       "txtFormattingFilesizeTotalWidths=40000"}
        << QStringList{} << 0;
    QTest::newRow("no header, no footer")
        << "%filename" << QStringList{"chkInsertHeader", "chkInsertFooter"} << QStringList{} << 4;
    QTest::newRow("a separator between files")
        << "\"%filename\"" << QStringList{"txtSeparator=, "} << QStringList{} << 0;
    QTest::newRow("a separator with a line break, no footer")
        << "{%filenumber}" << QStringList{"txtSeparator=,\u00AC", "chkInsertFooter"} << QStringList{} << 0;
    QTest::newRow("escaped values") << "<td>%filename</td>" << QStringList{"cboEscapeValues=HTML/XML"}
                                    << QStringList{} << 0;
}

void TestListPreview::previewIsTheWrittenList()
{
    QFETCH(QString, body);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, pairs);
    QFETCH(int, convertCase);
    start();
    if (!body.isEmpty())
        c().txtBody->setPlainText(QString(body).replace("\r\n", "\n"));
    for (const QString& control : controls) {
        const QString name = control.section('=', 0, 0);
        if (auto* box = m_window->findChild<QCheckBox*>(name))
            box->setChecked(!box->isChecked());
        else if (auto* edit = m_window->findChild<QLineEdit*>(name))
            edit->setText(control.section('=', 1));
        else if (auto* list = m_window->findChild<QComboBox*>(name))
            list->setCurrentText(control.section('=', 1));
        else
            QFAIL(qPrintable(name));
    }
    for (const QString& pair : pairs) {
        c().txtFind->setText(pair.section('>', 0, 0));
        c().txtReplace->setText(pair.section('>', 1));
        QTest::mouseClick(c().cmdAddFindAndReplace, Qt::LeftButton);
    }
    c().cboConvertCase->setCurrentIndex(convertCase);
    preview().updateNow();
    const ListPreview::Result previewed = preview().result();

    const QByteArray written = createList();
    QVERIFY(!written.isEmpty() || (c().chkInsertHeader->isChecked() == false));
    QCOMPARE(previewed.text.toUtf8(), written);
    QCOMPARE(previewed.errors, m_window->listRun().errors());
    QCOMPARE(previewed.files, 7);
    QVERIFY(!previewed.moreFiles);
    // What the window shows is the same text, with its line breaks.
    QString lines = QString::fromUtf8(written).replace("\r\n", "\n");
    lines.chop(1);
    QCOMPARE(shown(), lines);
}

void TestListPreview::followsEveryEdit()
{
    start();
    auto follows = [&](const char* what, const QString& expected) {
        QTRY_VERIFY2(shown().contains(expected), qPrintable(QString(what) + ": " + shown()));
    };
    c().txtBody->moveCursor(QTextCursor::End);
    QTest::keyClicks(c().txtBody, " <typed>");
    follows("typing in the Body", "002 A picture.bmp <typed>\n");

    c().txtHeader->setPlainText("New header for %totaldirs folders");
    follows("the header, as stored", "New header for 3 folders\n");

    c().chkStripFileExtensions->setChecked(true);
    follows("an option", "002 A picture <typed>\n");

    c().txtFormattingFileNumber->setText("#");
    follows("a format", "\n2 A picture <typed>\n");

    c().txtFind->setText("<typed>");
    c().txtReplace->setText("(%filesizeKB)");
    QTest::mouseClick(c().cmdAddFindAndReplace, Qt::LeftButton);
    follows("a pair added", "\n2 A picture (0KB)\n");

    c().cboConvertCase->setCurrentIndex(2);
    follows("the case style", "\n2 A PICTURE (0KB)\n");

    c().chkInsertFooter->setChecked(false);
    QTRY_VERIFY(!shown().contains("files, "));

    c().txtOutputFile->setText("/elsewhere/list.txt");
    c().txtBody->setPlainText("%savelist");
    follows("the list file", "/elsewhere/list.txt\n");

    c().cboTheme->setCurrentIndex(c().cboTheme->findText("Other"));
    follows("another theme", "Other header\n");
    QVERIFY(shown().contains("\n* A picture\n"));

    // A folder dropped on the directory list, and a row removed.
    m_folder->write("dropped/zz.txt", "z");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_folder->filePath("dropped"))});
    // Drops go where the drag entered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c().lvwDirectories->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c().lvwDirectories->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    follows("a dropped folder", "\n* x_1\n* zz");
    delete c().lvwDirectories->takeItem(0);
    QTRY_VERIFY(!shown().contains("A picture"));
}

void TestListPreview::atMostOneUpdatePerInterval()
{
    start();
    c().txtBody->moveCursor(QTextCursor::End);
    const int before = preview().updateCount();
    QElapsedTimer typing;
    typing.start();
    // Forty keys at a fast typist's pace.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(c().txtBody, char('a' + i % 26), Qt::NoModifier, 10);
    const qint64 elapsed = typing.elapsed();
    QTRY_VERIFY(shown().contains("A picture.bmpabcdefghijklmnopqrstuvwxyzabcdefghijklmn\n"));
    QTest::qWait(WPreview::kInterval + 50);
    const int updates = preview().updateCount() - before;
    // It followed while the keys came, not only at the end, and never more often than the interval.
    QVERIFY2(updates >= 2, qPrintable(QString::number(updates)));
    QVERIFY2(updates <= elapsed / WPreview::kInterval + 2,
             qPrintable(QString("%1 updates in %2 ms").arg(updates).arg(elapsed)));
    // No update is left pending once the text is shown.
    const int settled = preview().updateCount();
    QTest::qWait(WPreview::kInterval * 2);
    QCOMPARE(preview().updateCount(), settled);
}

void TestListPreview::markupNameInAnErrorTooltip()
{
    // A name that looks like markup shows as it is, and loads no picture from the folder.
    m_folder->write("music/<img src=pic.png><b>bold row.txt", "x");
    start();
    auto* errors = preview().findChild<QListWidget*>("lvwPreviewErrors");
    QVERIFY(errors);
    c().chkFormattingFilesizeWidths->setChecked(true);
    c().txtFormattingFilesizeWidths->setText("40000");
    c().txtBody->setPlainText("%filename %filesizeKB");
    QTRY_VERIFY(!errors->findItems("<img src=pic.png><b>bold row.txt: ", Qt::MatchStartsWith).isEmpty());
    const QListWidgetItem* row = errors->findItems("<img src=pic.png>", Qt::MatchStartsWith).first();
    QCOMPARE(toolTipAsShown(row->toolTip()), row->text());
}

void TestListPreview::nameBytesShownAndWritten()
{
    // A name that is no UTF-8: the preview shows its byte as U+FFFD, the list keeps the byte.
    const QByteArray raw = QFile::encodeName(m_folder->filePath("music")) + "/caf\xE9.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0 && ::close(fd) == 0);
    start();
    QTRY_VERIFY(shown().contains(QString::fromUtf8("caf\xEF\xBF\xBD.txt")));
    for (const QChar c : shown())
        QVERIFY(!c.isSurrogate());
    QVERIFY(createList().contains(" caf\xE9.txt\r\n"));
}

void TestListPreview::tagErrorsBesideTheText()
{
    start();
    auto* errors = preview().findChild<QListWidget*>("lvwPreviewErrors");
    auto* summary = preview().findChild<QLabel*>("labPreviewErrors");
    QVERIFY(errors && summary);
    QCOMPARE(summary->text(), QString("No tag errors."));
    QCOMPARE(errors->count(), 0);

    // A total width out of range fails the four total steps of every block; a size width out of
    // range the four size steps of every file; stripping the extension of a name without one, one.
    c().txtHeader->setPlainText("%filesizeTotalB");
    c().txtFormattingFilesizeTotalWidths->setText("99999");
    c().chkFormattingFilesizeWidths->setChecked(true);
    c().txtFormattingFilesizeWidths->setText("40000");
    c().chkStripFileExtensions->setChecked(true);
    c().txtBody->setPlainText("%filename %filesizeKB");
    QTRY_COMPARE(summary->text(), QString("65 errors in all:"));
    QStringList rows;
    for (int i = 0; i < errors->count(); ++i)
        rows << errors->item(i)->text();
    QCOMPARE(rows,
             (QStringList{"Header: 4 errors", ".hidden: 8 errors", "A picture.bmp: 8 errors",
                          "b_song.mp3: 8 errors", "notes.txt: 8 errors", "odd %filename name.txt: 8 errors",
                          "README: 9 errors", "x_1.txt: 8 errors", "Footer: 4 errors"}));
    for (int i = 0; i < errors->count(); ++i)
        QCOMPARE(toolTipAsShown(errors->item(i)->toolTip()), errors->item(i)->text());
    QVERIFY(shown().startsWith("%filesizeTotalB\n"));

    // Beside the text in a wide window; below it, where names have the width, in a narrow one.
    auto* split = preview().findChild<QSplitter*>("splPreview");
    QVERIFY(split);
    const int average = preview().fontMetrics().averageCharWidth();
    // Wide: the text's 80 characters and the errors' column fit side by side.
    preview().resize(average * 150, preview().height());
    QTRY_COMPARE(split->orientation(), Qt::Horizontal);
    preview().resize(average * 50, preview().height());
    QTRY_COMPARE(split->orientation(), Qt::Vertical);
    QVERIFY(errors->width() > preview().width() / 2);
    QVERIFY(shown().contains("\nREADME %filesizeKB\n"));
    createList();
    QCOMPARE(m_window->listRun().errors(), 65);
}

void TestListPreview::textReadsEightyCharactersAndErrorsTakeRoomOnlyWhenThere()
{
    start();
    auto* text = preview().findChild<QPlainTextEdit*>("txtPreview");
    auto* errors = preview().findChild<QListWidget*>("lvwPreviewErrors");
    auto* split = preview().findChild<QSplitter*>("splPreview");
    QVERIFY(text && errors && split);
    const int eighty = text->fontMetrics().horizontalAdvance(QString(80, u'0'));
    const auto readable = [&] {
        return text->viewport()->width() - 2 * text->document()->documentMargin() >= eighty;
    };
    // Without errors the text has the whole width; the errors' list takes no room.
    QVERIFY(!errors->isVisible());
    QCOMPARE(text->width(), split->width());
    QVERIFY2(readable(), qPrintable(QString::number(text->viewport()->width())));

    // Errors come up beside or below the text, which keeps its width.
    c().chkFormattingFilesizeWidths->setChecked(true);
    c().txtFormattingFilesizeWidths->setText("40000");
    c().txtBody->setPlainText("%filename %filesizeKB");
    QTRY_VERIFY(errors->isVisible());
    QVERIFY(errors->width() > 0 && errors->height() > 0);
    QVERIFY(readable());
    // Made narrower, the window keeps the text's 80 characters.
    preview().resize(200, preview().height());
    QTRY_VERIFY(readable());

    // Gone again with the errors.
    c().chkFormattingFilesizeWidths->setChecked(false);
    QTRY_VERIFY(!errors->isVisible());
    QTRY_COMPARE(text->width(), split->width());
    QVERIFY(readable());
}

void TestListPreview::wordsThatAreNoTagAreListed()
{
    start();
    auto* errors = preview().findChild<QListWidget*>("lvwPreviewErrors");
    auto* summary = preview().findChild<QLabel*>("labPreviewErrors");
    QVERIFY(errors && summary);
    // Mistyped tags stay in the text as typed and add nothing to the count; what is no tag-like
    // word is not named.
    c().txtBody->setPlainText("%filename %bogus %mp3_bitrate 50%off %APPDATA% %bogus");
    QTRY_COMPARE(summary->text(), QString("No tag errors, but 2 words are not tags:"));
    QVERIFY(errors->isVisible());
    QStringList rows;
    for (int i = 0; i < errors->count(); ++i)
        rows << errors->item(i)->text();
    QCOMPARE(rows, (QStringList{"%bogus: not a tag", "%mp3_bitrate: not a tag"}));
    QCOMPARE(preview().result().errors, 0);
    QVERIFY(shown().contains("\nREADME %bogus %mp3_bitrate 50%off %APPDATA% %bogus\n"));

    // Beside the counted errors, after them; a pair that replaces the word takes it away.
    c().chkStripFileExtensions->setChecked(true);
    QTRY_COMPARE(summary->text(), QString("1 error in all; 2 words are not tags:"));
    QCOMPARE(errors->item(errors->count() - 1)->text(), QString("%mp3_bitrate: not a tag"));
    c().txtFind->setText("%bogus");
    c().txtReplace->setText("!");
    QTest::mouseClick(c().cmdAddFindAndReplace, Qt::LeftButton);
    QTRY_COMPARE(summary->text(), QString("1 error in all; 1 word is not a tag:"));

    // The list is written as the preview shows it.
    const QByteArray list = createList();
    QVERIFY2(list.contains("\r\nREADME ! %mp3_bitrate 50%off %APPDATA% !\r\n"), list.constData());
    QCOMPARE(m_window->listRun().errors(), 1);
}

void TestListPreview::onlyTheFirstFilesAreRead()
{
    for (int i = 0; i < 300; ++i)
        m_folder->write(QString("many/f%1.txt").arg(i, 3, 10, QChar('0')), "abc");
    m_folder->write("Settings/Dirs.txt",
                    (m_folder->filePath("many") + "/\r\n" + m_folder->filePath("music") + "/\r\n").toUtf8());
    start();
    auto* files = preview().findChild<QLabel*>("labPreviewFiles");
    QCOMPARE(preview().result().files, 20);
    QVERIFY(preview().result().moreFiles);
    QCOMPARE(files->text(),
             QString("The first 20 files of the directory list, as Create List would write them."));
    QVERIFY(shown().contains("\n020 f019.txt\n"));
    QVERIFY(!shown().contains("f020.txt"));
    QVERIFY(!shown().contains("A picture.bmp"));
    QVERIFY(shown().contains("\n020 files, 0 "));

    // Typing uses the listing taken when the preview opened; the folders are listed again when the
    // directory list changes or the preview is shown again.
    m_folder->write("many/a new first.txt", "new");
    c().txtBody->moveCursor(QTextCursor::End);
    QTest::keyClicks(c().txtBody, "!");
    QTRY_VERIFY(shown().contains("001 f000.txt!\n"));
    preview().hide();
    preview().show();
    QTRY_VERIFY(shown().contains("001 a new first.txt!\n"));
}

void TestListPreview::foldersAreReadAwayFromTheWindow()
{
    for (int i = 0; i < 2000; ++i)
        m_folder->write(QString("many/f%1.txt").arg(i, 4, 10, QChar('0')), "abc");
    m_folder->write("Settings/Dirs.txt", (m_folder->filePath("many") + "/\r\n").toUtf8());
    MainWindowFixture::start();
    c().cboTheme->setCurrentIndex(c().cboTheme->findText("Work"));

    // Opening returns before the folder is read: the window says so, and takes input meanwhile.
    WPreview& opened = m_window->openPreview();
    auto* files = opened.findChild<QLabel*>("labPreviewFiles");
    QCOMPARE(files->text(), QString("Reading the folders of the directory list..."));
    QCOMPARE(opened.updateCount(), 0);
    c().txtBody->setPlainText("[%filename]");
    QTRY_VERIFY(shown().contains("\n[f0000.txt]\n"));
    QCOMPARE(opened.result().files, 20);

    // Rows read for a directory list that has changed meanwhile are not taken.
    c().lvwDirectories->item(0)->setText(m_folder->filePath("music") + "/");
    QTRY_VERIFY(shown().contains("\n[A picture.bmp]\n"));
    QVERIFY(!shown().contains("f0000.txt"));
    // Closing the window while a reading is under way ends it.
    opened.hide();
    opened.show();
    m_window.reset();
}

void TestListPreview::writesNothing()
{
    // The list file already exists: the preview must leave it, the theme and the settings alone.
    m_folder->write("list.txt", "the previous list\r\n");
    start();
    const auto before = snapshot(m_folder->path());
    for (int i = 0; i < 5; ++i) {
        c().chkStripFileExtensions->setChecked(i % 2 == 0);
        c().txtFormattingFileNumber->setText(QString("0").repeated(i + 1));
        preview().updateNow();
    }
    QTest::qWait(WPreview::kInterval + 50);
    QVERIFY(preview().updateCount() >= 6);
    QCOMPARE(snapshot(m_folder->path()), before);
}

QTEST_MAIN(TestListPreview)
#include "tst_listpreview.moc"

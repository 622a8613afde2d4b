// Tests of the starter themes shipped in Themes/: each is a theme file as the program writes it,
// and a list made with it over a small folder is a valid file of its kind.

#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "run/ListTagWords.h"
#include "settings/IniFile.h"
#include "support/CsvReader.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TaggedAudio.h"
#include "support/TestFolder.h"
#include "widgets/ItemTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kAwkward = QStringLiteral("Rock & Roll, \"Live\" <2001>.txt"); // comma, quote, &, <
const QString kCommaAmpLess = QStringLiteral("Hello, World & <You>.txt");

// The files of the listed folder, in the order the run lists them, with their sizes in KB as shown.
struct Listed {
    QString name;
    QString kilobytes;
    QString bytes;
};
// The sizes follow from what init writes, and the order is by name: 1,536 bytes show as 2KB, while
// 5, 10 and 228 bytes show as 0KB. A change to the files in init must be made here too.
const QList<Listed> kFiles{
    {kCommaAmpLess, "2KB", "1,536b"},
    {"Notes.txt", "0KB", "5b"},
    {kAwkward, "0KB", "10b"},
    {"song.mp3", "0KB", "228b"},
};

// A second folder for the themes meant for other programs, with names that break naive output.
const QList<Listed> kHostile{
    {"Tick ` and | pipe.txt", "0KB", "3b"},
    {"Unquote \"x\" it's \\ ]]> & <y>.txt", "0KB", "4b"},
    {"Zab\tcomma, here.txt", "0KB", "5b"},
};

// Brings the text to exactly the given size, with zero bytes after a short text; a longer one
// would be cut. The fixed widths of the tag depend on this.
QByteArray field(const char* text, int size)
{
    QByteArray bytes(text);
    bytes.resize(size, '\0');
    return bytes;
}

// An ID3v1 tag is the last 128 bytes of a file: 3 for "TAG", then 30 + 30 + 30 + 4 + 30 + 1. With
// the 100 filler bytes in front, the file has the 228 bytes that kFiles expects. m3uPlaylist looks
// for this title and artist.
QByteArray mp3WithTag()
{
    return QByteArray(100, '\xFF') + "TAG" + field("Title, With Comma", 30) + field("Artist & Co", 30) +
           field("Album", 30) + field("2001", 4) + field("Comment", 30) + QByteArray(1, '\x11');
}

} // namespace

class TestStarterThemes : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void allListed();
    void storedAsTheProgramWritesThem_data();
    void storedAsTheProgramWritesThem();
    void basicList();
    void htmlTable();
    void csvSpreadsheet();
    void m3uPlaylist();
    void markdownList();
    void jsonList();
    void htmlCatalog();
    void unmeasuredFilesStillParse_data();
    void formulaNamesStayText();
    void m3uEntriesNameTheirFiles();
    void markdownNamesFormNoMarkup();
    void unmeasuredFilesStillParse();
    void musicCatalog();
    void photoList();
    void folderTree();
    void noWordTakenForAMistypedTag_data();
    void noWordTakenForAMistypedTag();

private:
    // Loads the theme, takes its options as start-up does, runs it over the folder and returns
    // the lines of the list (its line ends checked and removed).
    QStringList runTheme(const QString& theme, bool withHostile = false);
    // Runs the theme over a new folder of files with these names (the file system's bytes) and
    // returns the list's bytes and the folder.
    QPair<QByteArray, QString> runOver(const QString& theme, const QList<QByteArray>& names);
    // The files a run over both folders lists, in order, with their folders.
    QList<QPair<Listed, QString>> bothFolders() const;

    // The folder the themes are copied from; it is found once and the tests write only to the
    // copies.
    QString m_shipped;
    // Both listed folders are kept with a closing "/", so folder + name is a full path and equals
    // what the themes print as the folder.
    QString m_music;
    QString m_hostile;
};

void TestStarterThemes::initTestCase()
{
    m_shipped = QFINDTESTDATA("../../Themes");
    // A failure in initTestCase makes Qt Test skip all tests, which is wanted here: without the
    // themes each would fail for the same reason.
    QVERIFY2(!m_shipped.isEmpty(), "the shipped Themes folder");
}

void TestStarterThemes::init()
{
    // The expected texts depend on the locale: "1,779" needs a comma between the thousands. Fixing
    // it keeps the result the same on every machine, and it must be set before the window opens.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setUpFolder();
    // Copies the themes into the folder made by setUpFolder, before openWindow, so that the
    // window's theme box can list them.
    for (const QString& name : QDir(m_shipped).entryList(QDir::Files))
        QVERIFY(QFile::copy(m_shipped + '/' + name, m_folder->filePath("Themes/" + name)));
    m_music = m_folder->mkdir("music") + '/';
    m_folder->write("music/Notes.txt", "notes");
    m_folder->write("music/" + kCommaAmpLess, QByteArray(1536, 'x'));
    m_folder->write("music/" + kAwkward, "0123456789");
    m_folder->write("music/song.mp3", mp3WithTag());
    // The folder name itself holds "&", "<", ">" and quotes, so a theme that escapes file names
    // but not folder names is caught.
    m_hostile = m_folder->mkdir("data & <more> \"names\"") + '/';
    // TestFolder::write takes a path relative to the folder, hence the conversion. The sizes 3 + i
    // give 3, 4 and 5 bytes, as kHostile states.
    for (int i = 0; i < kHostile.size(); ++i)
        m_folder->write(QDir(m_folder->path()).relativeFilePath(m_hostile + kHostile[i].name),
                        QByteArray(3 + i, 'x'));
    // Last, because the window must find the themes already in place.
    openWindow();
}

void TestStarterThemes::cleanup()
{
    tearDown();
}

// Gives the four files of m_music, then the three of m_hostile. This is the order in which
// runTheme adds the directories, so entry i belongs to item i of the list.
QList<QPair<Listed, QString>> TestStarterThemes::bothFolders() const
{
    QList<QPair<Listed, QString>> files;
    for (const Listed& file : kFiles)
        files.append({file, m_music});
    for (const Listed& file : kHostile)
        files.append({file, m_hostile});
    return files;
}

void TestStarterThemes::noWordTakenForAMistypedTag_data()
{
    QTest::addColumn<QString>("theme");
    for (const QString& name : QDir(QFINDTESTDATA("../../Themes")).entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << QFileInfo(name).completeBaseName();
}

void TestStarterThemes::noWordTakenForAMistypedTag()
{
    // Every template of every starter theme, the header and the footer included, holds only tags
    // of the tag table where it holds a word that looks like one.
    QFETCH(QString, theme);
    c().cboTheme->setCurrentIndex(c().cboTheme->findText(theme));
    QCOMPARE(c().cboTheme->currentText(), theme);
    c().chkInsertHeader->setChecked(true);
    c().chkInsertFooter->setChecked(true);
    QCOMPARE(listWordsThatAreNoTag(m_window->listInputs()), QStringList());
}

QStringList TestStarterThemes::runTheme(const QString& theme, bool withHostile)
{
    c().cboTheme->setCurrentIndex(c().cboTheme->findText(theme));
    if (c().cboTheme->currentText() != theme)
        return {"theme not found"};
    // The theme's stored options, as start-up reads them.
    ControlValues stored;
    loadThemeValues(m_window->ThemeINI(), stored, ThemeParts::StartUpOptions);
    m_window->controlBinding().show(stored, ControlStore::ThemeFile);
    c().chkViewList->setChecked(false);
    c().lvwDirectories->clear();
    c().lvwDirectories->addItem(m_music);
    if (withHostile)
        c().lvwDirectories->addItem(m_hostile);
    c().txtOutputFile->setText(m_folder->filePath("list.out"));
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);

    // The lists of the starter themes are read on this system: LF, except CSV, which RFC 4180
    // writes with CR LF.
    const QString lineEnd = theme == "CSV Spreadsheet" || theme == "Photo List" ? "\r\n" : "\n";
    const QByteArray bytes = m_folder->read("list.out");
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes || !text.endsWith(lineEnd) || QString(text).remove(lineEnd).contains(u'\n') ||
        QString(text).remove(lineEnd).contains(u'\r'))
        return {"not UTF-8 text with the theme's line ends"};
    QStringList lines = text.split(lineEnd);
    lines.removeLast(); // after the last line end
    return lines;
}

QPair<QByteArray, QString> TestStarterThemes::runOver(const QString& theme, const QList<QByteArray>& names)
{
    const QString folder = m_folder->mkdir("attack") + '/';
    for (const QByteArray& name : names) {
        const QByteArray path = QFile::encodeName(folder) + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, "abc", 3) != 3 || ::close(fd) != 0)
            return {"could not write " + path, folder};
    }
    const QString music = m_music;
    m_music = folder;
    runTheme(theme);
    m_music = music;
    return {m_folder->read("list.out"), folder};
}

void TestStarterThemes::allListed()
{
    QCOMPARE(
        itemTexts(c().cboTheme),
        (QStringList{"Basic List", "CSV Spreadsheet", "Folder Tree", "HTML Catalog", "HTML Gallery",
                     "HTML Table", "JSON", "M3U Playlist", "Markdown List", "Music Catalog", "Photo List"}));
    // A first start shows the simplest of them.
    QCOMPARE(c().cboTheme->currentText(), QString("Basic List"));
}

void TestStarterThemes::storedAsTheProgramWritesThem_data()
{
    QTest::addColumn<QString>("theme");
    // Rows are read from the shipped folder because Qt Test calls a data function before init has
    // made the copies. A theme added to the folder gets its row without a change here.
    for (const QString& name : QDir(QFINDTESTDATA("../../Themes")).entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << name;
}

void TestStarterThemes::storedAsTheProgramWritesThem()
{
    QFETCH(QString, theme);
    const QString file = m_folder->filePath("Themes/" + theme);
    const QByteArray original = m_folder->read("Themes/" + theme);
    QVERIFY(QString::fromUtf8(original).toUtf8() == original);
    QVERIFY(!QByteArray(original).replace("\r\n", "").contains('\n'));

    // Writing every value back as it reads changes no byte: quoting, order and line ends are the program's.
    QString section;
    int keys = 0;
    for (const QByteArray& raw : original.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1);
        } else if (line.contains('=')) {
            const QString key = line.left(line.indexOf('='));
            const QString value = INI::ReadIniWhole(section, key, "<missing>", file);
            QVERIFY(INI::WriteIni(section, key, value, file));
            ++keys;
        }
    }
    // The twelve keys every theme has always had, and the options that a theme may add.
    QCOMPARE(keys, 12 + original.count("\r\nEscape Values=") + original.count("\r\nSeparator=") +
                       original.count("\r\nRecurse Directories=") + original.count("\r\nLine Ends=") +
                       original.count("\r\nList Extension=") + original.count("\r\nInclude=") +
                       original.count("\r\nBefore Each Folder=") + original.count("\r\nAfter Each Folder=") +
                       original.count("\r\nList Empty Folders="));
    QCOMPARE(m_folder->read("Themes/" + theme), original);
    for (const char* section : {"Header", "Body", "Footer", "Options", "Formatting", "Find And Replace"})
        QVERIFY2(original.contains(QByteArray(QByteArray("[") + section + "]\r\n")), section);
}

void TestStarterThemes::basicList()
{
    const QStringList lines = runTheme("Basic List");
    // Three lines of heading, four files and three closing lines.
    QCOMPARE(lines.size(), 3 + 4 + 3);
    QCOMPARE(lines[0], "File list of " + m_music);
    // The time of the run is not known beforehand, so only the shape of the line is checked.
    QVERIFY(
        QRegularExpression("^Created on \\d\\d/\\d\\d/\\d{4} at \\d\\d:\\d\\d$").match(lines[1]).hasMatch());
    QCOMPARE(lines[2], QString());
    // The counter has three digits filled with zeros: for i = 0 the line starts with "001" and
    // ends with "(2KB)".
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[3 + i], QStringLiteral("%1  %2  (%3)")
                                   .arg(i + 1, 3, 10, QChar('0'))
                                   .arg(kFiles[i].name, kFiles[i].kilobytes));
    QCOMPARE(lines[7], QString());
    QCOMPARE(lines[8], QString("Files listed: 004"));
    // 1,536 + 5 + 10 + 228 = 1,779 bytes. Blanks around the line do not matter.
    QCOMPARE(lines[9].trimmed(), QString("Total bytes:  1,779"));
}

void TestStarterThemes::htmlTable()
{
    // An HTML5 page that is well-formed XML: read back by an XML parser, every name whole.
    const QStringList lines = runTheme("HTML Table", true);
    QCOMPARE(lines.value(0), QString("<!DOCTYPE html>"));
    const QString page = lines.join("\r\n");
    // A CDATA section would satisfy the XML parser below, but HTML parsers do not read one as text
    // in ordinary page content, so names must be escaped instead.
    QVERIFY(!page.contains("CDATA"));
    QXmlStreamReader xml(page);
    QStringList names;
    QStringList times;
    QString title;
    int rows = 0;
    int headings = 0;
    int cellsInRow = 0;
    bool inBody = false;
    QString root;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (root.isEmpty()) {
                root = xml.name().toString();
                QCOMPARE(xml.namespaceUri().toString(), QString("http://www.w3.org/1999/xhtml"));
            }
            // Only cells in the table body are counted, and the second of each row is the name. A
            // cell that is not the second falls through to the later tests without effect.
            // readElementText also consumes the end tag and fails on child elements, so a name
            // that broke out as markup would be an error.
            if (xml.name() == u"title")
                title = xml.readElementText();
            else if (xml.name() == u"tbody")
                inBody = true;
            else if (xml.name() == u"tr")
                cellsInRow = 0;
            else if (xml.name() == u"th")
                ++headings;
            else if (xml.name() == u"td" && inBody && ++cellsInRow == 2)
                names << xml.readElementText();
            else if (xml.name() == u"time")
                times << xml.attributes().value("datetime").toString();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"tbody")
                inBody = false;
            else if (xml.name() == u"tr" && inBody) {
                // The heading row lies outside tbody and is not counted here.
                ++rows;
                QCOMPARE(cellsInRow, 4);
            }
        }
    }
    // The loop also ends at the first error, so this must be checked before the gathered values
    // mean anything.
    QVERIFY2(!xml.hasError(),
             qPrintable(xml.errorString() + " at line " + QString::number(xml.lineNumber())));
    QCOMPARE(root, QString("html"));
    QCOMPARE(title, "Files in " + m_music);
    QCOMPARE(headings, 4);
    QStringList expected;
    for (const auto& [file, folder] : bothFolders())
        expected << file.name;
    QCOMPARE(rows, expected.size());
    QCOMPARE(names, expected);
    for (const QString& time : times)
        QVERIFY2(QDateTime::fromString(time, Qt::ISODateWithMs).isValid(), qPrintable(time));
    QCOMPARE(times.size(), expected.size());
}

void TestStarterThemes::csvSpreadsheet()
{
    // A header row, then one record per file, read by an RFC 4180 reader: quotes, commas and tabs
    // in names come back whole, and the size is the plain byte count.
    const QStringList lines = runTheme("CSV Spreadsheet", true);
    // runTheme removed the line ends, so they are put back, including the last one, before the
    // text goes to the reader.
    const std::optional<QList<QStringList>> records = readCsv(QString(lines.join("\r\n") + "\r\n"));
    QVERIFY(records);
    const auto files = bothFolders();
    // One more than the files, for the header row; record i + 1 therefore belongs to file i.
    QCOMPARE(records->size(), 1 + files.size());
    QCOMPARE(records->first(), (QStringList{"Number", "Name", "Size", "Modified", "Folder"}));
    for (int i = 0; i < files.size(); ++i) {
        const QStringList& record = (*records)[i + 1];
        QCOMPARE(record.size(), 5);
        QCOMPARE(record[0], QStringLiteral("%1").arg(i + 1, 3, 10, QChar('0')));
        QCOMPARE(record[1], files[i].first.name);
        // toLongLong gives 0 for text that is no number, and the pattern below makes sure that the
        // field is digits only: "1536" passes, "1,536" does not.
        QCOMPARE(record[2].toLongLong(), QFileInfo(files[i].second + files[i].first.name).size());
        QVERIFY(QRegularExpression("^\\d+$").match(record[2]).hasMatch());
        QVERIFY2(QDateTime::fromString(record[3], Qt::ISODate).isValid(), qPrintable(record[3]));
        QCOMPARE(record[4], files[i].second);
    }
}

void TestStarterThemes::jsonList()
{
    // One JSON document: an array with one object per file.
    runTheme("JSON", true);
    // The parser gets the raw bytes of the whole file, not the lines from runTheme.
    const QByteArray bytes = m_folder->read("list.out");
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(json.isArray());
    const QJsonArray array = json.array();
    const auto files = bothFolders();
    QCOMPARE(array.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject object = array[i].toObject();
        const QString path = files[i].second + files[i].first.name;
        QCOMPARE(object.value("name").toString(), files[i].first.name);
        QCOMPARE(object.value("directory").toString(), files[i].second);
        QCOMPARE(object.value("path").toString(), path);
        // The files lie directly in the listed folder, so the relative path is the bare name.
        QCOMPARE(object.value("relativePath").toString(), files[i].first.name);
        QVERIFY(object.value("size").isDouble());
        QCOMPARE(object.value("size").toInteger(), QFileInfo(path).size());
        const QDateTime modified = QDateTime::fromString(object.value("modified").toString(), Qt::ISODate);
        // Compared in whole seconds, as the file system may keep fractions that the text does not.
        QCOMPARE(modified.toSecsSinceEpoch(), QFileInfo(path).lastModified().toSecsSinceEpoch());
    }
}

void TestStarterThemes::htmlCatalog()
{
    // The page's data is a JSON array inside a script element that no name can end.
    runTheme("HTML Catalog", true);
    const QString page = QString::fromUtf8(m_folder->read("list.out"));
    const QString open = "<script id=\"rows\" type=\"application/json\">";
    // If the element is missing, indexOf gives -1 and begin ends up one below open.size(), which
    // the check after the next line detects.
    const qsizetype begin = page.indexOf(open) + open.size();
    const qsizetype end = page.indexOf("</script>", begin);
    QVERIFY(begin >= open.size() && end > begin);
    const QString data = page.mid(begin, end - begin);
    for (const char* markup : {"<", ">", "&"})
        QVERIFY2(!data.contains(markup), markup);
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(data.toUtf8(), &error).array();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const auto files = bothFolders();
    QCOMPARE(rows.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        const QString path = files[i].second + files[i].first.name;
        QCOMPARE(row[0].toString(), files[i].first.name);
        // The size is stored as a string in this format, unlike the number in the JSON theme.
        QCOMPARE(row[1].toString(), QString::number(QFileInfo(path).size()));
        const QDateTime modified = QDateTime::fromString(row[2].toString(), Qt::ISODate);
        QCOMPARE(modified.toSecsSinceEpoch(), QFileInfo(path).lastModified().toSecsSinceEpoch());
    }
    // The first folder names the catalog.
    const QString meta = "<script id=\"meta\" type=\"application/json\">";
    const qsizetype metaBegin = page.indexOf(meta) + meta.size();
    const QJsonObject header =
        QJsonDocument::fromJson(
            page.mid(metaBegin, page.indexOf("</script>", metaBegin) - metaBegin).toUtf8())
            .object();
    // Two folders were listed, but the heading names only the first.
    QCOMPARE(header.value("root").toString(), m_music);
}

void TestStarterThemes::unmeasuredFilesStillParse_data()
{
    QTest::addColumn<QString>("theme");
    for (const char* theme : {"CSV Spreadsheet", "HTML Catalog", "HTML Table", "JSON"})
        QTest::newRow(theme) << theme;
}

void TestStarterThemes::unmeasuredFilesStillParse()
{
    // A file the run cannot measure (a broken link) has no size and no date: the list still reads
    // back whole in its format, and the status still counts the failures.
    QFETCH(QString, theme);
    QVERIFY(QFile::link(m_music + "gone/nowhere", m_music + "Broken link.txt"));
    runTheme(theme);
    const QByteArray bytes = m_folder->read("list.out");
    QVERIFY2(!bytes.contains("%file"), bytes.constData());
    QVERIFY2(!c().labStatus->text().contains(" 0 error"), qPrintable(c().labStatus->text()));
    if (theme == "CSV Spreadsheet") {
        const std::optional<QList<QStringList>> records = readCsv(QString::fromUtf8(bytes));
        QVERIFY(records);
        QCOMPARE(records->size(), 1 + kFiles.size() + 1);
        QCOMPARE(records->at(1).value(1), QString("Broken link.txt"));
        QCOMPARE(records->at(1).value(2), QString());
    } else if (theme == "JSON") {
        QJsonParseError error;
        const QJsonArray array = QJsonDocument::fromJson(bytes, &error).array();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(array.size(), kFiles.size() + 1);
        const QJsonObject broken = array.first().toObject();
        QCOMPARE(broken.value("name").toString(), QString("Broken link.txt"));
        QVERIFY(broken.value("size").isNull());
        QCOMPARE(broken.value("modified").toString(), QString());
        QCOMPARE(array.last().toObject().value("size").toInteger(), 228);
    } else if (theme == "HTML Catalog") {
        const QString page = QString::fromUtf8(bytes);
        const QString open = "<script id=\"rows\" type=\"application/json\">";
        const qsizetype begin = page.indexOf(open) + open.size();
        QJsonParseError error;
        const QJsonArray rows =
            QJsonDocument::fromJson(page.mid(begin, page.indexOf("</script>", begin) - begin).toUtf8(),
                                    &error)
                .array();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(rows.size(), kFiles.size() + 1);
        QCOMPARE(rows.first().toArray().at(1).toString(), QString());
    } else {
        QXmlStreamReader xml(QString::fromUtf8(bytes));
        int rows = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"tr")
                ++rows;
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(rows, 1 + kFiles.size() + 1);
    }
}

void TestStarterThemes::formulaNamesStayText()
{
    // A spreadsheet runs a cell beginning with = + - @, a tab or a CR as a formula: such a name
    // gets an apostrophe before it, every other name stays as it is.
    const QList<QByteArray> names{"=1+2",
                                  "+SUM(1)",
                                  "-2+3",
                                  "@A1",
                                  "\tTab",
                                  "\rReturn",
                                  "=HYPERLINK(x)",
                                  "plain-name=1",
                                  "\xEF\xBC\x9D"
                                  "1+2"};
    const auto [bytes, folder] = runOver("CSV Spreadsheet", names);
    const std::optional<QList<QStringList>> records = readCsv(QString::fromUtf8(bytes));
    QVERIFY2(records, bytes.constData());
    QCOMPARE(records->size(), 1 + names.size());
    QStringList shown;
    for (qsizetype i = 1; i < records->size(); ++i) {
        shown << records->at(i).value(1);
        QCOMPARE(records->at(i).value(4), folder);
    }
    QStringList expected;
    for (const QByteArray& name : names) {
        const QString text = QString::fromUtf8(name);
        expected << (name.startsWith("plain") ? text : "'" + text);
    }
    shown.sort();
    expected.sort();
    QCOMPARE(shown, expected);
}

void TestStarterThemes::m3uEntriesNameTheirFiles()
{
    // Read line by line as a player reads a playlist: every line that is no comment is one entry,
    // and every entry names a file that exists, whatever its name holds.
    const QList<QByteArray> names{"line\nbreak.mp3", "cr\rhere.mp3",  "tab\there.mp3", "caf\xE9 latin1.mp3",
                                  "# hash.mp3",      "100% sure.mp3", "plain.mp3"};
    const auto [bytes, folder] = runOver("M3U Playlist", names);
    QList<QByteArray> entries;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            entries << line;
    QCOMPARE(entries.size(), names.size());
    QStringList plainEntries;
    for (const QByteArray& entry : entries) {
        QVERIFY2(!entry.contains('\r'), entry.constData());
        const QByteArray path =
            entry.startsWith("file://") ? QByteArray::fromPercentEncoding(entry.mid(7)) : entry;
        struct stat st;
        QVERIFY2(::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode), entry.constData());
        if (!entry.startsWith("file://"))
            plainEntries << QString::fromUtf8(entry);
    }
    // Names that can stand on a line stay plain paths, as before.
    plainEntries.sort();
    QCOMPARE(plainEntries,
             (QStringList{folder + "# hash.mp3", folder + "100% sure.mp3", folder + "plain.mp3"}));
}

void TestStarterThemes::markdownNamesFormNoMarkup()
{
    // Names that would be headings, images, links, HTML, emphasis, code, quotes or new list items:
    // a Markdown reader shows each as one list item of plain text.
    const QList<QByteArray> names{"# Heading",
                                  "![img](x.png)",
                                  "<img src=x onerror=alert(1)>",
                                  "[link](http:x)",
                                  "*em* _u_ __b__ `code` ~~s~~",
                                  "1. one",
                                  "2) two",
                                  "- dash",
                                  "+ plus",
                                  "> quote",
                                  "===",
                                  "---",
                                  "&amp; &#42;",
                                  "| a | b |",
                                  " lead",
                                  "line\n# break",
                                  "cr\r- here",
                                  "back\\slash\\",
                                  "tab\there"};
    const auto [bytes, folder] = runOver("Markdown List", names);
    // Read by the CommonMark reference reader, which writes the HTML a page would show; raw HTML it
    // would leave out, and it says so in a comment.
    QProcess cmark;
    cmark.start("cmark", {});
    if (!cmark.waitForStarted())
        QSKIP("cmark is not installed (tools/install-deps.sh installs it)");
    cmark.write(bytes);
    cmark.closeWriteChannel();
    QVERIFY(cmark.waitForFinished());
    QXmlStreamReader html("<body>" + QString::fromUtf8(cmark.readAllStandardOutput()) + "</body>");
    QStringList items;
    QStringList elements;
    while (!html.atEnd()) {
        html.readNext();
        if (html.isComment())
            elements << "comment";
        if (!html.isStartElement())
            continue;
        elements << html.name().toString();
        if (html.name() == u"li")
            items << html.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QVERIFY2(!html.hasError(), qPrintable(html.errorString()));
    elements.removeDuplicates();
    QCOMPARE(elements, (QStringList{"body", "h1", "p", "ul", "li"}));
    QStringList expected;
    for (const QByteArray& name : names)
        expected << QString::fromUtf8(name).replace(u'\r', u'\n') + " (0KB)";
    items.sort();
    expected.sort();
    QCOMPARE(items, expected);
}

void TestStarterThemes::m3uPlaylist()
{
    // Real audio beside the other files: tagged MP3 and FLAC, an MP3 without tags.
    QFile::remove(m_music + "song.mp3");
    QVERIFY(QFile::copy(mediaFixture("silence.mp3"), m_music + "song.mp3"));
    QVERIFY(QFile::copy(mediaFixture("silence.flac"), m_music + "tagged.flac"));
    QVERIFY(QFile::copy(mediaFixture("untagged.mp3"), m_music + "untagged.mp3"));
    const QStringList lines = runTheme("M3U Playlist");
    QCOMPARE(lines.value(0), QString("#EXTM3U"));
    // Read as a player reads it: "#EXTINF:" length "," title, then the entry's path.
    QStringList entries;
    QStringList paths;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith("#EXTINF:")) {
            const QString info = lines[i].mid(8);
            const qsizetype comma = info.indexOf(u',');
            QVERIFY2(comma > 0 && QRegularExpression("^(-1|\\d+)$").match(info.left(comma)).hasMatch(),
                     qPrintable(lines[i]));
            entries << info;
            QVERIFY(i + 1 < lines.size());
            paths << lines[++i];
        } else {
            QVERIFY2(lines[i].startsWith('#'), qPrintable(lines[i])); // comments only
        }
    }
    const QString tagged = QString::fromUtf8("1,Quiet Band - Stille – Ruhe");
    const QStringList expected{"-1,Hello, World & <You>",
                               "-1,Notes",
                               "-1,Rock & Roll, \"Live\" <2001>",
                               tagged,
                               tagged,
                               "1,untagged"};
    QCOMPARE(entries, expected);
    QCOMPARE(paths.size(), expected.size());
    for (const QString& path : paths)
        QVERIFY2(QFileInfo(path).isFile() && path.startsWith(m_music), qPrintable(path));
}

void TestStarterThemes::markdownList()
{
    const QStringList lines = runTheme("Markdown List", true);
    const auto files = bothFolders();
    const int n = int(files.size());
    QCOMPARE(lines.value(0), QString("# File list"));
    QCOMPARE(lines.value(1), QString());
    QVERIFY(lines.value(2).startsWith("Created on "));
    QCOMPARE(lines.value(3), QString());
    // Every name escaped, so "<", "&", "*", "_", a backtick or "|" in it show as they are.
    const QRegularExpression item("^- (.*) \\((\\d[\\d,]*KB)\\)$");
    for (int i = 0; i < n; ++i) {
        const QRegularExpressionMatch m = item.match(lines.value(4 + i));
        QVERIFY2(m.hasMatch(), qPrintable(lines.value(4 + i)));
        QCOMPARE(m.captured(2), files[i].first.kilobytes);
    }
    QCOMPARE(lines.value(4), QString("- Hello, World \\& \\<You\\>.txt (2KB)"));
    QCOMPARE(lines.value(4 + n), QString());
    QVERIFY(QRegularExpression("^Files listed: 007\\. Total size in KB: 2 *$")
                .match(lines.value(5 + n))
                .hasMatch());
    QCOMPARE(lines.size(), 6 + n);

    // A Markdown reader shows each name as written.
    QTextDocument document;
    document.setMarkdown(lines.join("\n"));
    QStringList shown = document.toPlainText().split(u'\n');
    for (int i = 0; i < n; ++i)
        QVERIFY2(shown.contains(files[i].first.name + " (" + files[i].first.kilobytes + ")"),
                 qPrintable(files[i].first.name));
}

namespace {

// The page read by an XML parser: the table's column headings, each section of its body (the
// heading of the section, the cells of each row as text) and the paragraphs.
struct PageRows {
    QString error;
    QStringList headings;
    QList<QPair<QString, QList<QStringList>>> sections;
    QStringList paragraphs;
};

PageRows readPageRows(const QString& page)
{
    PageRows result;
    QXmlStreamReader xml(page);
    bool inHead = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"thead")
            inHead = false;
        if (!xml.isStartElement())
            continue;
        const auto text = [&] { return xml.readElementText(QXmlStreamReader::IncludeChildElements); };
        if (xml.name() == u"thead")
            inHead = true;
        else if (xml.name() == u"tbody")
            result.sections.append({QString(), {}});
        else if (xml.name() == u"th" && inHead)
            result.headings << text();
        else if (xml.name() == u"th" && !result.sections.isEmpty())
            result.sections.last().first = text();
        else if (xml.name() == u"tr" && !inHead && !result.sections.isEmpty())
            result.sections.last().second.append(QStringList());
        else if (xml.name() == u"td" && !result.sections.isEmpty() &&
                 !result.sections.last().second.isEmpty())
            result.sections.last().second.last() << text();
        else if (xml.name() == u"p")
            result.paragraphs << text();
    }
    if (xml.hasError())
        result.error = xml.errorString() + " at line " + QString::number(xml.lineNumber());
    for (auto& section : result.sections)
        section.second.removeIf([](const QStringList& row) { return row.isEmpty(); });
    return result;
}

} // namespace

void TestStarterThemes::musicCatalog()
{
    // Audio files in the folder and two subfolders, one with hostile tags; the other files are
    // left out, and a folder without audio has no section.
    const QString album = m_folder->mkdir("music/Album <Two> & \"more\"") + '/';
    const QString covers = m_folder->mkdir("music/Covers") + '/';
    QFile::remove(m_music + "song.mp3");
    QVERIFY(QFile::copy(mediaFixture("silence.mp3"), m_music + "song.mp3"));
    QVERIFY(QFile::copy(mediaFixture("untagged.mp3"), m_music + "untagged.mp3"));
    QVERIFY(QFile::copy(mediaFixture("silence.opus"), album + "a.opus"));
    QVERIFY(QFile::copy(mediaFixture("photo.jpg"), album + "cover.jpg"));
    QVERIFY(QFile::copy(mediaFixture("photo.jpg"), covers + "front.jpg"));
    const QByteArray hostile =
        mp3WithId3v2(id3v2Frame("TIT2", QByteArray("\0]]> & </td><td>x", 18)) +
                     id3v2Frame("TPE1", QByteArray("\0Rock & Roll \"Live\" <2001>", 26)) +
                     id3v2Frame("TALB", QByteArray("\0<!-- a -->", 12)));
    QVERIFY(m_folder->write(QDir(m_folder->path()).relativeFilePath(album + "b & <c>.mp3"), hostile).size());

    runTheme("Music Catalog");
    const QString page = QString::fromUtf8(m_folder->read("list.out"));
    QVERIFY(page.startsWith("<!DOCTYPE html>\n"));
    const PageRows read = readPageRows(page);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.headings, (QStringList{"Artist", "Album", "Track", "Title", "Length", "Format",
                                         "Bit rate (kbit/s)", "File"}));
    const QString stille = QString::fromUtf8("Stille – Ruhe");
    // One section for each folder with audio, named with its playing time.
    QCOMPARE(read.sections.size(), 2);
    QCOMPARE(read.sections[0].first, QDir(m_music).dirName() + " (0:02)");
    QCOMPARE(read.sections[0].second,
             (QList<QStringList>{
                 {"Quiet Band", "Rests", "3", stille, "0:01", "MP3", "131", "song.mp3"},
                 {"", "", "", "", "0:01", "MP3", "33", "untagged.mp3"},
             }));
    QCOMPARE(read.sections[1].first, QDir(album).dirName() + " (0:02)");
    QCOMPARE(read.sections[1].second, (QList<QStringList>{
                                          {"Quiet Band", "Rests", "3", stille, "0:01", "Opus", "3", "a.opus"},
                                          {"Rock & Roll \"Live\" <2001>", "<!-- a -->", "",
                                           "]]> & </td><td>x", "0:01", "MP3", "131", "b & <c>.mp3"},
                                      }));
    QCOMPARE(read.paragraphs.value(0), QString("Tracks: 4. Playing time: 0:04."));
}

void TestStarterThemes::photoList()
{
    // Photos with and without EXIF, in the folder and a subfolder, hostile names read back by an
    // RFC 4180 reader, safe in a spreadsheet; the other files are left out.
    const QString sub = m_folder->mkdir("music/2024 \"trip\", <day 1>") + '/';
    const QString name = "Rock & Roll, \"Live\" <2001>.jpg";
    QVERIFY(QFile::copy(mediaFixture("photo.jpg"), m_music + name));
    QVERIFY(QFile::copy(mediaFixture("rotated.jpg"), m_music + "rotated.jpg"));
    QVERIFY(QFile::copy(mediaFixture("size.png"), m_music + "=SUM(1).png"));
    QVERIFY(QFile::copy(mediaFixture("gps.jpg"), sub + "gps.jpg"));
    QVERIFY(QFile::copy(mediaFixture("size.webp"), sub + "size.webp"));
    const QStringList lines = runTheme("Photo List");
    const std::optional<QList<QStringList>> records = readCsv(QString(lines.join("\r\n") + "\r\n"));
    QVERIFY(records);
    const QString dir = QDir(sub).dirName() + '/';
    const QList<QStringList> expected{
        {"File", "Width", "Height", "Taken", "Camera"},
        {"'=SUM(1).png", "7", "5", "", ""}, // a spreadsheet shows it as text, never runs it
        {name, "64", "48", "2024-03-05T14:07:09+01:00", "Canon EOS 5D Mark IV"},
        {"rotated.jpg", "64", "48", "2023-12-31T23:59:58", "NIKON D750"},
        {dir + "gps.jpg", "64", "48", "2022-07-14T10:00:00", "Apple iPhone 12"},
        {dir + "size.webp", "11", "3", "", ""},
    };
    QCOMPARE(*records, expected);
}

void TestStarterThemes::folderTree()
{
    // An indented tree: read back line by line, each folder's count and size are those of the
    // files below it on disk, every file is where the tree puts it, and an empty folder shows.
    const QString album = m_folder->mkdir("music/Album <Two> & \"more\"") + '/';
    m_folder->write("music/Album <Two> & \"more\"/a.txt", "abc");
    m_folder->write("music/Album <Two> & \"more\"/deeper/b (1).txt", QByteArray(2048, 'b'));
    m_folder->mkdir("music/empty");
    const QStringList lines = runTheme("Folder Tree");
    QCOMPARE(lines.value(0), "Folder tree of " + m_music);
    QCOMPARE(lines.value(1), QString());
    QCOMPARE(lines.value(lines.size() - 2), QString());
    QCOMPARE(lines.value(lines.size() - 1), QString("Files listed: 6"));

    const QRegularExpression folderLine("^((?:  )*)([^/]+)/  \\(files: (\\d+), ([\\d,]+)KB\\)$");
    const QRegularExpression fileLine("^((?:  )*)([^ ].*)$");
    QStringList folders; // the path of the folder at each depth
    QStringList filesSeen;
    int foldersSeen = 0;
    for (const QString& line : lines.mid(2, lines.size() - 4)) {
        const QRegularExpressionMatch folder = folderLine.match(line);
        if (folder.hasMatch()) {
            const qsizetype depth = folder.captured(1).size() / 2;
            QVERIFY2(depth <= folders.size(), qPrintable(line));
            folders.resize(depth);
            const QString path = depth == 0 ? m_music : folders.last() + folder.captured(2) + '/';
            if (depth == 0)
                QCOMPARE(folder.captured(2) + '/', QDir(m_music).dirName() + '/');
            folders.append(path);
            ++foldersSeen;
            qint64 files = 0, bytes = 0;
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                ++files;
                bytes += it.fileInfo().size();
            }
            QCOMPARE(folder.captured(3).toLongLong(), files);
            QCOMPARE(folder.captured(4), QLocale().toString(qRound64(double(bytes) / 1024.0)));
            continue;
        }
        const QRegularExpressionMatch file = fileLine.match(line);
        QVERIFY2(file.hasMatch(), qPrintable(line));
        const qsizetype depth = file.captured(1).size() / 2;
        QVERIFY2(depth >= 1 && depth == folders.size(), qPrintable(line));
        const QString path = folders.last() + file.captured(2);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        filesSeen << path;
    }
    QCOMPARE(foldersSeen, 4);
    QCOMPARE(filesSeen.size(), 6);
    QVERIFY(filesSeen.contains(album + "deeper/b (1).txt"));
    QVERIFY(lines.contains("  empty/  (files: 0, 0KB)"));
}

QTEST_MAIN(TestStarterThemes)
#include "tst_starterthemes.moc"

// The two theme options for lists that other programs read, on the real window: "Escape values"
// and "Between files" load with their theme, are saved as they change, and leave a theme that
// lacks them, and the lists it makes, exactly as they were.

#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// A theme as older versions wrote it: no escaping, no separator.
const QByteArray kOldTheme = "[Header]\r\nHeader=Files:\r\n"
                             "[Body]\r\nBody Main=\"\"%filename\",%filesizeB\"\r\n"
                             "[Footer]\r\nFooter=%filenumber files\r\n"
                             "[Options]\r\nConvert Case=0\r\nInsert Header=1\r\nInsert Footer=1\r\n";
const QByteArray kJsonTheme = "[Header]\r\nHeader=[\r\n"
                              "[Body]\r\nBody Main={\"name\": \"%filename\"}\r\nSeparator=,¬\r\n"
                              "[Footer]\r\nFooter=]\r\n"
                              "[Options]\r\nEscape Values=3\r\n";

} // namespace

class TestDataOptions : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void oldThemeKeepsItsFileAndItsList();
    void loadedWithTheirTheme();
    void savedAsTheyChange();
    void outOfRangeStoredEntryIsNone();
    void windowRunEscapesAndSeparates();

private:
    void start();
    QByteArray createList();
    QComboBox* escaping() { return m_window->findChild<QComboBox*>("cboEscapeValues"); }
    QLineEdit* separator() { return m_window->findChild<QLineEdit*>("txtSeparator"); }
    void select(const QString& theme) { c().cboTheme->setCurrentIndex(c().cboTheme->findText(theme)); }
};

void TestDataOptions::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setUpFolder();
    m_folder->write("Themes/Old.txt", kOldTheme);
    m_folder->write("Themes/Plain JSON.txt", kJsonTheme);
    m_folder->write("music/a \"b\".txt", "12345");
    m_folder->write("music/c\\d.txt", "1");
    m_folder->write("Settings/Dirs.txt", m_folder->filePath("music").toUtf8() + "/\r\n");
    m_folder->write("Settings/Quorva.ini", "[Main]\r\nSave List=" + m_folder->filePath("list.txt").toUtf8() +
                                               "\r\n[Options]\r\nView List=0\r\n");
}

void TestDataOptions::cleanup()
{
    tearDown();
}

void TestDataOptions::start()
{
    MainWindowFixture::start();
    QVERIFY(escaping());
    QVERIFY(separator());
}

QByteArray TestDataOptions::createList()
{
    QTest::mouseClick(c().cmdDoList, Qt::LeftButton);
    return m_folder->read("list.txt");
}

void TestDataOptions::oldThemeKeepsItsFileAndItsList()
{
    start();
    QCOMPARE(c().cboTheme->currentText(), QString("Old"));
    QCOMPARE(escaping()->currentText(), QString("<None>"));
    QCOMPARE(separator()->text(), QString());
    // A quote in a name stays as it is: without an escaping the list is what it always was.
    QCOMPARE(createList(), QByteArray("Files:\r\n\"a \"b\".txt\",5b\r\n\"c\\d.txt\",1b\r\n002 files\r\n"));
    // Loading wrote nothing new into the theme; shut-down adds only the options it always wrote.
    QCOMPARE(m_folder->read("Themes/Old.txt"), kOldTheme);
    m_window->close();
    const QByteArray closed = m_folder->read("Themes/Old.txt");
    QVERIFY(!closed.contains("Escape Values"));
    QVERIFY(!closed.contains("Separator"));
}

void TestDataOptions::loadedWithTheirTheme()
{
    start();
    select("Plain JSON");
    QCOMPARE(escaping()->currentText(), QString("JSON"));
    QCOMPARE(separator()->text(), QString(",¬"));
    // The next theme brings its own values, not the last theme's.
    select("Old");
    QCOMPARE(escaping()->currentText(), QString("<None>"));
    QCOMPARE(separator()->text(), QString());
    QCOMPARE(m_folder->read("Themes/Old.txt"), kOldTheme);
    QCOMPARE(m_folder->read("Themes/Plain JSON.txt"), kJsonTheme);
}

void TestDataOptions::savedAsTheyChange()
{
    start();
    escaping()->setCurrentIndex(escaping()->findText("HTML/XML"));
    QCOMPARE(INI::ReadIni("Options", "Escape Values", "<missing>", m_folder->filePath("Themes/Old.txt")),
             QString("2"));
    QTest::keyClicks(separator(), ", ");
    QCOMPARE(INI::ReadIniWhole("Body", "Separator", "<missing>", m_folder->filePath("Themes/Old.txt")),
             QString(", "));
    // Other themes and the other keys are left alone.
    QCOMPARE(m_folder->read("Themes/Plain JSON.txt"), kJsonTheme);
    QCOMPARE(INI::ReadIniWhole("Body", "Body Main", "<missing>", m_folder->filePath("Themes/Old.txt")),
             QString("\"%filename\",%filesizeB"));

    // Both come back with the theme at the next start.
    m_window->close();
    m_window.reset();
    start();
    QCOMPARE(escaping()->currentText(), QString("HTML/XML"));
    QCOMPARE(separator()->text(), QString(", "));
}

void TestDataOptions::outOfRangeStoredEntryIsNone()
{
    m_folder->write("Themes/Old.txt", kOldTheme + "Escape Values=9\r\n");
    start();
    QCOMPARE(escaping()->currentText(), QString("<None>"));
}

void TestDataOptions::windowRunEscapesAndSeparates()
{
    start();
    select("Plain JSON");
    const QByteArray list = createList();
    QCOMPARE(list,
             QByteArray("[\r\n{\"name\": \"a \\\"b\\\".txt\"},\r\n{\"name\": \"c\\\\d.txt\"}\r\n]\r\n"));
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(list, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(array.size(), 2);
    QCOMPARE(array[0].toObject().value("name").toString(), QString("a \"b\".txt"));
    QCOMPARE(array[1].toObject().value("name").toString(), QString("c\\d.txt"));
    // A change applies to the next list, like any other option.
    separator()->setText(" ");
    escaping()->setCurrentIndex(0);
    QCOMPARE(createList(), QByteArray("[\r\n{\"name\": \"a \"b\".txt\"} {\"name\": \"c\\d.txt\"}\r\n]\r\n"));
}

QTEST_MAIN(TestDataOptions)
#include "tst_dataoptions.moc"

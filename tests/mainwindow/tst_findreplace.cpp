// Tests of the find-and-replace editor: adding, removing one and removing all pairs, what the
// theme file holds afterwards, the lists in step and the "¬" kept out of the input boxes.

#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "widgets/ItemTexts.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Each test starts from the window that init() opens, with "Pairs" current and no pair stored. A
// test then clicks the real buttons and compares three places: the two lists, the status line and
// the text that stored() reads back from Pairs.txt.
class TestFindReplace : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addStoresCountAndEntry();
    void addWithEmptyFindText();
    void addedPairsReloaded();
    void blanksComeBackExactly();
    void markRemovedFromInputBoxes_data();
    void markRemovedFromInputBoxes();
    void listsKeptInStep();
    void removeSelectedRewritesStoredPairs_data();
    void removeSelectedRewritesStoredPairs();
    void removeSelectedWithoutCurrentRow();
    void removeAllAnsweredYes();
    void removeAllAnsweredNo();
    void removeAllWithoutPairs();
    void loadingAnotherThemeReplacesPairs();
    void addWithNoThemeCurrent();
    void failedWritesReported();

private:
    // findText() gives -1 for a name that is not in the list, and setCurrentIndex(-1) leaves the
    // box without a current theme, so a misspelt name shows up as empty lists further on.
    void select(const QString& theme) { c().cboTheme->setCurrentIndex(c().cboTheme->findText(theme)); }
    // Goes to "Other" and back because selecting the theme that is already current would not count
    // as a change. On the way back the lists are filled from the file again, so what they show
    // afterwards is what was really stored.
    void reload()
    {
        select("Other");
        select("Pairs");
    }
    // Fills both boxes directly and presses Add with the mouse, so a pair takes the same way
    // through the window as one entered by hand. Empty strings are passed on as they are, which
    // the tests of empty input need.
    void add(const QString& find, const QString& replace)
    {
        c().txtFind->setText(find);
        c().txtReplace->setText(replace);
        QTest::mouseClick(c().cmdAddFindAndReplace, Qt::LeftButton);
    }
    QString stored(const QString& key) const
    {
        // The "<missing>" fallback keeps an absent key apart from a key that is there with an
        // empty value.
        return INI::ReadIniWhole("Find And Replace", key, "<missing>",
                                 m_folder->filePath("Themes/Pairs.txt"));
    }
    // Entries are numbered from 1 while list rows count from 0: the pair in row 0 is read with
    // entry(1).
    QString entry(int n) const { return stored("Find & Replace Entry " + QString::number(n)); }
    QString count() const { return stored("Total Find & Replace"); }
};

// Writes the files before openWindow(), since the window picks its theme and loads its pairs as it
// opens. The closing check matters to the tests: stored() reads Pairs.txt whatever theme is
// current, so with another one selected they would compare the wrong file.
void TestFindReplace::init()
{
    setUpFolder();
    // One stored pair is a count plus a numbered entry with both halves joined by "¬". This one
    // loads as "other" and "pair".
    m_folder->write("Themes/Other.txt", "[Find And Replace]\r\nTotal Find & Replace=1\r\n"
                                        "Find & Replace Entry 1=other¬pair\r\n");
    // There is no find-and-replace section here, so the first Add in a test has to create both the
    // count and the entry.
    m_folder->write("Themes/Pairs.txt", "[Header]\r\nHeader=\r\n");
    m_folder->write("Settings/Quorva.ini", "[Settings]\r\nSelected Theme=1\r\n");
    openWindow();
    QCOMPARE(c().cboTheme->currentText(), QString("Pairs"));
}

void TestFindReplace::cleanup()
{
    tearDown();
}

void TestFindReplace::addStoresCountAndEntry()
{
    // An empty replacement is valid and means that the found text is dropped. The separator is
    // still written, giving "_¬", so the entry can be split again on loading.
    add("_", "");
    QCOMPARE(count(), QString("1"));
    QCOMPARE(entry(1), QString("_¬"));
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"_"});
    QCOMPARE(itemTexts(c().lvwReplace), QStringList{""});
    QCOMPARE(c().labStatus->text(), QString("New entry added ..."));
    QCOMPARE(c().txtFind->text(), QString());
    QCOMPARE(c().txtReplace->text(), QString());
    // The window's own focusWidget() is asked, not the application's, because it also answers when
    // the window is not the active one.
    QCOMPARE(m_window->focusWidget(), c().txtFind);

    add("%filename", "[%filename]");
    QCOMPARE(count(), QString("2"));
    QCOMPARE(entry(2), QString("%filename¬[%filename]"));
    // The second Add must append and leave the first entry untouched.
    QCOMPARE(entry(1), QString("_¬"));
}

void TestFindReplace::addWithEmptyFindText()
{
    const QByteArray before = m_folder->read("Themes/Pairs.txt");
    // Puts the focus elsewhere first, so the last check of this test proves that the refusal moved
    // it to the find box.
    c().cmdRemoveAll->setFocus();
    add("", "something");
    // REPLACE in this message means the find box: its label reads "Replace", and the other box is
    // "Replace with".
    QCOMPARE(c().labStatus->text(), QString("Nothing entered in the REPLACE textbox!"));
    QCOMPARE(c().lvwFind->count(), 0);
    QCOMPARE(c().lvwReplace->count(), 0);
    // The file is compared byte by byte, so even a rewritten count of 0 would fail here.
    QCOMPARE(m_folder->read("Themes/Pairs.txt"), before);
    QCOMPARE(m_window->focusWidget(), c().txtFind);
}

void TestFindReplace::addedPairsReloaded()
{
    add("a", "b");
    add("a", "b"); // duplicates are allowed
    add("c", "");
    reload();
    QCOMPARE(itemTexts(c().lvwFind), (QStringList{"a", "a", "c"}));
    QCOMPARE(itemTexts(c().lvwReplace), (QStringList{"b", "b", ""}));
}

void TestFindReplace::blanksComeBackExactly()
{
    // A single blank is a find text of its own and not an empty one. Ini readers commonly trim
    // blanks and strip a pair of quotes around a value, so these two pairs come back whole only if
    // the values are stored and read without such tidying.
    add(" ", "  x ");
    add("\"q\"", "'");
    reload();
    QCOMPARE(itemTexts(c().lvwFind), (QStringList{" ", "\"q\""}));
    QCOMPARE(itemTexts(c().lvwReplace), (QStringList{"  x ", "'"}));
}

void TestFindReplace::markRemovedFromInputBoxes_data()
{
    QTest::addColumn<bool>("replaceBox");
    QTest::newRow("txtFind") << false;
    QTest::newRow("txtReplace") << true;
}

void TestFindReplace::markRemovedFromInputBoxes()
{
    QFETCH(bool, replaceBox);
    QLineEdit* box = replaceBox ? c().txtReplace : c().txtFind;

    // Typed key by key: the mark in the middle is dropped as it arrives, and the caret ends behind
    // "ab" at 2.
    QTest::keyClicks(box, "a¬b");
    QCOMPARE(box->text(), QString("ab"));
    QCOMPARE(box->cursorPosition(), 2);

    // Pasted in the middle: the caret stays behind what was inserted.
    box->setCursorPosition(1);
    // The insertion has five characters and two of them survive. The caret therefore moves from 1
    // to 1 + 2 = 3, not to 1 + 5.
    box->insert("¬X¬Y¬");
    QCOMPARE(box->text(), QString("aXYb"));
    QCOMPARE(box->cursorPosition(), 3);

    // Text set by the program is cleaned in the same way as typed text, including several marks in
    // a row.
    box->setText("¬¬only¬");
    QCOMPARE(box->text(), QString("only"));

    box->setText("kept as it is");
    box->setCursorPosition(4);
    QCOMPARE(box->text(), QString("kept as it is"));
    QCOMPARE(box->cursorPosition(), 4);
}

// The two lists show the halves of the same pairs, so a row made current in one has to become
// current in the other, in both directions. Otherwise the user could not tell which pair Remove
// Selected is going to take.
void TestFindReplace::listsKeptInStep()
{
    add("one", "1");
    add("two", "2");
    // Adding pairs selects nothing, so a removal straight after an Add has no row to act on.
    QCOMPARE(c().lvwFind->currentRow(), -1);

    c().lvwReplace->setCurrentRow(1);
    QCOMPARE(c().lvwFind->currentRow(), 1);
    c().lvwFind->setCurrentRow(0);
    QCOMPARE(c().lvwReplace->currentRow(), 0);

    // A click on the other list, then removing exactly that pair.
    QTest::mouseClick(c().lvwReplace->viewport(), Qt::LeftButton, {},
                      c().lvwReplace->visualItemRect(c().lvwReplace->item(1)).center());
    QCOMPARE(c().lvwFind->currentRow(), 1);
    QTest::mouseClick(c().cmdRemoveSelected, Qt::LeftButton);
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"one"});
    QCOMPARE(itemTexts(c().lvwReplace), QStringList{"1"});
    // No neighbouring row takes over after a removal, so a second click on the button does not
    // remove another pair by accident.
    QCOMPARE(c().lvwFind->currentRow(), -1);
    QCOMPARE(c().lvwReplace->currentRow(), -1);
}

void TestFindReplace::removeSelectedRewritesStoredPairs_data()
{
    QTest::addColumn<int>("row");
    // The find texts that remain. Each replacement is the upper-case form of its find text, so
    // this one column describes both lists.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 0 << QStringList{"b", "c"};
    QTest::newRow("middle") << 1 << QStringList{"a", "c"};
    QTest::newRow("last") << 2 << QStringList{"a", "b"};
}

void TestFindReplace::removeSelectedRewritesStoredPairs()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    add("a", "A");
    add("b", "B");
    add("c", "C");
    const QString statusBefore = c().labStatus->text();
    c().lvwFind->setCurrentRow(row);
    QTest::mouseClick(c().cmdRemoveSelected, Qt::LeftButton);
    QCOMPARE(c().labStatus->text(), statusBefore);

    // The remaining pairs are numbered afresh without a gap. With row 1 removed, entry 1 is still
    // "a¬A" and entry 2 changes from "b¬B" to "c¬C".
    QCOMPARE(count(), QString("2"));
    QCOMPARE(entry(1), left[0] + "¬" + left[0].toUpper());
    QCOMPARE(entry(2), left[1] + "¬" + left[1].toUpper());
    reload();
    QCOMPARE(itemTexts(c().lvwFind), left);

    // The next Add numbers after the pairs that are left, and nothing removed comes back.
    add("d", "D");
    // Two pairs were left, so the new one is number 3. Counting on from the old total of 3 would
    // have left a hole.
    QCOMPARE(count(), QString("3"));
    reload();
    QCOMPARE(itemTexts(c().lvwFind), left + QStringList{"d"});
    QCOMPARE(itemTexts(c().lvwReplace), (QStringList{left[0].toUpper(), left[1].toUpper(), "D"}));
}

void TestFindReplace::removeSelectedWithoutCurrentRow()
{
    add("a", "A");
    const QByteArray before = m_folder->read("Themes/Pairs.txt");
    // A known text in the status line shows that the click without a current row reports nothing,
    // besides changing neither list nor file.
    m_window->Status("unchanged");
    QTest::mouseClick(c().cmdRemoveSelected, Qt::LeftButton);
    QCOMPARE(c().lvwFind->count(), 1);
    QCOMPARE(c().labStatus->text(), QString("unchanged"));
    QCOMPARE(m_folder->read("Themes/Pairs.txt"), before);
}

void TestFindReplace::removeAllAnsweredYes()
{
    add("a", "A");
    add("b", "B");
    m_window->Status("unchanged");
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    m_dialogs->yesNoAnswers.enqueue(true);
    QTest::mouseClick(c().cmdRemoveAll, Qt::LeftButton);
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QString("askYesNo"));
    QCOMPARE(m_dialogs->calls[0].title, QString("Remove all..."));
    QCOMPARE(m_dialogs->calls[0].text, QString("Really remove all Find & Replace entries?"));
    // No is the preselected answer, so pressing Enter by habit keeps the pairs.
    QCOMPARE(m_dialogs->calls[0].defaultAnswer, DialogLayer::Default::No);
    QCOMPARE(c().lvwFind->count(), 0);
    QCOMPARE(c().lvwReplace->count(), 0);
    QCOMPARE(count(), QString("0"));
    QCOMPARE(c().labStatus->text(), QString("unchanged"));
    reload();
    QCOMPARE(c().lvwFind->count(), 0);

    // Numbering starts again at 1 after the total was set to 0, and the reload shows that neither
    // old pair returns with the new one.
    add("new", "N");
    QCOMPARE(count(), QString("1"));
    QCOMPARE(entry(1), QString("new¬N"));
    reload();
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"new"});
}

void TestFindReplace::removeAllAnsweredNo()
{
    add("a", "A");
    const QByteArray before = m_folder->read("Themes/Pairs.txt");
    m_dialogs->yesNoAnswers.enqueue(false);
    QTest::mouseClick(c().cmdRemoveAll, Qt::LeftButton);
    QCOMPARE(m_dialogs->count("askYesNo"), 1);
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"a"});
    QCOMPARE(m_folder->read("Themes/Pairs.txt"), before);
}

void TestFindReplace::removeAllWithoutPairs()
{
    // No answer is queued here: with empty lists the question must not be asked at all, and the
    // status line says why nothing happens.
    QTest::mouseClick(c().cmdRemoveAll, Qt::LeftButton);
    QCOMPARE(c().labStatus->text(), QString("No entries to clear!"));
    QCOMPARE(m_dialogs->count("askYesNo"), 0);
}

void TestFindReplace::loadingAnotherThemeReplacesPairs()
{
    // The pair is in the file as soon as it is added, so it survives the change to "Other" and
    // back without any saving step.
    add("mine", "M");
    select("Other");
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"other"});
    QCOMPARE(itemTexts(c().lvwReplace), QStringList{"pair"});
    select("Pairs");
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"mine"});
}

void TestFindReplace::addWithNoThemeCurrent()
{
    // Opens the window once more without a current theme. The pair still goes into the lists and
    // is reported as added, but there is no theme to store it in, so Pairs.txt must keep its
    // bytes.
    openWindow(false);
    const QByteArray before = m_folder->read("Themes/Pairs.txt");
    add("x", "y");
    QCOMPARE(itemTexts(c().lvwFind), QStringList{"x"});
    QCOMPARE(c().labStatus->text(), QString("New entry added ..."));
    QCOMPARE(m_folder->read("Themes/Pairs.txt"), before);
}

void TestFindReplace::failedWritesReported()
{
    add("a", "A");
    // With the folder renamed, the path of the theme file leads nowhere and the following writes
    // fail. The first pair was added before that, so there is something to remove later.
    QVERIFY(QDir().rename(m_folder->filePath("Themes"), m_folder->filePath("Themes away")));
    add("b", "B");
    QVERIFY2(c().labStatus->text().startsWith("New entry added, but it could not be saved to "),
             qPrintable(c().labStatus->text()));
    // A failed write does not take the pair back out of the list.
    QCOMPARE(itemTexts(c().lvwFind), (QStringList{"a", "b"}));

    c().lvwFind->setCurrentRow(0);
    // Resets the line first, since the message of the failed Add already contains the words looked
    // for below and would let the check pass unearned.
    m_window->Status("before");
    QTest::mouseClick(c().cmdRemoveSelected, Qt::LeftButton);
    QVERIFY(c().labStatus->text().contains("could not be saved"));

    m_window->Status("before");
    m_dialogs->yesNoAnswers.enqueue(true);
    QTest::mouseClick(c().cmdRemoveAll, Qt::LeftButton);
    QVERIFY(c().labStatus->text().contains("could not be saved"));
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"

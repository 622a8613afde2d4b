// Words that look like tags but are none: what counts as such a word, and what is left alone.

#include "tags/TagTable.h"
#include "tags/TagWords.h"

#include <QtTest>

// Feeds texts to the free function wordsThatAreNoTag and compares the list it returns, order
// included. The first slot is a table of text and expected words, which Qt Test runs row by row
// through the slot it is named after. The last slot takes its input from the tag table itself, so
// tags added there are covered too.
class TestTagWords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wordsThatAreNoTag_data();
    void wordsThatAreNoTag();
    void noTagOfTheTableIsTaken();
};

void TestTagWords::wordsThatAreNoTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("a word of letters") << "a %bogus b" << QStringList{"%bogus"};
    QTest::newRow("a near tag") << "%mp3_bitrate kbit/s" << QStringList{"%mp3_bitrate"};
    QTest::newRow("letter case counts") << "%FileName" << QStringList{"%FileName"};
    QTest::newRow("a tag's stem alone") << "%filesize" << QStringList{"%filesize"};
    // %zz stands on both lines but is listed once, at its first place; the line break ends %bogus.
    QTest::newRow("each once, in order")
        << "%zz %bogus\r\n%zz %other_2" << QStringList{"%zz", "%bogus", "%other_2"};
    QTest::newRow("in markup") << "<td>%bogus</td>" << QStringList{"%bogus"};
    QTest::newRow("right after a tag") << "%filename%bogus" << QStringList{"%bogus"};
    QTest::newRow("a tag") << "%filename %directory" << QStringList{};
    // A tag matches as a prefix: %filenames reads as %filename followed by a plain "s".
    QTest::newRow("a tag and more letters") << "%filenames %mp3_titleX" << QStringList{};
    QTest::newRow("a digit") << "%20 %1" << QStringList{};
    QTest::newRow("a space") << "100 % sure" << QStringList{};
    QTest::newRow("a percentage") << "50%off" << QStringList{};
    QTest::newRow("doubled") << "%%bogus" << QStringList{};
    // The closing % makes the difference: %HOME% is left alone, where a bare %bogus would be
    // listed.
    QTest::newRow("an environment variable") << "%APPDATA%\\lists %HOME%" << QStringList{};
    QTest::newRow("bytes of a URL") << "caf%C3%A9 %e9" << QStringList{};
    QTest::newRow("a letter beyond ASCII") << "%\u00E9t\u00E9" << QStringList{};
    QTest::newRow("a last %") << "100%" << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestTagWords::wordsThatAreNoTag()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // The leading :: is needed, since the slot of the same name hides the free function here.
    QCOMPARE(::wordsThatAreNoTag(text), words);
}

void TestTagWords::noTagOfTheTableIsTaken()
{
    // Every tag, alone, side by side and with a text after it, is a tag.
    const QStringList& tags = tagNames();
    // An empty table would join to empty text and let the comparisons below pass without testing a
    // tag.
    QVERIFY(tags.size() > 50);
    QCOMPARE(::wordsThatAreNoTag(tags.join(u' ')), QStringList());
    QCOMPARE(::wordsThatAreNoTag(tags.join(QString())), QStringList());
    QCOMPARE(::wordsThatAreNoTag(tags.join(QStringLiteral("_x "))), QStringList());
}

QTEST_GUILESS_MAIN(TestTagWords)
#include "tst_tagwords.moc"

// Tests of the line-end conversions between lists, editors and stored values.

#include "text/LineEnds.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks how LineEnds turns CR, LF and CR LF into one another, maps the separators of Qt's raw
// editor text, and brings stored text back. One table drives three conversions, so each row shows
// how they differ on the same input.
class TestLineEnds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conversions_data();
    void conversions();
    void editorSeparators();
    void storedRoundTrip();
};

void TestLineEnds::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("crLf");
    QTest::addColumn<QString>("lf");
    QTest::addColumn<QString>("crLfOnlyAsLf");

    QTest::newRow("none") << u"a b"_s << u"a b"_s << u"a b"_s << u"a b"_s;
    QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\r\nb"_s << u"a\nb"_s << u"a\nb"_s;
    QTest::newRow("lone LF") << u"a\nb"_s << u"a\r\nb"_s << u"a\nb"_s << u"a\nb"_s;
    QTest::newRow("lone CR") << u"a\rb"_s << u"a\r\nb"_s << u"a\nb"_s << u"a\rb"_s;
    QTest::newRow("LF CR is two") << u"\n\r"_s << u"\r\n\r\n"_s << u"\n\n"_s << u"\n\r"_s;
    // The first CR stands alone and the rest is a pair, so there are two line ends. crLfToLf
    // changes only the pair and leaves the lone CR before the new LF.
    QTest::newRow("CR CR LF") << u"\r\r\n"_s << u"\r\n\r\n"_s << u"\n\n"_s << u"\r\n"_s;
    QTest::newRow("mark untouched") << u"x¬y"_s << u"x¬y"_s << u"x¬y"_s << u"x¬y"_s;
}

void TestLineEnds::conversions()
{
    QFETCH(QString, text);
    QFETCH(QString, crLf);
    QFETCH(QString, lf);
    QFETCH(QString, crLfOnlyAsLf);
    QCOMPARE(LineEnds::toCrLf(text), crLf);
    QCOMPARE(LineEnds::toLf(text), lf);
    QCOMPARE(LineEnds::crLfToLf(text), crLfOnlyAsLf);
}

void TestLineEnds::editorSeparators()
{
    // The no-break space must come through unchanged.
    const QString raw =
        u"a"_s + QChar(QChar::ParagraphSeparator) + u"b"_s + QChar(QChar::LineSeparator) + u"c\u00A0"_s;
    QCOMPARE(LineEnds::editorRawToCrLf(raw), u"a\r\nb\r\nc\u00A0"_s);
}

void TestLineEnds::storedRoundTrip()
{
    // What is stored and read back for the run comes back with CR LF, whatever was typed.
    const QString typed = u"A\rB\nC\r\nD¬E"_s;
    // The typed mark ¬ also comes back as a line end, so "D¬E" becomes two lines.
    QCOMPARE(LineEnds::fromStored(LineEnds::toStored(typed), u"\r\n"), u"A\r\nB\r\nC\r\nD\r\nE"_s);
}

QTEST_GUILESS_MAIN(TestLineEnds)
#include "tst_lineends.moc"

// Tests of names printed to a terminal: control characters escaped as ls escapes them.

#include "text/NameBytes.h"
#include "text/TerminalText.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks escapeControlCharacters row by row: control characters and undecodable bytes become
// backslash escapes, while other text, non-ASCII letters included, passes unchanged.
class TestTerminalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escaped_data();
    void escaped();
};

void TestTerminalText::escaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // A backslash already in the name is not doubled.
    QTest::newRow("plain name unchanged")
        << u"Plain \u00FCml\u00E4ut \\ %x"_s << u"Plain \u00FCml\u00E4ut \\ %x"_s;
    QTest::newRow("terminal title") << u"x\x1B]2;PWNED\x07"_s << u"x\\033]2;PWNED\\a"_s;
    QTest::newRow("line ends and tab") << u"a\nb\rc\td"_s << u"a\\nb\\rc\\td"_s;
    // Three octal digits give the code: 0x7F is 177, and U+009B is 233 as one character, not as
    // its two UTF-8 bytes.
    QTest::newRow("DEL and C1 CSI") << u"a\x7F\u009B"_s << u"a\\177\\233"_s;
    // The explicit length 3 keeps the NUL and what follows it in the string.
    QTest::newRow("NUL and backspace") << QStringView(u"a\0\b", 3).toString() << u"a\\000\\b"_s;
    QTest::newRow("a name's byte that is no UTF-8")
        << decodeName("caf\xE9 \xF0\x9D\x84\x9E") << u"caf\\351 \U0001D11E"_s;
}

void TestTerminalText::escaped()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(escapeControlCharacters(name), shown);
}

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminaltext.moc"

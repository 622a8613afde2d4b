// Tests of names carried as text without loss: every byte sequence decodes and encodes back to
// itself, valid UTF-8 reads as UTF-8, and what a person sees shows the replacement character.

#include "text/NameBytes.h"

#include <QRandomGenerator>
#include <QtTest>

class TestNameBytes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void anyBytesRoundTrip();
    void piecesJoinAsOne();
};

void TestNameBytes::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString bad(QChar(0xFFFD));
    QTest::newRow("ASCII") << QByteArray("plain.txt") << "plain.txt";
    QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCsik \xF0\x9D\x84\x9E") << QString::fromUtf8("Müsik 𝄞");
    QTest::newRow("leading byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                           "bom.txt")
                                             << QString(QChar(0xFEFF)) + "bom.txt";
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9.txt") << "caf" + bad + ".txt";
    QTest::newRow("lone continuation and 0xFF") << QByteArray("\x80x\xFF") << bad + "x" + bad;
    QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << "a" + bad + bad;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << bad + bad;
    QTest::newRow("surrogate in UTF-8") << QByteArray("\xED\xA0\x80") << bad + bad + bad;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << bad + bad + bad + bad;
}

void TestNameBytes::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString text = decodeName(bytes);
    QCOMPARE(encodeName(text), bytes);
    QCOMPARE(shownName(text), shown);
    // Valid UTF-8 is the text it always was, its mark in front included.
    if (bytes.isValidUtf8())
        QCOMPARE(text, shown);
}

void TestNameBytes::anyBytesRoundTrip()
{
    QRandomGenerator random(27);
    for (int n = 0; n < 2000; ++n) {
        QByteArray bytes(int(random.bounded(1, 24)), Qt::Uninitialized);
        for (char& b : bytes) // mostly high bytes, where UTF-8 can go wrong
            b = char(random.bounded(2) ? random.bounded(0x80, 0x100) : random.bounded(0x20, 0x80));
        QCOMPARE(encodeName(decodeName(bytes)), bytes);
    }
    // Text that is no name's (a lone surrogate of its own) encodes as the replacement character.
    QCOMPARE(encodeName(QString(QString(QChar(0xD800)) + "x" + QChar(0xDC10))),
             QByteArray("\xEF\xBF\xBDx\xEF\xBF\xBD"));
}

void TestNameBytes::piecesJoinAsOne()
{
    // The list is written piece by piece: a pair split between two pieces is one character.
    const QString text = decodeName("a\xF0\x9D\x84\x9E\xE9z");
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        QByteArray out;
        char16_t waits = 0;
        appendEncodedName(out, QStringView(text).left(cut), waits);
        appendEncodedName(out, QStringView(text).mid(cut), waits);
        QCOMPARE(waits, char16_t(0));
        QCOMPARE(out, QByteArray("a\xF0\x9D\x84\x9E\xE9z"));
    }
}

QTEST_GUILESS_MAIN(TestNameBytes)
#include "tst_namebytes.moc"

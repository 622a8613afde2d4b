// Tests of the decoding of text read from disk: UTF-8 when valid, Windows-1252 otherwise.

#include "text/TextDecoding.h"

#include "support/TestFolder.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks isValidUtf8 and decodeText together on each row, then decodeWindows1252 on all 256 byte
// values. The validity flag speaks for the whole input, while the decoder chooses between UTF-8
// and Windows-1252 line by line, so an input can be invalid as a whole and still have lines read
// as UTF-8.
class TestTextDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void windows1252HighHalf();
};

void TestTextDecoding::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("validUtf8");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("ASCII") << bytes("[Header]\r\n") << true << u"[Header]\r\n"_s;
    QTest::newRow("NUL bytes kept") << bytes("a\0b") << true << u"a\0b"_s;
    // The literal is split because "b" is a hex digit and would be taken into the \xAC escape.
    QTest::newRow("UTF-8 line break mark") << bytes("a\xC2\xAC"
                                                    "b")
                                           << true << u"a\u00ACb"_s;
    QTest::newRow("UTF-8 three bytes") << bytes("\xE2\x82\xAC") << true << u"\u20AC"_s;
    QTest::newRow("UTF-8 four bytes") << bytes("\xF0\x9F\x98\x80") << true << u"\U0001F600"_s;
    QTest::newRow("UTF-8 highest code point") << bytes("\xF4\x8F\xBF\xBF") << true << u"\U0010FFFF"_s;
    QTest::newRow("byte-order mark dropped") << bytes("\xEF\xBB\xBFx") << true << u"x"_s;
    QTest::newRow("byte-order mark alone") << bytes("\xEF\xBB\xBF") << true << QString();
    // Only a mark at the very start is dropped; further on it is kept as the character U+FEFF.
    QTest::newRow("byte-order mark only at the start") << bytes("x\xEF\xBB\xBF") << true << u"x\uFEFF"_s;
    QTest::newRow("Windows-1252 line break mark") << bytes("a\xAC"
                                                           "b")
                                                  << false << u"a\u00ACb"_s;
    QTest::newRow("Windows-1252 letters") << bytes("J\xF6rg \x80") << false << u"J\u00F6rg \u20AC"_s;
    // The mark goes even though the rest is not valid UTF-8, and does not force UTF-8 on it.
    QTest::newRow("byte-order mark before Windows-1252")
        << bytes("\xEF\xBB\xBF[S]\xAC") << false << u"[S]\u00AC"_s;
    // Within one line there is no mixing: the valid pair C3 A9 is read as two characters because
    // E9 is invalid.
    QTest::newRow("one bad byte makes all Windows-1252")
        << bytes("\xC3\xA9\xE9") << false << u"\u00C3\u00A9\u00E9"_s;
    // CR LF, LF and CR each end a line. C3 BC and FC both give ü, since each line gets its own
    // choice.
    QTest::newRow("each line decoded on its own")
        << bytes("\xC3\xBC\r\n\xFC\n\xC3\xBC\r\xFC") << false << u"\u00FC\r\n\u00FC\n\u00FC\r\u00FC"_s;
    QTest::newRow("cut sequence at the end") << bytes("a\xC3") << false << u"a\u00C3"_s;
    // C0 AF would spell "/" in two bytes where one is enough. UTF-8 forbids such long forms, as in
    // the next two rows.
    QTest::newRow("overlong two bytes") << bytes("\xC0\xAF") << false << u"\u00C0\u00AF"_s;
    QTest::newRow("overlong three bytes") << bytes("\xE0\x80\xAF") << false << u"\u00E0\u20AC\u00AF"_s;
    QTest::newRow("overlong four bytes")
        << bytes("\xF0\x80\x80\xAF") << false << u"\u00F0\u20AC\u20AC\u00AF"_s;
    // ED A0 80 would be U+D800, a surrogate, which UTF-8 may not encode.
    QTest::newRow("surrogate") << bytes("\xED\xA0\x80") << false << u"\u00ED\u00A0\u20AC"_s;
    // One past F4 8F BF BF, the highest code point.
    QTest::newRow("beyond U+10FFFF") << bytes("\xF4\x90\x80\x80") << false << u"\u00F4\u0090\u20AC\u20AC"_s;
    QTest::newRow("continuation byte alone") << bytes("\x80") << false << u"\u20AC"_s;
    QTest::newRow("lead byte without continuation") << bytes("\xE2\x82x") << false << u"\u00E2\u201Ax"_s;
}

void TestTextDecoding::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, validUtf8);
    QFETCH(QString, expected);

    QCOMPARE(isValidUtf8(input), validUtf8);
    QCOMPARE(decodeText(input), expected);
}

void TestTextDecoding::windows1252HighHalf()
{
    // 0x80..0x9F: the printable characters of Windows-1252, the five holes as C1 controls.
    const char16_t expected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray all;
    // The counter is an int because a char cannot reach 256. Each byte lands at the index equal to
    // its value.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), qsizetype(256));
    for (int b = 0; b < 256; ++b) {
        // Outside 0x80 to 0x9F, Windows-1252 gives each byte the character of the same number.
        const char16_t want = (b >= 0x80 && b <= 0x9F) ? expected[b - 0x80] : char16_t(b);
        QVERIFY2(text[b].unicode() == want, qPrintable(u"byte 0x%1"_s.arg(b, 2, 16, QChar('0'))));
    }
    // The lines up to the CR are plain ASCII, alike in both encodings. The last holds bytes that
    // are not UTF-8, so decodeText must agree throughout.
    QCOMPARE(decodeText(all), text);
}

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"

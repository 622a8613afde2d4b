// The orders of names: folded comparison (letter case only where the bytes differ), the natural
// order of digit runs, and the stable order built on them.

#include "text/NameOrder.h"

#include <QTest>

class TestNameOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void stableOrder();
};

void TestNameOrder::compare_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("folded");  // compareFolded(a, b)
    QTest::addColumn<int>("natural"); // compareFoldedNatural(a, b)
    QTest::newRow("same") << QByteArray("file.txt") << QByteArray("file.txt") << 0 << 0;
    QTest::newRow("case only") << QByteArray("File.TXT") << QByteArray("file.txt") << 0 << 0;
    // Past the first eight bytes, which are compared a word at a time.
    QTest::newRow("case after a long start")
        << QByteArray("holiday_photo_A") << QByteArray("holiday_photo_a") << 0 << 0;
    QTest::newRow("differs after a long start")
        << QByteArray("holiday_photo_B1") << QByteArray("holiday_photo_a2") << 1 << 1;
    QTest::newRow("differs inside the first word")
        << QByteArray("holidaX_photo") << QByteArray("holiday_photo") << -1 << -1;
    QTest::newRow("case and a later difference")
        << QByteArray("HOLIDAY_PHOTO_1x") << QByteArray("holiday_photo_1y") << -1 << -1;
    QTest::newRow("prefix first") << QByteArray("holiday_photo") << QByteArray("holiday_photo_2") << -1 << -1;
    QTest::newRow("underscore after letters") << QByteArray("a_") << QByteArray("aB") << -1 << -1;
    QTest::newRow("digits as text, as numbers") << QByteArray("file10") << QByteArray("file9") << -1 << 1;
    QTest::newRow("leading zeros keep the value")
        << QByteArray("take_007") << QByteArray("take_7") << -1 << 0;
    QTest::newRow("long numbers") << QByteArray("v12345678901234567890") << QByteArray("v9") << -1 << 1;
    QTest::newRow("bytes above ASCII") << QByteArray("caf\xc3\xa9") << QByteArray("cafe") << 1 << 1;
}

void TestNameOrder::compare()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, folded);
    QFETCH(int, natural);
    QCOMPARE(compareFolded(a, b), folded);
    QCOMPARE(compareFolded(b, a), -folded);
    QCOMPARE(compareFoldedNatural(a, b), natural);
    QCOMPARE(compareFoldedNatural(b, a), -natural);
}

void TestNameOrder::stableOrder()
{
    QList<QByteArray> names = {
        "b", "B", "a", "A", "Äpfel", "äpfel", "apfel", "long_common_start_B", "long_common_start_a"};
    sortNamesStable(names);
    // Letter case is ignored; the exact bytes break ties, so upper case comes first.
    QCOMPARE(names, (QList<QByteArray>{"A", "a", "apfel", "B", "b", "long_common_start_a",
                                       "long_common_start_B", "Äpfel", "äpfel"}));
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"

// Profile files, Dirs.txt and text decoding fed inputs nobody meant to write: shapes that once went
// wrong, and the sizes no input may crash on or bloat with.

#include "settings/DirectoryListFile.h"
#include "settings/IniFile.h"
#include "support/MemoryProbe.h"
#include "support/TestFolder.h"
#include "text/TextDecoding.h"

#include <QFile>
#include <QtTest>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kDefault = QStringLiteral("DEFAULT");

// Writes head, then count copies of fill, in pieces, so that the test itself never holds the file.
bool writeRepeated(const QString& path, const QByteArray& head, char fill, qsizetype count)
{
    // The file is closed when this object goes out of scope, so callers may read the path as soon
    // as the function has returned.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const QByteArray piece(1024 * 1024, fill);
    // The counter drops by a full piece even after a shorter last write. It then falls below zero
    // and ends the loop: 1.5 MB takes one full piece and one half piece. A count of zero writes
    // the head alone.
    for (qsizetype left = count; left > 0; left -= piece.size()) {
        const qsizetype n = qMin(left, piece.size());
        // A short write, as on a full disk, counts as a failure, so a test doesn't go on with a
        // smaller file than it asked for.
        if (file.write(piece.constData(), n) != n)
            return false;
    }
    return true;
}

} // namespace

class TestMalformed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hugeSingleLine_data();
    void hugeSingleLine();

    void keyStartingWithBracket_data();
    void keyStartingWithBracket();
    void onlyOneByteOrderMarkIsDropped_data();
    void onlyOneByteOrderMarkIsDropped();
    void directoryListRoundTrip_data();
    void directoryListRoundTrip();
};

// Each row stretches one part of the grammar to 50 MB: a line outside any section, the text after
// ], a section name that never ends, a line starting with =, and a value. Only the last one holds
// a K to be found.
void TestMalformed::hugeSingleLine_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("fill");
    QTest::addColumn<QString>("expected"); // what ReadIni("S", "K") gives

    QTest::newRow("50 MB without a line end") << QByteArray() << 'x' << kDefault;
    QTest::newRow("section line of 50 MB") << QByteArray("[S]") << 'x' << kDefault;
    QTest::newRow("50 MB of [ never closed") << QByteArray() << '[' << kDefault;
    // The first = ends the key name, so this line has an empty name and the rest is its value. It
    // must not match K.
    QTest::newRow("50 MB of =") << QByteArray("[S]\r\n") << '=' << kDefault;
    QTest::newRow("key line of 50 MB") << QByteArray("[S]\r\nK=") << 'x' << QString(INI::kReadLimit, u'x');
}

void TestMalformed::hugeSingleLine()
{
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    QFETCH(QString, expected);

    const qsizetype size = 50 * 1024 * 1024;
    TestFolder folder(false);
    const QString file = folder.filePath("huge.ini");
    QVERIFY(writeRepeated(file, head, fill, size));

    QCOMPARE(INI::ReadIni("S", "K", kDefault, file), expected);
    // J is in none of the files, so the search can't stop early and has to get past the huge line
    // to the end.
    QCOMPARE(INI::ReadIni("S", "J", kDefault, file), kDefault);

    // The baseline is taken after the file is written and the first reads are done, so that only
    // the growth during the measured read counts.
    const qint64 base = residentMemory();
    const qint64 peak = peakMemoryOf([&] { return INI::ReadIni("S", "K", kDefault, file) == expected; });
    // Both figures must be positive before their difference means anything. The bound below is 200
    // MB for a 50 MB file: 50 MB of bytes and 100 MB of decoded text make 150 MB, which leaves
    // room for less than one more copy of the bytes. AddressSanitizer adds memory of its own, so
    // the bound is left out there.
    QVERIFY(base > 0 && peak > 0);
#if !defined(__SANITIZE_ADDRESS__)
    // The bytes and their decoded text (two bytes a character) are held once each, nothing more.
    QVERIFY2(peak - base < 4 * size, qPrintable(u"peak memory grew by %1 MB"_s.arg((peak - base) >> 20)));
#endif
}

void TestMalformed::keyStartingWithBracket_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");

    // "[K=a]b" would read as the section "K=a" and swallow the keys below it.
    QTest::newRow("] in the value") << "[K"
                                    << "a]b" << false;
    // The line break becomes a mark, so all of it would be one line starting with [ and holding a
    // ], which reads as a section line.
    QTest::newRow("] after a line break") << "[Unclosed"
                                          << "[Body]\nBody=x" << false;
    // Names lose their outer blanks, so the stored line would start with [ after all. The check
    // has to be made on the trimmed name.
    QTest::newRow("blanks before the [") << "  [K"
                                         << "x]" << false;
    // Without a ] the line is no section line and reads as the key [K, so refusing every key that
    // starts with [ would be too strict.
    QTest::newRow("no ] anywhere") << "[K"
                                   << "plain" << true;
    QTest::newRow("] in a key not starting with [") << "K["
                                                    << "a]b" << true;
}

void TestMalformed::keyStartingWithBracket()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, stored);

    TestFolder folder(false);
    const QByteArray before("[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n");
    const QString file = folder.write("t.ini", before);
    QString error;
    // The result itself is compared with the expected one, so a row fails both when a harmful line
    // is accepted and when a harmless one is refused.
    QCOMPARE(INI::WriteIni("S", key, value, file, &error), stored);
    if (stored) {
        QCOMPARE(INI::ReadIniWhole("S", key, kDefault, file), value);
    } else {
        QVERIFY(!error.isEmpty());
        QCOMPARE(folder.read("t.ini"), before);
    }
    // These hold in both cases: keys of the same section and of the next must read as before,
    // whether the new line was stored or refused.
    QCOMPARE(INI::ReadIni("S", "B", kDefault, file), u"2"_s);
    QCOMPARE(INI::ReadIni("T", "C", kDefault, file), u"3"_s);
}

void TestMalformed::onlyOneByteOrderMarkIsDropped_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two marks") << bytes("\xEF\xBB\xBF\xEF\xBB\xBFx") << u"\uFEFFx"_s;
    QTest::newRow("three marks") << bytes("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF") << u"\uFEFF\uFEFF"_s;
    // The final 0xAC makes the rest invalid as UTF-8, so it is read as Windows-1252. The second
    // mark then gives three separate characters, not one U+FEFF.
    QTest::newRow("two marks, then Windows-1252")
        << bytes("\xEF\xBB\xBF\xEF\xBB\xBF\xAC") << u"\u00EF\u00BB\u00BF\u00AC"_s;
}

void TestMalformed::onlyOneByteOrderMarkIsDropped()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    QCOMPARE(decodeText(raw), expected);
}

void TestMalformed::directoryListRoundTrip_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("entries");

    // The first mark belongs to the file and is dropped. The other two are kept as characters and
    // form an entry, although nothing visible is in it.
    QTest::newRow("three marks") << bytes("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF")
                                 << QStringList{u"\uFEFF\uFEFF"_s};
    QTest::newRow("entry starting with U+FEFF")
        << bytes("\xEF\xBB\xBF\xEF\xBB\xBF/a/\r\n/b/\r\n") << QStringList{u"\uFEFF/a/"_s, u"/b/"_s};
    QTest::newRow("U+FEFF in a later entry")
        << bytes("/a/\n\xEF\xBB\xBF/b/") << QStringList{u"/a/"_s, u"\uFEFF/b/"_s};
}

void TestMalformed::directoryListRoundTrip()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, entries);

    TestFolder folder(false);
    const QString file = folder.write("Dirs.txt", raw);
    QCOMPARE(readDirectoryList(file), entries);
    // An entry that starts with U+FEFF is the hard case: written first in the file as it is, its
    // mark would be dropped as the file's own on the next read. The entries are compared and not
    // the bytes, so the writer is free in how it prevents that.
    QVERIFY(writeDirectoryList(file, entries));
    QCOMPARE(readDirectoryList(file), entries);
}

QTEST_GUILESS_MAIN(TestMalformed)
#include "tst_malformed.moc"

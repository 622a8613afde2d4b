// The preview's text against the run's list for the same inputs: walked trees in every order,
// folders that cannot be read, wildcard rows, and the limit to the first files.

#include "run/ListPreview.h"
#include "run/ListRun.h"

#include "controls/ControlValues.h"
#include "support/FakeRunHost.h"
#include "support/TestFolder.h"
#include "support/TreeFixture.h"

#include <QLocale>
#include <QTest>

namespace {

// Both the preview's and the run's expander get this fixed moment, so %currentdate in the footer
// cannot differ between the two texts because time passed between them.
const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 7, 9));

} // namespace

// Qt Test calls init() before each data row, so changes to the host, the folder and the tree never
// carry over from one row to the next. Tests fill m_host.runValues and then compose; only
// sameTextAsTheRun() also writes a real list through runList().
class TestListPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void sameTextAsTheRun_data();
    void sameTextAsTheRun();
    void onlyTheFirstFiles_data();
    void onlyTheFirstFiles();
    void listedOnceUntilForgotten();
    void readingTimeIsLimited();

private:
    // Runs a ListRun on m_host as it stands and gives back the bytes of list.txt, so saveList must
    // still be the path init() set.
    QByteArray runList();

    std::unique_ptr<TestFolder> m_folder;
    FakeRunHost m_host;
    QString m_root;
};

void TestListPreview::init()
{
    // The default locale is process-wide state; fixing it keeps number and date texts independent
    // of the machine the tests run on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_folder = std::make_unique<TestFolder>();
    m_root = layWalkTree(m_folder->filePath("tree"));
    m_host = FakeRunHost();
    m_host.runValues.saveList = m_folder->filePath("list.txt");
    // %directory and %filesizeTotalB stand in both header and footer, so the comparison covers
    // what they show before the first file as well as after the last.
    m_host.header = "%directory %totaldirs %filesizeTotalB\r\n==";
    m_host.footer = "%directory %filenumber %filesizeTotalB %currentdate";
}

QByteArray TestListPreview::runList()
{
    FileInfo info;
    ListRun run(m_host, info);
    run.expander().setClock([] { return kClock; });
    run.run();
    return m_folder->read("list.txt");
}

void TestListPreview::sameTextAsTheRun_data()
{
    QTest::addColumn<QStringList>("rows"); // below the tree's root
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("locked");

    QTest::newRow("one level") << QStringList{""} << false << int(SortOrder::Name) << false << false;
    QTest::newRow("walked") << QStringList{""} << true << int(SortOrder::Name) << false << false;
    QTest::newRow("walked, a folder not read")
        << QStringList{""} << true << int(SortOrder::Name) << false << true;
    QTest::newRow("walked by size, descending")
        << QStringList{""} << true << int(SortOrder::Size) << true << false;
    // The second row lies inside the first one's walk, so the files of sub/ are listed twice, and
    // both texts must number and total them twice.
    QTest::newRow("walked by extension")
        << QStringList{"", "sub/"} << true << int(SortOrder::Extension) << false << false;
    QTest::newRow("wildcard rows, a missing row") << QStringList{"*.txt", "gone/", "sub/*.txt"} << true
                                                  << int(SortOrder::NaturalName) << false << false;
}

void TestListPreview::sameTextAsTheRun()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, recurse);
    QFETCH(int, order);
    QFETCH(bool, descending);
    QFETCH(bool, locked);
    for (const QString& row : rows)
        m_host.runValues.directories << m_root + row;
    m_host.runValues.totalDirs = int(rows.size());
    m_host.runValues.recurseDirectories = recurse;
    m_host.runValues.sortOrder = SortOrder(order);
    m_host.runValues.sortDescending = descending;
    m_host.runValues.bodyTemplate =
        "%filenumber %directory|%filename %filesizeB %filesizeTotalKB %fileextension";
    // The lock has to span both compose() and runList(), or the two would read different trees;
    // the pointer lets it be conditional and still outlive the if.
    std::unique_ptr<Unreadable> guard;
    if (locked)
        guard = std::make_unique<Unreadable>(m_folder->filePath("tree"));

    ListPreview preview(100);
    preview.expander().setClock([] { return kClock; });
    const ListPreview::Result shown = preview.compose(m_host);
    const QByteArray written = runList();
    guard.reset();

    QCOMPARE(shown.text.toUtf8(), written);
    // Errors are reported per block and as a total; the sum shows that no error is counted without
    // a block to name it.
    qint32 errors = 0;
    for (const ListPreview::BlockErrors& block : shown.blocksWithErrors)
        errors += block.errors;
    QCOMPARE(errors, shown.errors);
    QVERIFY(!shown.moreFiles);
    if (locked) {
        QCOMPARE(shown.blocksWithErrors.size(), 1);
        QCOMPARE(shown.blocksWithErrors[0].block, ListPreview::Block::Folder);
        QCOMPARE(shown.blocksWithErrors[0].name, m_root + "locked/");
        QVERIFY(!shown.text.contains("secret.txt"));
    }
}

void TestListPreview::onlyTheFirstFiles_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected"); // paths below the root, in the text's order
    QTest::addColumn<bool>("more");
    // The limit rows are cut from the fixture's own order. "exactly all" is the edge case:
    // reaching the limit does not set moreFiles, a further file must exist, while a limit of 0
    // shows nothing and still reports more.
    const QStringList all = walkTreeInNameOrder();
    QTest::newRow("none") << 0 << QStringList{} << true;
    QTest::newRow("the first three") << 3 << all.mid(0, 3) << true;
    QTest::newRow("all but one") << int(all.size() - 1) << all.mid(0, all.size() - 1) << true;
    QTest::newRow("exactly all") << int(all.size()) << all << false;
    QTest::newRow("more than all") << int(all.size() + 5) << all << false;
}

void TestListPreview::onlyTheFirstFiles()
{
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    QFETCH(bool, more);
    m_host.runValues.directories = {m_root};
    m_host.runValues.recurseDirectories = true;
    // The angle brackets tell file lines from header and footer. For "<005 ROOT/sub/inner.txt>",
    // the part after the first space loses its ">" and then the root, which leaves
    // "sub/inner.txt".
    m_host.runValues.bodyTemplate = "<%filenumber %directory%filename>";
    ListPreview preview(limit);
    const ListPreview::Result shown = preview.compose(m_host);
    QCOMPARE(shown.files, int(expected.size()));
    QCOMPARE(shown.moreFiles, more);
    QStringList paths;
    for (const QString& line : shown.text.split("\r\n"))
        if (line.startsWith('<'))
            paths << line.section(' ', 1).chopped(1).mid(m_root.size());
    QCOMPARE(paths, expected);
    // The footer counts the files shown.
    QVERIFY(shown.text.contains(QString(" %1 ").arg(expected.size(), 3, 10, QChar('0'))));
}

void TestListPreview::listedOnceUntilForgotten()
{
    m_host.runValues.directories = {m_root};
    m_host.runValues.bodyTemplate = "%filename";
    // One preview serves all the calls below, because the listing it keeps between them is what is
    // tested.
    ListPreview preview;
    QVERIFY(preview.compose(m_host).text.contains("\r\nA.txt\r\n"));
    // A new file is seen only once the listing is forgotten; a change of the listing options
    // lists afresh too.
    m_folder->write("tree/0 new.txt", "n");
    QVERIFY(!preview.compose(m_host).text.contains("0 new.txt"));
    preview.forgetListings();
    QVERIFY(preview.compose(m_host).text.contains("\r\n0 new.txt\r\n"));
    m_folder->write("tree/00 newer.txt", "n");
    // No forgetListings() here: the changed sort direction alone has to make the kept listing
    // invalid.
    m_host.runValues.sortDescending = true;
    QVERIFY(preview.compose(m_host).text.contains("\r\n00 newer.txt\r\n"));
}

void TestListPreview::readingTimeIsLimited()
{
    m_host.runValues.directories = {m_root, m_root + "sub/"};
    m_host.runValues.recurseDirectories = true;
    m_host.runValues.bodyTemplate = "%filename";
    ListPreview preview;
    const ListPreview::Result whole = preview.compose(m_host);
    QVERIFY(!whole.readingCut);
    // The second row adds two files to the walk of the first: sub/inner.txt and
    // sub/deeper/deep.txt, each listed again.
    QCOMPARE(whole.files, int(walkTreeInNameOrder().size() + 2));

    // With no time to read, a row gives what was found before the first check, and says so; the
    // row is not read again on every edit.
    preview.forgetListings();
    // A negative limit has already passed at the first check, however fast the disk is, so the cut
    // does not depend on timing.
    preview.setReadingTime(-1);
    const ListPreview::Result cut = preview.compose(m_host);
    QVERIFY(cut.readingCut);
    QVERIFY(cut.files < whole.files);
    QVERIFY(cut.text.startsWith(m_root + " "));
    preview.setReadingTime(ListPreview::kReadingTime);
    // Giving the time back is not enough: the cut listing is kept, and still reported as cut,
    // until forgetListings() drops it.
    QVERIFY(preview.compose(m_host).readingCut);
    preview.forgetListings();
    QVERIFY(!preview.compose(m_host).readingCut);
}

QTEST_GUILESS_MAIN(TestListPreview)
#include "tst_listpreview.moc"

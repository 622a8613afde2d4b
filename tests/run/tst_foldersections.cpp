// Folder sections: each folder's files between its "Before each folder" and "After each folder"
// blocks, the folder and tree totals, folders without files, the separator inside one folder,
// line ends; the preview shows every list exactly as the run writes it.

#include "run/ListPreview.h"
#include "run/ListRun.h"

#include "controls/ControlValues.h"
#include "support/FakeRunHost.h"
#include "support/TestFolder.h"
#include "support/TreeFixture.h"

#include <QDir>
#include <QLocale>
#include <QTest>

namespace {

// Options of a data row, "CONTROL=VALUE;...", by control name as the command line gives them.
void applyOptions(RunValues& values, const QString& spec)
{
    // applyControlOptions works on the full ControlValues, while the host keeps only its RunValues
    // base. The other members start from the designed values and the base is overwritten with the
    // host's, so what was set before, such as saveList and directories, survives the round trip.
    ControlValues all = designedControlValues();
    static_cast<RunValues&>(all) = values;
    QList<QPair<QString, QString>> settings;
    // A value runs from the first "=" to the next ";", so it may hold further "=" but no ";".
    // "txtFolderFooter== %folder_relativepath" gives the name txtFolderFooter and the value "=
    // %folder_relativepath".
    for (const QString& part : spec.split(u';', Qt::SkipEmptyParts))
        settings.append({part.section(u'=', 0, 0), part.section(u'=', 1)});
    QString error;
    // A refused option ends the whole test program with its message, so a mistyped row is not
    // taken for a difference in the list.
    if (!applyControlOptions(all, settings, &error))
        qFatal("%s", qPrintable(error));
    values = all;
}

} // namespace

// ListRun writes each list to a real file, which is compared byte for byte; ListPreview then works
// over the same host. Qt Test calls init() before each test function and each data row, so no row
// sees another's folder, host or values.
class TestFolderSections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void sections_data();
    void sections();
    void previewEndsTheOpenSection();
    void playingTimesFromTheCount();

private:
    QByteArray runList();

    std::unique_ptr<TestFolder> m_folder;
    FakeRunHost m_host;
    // Ends with "/", as sections() appends row text such as "sub/" or "*.txt" straight to it.
    QString m_root;
};

void TestFolderSections::init()
{
    // Formatting that goes by the default locale must not vary with the machine: the expected
    // lists hold "0.004KB" with a decimal point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_folder = std::make_unique<TestFolder>();
    m_root = layWalkTree(m_folder->filePath("tree"));
    // A new host also drops the directories of the row before; sections() appends to them, so old
    // rows would be listed again. The settings below must come after this line.
    m_host = FakeRunHost();
    m_host.runValues.saveList = m_folder->filePath("list.txt");
    m_host.runValues.insertHeader = false;
    m_host.runValues.insertFooter = false;
}

// Runs the list over m_host as it stands and gives the saved file's bytes, line ends included.
// Errors of the run are not passed on, so sections() makes its own ListRun to read errors().
QByteArray TestFolderSections::runList()
{
    FileInfo info;
    ListRun run(m_host, info);
    run.run();
    return m_folder->read("list.txt");
}

void TestFolderSections::sections_data()
{
    QTest::addColumn<QStringList>("rows"); // below the tree's root
    QTest::addColumn<QString>("options");  // control=value;...
    QTest::addColumn<QString>("header");   // the list's Header and Footer; empty: not inserted
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QByteArray>("list"); // "ROOT/" stands for the tree's root
    QTest::addColumn<int>("errors");

    // The tree: .hidden 0 b, A.txt 1, b.txt 3, linkToFile 3 (to b.txt), .dotdir/dotted.txt 2,
    // locked/secret.txt 4, sub/inner.txt 5, sub/deeper/deep.txt 6, Zed/z.TXT 7.
    QTest::newRow("no sections: the list as it always was")
        << QStringList{""} << "chkRecurseDirectories=1;txtSeparator=,;txtBody=%filename"
        << ""
        << ""
        << QByteArray(".hidden,A.txt,b.txt,linkToFile,dotted.txt,secret.txt,inner.txt,deep.txt,z.TXT\r\n")
        << 0;
    // The root's header gives its own files first, 0+1+3+3 = 7 bytes in 4 files, then the whole
    // tree, 7+2+4+5+6+7 = 31 bytes in 9. Likewise sub has 5 bytes itself and 5+6 = 11 with deeper.
    // The link counts with its target's 3 bytes.
    QTest::newRow("an indented tree with its totals")
        << QStringList{""}
        << "chkRecurseDirectories=1;txtBody=%indent%filename;"
           "txtFolderHeader=%indent%folder_name/ %folder_files %folder_bytes %tree_files %tree_bytes"
        << ""
        << ""
        << QByteArray("tree/ 4 7 9 31\r\n  .hidden\r\n  A.txt\r\n  b.txt\r\n  linkToFile\r\n"
                      "  .dotdir/ 1 2 1 2\r\n    dotted.txt\r\n"
                      "  locked/ 1 4 1 4\r\n    secret.txt\r\n"
                      "  sub/ 1 5 2 11\r\n    inner.txt\r\n"
                      "    deeper/ 1 6 1 6\r\n      deep.txt\r\n"
                      "  Zed/ 1 7 1 7\r\n    z.TXT\r\n")
        << 0;
    // The pattern takes z.TXT too, so case does not matter. The root's footer reads "=  0" with
    // two spaces because its relative path is empty. No separator follows the last file before a
    // footer.
    QTest::newRow("the separator stands between files of one folder")
        << QStringList{"*.txt"}
        << "chkRecurseDirectories=1;txtSeparator=, ;txtBody=%filename;"
           "txtFolderFooter== %folder_relativepath %folder_depth %folder_sizeKB;txtFormattingFilesize=0.000"
        << ""
        << ""
        << QByteArray("A.txt, b.txt\r\n=  0 0.004KB\r\ndotted.txt\r\n= .dotdir/ 1 0.002KB\r\n"
                      "secret.txt\r\n= locked/ 1 0.004KB\r\ninner.txt\r\n= sub/ 1 0.005KB\r\n"
                      "deep.txt\r\n= sub/deeper/ 2 0.006KB\r\nz.TXT\r\n= Zed/ 1 0.007KB\r\n")
        << 0;
    // Without walking, %tree_files equals the folder's own count. %totalfiles runs on across the
    // rows, 4, 4+1 = 5, 5+2 = 7, so A.txt and b.txt count twice. %folder_path gives the folder
    // alone where %directory keeps the row's pattern.
    QTest::newRow("rows without walking, with the header and footer")
        << QStringList{"", "sub/", "*.txt"}
        << "txtBody=%indent%filename;txtFolderHeader=[%folder_path|%directory|%tree_files];"
           "txtFolderFooter=[/%folder_name %folder_files %totalfiles]"
        << "%directories"
        << "%totalfiles of %filenumber"
        << QByteArray("ROOT/; ROOT/sub/; ROOT/*.txt\r\n"
                      "[ROOT/|ROOT/|4]\r\n  .hidden\r\n  A.txt\r\n  b.txt\r\n  linkToFile\r\n[/tree 4 4]\r\n"
                      "[ROOT/sub/|ROOT/sub/|1]\r\n  inner.txt\r\n[/sub 1 5]\r\n"
                      "[ROOT/|ROOT/*.txt|2]\r\n  A.txt\r\n  b.txt\r\n[/tree 2 7]\r\n"
                      "7 of 007\r\n")
        << 0;
    // Each folder's section ends after its own files, before its subfolders' sections.
    QTest::newRow("folders without files listed")
        << QStringList{""}
        << "chkRecurseDirectories=1;chkListEmptyFolders=1;txtInclude=deep.txt;txtBody=%indent%filename;"
           "txtFolderHeader=%indent[%folder_name %tree_files;txtFolderFooter=%indent]"
        << ""
        << ""
        << QByteArray("[tree 1\r\n]\r\n  [.dotdir 0\r\n  ]\r\n  [locked 0\r\n  ]\r\n  [sub 1\r\n  ]\r\n"
                      "    [deeper 1\r\n      deep.txt\r\n    ]\r\n  [Zed 0\r\n  ]\r\n")
        << 0;
    // sub gets no section although its tree holds a file: a folder's own files decide. deeper
    // keeps the indent of its depth, two steps, without its parents' headers.
    QTest::newRow("folders without files left out")
        << QStringList{""}
        << "chkRecurseDirectories=1;txtInclude=deep.txt;txtBody=%indent%filename;"
           "txtFolderHeader=%indent[%folder_name %tree_files;txtFolderFooter=%indent]"
        << ""
        << "" << QByteArray("    [deeper 1\r\n      deep.txt\r\n    ]\r\n") << 0;
    QTest::newRow("a row without files, listed")
        << QStringList{"*.none"}
        << "chkListEmptyFolders=1;txtBody=%filename;txtFolderHeader=%folder_name: %folder_files"
        << ""
        << "" << QByteArray("tree: 0\r\n") << 0;
    QTest::newRow("LF line ends, a section of two lines")
        << QStringList{"sub/"}
        << "chkRecurseDirectories=1;cboLineEnds=Unix (LF);txtBody=%filename;"
           "txtFolderHeader=# %folder_name\n#"
        << "top"
        << "end" << QByteArray("top\n# sub\n#\ninner.txt\n# deeper\n#\ndeep.txt\nend\n") << 0;
    QTest::newRow("escaped values in sections")
        << QStringList{""}
        << "cboEscapeValues=JSON;txtSeparator=,;txtBody=\"%filename\";"
           "txtFolderHeader={\"%folder_name\": [;txtFolderFooter=]}"
        << ""
        << "" << QByteArray("{\"tree\": [\r\n\".hidden\",\"A.txt\",\"b.txt\",\"linkToFile\"\r\n]}\r\n") << 0;
    // The field that cannot be formatted stays in the line under its own name, while %folder_files
    // beside it is still filled and the file still listed.
    QTest::newRow("a size width out of range fails the size alone")
        << QStringList{"sub/deeper/"}
        << "txtBody=%filename;txtFolderHeader=%folder_files %folder_sizeKB;"
           "chkFormattingFilesizeWidths=1;txtFormattingFilesizeWidths=99999"
        << ""
        << "" << QByteArray("1 %folder_sizeKB\r\ndeep.txt\r\n") << 1 + 4;
}

void TestFolderSections::sections()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, options);
    QFETCH(QString, header);
    QFETCH(QString, footer);
    QFETCH(QByteArray, list);
    QFETCH(int, errors);
    for (const QString& row : rows)
        m_host.runValues.directories << m_root + row;
    m_host.runValues.totalDirs = int(rows.size());
    applyOptions(m_host.runValues, options);
    m_host.header = header;
    m_host.footer = footer;
    m_host.runValues.insertHeader = !header.isEmpty();
    m_host.runValues.insertFooter = !footer.isEmpty();
    list.replace("ROOT/", m_root.toUtf8());

    FileInfo info;
    ListRun run(m_host, info);
    run.run();
    const QByteArray written = m_folder->read("list.txt");
    QCOMPARE(written, list);
    QCOMPARE(run.errors(), errors);

    // The preview shows the same text.
    ListPreview preview;
    const ListPreview::Result result = preview.compose(m_host);
    // Checked before the texts, as a preview cut short by its limit could not equal the whole
    // list.
    QVERIFY(!result.moreFiles);
    QCOMPARE(result.text.toUtf8(), written);
    QCOMPARE(result.errors, errors);
}

void TestFolderSections::previewEndsTheOpenSection()
{
    // A preview that stops within the tree ends the section it shows; what it looks past (the
    // next folder, a folder without files) stays out.
    m_host.runValues.directories = {m_root};
    // Excluding secret.txt leaves locked without files, and it is the folder right after .dotdir.
    // So the preview, looking for a further file, passes an empty folder whose section must not be
    // shown.
    applyOptions(m_host.runValues, "chkRecurseDirectories=1;chkListEmptyFolders=1;txtExclude=secret.txt;"
                                   "txtBody=%indent%filename;txtFolderHeader=%indent%folder_name/;"
                                   "txtFolderFooter=%indent/%folder_name %folder_files");
    m_host.footer = "end";
    m_host.runValues.insertFooter = true;
    // Five files are the root's 4 and dotted.txt, so the limit falls exactly at the end of
    // .dotdir.
    ListPreview preview(5);
    const ListPreview::Result result = preview.compose(m_host);
    QVERIFY(result.moreFiles);
    QCOMPARE(result.text, QString("tree/\r\n  .hidden\r\n  A.txt\r\n  b.txt\r\n  linkToFile\r\n/tree 4\r\n"
                                  "  .dotdir/\r\n    dotted.txt\r\n  /.dotdir 1\r\nend\r\n"));
    // Cuts the footer line, "end" with CR LF, 3+2 = 5 characters. What remains must open the real
    // list, followed directly by the section of locked that the preview left out.
    const QByteArray shown = result.text.left(result.text.size() - 5).toUtf8();
    QVERIFY(runList().startsWith(QByteArray(shown + "  locked/\r\n  /locked 0\r\n")));
}

void TestFolderSections::playingTimesFromTheCount()
{
    // Each track plays about a second; a text file and a folder without audio play none.
    const QString album = m_folder->mkdir("album") + '/';
    for (const char* track : {"silence.mp3", "silence.opus"})
        QVERIFY(QFile::copy(QUORVA_MEDIA_FIXTURES "/" + QString(track), album + track));
    m_folder->write("album/notes.txt", "not audio");
    QVERIFY(QFile::copy(QUORVA_MEDIA_FIXTURES "/silence.flac", m_folder->mkdir("album/CD 2") + "/a.flac"));
    // This folder gets a section without chkListEmptyFolders, since readme.txt is a file in it.
    m_folder->write("album/empty/readme.txt", "none");
    m_host.runValues.directories = {album};
    // Headers stand before their files, so both lengths must be known before a folder's first file
    // is written. album has two tracks itself, 0:02, and a.flac in "CD 2" makes it 0:03 for the
    // tree.
    applyOptions(m_host.runValues, "chkRecurseDirectories=1;txtBody=%filename;"
                                   "txtFolderHeader=%folder_name %folder_length %tree_length");
    const QByteArray expected("album 0:02 0:03\r\nnotes.txt\r\nsilence.mp3\r\nsilence.opus\r\n"
                              "CD 2 0:01 0:01\r\na.flac\r\nempty 0:00 0:00\r\nreadme.txt\r\n");
    QCOMPARE(runList(), expected);
    ListPreview preview;
    QCOMPARE(preview.compose(m_host).text.toUtf8(), expected);
}

QTEST_GUILESS_MAIN(TestFolderSections)
#include "tst_foldersections.moc"

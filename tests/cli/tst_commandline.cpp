// The command line: the same bytes as the window, exit statuses, bad arguments, interruption,
// and a program folder left exactly as it was.

#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"

#include "controls/ControlTable.h"

#include "mainwindow/MainControls.h"
#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/PictureBytes.h"
#include "support/TaggedAudio.h"
#include "support/TestFolder.h"
#include "support/TreeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Builds a fake MP3: 300 filler bytes, then an ID3v1 tag, which readers look for in the last 128
// bytes of a file. The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128, so the file has 428
// bytes. leftJustified pads but does not cut, so a title or artist over 30 bytes would push "TAG"
// away from its place and the tag would no longer be found.
QByteArray id3v1(const QByteArray& title, const QByteArray& artist)
{
    QByteArray tag = "TAG" + title.leftJustified(30, '\0') + artist.leftJustified(30, '\0') +
                     QByteArray(30, '\0') + "1999" + QByteArray(30, ' ') + '\x0c';
    return QByteArray(300, 'a') + tag;
}

// A program folder with two themes, settings and a folder of files to list.
void layProgramFolder(const TestFolder& folder)
{
    // Plain sets no options of its own, so the rows that use it show the effect of the command's
    // options alone. The checks here use QVERIFY, which returns from the function it stands in;
    // that is why this helper returns void.
    const QString plain = folder.filePath("Themes/Plain.txt");
    QVERIFY(INI::WriteIni("Header", "Header", "Listing %totaldirs folder(s)¬==", plain));
    QVERIFY(INI::WriteIni("Body", "Body Main", "%filenumber %filename %filesizeB [%mp3_artist] %img_width",
                          plain));
    QVERIFY(
        INI::WriteIni("Footer", "Footer", "%filenumber files, %filesizeTotalKB KB in %currenttheme", plain));
    // Fancy stores options that change how names are listed, such as case, stripped extensions,
    // underscores, widths and a find and replace pair. The width "12abc" is deliberately no clean
    // number: the window and the command have to make the same of it for their bytes to agree.
    const QString fancy = folder.filePath("Themes/Fancy.txt");
    QVERIFY(INI::WriteIni("Header", "Header", "", fancy));
    QVERIFY(INI::WriteIni("Body", "Body Main", "<%filename>¬  (%fileextension)", fancy));
    QVERIFY(INI::WriteIni("Footer", "Footer", "end", fancy));
    QVERIFY(INI::WriteIni("Options", "Convert Case", "3", fancy));
    QVERIFY(INI::WriteIni("Options", "Strip File Extensions", "1", fancy));
    QVERIFY(INI::WriteIni("Options", "Convert Underscores To Spaces", "1", fancy));
    QVERIFY(INI::WriteIni("Formatting", "Force Filename Widths", "1", fancy));
    QVERIFY(INI::WriteIni("Formatting", "Force Filename Widths Value", "12abc", fancy));
    QVERIFY(INI::WriteIni("Find And Replace", "Total Find & Replace", "1", fancy));
    QVERIFY(INI::WriteIni("Find And Replace", "Find & Replace Entry 1", "<¬[", fancy));
    // The selected theme is stored as a position counted from 0 in the sorted names: Fancy is 0
    // and Plain is 1. A new theme file that sorts before Plain would shift these positions and
    // with them the rows that leave the theme to the settings.
    QVERIFY(INI::WriteIni("Settings", "Selected Theme", "1", folder.filePath("Settings/Quorva.ini")));
    // Four files lie directly in "files", and tests rely on that number and on the names; the
    // shell test that runs ls on each listed path expects " 4 ok". The sizes are known as well:
    // 428 bytes for the song, 7 for README and 1536 for the notes.
    folder.write("files/a_song.mp3", id3v1("Song", "Band"));
    folder.write("files/README", "read me");
    folder.write("files/my_notes.txt", QByteArray(1536, 'n'));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder.filePath("files/picture.bmp"));
    // Listed only when folders are walked.
    folder.write("files/Sub/take_10.txt", "ten");
    // The two sizes, 3 bytes for "ten" and 5 for "nine!", make 8 bytes in Sub, which the folder
    // sections show as 0KB. The names take_9 and take_10 are there because natural order and plain
    // character order disagree about them.
    folder.write("files/Sub/take_9.txt", "nine!");
    folder.write("files/Sub/deeper/song.mp3", id3v1("Deep", "Down"));
    folder.write("files/.config/x", "");
}

// Maps each file's path to a SHA-256 of its content, hidden files included, so two snapshots are
// equal only if no file was added, removed, renamed or changed in between. The path in "except" is
// left out, for an output file that the run is meant to write; an empty one leaves nothing out.
// Folders themselves are not recorded.
QMap<QString, QByteArray> snapshot(const QString& folder, const QString& except)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != except)
            files[path] = QCryptographicHash::hash(readWholeFile(path), QCryptographicHash::Sha256);
    }
    return files;
}

// Sets a control of the window by its name, as a user would.
void setControl(WMain& window, const QString& name, const QString& value)
{
    // The lookup goes by Qt object name, the same name that --option takes, which lets one
    // "name=value" row drive both the command and the window. A name that matches nothing fails
    // the test here instead of leaving a control quietly unset.
    QObject* control = window.findChild<QObject*>(name);
    QVERIFY2(control, qPrintable(name));
    // Check boxes have three states: "1" is checked, "2" partially checked and other text
    // unchecked. A combo box that cannot be edited keeps its old entry when the text matches none
    // of its choices, so rows have to spell a choice exactly as the box shows it.
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setCheckState(value == "1" ? Qt::Checked : value == "2" ? Qt::PartiallyChecked : Qt::Unchecked);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(value);
    else if (auto* editor = qobject_cast<QPlainTextEdit*>(control))
        editor->setPlainText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(value);
    else
        QFAIL(qPrintable("cannot set " + name));
}

// runProgram fills this by position, as exit code, standard error, standard output. Both streams
// are QByteArray, so swapping the two members would still compile and silently exchange them in
// every test that uses the result.
struct ProcessResult {
    int exitCode = -1;
    QByteArray err;
    QByteArray out;
};

// The temporary lists being written beside a list (".NAME.XXXXXX.quorva-tmp").
QStringList temporaryListsOf(const QString& list)
{
    // For "/p/out.txt" the pattern is ".out.txt.*.quorva-tmp", searched in "/p". QDir::Hidden is
    // needed because the names begin with a dot. The result holds bare names without their folder,
    // so callers join them to the folder again before asking for a size. Characters such as "*" or
    // "[" in the list's own name would act as wildcards.
    const QFileInfo info(list);
    return QDir(info.path()).entryList({"." + info.fileName() + ".*.quorva-tmp"}, QDir::Files | QDir::Hidden);
}

// Whether the process catches SIGINT and SIGTERM yet (its handlers are installed).
bool catchesSignals(qint64 pid)
{
    // Tests poll this before they send a signal. One that arrived before the handlers were
    // installed would kill the process by default action, and the checks for a normal exit with
    // status 128 + signal would fail for the wrong reason. If the status file cannot be opened,
    // the answer is false and the polling goes on.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        // SigCgt is a hexadecimal mask in which signal n has bit n - 1. SIGINT is 2 and SIGTERM is
        // 15, so bits 1 and 14 are wanted: a value of 4002 has both and gives true, while 4000 has
        // SIGTERM alone and gives false. The 7 skips the label "SigCgt:".
        const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return (caught & (1ull << (SIGINT - 1))) && (caught & (1ull << (SIGTERM - 1)));
    }
    return false;
}

// Whether the process may write where the permissions say no (root with CAP_DAC_OVERRIDE).
bool overridesPermissions(qint64 pid)
{
    // Looks at the effective capabilities of the running process, not at its user id, because a
    // root process that has lost CAP_DAC_OVERRIDE is bound by folder permissions like any other.
    // Unlike signal numbers in SigCgt, a capability's number is its bit directly, so nothing is
    // subtracted in the shift.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << CAP_DAC_OVERRIDE);
    }
    return false;
}

// The size of the nameless file a list written in place is built in (".quorva-list-XXXXXX" in
// the run's temporary folder, removed from it at once), as the process holds it open; -1 before.
qint64 stagedListSize(qint64 pid, const QString& temporaryFolder)
{
    // Each entry below /proc/PID/fd is a link to something the process holds open. A file whose
    // name has been removed still appears there, with its old path followed by " (deleted)", so
    // the comparison is by prefix. The folder has to be spelt as the kernel reports it, with
    // symbolic links resolved.
    const QString fds = QString("/proc/%1/fd").arg(pid);
    const QByteArray staged = QFile::encodeName(temporaryFolder) + "/.quorva-list-";
    // QDir::System is part of the filter because links to pipes, sockets and removed files do not
    // resolve to an existing path, and QDir lists such entries only when it is asked for them.
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds + '/' + fd);
        char target[4096];
        // readlink adds no terminating zero, so the text is taken by the length it returns. The
        // stat that follows goes through the /proc link to the open file itself, which works
        // although that file has no name any more. A file that is open but still empty gives 0, so
        // callers wait for a size above 0.
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        struct stat info {};
        if (length > 0 && QByteArray(target, length).startsWith(staged) &&
            ::stat(link.constData(), &info) == 0)
            return info.st_size;
    }
    return -1;
}

// Bytes waiting in a pipe.
int pendingBytes(int fd)
{
    // FIONREAD counts the bytes without taking them out, so it can be polled while the pipe stays
    // full and its writer stays blocked. A failing ioctl counts as 0, which a waiting test treats
    // as "not yet".
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
}

// A JPEG whose header holds stray bytes: readable, but the JPEG library warns about it.
QByteArray damagedJpeg()
{
    // The first two bytes of a JPEG are its start marker. Twenty zero bytes put behind it leave
    // the picture decodable, since the decoder skips ahead to the next marker and reports "Corrupt
    // JPEG data". The picture is 8 pixels wide, the width that quietSilencesDamagedPictures
    // expects in its list.
    const QByteArray good = imageBytes(8, 6, "jpg");
    return good.left(2) + QByteArray(20, '\0') + good.mid(2);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls init() before each
// row of data, so every row starts with a fresh m_folder. Some tests call runCommandLine inside
// this process, to share its locale with a window or to hand it a stream of their own; others
// start a copy of the real program through QProcess, for exit codes, signals and redirected
// output.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void sameBytesAsTheWindow_data();
    void sameBytesAsTheWindow();
    void listFileNamedAsTheWindowNamesIt_data();
    void listFileNamedAsTheWindowNamesIt();
    void exitStatus_data();
    void exitStatus();
    void badArgumentsWriteNothing_data();
    void badArgumentsWriteNothing();
    void programFolderUnchanged();
    void interrupted_data();
    void interrupted();
    void killedRunLeavesPreviousList();
    void interruptedInPlaceKeepsPreviousList();
    void pipeWithoutReaderFailsAtOnce();
    void pipesAndStandardOutput();
    void unreadableFolderOnStandardError();
    void spellingsAreOptions_data();
    void spellingsAreOptions();
    void asAUserTypesIt_data();
    void asAUserTypesIt();
    void parsing();
    void usageListsEveryControl();
    void qtOptionsStartTheWindow_data();
    void qtOptionsStartTheWindow();
    void dirWithoutSlashListsTheFolder();
    void namesKeepTheirBytes();
    void folderMessagesAreBounded();
    void closedStandardErrorLeavesNoTemporary();
    void unlistableDirsAreNamed_data();
    void unlistableDirsAreNamed();
    void emptyDirIsNamedUnlessQuiet();
    void listToStandardOutput();
    void quietSilencesDamagedPictures();
    void wordsThatAreNoTagAreNamed_data();
    void wordsThatAreNoTagAreNamed();
    void damagedPicturesOnStandardError_data();
    void damagedPicturesOnStandardError();
    void warningsNeverBreakTheProgressLine();
    void listThemes();
    void designedDefaultsMatchTheWindow();

private:
    ProcessResult runProgram(const QStringList& args);
    QString installProgram();

    // Replaced by init() before every row. Paths kept from an earlier row are of no use, and the
    // copy of the program inside the folder has to be made again.
    std::unique_ptr<TestFolder> m_folder;
    QTemporaryDir m_manyFiles; // a folder whose counting and sorting take a while, made once
};

// The fixed locale keeps the lists made in this process independent of the machine's settings.
// QLocale::setDefault reaches no further than this process: programs started through runProgram
// still take their locale from the environment.
void TestCommandLine::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_folder = std::make_unique<TestFolder>();
    layProgramFolder(*m_folder);
}

// Each option is "control=value", handed to the command as a request and typed into the window by
// setControl. An empty theme means the one selected in the settings. The end of the test looks for
// some options by their exact text, such as "chkRecurseDirectories=1", so a row that spelt one
// differently would be checked against the wrong expectation.
void TestCommandLine::sameBytesAsTheWindow_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain theme") << "Plain" << QStringList{};
    QTest::newRow("selected theme with its options") << "" << QStringList{};
    QTest::newRow("formats and widths")
        << "Plain" << QStringList{"txtFormattingFileNumber=0000",   "chkFormattingFilesizeWidths=1",
                                  "txtFormattingFilesizeWidths=12", "txtFormattingFilesizeTotalWidths=6",
                                  "chkForceThemeWidths=1",          "txtFormattingThemeWidth=3"};
    // These options contradict what Fancy stores: extensions are kept instead of stripped, another
    // case is chosen, and the pair in the two lists replaces the theme's own. The row shows that a
    // value given by the user wins over the theme on both sides.
    QTest::newRow("case, pairs and a new body") << "Fancy"
                                                << QStringList{"cboConvertCase=UPPER CASE",
                                                               "chkStripFileExtensions=0",
                                                               "txtBody=%filename|%filesizeKB\n-",
                                                               "lvwFind=-",
                                                               "lvwReplace=+",
                                                               "chkInsertFooter=0"};
    QTest::newRow("header and footer typed in")
        << "Plain" << QStringList{"txtHeader=top\nline ¬ two", "txtFooter=%filenumber"};
    // Needs both the natural order and the descending flag to mean anything: natural order puts 9
    // before 10, and descending turns that round, so take_10 has to come first. Descending
    // character order would put take_9 first, because "9" is greater than "1".
    QTest::newRow("walked in natural order, descending")
        << "Plain"
        << QStringList{"chkRecurseDirectories=1", "cboSortOrder=Natural name", "chkSortDescending=1",
                       "txtBody=%filenumber %directory|%filename %filesizeB %mp3_title"};
    QTest::newRow("walked by size") << "Fancy" << QStringList{"chkRecurseDirectories=1", "cboSortOrder=Size"};
    QTest::newRow("escaped values between separators")
        << "Plain"
        << QStringList{"cboEscapeValues=JSON", "txtSeparator=,¬",
                       "txtBody={\"name\": \"%filename\", \"bytes\": %filebytes}"};
    QTest::newRow("LF lines, walked, between separators")
        << "Fancy"
        << QStringList{"cboLineEnds=Unix (LF)", "chkRecurseDirectories=1", "txtSeparator=;¬",
                       "txtHeader=top\nline ¬ two", "txtFooter=end¬%filenumber"};
    // With "deeper" and ".config" excluded, Sub holds just take_10.txt and take_9.txt. Its own
    // count and its tree count are therefore both 2 and its 8 bytes show as 0KB, which gives the
    // line "  Sub/ 2 2 0KB" checked at the end of the test.
    QTest::newRow("folder sections, a tree with its totals")
        << "Plain"
        << QStringList{"chkRecurseDirectories=1",
                       "chkListEmptyFolders=1",
                       "txtExclude=deeper;.config",
                       "txtSeparator=, ",
                       "txtBody=%indent%filename",
                       "txtFolderHeader=%indent%folder_name/ %folder_files %tree_files %tree_sizeKB",
                       "txtFolderFooter=%indent-- %folder_relativepath\n"};
}

void TestCommandLine::sameBytesAsTheWindow()
{
    QFETCH(QString, theme);
    QFETCH(QStringList, options);
    // The command first, on its own copy of the program folder.
    TestFolder commandFolder;
    // init() has laid m_folder for the window; this second copy belongs to the command. Settings
    // that one side might store cannot reach the other, yet both list the files of this copy,
    // because paths may appear in the list.
    layProgramFolder(commandFolder);
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::CreateList;
    request.theme = theme;
    request.directories = {commandFolder.filePath("files") + '/'};
    request.output = commandFolder.filePath("command.txt");
    // The name is what stands before the first "=", and the value is everything after it, further
    // "=" signs included: "txtBody=a=b" would give the name "txtBody" and the value "a=b". The
    // window's half of the test splits in the same way.
    for (const QString& option : options)
        request.controls.append({option.section('=', 0, 0), option.section('=', 1)});
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const int status = runCommandLine(request, ProgramFolder(commandFolder.path()), devNull);
    std::fclose(devNull);
    // A list written with errors is accepted as well, because Fancy's options count one error, as
    // the exit status test shows. What matters here is the bytes, and those exist in both cases.
    QVERIFY(status == kExitListWritten || status == kExitListWithErrors);

    // Then the window, started with that theme selected (the seven options of a theme are
    // read at start-up) and set up as a user would.
    if (!theme.isEmpty())
        QVERIFY(INI::WriteIni("Settings", "Selected Theme", theme == "Fancy" ? "0" : "1",
                              m_folder->filePath("Settings/Quorva.ini")));
    auto window = startQuorva(ProgramFolder(m_folder->path()));
    MainControls& c = window->controls();
    QCOMPARE(c.cboTheme->currentText(), theme.isEmpty() ? QString("Plain") : theme);
    c.lvwDirectories->clear();
    c.lvwDirectories->addItem(commandFolder.filePath("files") + '/'); // the same folder, the same paths
    c.txtOutputFile->setText(commandFolder.filePath("command.txt"));
    c.chkViewList->setChecked(false);
    // The rows of the two lists belong together by position, so they are collected first and put
    // in together below. Setting them one at a time through setControl is not possible either, as
    // it knows no list widgets.
    QStringList finds, replaces;
    for (const QString& option : options) {
        const QString name = option.section('=', 0, 0), value = option.section('=', 1);
        if (name == "lvwFind")
            finds << value;
        else if (name == "lvwReplace")
            replaces << value;
        else
            setControl(*window, name, value);
    }
    // Both lists are emptied before the new rows go in, so pairs loaded from the theme do not
    // remain beside those of the command. Without a pair among the options, the theme's own pairs
    // stay in force on both sides.
    if (!finds.isEmpty()) {
        c.lvwFind->clear();
        c.lvwReplace->clear();
        c.lvwFind->addItems(finds);
        c.lvwReplace->addItems(replaces);
    }
    // Read before the button is clicked, so these bytes can only come from the command's run. The
    // window is then pointed at a file of its own in the other folder.
    const QByteArray fromCommand = commandFolder.read("command.txt");
    c.txtOutputFile->setText(m_folder->filePath("window.txt"));
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    // %savelist differs by design here; no theme above uses it.
    QCOMPARE(m_folder->read("window.txt"), fromCommand);
    QVERIFY(!fromCommand.isEmpty());
    // Subfolders are listed exactly when they are walked.
    const bool walked = options.contains("chkRecurseDirectories=1");
    QCOMPARE(fromCommand.contains("take_9") || fromCommand.contains("Take 9"), walked);
    // Lines end in CR LF unless LF is chosen, and then not one CR may remain, including in a
    // header or separator with line breaks of its own.
    QCOMPARE(fromCommand.contains('\r'), !options.contains("cboLineEnds=Unix (LF)"));
    if (options.contains("chkListEmptyFolders=1"))
        QVERIFY2(fromCommand.contains("\r\n  Sub/ 2 2 0KB\r\n    take_10.txt,"), fromCommand.constData());
    if (options.contains("cboSortOrder=Natural name"))
        QVERIFY(fromCommand.indexOf("take_10") < fromCommand.indexOf("take_9"));
}

void TestCommandLine::listFileNamedAsTheWindowNamesIt_data()
{
    // The stored list file, whether the theme is chosen on the command line (or else selected),
    // and the list file that both give. "Web" keeps its lists as ".html".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("expected");
    // Web asks for "html". The stored extension gives way only if it is one that a theme uses:
    // "list.txt" becomes "list.html", while "list.mine" and a bare "list" stay as the user named
    // them.
    QTest::newRow("a theme chosen, the name ending in a theme's extension")
        << "list.txt" << true << "list.html";
    QTest::newRow("the theme selected at start-up") << "list.txt" << false << "list.html";
    QTest::newRow("a name of the user's own") << "list.mine" << true << "list.mine";
    QTest::newRow("a name without extension") << "list" << true << "list";
}

void TestCommandLine::listFileNamedAsTheWindowNamesIt()
{
    QFETCH(QString, stored);
    QFETCH(bool, chosen);
    QFETCH(QString, expected);
    // The same program folder twice: one for the command, one for the window.
    TestFolder commandFolder;
    // init() has already filled m_folder, and laying the same content again changes nothing there.
    // Both folders then get the Web theme and the same settings, with a stored list path that
    // points into the folder itself, so neither run writes over the other's list.
    for (const TestFolder* folder : {&commandFolder, m_folder.get()}) {
        layProgramFolder(*folder);
        const QString web = folder->filePath("Themes/Web.txt");
        QVERIFY(INI::WriteIni("Body", "Body Main", "<li>%filename</li>", web));
        QVERIFY(INI::WriteIni("Options", "List Extension", "html", web));
        const QString ini = folder->filePath("Settings/Quorva.ini");
        QVERIFY(INI::WriteIni("Main", "Save List", folder->filePath(stored), ini));
        // The stored name decides, not the stored position. layProgramFolder leaves position 1,
        // which is Plain, and yet the window has to show Web when "Web" is stored here. In the
        // rows where the theme is chosen later, Plain is stored so that choosing Web is a real
        // change.
        QVERIFY(INI::WriteIni("Settings", "Selected Theme Name", chosen ? "Plain" : "Web", ini));
        QVERIFY(INI::WriteIni("Main", "View List", "0", ini));
    }
    // The request has no output, which makes the command fall back on the stored "Save List" and
    // apply the theme's extension to it. Setting an output here would bypass what the test is
    // about.
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::CreateList;
    request.theme = chosen ? "Web" : "";
    request.directories = {commandFolder.filePath("files") + '/'};
    std::FILE* devNull = std::fopen("/dev/null", "w");
    QCOMPARE(runCommandLine(request, ProgramFolder(commandFolder.path()), devNull), int(kExitListWritten));
    std::fclose(devNull);
    // Reads from the expected name, and the check below that nothing lies under the stored one
    // rules out a run that wrote the list twice or kept the old name.
    const QByteArray fromCommand = commandFolder.read(expected);
    QVERIFY(fromCommand.contains("<li>README</li>"));
    if (expected != stored)
        QVERIFY(!QFile::exists(commandFolder.filePath(stored)));

    auto window = startQuorva(ProgramFolder(m_folder->path()));
    MainControls& c = window->controls();
    // Where the theme counts as selected at start-up, nothing is touched, so the window must have
    // adjusted the file name while it was loading. Otherwise the change of theme has to do it.
    if (chosen)
        c.cboTheme->setCurrentText("Web");
    QCOMPARE(c.cboTheme->currentText(), QString("Web"));
    QCOMPARE(c.txtOutputFile->text(), m_folder->filePath(expected));
    c.lvwDirectories->clear();
    c.lvwDirectories->addItem(commandFolder.filePath("files") + '/'); // the same folder, the same paths
    QTest::mouseClick(c.cmdDoList, Qt::LeftButton);
    QCOMPARE(m_folder->read(expected), fromCommand);

    // A name given with --output is the user's own, whatever the theme.
    request.output = commandFolder.filePath("given.txt");
    devNull = std::fopen("/dev/null", "w");
    QCOMPARE(runCommandLine(request, ProgramFolder(commandFolder.path()), devNull), int(kExitListWritten));
    std::fclose(devNull);
    QCOMPARE(commandFolder.read("given.txt"), fromCommand);
}

// The copy is made once per folder, and later calls in the same test just return its path. The
// first call adds the file "quorva" to the program folder, so a test that compares snapshots has
// to call this before the first one or take the file out of the second.
QString TestCommandLine::installProgram()
{
    // The program finds its folder from where its binary lies, so it gets a copy of its own.
    const QString binary = m_folder->filePath("quorva");
    if (!QFile::exists(binary)) {
        QFile::copy(QUORVA_BINARY, binary);
        QFile::setPermissions(binary, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    }
    return binary;
}

// Runs the program to its end with both output streams on pipes, so the program sees no terminal.
// It blocks for up to 60 seconds and reads nothing out of a named pipe meanwhile; a test that
// sends a list to one needs a list that fits into the pipe's buffer.
ProcessResult TestCommandLine::runProgram(const QStringList& args)
{
    QProcess process;
    process.start(installProgram(), args);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardError(), process.readAllStandardOutput()};
}

// The status is 0 for a list without errors, 1 for a list that was written although errors were
// counted, and 2 for no list. An empty closing line means that "List created" must not appear at
// all.
void TestCommandLine::exitStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("closingLine");
    QTest::newRow("written") << QStringList{"--create-list", "--theme", "Plain"} << 0
                             << "List created, with 0 error(s) encountered...";
    QTest::newRow("written with errors") << QStringList{"--create-list", "--theme", "Fancy"} << 1
                                         << "List created, with 1 error(s) encountered...";
    QTest::newRow("not written") << QStringList{"--create-list", "--output", "/nonexistent-folder/x.txt"} << 2
                                 << "The list could not be written to /nonexistent-folder/x.txt";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "";
    QTest::newRow("quiet prints nothing") << QStringList{"--create-list", "--quiet"} << 0 << "";
}

void TestCommandLine::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, closingLine);
    // The row for a list that cannot be written brings its own --output and keeps it. The folder
    // is added to every row, so --help and --version are also shown to succeed with further
    // arguments behind them.
    if (args.first() == "--create-list" && !args.contains("--output"))
        args << "--output" << m_folder->filePath("out.txt");
    args << "--dir" << m_folder->filePath("files") + '/';
    const ProcessResult result = runProgram(args);
    QCOMPARE(result.exitCode, status);
    // Every message to standard error begins with the program's name.
    for (const QByteArray& line : result.err.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith("quorva: "), line.constData());
    if (closingLine.isEmpty())
        QVERIFY2(!result.err.contains("List created"), result.err.constData());
    else
        QVERIFY2(result.err.contains(closingLine.toUtf8()), result.err.constData());
    // Standard error is no terminal here: no progress lines.
    QVERIFY(!result.err.contains("Creating list from"));
}

// The test appends --output and a path to each row, which matters for two of them. After a bare
// "--theme" the next word is "--output", and the parser has to ask for a value instead of taking
// that word as the theme's name. And "--quiet" with an output but no --create-list still has
// nothing to do.
void TestCommandLine::badArgumentsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown argument") << QStringList{"--create-list", "--colour"} << "unknown argument";
    QTest::newRow("unknown control") << QStringList{"--create-list", "--option", "txtNothing=1"}
                                     << "unknown control";
    QTest::newRow("bad check value") << QStringList{"--create-list", "--option", "chkInsertHeader=yes"}
                                     << "0, 1 or 2";
    QTest::newRow("bad size limit") << QStringList{"--create-list", "--option", "txtSizeFrom=lots"}
                                    << "K, M or G";
    QTest::newRow("bad date limit") << QStringList{"--create-list", "--option", "txtModifiedTo=2024-13-01"}
                                    << "yyyy-mm-dd";
    QTest::newRow("no such theme") << QStringList{"--create-list", "--theme", "Missing"} << "no theme";
    QTest::newRow("missing value") << QStringList{"--create-list", "--theme"} << "needs a value";
    QTest::newRow("nothing to do") << QStringList{"--quiet"} << "nothing to do";
    // In a group of joined letters the bad one alone is named: "-rx" complains about "-x", since
    // "-r" is known.
    QTest::newRow("unknown letter") << QStringList{"--create-list", "-rx"} << "unknown option \"-x\"";
    QTest::newRow("a flag given a value") << QStringList{"--create-list", "--recurse=1"} << "takes no value";
    QTest::newRow("a spelling's bad value")
        << QStringList{"--create-list", "--sort=height"} << "the choices are";
    QTest::newRow("no such theme file")
        << QStringList{"--create-list", "-t", "./gone.txt"} << "no theme file";
    // One row to find and none to replace it with: the two lists must have the same number of
    // rows, because they are paired by position.
    QTest::newRow("unbalanced pairs")
        << QStringList{"--create-list", "--option", "lvwFind=x"} << "as many rows";
}

void TestCommandLine::badArgumentsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    args << "--output" << m_folder->filePath("out.txt");
    // Taken before the program is installed, so the second snapshot has one file more, the program
    // itself. That entry is removed below before the two are compared.
    const auto before = snapshot(m_folder->path(), {});
    const ProcessResult result = runProgram(args);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message.toUtf8()), result.err.constData());
    // One line about what is wrong, and where to read more.
    QCOMPARE(result.err.count('\n'), 2);
    QVERIFY2(result.err.startsWith("quorva: "), result.err.constData());
    QVERIFY(result.err.endsWith("\nTry 'quorva --help'.\n"));
    QVERIFY(!m_folder->exists("out.txt"));
    auto after = snapshot(m_folder->path(), {});
    after.remove(m_folder->filePath("quorva"));
    QCOMPARE(after, before);
}

void TestCommandLine::programFolderUnchanged()
{
    // No --dir is given in this test, so the folders come from Settings/Dirs.txt, one to a line
    // ending in CR LF. That takes the run through the stored settings it must leave untouched.
    m_folder->write("Settings/Dirs.txt", (m_folder->filePath("files") + "/\r\n").toUtf8());
    // Installed before the snapshot, so the copy of the program is in both snapshots and no entry
    // has to be removed afterwards. The list is left out by its path, as the one file the run may
    // create.
    installProgram();
    const QString output = m_folder->filePath("out.txt");
    const auto before = snapshot(m_folder->path(), output);
    const ProcessResult result =
        runProgram({"--create-list", "--output", output, "--option", "txtBody=%filename", "--option",
                    "cboConvertCase=lower case", "--option", "txtHeader=changed"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_folder->path(), output), before);
    // Shows that the options did take effect. Without this check, a run that ignored them would
    // also leave the settings unchanged and pass.
    QVERIFY(m_folder->read("out.txt").startsWith("changed\r\n"));
}

void TestCommandLine::interrupted_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("phase");
    // Two signals in four phases give 8 rows, and SIGHUP adds a ninth. The phase names are
    // compared as text in the test and decide which files are listed, where the list goes and what
    // is waited for before the signal is sent.
    for (const auto& [name, signal] : {std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM}}) {
        QTest::addRow("%s at the start", name) << signal << "start";
        QTest::addRow("%s while counting and sorting", name) << signal << "counting";
        QTest::addRow("%s while writing", name) << signal << "writing";
        QTest::addRow("%s while a pipe's reader waits", name) << signal << "pipe";
    }
    QTest::newRow("SIGHUP while writing") << int(SIGHUP) << "writing";
}

void TestCommandLine::interrupted()
{
    QFETCH(int, signal);
    QFETCH(QString, phase);
    const QString program = installProgram();
    QString dir = m_folder->filePath("many") + '/';
    QString body = "%filename";
    // The body repeats the name 4000 times, so a file called f1234 alone gives 4000 * 6 = 24,000
    // bytes. With 3000 files the run is far from done when the first bytes appear, and a pipe that
    // nobody reads fills up after a few of them.
    if (phase == "writing" || phase == "pipe") {
        for (int i = 0; i < 3000; ++i)
            m_folder->write(QString("many/f%1").arg(i), "");
        // A long body makes every file slow enough to interrupt the run part way through.
        body = QString("%filename ").repeated(4000);
    } else {
        // "last" is written after the 150,000 others, so its presence means that the folder is
        // complete; a filling that was cut short is done again. The folder outlives a single row,
        // so later rows reuse it. The "start" phase lists it too, which keeps the program busy
        // until the signal arrives.
        if (!QFile::exists(m_manyFiles.filePath("last"))) {
            for (int i = 0; i < 150000; ++i)
                ::close(::creat(
                    QFile::encodeName(m_manyFiles.filePath(QString("file %1").arg(i))).constData(), 0600));
            writeWholeFile(m_manyFiles.filePath("last"), "");
        }
        dir = m_manyFiles.path() + '/';
    }
    const QByteArray previous = "the previous list\r\n";
    // A finished list already lies at the output path, so that the end of the test can tell an
    // untouched list from a replaced, emptied or missing one.
    QString output = m_folder->write("out.txt", previous);
    int reader = -1;
    if (phase == "pipe") {
        output = m_folder->filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        // The reading end has to be open before the program starts, because a pipe without a
        // reader makes the run fail at once. O_NONBLOCK lets this open return although nobody
        // writes yet; a plain open would wait for a writer and the test would hang.
        reader = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_NONBLOCK);
    }

    QProcess process;
    process.start(program,
                  {"--create-list", "--dir", dir, "--output", output, "--option", "txtBody=" + body});
    QVERIFY(process.waitForStarted());
    const qint64 pid = process.processId();
    // kill with 0 addresses the whole process group of the test, and with -1 almost every process
    // of the user, so a process id that is not positive must never reach the call below.
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignals(pid), 20000);
    if (phase == "counting")
        QTest::qWait(40); // the count and the sort of 150,000 names take longer than this
    else if (phase == "writing")
        QTRY_VERIFY_WITH_TIMEOUT(temporaryListsOf(output).size() == 1 &&
                                     QFileInfo(m_folder->filePath(temporaryListsOf(output).value(0))).size() >
                                         0,
                                 20000);
    else if (phase == "pipe") // the pipe is full and the program waits for its reader
        QTRY_VERIFY_WITH_TIMEOUT(pendingBytes(reader) >= 4096, 20000);
    // Guards the meaning of the test: had the run already finished, the signal would hit nothing
    // and the checks below would judge an ordinary run.
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(pid), signal);
    // The program ends at once; the bound is generous and only keeps a hang from stalling the suite.
    QVERIFY(process.waitForFinished(10000));
    // NormalExit means that the program caught the signal, cleaned up and ended by itself; death
    // by the signal would be reported as CrashExit. The status follows the shell's convention, so
    // SIGHUP (1) gives 129, SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    QVERIFY(process.readAllStandardError().contains("List creation interrupted..."));
    if (reader >= 0)
        ::close(reader);
    else
        QCOMPARE(m_folder->read("out.txt"), previous);
    QCOMPARE(temporaryListsOf(m_folder->filePath("out.txt")), QStringList());
}

void TestCommandLine::killedRunLeavesPreviousList()
{
    // The same slow run as in the writing phase of interrupted(), but ended by SIGKILL, which no
    // program can catch. That is why there is no wait for the handlers here and why one temporary
    // list is expected to remain.
    for (int i = 0; i < 3000; ++i)
        m_folder->write(QString("many/f%1").arg(i), "");
    const QString body = QString("%filename ").repeated(4000);
    const QByteArray previous = "the previous list\r\n";
    const QString output = m_folder->write("out.txt", previous);
    const QStringList args{"--create-list",  "--dir", m_folder->filePath("many") + '/',
                           "--output",       output,  "--option",
                           "txtBody=" + body};
    QProcess process;
    process.start(installProgram(), args);
    QVERIFY(process.waitForStarted());
    // The kill must come after the first bytes are on disk. Earlier there would be no half-written
    // list, and neither the leftover nor its later removal could be checked.
    QTRY_VERIFY_WITH_TIMEOUT(temporaryListsOf(output).size() == 1 &&
                                 QFileInfo(m_folder->filePath(temporaryListsOf(output).value(0))).size() > 0,
                             20000);
    const qint64 pid = process.processId();
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(process.waitForFinished(10000));
    // Nothing could be cleaned up: the previous list is whole, the half-written one lies beside it.
    QCOMPARE(m_folder->read("out.txt"), previous);
    QCOMPARE(temporaryListsOf(output).size(), 1);

    // The next run into the same list takes the leftover away.
    const ProcessResult next = runProgram(
        {"--create-list", "--quiet", "--dir", m_folder->filePath("files") + '/', "--output", output});
    QCOMPARE(next.exitCode, 0);
    // The second run has to have replaced the old list as well as removed the leftover; a run that
    // cleaned up and wrote nothing would fail here.
    QVERIFY(m_folder->read("out.txt") != previous);
    QCOMPARE(temporaryListsOf(output), QStringList());
}

void TestCommandLine::interruptedInPlaceKeepsPreviousList()
{
    // A writable list in a folder where nobody may create files is written in place. The new list
    // is built elsewhere first, so a SIGTERM while it is built leaves the previous list whole and
    // nothing behind, neither beside the list nor where the new one was being built.
    for (int i = 0; i < 3000; ++i)
        m_folder->write(QString("many/f%1").arg(i), "");
    const QString body = QString("%filename ").repeated(4000);
    const QByteArray previous = "the previous list\r\n";
    const QString list = m_folder->write("lists/out.txt", previous);
    const QString lists = m_folder->filePath("lists");
    // Reading and entering stay allowed, writing does not: the program can open and rewrite
    // out.txt but cannot create a temporary list beside it or rename one into place.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(lists, readOnly));
    // Gives the write permission back however the test ends, including by a failed check or the
    // skip below. Without it the folder's content could not be removed afterwards.
    const auto writable = qScopeGuard([&] { QFile::setPermissions(lists, readOnly | QFile::WriteOwner); });
    QTemporaryDir temporary; // the run's TMPDIR
    QProcess process;
    // The whole environment is passed on with TMPDIR changed, so the new list is staged in a
    // folder that nothing else uses. That is what allows the test to expect this folder to be
    // empty at the end.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    process.setProcessEnvironment(environment);
    // As root the folder's permissions stop nothing: the run goes without the power to override them.
    process.setChildProcessModifier([] { ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); });
    process.start(installProgram(), {"--create-list", "--dir", m_folder->filePath("many") + '/', "--output",
                                     list, "--option", "txtBody=" + body});
    QVERIFY(process.waitForStarted());
    const qint64 pid = process.processId();
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignals(pid), 20000);
    if (overridesPermissions(pid)) {
        process.kill();
        process.waitForFinished();
        QSKIP("the run cannot be started without overriding the folder's permissions");
    }
    // More than 0 bytes in the nameless file means that the new list is being built at this
    // moment. The list itself must still hold its previous content, which the next lines check
    // before the signal is sent.
    QTRY_VERIFY_WITH_TIMEOUT(stagedListSize(pid, temporary.path()) > 0, 20000);
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE(readWholeFile(list), previous);
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    QVERIFY(process.readAllStandardError().contains("List creation interrupted..."));
    QCOMPARE(readWholeFile(list), previous);
    // Hidden and system entries are asked for as well, since a forgotten temporary file would have
    // a name beginning with a dot and would not show in a plain listing.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(lists).entryList(all), QStringList{"out.txt"});
    QCOMPARE(QDir(temporary.path()).entryList(all), QStringList());
}

void TestCommandLine::pipeWithoutReaderFailsAtOnce()
{
    const QString pipe = m_folder->filePath("pipe");
    // Nobody opens this pipe for reading. An ordinary open for writing would wait for a reader
    // without end, so the message and the failure status show that the program asks without
    // waiting.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ProcessResult result = runProgram({"--create-list", "--output", pipe});
    QCOMPARE(result.exitCode, int(kExitFailure));
    const QByteArray expected =
        "The list could not be written to " + pipe.toUtf8() + " (no program is reading from the pipe).";
    QVERIFY2(result.err.contains(expected), result.err.constData());
    // The path must still be the pipe. A program that built its list in a temporary file and
    // renamed it would have put a regular file in the pipe's place.
    QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

void TestCommandLine::pipesAndStandardOutput()
{
    const QString files = m_folder->filePath("files") + '/';
    // This ordinary file is the reference: the named pipe and standard output have to deliver
    // exactly these bytes. The check for "picture" makes sure that it is not an empty list that
    // everything else then equals.
    const ProcessResult toFile =
        runProgram({"--create-list", "--quiet", "--dir", files, "--output", m_folder->filePath("file.txt")});
    QCOMPARE(toFile.exitCode, 0);
    const QByteArray list = m_folder->read("file.txt");
    QVERIFY(list.contains("picture"));

    // A program reading the pipe gets the whole list, written straight into the pipe.
    const QString pipe = m_folder->filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // The program has ended before anything is read, so the whole list has to fit into the pipe's
    // buffer. Four short lines do; a much longer list would block the writer until runProgram
    // gives up waiting.
    const ProcessResult toPipe = runProgram({"--create-list", "--quiet", "--dir", files, "--output", pipe});
    QCOMPARE(toPipe.exitCode, 0);
    // One byte more than the list needs. If the program wrote anything extra, read would return
    // more than list.size() and the comparison would fail, where a buffer of the exact size would
    // hide it.
    QByteArray received(list.size() + 1, '\0');
    QCOMPARE(::read(reader, received.data(), size_t(received.size())), ssize_t(list.size()));
    ::close(reader);
    QCOMPARE(received.left(list.size()), list);

    // "/dev/stdout" is the program's own standard output, wherever it has been redirected.
    const ProcessResult toStdout =
        runProgram({"--create-list", "--quiet", "--dir", files, "--output", "/dev/stdout"});
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, list);
    QCOMPARE(temporaryListsOf(m_folder->filePath("file.txt")), QStringList());
}

void TestCommandLine::unreadableFolderOnStandardError()
{
    // Run inside this process, because the message goes to a stream of the test's own. The list is
    // written into the tree that is being walked, as list.txt, and must not appear among its own
    // lines.
    const QString root = layWalkTree(m_folder->filePath("tree"));
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::CreateList;
    request.theme = "Plain";
    request.directories = {root};
    request.output = root + "list.txt";
    request.controls = {{"chkRecurseDirectories", "1"},
                        {"txtBody", "%filename"},
                        {"chkInsertHeader", "0"},
                        {"chkInsertFooter", "0"}};
    // A temporary file serves as standard error. It is rewound before reading, since the position
    // stands at the end of what was written, and the buffer is then cut to the number of bytes
    // that fread returned.
    std::FILE* err = std::tmpfile();
    int status;
    {
        // The lock is confined to this block, so the folder is closed for the run alone and the
        // results are read after it is gone.
        const Unreadable lock(m_folder->filePath("tree"));
        status = runCommandLine(request, ProgramFolder(m_folder->path()), err);
    }
    std::rewind(err);
    QByteArray text(4096, '\0');
    text.truncate(qsizetype(std::fread(text.data(), 1, size_t(text.size()), err)));
    std::fclose(err);
    QCOMPARE(status, kExitListWithErrors);
    const QByteArray locked = QFile::encodeName(root) + "locked/";
    // The folder is named twice: at once, with the system's reason, and again in the closing line
    // with the number of errors. Both lines are compared whole, so a further message would fail
    // the test.
    QCOMPARE(text, "quorva: could not read " + locked + " (Permission denied)\n" +
                       "quorva: List created, with 1 error(s) encountered... Could not read " + locked +
                       ".\n");
    QCOMPARE(m_folder->read("tree/list.txt"),
             QByteArray(".hidden\r\nA.txt\r\nb.txt\r\nlinkToFile\r\ndotted.txt\r\ninner.txt\r\ndeep.txt\r\n"
                        "z.TXT\r\n"));
}

void TestCommandLine::spellingsAreOptions_data()
{
    QTest::addColumn<QStringList>("spelled");
    QTest::addColumn<QStringList>("options"); // the same, as --option and --dir
    QTest::newRow("folders as arguments") << QStringList{"--create-list", "/a", "b/"}
                                          << QStringList{"--create-list", "--dir", "/a", "--dir", "b/"};
    QTest::newRow("short letters")
        << QStringList{"--create-list", "-t", "Plain", "-o", "x", "-d", "/a", "-r", "-q"}
        << QStringList{
               "--create-list",           "--theme", "Plain", "--output", "x", "--dir", "/a", "--option",
               "chkRecurseDirectories=1", "--quiet"};
    // Letters can be joined as long as they take no value. The first one that does, here "o",
    // takes the rest of the word: "-rqoout.txt" is -r, -q and -o with "out.txt".
    QTest::newRow("joined letters, a value joined")
        << QStringList{"--create-list", "-rqoout.txt"}
        << QStringList{"--create-list", "--option", "chkRecurseDirectories=1",
                       "--quiet",       "--output", "out.txt"};
    // Choices are matched without regard to case, and the request holds the spelling of the
    // control: "natural NAME" becomes "Natural name" and "json" becomes "JSON". The controls also
    // keep the order in which they were typed.
    QTest::newRow("long spellings, in order")
        << QStringList{"--create-list", "--sort=natural NAME", "--descending", "--escape", "json",
                       "--recurse"}
        << QStringList{"--create-list",          "--option", "cboSortOrder=Natural name", "--option",
                       "chkSortDescending=1",    "--option", "cboEscapeValues=JSON",      "--option",
                       "chkRecurseDirectories=1"};
    // Behind "--" even words with dashes are folders. The other side of the row needs the joined
    // form "--dir=-r", where the word belongs to the option beyond doubt.
    QTest::newRow("after --, all folders") << QStringList{"--create-list", "--", "-r", "--x"}
                                           << QStringList{"--create-list", "--dir=-r", "--dir=--x"};
}

void TestCommandLine::spellingsAreOptions()
{
    QFETCH(QStringList, spelled);
    QFETCH(QStringList, options);
    // Both spellings have to give the same request, field by field. The check on the action comes
    // first, because two command lines that fail with the same error would otherwise count as
    // equal.
    const CommandLineRequest a = parseCommandLine(spelled);
    const CommandLineRequest b = parseCommandLine(options);
    QCOMPARE(a.action, CommandLineRequest::Action::CreateList);
    QCOMPARE(a.error, b.error);
    QCOMPARE(a.theme, b.theme);
    QCOMPARE(a.output, b.output);
    QCOMPARE(a.directories, b.directories);
    QCOMPARE(a.controls, b.controls);
    QCOMPARE(a.quiet, b.quiet);
}

void TestCommandLine::asAUserTypesIt_data()
{
    // A real shell, pipes and "while read": LF lists read line by line with nothing left over.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("out");
    // ls gets each path exactly as read, so a CR left at the end of a line would make it fail.
    // Four files give four times "ok"; uniq -c pads its number with blanks, and tr squeezes them
    // to the single one in " 4 ok".
    QTest::newRow("while read, ls each file")
        << "\"$Q\" --create-list -t Plain --option cboLineEnds='Unix (LF)' --option txtBody=%fullpath "
           "--option chkInsertHeader=0 --option chkInsertFooter=0 -o - \"$F\" | "
           "while read -r f; do ls \"$f\" >/dev/null && echo ok; done | sort | uniq -c | tr -s ' '"
        << " 4 ok\n";
    // In printf "%%" stands for one percent sign, so the theme's body is %filename. The theme file
    // itself has CR LF lines, while its "Line Ends=1" asks for LF in the list: the pattern ends in
    // "$" and would not match a name followed by a CR.
    QTest::newRow("a theme file of one's own, read only")
        << "printf '[Body]\\r\\nBody Main=%%filename\\r\\n[Options]\\r\\nLine Ends=1\\r\\n' > own.txt; "
           "chmod a-w own.txt; \"$Q\" --create-list --theme ./own.txt --option chkInsertHeader=0 "
           "--option chkInsertFooter=0 -o - \"$F\" | grep -c '^my_notes.txt$'"
        << "1\n";
    QTest::newRow("tags for grep") << "\"$Q\" --list-tags | grep -c '^%filename\t'"
                                   << "1\n";
    // The order of the redirections matters: standard error first goes to the pipe, then standard
    // output alone is thrown away. wc therefore counts only what was written to standard error,
    // which must be nothing.
    QTest::newRow("help on a pipe, nothing else") << "\"$Q\" --help 2>&1 >/dev/null | wc -c"
                                                  << "0\n";
    // The status is printed because the echo behind it succeeds and the shell itself ends with 0.
    // That satisfies the check of the shell's exit code, and the 2 is compared as text.
    QTest::newRow("a bad argument, exit 2")
        << "\"$Q\" --create-list --colour 2>&1; echo \"status $?\""
        << "quorva: unknown argument \"--colour\"\nTry 'quorva --help'.\nstatus 2\n";
}

void TestCommandLine::asAUserTypesIt()
{
    QFETCH(QString, script);
    QFETCH(QString, out);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("Q", installProgram());
    environment.insert("F", m_folder->filePath("files"));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(m_folder->path());
    // With pipefail a pipeline fails if one of its commands does, not just the last. A failing
    // program in front of sort or grep is thus seen in the shell's exit code. The script runs in
    // the program folder, where "./own.txt" is created and found.
    shell.start("bash", {"-c", "set -o pipefail; " + script});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), out);
    QCOMPARE(shell.exitCode(), 0);
}

void TestCommandLine::parsing()
{
    const CommandLineRequest request =
        parseCommandLine({"--create-list", "--dir=/a/", "--dir", "/b/", "--option", "txtBody=x=y", "-q"});
    QCOMPARE(request.action, CommandLineRequest::Action::CreateList);
    // A value may be joined with "=" or follow as the next word, and repeated folders add up in
    // the order given.
    QCOMPARE(request.directories, (QStringList{"/a/", "/b/"}));
    // Split at the first "=" only, so a value may contain the sign itself: "txtBody=x=y" sets
    // txtBody to "x=y".
    QCOMPARE(request.controls.value(0), (QPair<QString, QString>("txtBody", "x=y")));
    QVERIFY(request.quiet);
    QCOMPARE(parseCommandLine({}).action, CommandLineRequest::Action::Window);
}

void TestCommandLine::usageListsEveryControl()
{
    const QString usage = usageText();
    // The word boundaries make each name count only where it stands alone. Without them, a control
    // missing from the usage text could pass because its name is part of a longer one. A new
    // control that --option accepts has to be added to the text.
    for (const QString& name : optionControlNames())
        QVERIFY2(usage.contains(QRegularExpression("\\b" + name + "\\b")), qPrintable(name));
}

// Options that belong to Qt are let through, with one or two dashes and with the value joined or
// separate, so that the window can start with them. An option that lacks its value, an unknown
// word with one dash, and --dir without --create-list are refused.
void TestCommandLine::qtOptionsStartTheWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLineRequest::Action>("action");
    using Action = CommandLineRequest::Action;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << Action::Window;
    QTest::newRow("several") << QStringList{"-style", "Fusion", "-reverse", "-qwindowgeometry", "800x600"}
                             << Action::Window;
    QTest::newRow("joined and doubled dashes")
        << QStringList{"-style=Fusion", "--platform", "xcb"} << Action::Window;
    QTest::newRow("a Qt option with no value") << QStringList{"-platform"} << Action::Invalid;
    QTest::newRow("beside --create-list")
        << QStringList{"--create-list", "-platform", "offscreen"} << Action::CreateList;
    QTest::newRow("folders for the window")
        << QStringList{"/a", "-platform", "offscreen", "b"} << Action::Window;
    QTest::newRow("with a stray --dir")
        << QStringList{"-platform", "offscreen", "--dir", "/a/"} << Action::Invalid;
    QTest::newRow("an unknown single dash") << QStringList{"-colour"} << Action::Invalid;
}

void TestCommandLine::qtOptionsStartTheWindow()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLineRequest::Action, action);
    QCOMPARE(parseCommandLine(args).action, action);
}

void TestCommandLine::namesKeepTheirBytes()
{
    // A folder whose name is no UTF-8, given as --dir, and names that are no UTF-8 or begin with
    // U+FEFF: without an escaping, the list holds each name's bytes as they are, so every path
    // in it names its file.
    const QByteArray folder = QFile::encodeName(m_folder->filePath("raw")) + "/d\xFF";
    QVERIFY(::mkdir(QFile::encodeName(m_folder->filePath("raw")).constData(), 0755) == 0);
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // E9 followed by a dot is no valid UTF-8 either. The second name is put together from two
    // literals because a hexadecimal escape runs on as long as hex digits follow: written in one
    // piece, the "b" of "bom" would be read as part of the last escape.
    const QList<QByteArray> names{"caf\xE9.txt", QByteArray("\xEF\xBB\xBF") + "bom.txt", "plain.txt"};
    for (const QByteArray& name : names) {
        const int fd = ::open(QByteArray(folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && ::close(fd) == 0);
    }
    const QString list = m_folder->filePath("paths.txt");
    // The folder's bytes reach the program as they are, through the shell's printf.
    QProcess shell;
    // QProcess takes its arguments as QString, so the folder is passed with a written "\377" that
    // printf turns into the byte. The program is $0, the folder $1 and the list $2. exec puts the
    // program in the shell's place, so the exit code read below is its own.
    shell.start("/bin/sh",
                {"-c",
                 "exec \"$0\" --create-list --theme Plain --dir \"$(printf \"$1\")/\" --output \"$2\" "
                 "--option txtBody='%directory%filename|%fullpath|%relativepath' "
                 "--option chkInsertHeader=0 --option chkInsertFooter=0",
                 installProgram(),
                 QString::fromLatin1(QFile::encodeName(m_folder->filePath("raw")) + "/d\\377"), list});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
    QStringList shownErrors = QString::fromUtf8(shell.readAllStandardError()).split('\n');
    QVERIFY(!shownErrors.join('\n').contains("could not read"));
    const QByteArray bytes = m_folder->read("paths.txt");
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting at line ends leaves an empty piece behind the last one. Its being empty proves
    // that the final line is ended, and taking it off leaves one entry for each file.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), names.size());
    QList<QByteArray> listed;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = QByteArray(line).replace("\r", "").split('|');
        QCOMPARE(fields.size(), 3);
        // Three ways to the same file have to agree: folder and name joined, the full path, and
        // the relative path put behind the folder. The stat on the listed bytes then shows that a
        // path from the list can be used as it stands.
        QCOMPARE(fields[0], fields[1]);
        QCOMPARE(fields[1], folder + '/' + fields[2]);
        struct stat st;
        QVERIFY2(::stat(fields[1].constData(), &st) == 0, fields[1].constData());
        listed << fields[2];
    }
    // Both sides are sorted because the order of such names in the list is not the subject of this
    // test.
    std::sort(listed.begin(), listed.end());
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(listed, expected);
}

void TestCommandLine::folderMessagesAreBounded()
{
    // A directory list of thousands of missing and empty folders names the first few of each kind
    // and counts the rest; the list of the folder that exists is made all the same.
    QByteArray rows;
    for (int i = 0; i < 3000; ++i)
        rows += QFile::encodeName(m_folder->filePath(QString("gone/%1/").arg(i))) + "\r\n";
    for (int i = 0; i < 40; ++i)
        rows += QFile::encodeName(m_folder->mkdir(QString("empty/%1").arg(i))) + "/\r\n";
    rows += QFile::encodeName(m_folder->filePath("files/")) + "\r\n";
    m_folder->write("Settings/Dirs.txt", rows);
    const ProcessResult result =
        runProgram({"--create-list", "--theme", "Plain", "--output", m_folder->filePath("bounded.txt")});
    const QStringList lines = QString::fromUtf8(result.err).split('\n', Qt::SkipEmptyParts);
    // The search respects case, so the closing line, which says "Could not read" with a capital,
    // is not counted, and the summary "could not be read" has other words. Of 3000 missing folders
    // 10 are named and 2990 counted; of 40 empty ones, 10 and 30.
    QCOMPARE(lines.filter("could not read ").size(), 10);
    QCOMPARE(lines.filter("no file listed from ").size(), 10);
    QVERIFY2(lines.contains("quorva: 2990 more folders could not be read"), result.err.constData());
    QVERIFY2(lines.contains("quorva: 30 more folders listed no file"), result.err.constData());
    // Ten names and one count for each of the two kinds make 22 lines, and the closing line makes
    // 23, so the bound of 24 leaves hardly any room for a message that grows with the number of
    // folders.
    QVERIFY2(lines.size() <= 24, result.err.constData());
    QVERIFY(m_folder->read("bounded.txt").contains("a_song.mp3"));
}

void TestCommandLine::closedStandardErrorLeavesNoTemporary()
{
    // Standard error is a pipe nobody reads any more: the first warning of the run (a damaged
    // picture) ends it by SIGPIPE, which removes the temporary list; the previous list stays.
    for (int i = 0; i < 30; ++i)
        m_folder->write(QString("damaged/%1.jpg").arg(i), damagedJpeg());
    const QString list = m_folder->filePath("out.txt");
    m_folder->write("out.txt", "previous\r\n");
    int ends[2];
    // The reading end is closed before the program starts. If a copy of it were open anywhere,
    // writing to the pipe would still succeed and no SIGPIPE would come.
    QVERIFY(::pipe(ends) == 0);
    ::close(ends[0]);
    QProcess process;
    // Runs in the child before the program is loaded and puts the broken pipe in the place of its
    // standard error. The test's own standard error is not affected.
    process.setChildProcessModifier([&] { ::dup2(ends[1], STDERR_FILENO); });
    process.start(installProgram(),
                  {"--create-list", "--theme", "Plain", "--dir", m_folder->filePath("damaged"), "--output",
                   list, "--option", "txtBody=%filename %img_width"});
    QVERIFY(process.waitForFinished(60000));
    ::close(ends[1]);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // SIGPIPE is 13, so the status is 141. Together with the normal exit it shows that the signal
    // was caught and the temporary list cleared away, not that the program was simply killed.
    QCOMPARE(process.exitCode(), 128 + SIGPIPE);
    QCOMPARE(temporaryListsOf(list), QStringList());
    QCOMPARE(m_folder->read("out.txt"), QByteArray("previous\r\n"));
}

void TestCommandLine::dirWithoutSlashListsTheFolder()
{
    const QString folder = m_folder->filePath("files");
    const ProcessResult withSlash = runProgram({"--create-list", "--theme", "Plain", "--dir", folder + '/',
                                                "--output", m_folder->filePath("a.txt")});
    const ProcessResult without = runProgram(
        {"--create-list", "--theme", "Plain", "--dir", folder, "--output", m_folder->filePath("b.txt")});
    QCOMPARE(withSlash.exitCode, 0);
    QCOMPARE(without.exitCode, 0);
    // Makes sure the first list really has the files in it; two runs that both listed nothing
    // would also be equal.
    QVERIFY(m_folder->read("a.txt").contains("a_song.mp3"));
    QCOMPARE(m_folder->read("b.txt"), m_folder->read("a.txt"));
}

void TestCommandLine::unlistableDirsAreNamed_data()
{
    QTest::addColumn<QString>("dir"); // below the program folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "gone/"
                                    << "No such file or directory";
    QTest::newRow("no such folder, no slash") << "gone"
                                              << "No such file or directory";
    QTest::newRow("no such file") << "files/missing.mp3"
                                  << "No such file or directory";
    QTest::newRow("wildcards in no folder") << "gone/*.mp3"
                                            << "No such file or directory";
    QTest::newRow("a file taken for a folder") << "files/README/"
                                               << "Not a directory";
    // Permissions do not keep root from reading a folder, so the row is left out there instead of
    // failing.
    if (::geteuid() != 0) // root reads any folder
        QTest::newRow("unreadable") << "locked/"
                                    << "Permission denied";
}

void TestCommandLine::unlistableDirsAreNamed()
{
    QFETCH(QString, dir);
    QFETCH(QString, reason);
    const QString locked = m_folder->mkdir("locked");
    // Writing alone is allowed, so the folder can be neither listed nor entered. It is locked in
    // every row, though just one row names it, and it is opened again right after the run, before
    // a failing check can return and leave it locked.
    QFile::setPermissions(locked, QFile::WriteOwner);
    const QString bad = m_folder->filePath(dir);
    const ProcessResult result =
        runProgram({"--create-list", "--theme", "Plain", "--quiet", "--dir", bad, "--dir",
                    m_folder->filePath("files"), "--output", m_folder->filePath("out.txt")});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(result.exitCode, 1);
    // Compares the whole of standard error: the path appears as it was typed, with or without its
    // slash and wildcards, followed by the system's reason. It is printed despite --quiet, because
    // a folder that cannot be read is an error.
    QCOMPARE(result.err, ("quorva: could not read " + bad + " (" + reason + ")\n").toUtf8());
    // The list is still made, from the folders that could be read.
    QVERIFY(m_folder->read("out.txt").contains("a_song.mp3"));
    // %totaldirs counts the folders that were asked for, so the unlistable one is included and the
    // number is 2.
    QVERIFY(m_folder->read("out.txt").startsWith("Listing 2 folder(s)"));
}

void TestCommandLine::emptyDirIsNamedUnlessQuiet()
{
    const QString empty = m_folder->mkdir("empty") + '/';
    const QStringList args{"--create-list",
                           "--theme",
                           "Plain",
                           "--dir",
                           empty,
                           "--dir",
                           m_folder->filePath("files"),
                           "--output",
                           m_folder->filePath("out.txt")};
    const ProcessResult loud = runProgram(args);
    // An empty folder is worth a message but is no error, so the status stays 0. That is also why
    // --quiet may suppress it, unlike the message about a folder that cannot be read.
    QCOMPARE(loud.exitCode, 0);
    QVERIFY2(loud.err.startsWith(("quorva: no file listed from " + empty + "\n").toUtf8()),
             loud.err.constData());
    const ProcessResult quiet = runProgram(args + QStringList{"--quiet"});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QByteArray());
}

void TestCommandLine::listToStandardOutput()
{
    const QStringList args{"--create-list", "--theme", "Plain", "--dir", m_folder->filePath("files")};
    const ProcessResult toFile = runProgram(args + QStringList{"--output", m_folder->filePath("out.txt")});
    QProcess process;
    // The working folder is set so that a program which took "-" for a file name would create that
    // file here, where the check further down finds it.
    process.setWorkingDirectory(m_folder->path());
    process.start(installProgram(), args + QStringList{"--output", "-"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray list = process.readAllStandardOutput();
    // %savelist is the only difference, and Plain has none.
    QCOMPARE(list, m_folder->read("out.txt"));
    // The messages have to be the same whether the list goes to a file or to standard output, and
    // none of them may get into the list itself.
    QCOMPARE(process.readAllStandardError(), toFile.err);
    QVERIFY(toFile.err.startsWith("quorva: List created"));
    QVERIFY(!m_folder->exists("-"));

    // Standard output that cannot be written is a list not written.
    process.setStandardOutputFile("/dev/full");
    process.start(installProgram(), args + QStringList{"--output", "-"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardError().contains(
                 "could not be written to /dev/stdout (No space left on device)"),
             "");
}

void TestCommandLine::quietSilencesDamagedPictures()
{
    // The picture is opened only because the body asks for %img_width. Each of the 30 files then
    // gives one warning, which is what the count below relies on.
    for (int i = 0; i < 30; ++i)
        m_folder->write(QString("damaged/%1.jpg").arg(i), damagedJpeg());
    const QStringList args{"--create-list",
                           "--dir",
                           m_folder->filePath("damaged"),
                           "--output",
                           m_folder->filePath("out.txt"),
                           "--option",
                           "txtBody=%filename %img_width"};
    const ProcessResult loud = runProgram(args);
    QCOMPARE(loud.exitCode, 0);
    QCOMPARE(loud.err.count("Corrupt JPEG data"), 30);
    // Each warning names its picture.
    const QByteArray named =
        "quorva: " + QFile::encodeName(m_folder->filePath("damaged/7.jpg")) + ": Corrupt JPEG data";
    QVERIFY2(loud.err.contains(named), loud.err.constData());
    const ProcessResult quiet = runProgram(args + QStringList{"--quiet"});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QByteArray());
    // The damage costs a warning, not the value: the width 8 is still read, also in the quiet run
    // whose list is checked here.
    QVERIFY(m_folder->read("out.txt").contains("0.jpg 8\r\n"));
}

void TestCommandLine::wordsThatAreNoTagAreNamed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");
    // %bogus appears twice and is named once. %mp3_bitrate looks like its neighbours but is no
    // tag. The "%off" in "50%off" is not named at all, since its percent sign stands inside a
    // word.
    QTest::newRow("each once") << "%filename %bogus %mp3_bitrate %bogus 50%off"
                               << QStringList{"quorva: %bogus: not a tag", "quorva: %mp3_bitrate: not a tag"};
    QStringList many;
    QStringList named;
    for (int i = 0; i < 25; ++i) {
        // arg() replaces the "%1" alone; the "%w" before it is no place marker and stays, so the
        // words are %w0 to %w24. Of these 25, the first 20 are named and the last 5 only counted.
        many << QString("%w%1").arg(i);
        if (i < 20)
            named << QString("quorva: %w%1: not a tag").arg(i);
    }
    named << "quorva: 5 more words that are not tags";
    QTest::newRow("a bounded number") << many.join(' ') << named;
}

void TestCommandLine::wordsThatAreNoTagAreNamed()
{
    QFETCH(QString, body);
    QFETCH(QStringList, lines);
    const QStringList args{"--create-list",
                           "--dir",
                           m_folder->filePath("files") + '/',
                           "--output",
                           m_folder->filePath("out.txt"),
                           "--option",
                           "txtBody=" + body};
    const ProcessResult loud = runProgram(args);
    // Named before the run, counted as no error; the list keeps them as typed.
    QCOMPARE(loud.exitCode, 0);
    QStringList said = QString::fromUtf8(loud.err).split('\n', Qt::SkipEmptyParts);
    // One line for each expected message and one closing line, nothing else. The messages are
    // compared at the start of the output because they come before the run.
    QVERIFY2(said.size() == lines.size() + 1, loud.err.constData());
    QCOMPARE(said.mid(0, lines.size()), lines);
    QVERIFY(said.last().contains("with 0 error(s)"));
    // The first word is dropped from the comparison because in one row it is %filename, which is
    // replaced by a name. The words after it have to appear in the list unchanged, with single
    // blanks between them.
    QVERIFY(m_folder->read("out.txt").contains(QStringList(body.split(' ').mid(1)).join(' ').toUtf8()));
    const ProcessResult quiet = runProgram(args + QStringList{"--quiet"});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QByteArray());
}

void TestCommandLine::damagedPicturesOnStandardError_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char* damaged : {"damaged-checksum.png", "damaged-chunk.png", "damaged-type.tga",
                                "damaged-cut.tiff", "damaged-cut.jpg"})
        QTest::newRow(damaged) << QString(damaged);
}

void TestCommandLine::damagedPicturesOnStandardError()
{
    // What the picture libraries say about damaged files reaches standard error only as the
    // program's own lines, and with --quiet not at all: libpng and libtiff, which print by
    // themselves, never see a picture that is only measured.
    QFETCH(QString, fixture);
    const QByteArray bytes = readWholeFile(mediaFixture(fixture));
    for (int i = 0; i < 20; ++i)
        m_folder->write(QString("damaged/%1-%2").arg(i).arg(fixture), bytes);
    const QStringList args{"--create-list",
                           "--dir",
                           m_folder->filePath("damaged"),
                           "--output",
                           m_folder->filePath("out.txt"),
                           "--option",
                           "txtBody=%filename [%img_width]"};
    const ProcessResult quiet = runProgram(args + QStringList{"--quiet"});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.err, QByteArray());
    // None of these fixtures gives a width, so the brackets stay empty, and the run still ends
    // with 0: a picture that cannot be measured is not counted as an error.
    QVERIFY(m_folder->read("out.txt").contains(QByteArray("0-" + fixture.toUtf8() + " []\r\n")));
    const ProcessResult loud = runProgram(args);
    QCOMPARE(loud.exitCode, 0);
    const QList<QByteArray> lines = loud.err.trimmed().split('\n');
    // The prefix on every line shows that the text came through the program. A library that
    // printed for itself would leave a line without it.
    for (const QByteArray& line : lines)
        QVERIFY2(line.startsWith("quorva: "), line.constData());
    QVERIFY(lines.last().startsWith("quorva: List created"));
}

void TestCommandLine::warningsNeverBreakTheProgressLine()
{
    for (int i = 0; i < 40; ++i)
        m_folder->write(QString("damaged/%1.jpg").arg(i), damagedJpeg());
    // Standard error is a terminal here, so progress is shown, rewritten in place.
    int master = -1, slave = -1;
    QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    termios raw;
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    QByteArray terminal;
    // Takes the output away while the run goes on; a terminal's buffer is small, and a full one
    // would block the writer for good. The thread alone touches "terminal" until it is joined. No
    // check may return between here and the join, because destroying a thread that is still
    // joinable ends the whole test program.
    std::thread reader([&] {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(master, chunk, sizeof chunk)) > 0)
            terminal.append(chunk, n);
    });
    // The stream takes over the descriptor, so closing the stream also closes the terminal's slave
    // side. Only then does the read on the master side fail and end the reader's loop, which is
    // why fclose has to come before join.
    std::FILE* err = ::fdopen(slave, "w");
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::CreateList;
    request.directories = {m_folder->filePath("damaged") + '/'};
    request.output = m_folder->filePath("out.txt");
    // Each file slow enough that progress lines fall between the warnings.
    request.controls = {{"txtBody", "%img_width " + QString("%filename").repeated(3000)}};
    const int status = runCommandLine(request, ProgramFolder(m_folder->path()), err);
    std::fclose(err);
    reader.join();
    ::close(master);
    QCOMPARE(status, 0);

    QVERIFY2(terminal.contains("Creating list from file"), terminal.constData());
    QCOMPARE(terminal.count("Corrupt JPEG data"), 40);
    // Every warning starts a line of its own: after a line end, or after the progress line was
    // cleared ("\r" and erase to its end).
    const QByteArray warning = "quorva: " + QFile::encodeName(m_folder->filePath("damaged")) + '/';
    // The folder's path appears in no progress line, so 40 hits are the 40 warnings, one for each
    // picture, and the loop below visits each of them.
    QCOMPARE(terminal.count(warning), 40);
    qsizetype at = 0;
    while ((at = terminal.indexOf(warning, at)) >= 0) {
        const QByteArray before = terminal.left(at);
        // What stands directly before a warning decides: nothing, a line end, or "\r" with the
        // erase sequence. Progress text there would mean that the warning was attached to a
        // half-finished line. On failure the 60 bytes before the spot are shown percent-encoded,
        // so that control characters can be read.
        QVERIFY2(before.isEmpty() || before.endsWith('\n') || before.endsWith("\r\x1b[K"),
                 terminal.mid(qMax<qsizetype>(0, at - 60), 80).toPercentEncoding().constData());
        at += 1;
    }
}

void TestCommandLine::listThemes()
{
    // A name with a line break cannot be given on a line of its own, so this theme is missing from
    // the output expected below; printed as it is, it would look like two themes.
    m_folder->write("Themes/Line\nbreak.txt", "");
    m_folder->write("Themes/x\x1b]2;PWNED\x07.txt", "");
    const ProcessResult result = runProgram({"--list-themes"});
    QCOMPARE(result.exitCode, 0);
    // Into a pipe the names go as they are, for the completions to read.
    QCOMPARE(result.out, QByteArray("Fancy\nPlain\nx\x1b]2;PWNED\x07\n"));

    // On a terminal a name cannot retitle it: its control characters are shown escaped. script(1)
    // gives the program a pseudo-terminal.
    QProcess terminal;
    // With -c script runs the command on a new terminal, and /dev/null takes the record it would
    // otherwise write to a file. The single quotes keep the program's path in one piece for the
    // shell that script starts.
    terminal.start("script", {"-qec", "'" + installProgram() + "' --list-themes", "/dev/null"});
    QVERIFY(terminal.waitForFinished(60000));
    const QByteArray shown = terminal.readAllStandardOutput();
    // The escape character becomes the four characters \033 and the bell becomes \a. Checking that
    // no raw escape character is left covers the whole output, not just this name.
    QVERIFY2(shown.contains("x\\033]2;PWNED\\a") && !shown.contains('\x1b'),
             shown.toPercentEncoding().constData());
}

void TestCommandLine::designedDefaultsMatchTheWindow()
{
    // The controls that nothing stores start from the window's designed values in both.
    WMain window{ProgramFolder(m_folder->path())};
    // One side asks a real window for the values of its controls, the other takes the table that
    // the command starts from. They are kept apart in the program, so a default changed in the
    // window alone shows up here as a difference. A new value that neither settings nor themes
    // store needs a line of its own below.
    const ExpansionOptions shown = window.values();
    const ExpansionOptions designed = designedControlValues();
    QCOMPARE(shown.fileNumberFormat, designed.fileNumberFormat);
    QCOMPARE(shown.filesizeFormat, designed.filesizeFormat);
    QCOMPARE(shown.filesizeWidth, designed.filesizeWidth);
    QCOMPARE(shown.filesizeTotalWidth, designed.filesizeTotalWidth);
    QCOMPARE(shown.filenameWidth, designed.filenameWidth);
    QCOMPARE(shown.dateFormat, designed.dateFormat);
    QCOMPARE(shown.timeFormat, designed.timeFormat);
    QCOMPARE(shown.directoryWidth, designed.directoryWidth);
    QCOMPARE(shown.themeWidth, designed.themeWidth);
    QCOMPARE(shown.forceFilesizeWidths, designed.forceFilesizeWidths);
    QCOMPARE(shown.forceDirectoryWidth, designed.forceDirectoryWidth);
    QCOMPARE(shown.forceThemeWidth, designed.forceThemeWidth);
}

// Supplies a main that creates the application object, without which the widgets used here could
// not exist. The moc output is included at the end because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

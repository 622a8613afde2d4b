// The command line's run: the list engine with a host that is no window.

#include "HeadlessRun.h"

#include "cli/OptionSpellings.h"
#include "controls/ControlTable.h"
#include "controls/ControlValues.h"
#include "controls/ListFileName.h"
#include "fileinfo/FileInfo.h"
#include "files/TemporaryFiles.h"
#include "listing/DirectoryListing.h"
#include "run/ListRun.h"
#include "run/ListTagWords.h"
#include "run/RunHost.h"
#include "run/StatusText.h"
#include "settings/ThemeFile.h"
#include "tags/TagTable.h"
#include "text/NameBytes.h"
#include "text/TerminalText.h"
#include "version/Version.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the signal handler prints: prepared beforehand, since a handler may not allocate.
char interruptMessage[128] = {};
std::size_t interruptMessageLength = 0;

// SIGINT, SIGTERM and SIGHUP end the program at once, in whatever it is doing (counting,
// sorting, writing, waiting on a pipe): the temporary list is removed, so the previous list
// stays as it was. Only async-signal-safe calls here.
extern "C" void onSignal(int signal)
{
    TemporaryFiles::removeAllInUse();
    if (interruptMessageLength > 0 && ::write(STDERR_FILENO, interruptMessage, interruptMessageLength) < 0) {
        // Nothing more can be done about a message that cannot be written.
    }
    ::_exit(128 + signal);
}

// Catches the signals for the length of a run.
class SignalGuard {
public:
    explicit SignalGuard(const QByteArray& message)
    {
        interruptMessageLength = std::size_t(qMin<qsizetype>(message.size(), sizeof interruptMessage));
        std::memcpy(interruptMessage, message.constData(), interruptMessageLength);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &m_old[i]);
    }
    ~SignalGuard()
    {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }

private:
    // SIGPIPE: a closed standard error or output ends the run as an interruption does.
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction m_old[std::size(kSignals)] = {};
};

// Every message to standard error begins with the program's name. Messages carry names from
// outside: their control characters are shown escaped.
void printLine(std::FILE* err, const QString& text)
{
    std::fprintf(err, "quorva: %s\n", escapeControlCharacters(text).toLocal8Bit().constData());
}

// One line for each word, a bounded number of them.
void printWordsThatAreNoTag(std::FILE* err, const QStringList& words)
{
    constexpr qsizetype kNamed = 20;
    for (qsizetype i = 0; i < words.size() && i < kNamed; ++i)
        printLine(err, words[i] + QStringLiteral(": not a tag"));
    if (words.size() > kNamed)
        printLine(err, QStringLiteral("%1 more words that are not tags").arg(words.size() - kNamed));
}

// Messages of one kind about folders: the first few named, then how many more there were, so a
// directory list of a million missing folders prints a screenful, not a million lines.
class FolderMessages {
public:
    explicit FolderMessages(QString more) : m_more(std::move(more)) {}
    void print(std::FILE* err, const QString& line)
    {
        if (m_count++ < kNamed)
            printLine(err, line);
    }
    // The count of those left unnamed, once at the end.
    void finish(std::FILE* err)
    {
        if (m_count > kNamed)
            printLine(err, m_more.arg(m_count - kNamed));
        m_count = 0;
    }

private:
    static constexpr qsizetype kNamed = 10;
    QString m_more;
    qsizetype m_count = 0;
};

class HeadlessHost final : public RunHost {
public:
    // notRead bounds the folders that could not be read, before the run and during it alike.
    HeadlessHost(const ControlValues& values, std::FILE* err, bool quiet, bool toStandardOutput,
                 FolderMessages& notRead)
        : m_values(values), m_err(err), m_notRead(notRead), m_quiet(quiet),
          // A list written to the terminal is not to be broken up by progress lines.
          m_terminal(isatty(fileno(err)) == 1 && !(toStandardOutput && isatty(STDOUT_FILENO) == 1))
    {}

    const QString& lastStatus() const { return m_lastStatus; }

    void status(const QString& text) override
    {
        m_lastStatus = displayCaption(text); // as the status line shows it
        // The closing line, which follows the end of the run, is printed once on its own line.
        if (!m_finished)
            showProgress(text);
    }
    bool progressDue() override
    {
        return !m_quiet && m_terminal && (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= 16);
    }
    void progress(const QString& text) override { showProgress(text); }
    // A signal ends the program from its handler, in whatever phase the run is.
    void yieldToEvents() override {}
    void folderNotRead(const QString& folder, const QString& reason) override
    {
        finishProgress();
        m_notRead.print(m_err, QStringLiteral("could not read ") + folder + QStringLiteral(" (") + reason +
                                   QStringLiteral(")"));
    }
    void runStateChanged(bool running) override { m_finished = !running; }
    void setCurrentDirectory(const QString&) override {}
    bool confirmDeletePartialList() override { return true; }
    void viewList(const QString&) override {} // the command line shows no list
    QString storedHeader() override { return m_values.storedHeader; }
    QString storedFooter() override { return m_values.storedFooter; }
    // Nothing changes the controls during a command-line run.
    const RunValues& values() override { return m_values; }

    // Ends the line that progress has been rewriting, so the closing line stands on its own.
    void finishProgress()
    {
        if (m_progressShown)
            std::fputs("\r\x1b[K", m_err);
        m_progressShown = false;
    }

    // A message of Qt or of a picture reader ("Corrupt JPEG data: ..."), printed on a line of its
    // own, never into the progress line; with --quiet only the critical ones.
    void message(QtMsgType type, const QString& text)
    {
        if (m_quiet && type != QtCriticalMsg)
            return;
        finishProgress();
        printLine(m_err, text);
        std::fflush(m_err);
    }

private:
    void showProgress(const QString& text)
    {
        // Progress goes to a terminal only, as one line rewritten in place (progressDue keeps the
        // per-file lines to one a frame).
        if (m_quiet || !m_terminal || !m_values.progressStatus.on())
            return;
        m_lastPaint.restart();
        std::fprintf(m_err, "\rquorva: %s\x1b[K", text.toLocal8Bit().constData());
        std::fflush(m_err);
        m_progressShown = true;
    }

    const ControlValues& m_values;
    std::FILE* m_err;
    FolderMessages& m_notRead;
    bool m_quiet;
    bool m_terminal;
    bool m_progressShown = false;
    bool m_finished = false;
    QString m_lastStatus;
    QElapsedTimer m_lastPaint;
};

// Qt's messages during a run go through the host that is running, so they respect --quiet and
// the progress line.
HeadlessHost* messageHost = nullptr;
QtMessageHandler previousMessageHandler = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (messageHost && type != QtFatalMsg)
        messageHost->message(type, text);
    else if (previousMessageHandler)
        previousMessageHandler(type, context, text);
}

class MessageGuard {
public:
    explicit MessageGuard(HeadlessHost& host)
    {
        messageHost = &host;
        previousMessageHandler = qInstallMessageHandler(onQtMessage);
    }
    ~MessageGuard()
    {
        qInstallMessageHandler(previousMessageHandler);
        messageHost = nullptr;
    }
    MessageGuard(const MessageGuard&) = delete;
    MessageGuard& operator=(const MessageGuard&) = delete;
};

// A --dir naming a folder lists that folder, with or without the final "/" that a shell's
// completion leaves off. (A row of the window's directory list keeps its own rule.)
QString directoryArgument(const QString& dir)
{
    struct stat st;
    if (!dir.endsWith(QLatin1Char('/')) && ::stat(encodeName(dir).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return dir + QLatin1Char('/');
    return dir;
}

// One line about what is wrong, and where to read more.
int badArguments(std::FILE* err, const QString& error)
{
    printLine(err, error);
    std::fprintf(err, "%s\n", kTryHelp);
    return kExitFailure;
}

void printOut(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
}

// Lines for the shells' completions: every long option ("--name", or "--name=" for one that
// takes a value, followed by a tab and the control whose values it takes).
void printLongOptions()
{
    for (const char* name : {"--create-list", "--theme=", "--output=", "--dir=", "--option="})
        printOut(QLatin1String(name));
    for (const OptionSpelling& spelling : optionSpellings())
        printOut(QStringLiteral("--") + QLatin1String(spelling.longName) +
                 (spelling.fixedValue ? QString() : QStringLiteral("=\t") + QLatin1String(spelling.control)));
    for (const char* name : {"--quiet", "--list-themes", "--list-tags", "--list-options", "--list-controls",
                             "--help", "--version"})
        printOut(QLatin1String(name));
}

// CONTROL=VALUE for every value a control offers (a check box's states, a drop-down list's
// entries); "CONTROL=" alone for a control that takes any text.
void printControlValues()
{
    for (const ControlRow& row : controlTable()) {
        if (!row.isOption())
            continue;
        const QString name = QLatin1String(row.name) + QLatin1Char('=');
        if (row.kind == ControlKind::CheckBox) {
            for (const char* state : {"0", "1", "2"})
                printOut(name + QLatin1String(state));
        } else if (row.choices) {
            for (const QString& entry : row.choices())
                printOut(name + entry);
        } else {
            printOut(name);
        }
    }
}

// A --theme that names a file rather than a theme of the Themes folder: a path (a theme's name
// never holds "/"), or a file of that name when no theme has it.
bool isThemeFileArgument(const QString& theme, const ProgramFolder& folder)
{
    if (theme.isEmpty())
        return false;
    if (theme.contains(QLatin1Char('/')))
        return true;
    return !ThemeFile::themeNamesInFolder(folder.themesFolder()).contains(theme) && QFileInfo(theme).isFile();
}

} // namespace

int runCommandLine(const CommandLineRequest& request, const ProgramFolder& folder, std::FILE* err)
{
    switch (request.action) {
    case CommandLineRequest::Action::Window:
        return kExitFailure;
    case CommandLineRequest::Action::Invalid:
        return badArguments(err, request.error);
    case CommandLineRequest::Action::ListThemes: {
        // Listing writes nothing: before a first start has copied the starter themes, the list
        // is of the starter themes that it will copy.
        const bool firstStart = !QFileInfo(QDir::cleanPath(folder.themesFolder())).isDir();
        const QStringList names =
            ThemeFile::themeNamesInFolder(firstStart ? folder.starterThemesFolder() : folder.themesFolder());
        if (names.isEmpty())
            printLine(err, QStringLiteral("no themes in %1").arg(QDir::cleanPath(folder.themesFolder())));
        // One name a line: a name holding a line break could not be told apart. A terminal is
        // shown control characters as escapes; a script reading a pipe gets the names as they are.
        const bool toTerminal = isatty(STDOUT_FILENO) == 1;
        for (const QString& name : names) {
            if (!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')))
                std::printf("%s\n",
                            (toTerminal ? escapeControlCharacters(name) : name).toLocal8Bit().constData());
        }
        return kExitListWritten;
    }
    case CommandLineRequest::Action::ListTags:
        for (const TagTableEntry& entry : tagTable())
            if (entry.isTag())
                printOut(QLatin1String(entry.tag) + QLatin1Char('\t') + QString::fromUtf8(entry.text));
        return kExitListWritten;
    case CommandLineRequest::Action::ListOptions:
        printLongOptions();
        return kExitListWritten;
    case CommandLineRequest::Action::ListControls:
        printControlValues();
        return kExitListWritten;
    case CommandLineRequest::Action::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return kExitListWritten;
    case CommandLineRequest::Action::Version:
        std::printf("Quorva %d.%02d\n", kQuorvaVersionMajor, kQuorvaVersionMinor);
        return kExitListWritten;
    case CommandLineRequest::Action::CreateList:
        break;
    }

    // "--option cboTheme=NAME" chooses the theme as --theme does; the last one given counts.
    QString theme = request.theme;
    QList<QPair<QString, QString>> controls;
    for (const auto& control : request.controls) {
        if (control.first == QLatin1String("cboTheme"))
            theme = control.second;
        else
            controls.append(control);
    }

    // A first start that could not give the user the starter themes says so, and its list,
    // if one is written, is not reported as a clean success.
    const bool setUpFailed = !folder.setUpError().isEmpty();
    if (setUpFailed)
        printLine(err, folder.setUpError());

    ControlValues values;
    QString error;
    const bool themeFile = isThemeFileArgument(theme, folder);
    if (!loadControlValues(folder, themeFile ? QString() : theme, values, &error))
        return badArguments(err, error);
    if (themeFile) {
        // A theme file of the user's own, only read: its values, under its file's name.
        if (!QFileInfo(theme).isFile())
            return badArguments(err, QStringLiteral("there is no theme file %1").arg(theme));
        loadThemeValues(theme, values, ThemeParts::All);
        values.themeName = ThemeFile::themeNameOfFile(QFileInfo(theme).fileName());
    }
    if (!request.directories.isEmpty()) {
        values.directories.clear();
        for (const QString& dir : request.directories)
            values.directories.append(directoryArgument(dir));
    }
    // The theme names its lists' extension as it does when chosen in the window; a file named
    // with --output is the user's own name and kept as given.
    values.saveList = listFileForTheme(values.saveList, values.listExtension, folder, values.themeNames);
    // "-" is standard output, which the list is written to directly, as to any inherited descriptor.
    const bool toStandardOutput = request.output == QLatin1String("-");
    if (!request.output.isEmpty())
        values.saveList = toStandardOutput ? QStringLiteral("/dev/stdout") : request.output;
    if (!applyControlOptions(values, controls, &error))
        return badArguments(err, error);

    // A folder that cannot be listed is named, and the list is made from the others.
    QList<bool> unreadable;
    FolderMessages notRead(QStringLiteral("%1 more folders could not be read"));
    for (const QString& entry : values.directories) {
        const QString why = entryListingError(entry);
        unreadable.append(!why.isEmpty());
        if (!why.isEmpty())
            notRead.print(err, QStringLiteral("could not read %1 (%2)").arg(entry, why));
    }

    // A progress line in place on a terminal is cleared first.
    const QByteArray interrupted = request.quiet ? QByteArray()
                                                 : (isatty(fileno(err)) == 1 ? "\r\x1b[K" : "") +
                                                       QByteArray("quorva: List creation interrupted...\n");
    const SignalGuard signals(interrupted);
    HeadlessHost host(values, err, request.quiet, toStandardOutput, notRead);
    // A word that looks like a tag but is none stays in the list as typed: it is named, not counted.
    if (!request.quiet)
        printWordsThatAreNoTag(err, listWordsThatAreNoTag(host));
    FileInfo fileInfo;
    ListRun run(host, fileInfo);
    {
        const MessageGuard messages(host);
        run.run();
    }
    host.finishProgress();
    notRead.finish(err);

    if (!request.quiet) {
        FolderMessages empty(QStringLiteral("%1 more folders listed no file"));
        for (qsizetype i = 0; i < run.filesListed().size() && i < unreadable.size(); ++i) {
            if (run.filesListed()[i] == 0 && !unreadable[i])
                empty.print(err, QStringLiteral("no file listed from %1").arg(values.directories[i]));
        }
        empty.finish(err);
    }
    const bool failed = !run.writeError().isEmpty();
    if (!request.quiet || failed || run.errors() > 0)
        printLine(err, host.lastStatus());
    if (failed)
        return kExitFailure;
    return run.errors() > 0 || unreadable.contains(true) || setUpFailed ? kExitListWithErrors
                                                                        : kExitListWritten;
}

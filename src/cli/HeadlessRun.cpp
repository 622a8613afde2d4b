// The command line's run: the list engine with a host that is no window.

#include "HeadlessRun.h"

#include "ControlValues.h"
#include "FileInfo.h"
#include "ListRun.h"
#include "RunHost.h"

#include <QElapsedTimer>
#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void onSignal(int signal)
{
    pendingSignal = signal;
}

// Catches SIGINT and SIGTERM for the length of a run, so the run can stop at the next file.
class SignalGuard {
public:
    SignalGuard()
    {
        pendingSignal = 0;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~SignalGuard()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

void printLine(std::FILE* err, const QString& text)
{
    std::fprintf(err, "%s\n", text.toLocal8Bit().constData());
}

class HeadlessHost final : public RunHost {
public:
    HeadlessHost(const ControlValues& values, std::FILE* err, bool quiet)
        : m_values(values), m_err(err), m_quiet(quiet), m_terminal(isatty(fileno(err)) == 1)
    {}

    void setRun(ListRun* run) { m_run = run; }
    const QString& lastStatus() const { return m_lastStatus; }

    void status(const QString& text) override
    {
        m_lastStatus = text;
        // The closing line, which follows the end of the run, is printed once on its own line.
        if (!m_finished)
            showProgress(text);
    }
    bool progressDue() override
    {
        return !m_quiet && m_terminal && (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= 16);
    }
    void progress(const QString& text) override { showProgress(text); }
    void yieldToEvents() override
    {
        // An interrupted run stops at the next file and takes its partial list with it.
        if (pendingSignal != 0 && m_run)
            m_run->abort();
    }
    bool stopRequested() override { return pendingSignal != 0; }
    void folderNotRead(const QString& folder, const QString& reason) override
    {
        finishProgress();
        printLine(m_err, QStringLiteral("quorva: could not read ") + folder + QStringLiteral(" (") + reason +
                             QStringLiteral(")"));
    }
    void runStateChanged(bool running) override { m_finished = !running; }
    void setCurrentDirectory(const QString&) override {}
    bool confirmDeletePartialList() override { return true; }
    void viewList(const QString&) override {}
    int directoryCount() override { return int(m_values.directories.size()); }
    QString directoryEntry(int index) override { return m_values.directories.value(index); }
    QString outputFile() override { return m_values.saveList; }
    QString storedHeader() override { return m_values.storedHeader; }
    QString storedFooter() override { return m_values.storedFooter; }
    QString bodyTemplate() override { return m_values.bodyTemplate; }
    bool insertHeader() override { return m_values.insertHeader; }
    bool insertFooter() override { return m_values.insertFooter; }
    bool progressStatus() override { return m_values.progressStatus; }
    bool viewCreatedList() override { return false; }
    // Nothing changes the controls during a command-line run.
    const ExpansionOptions& expansionOptions() override { return m_values; }

    // Ends the line that progress has been rewriting, so the closing line stands on its own.
    void finishProgress()
    {
        if (m_progressShown)
            std::fputs("\r\x1b[K", m_err);
        m_progressShown = false;
    }

private:
    void showProgress(const QString& text)
    {
        // Progress goes to a terminal only, as one line rewritten in place (progressDue keeps the
        // per-file lines to one a frame).
        if (m_quiet || !m_terminal || !m_values.progressStatus)
            return;
        m_lastPaint.restart();
        std::fprintf(m_err, "\r%s\x1b[K", text.toLocal8Bit().constData());
        std::fflush(m_err);
        m_progressShown = true;
    }

    const ControlValues& m_values;
    std::FILE* m_err;
    bool m_quiet;
    bool m_terminal;
    bool m_progressShown = false;
    bool m_finished = false;
    ListRun* m_run = nullptr;
    QString m_lastStatus;
    QElapsedTimer m_lastPaint;
};

int badArguments(std::FILE* err, const QString& error)
{
    printLine(err, QStringLiteral("quorva: ") + error);
    std::fputs(usageText().toLocal8Bit().constData(), err);
    return kExitFailure;
}

} // namespace

int runCommandLine(const CommandLineRequest& request, const ProgramFolder& folder, std::FILE* err)
{
    switch (request.action) {
    case CommandLineRequest::Action::Window:
        return kExitFailure;
    case CommandLineRequest::Action::Invalid:
        return badArguments(err, request.error);
    case CommandLineRequest::Action::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return kExitListWritten;
    case CommandLineRequest::Action::Version:
        std::printf("Quorva %d.%02d\n", QUORVA_VERSION_MAJOR, QUORVA_VERSION_MINOR);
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

    ControlValues values;
    QString error;
    if (!loadControlValues(folder, theme, values, &error))
        return badArguments(err, error);
    if (!request.directories.isEmpty())
        values.directories = request.directories;
    if (!request.output.isEmpty())
        values.saveList = request.output;
    if (!applyControlOptions(values, controls, &error))
        return badArguments(err, error);

    const SignalGuard signals;
    HeadlessHost host(values, err, request.quiet);
    FileInfo fileInfo;
    ListRun run(host, fileInfo);
    host.setRun(&run);
    run.run();
    host.finishProgress();

    if (pendingSignal != 0) {
        if (!request.quiet)
            printLine(err, host.lastStatus());
        return 128 + int(pendingSignal);
    }
    const bool failed = !run.writeError().isEmpty();
    if (!request.quiet || failed || run.errors() > 0)
        printLine(err, host.lastStatus());
    if (failed)
        return kExitFailure;
    return run.errors() > 0 ? kExitListWithErrors : kExitListWritten;
}

// The cost of building each file's line: ListText over one folder of names held in memory (no
// disk, no file written), the starter themes' Body templates, each through the general expansion
// (ProcessString for every block) and through the compiled template, in alternating rounds.
//
// Usage: bench_lines [files=1000000] [general|compiled] (one way only, for a profiler)

#include "BenchSize.h"
#include "run/ListText.h"
#include "support/FakeRunHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Stands in for a walked folder. It holds the caller's FolderEntries by reference, so a pass
// copies no names and the entries must outlive it.
class MemoryFolder final : public RowFiles {
public:
    explicit MemoryFolder(const FolderEntries& files) : m_files(files) {}
    // True on the first call and false after that: std::exchange returns the old m_done while
    // setting it, so a pass sees exactly one folder.
    bool nextFolder() override { return !std::exchange(m_done, true); }
    bool stopped() const override { return false; }
    const FolderEntries& files() const override { return m_files; }
    QByteArrayView folderPath() const override { return "/home/user/Music/bench/"; }
    QByteArrayView relativeFolder() const override { return ""; }

private:
    const FolderEntries& m_files;
    bool m_done = false;
};

// As the run's file sink: UTF-8 into a buffer that is handed on at 1 MiB (here: emptied).
class Utf8Sink final : public ListTextSink {
public:
    explicit Utf8Sink(bool compiled) : m_compiled(compiled) { m_buffer.reserve(1 << 20); }
    void append(QStringView text) override
    {
        // requiredSpace() gives the worst case for the text's length, so the buffer first grows by
        // that much, the encoder writes after the bytes already held, and truncate() cuts back to
        // the end it returned. Five ASCII characters thus leave five bytes, whatever was set
        // aside.
        const qsizetype used = m_buffer.size();
        m_buffer.resize(used + m_utf8.requiredSpace(text.size()));
        char* end = m_utf8.appendToBuffer(m_buffer.data() + used, text);
        m_buffer.truncate(end - m_buffer.constData());
        handOn();
    }
    // The one switch between the two ways: the compiled pass gets the buffer to write UTF-8 into
    // directly, the general pass gets null and hands its text to append().
    QByteArray* utf8Buffer() override { return m_compiled ? &m_buffer : nullptr; }
    void utf8Written() override { handOn(); }
    // Bytes already handed on plus those still waiting in the buffer, so the total is right
    // without a final flush.
    qint64 bytes() const { return m_bytes + m_buffer.size(); }

private:
    void handOn()
    {
        // Checked only after a write, so the buffer can pass 1 MiB by the last piece added.
        // truncate(0) keeps the allocated memory, where clear() would give it up and charge a new
        // allocation to the timing.
        if (m_buffer.size() >= (1 << 20)) {
            m_bytes += m_buffer.size();
            m_buffer.truncate(0);
        }
    }
    bool m_compiled;
    QByteArray m_buffer;
    qint64 m_bytes = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

struct Theme {
    const char* name;
    const char* body;
    Escaping escaping;
};

// One complete pass with its own expander and sink, so nothing they hold carries over to the next.
// The output size goes back through bytes, for comparing the two ways.
double nanosecondsPerFile(FakeRunHost& host, const FolderEntries& files, bool compiled, qint64& bytes)
{
    FileInfo fileInfo;
    TagExpander expander(fileInfo);
    Utf8Sink sink(compiled);
    qint32 errors = 0;
    QElapsedTimer timer;
    // Started before ListText is built, so its setup counts too, spread over all the files.
    timer.start();
    ListText text(host, expander, sink, errors, false,
                  [&](int, const QString&) { return std::make_unique<MemoryFolder>(files); });
    while (text.nextFile())
        text.body();
    text.footer();
    const double elapsed = double(timer.nsecsElapsed());
    bytes = sink.bytes();
    return elapsed / double(files.size());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Set before any text is formatted, so that whatever uses the default locale comes out the
    // same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const int count = argc > 1 ? QString(argv[1]).toInt() : benchSize(1000000, 1000);
    FolderEntries files;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file_%08d.txt", i);
        files.add(name);
        // add() comes first because the facts are set by index. The qint64 casts keep the products
        // out of int: i * 37 would overflow from i = 58,040,099 on, and the second product, about
        // 1.7e18, still fits in 64 bits.
        files.setFacts(i, {qint64(i) * 37, qint64(1709647629) * 1000000000});
    }
    // The Body templates and escapings of the starter themes.
    const Theme themes[] = {
        {"Basic List", "%filenumber  %filename  (%filesizeKB)", Escaping::None},
        {"Markdown List", "- `` %filename `` (%filesizeKB)", Escaping::Markdown},
        {"CSV", "\"%filenumber\",\"%filename\",\"%filebytes\",\"%filemodified\",\"%directory\"",
         Escaping::Csv},
        {"JSON",
         "  {\"name\": \"%filename\", \"directory\": \"%directory\", \"path\": \"%fullpath\", "
         "\"relativePath\": "
         "\"%relativepath\", \"size\": %filebytes, \"modified\": \"%filemodified\"}",
         Escaping::Json},
        {"HTML Table",
         "<tr><td class=\"number\">%filenumber</td><td>%filename</td><td "
         "class=\"size\">%filesizeKB</td><td><time "
         "datetime=\"%filemodified\">%filedate %filetime</time></td></tr>",
         Escaping::Xml},
    };
    const QString only = argc > 2 ? QString(argv[2]) : QString();
    const int rounds = benchSize(3, 1);
    for (const Theme& theme : themes) {
        FakeRunHost host;
        host.runValues.directories = {QStringLiteral("/home/user/Music/bench/")};
        host.runValues.insertHeader = false;
        host.runValues.insertFooter = false;
        host.runValues.bodyTemplate = QString::fromUtf8(theme.body);
        host.runValues.escapeValues = theme.escaping;
        std::vector<double> general, compiled;
        qint64 generalBytes = 0, compiledBytes = 0;
        for (int round = 0; round < rounds; ++round) {
            // Both ways run within each round, so a slow drift of the machine touches both alike.
            // A way left out gets the placeholder 1, which keeps the median and the ratio below
            // defined.
            general.push_back(only == "compiled" ? 1 : nanosecondsPerFile(host, files, false, generalBytes));
            compiled.push_back(only == "general" ? 1 : nanosecondsPerFile(host, files, true, compiledBytes));
        }
        std::sort(general.begin(), general.end());
        std::sort(compiled.begin(), compiled.end());
        // The middle of the sorted rounds: index 1 of three, or index 0 of the single tiny round.
        const double g = general[general.size() / 2];
        const double c = compiled[compiled.size() / 2];
        // With one way chosen, the other holds only placeholders and a byte count of 0, so neither
        // ratio nor size check is printed. Otherwise the check compares byte totals, not the text
        // itself.
        if (!only.isEmpty())
            std::printf("%-16s %d files: %s %6.0f ns a file\n", theme.name, count, qPrintable(only),
                        only == "general" ? g : c);
        else
            std::printf(
                "%-16s %d files: general %6.0f ns a file | compiled %6.0f ns a file (%.2fx faster) | %s\n",
                theme.name, count, g, c, g / c, generalBytes == compiledBytes ? "same size" : "SIZES DIFFER");
    }
    return 0;
}

// Timing of typing into the Body template of a theme with a 4 KB Body: every keystroke saves the
// whole template into the theme file. Reports the time per keystroke with the save, and without
// it (no theme current) for comparison.
// Usage: bench_typing [folder] [keystrokes]; the folder defaults to a temporary one.

#include "BenchSize.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Appends whole 68-character rows until the text is long enough, then cuts it to exactly size
// characters, so the last row may be partial: for 600, nine rows make 612 and the final 12
// characters go. main relies on the exact length when it checks the stored Body.
QString bodyTemplate(int size)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("<tr><td>%filenumber</td><td>%filename</td><td>%filesizeKB</td></tr>\u00AC");
    text.truncate(size);
    return text;
}

void typeKey(QWidget* target, QChar ch)
{
    // Letters map by their distance from 'A', so 'q' gives Key_A + 16; this holds for ASCII
    // letters only, and anything else is sent as a space key.
    const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    // Runs the work the key press queued, such as repainting, so that it counts in this
    // keystroke's time.
    QCoreApplication::processEvents();
}

struct Timing {
    double meanMicroseconds = 0;
    double medianMicroseconds = 0;
    double p90Microseconds = 0;
};

// Needs at least one keystroke, since it divides by the count and indexes the sorted times. The
// mean comes from the total and so includes the loop's own overhead.
Timing typeInto(QPlainTextEdit* editor, int keystrokes)
{
    const QString letters = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(size_t(keystrokes));
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < keystrokes; ++i) {
        QElapsedTimer one;
        one.start();
        typeKey(editor, letters[i % letters.size()]);
        nanoseconds.push_back(one.nsecsElapsed());
    }
    const qint64 all = total.nsecsElapsed();
    std::sort(nanoseconds.begin(), nanoseconds.end());
    // With 1000 keystrokes the median is sorted entry 500 and the 90% value entry 900; dividing by
    // 1000.0 turns nanoseconds into microseconds.
    return {all / 1000.0 / keystrokes, nanoseconds[nanoseconds.size() / 2] / 1000.0,
            nanoseconds[nanoseconds.size() * 9 / 10] / 1000.0};
}

void report(const char* what, const Timing& t)
{
    std::printf("%-40s mean %8.1f us   median %8.1f us   90%% %8.1f us\n", what, t.meanMicroseconds,
                t.medianMicroseconds, t.p90Microseconds);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the window, so the folder is removed only after the window is destroyed.
    QTemporaryDir temporary(
        argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-typing-XXXXXX") : QString());
    const int keystrokes = argc > 2 ? std::max(10, atoi(argv[2])) : benchSize(1000, 10);
    const QString folder = temporary.path();
    QDir(folder).mkdir(QStringLiteral("Themes"));
    QDir(folder).mkdir(QStringLiteral("Settings"));
    QDir(folder).mkdir(QStringLiteral("Data"));

    const QString theme = folder + QStringLiteral("/Themes/Bench.txt");
    INI::WriteIni("Header", "Header", bodyTemplate(600), theme);
    INI::WriteIni("Body", "Body Main", bodyTemplate(4096), theme);
    INI::WriteIni("Footer", "Footer", bodyTemplate(400), theme);
    INI::WriteIni("Options", "Convert Case", "0", theme);
    for (int i = 1; i <= 20; ++i)
        INI::WriteIni("Find And Replace", QStringLiteral("Find & Replace Entry %1").arg(i),
                      QStringLiteral("find %1\u00ACreplace %1").arg(i), theme);
    INI::WriteIni("Find And Replace", "Total Find & Replace", "20", theme);

    // The braces matter: with parentheses this would declare a function taking a ProgramFolder.
    WMain window{ProgramFolder(folder)};
    window.tagReference().DisplayCodes();
    window.themes().LoadThemes();
    window.show();
    QPlainTextEdit* body = window.controls().txtBody;
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();

    const qint64 before = QFileInfo(theme).size();
    std::printf("theme file %s, %lld bytes, Body %lld characters, %d keystrokes\n", qPrintable(theme),
                static_cast<long long>(before), static_cast<long long>(body->toPlainText().size()),
                keystrokes);

    // The saving run goes first, because clearing the current theme below ends the saves.
    const Timing saved = typeInto(body, keystrokes);
    const QString stored = INI::ReadIniWhole("Body", "Body Main", QString(), theme);
    // Each keystroke adds one character, so 1000 of them must leave 5096 stored; any other length
    // means the timing did not measure complete saves.
    if (stored.size() != 4096 + keystrokes) {
        std::printf("error: the stored Body holds %lld characters\n", static_cast<long long>(stored.size()));
        return 1;
    }
    report("keystroke with the automatic save", saved);

    // The same typing with no theme current: the editor's own cost, without any save.
    window.setThemeINI(QString());
    report("keystroke without a save", typeInto(body, keystrokes));
    return 0;
}

#pragma once
// The run's host without a window, for the tests and benchmarks of the run and the preview: it
// holds the run's values, records every hook the run calls, and answers as it is told. Header
// only, so that a benchmark uses it without the test helpers' library.

#include "controls/ControlValues.h"
#include "controls/ThemeKeys.h"
#include "run/RunHost.h"
#include "settings/StoredTemplate.h"

#include <QString>
#include <QStringList>
#include <functional>

class FakeRunHost : public RunHost {
public:
    // The designed values; headers and footers on, as in a new window.
    RunValues runValues = designedControlValues();
    // The stored Header and Footer: read from this theme file when one is named, else these texts.
    QString theme;
    QString header;
    QString footer;
    bool deleteAnswer = false;        // the answer to "Delete the partially created list?"
    bool progressIsDue = true;        // whether a progress line would be shown now
    std::function<void(int)> onYield; // called with the number of yields so far
    std::function<bool()> onStopAsked;

    QStringList statuses;
    QStringList progressLines;
    QStringList viewed;
    QStringList runStates;
    QStringList directoriesSeen; // every change of the current directory
    QStringList foldersNotRead;
    int questions = 0;
    int yields = 0;

    const RunValues& values() override { return runValues; }
    QString storedHeader() override
    {
        return theme.isEmpty() ? header : storedThemeTemplate(theme, ThemeKeys::Header);
    }
    QString storedFooter() override
    {
        return theme.isEmpty() ? footer : storedThemeTemplate(theme, ThemeKeys::Footer);
    }
    void status(const QString& text) override { statuses << text; }
    bool progressDue() override { return progressIsDue; }
    void progress(const QString& text) override { progressLines << text; }
    void yieldToEvents() override
    {
        ++yields;
        if (onYield)
            onYield(yields);
    }
    void runStateChanged(bool running) override { runStates << (running ? "Abort" : "Create List"); }
    void setCurrentDirectory(const QString& directory) override { directoriesSeen << directory; }
    bool confirmDeletePartialList() override
    {
        ++questions;
        return deleteAnswer;
    }
    void viewList(const QString& path) override { viewed << path; }
    bool stopRequested() override { return onStopAsked && onStopAsked(); }
    void folderNotRead(const QString& folder, const QString& reason) override
    {
        foldersNotRead << folder + " (" + reason + ")";
    }
};

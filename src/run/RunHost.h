#pragma once
// What the list run needs from the window beyond its values: the hooks through which it reports
// and asks. The main window implements it; tests and the command line implement it without widgets.

#include "run/ListInputs.h"

#include <QString>

class RunHost : public ListInputs {
public:
    // The status line, painted at once. The text follows the "&&" convention (StatusText.h).
    virtual void status(const QString& text) = 0;
    // A per-file progress line. progressDue() tells whether one would be shown now (at most one
    // per screen frame is seen), so the run formats only the lines that are shown.
    virtual bool progressDue() = 0;
    virtual void progress(const QString& text) = 0;
    // Called between every two files: where the host answers its user (the window looks at its
    // events at a bounded rate, not at every call).
    virtual void yieldToEvents() = 0;
    // The run has begun (caption "Abort", wait cursor) or ended (caption "Create List", cursor back).
    virtual void runStateChanged(bool running) = 0;
    // The current directory (the window's Tag).
    virtual void setCurrentDirectory(const QString& directory) = 0;
    // The question "Delete the partially created list?"; true for Yes.
    virtual bool confirmDeletePartialList() = 0;
    // Shows the finished list.
    virtual void viewList(const QString& path) = 0;

    // Asked often while the run counts, reads and orders folders, where it does not yield:
    // true stops the run there as an abort does.
    virtual bool stopRequested() { return false; }
    // A folder of a walk could not be read (it counts one error; the walk goes on without it).
    virtual void folderNotRead(const QString& /*folder*/, const QString& /*reason*/) {}
};

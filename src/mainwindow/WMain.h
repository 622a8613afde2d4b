#pragma once
// wMain: the main window. It owns the controls (the program's working state), runs the list
// through the engine, and hands the pages' behaviour to small helpers.

#include "fileinfo/FileInfo.h"
#include "mainwindow/ControlBinding.h"
#include "mainwindow/MainControls.h"
#include "run/ListRun.h"
#include "run/RunHost.h"
#include "settings/ProgramFolder.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

class DirectoryListEditor;
class FindReplaceEditor;
class PageSwitch;
class TagReferenceList;
class ThemeController;
class WPreview;

class WMain : public QWidget, private RunHost {
    Q_OBJECT
public:
    explicit WMain(const ProgramFolder& folder, QWidget* parent = nullptr);
    ~WMain() override;

    MainControls& controls() { return m_c; }
    // The controls of the control table.
    const ControlBinding& controlBinding() const { return m_binding; }
    const ProgramFolder& programFolder() const { return m_folder; }
    // The size of the designed layout, the window's size until the user changes it.
    QSize designedSize() const { return m_designedSize; }

    // Status: sets the status line and paints it at once.
    void Status(const QString& sText);
    // AbortList: ends the run in progress (the caption reads "Abort").
    void AbortList();
    // ViewText: shows a list in the viewer.
    void ViewText(const QString& sFilename);

    // The current directory (the window's Tag).
    const QString& tag() const { return m_tag; }

    // ThemeINI: the current theme file; empty until a theme is loaded.
    const QString& ThemeINI() const;
    void setThemeINI(const QString& path);

    ThemeController& themes() { return *m_themes; }
    DirectoryListEditor& directories() { return *m_directories; }
    TagReferenceList& tagReference() { return *m_tagReference; }

    // The run behind "Create List": its error counter and its clock.
    ListRun& listRun() { return m_run; }

    // The live preview of the list (the "Preview" button beside the Body template): made on first
    // use, shown and brought to the front.
    WPreview& openPreview();
    // The preview, or nullptr before it is first opened.
    WPreview* preview() const { return m_preview; }
    // How often a run lets the window answer its user, in milliseconds; 0 answers between every
    // two files (tests that act at a given file).
    void setAnswerInterval(int milliseconds);
    int answerInterval() const { return m_answerMilliseconds; }

    // The values that make a list's text, read where the run reads them.
    ListInputs& listInputs() { return *this; }

    // The controls' values as a run reads them now: read again from the widgets only after an
    // edit marked them stale.
    const RunValues& values() override;

Q_SIGNALS:
    // Emitted when the window closes, after the settings have been written.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdDoListClick();

    // RunHost
    void status(const QString& text) override { Status(text); }
    bool progressDue() override;
    void progress(const QString& text) override;
    void yieldToEvents() override;
    // Handles the window's events when the last look at them is long enough ago.
    void answerWhenDue();
    bool stopRequested() override;
    void runStateChanged(bool running) override;
    void setCurrentDirectory(const QString& directory) override { m_tag = directory; }
    bool confirmDeletePartialList() override;
    void viewList(const QString& path) override { ViewText(path); }
    QString storedHeader() override;
    QString storedFooter() override;
    void folderNotRead(const QString& folder, const QString& reason) override
    {
        // A million unreadable rows must not make the run a painting loop: at most one a frame;
        // the closing line counts them all.
        if (progressDue())
            Status(QStringLiteral("Could not read ") + folder + QStringLiteral(" (") + reason +
                   QLatin1Char(')'));
    }

    ProgramFolder m_folder;
    MainControls m_c;
    QSize m_designedSize;
    QString m_tag;
    ControlBinding m_binding;
    ControlValues m_values;    // the controls as values() last read them
    bool m_valuesStale = true; // an edit came after that read
    FileInfo m_fileInfo;
    ListRun m_run;
    QElapsedTimer m_lastPaint;
    QElapsedTimer m_lastAnswer; // when the run last let the window answer its user
    int m_answerMilliseconds;
    QString m_pendingProgress;
    PageSwitch* m_pageSwitch = nullptr;
    ThemeController* m_themes = nullptr;
    DirectoryListEditor* m_directories = nullptr;
    TagReferenceList* m_tagReference = nullptr;
    FindReplaceEditor* m_findReplace = nullptr;
    WPreview* m_preview = nullptr;
    QObject* m_previewLink = nullptr; // the context of the connections that keep the preview up to date
    bool m_closing = false;
};

// A check box counts as on only when it is checked (value 1), never when partly checked.
bool isOn(const class QCheckBox* box);

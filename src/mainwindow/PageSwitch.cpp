// The tab change of the main window: status text per tab, help text loaded and dropped.

#include "PageSwitch.h"

#include "controls/ControlTable.h"
#include "files/TextFile.h"
#include "mainwindow/MainControls.h"
#include "text/LineEnds.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <utility>

namespace {

// Leaving Help is recognised by this position but entering it by the caption below, so both must
// stay true of the same tab.
constexpr int kHelpTabIndex = 7;
const QLatin1String kHelpCaption("Help");

struct TabStatus {
    const char* caption;
    const char* text;
};

// Captions are compared character for character with the tab's own text, so the doubled "&&",
// which Qt draws as one "&", has to be kept here.
const TabStatus kTabStatus[] = {
    {"Main", "Select which directories' contents you would like to process and include in your list..."},
    {"Header", "Use this section to add an optional header to your list (enable/disable in Options)..."},
    {"Body",
     "The main section. Define how the body of the list should be created. Double-click to insert tag."},
    {"Footer", "Use this section to add an optional footer to your list (enable/disable in Options)..."},
    {"Find && Replace",
     "Easily Find && Replace certain characters/strings/etc within filenames in this section..."},
    {"Formatting", "Define how certain things should be laid out in your created list..."},
    {"Options",
     "Configure extra options in this section and observe the real-time image previewer during list "
     "creation..."},
    {"Help", "Get additional help here..."},
    {"Filters", "Choose what to leave out of your list, and how deep to go, in this section..."},
};

// The command line's control names, taken from the control table where the help text asks for them.
QString withControlNames(QString text)
{
    return text.replace(kControlNamesMark, wrappedOptionControlNames(4, 80));
}

} // namespace

// The tab already current is taken as the previous one, so the first change away from it is judged
// correctly.
PageSwitch::PageSwitch(MainControls& c, ProgramFolder folder, std::function<void(const QString&)> status,
                       QObject* parent)
    : QObject(parent), m_tabs(c.tabTab), m_help(c.txtHelp), m_folder(std::move(folder)),
      m_status(std::move(status)), m_previousIndex(c.tabTab->currentIndex())
{
    connect(m_tabs, &QTabWidget::currentChanged, this, &PageSwitch::tabChanged);
}

QString PageSwitch::statusTextFor(const QString& caption)
{
    for (const TabStatus& entry : kTabStatus) {
        if (caption == QLatin1String(entry.caption))
            return QString::fromUtf8(entry.text);
    }
    return {};
}

void PageSwitch::tabChanged(int index)
{
    // The signal carries only the new index, so the old one is read before it is overwritten.
    // Going from tab 7 to "Main" gives previous = 7, which empties the help box.
    const int previous = m_previousIndex;
    m_previousIndex = index;

    const QString caption = m_tabs->tabText(index);
    // The help file is read again on each entry; a move between two other tabs leaves the box
    // alone.
    if (caption == kHelpCaption)
        m_help->setPlainText(withControlNames(LineEnds::toLf(GetTextFromFile(m_folder.helpFile()))));
    else if (previous == kHelpTabIndex)
        m_help->clear();

    // With no tab left the index is -1 and the caption empty, so the last status stays. Calling an
    // empty std::function would throw, hence the second test.
    const QString text = statusTextFor(caption);
    if (!text.isEmpty() && m_status)
        m_status(text);
}

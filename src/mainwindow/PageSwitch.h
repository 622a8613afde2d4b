#pragma once
// What happens when the current tab of the main window changes: the tab's status text, and the
// help text loaded while the Help tab is current.

#include "settings/ProgramFolder.h"

#include <QObject>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QTabWidget;
struct MainControls;

class PageSwitch : public QObject {
    Q_OBJECT
public:
    PageSwitch(MainControls& c, ProgramFolder folder, std::function<void(const QString&)> status,
               QObject* parent = nullptr);

    // The status text for a tab caption (exact comparison); empty for a caption without one.
    static QString statusTextFor(const QString& caption);

private:
    void tabChanged(int index);

    QTabWidget* m_tabs;
    QPlainTextEdit* m_help;
    ProgramFolder m_folder;
    std::function<void(const QString&)> m_status;
    int m_previousIndex;
};

#pragma once
// Placeholder for the FindReplaceEditor of the main window.

#include <QObject>

class WMain;

class FindReplaceEditor : public QObject {
    Q_OBJECT
public:
    explicit FindReplaceEditor(WMain& window);

private:
    WMain& m_window;
};

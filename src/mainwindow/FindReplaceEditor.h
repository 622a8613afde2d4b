#pragma once
// The "Find & Replace" page: adding and removing the pairs of the current theme, the two lists
// kept in step, and the "¬" kept out of both input boxes.

#include "run/StatusText.h"

#include <QObject>

class QLineEdit;
class QListWidget;
class QWidget;
class ThemeController;
struct MainControls;

class FindReplaceEditor : public QObject {
    Q_OBJECT
public:
    // The pairs are stored through themes; window is the parent of the editor and of its questions.
    FindReplaceEditor(MainControls& c, ThemeController& themes, StatusLine status, QWidget* window);

private:
    void cmdAddFindAndReplaceClick();
    void cmdRemoveSelectedClick();
    void cmdRemoveAllClick();
    // Rewrites the stored section from the lists: entries 1 to n, then the count n.
    bool storeAllPairs(QString* error);
    void showFailure(const QString& what, const QString& reason);

    MainControls& m_c;
    ThemeController& m_themes;
    StatusLine m_status;
    QWidget* m_window;
};

// Removes every "¬" from a line edit's text, keeping the caret where it was in the rest.
void removeLineBreakMarks(QLineEdit* edit);
// Makes row the current row of list too, unless it already is.
void followCurrentRow(QListWidget* list, int row);

#pragma once
// The "Find & Replace" page: adding and removing the pairs of the current theme, the two lists
// kept in step, and the "¬" kept out of both input boxes.

#include <QObject>

class QLineEdit;
class QListWidget;
class WMain;

class FindReplaceEditor : public QObject {
    Q_OBJECT
public:
    explicit FindReplaceEditor(WMain& window);

private:
    void cmdAddFindAndReplaceClick();
    void cmdRemoveSelectedClick();
    void cmdRemoveAllClick();
    // Rewrites the stored section from the lists: entries 1 to n, then the count n.
    bool storeAllPairs(QString* error);
    void showFailure(const QString& what, const QString& reason);

    WMain& m_window;
};

// Removes every "¬" from a line edit's text, keeping the caret where it was in the rest.
void removeLineBreakMarks(QLineEdit* edit);
// Makes row the current row of list too, unless it already is.
void followCurrentRow(QListWidget* list, int row);

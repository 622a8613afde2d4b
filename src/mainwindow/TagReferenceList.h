#pragma once
// Placeholder for the TagReferenceList of the main window.

#include <QObject>

class WMain;

class TagReferenceList : public QObject {
    Q_OBJECT
public:
    explicit TagReferenceList(WMain& window);

    // Fills the tag reference list and the case styles, once at start-up.
    void DisplayCodes();

private:
    WMain& m_window;
};

#pragma once
// Placeholder for the DirectoryListEditor of the main window.

#include <QObject>

class WMain;

class DirectoryListEditor : public QObject {
    Q_OBJECT
public:
    explicit DirectoryListEditor(WMain& window);

    // Appends the entries of Dirs.txt to the directory list, once at start-up.
    void LoadDirectories();
    // Writes the directory list to Dirs.txt; false (and a status line) when it could not.
    bool SaveDirectories();

private:
    WMain& m_window;
};

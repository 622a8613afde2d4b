#pragma once
// The directory list on the Main page: adding, editing and removing directories, keeping
// Settings/Dirs.txt in step with the list, and choosing the list file with the save dialog.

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdSelectDirClick();
    void editCurrentDirectory();
    void cmdRemoveSelectedDirectoriesClick();
    void cmdRemoveAllDirectoriesClick();
    void cmdSaveListClick();

    WMain& m_window;
};

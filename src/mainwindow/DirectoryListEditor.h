#pragma once
// The directory list on the Main page: adding, editing and removing directories, keeping
// Settings/Dirs.txt in step with the list, and choosing the list file with the save dialog.

#include "mainwindow/StatusText.h"
#include "settings/ProgramFolder.h"

#include <QObject>

struct MainControls;
class QWidget;

class DirectoryListEditor : public QObject {
    Q_OBJECT
public:
    // window is the parent of the helper and of the dialogs it opens.
    DirectoryListEditor(MainControls& c, ProgramFolder folder, StatusLine status, QWidget* window);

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

    MainControls& m_c;
    ProgramFolder m_folder;
    StatusLine m_status;
    QWidget* m_window;
};

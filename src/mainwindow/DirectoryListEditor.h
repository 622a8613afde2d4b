#pragma once
// The directory list on the Main page: adding (with the folder picker or by dropping folders
// from a file manager), editing and removing directories, keeping Settings/Dirs.txt in step with
// the list, and choosing the list file with the save dialog.

#include "run/StatusText.h"
#include "settings/ProgramFolder.h"

#include <QObject>
#include <QStringList>

struct MainControls;
class QMimeData;
class QWidget;

class DirectoryListEditor : public QObject {
    Q_OBJECT
public:
    // window is the parent of the helper and of the dialogs it opens.
    DirectoryListEditor(MainControls& c, ProgramFolder folder, StatusLine status, QWidget* window);

    // Appends the entries of Dirs.txt to the directory list, once at start-up.
    void LoadDirectories();
    // Adds these folders at the end of the directory list, as "Add Directory" adds one, and
    // writes Dirs.txt (folders given on the command line, dropped, or handed over).
    void addDirectories(const QStringList& paths);
    // Writes the directory list to Dirs.txt; false (and a status line) when it could not.
    bool SaveDirectories();

    // The rows that dropping these data adds: each local folder, and the folder of each local
    // file, once each, ending with "/". Nothing for a link to the web or a text.
    static QStringList droppedDirectories(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdSelectDirClick();
    void addDirectory(QString path);
    void editCurrentDirectory();
    void cmdRemoveSelectedDirectoriesClick();
    void cmdRemoveAllDirectoriesClick();
    void cmdSaveListClick();

    MainControls& m_c;
    ProgramFolder m_folder;
    StatusLine m_status;
    QWidget* m_window;
    QObject* m_viewport = nullptr; // the list's viewport, where the filter is installed
    bool m_dragUsable = false;     // the drag in progress carries a folder or a file
};

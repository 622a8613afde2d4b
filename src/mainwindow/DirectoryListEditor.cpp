// The directory list and the list file on the Main page.

#include "DirectoryListEditor.h"

#include "run/StatusText.h"
#include "settings/PendingSaves.h"

#include "controls/ValueStore.h"
#include "dialogs/Dialogs.h"
#include "mainwindow/MainControls.h"
#include "settings/DirectoryListFile.h"
#include "widgets/ItemTexts.h"

#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <utility>

namespace {

// A row of the directory list names a folder with a "/" at its end.
QString asDirectoryRow(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

// The window owns this object as its parent. The controls are kept by reference, so c must outlive
// it.
DirectoryListEditor::DirectoryListEditor(MainControls& c, ProgramFolder folder, StatusLine status,
                                         QWidget* window)
    : QObject(window), m_c(c), m_folder(std::move(folder)), m_status(std::move(status)), m_window(window)
{
    connect(c.cmdSelectDir, &QPushButton::clicked, this, &DirectoryListEditor::cmdSelectDirClick);
    connect(c.cmdRemoveSelectedDirectories, &QPushButton::clicked, this,
            &DirectoryListEditor::cmdRemoveSelectedDirectoriesClick);
    connect(c.cmdRemoveAllDirectories, &QPushButton::clicked, this,
            &DirectoryListEditor::cmdRemoveAllDirectoriesClick);
    connect(c.cmdSaveList, &QPushButton::clicked, this, &DirectoryListEditor::cmdSaveListClick);
    // A double-click anywhere in the list edits the current row, also below the last row. Folders
    // dropped anywhere on it are added at its end.
    m_viewport = c.lvwDirectories->viewport();
    m_viewport->installEventFilter(this);
    c.lvwDirectories->setAcceptDrops(true);
    c.lvwDirectories->viewport()->setAcceptDrops(true);
}

// A file stands for the folder it is in. Dropping /a/x.txt and /a/y.txt gives "/a/" once, because
// the second row is already in rows. Rows already in the list on screen are not compared.
QStringList DirectoryListEditor::droppedDirectories(const QMimeData* data)
{
    QStringList rows;
    if (!data || !data->hasUrls())
        return rows;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        QString row;
        // isDir follows symbolic links, so a link to a folder counts as a folder. A path that does
        // not exist passes neither test and leaves row empty.
        if (info.isDir())
            row = asDirectoryRow(info.filePath());
        else if (info.exists())
            row = asDirectoryRow(info.absolutePath());
        if (!row.isEmpty() && !rows.contains(row))
            rows.append(row);
    }
    return rows;
}

void DirectoryListEditor::LoadDirectories()
{
    QListWidget* list = m_c.lvwDirectories;
    const QStringList rows = readDirectoryList(m_folder.dirsFile());
    // Measuring every row's text would keep a window with a million rows from answering for
    // seconds; a list that long takes the first row's height for all (a short one is as before).
    constexpr qsizetype kManyRows = 10000;
    if (rows.size() > kManyRows)
        list->setUniformItemSizes(true);
    list->addItems(rows);
}

bool DirectoryListEditor::SaveDirectories()
{
    // The whole list is taken from the widget on each save, so rows edited since the last save are
    // written as well.
    const QStringList entries = itemTexts(m_c.lvwDirectories);
    const QString path = m_folder.dirsFile();
    QString reason;
    if (PendingSaves::writeDirectories(path, entries, &reason))
        return true;
    // The list on screen stays as it is; the file keeps its old content.
    m_status(forStatus(QStringLiteral("The directory list could not be saved to ") + path +
                       QStringLiteral(": ") + reason + QLatin1Char('.')));
    return false;
}

// Returning true keeps an event from the list's own handling; breaking out of the switch hands it
// on.
bool DirectoryListEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is compared as it was when the filter was installed: while the window is being
    // destroyed, the list may still send events.
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The edit dialog runs first, and the double-click still reaches the list afterwards.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            editCurrentDirectory();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The list's own drag handling knows only its rows: every drag is answered here.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Worked out once when the drag enters, because droppedDirectories asks the file system
        // about the local URLs and move events arrive in quick succession. The moves reuse the
        // answer from m_dragUsable.
        if (event->type() == QEvent::DragEnter)
            m_dragUsable = !droppedDirectories(drag->mimeData()).isEmpty();
        // Only a copy is accepted, so the source is never told that its folders were moved and may
        // be deleted. A source that does not offer copying is refused.
        if (m_dragUsable && (drag->possibleActions() & Qt::CopyAction)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_dragUsable = false;
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList rows = droppedDirectories(drop->mimeData());
        // Qt sends no leave event after a drop, so the flag is reset here as well.
        m_dragUsable = false;
        if (rows.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The rows are added first and saved once after the loop, so a drop of five folders writes
        // the list once.
        for (const QString& row : rows)
            addDirectory(row);
        SaveDirectories();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DirectoryListEditor::cmdSelectDirClick()
{
    const QString path = DialogLayer::current().pickFolder(
        m_window, QStringLiteral("Select the folder to list the contents of..."), QDir::homePath());
    // Tested before addDirectory, which would turn an empty path into "/", the root folder.
    if (path.isEmpty()) {
        m_status(QStringLiteral("No directory selected..."));
        return;
    }
    addDirectory(path);
    SaveDirectories();
}

void DirectoryListEditor::addDirectories(const QStringList& paths)
{
    // Nothing to add means no save either, so the file is not written for an empty command line.
    if (paths.isEmpty())
        return;
    for (const QString& path : paths)
        addDirectory(path);
    SaveDirectories();
}

// Adds the row on screen only; the callers save afterwards, which lets several rows share one
// write. A folder already in the list is added again.
void DirectoryListEditor::addDirectory(QString path)
{
    path = asDirectoryRow(path);
    m_c.lvwDirectories->addItem(path);
    m_status(forStatus(QStringLiteral("Added directory to scan list: ") + path + QStringLiteral(" ...")));
}

void DirectoryListEditor::editCurrentDirectory()
{
    // A double-click below the last row lands here too, so there may be a current row or none.
    QListWidgetItem* item = m_c.lvwDirectories->currentItem();
    if (!item)
        return;
    const QString answer =
        DialogLayer::current().promptText(m_window, QStringLiteral("Enter or modify the selected path..."),
                                          QStringLiteral("Edit path..."), item->text());
    // The edit reaches Dirs.txt with the next add or removal.
    if (!answer.isEmpty())
        item->setText(answer);
}

void DirectoryListEditor::cmdRemoveSelectedDirectoriesClick()
{
    QListWidget* list = m_c.lvwDirectories;
    // Runs from the end because takeItem moves the later rows up. With rows 1 and 2 selected, an
    // ascending loop would take row 1, find the old row 2 in its place and step past it. takeItem
    // also gives up ownership, hence the delete.
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected())
            delete list->takeItem(i);
    // Saves even when no row was selected, which also stores earlier edits.
    SaveDirectories();
}

void DirectoryListEditor::cmdRemoveAllDirectoriesClick()
{
    // No is the default answer, since the save that follows replaces the stored list with an empty
    // one.
    if (!DialogLayer::current().askYesNo(m_window, QStringLiteral("Remove All..."),
                                         QStringLiteral("Remove all the directories?"),
                                         DialogLayer::Default::No))
        return;
    m_c.lvwDirectories->clear();
    SaveDirectories();
}

void DirectoryListEditor::cmdSaveListClick()
{
    QLineEdit* output = m_c.txtOutputFile;
    const QString path = DialogLayer::current().pickSaveFile(
        m_window, QStringLiteral("Save the created list as..."), m_folder.downloadFolder(), output->text());
    if (path.isEmpty()) {
        m_status(QStringLiteral("No new filename for list entered - keeping old filename."));
        return;
    }
    // The box is set before the name is stored, so a failed save does not undo the choice. The
    // failure message comes after the success message below.
    output->setText(path);
    m_status(forStatus(QStringLiteral("New list filename entered: ") + path + QStringLiteral(" ...")));
    const QString iniFile = m_folder.iniFile();
    QString reason;
    // The box keeps the chosen name for this session either way; only remembering it failed.
    if (!storeSetting(Setting::SaveList, path, iniFile, &reason, WhenFailed::Report))
        m_status(forStatus(QStringLiteral("The list file name could not be saved to ") + iniFile +
                           QStringLiteral(": ") + reason + QLatin1Char('.')));
}

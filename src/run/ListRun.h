#pragma once
// The list creation run: counts the files, writes the expanded header, one expanded Body block
// per file and the expanded footer into the list file, and hands the file to the viewer.

#include "fileinfo/FileInfo.h"
#include "listing/ListingOptions.h"
#include "tags/TagExpander.h"

#include <QString>
#include <memory>
#include <vector>

class RowFiles;
class RunHost;

class ListRun {
public:
    ListRun(RunHost& host, FileInfo& fileInfo);
    ~ListRun();

    // The whole run; returns when it has finished or been aborted.
    void run();
    // AbortList: ends the run in progress, asks whether to delete the partial list.
    void abort();
    bool isRunning() const;

    // CountFiles: the number of files in all chosen directories, as the run lists them. Takes the
    // listing options for the run that follows.
    qint32 CountFiles();

    qint32 errors() const { return m_errors; }
    // Why the list could not be written, or the empty text when it was written.
    const QString& writeError() const { return m_writeError; }
    // How many files each entry of the directory list gave in the last run, in their order.
    const QList<qsizetype>& filesListed() const { return m_filesListed; }

    TagExpander& expander() { return m_expander; }

private:
    struct State;
    struct KeptFolder;
    bool stopNow() const;
    // "Enable progress status", as it is now.
    bool progressShown();
    void folderNotRead(const QByteArray& path, int error);
    std::unique_ptr<RowFiles> walkRow(int row, const QString& entry);

    RunHost& m_host;
    TagExpander m_expander;
    qint32 m_errors = 0;
    QString m_writeError;
    QList<qsizetype> m_filesListed;
    std::shared_ptr<State> m_state;
    ListingOptions m_listing;
    bool m_countStopped = false;
    std::vector<KeptFolder> m_kept; // what the count read of each row, for the run
    int m_foldersNotRead = 0;
    QString m_firstFolderNotRead;
};

#pragma once
// One window for one set of settings: "quorva [FOLDER...]" started while a window on the same
// settings is open hands its folders (if any) to that window, which adds them as "Add Directory"
// does and comes to the front, as a file manager's "Open with" expects.

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <functional>

// Where the window on the settings file iniFile listens: a socket in the user's runtime folder,
// which only the user can enter.
QString handOffSocket(const QString& iniFile);

// Gives folders to the window listening at socket. True once that window has taken them; false
// when there is none (or it does not answer), and this start opens a window of its own. A window
// that is still coming up is waited for up to startingMs until it listens.
bool handFoldersToRunningWindow(const QString& socket, const QStringList& folders, int startingMs = 0);

// The right to be the window on one set of settings: an advisory lock on a file beside the
// socket, taken before anything else and held for the window's life, which the system lets go
// however the process ends. Of two starts at the same moment only one holds it, so only one opens
// a window; the other hands its folders over once that one listens.
class WindowClaim {
public:
    explicit WindowClaim(const QString& socket);
    ~WindowClaim();
    WindowClaim(const WindowClaim&) = delete;
    WindowClaim& operator=(const WindowClaim&) = delete;
    // False when another window on these settings holds it (or is coming up).
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Listens at socket for the folders of later starts and gives each start's folders to take. A
// socket left by a window that was killed is taken over.
class FolderReceiver : public QObject {
public:
    FolderReceiver(const QString& socket, std::function<void(const QStringList&)> take);

private:
    void receive(QLocalSocket* connection);

    QLocalServer m_server;
    std::function<void(const QStringList&)> m_take;
};

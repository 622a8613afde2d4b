// Handing the folders of a later start to the open window, over a local socket.

#include "WindowHandOff.h"

#include "text/NameBytes.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The folders as sent: each name's bytes and a NUL (no file name holds one), then one more NUL.
// What a start can send is bounded, so that a stray client cannot fill the window's memory.
constexpr qint64 kMostBytes = 4 << 20;
constexpr int kWaitMs = 5000;
constexpr char kTaken[] = "taken\n";

} // namespace

QString handOffSocket(const QString& iniFile)
{
    // QStandardPaths makes the runtime folder for the user alone when XDG_RUNTIME_DIR is unset.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QByteArray settings = QFile::encodeName(QDir::cleanPath(QDir(iniFile).absolutePath()));
    return runtime + QStringLiteral("/quorva-") +
           QString::fromLatin1(
               QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex().left(32));
}

bool handFoldersToRunningWindow(const QString& socket, const QStringList& folders, int startingMs)
{
    QLocalSocket connection;
    const QDeadlineTimer starting(startingMs);
    for (;;) {
        connection.connectToServer(socket);
        if (connection.waitForConnected(kWaitMs))
            break;
        // No one listens yet: a window that holds the claim may still be coming up.
        if (starting.hasExpired())
            return false;
        QThread::msleep(20);
    }
    QByteArray message;
    for (const QString& folder : folders)
        message += encodeName(folder) + '\0';
    message += '\0';
    connection.write(message);
    if (!connection.waitForBytesWritten(kWaitMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && connection.waitForReadyRead(kWaitMs))
        answer += connection.readAll();
    return answer == kTaken;
}

WindowClaim::WindowClaim(const QString& socket)
{
    const QByteArray lockFile = QFile::encodeName(socket + QStringLiteral(".lock"));
    m_fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file (a runtime folder that cannot be written) every start is a window of
    // its own, as the socket alone would have it.
    m_held = m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

WindowClaim::~WindowClaim()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderReceiver::FolderReceiver(const QString& socket, std::function<void(const QStringList&)> take)
    : m_take(std::move(take))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socket) && m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // A socket that no window answers at is a killed window's: removed and taken. One that
        // answers is another open window's, which keeps it.
        QLocalSocket probe;
        probe.connectToServer(socket);
        if (probe.waitForConnected(kWaitMs))
            return;
        QLocalServer::removeServer(socket);
        m_server.listen(socket);
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = m_server.nextPendingConnection()) {
            connect(connection, &QLocalSocket::readyRead, this, [this, connection] { receive(connection); });
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            receive(connection);
        }
    });
}

void FolderReceiver::receive(QLocalSocket* connection)
{
    QByteArray message = connection->property("message").toByteArray() + connection->readAll();
    if (message.size() > kMostBytes) {
        connection->abort();
        return;
    }
    if (!message.endsWith(QByteArray(2, '\0')) && message != QByteArray(1, '\0')) {
        connection->setProperty("message", message);
        return;
    }
    connection->setProperty("message", QByteArray());
    QStringList folders;
    for (const QByteArray& name : message.split('\0'))
        if (!name.isEmpty())
            folders.append(decodeName(name));
    m_take(folders);
    connection->write(kTaken);
    connection->disconnectFromServer();
}

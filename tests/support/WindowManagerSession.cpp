// Xvfb with openbox on a display of its own, and a few questions to the X tools about windows.

#include "WindowManagerSession.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QtTest>

namespace {

// Each wait gets this limit afresh, so a start that fails at openbox can take about twice as long.
constexpr int kStartMilliseconds = 10000;

// Asks ready again and again with 50 ms between. The clock is read only between calls, so a call
// that blocks, such as one that runs tool(), can carry the wait past the limit.
bool waitFor(const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartMilliseconds) {
        if (ready())
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

WindowManagerSession::WindowManagerSession(QSize screen)
{
    // All four programs are looked up before any is started, so a missing one leaves both
    // processes unstarted and m_display empty, which is what ok() reads.
    for (const char* program : {"Xvfb", "openbox", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            m_problem = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
            return;
        }
    }
    // Xvfb chooses a free display and writes its number to the descriptor named.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // Only the error output is thrown away. Standard output has to stay readable, as the display
    // number comes through it.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    // The number can arrive in pieces, and only the newline proves it whole: "1" may be the start
    // of "12". A server that has exited ends the wait early, and the second test for the newline
    // then tells that case from success.
    if (!waitFor([&] {
            m_server.waitForReadyRead(50);
            number += m_server.readAllStandardOutput();
            return number.contains('\n') || m_server.state() == QProcess::NotRunning;
        }) ||
        !number.contains('\n')) {
        m_problem = QStringLiteral("Xvfb did not start");
        return;
    }
    // Output "99\n" becomes ":99".
    const QByteArray display = ':' + number.trimmed();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    m_manager.setProcessEnvironment(environment);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("openbox"), {});
    // Set before the wait because tool() takes its display from m_display. Until openbox answers,
    // ok() is therefore true too early, which is why a failed wait clears it again.
    m_display = display;
    // A window manager that follows the EWMH standard sets this property on the root window, so
    // its presence shows that openbox has taken over the display and not merely that its process
    // runs.
    if (!waitFor([&] {
            return tool(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"));
        })) {
        m_display.clear();
        m_problem = QStringLiteral("openbox did not start");
    }
}

WindowManagerSession::~WindowManagerSession()
{
    // The window manager goes first, as it is a client of the server. Each process gets three
    // seconds to end by itself before it is killed.
    for (QProcess* process : {&m_manager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(1000);
    }
}

QString WindowManagerSession::tool(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A timeout, a failed start and an error code all give an empty string, so the callers'
    // searches find nothing and report no value. On a timeout the QProcess destructor ends the
    // tool.
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::optional<QPoint> WindowManagerSession::frameTopLeft(quintptr window) const
{
    const QString id = QString::number(window);
    const QString extents =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch margins =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    // xwininfo's absolute corner is the window's own origin on the root; xdotool's geometry adds
    // the offset inside the frame a second time.
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QRegularExpressionMatch x =
        QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info);
    const QRegularExpressionMatch y =
        QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    // Both tools must have answered in full. With the window's corner at 101, 125 and extents 1,
    // 1, 24, 5 the frame starts at 100, 101: left is the first number, top the third.
    if (!margins.hasMatch() || !x.hasMatch() || !y.hasMatch())
        return std::nullopt;
    // _NET_FRAME_EXTENTS holds left, right, top, bottom.
    return QPoint(x.captured(1).toInt() - margins.captured(1).toInt(),
                  y.captured(1).toInt() - margins.captured(3).toInt());
}

QStringList WindowManagerSession::netWmState(quintptr window) const
{
    const QString state = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                         QStringLiteral("_NET_WM_STATE")});
    // Output such as "_NET_WM_STATE(ATOM) = A, B" gives the list A, B. Without the property there
    // is no equals sign, and the list is empty.
    const qsizetype equals = state.indexOf(u'=');
    if (equals < 0)
        return {};
    QStringList atoms;
    for (const QString& atom : state.mid(equals + 1).split(u','))
        if (!atom.trimmed().isEmpty())
            atoms << atom.trimmed();
    return atoms;
}

std::optional<QPoint> WindowManagerSession::settledFrameTopLeft(QWidget* window) const
{
    std::optional<QPoint> frame, last;
    for (int tries = 0; tries < 100; ++tries) {
        // qWait runs the event loop, which a plain sleep would not, so Qt can take in the window
        // manager's messages and update frameGeometry().
        QTest::qWait(50);
        frame = frameTopLeft(window->winId());
        // Two equal readings in a row show that the frame stands still. The last condition waits
        // until Qt has learned of the frame as well, so a window that gets no border runs through
        // all the tries.
        if (frame && frame == last && window->frameGeometry() != window->geometry())
            return frame;
        // A missing reading is kept too, so a frame must then be seen twice afresh.
        last = frame;
    }
    return std::nullopt;
}

void WindowManagerSession::useForThisProcess() const
{
    // Without a running session the environment stays as it was, so the process keeps the platform
    // it would have used.
    if (!ok())
        return;
    qputenv("DISPLAY", m_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The private display has no session bus; the X11 platform's attempt to reach one would
    // only leave libdbus's buffer behind for the leak checker.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

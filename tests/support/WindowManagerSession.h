#pragma once
// A private X display with a real window manager, for checks that the offscreen platform cannot
// make (window frames, their positions, the task bar). Xvfb picks a free display; openbox manages it.

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class WindowManagerSession {
public:
    // Starts Xvfb with a screen of this size and openbox when both are installed; ok() tells
    // whether they run.
    explicit WindowManagerSession(QSize screen = QSize(1280, 1024));
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool ok() const { return !m_display.isEmpty(); }
    // Why the session could not start, for a skip message.
    const QString& problem() const { return m_problem; }
    // ":N", for DISPLAY.
    const QByteArray& display() const { return m_display; }

    // Output of an X tool (xprop, xwininfo, xdotool) run on this display; empty when it fails.
    QString tool(const QString& program, const QStringList& arguments) const;
    // The top-left of a managed window's frame on the screen, as the X server and the window
    // manager report it (the window's position less its _NET_FRAME_EXTENTS); no value while the
    // window has no frame yet.
    std::optional<QPoint> frameTopLeft(quintptr window) const;
    // The atoms of a window's _NET_WM_STATE.
    QStringList netWmState(quintptr window) const;
    // The frame's top-left once the window manager has framed the window and it stands still;
    // no value when that does not happen within a few seconds.
    std::optional<QPoint> settledFrameTopLeft(QWidget* window) const;
    // Points this process at the session's display (before its application starts), when the
    // session runs.
    void useForThisProcess() const;

private:
    QProcess m_server;
    QProcess m_manager;
    QByteArray m_display;
    QString m_problem;
};

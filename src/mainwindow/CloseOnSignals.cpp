// The signals reach the event loop through a pipe: a handler may do almost nothing itself.

#include "CloseOnSignals.h"

#include "files/TemporaryFiles.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> closeAsked{false};

// Only async-signal-safe calls here.
extern "C" void onCloseSignal(int signal)
{
    if (closeAsked.exchange(true)) {
        TemporaryFiles::removeAllInUse();
        ::_exit(128 + signal);
    }
    const char byte = char(signal);
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // A full pipe already holds a request to close.
    }
}

} // namespace

void closeOnSignals(QWidget* window)
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // The main window first, with its usual shut-down; then every other window (an open
        // viewer asks about its changes as its close box does), so that the program ends.
        window->close();
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window && other->isVisible())
                other->close();
        }
    });
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// A message handler that stands in front of whichever handler is installed while at least one
// thread measures a picture, and drops what the measuring threads say when the handler behind it
// is Qt's default one.

#include "QuietPictureReading.h"

#include <QtGlobal>

#include <mutex>

namespace {

// Qt's own handler, which writes to standard error: what installing none gives back, learnt before
// main() runs, when no handler is installed yet.
const QtMessageHandler qtDefaultHandler = qInstallMessageHandler(nullptr);

std::mutex handlerMutex;
int measuringThreads = 0;               // guarded by handlerMutex
QtMessageHandler nextHandler = nullptr; // the handler in place before ours; guarded by handlerMutex
thread_local int measuring = 0;
thread_local QString measuredPicture; // the outermost measuring's picture on this thread

void dropWhileMeasuring(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler next = nullptr;
    {
        const std::lock_guard lock(handlerMutex);
        next = nextHandler;
    }
    if (measuring > 0 && type != QtFatalMsg && (!next || next == qtDefaultHandler))
        return;
    if (next) {
        if (measuring > 0 && !measuredPicture.isEmpty())
            next(type, context, measuredPicture + QStringLiteral(": ") + text);
        else
            next(type, context, text);
    }
}

} // namespace

QuietPictureReading::QuietPictureReading(const QString& picture)
{
    if (measuring++ > 0)
        return;
    measuredPicture = picture;
    const std::lock_guard lock(handlerMutex);
    if (measuringThreads++ == 0) {
        const QtMessageHandler previous = qInstallMessageHandler(dropWhileMeasuring);
        if (previous != dropWhileMeasuring)
            nextHandler = previous;
    }
}

QuietPictureReading::~QuietPictureReading()
{
    if (--measuring > 0)
        return;
    measuredPicture.clear();
    const std::lock_guard lock(handlerMutex);
    if (--measuringThreads == 0) {
        // Put back the handler from before, unless another was installed over ours meanwhile:
        // that one stays, and ours, which it may call, still hands on to the one from before.
        const QtMessageHandler current = qInstallMessageHandler(nextHandler);
        if (current != dropWhileMeasuring)
            qInstallMessageHandler(current);
    }
}

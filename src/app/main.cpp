// Quorva: the window program, or with arguments, list creation from the command line.

#include "CommandLine.h"
#include "HeadlessRun.h"
#include "Startup.h"
#include "WMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    if (argc > 1) {
        // No window and no display: the list engine needs QtCore (and QtGui's picture readers).
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quorva"));
        const CommandLineRequest request = parseCommandLine(QCoreApplication::arguments().mid(1));
        return runCommandLine(request, ProgramFolder::ofApplication(), stderr);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorva"));
    // Ties the windows to the installed menu entry, and gives them its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorva.Quorva"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quorva.Quorva.svg")));
    auto window = startQuorva(ProgramFolder::ofApplication());
    return app.exec();
}

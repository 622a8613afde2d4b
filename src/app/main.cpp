// Quorva: the window program, or with arguments, list creation from the command line.

#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"
#include "mainwindow/CloseOnSignals.h"
#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineRequest request = parseCommandLine(arguments);
    if (request.action != CommandLineRequest::Action::Window) {
        // No window and no display: the list engine needs QtCore (and QtGui's picture readers).
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quorva"));
        return runCommandLine(request, ProgramFolder::ofApplication(), stderr);
    }
    // The standard options of Qt programs (-platform, -style, ...) are QApplication's to read.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorva"));
    // Ties the windows to the installed menu entry, and gives them its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorva.Quorva"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quorva.Quorva.svg")));
    auto window = startQuorva(ProgramFolder::ofApplication());
    closeOnSignals(window.get());
    return app.exec();
}

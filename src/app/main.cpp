// Quorva: the window program, or with arguments, list creation from the command line.

#include "app/WindowHandOff.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"
#include "mainwindow/CloseOnSignals.h"
#include "mainwindow/DirectoryListEditor.h"
#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "text/NameBytes.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(decodeName(argv[i])); // a folder's name keeps its bytes
    const CommandLineRequest request = parseCommandLine(arguments);
    if (request.action != CommandLineRequest::Action::Window) {
        // No window and no display: the list engine needs QtCore (and QtGui's picture readers).
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quorva"));
        // Only a list that is made gives a new user the starter themes: help, the version, the
        // lists and a bad argument write nothing anywhere.
        const ProgramFolder folder = request.action == CommandLineRequest::Action::CreateList
                                         ? ProgramFolder::ofApplication()
                                         : ProgramFolder::locate(QCoreApplication::applicationDirPath(),
                                                                 ProgramFolder::userConfigHome());
        return runCommandLine(request, folder, stderr);
    }
    // The standard options of Qt programs (-platform, -style, ...) are QApplication's to read.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorva"));
    // Ties the windows to the installed menu entry, and gives them its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorva.Quorva"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.quorva.Quorva.svg")));
    const ProgramFolder folder = ProgramFolder::ofApplication();
    // "quorva FOLDER...", as a file manager starts it: the folders join the directory list, of
    // the window already open on these settings if there is one. Two windows on one settings
    // folder would each save their own texts over the other's, so a later start, with folders
    // or without, brings the open window to the front instead of opening a second one.
    QStringList folders;
    for (const QString& argument : request.directories)
        folders.append(QFileInfo(argument).absoluteFilePath());
    const QString socket = handOffSocket(folder.iniFile());
    const WindowClaim claim(socket);
    // A start that finds the claim held waits a few seconds for that window to listen.
    constexpr int kStartingMs = 10000;
    if (handFoldersToRunningWindow(socket, folders, claim.held() ? 0 : kStartingMs)) {
        std::fputs(folders.isEmpty()
                       ? "quorva: a window is already open on these settings; it was brought to the front\n"
                       : "quorva: a window is already open on these settings; the folders were added to it\n",
                   stderr);
        return 0;
    }
    // The window listens from the first moment, so that a start at the same time finds it; what
    // comes before the window is up waits for it.
    std::unique_ptr<WMain> window;
    QStringList waiting = folders;
    const FolderReceiver receiver(socket, [&window, &waiting](const QStringList& handed) {
        if (!window) {
            waiting += handed;
            return;
        }
        window->directories().addDirectories(handed);
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    });
    window = startQuorva(folder);
    closeOnSignals(window.get());
    window->directories().addDirectories(waiting);
    return app.exec();
}

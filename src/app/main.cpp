// Quorva: starts the program from the folder it lives in.

#include "Startup.h"
#include "WMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorva"));
    auto window = startQuorva(ProgramFolder::ofApplication());
    return app.exec();
}

#pragma once
// The command line: "quorva --create-list ..." writes a list without any window, from the same
// engine and the same program folder as the window.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct CommandLineRequest {
    enum class Action { Window, CreateList, ListThemes, Help, Version, Invalid };
    Action action = Action::Window;
    QString theme;                           // --theme, empty when not given
    QString output;                          // --output, empty when not given; "-" standard output
    QStringList directories;                 // --dir, in order
    QList<QPair<QString, QString>> controls; // --option CONTROL=VALUE, in order
    bool quiet = false;
    QString error; // what is wrong with the arguments
};

// Parses the arguments after the program name. No arguments, or only the standard options of Qt
// programs (-platform offscreen, -style Fusion, ...): the window program.
CommandLineRequest parseCommandLine(const QStringList& arguments);

// The usage text printed by --help and after a bad argument.
QString usageText();

#pragma once
// The command line: "quorva --create-list ..." writes a list without any window, from the same
// engine and the same program folder as the window; "quorva FOLDER..." opens the window with
// those folders added to its directory list.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct CommandLineRequest {
    enum class Action {
        Window,
        CreateList,
        ListThemes,
        ListTags,
        ListOptions,
        ListControls,
        Help,
        Version,
        Invalid
    };
    Action action = Action::Window;
    QString theme;                           // --theme, empty when not given: a name or a file's path
    QString output;                          // --output, empty when not given; "-" standard output
    QStringList directories;                 // --dir and the folders given as arguments, in order
    QList<QPair<QString, QString>> controls; // --option CONTROL=VALUE and its spellings, in order
    bool quiet = false;
    QString error; // what is wrong with the arguments
};

// Parses the arguments after the program name. No arguments, or only folders and the standard
// options of Qt programs (-platform offscreen, -style Fusion, ...): the window program.
CommandLineRequest parseCommandLine(const QStringList& arguments);

// The usage text printed by --help.
QString usageText();
// The line that follows the one line about a bad argument.
inline constexpr char kTryHelp[] = "Try 'quorva --help'.";

// Parsing of the command line.

#include "CommandLine.h"

#include "controls/ControlTable.h"

namespace {

// The value of an option given as "--name value" or "--name=value".
bool takeValue(const QStringList& args, int& i, const QString& name, QString& value, QString& error)
{
    const QString& arg = args[i];
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
        error = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    value = args[++i];
    return true;
}

bool isOption(const QString& arg, const QString& name)
{
    return arg == name || arg.startsWith(name + QLatin1Char('='));
}

// The options every Qt program takes, which QGuiApplication and QApplication read themselves.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"title", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"dialogs", true},
    {"fontengine", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

// How many arguments from args[i] on make one of Qt's own options ("-style Fusion",
// "-style=Fusion", Qt also reads "--style"); 0 when args[i] is none of them.
int qtOptionLength(const QStringList& args, int i)
{
    QStringView arg(args[i]);
    if (!arg.startsWith(QLatin1Char('-')))
        return 0;
    arg = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const QtOption& option : kQtOptions) {
        const QLatin1String name(option.name);
        if (arg == name)
            return option.takesValue ? (i + 1 < args.size() ? 2 : 0) : 1;
        if (option.takesValue && arg.startsWith(name) && arg.mid(name.size()).startsWith(QLatin1Char('=')))
            return 1;
    }
    return 0;
}

} // namespace

CommandLineRequest parseCommandLine(const QStringList& arguments)
{
    CommandLineRequest request;
    if (arguments.isEmpty())
        return request;

    bool createList = false;
    bool listThemes = false;
    bool help = false;
    bool version = false;
    bool onlyQtOptions = true;
    auto invalid = [&request](const QString& error) {
        request.action = CommandLineRequest::Action::Invalid;
        request.error = error;
        return request;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString value;
        // Qt's own options are for the window; a list made without one has no use for them.
        if (const int length = qtOptionLength(arguments, i)) {
            i += length - 1;
            continue;
        }
        onlyQtOptions = false;
        if (arg == QLatin1String("--create-list")) {
            createList = true;
        } else if (arg == QLatin1String("--list-themes")) {
            listThemes = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
        } else if (arg == QLatin1String("--version")) {
            version = true;
        } else if (arg == QLatin1String("--quiet") || arg == QLatin1String("-q")) {
            request.quiet = true;
        } else if (isOption(arg, QStringLiteral("--theme"))) {
            if (!takeValue(arguments, i, QStringLiteral("--theme"), request.theme, request.error))
                return invalid(request.error);
            if (request.theme.isEmpty())
                return invalid(QStringLiteral("--theme needs a theme name"));
        } else if (isOption(arg, QStringLiteral("--output"))) {
            if (!takeValue(arguments, i, QStringLiteral("--output"), request.output, request.error))
                return invalid(request.error);
            if (request.output.isEmpty())
                return invalid(QStringLiteral("--output needs a file name"));
        } else if (isOption(arg, QStringLiteral("--dir"))) {
            if (!takeValue(arguments, i, QStringLiteral("--dir"), value, request.error))
                return invalid(request.error);
            if (value.isEmpty())
                return invalid(QStringLiteral("--dir needs a directory"));
            request.directories.append(value);
        } else if (isOption(arg, QStringLiteral("--option"))) {
            if (!takeValue(arguments, i, QStringLiteral("--option"), value, request.error))
                return invalid(request.error);
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return invalid(QStringLiteral("--option needs CONTROL=VALUE, not \"%1\"").arg(value));
            request.controls.append({value.left(eq), value.mid(eq + 1)});
        } else {
            return invalid(QStringLiteral("unknown argument \"%1\"").arg(arg));
        }
    }
    if (onlyQtOptions)
        request.action = CommandLineRequest::Action::Window;
    else if (help)
        request.action = CommandLineRequest::Action::Help;
    else if (version)
        request.action = CommandLineRequest::Action::Version;
    else if (listThemes)
        request.action = CommandLineRequest::Action::ListThemes;
    else if (createList)
        request.action = CommandLineRequest::Action::CreateList;
    else
        return invalid(QStringLiteral("nothing to do: give --create-list"));
    return request;
}

QString usageText()
{
    return QStringLiteral(
               "Usage: quorva [QT OPTION]...       start the window program (-platform, -style, ...)\n"
               "       quorva --create-list [--theme NAME] [--output FILE] [--dir DIR]...\n"
               "                            [--option CONTROL=VALUE]... [--quiet]\n"
               "       quorva --list-themes | --help | --version\n"
               "\n"
               "Creates a list without any window, from the settings, the themes and the directory\n"
               "list of the program folder, exactly as \"Create List\" in the window would.\n"
               "\n"
               "  --theme NAME            use this theme instead of the selected one\n"
               "  --output FILE           write the list here instead of the stored list file; it\n"
               "                          replaces FILE once complete; \"-\" writes it to standard\n"
               "                          output, which like a pipe is written as the run goes\n"
               "  --dir DIR               list every file of this folder (repeatable) instead of the\n"
               "                          stored folders; DIR/*.mp3 lists the matching files only\n"
               "  --option CONTROL=VALUE  set a control of the window for this run only, by its name:\n"
               "                          txtFormattingDate=yyyy-mm-dd, chkStripFileExtensions=1,\n"
               "                          cboConvertCase=\"Initial Caps\", txtBody=\"%filename\" ...\n"
               "                          (lvwFind and lvwReplace take one pair entry per use)\n"
               "  --quiet                 print only failures\n"
               "  --list-themes           print the names of the themes, one a line\n"
               "\n"
               "Status lines go to standard error. Settings and themes are not changed. Exit status:\n"
               "0 list written, 1 list written with tag errors or from a folder that could not be read,\n"
               "2 bad arguments or list not written, 129/130/143 interrupted.\n"
               "\n"
               "The controls that --option sets:\n") +
           wrappedOptionControlNames(2, 88) + QLatin1Char('\n');
}

// Parsing of the command line.

#include "CommandLine.h"

#include "cli/OptionSpellings.h"
#include "controls/ControlTable.h"

#include <optional>

namespace {

// The options every Qt program takes, which QGuiApplication and QApplication read themselves.
struct QtOption {
    const char* name;
    // True for an option that takes a value, either after "=" or as the next argument. It decides
    // how many arguments qtOptionLength() counts.
    bool takesValue;
};
// Names stand without dashes, since qtOptionLength() strips one or two before comparing. parse()
// asks this table before the program's own options, so "-display :1" is Qt's option and not "-d"
// joined with "isplay".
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
        // A value option standing last has nothing to take and gives 0, which leaves the argument
        // to the program's own parsing. With a value following, "-style Fusion" gives 2; a plain
        // switch such as "-sync" gives 1.
        if (arg == name)
            return option.takesValue ? (i + 1 < args.size() ? 2 : 0) : 1;
        // The "=" must follow the name directly: "-stylesheet=a.qss" begins with "style" too, but
        // "sheet=a.qss" is left over, so the "style" entry does not match it.
        if (option.takesValue && arg.startsWith(name) && arg.mid(name.size()).startsWith(QLatin1Char('=')))
            return 1;
    }
    return 0;
}

// The options of the program itself that take a value, by long name and short letter.
enum class Valued { Theme, Output, Dir, Option };
// One value option of the program. longOption() and shortOptions() both search these entries and
// pass the one found to setValued(), so the two spellings behave alike.
struct ValuedOption {
    const char* longName;
    char shortName;
    Valued what;
    const char* missing; // what the option needs, for the message about an empty value
};
// A shortName of 0 means that the option has no letter; shortOptions() skips such an entry.
constexpr ValuedOption kValued[] = {
    {"theme", 't', Valued::Theme, "a theme name or file"},
    {"output", 'o', Valued::Output, "a file name"},
    {"dir", 'd', Valued::Dir, "a directory"},
    {"option", 0, Valued::Option, "CONTROL=VALUE"},
};

// Reads the arguments once from left to right. Folders, values and control settings go straight
// into m_request, while switches that ask for an action are only noted; parse() picks the action
// at the end, so "--help --create-list" and "--create-list --help" mean the same.
class Parser {
public:
    explicit Parser(const QStringList& args) : m_args(args) {}

    CommandLineRequest parse();

private:
    bool invalid(const QString& error)
    {
        // The first error is kept and later ones are dropped. Returning false lets a caller record
        // the error and fail in one statement, so a false from an option method comes with an
        // error text.
        if (m_request.error.isEmpty())
            m_request.error = error;
        return false;
    }
    // The value of option name at m_args[i]: after "=" (inline), or the next argument.
    bool takeValue(const QString& name, const std::optional<QString>& inline_, QString& value);
    bool setValued(const ValuedOption& option, const QString& value);
    bool longOption(const QString& arg);
    bool shortOptions(const QString& arg);
    bool flag(QStringView name);

    // A reference to the caller's list, which must outlive the parser. parseCommandLine() builds
    // and uses the parser within one expression.
    const QStringList& m_args;
    // Index of the argument being read. takeValue() moves it on when a value is an argument of its
    // own, so the loop in parse() does not read that value again as a folder or an option.
    int m_i = 0;
    CommandLineRequest m_request;
    bool m_createList = false, m_help = false, m_version = false;
    // The listing asked for; Window stands for none. When several are given, the last one counts.
    CommandLineRequest::Action m_list = CommandLineRequest::Action::Window;
    bool m_onlyFolders = true; // nothing but folders (and Qt's options) given
};

bool Parser::takeValue(const QString& name, const std::optional<QString>& inline_, QString& value)
{
    // An inline value is taken even when empty, as in "--theme="; setValued() then refuses it for
    // the options in kValued.
    if (inline_) {
        value = *inline_;
        return true;
    }
    // A following argument with two dashes counts as the next option, so "--theme --quiet" is an
    // error. One dash is let through, because "-o -" names standard output.
    if (m_i + 1 >= m_args.size() || m_args[m_i + 1].startsWith(QLatin1String("--")))
        return invalid(QStringLiteral("%1 needs a value").arg(name));
    // Leaves m_i on the value itself; the loop's own increment then steps past it.
    value = m_args[++m_i];
    return true;
}

bool Parser::setValued(const ValuedOption& option, const QString& value)
{
    const QString name = QStringLiteral("--") + QLatin1String(option.longName);
    // Catches both "--theme=" and an empty argument after "--theme".
    if (value.isEmpty())
        return invalid(QStringLiteral("%1 needs %2").arg(name, QLatin1String(option.missing)));
    switch (option.what) {
    case Valued::Theme:
        m_request.theme = value;
        break;
    case Valued::Output:
        m_request.output = value;
        break;
    case Valued::Dir:
        // Folders add up over repeated use, whereas a second theme or output replaces the first.
        m_request.directories.append(value);
        break;
    case Valued::Option: {
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        // Position 0 means that no control is named, as in "=x". The first "=" splits, so
        // "txtBody=a=b" sets txtBody to "a=b", and "txtBody=" sets it to an empty text.
        if (eq <= 0)
            return invalid(QStringLiteral("--option needs CONTROL=VALUE, not \"%1\"").arg(value));
        m_request.controls.append({value.left(eq), value.mid(eq + 1)});
        break;
    }
    }
    return true;
}

bool Parser::flag(QStringView name)
{
    using Action = CommandLineRequest::Action;
    static const std::pair<const char*, Action> lists[] = {{"list-themes", Action::ListThemes},
                                                           {"list-tags", Action::ListTags},
                                                           {"list-options", Action::ListOptions},
                                                           {"list-controls", Action::ListControls}};
    if (name == u"create-list")
        m_createList = true;
    else if (name == u"help")
        m_help = true;
    else if (name == u"version")
        m_version = true;
    else if (name == u"quiet")
        m_request.quiet = true;
    else {
        for (const auto& [listName, action] : lists) {
            if (name == QLatin1StringView(listName)) {
                m_list = action;
                return true;
            }
        }
        // An unknown name is no error yet: longOption() words the message, as it has the whole
        // argument.
        return false;
    }
    return true;
}

bool Parser::longOption(const QString& arg)
{
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    // For "--dir=a=b" the first "=" is at 5, so the name is the 3 characters from position 2,
    // "dir", and the value is "a=b". Without "=", the length -1 takes the rest of the argument.
    const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
    // No "=" and an empty value after "=" must stay distinct: the first lets takeValue() use the
    // next argument, the second does not.
    const std::optional<QString> inline_ = eq < 0 ? std::nullopt : std::optional<QString>(arg.mid(eq + 1));
    for (const ValuedOption& option : kValued) {
        if (name == QLatin1StringView(option.longName)) {
            QString value;
            return takeValue(QStringLiteral("--") + name, inline_, value) && setValued(option, value);
        }
    }
    if (const OptionSpelling* spelling = spellingOfLong(name)) {
        QString value;
        // A spelling with a fixed value is a switch for one setting of a control, so a value given
        // with it is refused rather than ignored.
        if (spelling->fixedValue) {
            if (inline_)
                return invalid(QStringLiteral("--%1 takes no value").arg(name));
            value = QLatin1String(spelling->fixedValue);
        } else if (!takeValue(QStringLiteral("--") + name, inline_, value)) {
            return false;
        }
        // Goes into the same list as "--option CONTROL=VALUE", in the order given on the command
        // line.
        m_request.controls.append({QLatin1String(spelling->control), spelledValue(*spelling, value)});
        return true;
    }
    // Switches take no value, so "--quiet=1" skips flag() and is reported as unknown.
    if (!inline_ && flag(name))
        return true;
    return invalid(QStringLiteral("unknown argument \"%1\"").arg(arg));
}

bool Parser::shortOptions(const QString& arg)
{
    // Letters may be joined ("-rq"); a letter that takes a value takes the rest of the argument,
    // or the next argument ("-o list.txt", "-olist.txt").
    for (qsizetype k = 1; k < arg.size(); ++k) {
        const QChar letter = arg[k];
        const QString rest = arg.mid(k + 1);
        // In "-qo list.txt" nothing follows the "o", so the next argument is its value; in
        // "-olist.txt" the rest, "list.txt", is.
        const std::optional<QString> inline_ = rest.isEmpty() ? std::nullopt : std::optional<QString>(rest);
        for (const ValuedOption& option : kValued) {
            if (option.shortName && letter == QLatin1Char(option.shortName)) {
                QString value;
                // Ends the loop over the letters, since the rest of the argument, if any, was the
                // value.
                return takeValue(QStringLiteral("-") + letter, inline_, value) && setValued(option, value);
            }
        }
        // Only spellings with a fixed value work as a letter; one that needs a value falls through
        // to the unknown option message.
        if (const OptionSpelling* spelling = spellingOfShort(letter); spelling && spelling->fixedValue) {
            m_request.controls.append(
                {QLatin1String(spelling->control), QLatin1String(spelling->fixedValue)});
            continue;
        }
        if (letter == u'q')
            m_request.quiet = true;
        else if (letter == u'h')
            m_help = true;
        else if (letter == u'V')
            m_version = true;
        else
            return invalid(k == 1 ? QStringLiteral("unknown argument \"%1\"").arg(arg)
                                  : QStringLiteral("unknown option \"-%1\" in \"%2\"").arg(letter).arg(arg));
    }
    return true;
}

CommandLineRequest Parser::parse()
{
    using Action = CommandLineRequest::Action;
    // Stays true while nothing but Qt's options has been seen, so "quorva -style Fusion" still
    // opens the window.
    bool onlyQtOptions = true;
    bool optionsEnded = false;
    for (m_i = 0; m_i < m_args.size(); ++m_i) {
        const QString& arg = m_args[m_i];
        // Qt's own options are for the window; a list made without one has no use for them.
        if (!optionsEnded) {
            if (const int length = qtOptionLength(m_args, m_i)) {
                // The loop adds the last step: for "-style Fusion" at 0, the length 2 moves m_i to
                // 1 and the increment to 2.
                m_i += length - 1;
                continue;
            }
        }
        onlyQtOptions = false;
        // A folder: anything that is no option, everything after "--", and "-" itself.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (arg.isEmpty()) {
                invalid(QStringLiteral("an empty argument is no folder"));
                break;
            }
            m_request.directories.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // From here on the arguments no longer describe a plain window start: "quorva music" opens
        // the window, but "quorva --dir music" without an action ends as invalid.
        m_onlyFolders = false;
        if (!(arg.startsWith(QLatin1String("--")) ? longOption(arg) : shortOptions(arg)))
            break;
    }
    // The order is the precedence: an error beats everything, help beats the version, both beat a
    // listing, and a listing beats creating a list.
    if (!m_request.error.isEmpty())
        m_request.action = Action::Invalid;
    else if (onlyQtOptions || (m_onlyFolders && !m_request.directories.isEmpty()))
        m_request.action = Action::Window;
    else if (m_help)
        m_request.action = Action::Help;
    else if (m_version)
        m_request.action = Action::Version;
    else if (m_list != Action::Window)
        m_request.action = m_list;
    else if (m_createList)
        m_request.action = Action::CreateList;
    else {
        m_request.action = Action::Invalid;
        m_request.error = QStringLiteral("nothing to do: give --create-list");
    }
    return m_request;
}

// "  -r, --recurse" or "      --sort=ORDER", padded to the column of the help texts.
QString optionColumn(char shortName, const QString& longPart)
{
    // Both heads are 6 characters wide, so the long names line up with or without a letter.
    const QString head =
        shortName ? QStringLiteral("  -%1, ").arg(QLatin1Char(shortName)) : QStringLiteral("      ");
    // "  -r, --recurse" has 15 characters and gets 13 spaces, then one more, so its help starts
    // after 29 columns, as in the lines typed out in usageText(). A longer head is not cut; the
    // final space still parts it from the help.
    return QString(head + longPart).leftJustified(28) + QLatin1Char(' ');
}

} // namespace

CommandLineRequest parseCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    return Parser(arguments).parse();
}

QString usageText()
{
    // These lines come from the table that the parser searches, so a spelling added there appears
    // in the help as well.
    QString spellings;
    for (const OptionSpelling& spelling : optionSpellings()) {
        QString longPart = QStringLiteral("--") + QLatin1String(spelling.longName);
        if (spelling.valueName)
            longPart += QLatin1Char('=') + QLatin1String(spelling.valueName);
        // Shows the "--option" form of the same setting: the fixed value where there is one,
        // otherwise the placeholder for the value.
        const QString option = QLatin1String(spelling.control) + QLatin1Char('=') +
                               QLatin1String(spelling.fixedValue ? spelling.fixedValue : spelling.valueName);
        spellings += optionColumn(spelling.shortName, longPart) + QLatin1String(spelling.help) +
                     QStringLiteral(" (--option %1)\n").arg(option);
    }
    return QStringLiteral(
               "Usage: quorva [QT OPTION]... [FOLDER]...  start the window, with these folders added to\n"
               "                                          its directory list\n"
               "       quorva --create-list [OPTION]... [FOLDER]...\n"
               "       quorva --list-themes | --list-tags | --list-options | --list-controls\n"
               "       quorva --help | --version\n"
               "\n"
               "Creates a list without any window, from the settings, the themes and the directory\n"
               "list of the program folder, exactly as \"Create List\" in the window would. Each\n"
               "FOLDER is listed instead of the stored folders, as --dir lists it.\n"
               "\n"
               "  -t, --theme=NAME|FILE      use this theme instead of the selected one; a path (with\n"
               "                             a \"/\") names a theme file, which is only read\n"
               "  -o, --output=FILE          write the list here instead of the stored list file; it\n"
               "                             replaces FILE once complete; \"-\" writes it to standard\n"
               "                             output, which like a pipe is written as the run goes\n"
               "  -d, --dir=DIR              list every file of this folder (repeatable) instead of\n"
               "                             the stored folders; DIR/*.mp3 lists the matching files\n"
               "      --option CONTROL=VALUE set a control of the window for this run only, by its\n"
               "                             name: txtFormattingDate=yyyy-mm-dd, cboLineEnds=\"Unix (LF)\",\n"
               "                             cboConvertCase=\"Initial Caps\", txtBody=\"%filename\" ...\n"
               "                             (lvwFind and lvwReplace take one pair entry per use)\n") +
           spellings +
           QStringLiteral(
               "  -q, --quiet                print only failures\n"
               "      --list-themes          print the names of the themes, one a line (before the first\n"
               "                             start, the starter themes it will copy)\n"
               "      --list-tags            print every tag and what it gives, one a line\n"
               "      --list-options         print the long options, one a line (for completions)\n"
               "      --list-controls        print CONTROL=VALUE for every value a control offers\n"
               "  -h, --help                 print this help\n"
               "  -V, --version              print the version\n"
               "\n"
               "Status lines go to standard error. Settings and themes are not changed. Exit status:\n"
               "0 list written, 1 list written with tag errors or from a folder that could not be read\n"
               "(or on a first start that could not copy the starter themes), 2 bad arguments or list\n"
               "not written, 129/130/143 interrupted.\n"
               "\n"
               "The controls that --option sets:\n") +
           wrappedOptionControlNames(2, 88) + QLatin1Char('\n');
}

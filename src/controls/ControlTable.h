#pragma once
// The control table: every control of the main window that list creation reads, with its kind,
// its designed value, where it is stored and the field of the run's values that it fills. The
// window's start-up, shut-down and hand-over to a run, the command line's loader and its
// "--option", the help texts and the tests all go through it.

#include "controls/ControlValues.h"

#include <QString>
#include <QStringList>
#include <span>

enum class ControlKind {
    CheckBox,       // its check state: "0" unchecked, "1" checked, "2" partly checked; on only for "1"
    TextBox,        // a one-line text, as typed
    NumberBox,      // a one-line text holding a width; a stored text shows as its leading number
    Template,       // a template editor whose text the run reads, line ends as CR LF (txtBody)
    StoredTemplate, // a template editor that the run reads back from the theme file (txtHeader)
    DropDownList,   // the position of the selected entry, or its text where any text goes
    ListBox,        // its rows, in order
};

enum class ControlStore {
    Nowhere,      // the designed value on every start
    SettingsFile, // Settings/Quorva.ini: read at start-up, written at shut-down
    ThemeFile,    // the current theme file: read at start-up, written at shut-down
    // The current theme file, like its templates: read whenever a theme is loaded, written at
    // once when it changes. Loading writes nothing back, so a theme without the key stays as it was.
    WithTheme,
    OwnCode, // loaded and saved as it changes by its own code (theme list, pairs, Dirs.txt, list file)
};

struct ControlRow {
    const char* name; // the control's objectName in the window and its name for --option
    ControlKind kind;
    // The control's text (as --option gives it) in a new window; nullptr where its own code fills it.
    const char* designed;
    ControlStore store;
    const char* section;       // SettingsFile and ThemeFile: where the value is stored,
    const char* key;           //
    const char* storedDefault; // and what a missing key reads as
    // The field of the run's values that the control fills, by kind; all nullptr where the run
    // does not read the control (it is in the table for its designed value or its storage).
    CheckState ControlValues::*check = nullptr;
    QString ControlValues::*text = nullptr;
    WidthValue ControlValues::*width = nullptr;
    QStringList ControlValues::*rows = nullptr;
    // DropDownList with choices: the position of its entry, as the field's enum or number.
    int (*index)(const ControlValues&) = nullptr;
    void (*setIndex)(ControlValues&, int) = nullptr;
    // DropDownList: the entries it can take, by position; nullptr where any text goes.
    const QStringList& (*choices)() = nullptr;
    // False for a control that only the window shows and stores: no "--option" names it.
    bool option = true;
    // TextBox: why a text given on the command line is no value of the control, or the empty
    // text; nullptr where any text goes. A stored text is shown as it stands.
    QString (*checkText)(const QString&) = nullptr;
    // A stored text that may be longer than one profile read: read whole (templates always are).
    bool wholeText = false;

    constexpr bool isStored() const
    {
        return store == ControlStore::SettingsFile || store == ControlStore::ThemeFile ||
               store == ControlStore::WithTheme;
    }
    constexpr bool hasField() const { return check || text || width || rows || index; }
    constexpr bool isOption() const { return option && hasField(); }
    constexpr bool readsWhole() const
    {
        return kind == ControlKind::Template || kind == ControlKind::StoredTemplate || wholeText;
    }
};

// The rows, in the order in which shut-down writes the stored ones.
std::span<const ControlRow> controlTable();
// The row of a control name; nullptr for a name that is no control of the table.
const ControlRow* controlRow(QStringView name);
// The names that "--option" accepts, in table order.
QStringList optionControlNames();
// Those names, separated by ", " in lines of at most width characters, each indented.
QString wrappedOptionControlNames(int indent, int width);
// Where the help text shows those names: a line holding only this mark.
inline constexpr QLatin1StringView kControlNamesMark("{control names}");

// The control's text for a stored value: a check box's state ("0", "1", "2", the default's state
// for anything else), a width box's leading number, the entry of a drop-down list at the stored
// position (the default's entry for a position outside the list), any other text as stored. stored is the
// value read, or the row's missing-key default where there is no file to read it from.
QString controlTextFromStored(const ControlRow& row, const QString& stored);
// Sets the row's field from a stored value, as controlTextFromStored reads it.
void setFieldFromStored(const ControlRow& row, ControlValues& values, const QString& stored);
// What is stored for the row's field: a check box's state, a width box's text as typed, a
// drop-down list's position, a template with its line breaks as "¬", any other text as it is.
QString storedTextOf(const ControlRow& row, const ControlValues& values);
// Sets the row's field from the control's text as the command line gives it; for a list box, adds
// one row. False, with a reason, for a value the control cannot hold.
bool setFieldFromText(const ControlRow& row, ControlValues& values, const QString& text, QString* error);
// The values derived from the fields: the number of directories, one replace text per find text.
void completeDerivedValues(ControlValues& values);

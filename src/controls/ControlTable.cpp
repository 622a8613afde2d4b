// The control table, and the conversions between stored values, the controls' texts and the
// run's values that every user of the table shares.

#include "ControlTable.h"

#include "controls/StoredValues.h"
#include "listing/ListingOptions.h"
#include "settings/ThemeFile.h"
#include "tags/Escaping.h"
#include "tags/TagExpander.h"
#include "text/LineEnds.h"

#include <string_view>

namespace {

using CV = ControlValues;

struct Storage {
    ControlStore store;
    const char* section;
    const char* key;
    const char* storedDefault;
};

constexpr Storage inSettings(const char* section, const char* key, const char* storedDefault)
{
    return {ControlStore::SettingsFile, section, key, storedDefault};
}

constexpr Storage inTheme(const char* section, const char* key, const char* storedDefault)
{
    return {ControlStore::ThemeFile, section, key, storedDefault};
}

constexpr Storage withTheme(const char* section, const char* key, const char* storedDefault)
{
    return {ControlStore::WithTheme, section, key, storedDefault};
}

constexpr Storage kNotStored{ControlStore::Nowhere, nullptr, nullptr, nullptr};
constexpr Storage kOwnCode{ControlStore::OwnCode, nullptr, nullptr, nullptr};

constexpr ControlRow row(const char* name, ControlKind kind, const char* designed, Storage at)
{
    return {.name = name,
            .kind = kind,
            .designed = designed,
            .store = at.store,
            .section = at.section,
            .key = at.key,
            .storedDefault = at.storedDefault};
}

constexpr ControlRow checkBox(const char* name, const char* designed, Storage at, bool CV::*field)
{
    ControlRow r = row(name, ControlKind::CheckBox, designed, at);
    r.flag = field;
    return r;
}

constexpr ControlRow textBox(const char* name, ControlKind kind, const char* designed, Storage at,
                             QString CV::*field)
{
    ControlRow r = row(name, kind, designed, at);
    r.text = field;
    return r;
}

constexpr ControlRow dropDownList(const char* name, const char* designed, Storage at, QString CV::*field,
                                  const QStringList& (*choices)())
{
    ControlRow r = row(name, ControlKind::DropDownList, designed, at);
    r.text = field;
    r.choices = choices;
    return r;
}

constexpr ControlRow listBox(const char* name, Storage at, QStringList CV::*field)
{
    ControlRow r = row(name, ControlKind::ListBox, nullptr, at);
    r.rows = field;
    return r;
}

// ADDING A CONTROL. Add its row below (its objectName, its designed value, where it is stored,
// the field it fills), add that field to ControlValues (or to ExpansionOptions when tag
// expansion reads it), use the field where the run needs it, and create the widget under that
// objectName in WMainLayout.cpp. Nothing else: start-up and shut-down, theme options, the
// window's hand-over to a run, the command line's loader and --option, the control names in
// "quorva --help" and in the Help tab, and the tests all take it from here. A stored key is new
// in existing files: its missing-key default must keep today's behaviour, and a row kept
// withTheme() is written only when the user changes it, so those files stay byte for byte.
// Rows stored inSettings() or inTheme() are written at shut-down in the order they stand here.
constexpr ControlRow kRows[] = {
    // Stored, in the order of the writes at shut-down.
    checkBox("chkInsertHeader", "1", inTheme("Options", "Insert Header", "1"), &CV::insertHeader),
    checkBox("chkInsertFooter", "1", inTheme("Options", "Insert Footer", "1"), &CV::insertFooter),
    checkBox("chkViewList", "1", inSettings("Options", "View List", "1"), &CV::viewList),
    // Designed checked, but off on a first start: the preview costs time in every run.
    checkBox("chkImagePreview", "1", inSettings("Options", "Enable Image Preview", "0"), nullptr),
    checkBox("chkProgressStatus", "1", inSettings("Options", "Enable Progress Status", "1"),
             &CV::progressStatus),
    checkBox("chkStripFileExtensions", "0", inTheme("Options", "Strip File Extensions", "0"),
             &CV::stripFileExtensions),
    checkBox("chkConvertUnderscoresToSpaces", "0", inTheme("Options", "Convert Underscores To Spaces", "0"),
             &CV::convertUnderscoresToSpaces),
    checkBox("chkConvert20ToSpace", "0", inTheme("Options", "Convert %20 To Space", "0"),
             &CV::convert20ToSpace),
    checkBox("chkForceFilenameWidths", "0", inTheme("Formatting", "Force Filename Widths", "0"),
             &CV::forceFilenameWidths),
    textBox("txtFormattingFilenameWidths", ControlKind::NumberBox, "35",
            inTheme("Formatting", "Force Filename Widths Value", "35"), &CV::filenameWidth),
    // The listing (Main tab), kept with the theme like the templates, so choosing a theme brings
    // its own walk and order. A theme without these keys lists one level in name order.
    checkBox("chkRecurseDirectories", "0", withTheme("Options", "Recurse Directories", "0"),
             &CV::recurseDirectories),
    dropDownList("cboSortOrder", "Name", withTheme("Options", "Sort Order", "0"), &CV::sortOrder,
                 &sortOrderNames),
    checkBox("chkSortDescending", "0", withTheme("Options", "Sort Descending", "0"), &CV::sortDescending),

    // Kept in the theme with its templates: loaded with it, saved as they change.
    dropDownList("cboEscapeValues", "<None>", withTheme("Options", "Escape Values", "0"), &CV::escapeValues,
                 &escapingNames),
    textBox("txtSeparator", ControlKind::TextBox, "", withTheme("Body", "Separator", ""), &CV::separator),

    // The rest of the Formatting tab: the designed value on every start.
    checkBox("chkFormattingFilesizeWidths", "0", kNotStored, &CV::forceFilesizeWidths),
    textBox("txtFormattingFilesizeWidths", ControlKind::NumberBox, "35", kNotStored, &CV::filesizeWidth),
    checkBox("chkFormattingFilesizeTotalWidths", "0", kNotStored, nullptr),
    textBox("txtFormattingFilesizeTotalWidths", ControlKind::NumberBox, "35", kNotStored,
            &CV::filesizeTotalWidth),
    checkBox("chkForceDirectoryWidths", "0", kNotStored, &CV::forceDirectoryWidth),
    textBox("txtFormattingDirectoryWidth", ControlKind::NumberBox, "45", kNotStored, &CV::directoryWidth),
    checkBox("chkForceThemeWidths", "0", kNotStored, &CV::forceThemeWidth),
    textBox("txtFormattingThemeWidth", ControlKind::NumberBox, "12", kNotStored, &CV::themeWidth),
    textBox("txtFormattingFilesize", ControlKind::TextBox, "###,###,##0", kNotStored, &CV::filesizeFormat),
    textBox("txtFormattingFilesizeTotal", ControlKind::TextBox, "###,###,##0", kNotStored, nullptr),
    textBox("txtFormattingFileNumber", ControlKind::TextBox, "000", kNotStored, &CV::fileNumberFormat),
    textBox("txtFormattingDate", ControlKind::TextBox, "dd/mm/yyyy", kNotStored, &CV::dateFormat),
    textBox("txtFormattingTime", ControlKind::TextBox, "HH:MM", kNotStored, &CV::timeFormat),

    // Loaded and saved by their own code: the list file and the directory list (Main tab), the
    // theme with its templates, case style and pairs (ThemeController, FindReplaceEditor).
    textBox("txtOutputFile", ControlKind::TextBox, nullptr, kOwnCode, &CV::saveList),
    listBox("lvwDirectories", kOwnCode, &CV::directories),
    dropDownList("cboTheme", nullptr, kOwnCode, &CV::themeName, nullptr),
    textBox("txtHeader", ControlKind::StoredTemplate, nullptr, kOwnCode, &CV::storedHeader),
    textBox("txtBody", ControlKind::Template, nullptr, kOwnCode, &CV::bodyTemplate),
    textBox("txtFooter", ControlKind::StoredTemplate, nullptr, kOwnCode, &CV::storedFooter),
    dropDownList("cboConvertCase", "<No change>", kOwnCode, &CV::convertCase, &caseStyleNames),
    listBox("lvwFind", kOwnCode, &CV::findTexts),
    listBox("lvwReplace", kOwnCode, &CV::replaceTexts),
};

// Each row says what it needs for its kind and storage, and no name stands twice.
constexpr bool rowsAreWellFormed()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const ControlRow& r = kRows[i];
        const int fields = (r.flag ? 1 : 0) + (r.text ? 1 : 0) + (r.rows ? 1 : 0);
        if (fields > 1 || (r.isStored() != (r.section && r.key && r.storedDefault)))
            return false;
        if ((r.flag && r.kind != ControlKind::CheckBox) || (r.rows && r.kind != ControlKind::ListBox))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(kRows[j].name) == std::string_view(r.name))
                return false;
    }
    return true;
}
static_assert(rowsAreWellFormed());

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

std::span<const ControlRow> controlTable()
{
    return kRows;
}

const ControlRow* controlRow(QStringView name)
{
    for (const ControlRow& row : kRows)
        if (name == QLatin1StringView(row.name))
            return &row;
    return nullptr;
}

QStringList optionControlNames()
{
    QStringList names;
    for (const ControlRow& row : kRows)
        if (row.hasField())
            names.append(QString::fromLatin1(row.name));
    return names;
}

QString wrappedOptionControlNames(int indent, int width)
{
    const QString margin(indent, QLatin1Char(' '));
    QString text;
    QString line = margin;
    const QStringList names = optionControlNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString item = names[i] + (i + 1 < names.size() ? QStringLiteral(",") : QString());
        if (line.size() > indent && line.size() + 1 + item.size() > width) {
            text += line + QLatin1Char('\n');
            line = margin;
        }
        if (line.size() > indent)
            line += QLatin1Char(' ');
        line += item;
    }
    return text + line;
}

QString controlTextFromStored(const ControlRow& row, const QString& stored)
{
    switch (row.kind) {
    case ControlKind::CheckBox:
        return QString::number(storedCheckValue(stored, QString::fromLatin1(row.storedDefault)));
    case ControlKind::NumberBox:
        return storedNumberText(stored);
    case ControlKind::DropDownList:
        if (row.choices && row.isStored()) {
            const QStringList& entries = row.choices();
            for (const QString& text : {stored, QString::fromLatin1(row.storedDefault)}) {
                const std::optional<qint16> position = ThemeFile::leadingInt16(text);
                if (position && *position >= 0 && *position < entries.size())
                    return entries[*position];
            }
            return entries.value(0);
        }
        return stored;
    default:
        return stored;
    }
}

QString storedDropDownPosition(int position)
{
    return QString::number(position);
}

bool setFieldFromText(const ControlRow& row, ControlValues& values, const QString& text, QString* error)
{
    switch (row.kind) {
    case ControlKind::CheckBox:
        if (text != QLatin1String("0") && text != QLatin1String("1") && text != QLatin1String("2"))
            return fail(error, QStringLiteral("a check box takes 0, 1 or 2"));
        if (row.flag)
            values.*row.flag = text == QLatin1String("1");
        return true;
    case ControlKind::DropDownList:
        if (row.choices && !row.choices().contains(text))
            return fail(error, QStringLiteral("the choices are \"%1\"").arg(row.choices().join("\", \"")));
        break;
    case ControlKind::ListBox:
        if (row.rows)
            (values.*row.rows).append(text);
        return true;
    default:
        break;
    }
    if (!row.text)
        return true;
    switch (row.kind) {
    case ControlKind::Template:
        values.*row.text = LineEnds::toCrLf(text);
        break;
    case ControlKind::StoredTemplate:
        // Typed into the window, a header or footer goes into the theme file at once and the run
        // reads it back from there: its line breaks and any "¬" come back as CR LF.
        values.*row.text = LineEnds::fromStored(LineEnds::toStored(text), u"\r\n");
        break;
    default:
        values.*row.text = text;
        break;
    }
    return true;
}

void completeDerivedValues(ControlValues& values)
{
    values.totalDirs = int(values.directories.size());
    values.replaceTexts.resize(values.findTexts.size());
}

// The control table, and the conversions between stored values, the controls' texts and the
// run's values that every user of the table shares.

#include "ControlTable.h"

#include "controls/StoredValues.h"
#include "controls/ThemeKeys.h"
#include "listing/ListingFilter.h"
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

// A theme key that the program's own files name (templates, case style) as a row's storage.
constexpr Storage withTheme(const ThemeKey& key)
{
    return withTheme(key.section.data(), key.key.data(), key.fallback.data());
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

constexpr ControlRow checkBox(const char* name, const char* designed, Storage at, CheckState CV::*field)
{
    ControlRow r = row(name, ControlKind::CheckBox, designed, at);
    r.check = field;
    return r;
}

constexpr ControlRow textBox(const char* name, ControlKind kind, const char* designed, Storage at,
                             QString CV::*field)
{
    ControlRow r = row(name, kind, designed, at);
    r.text = field;
    return r;
}

constexpr ControlRow numberBox(const char* name, const char* designed, Storage at, WidthValue CV::*field)
{
    ControlRow r = row(name, ControlKind::NumberBox, designed, at);
    r.width = field;
    return r;
}

// A text box that the command line gives only texts that check() accepts.
constexpr ControlRow checkedTextBox(const char* name, Storage at, QString CV::*field,
                                    QString (*check)(const QString&))
{
    ControlRow r = textBox(name, ControlKind::TextBox, "", at, field);
    r.checkText = check;
    return r;
}

// A text box whose stored text may be longer than one profile read.
constexpr ControlRow wholeTextBox(const char* name, Storage at, QString CV::*field)
{
    ControlRow r = textBox(name, ControlKind::TextBox, "", at, field);
    r.wholeText = true;
    return r;
}

// A drop-down list whose field holds the position of its entry (an enum of the engine, or a number).
template <auto field>
constexpr ControlRow dropDownList(const char* name, const char* designed, Storage at,
                                  const QStringList& (*choices)())
{
    ControlRow r = row(name, ControlKind::DropDownList, designed, at);
    r.index = [](const CV& values) { return int(values.*field); };
    r.setIndex = [](CV& values, int position) {
        values.*field = std::remove_cvref_t<decltype(values.*field)>(position);
    };
    r.choices = choices;
    return r;
}

// A drop-down list that takes any text (the theme list).
constexpr ControlRow dropDownText(const char* name, Storage at, QString CV::*field)
{
    ControlRow r = row(name, ControlKind::DropDownList, nullptr, at);
    r.text = field;
    return r;
}

constexpr ControlRow listBox(const char* name, Storage at, QStringList CV::*field)
{
    ControlRow r = row(name, ControlKind::ListBox, nullptr, at);
    r.rows = field;
    return r;
}

// A control that the window shows and stores but that no run reads: "--option" does not name it.
constexpr ControlRow windowOnly(ControlRow r)
{
    r.option = false;
    return r;
}

// ADDING A CONTROL. Add its row below (its objectName, its designed value, where it is stored,
// the field it fills), add that field to RunValues (to ExpansionOptions when tag expansion
// reads it, to ControlValues when only the window shows it) with its type (CheckState, WidthValue, an enum
// for a drop-down list, QString, QStringList), use the field where the run needs it, and create the widget
// under that objectName in WMainLayout.cpp. Nothing else: start-up and shut-down, theme options, the window's
// hand-over to a run, the command line's loader and --option, the control names in "quorva --help" and in the
// Help tab, and the tests all take it from here. A stored key is new in existing files: its missing-key
// default must keep today's behaviour, and a row kept withTheme() is written only when the user changes it,
// so those files stay byte for byte. Rows stored inSettings() or inTheme() are written at shut-down in the
// order they stand here.
constexpr ControlRow kRows[] = {
    // Stored, in the order of the writes at shut-down.
    checkBox("chkInsertHeader", "1", inTheme("Options", "Insert Header", "1"), &CV::insertHeader),
    checkBox("chkInsertFooter", "1", inTheme("Options", "Insert Footer", "1"), &CV::insertFooter),
    checkBox("chkViewList", "1", inSettings("Options", "View List", "1"), &CV::viewList),
    // Designed checked, but off on a first start: the preview costs time in every run.
    windowOnly(checkBox("chkImagePreview", "1", inSettings("Options", "Enable Image Preview", "0"),
                        &CV::imagePreview)),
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
    numberBox("txtFormattingFilenameWidths", "35", inTheme("Formatting", "Force Filename Widths Value", "35"),
              &CV::filenameWidth),
    // The listing (Main tab), kept with the theme like the templates, so choosing a theme brings
    // its own walk and order. A theme without these keys lists one level in name order.
    checkBox("chkRecurseDirectories", "0", withTheme("Options", "Recurse Directories", "0"),
             &CV::recurseDirectories),
    dropDownList<&CV::sortOrder>("cboSortOrder", "Name", withTheme("Options", "Sort Order", "0"),
                                 &sortOrderNames),
    checkBox("chkSortDescending", "0", withTheme("Options", "Sort Descending", "0"), &CV::sortDescending),

    // Kept in the theme: loaded with it, saved as they change. The templates and the case style
    // (Templates tab) are read whole, so a long template never comes back cut.
    textBox("txtHeader", ControlKind::StoredTemplate, nullptr, withTheme(ThemeKeys::Header),
            &CV::storedHeader),
    textBox("txtBody", ControlKind::Template, nullptr, withTheme(ThemeKeys::Body), &CV::bodyTemplate),
    textBox("txtFooter", ControlKind::StoredTemplate, nullptr, withTheme(ThemeKeys::Footer),
            &CV::storedFooter),
    dropDownList<&CV::convertCase>("cboConvertCase", "<No change>", withTheme(ThemeKeys::ConvertCase),
                                   &caseStyleNames),
    dropDownList<&CV::escapeValues>("cboEscapeValues", "<None>", withTheme("Options", "Escape Values", "0"),
                                    &escapingNames),
    textBox("txtSeparator", ControlKind::TextBox, "", withTheme("Body", "Separator", ""), &CV::separator),
    // A theme without the key writes CR LF, as every list was written before the choice existed.
    dropDownList<&CV::lineEnds>("cboLineEnds", "Windows (CR LF)", withTheme("Options", "Line Ends", "0"),
                                &LineEnds::names),
    // The extension that choosing the theme gives the list file's name; "txt" for a theme without it.
    textBox("txtListExtension", ControlKind::TextBox, "txt", withTheme("Options", "List Extension", "txt"),
            &CV::listExtension),

    // Folder sections and what the walk leaves out, kept with the theme; empty, nothing changes.
    textBox("txtFolderHeader", ControlKind::Template, "", withTheme("Header", "Before Each Folder", ""),
            &CV::folderHeader),
    textBox("txtFolderFooter", ControlKind::Template, "", withTheme("Footer", "After Each Folder", ""),
            &CV::folderFooter),
    checkBox("chkListEmptyFolders", "0", withTheme("Options", "List Empty Folders", "0"),
             &CV::listEmptyFolders),
    wholeTextBox("txtExclude", withTheme("Filters", "Exclude", ""), &CV::exclude),
    wholeTextBox("txtInclude", withTheme("Filters", "Include", ""), &CV::include),
    checkBox("chkSkipHidden", "0", withTheme("Filters", "Skip Hidden", "0"), &CV::skipHidden),
    checkedTextBox("txtDepth", withTheme("Filters", "Depth", ""), &CV::depth, &ListingFilter::depthError),
    checkedTextBox("txtSizeFrom", withTheme("Filters", "Size From", ""), &CV::sizeFrom,
                   &ListingFilter::sizeError),
    checkedTextBox("txtSizeTo", withTheme("Filters", "Size To", ""), &CV::sizeTo, &ListingFilter::sizeError),
    checkedTextBox("txtModifiedFrom", withTheme("Filters", "Modified From", ""), &CV::modifiedFrom,
                   &ListingFilter::dateError),
    checkedTextBox("txtModifiedTo", withTheme("Filters", "Modified To", ""), &CV::modifiedTo,
                   &ListingFilter::dateError),

    // The rest of the Formatting tab: the designed value on every start.
    checkBox("chkFormattingFilesizeWidths", "0", kNotStored, &CV::forceFilesizeWidths),
    numberBox("txtFormattingFilesizeWidths", "35", kNotStored, &CV::filesizeWidth),
    checkBox("chkFormattingFilesizeTotalWidths", "0", kNotStored, nullptr),
    numberBox("txtFormattingFilesizeTotalWidths", "35", kNotStored, &CV::filesizeTotalWidth),
    checkBox("chkForceDirectoryWidths", "0", kNotStored, &CV::forceDirectoryWidth),
    numberBox("txtFormattingDirectoryWidth", "45", kNotStored, &CV::directoryWidth),
    checkBox("chkForceThemeWidths", "0", kNotStored, &CV::forceThemeWidth),
    numberBox("txtFormattingThemeWidth", "12", kNotStored, &CV::themeWidth),
    textBox("txtFormattingFilesize", ControlKind::TextBox, "###,###,##0", kNotStored, &CV::filesizeFormat),
    textBox("txtFormattingFilesizeTotal", ControlKind::TextBox, "###,###,##0", kNotStored, nullptr),
    textBox("txtFormattingFileNumber", ControlKind::TextBox, "000", kNotStored, &CV::fileNumberFormat),
    textBox("txtFormattingDate", ControlKind::TextBox, "dd/mm/yyyy", kNotStored, &CV::dateFormat),
    textBox("txtFormattingTime", ControlKind::TextBox, "HH:MM", kNotStored, &CV::timeFormat),
    textBox("txtFormattingIndent", ControlKind::TextBox, "  ", kNotStored, &CV::indent),

    // Loaded by the controls' loaders and saved by their own code as they change: the list file
    // and the directory list (Main tab), the theme list and the pairs (ThemeController,
    // FindReplaceEditor).
    textBox("txtOutputFile", ControlKind::TextBox, nullptr, kOwnCode, &CV::saveList),
    listBox("lvwDirectories", kOwnCode, &CV::directories),
    dropDownText("cboTheme", kOwnCode, &CV::themeName),
    listBox("lvwFind", kOwnCode, &CV::findTexts),
    listBox("lvwReplace", kOwnCode, &CV::replaceTexts),
};

// Each row says what it needs for its kind and storage, and no name stands twice.
constexpr bool rowsAreWellFormed()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const ControlRow& r = kRows[i];
        const int fields =
            (r.check ? 1 : 0) + (r.text ? 1 : 0) + (r.width ? 1 : 0) + (r.rows ? 1 : 0) + (r.index ? 1 : 0);
        if (fields > 1 || (r.isStored() != (r.section && r.key && r.storedDefault)))
            return false;
        if ((r.check && r.kind != ControlKind::CheckBox) || (r.width && r.kind != ControlKind::NumberBox) ||
            (r.rows && r.kind != ControlKind::ListBox))
            return false;
        // A drop-down list with entries binds their position (dropDownList() sets both); one
        // without takes any text. Whether choices is set is not asked here: the address of a
        // function of another file is no constant when the undefined-behaviour checks are on.
        if (r.kind == ControlKind::DropDownList && r.hasField() && !r.index && !r.text)
            return false;
        if (bool(r.index) != bool(r.setIndex))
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
        if (row.isOption())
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

namespace {

// The position a stored drop-down value names: the stored one, else the default's, else the first.
int storedPosition(const ControlRow& row, const QString& stored)
{
    const qsizetype count = row.choices().size();
    for (const QString& text : {stored, QString::fromLatin1(row.storedDefault)}) {
        const std::optional<qint16> position = ThemeFile::leadingInt16(text);
        if (position && *position >= 0 && *position < count)
            return *position;
    }
    return 0;
}

} // namespace

QString controlTextFromStored(const ControlRow& row, const QString& stored)
{
    switch (row.kind) {
    case ControlKind::CheckBox:
        return QString::number(storedCheckValue(stored, QString::fromLatin1(row.storedDefault)));
    case ControlKind::NumberBox:
        return storedNumberText(stored);
    case ControlKind::DropDownList:
        if (row.choices && row.isStored())
            return row.choices().value(storedPosition(row, stored));
        return stored;
    case ControlKind::Template:
    case ControlKind::StoredTemplate:
        return LineEnds::fromStored(stored, u"\n");
    default:
        return stored;
    }
}

void setFieldFromStored(const ControlRow& row, ControlValues& values, const QString& stored)
{
    if (row.index && row.isStored()) {
        row.setIndex(values, storedPosition(row, stored));
        return;
    }
    if (row.text && row.kind == ControlKind::Template) {
        values.*row.text = LineEnds::toCrLf(LineEnds::fromStored(stored, u"\r\n"));
        return;
    }
    if (row.text && row.kind == ControlKind::StoredTemplate) {
        values.*row.text = LineEnds::fromStored(stored, u"\r\n");
        return;
    }
    setFieldFromText(row, values, controlTextFromStored(row, stored), nullptr);
}

QString storedTextOf(const ControlRow& row, const ControlValues& values)
{
    if (row.check)
        return QString::number(int((values.*row.check).state()));
    if (row.width)
        return (values.*row.width).text();
    if (row.index)
        return QString::number(row.index(values));
    if (row.text) {
        if (row.kind == ControlKind::Template || row.kind == ControlKind::StoredTemplate)
            return LineEnds::toStored(values.*row.text);
        return values.*row.text;
    }
    return QString();
}

bool setFieldFromText(const ControlRow& row, ControlValues& values, const QString& text, QString* error)
{
    switch (row.kind) {
    case ControlKind::CheckBox:
        if (text != QLatin1String("0") && text != QLatin1String("1") && text != QLatin1String("2"))
            return fail(error, QStringLiteral("a check box takes 0, 1 or 2"));
        if (row.check)
            values.*row.check = CheckState::State(text.toInt());
        return true;
    case ControlKind::NumberBox:
        if (row.width)
            values.*row.width = WidthValue(text);
        return true;
    case ControlKind::DropDownList:
        if (row.choices) {
            const qsizetype position = row.choices().indexOf(text);
            if (position < 0)
                return fail(error,
                            QStringLiteral("the choices are \"%1\"").arg(row.choices().join("\", \"")));
            if (row.setIndex)
                row.setIndex(values, int(position));
            return true;
        }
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

// Control values from the program folder and from the command line.

#include "ControlValues.h"

#include "DirectoryListFile.h"
#include "IniFile.h"
#include "SettingsKeys.h"
#include "StoredTemplate.h"
#include "StoredValues.h"
#include "TagExpander.h"
#include "ThemeFile.h"

#include <functional>
#include <map>

namespace {

// Section, key and fallback all follow from the id, so a caller chooses only the file: the
// settings file or a theme file.
QString readSetting(Setting id, const QString& file)
{
    return INI::ReadIni(settingSection(id), settingName(id), settingDefault(id), file);
}

// With an empty file name nothing is read and the default is used. Either way the text goes
// through storedCheckValue(), which also gets the default.
int checkValue(Setting id, const QString& file)
{
    return storedCheckValue(file.isEmpty() ? settingDefault(id) : readSetting(id, file), settingDefault(id));
}

// Partly checked (2) counts as off, like unchecked.
bool isOn(int value)
{
    return value == 1;
}

using Setter = std::function<bool(ControlValues&, const QString&, QString*)>;

// Only these exact texts pass, so "01", "true" and an empty value are refused. On failure state
// keeps its old value.
bool parseCheckValue(const QString& value, int& state, QString* error)
{
    if (value != QLatin1String("0") && value != QLatin1String("1") && value != QLatin1String("2")) {
        *error = QStringLiteral("a check box takes 0, 1 or 2");
        return false;
    }
    state = value.toInt();
    return true;
}

// Makes a setter for one check box by remembering which member to write. The value is kept as 0, 1
// or 2, unlike in expansionCheckBox().
Setter checkBox(int ControlValues::*member)
{
    return [member](ControlValues& v, const QString& value, QString* error) {
        return parseCheckValue(value, v.*member, error);
    };
}

// The option is a bool, so the value is checked as a check box state first and then reduced: "2"
// is accepted but stored as false.
Setter expansionCheckBox(bool ExpansionOptions::*member)
{
    return [member](ControlValues& v, const QString& value, QString* error) {
        int state = 0;
        if (!parseCheckValue(value, state, error))
            return false;
        v.expansion.*member = isOn(state);
        return true;
    };
}

// Takes any text, even an empty one, and so never reports an error.
Setter expansionText(QString ExpansionOptions::*member)
{
    return [member](ControlValues& v, const QString& value, QString*) {
        v.expansion.*member = value;
        return true;
    };
}

// Built on the first call and kept from then on. The keys are the names typed after --option and
// may differ from the member they set. The list controls are absent because applyControlOptions()
// handles them before it looks here.
const std::map<QString, Setter>& setters()
{
    static const std::map<QString, Setter> table = {
        {"chkInsertHeader", checkBox(&ControlValues::chkInsertHeader)},
        {"chkInsertFooter", checkBox(&ControlValues::chkInsertFooter)},
        {"chkProgressStatus", checkBox(&ControlValues::chkProgressStatus)},
        {"chkViewList", checkBox(&ControlValues::chkViewList)},
        {"chkStripFileExtensions", expansionCheckBox(&ExpansionOptions::stripFileExtensions)},
        {"chkConvertUnderscoresToSpaces", expansionCheckBox(&ExpansionOptions::convertUnderscoresToSpaces)},
        {"chkConvert20ToSpace", expansionCheckBox(&ExpansionOptions::convert20ToSpace)},
        {"chkForceFilenameWidths", expansionCheckBox(&ExpansionOptions::forceFilenameWidths)},
        {"chkFormattingFilesizeWidths", expansionCheckBox(&ExpansionOptions::forceFilesizeWidths)},
        {"chkForceDirectoryWidths", expansionCheckBox(&ExpansionOptions::forceDirectoryWidth)},
        {"chkForceThemeWidths", expansionCheckBox(&ExpansionOptions::forceThemeWidth)},
        {"txtFormattingFilenameWidths", expansionText(&ExpansionOptions::filenameWidth)},
        {"txtFormattingFileNumber", expansionText(&ExpansionOptions::fileNumberFormat)},
        {"txtFormattingFilesizeWidths", expansionText(&ExpansionOptions::filesizeWidth)},
        {"txtFormattingFilesize", expansionText(&ExpansionOptions::filesizeFormat)},
        {"txtFormattingFilesizeTotalWidths", expansionText(&ExpansionOptions::filesizeTotalWidth)},
        {"txtFormattingDate", expansionText(&ExpansionOptions::dateFormat)},
        {"txtFormattingTime", expansionText(&ExpansionOptions::timeFormat)},
        {"txtFormattingDirectoryWidth", expansionText(&ExpansionOptions::directoryWidth)},
        {"txtFormattingThemeWidth", expansionText(&ExpansionOptions::themeWidth)},
        {"txtOutputFile",
         [](ControlValues& v, const QString& value, QString*) {
             v.txtOutputFile = value;
             return true;
         }},
        {"txtBody",
         [](ControlValues& v, const QString& value, QString*) {
             // Gives the body the same line ends as loadControlValues() does, whatever breaks the
             // argument contained.
             v.txtBody = withCrLf(value);
             return true;
         }},
        // Typed into the window, a header or footer goes into the theme file at once and the
        // run reads it back from there: its line breaks and any "¬" come back as CR LF.
        {"txtHeader",
         [](ControlValues& v, const QString& value, QString*) {
             v.storedHeader = ThemeFile::decodeLineBreaks(ThemeFile::encodeLineBreaks(value), u"\r\n");
             return true;
         }},
        {"txtFooter",
         [](ControlValues& v, const QString& value, QString*) {
             v.storedFooter = ThemeFile::decodeLineBreaks(ThemeFile::encodeLineBreaks(value), u"\r\n");
             return true;
         }},
        {"cboConvertCase",
         [](ControlValues& v, const QString& value, QString* error) {
             // The name must match exactly, including upper and lower case; a refused one leaves
             // the current style in place.
             if (!caseStyleNames().contains(value)) {
                 *error = QStringLiteral("the case styles are \"%1\"").arg(caseStyleNames().join("\", \""));
                 return false;
             }
             v.expansion.convertCase = value;
             return true;
         }},
    };
    return table;
}

} // namespace

QString withCrLf(QString text)
{
    // All breaks are first reduced to LF and then widened. "a CR LF b CR c" becomes "a LF b LF c"
    // and then "a CR LF b CR LF c". Replacing a lone CR before the pairs would turn each CR LF
    // into two breaks. Text that already uses CR LF comes out unchanged.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// The theme is settled before its file is read, since its name leads to the path. When the result
// is false, the output file, two check boxes and the theme names have already been overwritten, so
// values must not be used.
bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error)
{
    const QString iniFile = folder.iniFile();
    values.txtOutputFile = INI::ReadIniWhole(settingSection(Setting::SaveList),
                                             settingName(Setting::SaveList), defaultListFile(), iniFile);
    values.chkViewList = checkValue(Setting::ViewList, iniFile);
    values.chkProgressStatus = checkValue(Setting::EnableProgressStatus, iniFile);

    // The list is never left empty: a folder without themes yields the default name, so there is a
    // row for the index below to point to.
    values.themeNames = ThemeFile::themeNamesInFolder(folder.themesFolder());
    if (values.themeNames.isEmpty())
        values.themeNames.append(ThemeFile::kDefaultThemeName);
    int index;
    if (themeName.isEmpty()) {
        // The result is used as an index without another check, so it must lie between 0 and the
        // number of names less one; that number is passed along for this.
        index = ThemeFile::selectedThemeIndex(readSetting(Setting::SelectedTheme, iniFile),
                                              int(values.themeNames.size()));
    } else {
        // The comparison is exact and case-sensitive, and -1 means that the name is not in the
        // list. A theme that was asked for is never replaced by another one.
        index = int(values.themeNames.indexOf(themeName));
        if (index < 0) {
            *error = QStringLiteral("there is no theme \"%1\" in %2").arg(themeName, folder.themesFolder());
            return false;
        }
    }
    values.expansion.themeName = values.themeNames[index];
    values.themeIni = folder.themeFile(values.expansion.themeName);

    const QString& theme = values.themeIni;
    values.storedHeader = storedThemeTemplate(theme, ThemeKeys::Header);
    values.storedFooter = storedThemeTemplate(theme, ThemeKeys::Footer);
    values.txtBody = withCrLf(storedThemeTemplate(theme, ThemeKeys::Body));
    // The stored value becomes an index into the style names. value() gives an empty name for an
    // index outside the list, where operator[] would have no valid element to return.
    values.expansion.convertCase = caseStyleNames().value(ThemeFile::convertCaseIndex(INI::ReadIni(
        ThemeKeys::ConvertCase.section, ThemeKeys::ConvertCase.key, ThemeKeys::ConvertCase.fallback, theme)));
    const ThemeFile::StoredPairs pairs = ThemeFile::readStoredPairs(theme);
    values.expansion.findTexts = pairs.findTexts;
    values.expansion.replaceTexts = pairs.replaceTexts;

    values.lvwDirectories = readDirectoryList(folder.dirsFile());

    // From here the settings come from the theme file, not from the settings file read above, so
    // they change with the theme.
    values.chkInsertHeader = checkValue(Setting::InsertHeader, theme);
    values.chkInsertFooter = checkValue(Setting::InsertFooter, theme);
    // Expansion options not assigned below, such as the date and file size formats, keep what
    // values held before the call.
    ExpansionOptions& e = values.expansion;
    e.stripFileExtensions = isOn(checkValue(Setting::StripFileExtensions, theme));
    e.convertUnderscoresToSpaces = isOn(checkValue(Setting::ConvertUnderscoresToSpaces, theme));
    e.convert20ToSpace = isOn(checkValue(Setting::Convert20ToSpace, theme));
    e.forceFilenameWidths = isOn(checkValue(Setting::ForceFilenameWidths, theme));
    e.filenameWidth = storedNumberText(readSetting(Setting::ForceFilenameWidthsValue, theme));
    return true;
}

// Options take effect one after the other, so for a single-valued control the last use wins. A
// failure stops at once but does not undo the options already applied.
bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options, QString* error)
{
    bool directoriesGiven = false, findGiven = false, replaceGiven = false;
    for (const auto& [name, value] : options) {
        if (name == QLatin1String("lvwDirectories")) {
            // exchange() returns the old flag while setting it, so the stored rows are cleared on
            // the first use only: lvwDirectories=/a and then lvwDirectories=/b leave just /a and
            // /b.
            if (!std::exchange(directoriesGiven, true))
                values.lvwDirectories.clear();
            values.lvwDirectories.append(value);
            continue;
        }
        if (name == QLatin1String("lvwFind") || name == QLatin1String("lvwReplace")) {
            const bool find = name == QLatin1String("lvwFind");
            // Each of the two lists has its own flag, so giving lvwFind leaves the stored
            // lvwReplace rows alone.
            if (!std::exchange(find ? findGiven : replaceGiven, true))
                (find ? values.expansion.findTexts : values.expansion.replaceTexts).clear();
            (find ? values.expansion.findTexts : values.expansion.replaceTexts).append(value);
            continue;
        }
        const auto setter = setters().find(name);
        if (setter == setters().end()) {
            *error = QStringLiteral("unknown control \"%1\"").arg(name);
            return false;
        }
        QString reason;
        // The setter gives only the reason; name and value are put before it, as in
        // "chkViewList=5: a check box takes 0, 1 or 2".
        if (!setter->second(values, value, &reason)) {
            *error = QStringLiteral("%1=%2: %3").arg(name, value, reason);
            return false;
        }
    }
    // Row n of one list belongs to row n of the other. The sizes are compared only after the loop,
    // because the two halves of a pair arrive as separate options. One lvwFind against three
    // stored replacements fails here.
    if (values.expansion.findTexts.size() != values.expansion.replaceTexts.size()) {
        *error = QStringLiteral("lvwFind and lvwReplace must hold as many rows as each other");
        return false;
    }
    return true;
}

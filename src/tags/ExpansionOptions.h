#pragma once
// Everything tag expansion reads from the window's controls, taken at the moment of one call.
// The fields start empty; the control table (ControlTable.h) holds their designed values. Every
// value is read from its control's text once, when it is set, and never again for a file.

#include "tags/CheckState.h"
#include "tags/Escaping.h"
#include "tags/TextShaping.h"
#include "text/LineEnds.h"

#include <QString>
#include <QStringList>
#include <optional>

// The case styles of the case list, in their stored positions.
enum class CaseStyle { NoChange = 0, Lower = 1, Upper = 2, InitialCaps = 3, AlternateCaps = 4 };

// A width box: its text as typed, shown and stored, and the width that text gives.
class WidthValue {
public:
    WidthValue() : WidthValue(QString()) {}
    WidthValue(const QString& text) : m_text(text), m_width(widthNumber(text)) {}
    const QString& text() const { return m_text; }
    // No value for a text whose number lies outside -32768..32767: the step that uses it fails.
    const std::optional<int>& width() const { return m_width; }
    bool operator==(const WidthValue& other) const { return m_text == other.m_text; }

private:
    QString m_text;
    std::optional<int> m_width;
};

struct ExpansionOptions {
    CaseStyle convertCase = CaseStyle::NoChange;
    QStringList findTexts;    // lvwFind, in list order
    QStringList replaceTexts; // lvwReplace, same positions
    CheckState stripFileExtensions;
    CheckState convertUnderscoresToSpaces;
    CheckState convert20ToSpace;
    CheckState forceFilenameWidths;
    WidthValue filenameWidth;
    QString fileNumberFormat;
    int totalDirs = 0;
    QStringList directories; // the directory list's rows, for %directories
    QString saveList;
    CheckState forceFilesizeWidths;
    WidthValue filesizeWidth;
    QString filesizeFormat;
    WidthValue filesizeTotalWidth;
    QString dateFormat;
    QString timeFormat;
    QString themeName;
    CheckState forceDirectoryWidth;
    WidthValue directoryWidth;
    CheckState forceThemeWidth;
    WidthValue themeWidth;
    // "Escape values": how every tag's value is escaped as it goes into the text.
    Escaping escapeValues = Escaping::None;
    // Written between two Body blocks in place of the line end after the first; empty keeps the
    // line end. Line breaks as "¬", as typed and stored.
    QString separator;
    // "Line ends": what ends every line the list is written with.
    LineEnd lineEnds = LineEnd::CrLf;
    // The sections around each folder's files, line ends as CR LF; both empty writes none.
    QString folderHeader;
    QString folderFooter;
    // Written once per level of a folder below its row (%indent).
    QString indent;
};

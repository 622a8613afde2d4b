#pragma once
// Theme files: their keys, the theme list of a folder, the check of a
// new theme's title and the stored find-and-replace pairs. No widgets.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>

class ProgramFolder;

// One stored value: where it lives and what a missing key reads as.
struct ThemeKey {
    QLatin1StringView section;
    QLatin1StringView key;
    QLatin1StringView fallback;
};

// The keys of a theme file that hold its find-and-replace pairs, as the pairs' format needs them.
// (The templates and the options a theme keeps are in controls/ThemeKeys.h.)
namespace ThemeKeys {
inline constexpr ThemeKey FindReplaceTotal{QLatin1StringView("Find And Replace"),
                                           QLatin1StringView("Total Find & Replace"), QLatin1StringView("0")};
// Pair n is stored under this prefix followed by n (1, 2, ...), in the section above.
inline constexpr QLatin1StringView FindReplaceEntryPrefix("Find & Replace Entry ");
} // namespace ThemeKeys

namespace ThemeFile {

// The one entry of the theme list when the Themes folder holds no theme.
inline constexpr QLatin1StringView kDefaultThemeName("Quillnook's List");
// The case styles of a theme, by stored position.
inline constexpr int kConvertCaseCount = 5;

// The key of stored pair n (counted from 1).
QString findReplaceEntryKey(int n);

// The theme name of a file in the Themes folder: its name up to its last ".". A name without
// a "." is the theme name as it stands; ".txt" gives the empty name.
QString themeNameOfFile(const QString& fileName);
// The theme names of every regular file (dot files included, links followed) in folder whose name
// ends in ".txt" (letter case as written), in the stable name order, so a remembered position
// keeps meaning the same theme. An unreadable or missing folder gives no names.
QStringList themeNamesInFolder(const QString& folder);

// The number that begins text (read by DecimalNumber::leading) rounded half to even, 0 when it
// begins with no number; no value when the result does not fit 16 bits.
std::optional<qint16> leadingInt16(QStringView text);
// The theme to load at start-up: the stored "Selected Theme" position in a list of count themes.
// A position that is no number, does not fit or lies outside the list (-1 included) gives the
// last entry, so that a theme is always current.
int selectedThemeIndex(QStringView stored, int count);
// A stored case style as a position of the case list; anything outside 0..4 is "<No change>" (0).
int convertCaseIndex(QStringView stored);

enum class TitleCheck { Accepted, Empty, Unsafe, Exists };
// Whether title may name a new theme: not empty; no "/" or NUL and not "." or "..", so its file
// stays inside the Themes folder; not a theme of the list and not a file that exists already,
// so no theme is overwritten.
TitleCheck checkNewThemeTitle(const QString& title, const QStringList& listedNames,
                              const ProgramFolder& folder);
// The status line for a refused title.
QString titleRefusal(TitleCheck check, const QString& title);

// The stored form of one pair.
QString pairValue(const QString& findText, const QString& replaceText);

struct StoredPairs {
    QStringList findTexts;
    QStringList replaceTexts; // always as many as findTexts
};
// The pairs of a theme file: the count's leading number (a count that is negative or does not fit
// 16 bits gives no pairs), then the entries 1 to count, each cut at "¬" into its find and replace
// text (more pieces are ignored; a value without "¬" is a find text with an empty replace text; a
// missing entry is an empty pair, so row n of the lists stays entry n + 1 of the file). Entries are
// read whole, never cut to the profile read limit.
StoredPairs readStoredPairs(const QString& themeFile);

} // namespace ThemeFile

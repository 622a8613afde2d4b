// Theme files: keys, the theme list, new titles and stored pairs.

#include "ThemeFile.h"

#include "settings/IniFile.h"
#include "settings/ProgramFolder.h"
#include "text/LineEnds.h"
#include "text/NameOrder.h"
#include "text/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Turns what surrounds a theme file into checked values: file names into a sorted theme list,
// stored numbers into list positions, a typed title into a verdict, and stored entries into two
// parallel lists. Every stored number passes through leadingInt16, and each caller picks its own
// fallback for a number that does not fit. Nothing is kept between calls, so the folder or file is
// read again each time.
constexpr QLatin1StringView kThemeExtension(".txt");

} // namespace

namespace ThemeFile {

QString findReplaceEntryKey(int n)
{
    return ThemeKeys::FindReplaceEntryPrefix + QString::number(n);
}

QString themeNameOfFile(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QStringList themeNamesInFolder(const QString& folder)
{
    // QDir::Files without QDir::System: regular files and links to them; no folders, links to
    // folders, dangling links, pipes or devices.
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Only a file whose name ends in ".txt" is a theme: its theme name leads back to it. A
    // temporary file left by a kill ("Aaa.txt.OESazv", ".Aaa.txt.Xy12ab.quorva-tmp") is none.
    QList<QByteArray> names;
    // The names are sorted as file-system bytes with their extension still on; only afterwards are
    // they decoded and shortened to theme names.
    names.reserve(entries.size());
    for (const QString& entry : entries)
        if (entry.endsWith(kThemeExtension))
            names.append(QFile::encodeName(entry));
    sortNamesStable(names);
    QStringList themes;
    themes.reserve(names.size());
    for (const QByteArray& name : names)
        themes.append(themeNameOfFile(QFile::decodeName(name)));
    return themes;
}

std::optional<qint16> leadingInt16(QStringView text)
{
    // Half to even: "2.5" gives 2 and "3.5" gives 4, while "40000" lies past 32767 and gives no
    // value.
    const std::optional<qint64> value = DecimalNumber::leading(text).roundedHalfEven(-32768, 32767);
    if (!value)
        return std::nullopt;
    return qint16(*value);
}

int selectedThemeIndex(QStringView stored, int count)
{
    // The -1 sends a number that does not fit down the same path as one outside the list. With
    // count 5, "2" stays 2 and "7" becomes 4; with count 0 the result is -1, which is no position.
    const int index = leadingInt16(stored).value_or(-1);
    return (index < 0 || index >= count) ? count - 1 : index;
}

int convertCaseIndex(QStringView stored)
{
    const std::optional<qint16> index = leadingInt16(stored);
    // The test for a value must come first, since the comparisons read it. "4" stays 4, "5"
    // becomes 0.
    return index && *index >= 0 && *index < kConvertCaseCount ? *index : 0;
}

TitleCheck checkNewThemeTitle(const QString& title, const QStringList& listedNames,
                              const ProgramFolder& folder)
{
    if (title.isEmpty())
        return TitleCheck::Empty;
    if (title.contains(u'/') || title.contains(QChar(0)) || title == QLatin1StringView(".") ||
        title == QLatin1StringView(".."))
        return TitleCheck::Unsafe;
    // The path is built only after the checks above, so title is a single name within the folder.
    const QFileInfo file(folder.themeFile(title));
    // exists() follows links and is false for a dangling one, hence isSymLink(). The list is asked
    // too, because it can hold kDefaultThemeName without a file of that name.
    if (listedNames.contains(title) || file.exists() || file.isSymLink())
        return TitleCheck::Exists;
    return TitleCheck::Accepted;
}

QString titleRefusal(TitleCheck check, const QString& title)
{
    switch (check) {
    case TitleCheck::Accepted:
        break;
    case TitleCheck::Empty:
        return QStringLiteral("No title entered. New theme was not created.");
    case TitleCheck::Unsafe:
        return QStringLiteral("A theme title cannot hold \"/\" and cannot be \".\" or \"..\". "
                              "New theme was not created.");
    case TitleCheck::Exists:
        return QStringLiteral("A theme called ") + title +
               QStringLiteral(" already exists. New theme was not created.");
    }
    // Reached for Accepted, which has nothing to refuse and so gives the empty text.
    return {};
}

QString pairValue(const QString& findText, const QString& replaceText)
{
    // Reading cuts at the first mark, so the find text reads back whole only if it holds none.
    return findText + LineEnds::kStoredMark + replaceText;
}

StoredPairs readStoredPairs(const QString& themeFile)
{
    StoredPairs pairs;
    const QString count = INI::ReadIni(ThemeKeys::FindReplaceTotal.section, ThemeKeys::FindReplaceTotal.key,
                                       ThemeKeys::FindReplaceTotal.fallback, themeFile);
    // A count that does not fit becomes 0, and a negative one also fails the loop's first test.
    const int total = leadingInt16(count).value_or(0);
    for (int n = 1; n <= total; ++n) {
        const QString value = INI::ReadIniWhole(ThemeKeys::FindReplaceTotal.section, findReplaceEntryKey(n),
                                                QString(), themeFile);
        const qsizetype mark = value.indexOf(LineEnds::kStoredMark);
        // Each pass appends once to both lists, on either branch below, which keeps them equally
        // long.
        pairs.findTexts.append(mark < 0 ? value : value.left(mark));
        if (mark < 0) {
            pairs.replaceTexts.append(QString());
        } else {
            const qsizetype next = value.indexOf(LineEnds::kStoredMark, mark + 1);
            // For "a¬b¬c", mark is 1 and next is 3, so one character, "b", is taken. Without a
            // second mark, -1 takes the rest.
            pairs.replaceTexts.append(value.mid(mark + 1, next < 0 ? -1 : next - mark - 1));
        }
    }
    return pairs;
}

} // namespace ThemeFile

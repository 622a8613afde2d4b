// The command line's spellings of common controls, checked against the control table.

#include "OptionSpellings.h"

#include "controls/ControlTable.h"

#include <QStringList>
#include <iterator>
#include <vector>

namespace {

// A spelling whose control is not (yet) in the table is left out, never an error.
constexpr OptionSpelling kSpellings[] = {
    {"recurse", 'r', "chkRecurseDirectories", "1", nullptr, "list the files of every subfolder too"},
    {"sort", 0, "cboSortOrder", nullptr, "ORDER", "the order of the files inside each folder"},
    {"descending", 0, "chkSortDescending", "1", nullptr, "the files in reverse order"},
    {"escape", 0, "cboEscapeValues", nullptr, "KIND", "how every tag's value is escaped"},
    {"exclude", 0, "txtExclude", nullptr, "PATTERN", "leave out the files whose names match"},
};

// Filters kSpellings against the control table once, on the first call, and keeps the result for
// the rest of the program. The vector is never changed afterwards, so the spans and pointers that
// the lookups below hand out stay valid.
const std::vector<OptionSpelling>& availableSpellings()
{
    static const std::vector<OptionSpelling> spellings = [] {
        std::vector<OptionSpelling> found;
        for (const OptionSpelling& spelling : kSpellings) {
            const ControlRow* row = controlRow(QString::fromLatin1(spelling.control));
            // A control that is missing from the table, or that "--option" may not name, drops its
            // spelling here, so neither the lookups nor the help can offer it.
            if (row && row->isOption())
                found.push_back(spelling);
        }
        return found;
    }();
    return spellings;
}

} // namespace

std::span<const OptionSpelling> optionSpellings()
{
    return availableSpellings();
}

// Compares the whole name and its letter case, without the leading "--": "sort" matches, "Sort"
// and "sor" do not.
const OptionSpelling* spellingOfLong(QStringView name)
{
    for (const OptionSpelling& spelling : availableSpellings())
        if (name == QLatin1StringView(spelling.longName))
            return &spelling;
    return nullptr;
}

const OptionSpelling* spellingOfShort(QChar letter)
{
    for (const OptionSpelling& spelling : availableSpellings())
        if (spelling.shortName && letter == QLatin1Char(spelling.shortName))
            return &spelling;
    return nullptr;
}

QString spelledValue(const OptionSpelling& spelling, const QString& value)
{
    const ControlRow* row = controlRow(QString::fromLatin1(spelling.control));
    // Only rows with choices are searched. setFieldFromText() looks entries up by exact case, so
    // with an entry "Name", a given "name" must become "Name" here or it would be refused.
    if (row && row->choices)
        for (const QString& entry : row->choices())
            if (entry.compare(value, Qt::CaseInsensitive) == 0)
                return entry;
    return value;
}

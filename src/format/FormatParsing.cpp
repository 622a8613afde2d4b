// Parsing a format string: sections split at ";", number and date sections read into items,
// and the separators and names of the current locale.

#include "format/FormatParts.h"

#include <QLocale>

#include <algorithm>

using namespace FormatParts;

namespace {

// Folds ASCII letters only; other characters pass through unchanged and so match no format code.
char16_t lower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

// The letter c must be given in lower case. An index past the end is simply no match, so callers
// may look several units ahead without checking the length.
bool isCode(const Units& u, size_t i, char16_t c)
{
    return i < u.size() && !u[i].quoted && lower(u[i].ch) == c;
}

bool isPlaceholder(const Units& u, size_t i)
{
    return i < u.size() && !u[i].quoted && (u[i].ch == '0' || u[i].ch == '#');
}

// Splits a format into sections at ";". Text in double quotes and the character after "\" are
// literals; an unclosed quote runs to the end of the format, a "\" at the very end is dropped.
std::vector<Units> splitSections(const QString& format)
{
    // Starting with one section means an empty format still yields one, left blank.
    std::vector<Units> sections(1);
    const char16_t* s = reinterpret_cast<const char16_t*>(format.constData());
    const qsizetype n = format.size();
    bool inQuotes = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // Anything but a separating ";" ends the blank state, even a quote mark. So "" between two
        // separators is a section that is present but shows nothing, while two adjacent separators
        // enclose a blank one.
        if (c != ';' || inQuotes)
            sections.back().blank = false;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            // Tested before the backslash and the separator, so inside quotes both are plain text.
            sections.back().push_back({c, true});
        } else if (c == '\\') {
            // Takes the next unit along with the backslash, so an escaped ";" does not split and
            // an escaped quote mark does not open a quotation.
            if (i + 1 < n)
                sections.back().push_back({s[++i], true});
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back().push_back({c, false});
        }
    }
    return sections;
}

// Length of an AM/PM marker at i ("AM/PM", "A/P" or "AMPM", any case), or 0.
int amPmLength(const Units& u, size_t i)
{
    if (!isCode(u, i, 'a'))
        return 0;
    // The three lengths differ, and parseDateSection relies on that to tell which marker it has
    // read.
    if (isCode(u, i + 1, 'm') && isCode(u, i + 2, '/') && isCode(u, i + 3, 'p') && isCode(u, i + 4, 'm'))
        return 5;
    if (isCode(u, i + 1, '/') && isCode(u, i + 2, 'p'))
        return 3;
    if (isCode(u, i + 1, 'm') && isCode(u, i + 2, 'p') && isCode(u, i + 3, 'm'))
        return 4;
    return 0;
}

// The letter must be lower case, but the run may mix cases: "Mm" counts as 2. A quoted or escaped
// unit ends the run.
size_t runLength(const Units& u, size_t i, char16_t letter)
{
    size_t j = i;
    while (isCode(u, j, letter))
        ++j;
    return j - i;
}

bool hasPlaceholder(const Units& u)
{
    for (size_t i = 0; i < u.size(); ++i) {
        if (isPlaceholder(u, i))
            return true;
    }
    return false;
}

// Parse asks this once it knows the section has no placeholder. A "t" counts only in a run of five
// and an "a" only as the start of a marker, so "Total" stays plain text. The characters "/" and
// ":" alone do not make a date.
bool hasDateCode(const Units& u)
{
    for (size_t i = 0; i < u.size(); ++i) {
        if (u[i].quoted)
            continue;
        switch (lower(u[i].ch)) {
        case 'c':
        case 'd':
        case 'w':
        case 'm':
        case 'q':
        case 'y':
        case 'h':
        case 'n':
        case 's':
            return true;
        case 't':
            if (runLength(u, i, 't') >= 5)
                return true;
            break;
        case 'a':
            if (amPmLength(u, i) > 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Neighbouring literals are joined into one item, while literalChars keeps the total in UTF-16
// units. Empty text, such as an empty locale string, adds no item.
void addLiteral(Section& s, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!s.items.empty() && s.items.back().code == Code::Literal)
        s.items.back().text += text;
    else
        s.items.push_back({Code::Literal, false, 0, text, {}});
    s.literalChars += int(text.size());
}

void addLiteral(Section& s, char16_t c)
{
    addLiteral(s, QString(QChar(c)));
}

// Works in two passes, because a digit's position counts from the right and needs the total first.
// "#,##0.00" gives intCount 4, intMin 1, fracCount 2, fracMin 2 and grouping. Each comma after the
// last integer placeholder lowers shift by 3, so "0,," has shift -6; a comma before the first one,
// or after the point, is a literal.
Section parseNumberSection(const Units& u)
{
    Section s;
    s.kind = Section::Kind::Number;
    const size_t n = u.size();

    // The exponent needs a placeholder before it; the decimal point is the first "." before it.
    size_t expAt = n, pointAt = n;
    bool seenDigit = false;
    // The search ends at the exponent, so a later "." is a literal, as is a second one before it.
    // An "e" without a sign after it, or with no placeholder before it, is a literal too.
    for (size_t i = 0; i < n && expAt == n; ++i) {
        if (isPlaceholder(u, i))
            seenDigit = true;
        else if (seenDigit && isCode(u, i, 'e') && (isCode(u, i + 1, '+') || isCode(u, i + 1, '-')))
            expAt = i;
        else if (pointAt == n && isCode(u, i, '.'))
            pointAt = i;
    }
    // Integer placeholders end at the point or the exponent, whichever comes first, or at the end
    // of the section. In "0.00E+00" the point is at 1 and the exponent at 4, so intEnd is 1.
    const size_t intEnd = std::min(pointAt, expAt);
    for (size_t i = 0; i < n; ++i) {
        if (isPlaceholder(u, i)) {
            if (i < intEnd)
                ++s.intCount;
            else if (i > expAt)
                ++s.expCount;
        }
    }

    int intSeen = 0, fracSeen = 0, expSeen = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = u[i].ch;
        // A format such as ".00" has no integer placeholder, so an IntBlock item marks the place
        // of the whole part before the point.
        if (i == pointAt) {
            if (s.intCount == 0)
                s.items.push_back({Code::IntBlock, false, 0, {}, {}});
            s.items.push_back({Code::Point, false, 0, {}, {}});
        } else if (i == expAt) {
            s.scientific = true;
            // Keeps the letter as typed and whether the sign was "+". The unit at i + 1 exists,
            // since expAt is set only where a sign follows, and it is skipped here so that it does
            // not become a literal.
            s.items.push_back({Code::Exponent, u[i + 1].ch == '+', 0, QString(QChar(c)), {}});
            ++i;
        } else if (isPlaceholder(u, i)) {
            const bool zero = c == '0';
            if (i < intEnd) {
                // Position 0 is the units digit, so "#,##0" yields 3, 2, 1, 0. The leftmost "0"
                // decides intMin: "0##" has it at position 2 and gives 3.
                const int pos = s.intCount - 1 - intSeen;
                s.items.push_back({Code::IntDigit, intSeen == 0, pos, {}, {}});
                if (zero)
                    s.intMin = std::max(s.intMin, pos + 1);
                ++intSeen;
            } else if (i < expAt) {
                // Fraction digits count from the left, so the last "0" decides fracMin: "0.0#0#"
                // gives fracMin 3 and fracCount 4.
                s.items.push_back({Code::FracDigit, false, fracSeen, {}, {}});
                ++fracSeen;
                if (zero)
                    s.fracMin = fracSeen;
            } else {
                // Counted from the right like the integer digits: "E+00" gives positions 1 and 0,
                // and expMin 2.
                const int pos = s.expCount - 1 - expSeen;
                s.items.push_back({Code::ExpDigit, expSeen == 0, pos, {}, {}});
                if (zero)
                    s.expMin = std::max(s.expMin, pos + 1);
                ++expSeen;
            }
        } else if (i < intEnd && isCode(u, i, ',') && intSeen > 0) {
            // Between integer placeholders a comma groups thousands; after the last one it scales.
            if (intSeen < s.intCount)
                s.grouping = true;
            else
                s.shift -= 3;
        } else if (isCode(u, i, '%')) {
            // The sign is shown as text, and each one adds two powers of ten to shift, so "0%%"
            // has shift 4.
            addLiteral(s, c);
            s.shift += 2;
        } else {
            addLiteral(s, c);
        }
    }
    s.fracCount = fracSeen;
    return s;
}

void addDateCode(Section& s, Code code)
{
    s.items.push_back({code, false, 0, {}, {}});
}

bool isHourCode(Code c)
{
    return c == Code::Hour || c == Code::Hour2;
}

// "m" and "mm" mean minutes only directly after an hour code; literals in between (separators,
// spaces) do not count. Anywhere else they are the month, also before a seconds code.
void resolveMinutes(Section& s)
{
    // Starts as Literal, which is no hour code, so an "m" at the front of the section stays a
    // month.
    Code last = Code::Literal;
    for (Item& item : s.items) {
        if (item.code == Code::Literal)
            continue;
        if ((item.code == Code::Month || item.code == Code::Month2) && isHourCode(last))
            item.code = item.code == Code::Month ? Code::Minute : Code::Minute2;
        // Holds the code after the change. In "h:m:m" the first "m" becomes Minute, and as that is
        // not an hour code the second remains the month.
        last = item.code;
    }
}

// The first separator between two fields of a Qt date or time pattern, or the fallback.
QString separatorOf(const QString& pattern, const QString& fallback)
{
    QString sep;
    bool afterField = false;
    for (const QChar c : pattern) {
        // Quoted text in the pattern ends the search, and the fallback is used.
        if (c == u'\'')
            break;
        if (c.isLetter()) {
            // A change from one field to the next is noticed by the text collected between them,
            // so repeated letters do not count. "dd/MM/yy" gives "/", and "d. M. yyyy" gives a dot
            // with its space. A gap of spaces alone gives the fallback.
            if (afterField && !sep.isEmpty())
                return sep.trimmed().isEmpty() ? fallback : sep;
            afterField = true;
        } else if (afterField) {
            sep += c;
        }
    }
    return fallback;
}

// A Qt time pattern without its time-zone field: the clock text shows no zone.
QString withoutTimeZone(const QString& pattern)
{
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        // Each unquoted "t" is dropped together with the spaces before it, so "h:mm:ss AP tttt"
        // becomes "h:mm:ss AP". Quote marks are copied, since the result is still a Qt pattern.
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

// Puts a backslash before every UTF-16 unit, so splitSections reads the text back as literals.
// Without it the "." in a currency symbol could be taken for the decimal point.
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

// Has to run before the sections are parsed: date sections copy dateSep and timeSep into their
// literals, and the Currency format may use minus. The decimal separator and the minus sign get a
// fallback, but groupSep may stay empty.
void FormatString::Compiled::readLocale()
{
    decimalSep = locale.decimalPoint();
    groupSep = locale.groupSeparator();
    minus = locale.negativeSign();
    if (decimalSep.isEmpty())
        decimalSep = QStringLiteral(".");
    if (minus.isEmpty())
        minus = QStringLiteral("-");
    shortDatePattern = locale.dateFormat(QLocale::ShortFormat);
    longDatePattern = locale.dateFormat(QLocale::LongFormat);
    longTimePattern = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    dateSep = separatorOf(shortDatePattern, QStringLiteral("/"));
    timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

// Each branch sets run to the units it consumed, at least 1, so the loop moves on. A run longer
// than the longest code is split: seven "d" give LongDate and then Day.
Section FormatString::Compiled::parseDateSection(const Units& u)
{
    Section s;
    s.kind = Section::Kind::Date;
    bool needNames = false;
    const size_t n = u.size();
    for (size_t i = 0; i < n;) {
        if (u[i].quoted) {
            addLiteral(s, u[i].ch);
            ++i;
            continue;
        }
        const char16_t c = lower(u[i].ch);
        size_t run = 1;
        switch (c) {
        case 'c':
            addDateCode(s, Code::GeneralDate);
            break;
        case 'd': {
            static constexpr Code days[] = {Code::Day,     Code::Day2,      Code::DayAbbr,
                                            Code::DayName, Code::ShortDate, Code::LongDate};
            run = std::min<size_t>(runLength(u, i, 'd'), 6);
            addDateCode(s, days[run - 1]);
            // Only "ddd" and "dddd" read the name tables; the two longer codes are formatted by
            // the locale itself.
            needNames = needNames || run == 3 || run == 4;
            break;
        }
        case 'w':
            run = std::min<size_t>(runLength(u, i, 'w'), 2);
            addDateCode(s, run == 2 ? Code::Week : Code::Weekday);
            break;
        case 'm': {
            static constexpr Code months[] = {Code::Month, Code::Month2, Code::MonthAbbr, Code::MonthName};
            run = std::min<size_t>(runLength(u, i, 'm'), 4);
            addDateCode(s, months[run - 1]);
            needNames = needNames || run >= 3;
            break;
        }
        case 'q':
            addDateCode(s, Code::Quarter);
            break;
        case 'y': {
            const size_t all = runLength(u, i, 'y');
            // Three "y" are read as Year2 followed by DayOfYear, since a year has either two or
            // four letters.
            run = all >= 4 ? 4 : all >= 2 ? 2 : 1;
            addDateCode(s, run == 4 ? Code::Year4 : run == 2 ? Code::Year2 : Code::DayOfYear);
            break;
        }
        case 'h':
            run = std::min<size_t>(runLength(u, i, 'h'), 2);
            addDateCode(s, run == 2 ? Code::Hour2 : Code::Hour);
            break;
        case 'n':
            run = std::min<size_t>(runLength(u, i, 'n'), 2);
            addDateCode(s, run == 2 ? Code::Minute2 : Code::Minute);
            break;
        case 's':
            run = std::min<size_t>(runLength(u, i, 's'), 2);
            addDateCode(s, run == 2 ? Code::Second2 : Code::Second);
            break;
        case 't':
            run = runLength(u, i, 't');
            if (run >= 5) {
                run = 5;
                addDateCode(s, Code::LongTime);
            } else {
                // Fewer than five "t" are ordinary text, copied in the case they were typed.
                for (size_t k = 0; k < run; ++k)
                    addLiteral(s, u[i + k].ch);
            }
            break;
        case 'a': {
            const int length = amPmLength(u, i);
            if (length == 0) {
                addLiteral(s, u[i].ch);
                break;
            }
            run = size_t(length);
            // Affects every hour in the section, including those already read, because the choice
            // is made when the date is shown.
            s.twelveHour = true;
            Item item{Code::AmPm, false, 0, {}, {}};
            // Length 4 is "AMPM", which takes the locale's own texts.
            if (length == 4) {
                item.text = locale.amText();
                item.text2 = locale.pmText();
            } else {
                // The marker's own letters, in the case they were typed.
                item.text = QChar(u[i].ch);
                // In "AM/PM" the letters are at offsets 0, 1, 3 and 4 around the slash; in "A/P"
                // they are at 0 and 2.
                if (length == 5) {
                    item.text += QChar(u[i + 1].ch);
                    item.text2 = QChar(u[i + 3].ch);
                    item.text2 += QChar(u[i + 4].ch);
                } else {
                    item.text2 = QChar(u[i + 2].ch);
                }
            }
            s.items.push_back(item);
            break;
        }
        case '/':
            // An unquoted "/" stands for the locale's date separator, and ":" likewise for the
            // time separator. Quoted or escaped ones were handled above and stay as typed.
            addLiteral(s, dateSep);
            break;
        case ':':
            addLiteral(s, timeSep);
            break;
        default:
            addLiteral(s, u[i].ch);
            break;
        }
        i += run;
    }
    resolveMinutes(s);
    // The names are read at most once and shared by all sections of the format. Qt counts months
    // and days from 1, with Monday as day 1, so the tables are shifted down by one.
    if (needNames && !namesLoaded) {
        for (int k = 0; k < 12; ++k) {
            monthShort[k] = locale.monthName(k + 1, QLocale::ShortFormat);
            monthLong[k] = locale.monthName(k + 1, QLocale::LongFormat);
        }
        for (int k = 0; k < 7; ++k) {
            dayShort[k] = locale.dayName(k + 1, QLocale::ShortFormat);
            dayLong[k] = locale.dayName(k + 1, QLocale::LongFormat);
        }
        namesLoaded = true;
    }
    return s;
}

// Turns a named format into ordinary format text where it can, then splits and parses that text.
// Sections are appended and not cleared first, so the list is expected to be empty.
void FormatString::Compiled::parse(const QString& format)
{
    readLocale();

    struct Named {
        const char16_t* name;
        const char16_t* format; // nullptr: handled below
    };
    // A name must match the whole format, in any case. Entries with a format go through the same
    // parsing as typed text; Currency builds its text from the locale, and the remaining ones add
    // a single section and return.
    static constexpr Named named[] = {
        {u"General Number", nullptr}, {u"Currency", nullptr},    {u"Fixed", u"0.00"},
        {u"Standard", u"#,##0.00"},   {u"Percent", u"0.00%"},    {u"Scientific", u"0.00E+00"},
        {u"Yes/No", nullptr},         {u"True/False", nullptr},  {u"On/Off", nullptr},
        {u"General Date", u"c"},      {u"Long Date", u"dddddd"}, {u"Medium Date", u"dd-mmm-yy"},
        {u"Short Date", u"ddddd"},    {u"Long Time", u"ttttt"},  {u"Medium Time", u"hh:nn AMPM"},
        {u"Short Time", u"hh:nn"},
    };
    QString text = format;
    for (const Named& entry : named) {
        if (format.compare(QStringView(entry.name), Qt::CaseInsensitive) != 0)
            continue;
        // Uses the table's spelling rather than the caller's, so the exact comparisons below hold
        // for "currency" too, and "yes/no" still yields "Yes" and "No".
        const QStringView name(entry.name);
        if (entry.format) {
            text = QString::fromUtf16(entry.format);
        } else if (name == u"General Number") {
            Section s;
            s.kind = Section::Kind::GeneralNumber;
            sections.push_back(s);
            return;
        } else if (name == u"Currency") {
            // The locale's currency pattern around our own digits, so rounding matches the rest.
            const QString digits = locale.toString(1.5, 'f', 2);
            const QString sym = locale.currencySymbol();
            const QString pos = locale.toCurrencyString(1.5, sym, 2);
            const QString neg = locale.toCurrencyString(-1.5, sym, 2);
            // Finds the sample number in the locale's text, so what surrounds it becomes prefix
            // and suffix. "$1.50" has the digits at 1 and gives an escaped "$" before the body;
            // "($1.50)" gives a second section with both brackets. If the digits are not found,
            // the symbol is put in front.
            const qsizetype p = pos.indexOf(digits), q = neg.indexOf(digits);
            const QString body = QStringLiteral("#,##0.00");
            if (p >= 0)
                text = escaped(pos.left(p)) + body + escaped(pos.mid(p + digits.size()));
            else
                text = escaped(sym) + body;
            if (q >= 0)
                text += u';' + escaped(neg.left(q)) + body + escaped(neg.mid(q + digits.size()));
            else
                text += u';' + escaped(minus + sym) + body;
        } else {
            Section s;
            s.kind = Section::Kind::Boolean;
            const qsizetype slash = name.indexOf(u'/');
            s.trueText = name.left(slash).toString();
            s.falseText = name.mid(slash + 1).toString();
            sections.push_back(s);
            return;
        }
        break;
    }

    std::vector<Units> parts = splitSections(text);
    parts.resize(std::min<size_t>(parts.size(), 3)); // a fourth section is for Null values
    // A blank section still gets an entry, so the ones after it keep their position. A placeholder
    // outweighs date letters: "0 d" is a number followed by the text " d". Text with neither is
    // parsed as a number section made of literals.
    for (const Units& u : parts) {
        if (u.blank)
            sections.emplace_back();
        else if (hasPlaceholder(u) || !hasDateCode(u))
            sections.push_back(parseNumberSection(u));
        else
            sections.push_back(parseDateSection(u));
    }
}

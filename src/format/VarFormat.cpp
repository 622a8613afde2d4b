// The format-string language: a format is parsed once into sections of items, then applied to numbers
// and dates without further parsing.
#include "VarFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Serial range of the dates a number can stand for: 1 January 100 to 31 December 9999.
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958466.0; // exclusive
const QDate kZeroDate(1899, 12, 30);
// Every number is rounded to this many significant digits before a format shows it.
constexpr int kSignificantDigits = 15;

enum class Code : quint8 {
    Literal,
    // Number sections.
    IntDigit,  // integer placeholder; pos counts from the right
    IntBlock,  // where the integer digits go when the format has no integer placeholder
    Point,     // the decimal separator
    FracDigit, // decimal placeholder; pos counts from the left
    Exponent,  // "E+", "E-", "e+", "e-"
    ExpDigit,  // exponent placeholder; pos counts from the right
    // Date sections.
    Day,
    Day2,
    DayAbbr,
    DayName,
    ShortDate,
    LongDate,
    Weekday,
    Week,
    Month,
    Month2,
    MonthAbbr,
    MonthName,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    LongTime,
    AmPm,
    GeneralDate,
};

struct Item {
    Code code = Code::Literal;
    bool flag = false; // IntDigit, ExpDigit: the leftmost placeholder; Exponent: always show the sign
    int pos = 0;
    QString text;  // Literal; Exponent: the letter; AmPm: the morning text
    QString text2; // AmPm: the afternoon text
};

struct Section {
    enum class Kind : quint8 { Empty, Number, Date, GeneralNumber, Boolean };
    Kind kind = Kind::Empty;
    std::vector<Item> items;
    bool grouping = false;
    bool scientific = false;
    bool twelveHour = false;
    int intCount = 0;  // integer placeholders
    int fracCount = 0; // decimal placeholders
    int expCount = 0;  // exponent placeholders
    int intMin = 0;    // integer digits always shown (up to the leftmost "0")
    int fracMin = 0;   // decimals always shown (up to the rightmost "0")
    int expMin = 0;
    int shift = 0; // powers of ten: +2 per "%", -3 per scaling ","
    int literalChars = 0;
    QString trueText, falseText;
};

// A non-negative decimal number 0.d1d2d3... x 10^point; no digits means zero.
struct Decimal {
    char digits[32];
    int count = 0;
    int point = 0;

    char at(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    bool isZero() const { return count == 0; }

    // Keeps the first `keep` digits, rounding half away from zero.
    void roundAt(int keep)
    {
        if (keep >= count)
            return;
        if (keep < 0) {
            count = 0;
            point = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++point;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        while (count > 0 && digits[count - 1] == '0')
            --count;
        if (count == 0)
            point = 0;
    }
};

// The shortest decimal form that reads back as the same double, so that rounding works on the
// digits the user sees (1.005 rounds to 1.01) and no magnitude overflows.
Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (!(magnitude > 0))
        return d;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const char* p = buf;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < int(sizeof d.digits))
            d.digits[d.count++] = *p;
    }
    int exponent = 0;
    if (p < result.ptr) {
        ++p;
        const bool negative = p < result.ptr && *p == '-';
        if (p < result.ptr && (*p == '-' || *p == '+'))
            ++p;
        std::from_chars(p, result.ptr, exponent);
        if (negative)
            exponent = -exponent;
    }
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// One character of a format after quotes and backslashes are resolved.
struct Unit {
    char16_t ch;
    bool quoted;
};
struct Units : std::vector<Unit> {
    bool blank = true; // nothing at all was written between the semicolons
};

char16_t lower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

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
    std::vector<Units> sections(1);
    const char16_t* s = reinterpret_cast<const char16_t*>(format.constData());
    const qsizetype n = format.size();
    bool inQuotes = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c != ';' || inQuotes)
            sections.back().blank = false;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            sections.back().push_back({c, true});
        } else if (c == '\\') {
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
    if (isCode(u, i + 1, 'm') && isCode(u, i + 2, '/') && isCode(u, i + 3, 'p') && isCode(u, i + 4, 'm'))
        return 5;
    if (isCode(u, i + 1, '/') && isCode(u, i + 2, 'p'))
        return 3;
    if (isCode(u, i + 1, 'm') && isCode(u, i + 2, 'p') && isCode(u, i + 3, 'm'))
        return 4;
    return 0;
}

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

Section parseNumberSection(const Units& u)
{
    Section s;
    s.kind = Section::Kind::Number;
    const size_t n = u.size();

    // The exponent needs a placeholder before it; the decimal point is the first "." before it.
    size_t expAt = n, pointAt = n;
    bool seenDigit = false;
    for (size_t i = 0; i < n && expAt == n; ++i) {
        if (isPlaceholder(u, i))
            seenDigit = true;
        else if (seenDigit && isCode(u, i, 'e') && (isCode(u, i + 1, '+') || isCode(u, i + 1, '-')))
            expAt = i;
        else if (pointAt == n && isCode(u, i, '.'))
            pointAt = i;
    }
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
        if (i == pointAt) {
            if (s.intCount == 0)
                s.items.push_back({Code::IntBlock, false, 0, {}, {}});
            s.items.push_back({Code::Point, false, 0, {}, {}});
        } else if (i == expAt) {
            s.scientific = true;
            s.items.push_back({Code::Exponent, u[i + 1].ch == '+', 0, QString(QChar(c)), {}});
            ++i;
        } else if (isPlaceholder(u, i)) {
            const bool zero = c == '0';
            if (i < intEnd) {
                const int pos = s.intCount - 1 - intSeen;
                s.items.push_back({Code::IntDigit, intSeen == 0, pos, {}, {}});
                if (zero)
                    s.intMin = std::max(s.intMin, pos + 1);
                ++intSeen;
            } else if (i < expAt) {
                s.items.push_back({Code::FracDigit, false, fracSeen, {}, {}});
                ++fracSeen;
                if (zero)
                    s.fracMin = fracSeen;
            } else {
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
    Code last = Code::Literal;
    for (Item& item : s.items) {
        if (item.code == Code::Literal)
            continue;
        if ((item.code == Code::Month || item.code == Code::Month2) && isHourCode(last))
            item.code = item.code == Code::Month ? Code::Minute : Code::Minute2;
        last = item.code;
    }
}

} // namespace

struct FormatString::Compiled {
    std::vector<Section> sections; // one to three
    QLocale locale;
    QString decimalSep, groupSep, minus, dateSep, timeSep;
    QString shortDatePattern, longDatePattern, longTimePattern;
    bool namesLoaded = false;
    QString monthShort[12], monthLong[12], dayShort[7], dayLong[7]; // days Monday first

    void readLocale();
    void parse(const QString& format);
    Section parseDateSection(const Units& u);

    QString number(double value) const;
    QString dateTime(QDate date, QTime time) const;

    QString generalNumber(double value) const;
    void renderNumber(const Section& s, double magnitude, bool minus, QString& out) const;
    void renderDate(const Section& s, QDate date, QTime time, QString& out) const;
    void appendGeneralDate(QDate date, QTime time, QString& out) const;
    QString dateFromSerial(const Section& s, double serial) const;

    struct Choice {
        const Section* section;
        bool minus;
    };
    Choice choose(double value) const;
};

namespace {

// The first separator between two fields of a Qt date or time pattern, or the fallback.
QString separatorOf(const QString& pattern, const QString& fallback)
{
    QString sep;
    bool afterField = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            break;
        if (c.isLetter()) {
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
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        out += u'\\';
        out += c;
    }
    return out;
}

void appendNumber(QString& out, qint64 value, int minDigits)
{
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    if (value < 0)
        out += u'-';
    for (int pad = minDigits - int(result.ptr - buf); pad > 0; --pad)
        out += u'0';
    for (const char* p = buf; p < result.ptr; ++p)
        out += QChar(char16_t(*p));
}

void appendTwoDigits(QString& out, int value)
{
    if (value >= 0 && value < 100) {
        out += QChar(char16_t('0' + value / 10));
        out += QChar(char16_t('0' + value % 10));
    } else {
        appendNumber(out, value, 2);
    }
}

} // namespace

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
            s.twelveHour = true;
            Item item{Code::AmPm, false, 0, {}, {}};
            if (length == 4) {
                item.text = locale.amText();
                item.text2 = locale.pmText();
            } else {
                // The marker's own letters, in the case they were typed.
                item.text = QChar(u[i].ch);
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

void FormatString::Compiled::parse(const QString& format)
{
    readLocale();

    struct Named {
        const char16_t* name;
        const char16_t* format; // nullptr: handled below
    };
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
    for (const Units& u : parts) {
        if (u.blank)
            sections.emplace_back();
        else if (hasPlaceholder(u) || !hasDateCode(u))
            sections.push_back(parseNumberSection(u));
        else
            sections.push_back(parseDateSection(u));
    }
}

FormatString::Compiled::Choice FormatString::Compiled::choose(double value) const
{
    const size_t n = sections.size();
    if (value < 0) {
        if (n >= 2 && sections[1].kind != Section::Kind::Empty)
            return {&sections[1], false};
        return {&sections[0], true};
    }
    if (value == 0 && n >= 3 && sections[2].kind != Section::Kind::Empty)
        return {&sections[2], false};
    return {&sections[0], false};
}

// Up to 15 significant digits; plain below 1E+15 and down to 0.0001, otherwise scientific.
QString FormatString::Compiled::generalNumber(double value) const
{
    Decimal d = toDecimal(std::fabs(value));
    d.roundAt(kSignificantDigits);
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (value < 0)
        out += minus;
    const int exponent = d.point - 1;
    if (exponent >= 15 || exponent < -4) {
        out += QChar(char16_t(d.digits[0]));
        if (d.count > 1) {
            out += decimalSep;
            for (int i = 1; i < d.count; ++i)
                out += QChar(char16_t(d.digits[i]));
        }
        out += u'E';
        out += exponent < 0 ? u'-' : u'+';
        appendNumber(out, std::abs(exponent), 2);
        return out;
    }
    if (d.point <= 0) {
        out += u'0';
        out += decimalSep;
        for (int i = d.point; i < 0; ++i)
            out += u'0';
        for (int i = 0; i < d.count; ++i)
            out += QChar(char16_t(d.digits[i]));
        return out;
    }
    for (int i = 0; i < d.point; ++i)
        out += QChar(char16_t(d.at(i)));
    if (d.count > d.point) {
        out += decimalSep;
        for (int i = d.point; i < d.count; ++i)
            out += QChar(char16_t(d.digits[i]));
    }
    return out;
}

void FormatString::Compiled::renderNumber(const Section& s, double magnitude, bool minusSign,
                                          QString& out) const
{
    // A value has 15 significant digits in this language: digits beyond them are rounded away
    // before the format places the rest.
    Decimal d = toDecimal(magnitude);
    d.roundAt(kSignificantDigits);
    if (!d.isZero())
        d.point += s.shift;
    int exponent = 0;
    if (s.scientific) {
        if (!d.isZero()) {
            exponent = d.point - s.intCount;
            d.point = s.intCount;
        }
        d.roundAt(d.point + s.fracCount);
        if (!d.isZero() && d.point > s.intCount) { // 9.99 rounded up to 10.0
            d.point = s.intCount;
            ++exponent;
        }
    } else {
        d.roundAt(d.point + s.fracCount);
    }

    const int intDigits = d.isZero() ? 0 : std::max(d.point, 0);
    const int shown = std::max(intDigits, s.intMin);
    const int fracShown = std::min(s.fracCount, std::max(d.isZero() ? 0 : d.count - d.point, s.fracMin));

    char expDigits[12];
    int expLength = 0;
    if (s.scientific) {
        const auto result = std::to_chars(expDigits, expDigits + sizeof expDigits, std::abs(exponent));
        expLength = exponent == 0 ? 0 : int(result.ptr - expDigits);
    }
    const int expShown = std::max({expLength, s.expMin, 1});

    // Every character is written into a buffer sized for the largest possible result.
    const qsizetype groupLen = s.grouping ? groupSep.size() : 0;
    const qsizetype bound = minus.size() + s.literalChars + (qsizetype(shown) + intDigits) * (1 + groupLen) +
                            decimalSep.size() + s.fracCount + 2 + qsizetype(s.expCount) + expShown;
    const qsizetype start = out.size();
    out.resize(start + bound);
    QChar* const begin = out.data() + start;
    QChar* p = begin;
    auto put = [&p](const QString& text) {
        std::copy(text.constData(), text.constData() + text.size(), p);
        p += text.size();
    };
    auto putInt = [&](int k) {
        *p++ = QChar(char16_t(d.at(d.point - 1 - k)));
        if (s.grouping && k > 0 && k % 3 == 0)
            put(groupSep);
    };
    auto putExp = [&](int k) { *p++ = QChar(char16_t(k < expLength ? expDigits[expLength - 1 - k] : '0')); };

    if (minusSign)
        put(minus);
    for (const Item& item : s.items) {
        switch (item.code) {
        case Code::Literal:
            put(item.text);
            break;
        case Code::IntDigit:
            if (item.flag) {
                for (int k = shown - 1; k >= item.pos; --k)
                    putInt(k);
            } else if (item.pos < shown) {
                putInt(item.pos);
            }
            break;
        case Code::IntBlock:
            for (int k = intDigits - 1; k >= 0; --k)
                putInt(k);
            break;
        case Code::Point:
            put(decimalSep);
            break;
        case Code::FracDigit:
            if (item.pos < fracShown)
                *p++ = QChar(char16_t(d.at(d.point + item.pos)));
            break;
        case Code::Exponent:
            put(item.text);
            if (exponent < 0)
                *p++ = u'-';
            else if (item.flag)
                *p++ = u'+';
            if (s.expCount == 0) { // no exponent placeholders: the digits follow the sign
                for (int k = expShown - 1; k >= 0; --k)
                    putExp(k);
            }
            break;
        case Code::ExpDigit:
            if (item.flag) {
                for (int k = expShown - 1; k >= item.pos; --k)
                    putExp(k);
            } else if (item.pos < expShown) {
                putExp(item.pos);
            }
            break;
        default:
            break;
        }
    }
    Q_ASSERT(p - begin <= bound);
    out.resize(start + (p - begin));
}

void FormatString::Compiled::appendGeneralDate(QDate date, QTime time, QString& out) const
{
    const bool midnight = time.msecsSinceStartOfDay() == 0;
    if (date == kZeroDate) {
        out += locale.toString(time, longTimePattern);
    } else {
        out += locale.toString(date, shortDatePattern);
        if (!midnight) {
            out += u' ';
            out += locale.toString(time, longTimePattern);
        }
    }
}

void FormatString::Compiled::renderDate(const Section& s, QDate date, QTime time, QString& out) const
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const int hour = time.hour();
    for (const Item& item : s.items) {
        switch (item.code) {
        case Code::Literal:
            out += item.text;
            break;
        case Code::Day:
            appendNumber(out, day, 1);
            break;
        case Code::Day2:
            appendTwoDigits(out, day);
            break;
        case Code::DayAbbr:
            out += dayShort[date.dayOfWeek() - 1];
            break;
        case Code::DayName:
            out += dayLong[date.dayOfWeek() - 1];
            break;
        case Code::ShortDate:
            out += locale.toString(date, shortDatePattern);
            break;
        case Code::LongDate:
            out += locale.toString(date, longDatePattern);
            break;
        case Code::Weekday:
            appendNumber(out, date.dayOfWeek() % 7 + 1, 1);
            break;
        case Code::Week: {
            // Weeks start on Sunday; the week holding 1 January is week 1.
            const int firstWeekday = QDate(year, 1, 1).dayOfWeek() % 7;
            appendNumber(out, (date.dayOfYear() - 1 + firstWeekday) / 7 + 1, 1);
            break;
        }
        case Code::Month:
            appendNumber(out, month, 1);
            break;
        case Code::Month2:
            appendTwoDigits(out, month);
            break;
        case Code::MonthAbbr:
            out += monthShort[month - 1];
            break;
        case Code::MonthName:
            out += monthLong[month - 1];
            break;
        case Code::Quarter:
            appendNumber(out, (month - 1) / 3 + 1, 1);
            break;
        case Code::DayOfYear:
            appendNumber(out, date.dayOfYear(), 1);
            break;
        case Code::Year2:
            appendTwoDigits(out, std::abs(year) % 100);
            break;
        case Code::Year4:
            appendNumber(out, year, 4);
            break;
        case Code::Hour:
        case Code::Hour2: {
            const int h = s.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            if (item.code == Code::Hour2)
                appendTwoDigits(out, h);
            else
                appendNumber(out, h, 1);
            break;
        }
        case Code::Minute:
            appendNumber(out, time.minute(), 1);
            break;
        case Code::Minute2:
            appendTwoDigits(out, time.minute());
            break;
        case Code::Second:
            appendNumber(out, time.second(), 1);
            break;
        case Code::Second2:
            appendTwoDigits(out, time.second());
            break;
        case Code::LongTime:
            out += locale.toString(time, longTimePattern);
            break;
        case Code::AmPm:
            out += hour < 12 ? item.text : item.text2;
            break;
        case Code::GeneralDate:
            appendGeneralDate(date, time, out);
            break;
        default:
            break;
        }
    }
}

// A number read as a date: whole days since 30 December 1899, the fraction (of its magnitude, also
// for days before) the time of day, rounded to the second. Outside the years 100 to 9999 the number
// is shown as a General Number.
QString FormatString::Compiled::dateFromSerial(const Section& s, double serial) const
{
    if (!(serial >= kMinSerial && serial < kMaxSerial))
        return generalNumber(serial);
    const double days = std::trunc(serial);
    qint64 seconds = std::llround(std::fabs(serial - days) * 86400.0);
    QDate date = kZeroDate.addDays(qint64(days));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds = 0;
    }
    QString out;
    renderDate(s, date, QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)), out);
    return out;
}

QString FormatString::Compiled::number(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const Choice choice = choose(value);
    const Section& s = *choice.section;
    switch (s.kind) {
    case Section::Kind::Number: {
        QString out;
        renderNumber(s, std::fabs(value), choice.minus, out);
        return out;
    }
    case Section::Kind::Date:
        return dateFromSerial(s, value);
    case Section::Kind::Boolean:
        return value != 0 ? s.trueText : s.falseText;
    case Section::Kind::Empty:
    case Section::Kind::GeneralNumber:
        break;
    }
    return generalNumber(value);
}

QString FormatString::Compiled::dateTime(QDate date, QTime time) const
{
    if (!date.isValid())
        date = kZeroDate;
    time = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    const qint64 days = kZeroDate.daysTo(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    const double serial = days >= 0 ? double(days) + fraction : double(days) - fraction;

    const Choice choice = choose(serial);
    const Section& s = *choice.section;
    QString out;
    switch (s.kind) {
    case Section::Kind::Date:
        renderDate(s, date, time, out);
        return out;
    case Section::Kind::Empty:
        appendGeneralDate(date, time, out);
        return out;
    case Section::Kind::Number:
        renderNumber(s, std::fabs(serial), choice.minus, out);
        return out;
    case Section::Kind::Boolean:
        return serial != 0 ? s.trueText : s.falseText;
    case Section::Kind::GeneralNumber:
        break;
    }
    return generalNumber(serial);
}

FormatString::FormatString() : FormatString(QString()) {}

FormatString::FormatString(const QString& format) : m_source(format)
{
    auto compiled = std::make_shared<Compiled>();
    compiled->parse(format);
    m_compiled = std::move(compiled);
}

FormatString::~FormatString() = default;
FormatString::FormatString(const FormatString&) = default;
FormatString& FormatString::operator=(const FormatString&) = default;

const QString& FormatString::source() const
{
    return m_source;
}

QString FormatString::number(double value) const
{
    return m_compiled->number(value);
}

QString FormatString::dateTime(const QDateTime& value) const
{
    if (!value.isValid())
        return m_compiled->dateTime(kZeroDate, QTime(0, 0));
    return m_compiled->dateTime(value.date(), value.time());
}

QString FormatString::dateTime(QDate date, QTime time) const
{
    return m_compiled->dateTime(date, time);
}

QString formatNumber(double value, const QString& format)
{
    return FormatString(format).number(value);
}

QString formatDateTime(const QDateTime& value, const QString& format)
{
    return FormatString(format).dateTime(value);
}

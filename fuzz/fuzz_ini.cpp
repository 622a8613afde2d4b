// Fuzz target of the profile-file engine: lookups in arbitrary files, and writes that must read
// back exactly and leave every other key as it was.

#include "FuzzSupport.h"
#include "settings/IniFile.h"
#include "text/TextDecoding.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

const QString kDefault = QStringLiteral("\x01no value\x02");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A name as the engine matches it: line breaks marked, blanks around it dropped.
QString cleaned(const QString& name)
{
    QString s = markedLineBreaks(name);
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return cleaned(a).compare(cleaned(b), Qt::CaseInsensitive) == 0;
}

// What a write refuses because it could not be read back: a section name holding "]", a key name
// holding "=" or starting with ";", a line starting with "[" and holding "]" (a section line).
bool refused(const QString& section, const QString& key, const QString& value)
{
    const QString s = cleaned(section);
    const QString k = cleaned(key);
    return s.contains(u']') || k.contains(u'=') || k.startsWith(u';') ||
           (k.startsWith(u'[') && (k.contains(u']') || value.contains(u']')));
}

QString firstCodePoints(const QString& text, int limit)
{
    qsizetype i = 0;
    for (int n = 0; n < limit && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

bool isAscii(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

QString swappedCase(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

struct Lookup {
    QString section;
    QString key;
    QString whole;
};

// Section and key names as they stand in the text, so that the lookups find something.
void collectNames(const QString& text, QStringList& sections, QStringList& keys)
{
    QString lines = text;
    lines.replace(u'\r', u'\n');
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype close = line.indexOf(u']');
        if (line.startsWith(u'[') && close > 0 && sections.size() < 2)
            sections.append(line.mid(1, close - 1));
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && keys.size() < 2)
            keys.append(line.left(eq));
        if (sections.size() >= 2 && keys.size() >= 2)
            break;
    }
    sections.append(QStringLiteral("Body"));
    keys.append(QStringLiteral("Body"));
}

QList<Lookup> readAll(const QStringList& sections, const QStringList& keys, const QString& file)
{
    QList<Lookup> lookups;
    for (const QString& section : sections) {
        for (const QString& key : keys) {
            const QString whole = INI::ReadIniWhole(section, key, kDefault, file);
            const QString cut = INI::ReadIni(section, key, kDefault, file);
            FUZZ_CHECK(cut == (whole == kDefault ? kDefault : firstCodePoints(whole, INI::kReadLimit)));
            lookups.append({section, key, whole});
        }
    }
    return lookups;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString in = scratchPath("in.ini");
    static const QString out = scratchPath("out.ini");
    writeScratch(in, data, size);

    const QString text = decodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList sections, keys;
    collectNames(text, sections, keys);
    const QList<Lookup> before = readAll(sections, keys, in);

    // Names differing only in ASCII letter case find the same value.
    for (const Lookup& l : before) {
        if (isAscii(l.section) && isAscii(l.key))
            FUZZ_CHECK(INI::ReadIniWhole(swappedCase(l.section), swappedCase(l.key), kDefault, in) ==
                       l.whole);
    }

    // The value written: the end of the text from its third-last line-break character on, so that
    // it may hold line breaks of every kind.
    qsizetype from = text.size();
    for (int breaks = 0; from > 0;) {
        const QChar c = text[from - 1];
        if ((c == u'\n' || c == u'\r') && ++breaks == 3)
            break;
        --from;
    }
    const QString value = text.mid(from).left(600);
    const QString section = sections[size % sections.size()];
    const QString key = keys[(size / 3) % keys.size()];

    writeScratch(out, data, size);
    // QUORVA_FUZZ_PRINT=1 shows what an input amounts to, when replaying one.
    static const bool print = qEnvironmentVariableIsSet("QUORVA_FUZZ_PRINT");
    if (print)
        std::fprintf(stderr, "section [%s] key [%s] value [%s]\n", qPrintable(section), qPrintable(key),
                     qPrintable(value));
    QString error;
    if (!INI::WriteIni(section, key, value, out, &error)) {
        FUZZ_CHECK(refused(section, key, value));
        QFile written(out);
        FUZZ_CHECK(written.open(QIODevice::ReadOnly) &&
                   written.readAll() == QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        return 0;
    }
    FUZZ_CHECK(INI::ReadIniWhole(section, key, kDefault, out) == markedLineBreaks(value));
    for (const Lookup& l : before) {
        if (!(sameName(l.section, section) && sameName(l.key, key)))
            FUZZ_CHECK(INI::ReadIniWhole(l.section, l.key, kDefault, out) == l.whole);
    }
    return 0;
}

// Build-time tool: writes the man page with its TAGS section made from the tag table, so the page
// lists exactly the tags the program knows.
//   quorva_manpage_tags PAGE.in PAGE
// The line ".\" TAGS" of PAGE.in is replaced by the tags, under the table's headings.

#include "files/AtomicFile.h"
#include "tags/TagTable.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

constexpr char kMarker[] = ".\\\" TAGS";

// Text as roff prints it: backslashes escaped, characters beyond ASCII as named code points (the
// page stays ASCII whatever the reader's locale), hyphens in names as the ASCII minus that
// copying a tag needs, and a line never taken for a request.
QString roffText(const QString& text, bool isName)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            out += QStringLiteral("\\e");
        else if (c == U'-' && isName)
            out += QStringLiteral("\\-");
        else if (c < 0x20)
            out += QLatin1Char(' ');
        else if (c >= 0x80)
            out +=
                QStringLiteral("\\[u%1]").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        else
            out += QChar(c);
    }
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// "-- MP3 FILE INFORMATION --" as a subsection's title: "MP3 FILE INFORMATION".
QString headingTitle(QString heading)
{
    heading = heading.trimmed();
    while (heading.startsWith(QLatin1Char('-')))
        heading.remove(0, 1);
    while (heading.endsWith(QLatin1Char('-')))
        heading.chop(1);
    return heading.trimmed();
}

QString tagsSection()
{
    QString roff;
    for (const TagTableEntry& entry : tagTable()) {
        if (entry.isHeading()) {
            roff += QStringLiteral(".SS \"%1\"\n")
                        .arg(roffText(headingTitle(QString::fromUtf8(entry.text)), false)
                                 .replace(QLatin1Char('"'), QStringLiteral("\\(dq")));
        } else if (entry.isTag()) {
            roff += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n")
                        .arg(roffText(QString::fromLatin1(entry.tag), true),
                             roffText(QString::fromUtf8(entry.text), false));
        }
    }
    return roff;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAGE.in PAGE\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const qsizetype marker = lines.indexOf(QLatin1String(kMarker));
    if (marker < 0) {
        std::fprintf(stderr, "%s: no line %s\n", argv[1], kMarker);
        return 1;
    }
    QString section = tagsSection();
    section.chop(1); // the marker's own line end follows
    lines[marker] = section;
    QString error;
    if (!writeFileAtomically(QString::fromLocal8Bit(argv[2]), lines.join(QLatin1Char('\n')).toUtf8(),
                             &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(error));
        return 1;
    }
    return 0;
}

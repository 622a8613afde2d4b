// Finding the words of a template that look like tags but are none.

#include "TagWords.h"

#include "TagTable.h"

#include <QSet>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isWordCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The prefix test respects letter case: "%filenames" passes as "%filename" plus "s", while
// "%Filename" does not.
bool beginsWithATag(QStringView word)
{
    for (const QString& tag : tagNames())
        if (word.startsWith(tag))
            return true;
    return false;
}

} // namespace

QStringList wordsThatAreNoTag(QStringView text)
{
    QStringList words;
    // The views point into the caller's text, so a repeated word costs no string copy.
    QSet<QStringView> seen;
    for (qsizetype at = text.indexOf(u'%'); at >= 0; at = text.indexOf(u'%', at + 1)) {
        if (at + 1 >= text.size() || !isAsciiLetter(text[at + 1]))
            continue;
        if (at > 0 && (text[at - 1] == u'%' || text[at - 1].isDigit()))
            continue;
        qsizetype end = at + 2;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        const QStringView word = text.mid(at, end - at);
        const bool closed = end < text.size() && text[end] == u'%';
        // The size counts the "%", so "%C3" qualifies and "%add" does not; "%20" was already
        // passed over for lacking a letter.
        const bool hexByte = word.size() == 3 && isHexDigit(word[1]) && isHexDigit(word[2]);
        if (!closed && !hexByte && !beginsWithATag(word) && !seen.contains(word)) {
            seen.insert(word);
            words << word.toString();
        }
        // Leaves at on the word's last character, so the search resumes at end and a "%" there is
        // examined too.
        at = end - 1;
    }
    return words;
}

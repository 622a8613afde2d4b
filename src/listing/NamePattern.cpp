// Matching file names against a row's wildcard pattern.

#include "NamePattern.h"

#include "text/NameOrder.h"

namespace {

// Matches a file name against one wildcard pattern, on raw bytes when neither text needs folding
// and on case-folded UTF-16 otherwise. The constructor prepares both forms of the pattern, so a
// call converts at most the name.
inline char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

template <typename Text, typename Same> bool wildcardMatch(const Text& name, const Text& pattern, Same same)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Only the latest star is retried, taking one more character. For "*ab" and "aab", b
            // fails at n = 1; starN becomes 1 and "ab" then matches the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

NamePattern::NamePattern(QByteArrayView pattern)
    : m_everyFile(pattern.isEmpty() || pattern == "*.*"), m_ascii(!needsFoldedKey(pattern)),
      m_bytes(pattern.toByteArray()), m_folded(QString::fromUtf8(pattern).toCaseFolded())
{}

bool NamePattern::matches(QByteArrayView name) const
{
    if (m_everyFile)
        return true;
    if (m_ascii && !needsFoldedKey(name))
        return wildcardMatch(name, QByteArrayView(m_bytes),
                             [](char a, char b) { return lowered(a) == lowered(b); });
    return wildcardMatch(QStringView(QString::fromUtf8(name).toCaseFolded()), QStringView(m_folded),
                         [](QChar a, QChar b) { return a == b; });
}

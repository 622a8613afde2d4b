// Case-insensitive ordering of file names with a byte-exact tie break.

#include "NameOrder.h"

#include <algorithm>

namespace {
struct Keyed {
    QByteArray folded; // the case-folded name as UTF-8: byte order is code point order
    QByteArray raw;
};
} // namespace

namespace {
// Most names are plain ASCII: fold those byte by byte, without a trip through QString.
QByteArray foldedName(const QByteArray& name)
{
    QByteArray folded = name;
    for (char& c : folded) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(name).toCaseFolded().toUtf8();
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}
} // namespace

void sortNamesStable(QList<QByteArray>& names)
{
    // Fold once per name instead of once per comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (QByteArray& name : names)
        keyed.push_back({foldedName(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int c = a.folded.compare(b.folded);
        return c != 0 ? c < 0 : a.raw < b.raw;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].raw);
}

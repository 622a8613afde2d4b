// Case-insensitive and natural orderings of file names with a byte-exact tie break.

#include "NameOrder.h"

#include <QtAlgorithms>
#include <algorithm>
#include <cstring>

namespace {

inline unsigned char lowered(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool needsFoldedKey(QByteArrayView name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

QByteArray foldedKey(QByteArrayView name)
{
    return QString::fromUtf8(name).toCaseFolded().toUtf8();
}

int compareFolded(QByteArrayView a, QByteArrayView b)
{
    // Equal bytes fold alike, so only where the bytes differ does the letter case matter: the
    // common start of two names (long in a folder of "file_000001.txt" names) is skipped eight
    // bytes at a time.
    const qsizetype n = std::min(a.size(), b.size());
    const char* pa = a.data();
    const char* pb = b.data();
    qsizetype i = 0;
    for (;;) {
        while (i + 8 <= n) {
            quint64 x, y;
            std::memcpy(&x, pa + i, 8);
            std::memcpy(&y, pb + i, 8);
            if (x != y) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                i += qCountTrailingZeroBits(x ^ y) / 8; // the first differing byte
#endif
                break;
            }
            i += 8;
        }
        while (i < n && pa[i] == pb[i])
            ++i;
        if (i == n)
            break;
        const unsigned char ca = lowered(pa[i]);
        const unsigned char cb = lowered(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareFoldedNatural(QByteArrayView a, QByteArrayView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros carry no value; then the longer run is the larger number, and runs of
            // one length compare digit by digit.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            if (const int c = std::memcmp(a.data() + i, b.data() + j, size_t(ei - i)))
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const unsigned char ca = lowered(a[i]);
        const unsigned char cb = lowered(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aDone = i == a.size(), bDone = j == b.size();
    return aDone == bDone ? 0 : (aDone ? -1 : 1);
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void sortNamesStable(QList<QByteArray>& names)
{
    struct Keyed {
        QByteArray key; // empty for a plain ASCII name, which is its own key
        QByteArray raw;
        QByteArrayView folded() const { return key.isNull() ? QByteArrayView(raw) : QByteArrayView(key); }
    };
    // Fold once per name instead of once per comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (QByteArray& name : names)
        keyed.push_back({needsFoldedKey(name) ? foldedKey(name) : QByteArray(), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int c = compareFolded(a.folded(), b.folded());
        return c != 0 ? c < 0 : compareBytes(a.raw, b.raw) < 0;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].raw);
}

// Fuzz target of the format-string language: any format text applied to any number and any date.

#include "FuzzSupport.h"
#include "format/VarFormat.h"

#include <QLocale>
#include <QTimeZone>

#include <bit>
#include <fuzzer/FuzzedDataProvider.h>

namespace {
const QLocale kLocales[] = {QLocale::c(),
                            QLocale(QLocale::English, QLocale::UnitedKingdom),
                            QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale(QLocale::German, QLocale::Germany),
                            QLocale(QLocale::French, QLocale::France),
                            QLocale(QLocale::Arabic, QLocale::Egypt)};

// No format may turn a short text into an endless one: a generous bound on what one section can give.
bool saneLength(const QString& result, const QString& format)
{
    return result.size() <= 64 * format.size() + 4096;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QLocale& locale = kLocales[in.ConsumeIntegralInRange<size_t>(0, std::size(kLocales) - 1)];
    QLocale::setDefault(locale);

    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    double number = 0;
    switch (mode % 4) {
    case 0: // any bit pattern: NaN, infinities, subnormals
        number = std::bit_cast<double>(in.ConsumeIntegral<uint64_t>());
        break;
    case 1: // a whole number
        number = double(in.ConsumeIntegral<int32_t>());
        break;
    case 2: // a number with a few decimals
        number = double(in.ConsumeIntegral<int32_t>()) / 1000.0;
        break;
    default:
        number = in.ConsumeFloatingPointInRange(-1e18, 1e18);
        break;
    }
    QDateTime date;
    if (mode & 4) {
        // Any instant, most of them outside the years a date format was made for.
        date = QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegral<int64_t>(), QTimeZone::utc());
    } else {
        const int year = in.ConsumeIntegralInRange(-1, 10000);
        const int month = in.ConsumeIntegralInRange(0, 13);
        const int day = in.ConsumeIntegralInRange(0, 32);
        const int msecs = in.ConsumeIntegralInRange(-1, 86400000);
        date = QDateTime(QDate(year, month, day), QTime::fromMSecsSinceStartOfDay(msecs));
    }

    const std::string formatBytes = in.ConsumeRemainingBytesAsString();
    const QString format = QString::fromUtf8(formatBytes.data(), qsizetype(formatBytes.size()));
    const FormatString parsed(format);
    FUZZ_CHECK(parsed.source() == format);
    FUZZ_CHECK(saneLength(parsed.number(number), format));
    FUZZ_CHECK(saneLength(parsed.dateTime(date), format));

    // A copy shares the parsed form and formats the same.
    const FormatString copy = parsed;
    FUZZ_CHECK(copy.number(number) == parsed.number(number));
    return 0;
}

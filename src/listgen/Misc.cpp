// PadText, the two case functions and the reading of numbers from text.

#include "Misc.h"

#include "NumberText.h"

QString PadText(const QString& text, int width)
{
    if (width <= 0 || text.size() == width)
        return text;
    if (text.size() < width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    return text.left(width);
}

QString InitialCaps(QString& text)
{
    // Positions count from 1 as the words were always counted; only a space starts a word.
    auto raise = [&text](qsizetype position) {
        if (position >= 1 && position <= text.size())
            text[position - 1] = text[position - 1].toUpper();
    };
    qsizetype pos = text.indexOf(QLatin1Char(' ')) + 1;
    raise(1);
    while (pos > 0) {
        raise(pos + 1);
        pos = text.indexOf(QLatin1Char(' '), pos) + 1;
    }
    return text;
}

QString AlternateCaps(QString& text)
{
    for (qsizetype i = 0; i <= text.size(); i += 2) {
        if (i >= 1)
            text[i - 1] = text[i - 1].toUpper();
        if (i + 1 <= text.size())
            text[i] = text[i].toLower();
    }
    return text;
}

std::optional<int> widthNumber(const QString& text)
{
    const std::optional<qint64> value = DecimalNumber::leading(text).roundedHalfEven(-32768, 32767);
    if (!value)
        return std::nullopt;
    return int(*value);
}

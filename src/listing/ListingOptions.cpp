// The captions of the listing orders.

#include "ListingOptions.h"

const QStringList& sortOrderNames()
{
    static const QStringList names = {QStringLiteral("Name"), QStringLiteral("Natural name"),
                                      QStringLiteral("Extension"), QStringLiteral("Size"),
                                      QStringLiteral("Date modified")};
    return names;
}

std::optional<SortOrder> sortOrderFromName(QStringView name)
{
    const QStringList& names = sortOrderNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return SortOrder(i);
    return std::nullopt;
}

// The captions of the listing orders.

#include "ListingOptions.h"

// Ties the sort orders to their captions through one list, whose positions are the enum values,
// and decides whether two sets of options list alike.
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
    // Letter case aside, "natural name" is found at 1, which is SortOrder::NaturalName.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return SortOrder(i);
    return std::nullopt;
}

bool ListingOptions::sameListing(const ListingOptions& other) const
{
    const ListingFilterTexts none;
    // No filter compares equal to a filter with the designed texts.
    const ListingFilterTexts& mine = filter ? filter->texts() : none;
    const ListingFilterTexts& theirs = other.filter ? other.filter->texts() : none;
    // Functions cannot be compared, so playingTime counts only as set or not set.
    return recurse == other.recurse && order == other.order && descending == other.descending &&
           emptyFolders == other.emptyFolders && treeTotals == other.treeTotals &&
           bool(playingTime) == bool(other.playingTime) && mine == theirs;
}

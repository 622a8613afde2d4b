// The listing a run's values ask for.

#include "RunValues.h"

#include <QDateTime>

// Turns the typed values into listing options; CountFiles stores the result, so a run's count and
// its walk share one filter and one reference time.
ListingOptions listingOptionsOf(const RunValues& values)
{
    ListingOptions listing(values.recurseDirectories.on(), values.sortOrder, values.sortDescending.on());
    const ListingFilterTexts texts{values.exclude,      values.include,   values.skipHidden.on(),
                                   values.depth,        values.sizeFrom,  values.sizeTo,
                                   values.modifiedFrom, values.modifiedTo};
    // Leaves the filter as constructed while all eight fields hold their defaults.
    if (texts != ListingFilterTexts())
        listing.filter = std::make_shared<const ListingFilter>(texts, QDateTime::currentMSecsSinceEpoch());
    const bool sections = !values.folderHeader.isEmpty() || !values.folderFooter.isEmpty();
    // The checkbox counts only when a folder header or footer has text.
    listing.emptyFolders = sections && values.listEmptyFolders.on();
    const QLatin1StringView tree("%tree_");
    // One case-sensitive prefix match in any of three templates is enough.
    listing.treeTotals = values.folderHeader.contains(tree) || values.folderFooter.contains(tree) ||
                         values.bodyTemplate.contains(tree);
    return listing;
}

// The listing a run's values ask for.

#include "RunValues.h"

#include "fileinfo/MediaFacts.h"

#include <QDateTime>

// Turns the typed values into what the walk needs, asking for tree totals and playing times only
// when a template uses them.
ListingOptions listingOptionsOf(const RunValues& values)
{
    ListingOptions listing(values.recurseDirectories.on(), values.sortOrder, values.sortDescending.on());
    const ListingFilterTexts texts{values.exclude,      values.include,   values.skipHidden.on(),
                                   values.depth,        values.sizeFrom,  values.sizeTo,
                                   values.modifiedFrom, values.modifiedTo};
    // With every filter field at its default no filter is made. Otherwise the clock is read once
    // here, so all rows listed with these options share one moment.
    if (texts != ListingFilterTexts())
        listing.filter = std::make_shared<const ListingFilter>(texts, QDateTime::currentMSecsSinceEpoch());
    const bool sections = !values.folderHeader.isEmpty() || !values.folderFooter.isEmpty();
    // Without a folder header or footer the check box has no effect.
    listing.emptyFolders = sections && values.listEmptyFolders.on();
    const auto used = [&](QLatin1StringView tag) {
        return values.folderHeader.contains(tag) || values.folderFooter.contains(tag) ||
               values.bodyTemplate.contains(tag);
    };
    // A folder's playing time comes from the count, which then reads every file's audio facts.
    const bool playingTimes =
        used(QLatin1StringView("%folder_length")) || used(QLatin1StringView("%tree_length"));
    // A Body with only %folder_length turns this on too, since playing times are read during the
    // count.
    listing.treeTotals = used(QLatin1StringView("%tree_")) || playingTimes;
    if (playingTimes)
        listing.playingTime = [](const QByteArray& nativePath) -> qint64 {
            const qsizetype dot = nativePath.lastIndexOf('.');
            const QString extension = dot >= 0 ? QString::fromUtf8(nativePath.mid(dot + 1)) : QString();
            const MediaFacts facts = readMediaFacts(nativePath, extension, MediaNeeds{true, false});
            // A file without audio facts or a known length counts as 0 milliseconds.
            return facts.audio && facts.audio->lengthMilliseconds ? *facts.audio->lengthMilliseconds : 0;
        };
    return listing;
}

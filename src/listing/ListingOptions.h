#pragma once
// How the run lists the rows of the directory list: whether it walks whole trees, and the order
// of the files inside each folder. The designed values give the one-level listing in name order.

#include "listing/ListingFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

enum class SortOrder {
    Name,        // case-insensitive, exact bytes break ties
    NaturalName, // as Name, but runs of digits compare by value
    Extension,   // the extension, then the name
    Size,        // the length, then the name
    DateModified // the time of the last change, then the name
};

// The captions of the orders, in the order of the enum: "Name", "Natural name", ...
const QStringList& sortOrderNames();
// The order a caption names (letter case ignored), or no value for any other text.
std::optional<SortOrder> sortOrderFromName(QStringView name);

struct ListingOptions {
    ListingOptions() = default;
    ListingOptions(bool walk, SortOrder inOrder, bool reversed = false)
        : recurse(walk), order(inOrder), descending(reversed)
    {}

    bool recurse = false; // walk every subfolder of a row, depth first
    SortOrder order = SortOrder::Name;
    bool descending = false;
    // What the walk leaves out; none when null.
    std::shared_ptr<const ListingFilter> filter;
    // Folders that have no file to list are visited too (for their sections).
    bool emptyFolders = false;
    // The count keeps each folder's totals with those of its subfolders (FolderTotals.h).
    bool treeTotals = false;
    // With treeTotals: the playing time of a file in milliseconds (0 for none), which the count
    // adds to its folder's record; none when no template shows a folder's playing time.
    std::function<qint64(const QByteArray& nativePath)> playingTime;

    const ListingFilter* leaveOut() const { return filter && !filter->isEmpty() ? filter.get() : nullptr; }
    // Lists the same files in the same order, folder by folder.
    bool sameListing(const ListingOptions& other) const;
};

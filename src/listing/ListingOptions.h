#pragma once
// How the run lists the rows of the directory list: whether it walks whole trees, and the order
// of the files inside each folder. The designed values give the one-level listing in name order.

#include <QString>
#include <QStringList>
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
    bool recurse = false; // walk every subfolder of a row, depth first
    SortOrder order = SortOrder::Name;
    bool descending = false;
};

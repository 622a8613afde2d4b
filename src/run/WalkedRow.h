/*
 * Adapts a DirectoryWalk to the RowFiles interface, so ListText can step through a row's folders
 * without knowing how they are walked. Each override passes straight to the walk, while
 * ownTotals() keeps its base version.
 */
#pragma once
// A row of the directory list as its walk lists it, for ListText.

#include "listing/DirectoryWalk.h"
#include "run/ListText.h"

class WalkedRow final : public RowFiles {
public:
    WalkedRow(const QString& entry, const ListingOptions& options, StopCheck stop = {})
        : walk(entry, options, std::move(stop))
    {}

    bool nextFolder() override { return walk.nextFolder(); }
    bool stopped() const override { return walk.stopped(); }
    const FolderEntries& files() const override { return walk.files(); }
    QByteArrayView folderPath() const override { return walk.folderPath(); }
    QByteArrayView relativeFolder() const override { return walk.relativeFolder(); }
    std::optional<FolderTotals> treeTotals() const override { return walk.treeTotals(); }
    std::optional<qint64> ownPlayingTime() const override { return walk.ownPlayingTime(); }

    // Holds all of the row's state, so moving it directly also changes what the overrides report.
    DirectoryWalk walk;
};

#pragma once
// The values a run and a preview read from the controls, typed and worked out once per change:
// the window reads its controls into them again only after an edit, the command line loads them
// once. Tag expansion's part is ExpansionOptions; the rest says what to list, how, and where.

#include "listing/ListingOptions.h"
#include "tags/ExpansionOptions.h"

#include <QString>
#include <QStringList>

struct RunValues : ExpansionOptions {
    // directories (inherited) is lvwDirectories, saveList (inherited) txtOutputFile, the list file.
    QString bodyTemplate; // txtBody with CR LF line ends
    CheckState insertHeader;
    CheckState insertFooter;
    CheckState progressStatus;
    CheckState viewList;
    CheckState recurseDirectories; // the listing: walk whole trees, the order inside each folder
    SortOrder sortOrder = SortOrder::Name;
    CheckState sortDescending;
    CheckState listEmptyFolders; // sections for folders without listed files too
    // What the walk leaves out (ListingFilter.h), as typed.
    QString exclude;
    QString include;
    CheckState skipHidden;
    QString depth;
    QString sizeFrom;
    QString sizeTo;
    QString modifiedFrom;
    QString modifiedTo;
};

// How the run lists the rows, from the listing controls' fields and what the templates ask of the
// walk (empty folders for their sections, tree totals from the count).
ListingOptions listingOptionsOf(const RunValues& values);

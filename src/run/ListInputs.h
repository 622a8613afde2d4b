#pragma once
// What the text of a list is made of: the controls that list creation reads, each read at the
// moment it is needed. The run's host provides them; so does anything that shows a list before
// it is written.

#include "listing/ListingOptions.h"
#include "tags/ExpansionOptions.h"

#include <QString>

class ListInputs {
public:
    virtual ~ListInputs() = default;

    virtual int directoryCount() = 0;
    virtual QString directoryEntry(int index) = 0;
    // The stored Header and Footer of the current theme, "¬" turned into CR LF, read whole.
    virtual QString storedHeader() = 0;
    virtual QString storedFooter() = 0;
    virtual QString bodyTemplate() = 0; // line ends as CR LF
    virtual bool insertHeader() = 0;
    virtual bool insertFooter() = 0;
    // Read afresh at every call; the reference holds until the next call.
    virtual const ExpansionOptions& expansionOptions() = 0;
    // How the rows are listed; a run reads it once, when counting begins, so the count is the run's.
    virtual ListingOptions listingOptions() { return {}; }
};

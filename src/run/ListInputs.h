#pragma once
// What the text of a list is made of: the run's values and the current theme's stored header and
// footer. The run's host provides them; so does anything that shows a list before it is written.

#include "run/RunValues.h"

#include <QString>

class ListInputs {
public:
    virtual ~ListInputs() = default;

    // The values as they are now. The reference stays valid while the inputs live; what it
    // shows may change from one call to the next (an edit made during a run applies from the
    // next file), never during one piece of the list.
    virtual const RunValues& values() = 0;
    // The stored Header and Footer of the current theme, "¬" turned into CR LF, read whole.
    virtual QString storedHeader() = 0;
    virtual QString storedFooter() = 0;
};

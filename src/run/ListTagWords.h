#pragma once
// The words of a list's templates that look like tags but are none, for the preview and the
// command line to point out.

#include "run/ListInputs.h"

#include <QStringList>

// Every such word of the templates a list is made of now (the header and the footer when they
// are inserted, the Body, the sections around each folder), after the find-and-replace pairs, as
// the list would keep it: each once, in the order of the list.
QStringList listWordsThatAreNoTag(ListInputs& inputs);

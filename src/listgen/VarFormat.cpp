// Placeholder: the format-string language.
#include "VarFormat.h"

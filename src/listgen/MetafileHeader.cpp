// Placeholder: metafile headers.
#include "MetafileHeader.h"

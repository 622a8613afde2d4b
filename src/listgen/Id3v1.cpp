// Placeholder: ID3v1 parsing.
#include "Id3v1.h"

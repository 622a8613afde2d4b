// Placeholder: Dirs.txt reading and writing.
#include "DirectoryListFile.h"

// Placeholder: the profile-file engine.
#include "IniFile.h"

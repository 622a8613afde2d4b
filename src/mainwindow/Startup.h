#pragma once
// Start-up and shut-down of the main window: the settings file, the theme's options, the order
// in which the window comes up.

#include "settings/ProgramFolder.h"

#include <memory>

class WMain;

// The load event: builds and shows the main window from the files of the program folder.
std::unique_ptr<WMain> startQuorva(const ProgramFolder& folder);
// The unload event's writes (the run has already been aborted).
void saveMainWindow(WMain& window);

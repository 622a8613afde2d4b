// Placeholder start-up and shut-down.

#include "Startup.h"

#include "WMain.h"

std::unique_ptr<WMain> startQuorva(const ProgramFolder& folder)
{
    auto window = std::make_unique<WMain>(folder);
    window->show();
    return window;
}

void saveMainWindow(WMain&) {}

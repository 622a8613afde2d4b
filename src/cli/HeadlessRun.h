#pragma once
// Runs the command line: creates a list without any window.

#include "cli/CommandLine.h"
#include "settings/ProgramFolder.h"

#include <cstdio>

// Exit statuses of the command line.
enum ExitStatus {
    kExitListWritten = 0,
    kExitListWithErrors = 1, // tag errors, a folder that could not be listed, or a first start
                             // that could not copy the starter themes
    kExitFailure = 2,        // bad arguments, or a list that could not be written
};

// Carries out request on the program folder, writing its status lines to err. Returns the exit
// status. SIGINT, SIGTERM or SIGHUP during the run end the program at once with 128 + the
// signal's number, removing the temporary list, so the previous list stays as it was.
int runCommandLine(const CommandLineRequest& request, const ProgramFolder& folder, std::FILE* err);

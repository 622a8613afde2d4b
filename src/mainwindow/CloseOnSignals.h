#pragma once
// SIGINT, SIGTERM and SIGHUP to the window program close its window as the close box does, so
// that what closing saves is saved and no temporary file stays behind.

class QWidget;

// From now on the first of these signals closes window through the event loop, and then the
// program's other windows (an open viewer among them); a second one, should closing hang,
// removes the temporary files in use and ends the program at once.
void closeOnSignals(QWidget* window);

// Placeholder for the FindReplaceEditor of the main window.

#include "FindReplaceEditor.h"

#include "WMain.h"

FindReplaceEditor::FindReplaceEditor(WMain& window) : QObject(&window), m_window(window) {}

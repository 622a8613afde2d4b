// Placeholder for the DirectoryListEditor of the main window.

#include "DirectoryListEditor.h"

#include "WMain.h"

DirectoryListEditor::DirectoryListEditor(WMain& window) : QObject(&window), m_window(window) {}

void DirectoryListEditor::LoadDirectories() {}

bool DirectoryListEditor::SaveDirectories()
{
    return true;
}

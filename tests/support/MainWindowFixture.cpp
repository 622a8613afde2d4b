// The main-window tests' shared set-up and tear-down.

#include "MainWindowFixture.h"

#include "mainwindow/Startup.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "settings/ProgramFolder.h"

// Builds the test's objects from the bottom up, folder and dialogs first and then a window over
// that folder, and releases them in reverse. Both openWindow() and start() dereference m_folder,
// so setUpFolder() has to run before either of them.
void MainWindowFixture::setUpFolder(bool withSubfolders, std::source_location where)
{
    m_folder = std::make_unique<TestFolder>(withSubfolders, where);
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void MainWindowFixture::openWindow(bool loadThemes)
{
    m_window = std::make_unique<WMain>(ProgramFolder(m_folder->path()));
    m_window->tagReference().DisplayCodes();
    if (loadThemes)
        m_window->themes().LoadThemes();
}

void MainWindowFixture::start()
{
    m_window = startQuorva(ProgramFolder(m_folder->path()));
}

void MainWindowFixture::tearDown()
{
    m_window.reset();
    m_dialogs.reset();
    m_folder.reset();
}

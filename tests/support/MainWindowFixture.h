#pragma once
// The set-up that the main-window tests share: a temporary program folder, scripted dialog
// answers and a window over that folder. A test class derives from it beside QObject, calls
// setUpFolder() in init() and tearDown() in cleanup().

#include "mainwindow/MainControls.h"
#include "mainwindow/WMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"

#include <memory>
#include <source_location>

class MainWindowFixture {
protected:
    // A new program folder (Data/, Themes/ and Settings/ unless told otherwise) and new dialog
    // answers; no window yet. A folder that cannot be made fails the test at the caller's line.
    void setUpFolder(bool withSubfolders = true,
                     std::source_location where = std::source_location::current());
    // A window over the folder as the tests build one: its tag reference list filled and, unless
    // told otherwise, its themes loaded; start-up's settings, places and showing left out.
    void openWindow(bool loadThemes = true);
    // The window as the program starts it.
    void start();
    // The window first, so that what it does on closing still meets its dialogs and folder.
    void tearDown();

    MainControls& c() { return m_window->controls(); }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<WMain> m_window;
};

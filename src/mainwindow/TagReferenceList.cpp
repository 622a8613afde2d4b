// Placeholder for the TagReferenceList of the main window.

#include "TagReferenceList.h"

#include "WMain.h"

TagReferenceList::TagReferenceList(WMain& window) : QObject(&window), m_window(window) {}

void TagReferenceList::DisplayCodes() {}

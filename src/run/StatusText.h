#pragma once
// Status and caption texts write one displayed "&" as "&&", as the window's captions always have.

#include <QString>
#include <functional>

// Sets the status line of the main window; the page helpers report through it.
using StatusLine = std::function<void(const QString&)>;

// A caption or status text as the user sees it: every doubled "&&" shows as one "&". A single
// "&" is left alone, so a path such as "/music/Rock & Roll/" in a status text reads as it is.
QString displayCaption(const QString& caption);

// A name or path put into a status text, with every "&" doubled so it shows exactly as it is.
QString forStatus(QString text);

#pragma once
// Replacing a whole file atomically: written beside it, then renamed over it.

#include <QByteArray>
#include <QString>

// Writes bytes as the whole new content of path. Never creates a folder and never replaces a
// read-only file. On failure the old file is untouched and, when error is given, it receives
// a short reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

#pragma once
// GetTextFromFile: the whole content of a text file, or the empty text when it cannot be read.

#include <QString>

QString GetTextFromFile(const QString& sFilename);

#pragma once
// What a list for another program can hold of a text: what a parser reads back after escaping.

#include <QString>

// The text with every lone surrogate as U+FFFD, and in XML also the control characters that
// XML 1.0 does not allow.
QString representableText(const QString& text, bool inXml);

#pragma once
// A list's text as the viewer's editor holds it. An editor block per line makes a list of a
// million lines cost seconds and half a gigabyte, so lines are grouped: inside a group they are
// separated by line separators (U+2028), which the editor shows, moves through and edits as line
// breaks, and each group is one block. Saving turns both kinds of break into CR LF, so the list
// saves exactly as with a block per line.

#include <QString>

// Lines per editor block: large enough to spare the per-block cost, small enough that laying
// out the blocks on screen stays quick.
inline constexpr int kLinesPerBlock = 64;

// text with its line breaks (CR LF, a lone CR, a lone LF, as the editor reads them) turned into
// line separators, every kLinesPerBlock-th into a paragraph break.
QString groupedLines(QString text);

#pragma once
// The tag table: every tag with its description, in the order of the tag reference list, under
// the headings that group them. The window's tag reference list, the command line's tag list,
// the man page and the check for words that look like tags but are none all read it.

#include <QString>
#include <QStringList>
#include <span>

struct TagTableEntry {
    // A tag row: the tag (with its "%") and its description. A heading row: tag is nullptr and
    // text is the heading. An empty row between groups: both are nullptr.
    const char* tag;
    const char* text;

    constexpr bool isTag() const { return tag != nullptr; }
    constexpr bool isHeading() const { return !tag && text; }
};

std::span<const TagTableEntry> tagTable();

// Every tag, in table order.
const QStringList& tagNames();

// The rows of the tag reference list: " %tag<TAB>description", headings as they are, empty rows
// between groups.
QStringList tagReferenceRows();

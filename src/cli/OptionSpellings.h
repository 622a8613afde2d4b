#pragma once
// The command line's own spellings of common controls ("--recurse", "-r", "--sort=ORDER"): each
// is only another way of writing "--option CONTROL=VALUE" for a control of the control table.

#include <QString>
#include <span>

struct ControlRow;

struct OptionSpelling {
    const char* longName; // after "--"
    char shortName;       // after "-"; 0 for none
    const char* control;  // the control of the table it sets
    // The value it gives the control; nullptr where the option takes one (valueName).
    const char* fixedValue;
    const char* valueName;
    const char* help;
};

// The spellings whose control is in the control table, in the order the help shows them.
std::span<const OptionSpelling> optionSpellings();
// The spelling of a long name or a short letter; nullptr for none.
const OptionSpelling* spellingOfLong(QStringView name);
const OptionSpelling* spellingOfShort(QChar letter);
// The value as the control takes it: a drop-down list's entry named in any letter case is that
// entry; anything else as given, for the control's own check to judge.
QString spelledValue(const OptionSpelling& spelling, const QString& value);

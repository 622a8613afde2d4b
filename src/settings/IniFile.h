#pragma once
// The module INI: reading and writing profile (INI) files the way the Windows profile functions
// read them, on our own engine. Every call opens the file, does its one job and closes it.

#include <QString>

namespace INI {

// The most characters (code points) one ReadIni returns; a longer stored value comes back cut to this.
constexpr int kReadLimit = 254;

// The value of key in section, at most kReadLimit characters, or def when the file, the section
// or the key is missing. Never creates or changes anything.
QString ReadIni(const QString& section, const QString& key, const QString& def, const QString& file);

// The same lookup without the length limit, for texts that must never be cut (templates).
QString ReadIniWhole(const QString& section, const QString& key, const QString& def, const QString& file);

// Stores value under key in section, replacing the key in place or adding it at the end of its
// section (a new section at the end of the file). The file is replaced atomically, under an
// advisory lock from the read to the rename, so that concurrent writers of other keys keep
// theirs; no folder is created. Returns false, with a short reason in error when given, when the write
// failed. Every line break in a name or the value is stored as "¬"; a value starting or ending with a blank
// or a quote is written in double quotes, so it reads back exactly. Names that could not be read
// back (a section holding "]"; a key holding "=" or starting with ";"; a key starting with "["
// whose line would hold a "]") are refused. The rest of the file is kept line for line, written as UTF-8 with
// CR LF line ends.
bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file,
              QString* error = nullptr);

} // namespace INI

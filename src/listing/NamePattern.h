#pragma once
// The last component of a directory-list row, as it selects files in every folder it is applied
// to: "*" any run, "?" one character, letters compared without case. An empty pattern and "*.*"
// select every file; a pattern without wildcards selects the file of that name.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class NamePattern {
public:
    explicit NamePattern(QByteArrayView pattern);
    bool matches(QByteArrayView name) const;

private:
    bool m_everyFile = false;
    bool m_ascii = false;
    QByteArray m_bytes; // the pattern itself, used for plain ASCII names
    QString m_folded;   // the pattern case-folded, used for every other name
};

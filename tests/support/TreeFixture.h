#pragma once
// A small tree for the walking tests, laid out inside a test folder:
//
//   .hidden  A.txt  b.txt  linkToFile -> b.txt  loop -> .  (a link to a folder)
//   .dotdir/dotted.txt
//   locked/secret.txt    (unreadable while an Unreadable guard is alive)
//   sub/inner.txt  sub/deeper/deep.txt
//   Zed/z.TXT

#include <QByteArray>
#include <QString>
#include <QStringList>

// Lays the tree out below root (which must exist) and returns root + "/".
QString layWalkTree(const QString& root);

// The tree's files, walked depth first in name order, as paths below the root.
QStringList walkTreeInNameOrder();
// The same without walking: the files directly in the root.
QStringList walkTreeTopFiles();

// While alive, every folder named "locked" below root cannot be read. As root, which reads
// anything, the process takes the identity "nobody" for that time (the tree is opened to it).
class Unreadable {
public:
    explicit Unreadable(const QString& root);
    ~Unreadable();
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

private:
    QString m_locked;
    bool m_changedUser = false;
};

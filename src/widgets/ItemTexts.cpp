// Row and entry texts of list widgets.

#include "ItemTexts.h"

#include <QComboBox>
#include <QListWidget>

// Copies the row texts of a list box or the entry texts of a drop-down list by index; an empty
// control gives an empty list.
QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    texts.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

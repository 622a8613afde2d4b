// The change signals of the input controls, gathered into one callback.

#include "EditSignals.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

// Searches a widget tree once and ties the change signals of each supported input control to one
// callback; a list is handed to the row helper, which listens to the list's model. The callback
// gets no argument and may run several times for one edit, since more than one signal can report
// the same change.
void connectRowChanges(QListWidget* list, QObject* context, const std::function<void()>& changed)
{
    const QAbstractItemModel* model = list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, context, changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, context, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, context, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, context, changed);
}

// The search is recursive but made once, so a control added later stays unconnected. skip matches
// single widgets: the children of a skipped one are still visited.
void connectEveryEdit(QWidget* root, const QList<const QWidget*>& skip, QObject* context,
                      const std::function<void()>& changed)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (skip.contains(w))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A drop-down list's own line edit is covered by the list.
            if (!qobject_cast<QComboBox*>(edit->parent()))
                QObject::connect(edit, &QLineEdit::textChanged, context, changed);
        } else if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(editor, &QPlainTextEdit::textChanged, context, changed);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QObject::connect(box, &QCheckBox::stateChanged, context, changed);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, context, changed);
            // In an editable box the text can change while the index stays, so the index signal
            // alone would miss typing.
            QObject::connect(combo, &QComboBox::currentTextChanged, context, changed);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            connectRowChanges(list, context, changed);
        }
    }
}

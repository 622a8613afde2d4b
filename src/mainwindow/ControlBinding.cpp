// The control table's rows bound to the main window's widgets.

#include "ControlBinding.h"

#include "text/LineEnds.h"
#include "text/NumberText.h"
#include "widgets/EditorText.h"
#include "widgets/ItemTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Ties the rows of the control table to the widgets that carry their names and moves values
// between the two. The constructor checks each widget's class against the kind of its row, and the
// static_casts in the other methods rely on that check. Widgets are stored in table order, so a
// row finds its widget by its own position. Showing and reading pick the field by which accessor
// of the row is set, while setText and onChange go by the kind alone.
bool hasKind(const QWidget* widget, ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBox:
        return qobject_cast<const QCheckBox*>(widget);
    case ControlKind::TextBox:
    case ControlKind::NumberBox:
        return qobject_cast<const QLineEdit*>(widget);
    case ControlKind::Template:
    case ControlKind::StoredTemplate:
        return qobject_cast<const QPlainTextEdit*>(widget);
    case ControlKind::DropDownList:
        return qobject_cast<const QComboBox*>(widget);
    case ControlKind::ListBox:
        return qobject_cast<const QListWidget*>(widget);
    }
    return false;
}

// Indexed by the stored number: 0 unchecked, 1 checked, 2 partly checked. Qt's own enum has partly
// checked as 1 and checked as 2, so a plain cast would swap the two.
constexpr Qt::CheckState kWidgetStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};

CheckState checkStateOf(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return CheckState::Checked;
    case Qt::PartiallyChecked:
        return CheckState::PartlyChecked;
    case Qt::Unchecked:
        break;
    }
    return CheckState::Unchecked;
}

} // namespace

ControlBinding::ControlBinding(QWidget* window)
{
    // One push for each row, in table order, keeps m_widgets parallel to the table; qFatal ends
    // the program, so no null pointer gets in.
    for (const ControlRow& row : controlTable()) {
        QWidget* found = window->findChild<QWidget*>(QLatin1StringView(row.name));
        if (!found || !hasKind(found, row.kind))
            qFatal("The control %s of the control table is not in the window as its kind", row.name);
        m_widgets.push_back(found);
    }
}

QWidget* ControlBinding::widget(const ControlRow& row) const
{
    // The index is the distance of row from the start of the table. The row must therefore be a
    // reference into controlTable() itself; a copy of a row would give a meaningless index.
    return m_widgets[std::size_t(&row - controlTable().data())];
}

void ControlBinding::setText(const ControlRow& row, const QString& text) const
{
    QWidget* w = widget(row);
    switch (row.kind) {
    case ControlKind::CheckBox: {
        // The bounds 0 and 2 are the first and last index of kWidgetStates. When no number
        // results, value_or(0) leaves the box unchecked.
        const qint64 state = DecimalNumber::leading(text).roundedHalfEven(0, 2).value_or(0);
        static_cast<QCheckBox*>(w)->setCheckState(kWidgetStates[state]);
        break;
    }
    case ControlKind::TextBox:
    case ControlKind::NumberBox:
        static_cast<QLineEdit*>(w)->setText(text);
        break;
    case ControlKind::Template:
    case ControlKind::StoredTemplate:
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
        break;
    case ControlKind::DropDownList:
        // In a combo box that is not editable this selects the entry with that text, and changes
        // nothing when there is no such entry.
        static_cast<QComboBox*>(w)->setCurrentText(text);
        break;
    case ControlKind::ListBox:
        static_cast<QListWidget*>(w)->addItem(text);
        break;
    }
}

void ControlBinding::setDesigned() const
{
    // Rows without a designed value keep what they show. A list box gets its text appended by
    // setText, not replaced.
    for (const ControlRow& row : controlTable())
        if (row.designed)
            setText(row, QString::fromLatin1(row.designed));
}

void ControlBinding::show(const ControlValues& values, ControlStore store) const
{
    for (const ControlRow& row : controlTable())
        if (row.store == store && row.hasField())
            show(row, values);
}

void ControlBinding::show(const ControlRow& row, const ControlValues& values) const
{
    QWidget* w = widget(row);
    // The accessors are tried in a fixed order and the first one set decides; a row with none of
    // them is left alone.
    if (row.check) {
        static_cast<QCheckBox*>(w)->setCheckState(kWidgetStates[(values.*row.check).state()]);
    } else if (row.width) {
        static_cast<QLineEdit*>(w)->setText((values.*row.width).text());
    } else if (row.index) {
        static_cast<QComboBox*>(w)->setCurrentIndex(row.index(values));
    } else if (row.rows) {
        auto* list = static_cast<QListWidget*>(w);
        // Cleared first, so showing the values again replaces the rows, where setText would add to
        // them.
        list->clear();
        list->addItems(values.*row.rows);
    } else if (row.text) {
        switch (row.kind) {
        case ControlKind::Template:
        case ControlKind::StoredTemplate:
            // The editor holds "\n" only.
            static_cast<QPlainTextEdit*>(w)->setPlainText(LineEnds::toLf(values.*row.text));
            break;
        case ControlKind::DropDownList:
            static_cast<QComboBox*>(w)->setCurrentText(values.*row.text);
            break;
        default:
            static_cast<QLineEdit*>(w)->setText(values.*row.text);
            break;
        }
    }
}

// The Qt signals used here also fire when the program changes a widget, so show and setText can
// call changed too. The connection ends when context is destroyed.
void ControlBinding::onChange(const ControlRow& row, QObject* context,
                              const std::function<void()>& changed) const
{
    QWidget* w = widget(row);
    switch (row.kind) {
    case ControlKind::CheckBox:
        QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::stateChanged, context, changed);
        break;
    case ControlKind::TextBox:
    case ControlKind::NumberBox:
        QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, context, changed);
        break;
    case ControlKind::DropDownList:
        // A list left with no entry selected (while it is emptied) is no change.
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, context,
                         [changed](int index) {
                             if (index >= 0)
                                 changed();
                         });
        break;
    case ControlKind::Template:
    case ControlKind::StoredTemplate:
        QObject::connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, context, changed);
        break;
    case ControlKind::ListBox:
        // Saved by their own code.
        qFatal("The control %s has no stored text to save as it changes", row.name);
    }
}

// Mirrors show for one row, with the accessors tried in the same order. Values derived from the
// fields are not refreshed here; only the overload that reads the whole table does that.
void ControlBinding::read(const ControlRow& row, ControlValues& values) const
{
    const QWidget* w = widget(row);
    if (row.check) {
        values.*row.check = checkStateOf(static_cast<const QCheckBox*>(w));
    } else if (row.width) {
        // Read only when it changed: the width is worked out here, once, for every file after.
        const QString text = static_cast<const QLineEdit*>(w)->text();
        if (text != (values.*row.width).text())
            values.*row.width = WidthValue(text);
    } else if (row.index) {
        // An empty list (no entry selected) reads as its first entry.
        row.setIndex(values, qMax(0, static_cast<const QComboBox*>(w)->currentIndex()));
    } else if (row.rows) {
        values.*row.rows = itemTexts(static_cast<const QListWidget*>(w));
    } else if (row.text) {
        switch (row.kind) {
        case ControlKind::Template:
            values.*row.text = editorTextWithCrLf(static_cast<const QPlainTextEdit*>(w));
            break;
        case ControlKind::StoredTemplate:
            // As the run reads it back from the theme file.
            values.*row.text = LineEnds::fromStored(
                LineEnds::toStored(editorTextWithCrLf(static_cast<const QPlainTextEdit*>(w))), u"\r\n");
            break;
        case ControlKind::DropDownList:
            values.*row.text = static_cast<const QComboBox*>(w)->currentText();
            break;
        default:
            values.*row.text = static_cast<const QLineEdit*>(w)->text();
            break;
        }
    }
}

void ControlBinding::read(ControlValues& values) const
{
    for (const ControlRow& row : controlTable())
        read(row, values);
    // Has to follow the loop, since the derived values are worked out from the fields just read.
    completeDerivedValues(values);
}

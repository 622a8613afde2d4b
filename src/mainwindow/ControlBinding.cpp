// The control table's rows bound to the main window's widgets.

#include "ControlBinding.h"

#include "settings/IniFile.h"
#include "settings/PendingSaves.h"
#include "text/NumberText.h"
#include "widgets/ItemTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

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

QString storedText(const QWidget* widget, const ControlRow& row)
{
    if (row.kind == ControlKind::CheckBox) {
        switch (static_cast<const QCheckBox*>(widget)->checkState()) {
        case Qt::Checked:
            return QStringLiteral("1");
        case Qt::PartiallyChecked:
            return QStringLiteral("2");
        case Qt::Unchecked:
            break;
        }
        return QStringLiteral("0");
    }
    if (row.kind == ControlKind::DropDownList)
        return storedDropDownPosition(static_cast<const QComboBox*>(widget)->currentIndex());
    // Stored exactly as typed; only reading it back takes its leading number.
    return static_cast<const QLineEdit*>(widget)->text();
}

QString fileOf(const ControlRow& row, const QString& iniFile, const QString& themeIni)
{
    return row.store == ControlStore::SettingsFile ? iniFile : themeIni;
}

} // namespace

ControlBinding::ControlBinding(QWidget* window)
{
    for (const ControlRow& row : controlTable()) {
        QWidget* found = window->findChild<QWidget*>(QLatin1StringView(row.name));
        if (!found || !hasKind(found, row.kind))
            qFatal("The control %s of the control table is not in the window as its kind", row.name);
        m_widgets.push_back(found);
    }
}

QWidget* ControlBinding::widget(const ControlRow& row) const
{
    return m_widgets[std::size_t(&row - controlTable().data())];
}

void ControlBinding::setText(const ControlRow& row, const QString& text) const
{
    QWidget* w = widget(row);
    switch (row.kind) {
    case ControlKind::CheckBox: {
        static constexpr Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        const qint64 state = DecimalNumber::leading(text).roundedHalfEven(0, 2).value_or(0);
        static_cast<QCheckBox*>(w)->setCheckState(states[state]);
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
        static_cast<QComboBox*>(w)->setCurrentText(text);
        break;
    case ControlKind::ListBox:
        static_cast<QListWidget*>(w)->addItem(text);
        break;
    }
}

void ControlBinding::setDesigned() const
{
    for (const ControlRow& row : controlTable())
        if (row.designed)
            setText(row, QString::fromLatin1(row.designed));
}

void ControlBinding::fill(ControlStore store, const QString& file) const
{
    for (const ControlRow& row : controlTable()) {
        if (row.store != store || !row.isStored())
            continue;
        const QString missing = QString::fromLatin1(row.storedDefault);
        const QString stored = file.isEmpty() ? missing
                                              : INI::ReadIni(QString::fromLatin1(row.section),
                                                             QString::fromLatin1(row.key), missing, file);
        setText(row, controlTextFromStored(row, stored));
    }
}

void ControlBinding::save(const QString& iniFile, const QString& themeIni) const
{
    for (const ControlRow& row : controlTable()) {
        // What is kept with the theme was saved when it changed.
        if (!row.isStored() || row.store == ControlStore::WithTheme)
            continue;
        const QString file = fileOf(row, iniFile, themeIni);
        const QString text = ::storedText(widget(row), row);
        if (!file.isEmpty())
            PendingSaves::writeIni(QString::fromLatin1(row.section), QString::fromLatin1(row.key), text,
                                   file);
    }
}

QString ControlBinding::storedText(const ControlRow& row) const
{
    return ::storedText(widget(row), row);
}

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
        QObject::connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, context, changed);
        break;
    case ControlKind::Template:
    case ControlKind::StoredTemplate:
    case ControlKind::ListBox:
        // Saved by their own code.
        qFatal("The control %s has no stored text to save as it changes", row.name);
    }
}

void ControlBinding::read(ControlValues& values) const
{
    for (const ControlRow& row : controlTable()) {
        const QWidget* w = widget(row);
        switch (row.kind) {
        case ControlKind::CheckBox:
            if (row.flag)
                values.*row.flag = static_cast<const QCheckBox*>(w)->checkState() == Qt::Checked;
            break;
        case ControlKind::TextBox:
        case ControlKind::NumberBox:
            if (row.text)
                values.*row.text = static_cast<const QLineEdit*>(w)->text();
            break;
        case ControlKind::DropDownList:
            if (row.text)
                values.*row.text = static_cast<const QComboBox*>(w)->currentText();
            break;
        case ControlKind::ListBox:
            if (row.rows)
                values.*row.rows = itemTexts(static_cast<const QListWidget*>(w));
            break;
        case ControlKind::Template:
        case ControlKind::StoredTemplate:
            break;
        }
    }
    completeDerivedValues(values);
}

bool ControlBinding::readFlag(bool ControlValues::*field) const
{
    for (const ControlRow& row : controlTable())
        if (row.flag == field)
            return static_cast<const QCheckBox*>(widget(row))->checkState() == Qt::Checked;
    return false;
}

#pragma once
// The controls of the control table as widgets of the main window: found once by their
// objectName, then shown from the values the controls' loaders give, and read back into the
// run's values. The binding reads and writes no file.

#include "controls/ControlTable.h"

#include <QString>
#include <functional>
#include <vector>

class QObject;
class QWidget;

class ControlBinding {
public:
    ControlBinding() = default;
    // Finds every row's widget below window; a row without a widget of its kind is a fault of the
    // program and stops it.
    explicit ControlBinding(QWidget* window);

    // Every control that has a designed value shows it.
    void setDesigned() const;
    // The controls stored in store show their fields in values.
    void show(const ControlValues& values, ControlStore store) const;
    // One control shows its field in values (a list box its rows).
    void show(const ControlRow& row, const ControlValues& values) const;

    // Reads every control into its field, and the values derived from them.
    void read(ControlValues& values) const;
    // Reads one control into its field.
    void read(const ControlRow& row, ControlValues& values) const;

    // Calls changed, in context, whenever a check box, text box, template editor or drop-down
    // list changes.
    void onChange(const ControlRow& row, QObject* context, const std::function<void()>& changed) const;

    // Sets a control as its text would be given on the command line (list boxes add one row).
    void setText(const ControlRow& row, const QString& text) const;

private:
    QWidget* widget(const ControlRow& row) const;

    std::vector<QWidget*> m_widgets; // by table position
};

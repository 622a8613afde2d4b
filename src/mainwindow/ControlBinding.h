#pragma once
// The controls of the control table as widgets of the main window: found once by their
// objectName, then set from designed and stored values, saved, and read into the run's values.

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
    // The controls stored in store read from file, in table order; with no file (no theme is
    // current) every one takes its missing-key default.
    void fill(ControlStore store, const QString& file) const;
    // Writes every stored control, in table order; the theme's only while a theme is current.
    // A failed write is lost without a message: the controls keep the values for the session.
    void save(const QString& iniFile, const QString& themeIni) const;

    // Reads every control into its field, except the template editors, whose text the window
    // hands over on its own (the Body kept with CR LF line ends, Header and Footer from the file).
    void read(ControlValues& values) const;
    // The one check box that fills field, read now.
    bool readFlag(bool ControlValues::*field) const;

    // What is stored for a stored control's value now.
    QString storedText(const ControlRow& row) const;
    // Calls changed, in context, whenever a check box, text box or drop-down list changes.
    void onChange(const ControlRow& row, QObject* context, const std::function<void()>& changed) const;

    // Sets a control as its text would be given on the command line (list boxes add one row).
    void setText(const ControlRow& row, const QString& text) const;

private:
    QWidget* widget(const ControlRow& row) const;

    std::vector<QWidget*> m_widgets; // by table position
};

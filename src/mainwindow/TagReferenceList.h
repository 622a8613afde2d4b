#pragma once
// The tag reference list below the Body template: every tag with its description, and the
// double-click (or Enter) that types a tag into the Body template. Also fills the case styles.

#include <QList>
#include <QObject>
#include <QStringList>

class QFont;
class QListWidget;
class QListWidgetItem;
struct MainControls;

class TagReferenceList : public QObject {
    Q_OBJECT
public:
    TagReferenceList(MainControls& c, QObject* parent);

    // Fills the tag reference list and the case styles, once at start-up.
    void DisplayCodes();

    // The rows of the list: " " + tag + tab + description, blank rows and headings.
    static QStringList codeRows();
    // The tag of a row, or the empty text for a blank row or a heading.
    static QString tagOfRow(const QString& row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A double-click on a tag row, or Enter on it, types the tag into the Body template.
    void lvwCodesDoubleClick();

    MainControls& m_c;
};

// SetTabStops: replaces the list's tab stops by exactly these, in dialog units of the list's font
// (a horizontal dialog unit is a quarter of its average character width). Each piece of a row
// after a tab is drawn at the first stop right of the text before it.
void SetTabStops(QListWidget* list, const QList<int>& dialogUnits);
// Pixels of the given dialog units in font.
int dialogUnitsToPixels(const QFont& font, int dialogUnits);

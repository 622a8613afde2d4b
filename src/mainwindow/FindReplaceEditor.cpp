// The find-and-replace editor: add, remove selected, remove all, and the stored pairs.

#include "FindReplaceEditor.h"

#include "run/StatusText.h"

#include "dialogs/Dialogs.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/ThemeController.h"
#include "settings/ThemeFile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <utility>

namespace {

// Keeps two list widgets as one table: row i of the find list and row i of the replace list form
// one pair, so additions and removals touch both and the current row is mirrored between them.
// Changes also go to the theme, as entries numbered from 1 and a total that says how many of them
// are read. This mark divides the two texts within an entry, so it is taken out of both input
// boxes whenever their text changes.
constexpr QChar kLineBreakMark(0x00AC); // "¬": it separates the two texts of a stored pair

} // namespace

void removeLineBreakMarks(QLineEdit* edit)
{
    const QString text = edit->text();
    // This return also ends the recursion: setText below emits textChanged, which calls this
    // function again with text that has no marks left.
    if (!text.contains(kLineBreakMark))
        return;
    // Read before setText, which moves the cursor to the end. With "a¬b" and the cursor at 2, one
    // mark lies before it, so it goes back to 1, between a and b.
    const int cursor = edit->cursorPosition();
    const int before =
        int(QStringView(text).first(qMin<qsizetype>(cursor, text.size())).count(kLineBreakMark));
    QString cleaned = text;
    cleaned.remove(kLineBreakMark);
    edit->setText(cleaned);
    edit->setCursorPosition(cursor - before);
}

void followCurrentRow(QListWidget* list, int row)
{
    // The lists call this for each other. Once both are on the same row the test stops the
    // exchange. A row of -1 is passed on too, so both lose their current row together.
    if (list->currentRow() != row)
        list->setCurrentRow(row);
}

FindReplaceEditor::FindReplaceEditor(MainControls& c, ThemeController& themes, StatusLine status,
                                     QWidget* window)
    : QObject(window), m_c(c), m_themes(themes), m_status(std::move(status)), m_window(window)
{
    connect(c.cmdAddFindAndReplace, &QPushButton::clicked, this,
            &FindReplaceEditor::cmdAddFindAndReplaceClick);
    connect(c.cmdRemoveSelected, &QPushButton::clicked, this, &FindReplaceEditor::cmdRemoveSelectedClick);
    connect(c.cmdRemoveAll, &QPushButton::clicked, this, &FindReplaceEditor::cmdRemoveAllClick);
    connect(c.lvwFind, &QListWidget::currentRowChanged, this,
            [this](int row) { followCurrentRow(m_c.lvwReplace, row); });
    connect(c.lvwReplace, &QListWidget::currentRowChanged, this,
            [this](int row) { followCurrentRow(m_c.lvwFind, row); });
    connect(c.txtFind, &QLineEdit::textChanged, this, [this] { removeLineBreakMarks(m_c.txtFind); });
    connect(c.txtReplace, &QLineEdit::textChanged, this, [this] { removeLineBreakMarks(m_c.txtReplace); });
}

void FindReplaceEditor::cmdAddFindAndReplaceClick()
{
    MainControls& c = m_c;
    // Only the find text is required; an empty replacement is a valid pair.
    if (c.txtFind->text().isEmpty()) {
        m_status(QStringLiteral("Nothing entered in the REPLACE textbox!"));
        c.txtFind->setFocus();
        return;
    }
    c.lvwFind->addItem(c.txtFind->text());
    c.lvwReplace->addItem(c.txtReplace->text());
    // Counted after the addition, so n is the number of the new pair: for the third pair n is 3,
    // its row is 2 and its entry key is made from 3.
    const int n = c.lvwFind->count();

    // The entry goes before the count: should the count fail, no stale entry is ever read.
    ThemeController& themes = m_themes;
    QString error;
    using Result = ThemeController::WriteResult;
    Result result = themes.writeToTheme(
        ThemeKeys::FindReplaceTotal.section, ThemeFile::findReplaceEntryKey(n),
        ThemeFile::pairValue(c.lvwFind->item(n - 1)->text(), c.lvwReplace->item(n - 1)->text()), &error);
    // With any result but Written the total stays untouched. NoTheme is not treated as a failure:
    // the pair is then on screen only and is reported as added.
    if (result == Result::Written)
        result = themes.writeToTheme(ThemeKeys::FindReplaceTotal.section, ThemeKeys::FindReplaceTotal.key,
                                     QString::number(n), &error);
    if (result == Result::Failed)
        showFailure(QStringLiteral("New entry added, but it could not be saved to "), error);
    else
        m_status(QStringLiteral("New entry added ..."));

    c.txtFind->clear();
    c.txtReplace->clear();
    c.txtFind->setFocus();
}

void FindReplaceEditor::cmdRemoveSelectedClick()
{
    MainControls& c = m_c;
    const int row = c.lvwFind->currentRow();
    if (row < 0)
        return;
    {
        // Signals stay blocked while the lists differ in length. Otherwise taking a row from one
        // list could move the current row of the other before its own row is taken.
        const QSignalBlocker find(c.lvwFind);
        const QSignalBlocker replace(c.lvwReplace);
        delete c.lvwReplace->takeItem(row);
        delete c.lvwFind->takeItem(row);
        // Leaves no current row, so a second click on the button returns early instead of removing
        // the neighbour that moved up. Both lists are reset by hand because the mirroring is
        // blocked.
        c.lvwReplace->setCurrentRow(-1);
        c.lvwFind->setCurrentRow(-1);
        c.lvwReplace->clearSelection();
        c.lvwFind->clearSelection();
    }
    QString error;
    // The pairs behind the removed one have moved up, so they need new numbers: after removing
    // pair 2 of 4, the old pairs 3 and 4 are written as 2 and 3, and the total as 3.
    if (!storeAllPairs(&error))
        showFailure(QStringLiteral("The entry was removed, but the entries could not be saved to "), error);
}

void FindReplaceEditor::cmdRemoveAllClick()
{
    MainControls& c = m_c;
    if (c.lvwFind->count() == 0) {
        m_status(QStringLiteral("No entries to clear!"));
        return;
    }
    if (!DialogLayer::current().askYesNo(m_window, QStringLiteral("Remove all..."),
                                         QStringLiteral("Really remove all Find & Replace entries?"),
                                         DialogLayer::Default::No))
        return;
    c.lvwFind->clear();
    c.lvwReplace->clear();
    // The entries stay in the file; with a count of 0 none of them is read.
    QString error;
    if (m_themes.writeToTheme(ThemeKeys::FindReplaceTotal.section, ThemeKeys::FindReplaceTotal.key,
                              QStringLiteral("0"), &error) == ThemeController::WriteResult::Failed)
        showFailure(QStringLiteral("The entries were removed, but this could not be saved to "), error);
}

// Returns false only when a write failed, with the reason in error. Having no theme counts as
// success, since there is nowhere to store the pairs.
bool FindReplaceEditor::storeAllPairs(QString* error)
{
    // Entries above the new count are left as they are: they are never read. Writing an entry that
    // is already stored so does not touch the file.
    MainControls& c = m_c;
    ThemeController& themes = m_themes;
    using Result = ThemeController::WriteResult;
    const int n = c.lvwFind->count();
    for (int i = 0; i < n; ++i) {
        const QListWidgetItem* replace = c.lvwReplace->item(i);
        const Result result = themes.writeToTheme(
            ThemeKeys::FindReplaceTotal.section, ThemeFile::findReplaceEntryKey(i + 1),
            ThemeFile::pairValue(c.lvwFind->item(i)->text(), replace ? replace->text() : QString()), error);
        if (result == Result::NoTheme)
            return true;
        // Stops at the first failure, before the total is written, so the stored total keeps its
        // old value.
        if (result == Result::Failed)
            return false;
    }
    return themes.writeToTheme(ThemeKeys::FindReplaceTotal.section, ThemeKeys::FindReplaceTotal.key,
                               QString::number(n), error) != Result::Failed;
}

void FindReplaceEditor::showFailure(const QString& what, const QString& reason)
{
    // The theme's path follows what directly, so the callers end their text with "to " and a
    // space.
    m_status(what + forStatus(m_themes.ThemeINI()) + QStringLiteral(" (") + forStatus(reason) +
             QStringLiteral(")."));
}

// The real dialogs of the dialog layer, answered with the keyboard as a user answers them: which
// button Enter presses in a question, and how much of a long entry a prompt shows.

#include "dialogs/Dialogs.h"
#include "support/Captions.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs answer on the modal dialog of type D as soon as it is open, from inside its event loop.
template <class D> void whenOpen(const std::function<void(D*)>& answer)
{
    // The dialog calls in the tests block until the dialog closes, so the answer has to be
    // scheduled beforehand. The timer lives on the heap because this function returns before the
    // dialog opens, and it repeats because the first ticks may find no modal dialog yet.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // The cast gives null both when nothing modal is open and when the active dialog is of
        // another type; either way the next tick tries again.
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before answering, so that events handled during the answer cannot trigger it
            // a second time. Deletion is deferred because this code runs inside the timer's own
            // signal.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

} // namespace

// Lets the enum travel through a test data column as a QVariant; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(DialogLayer::SaveChoice)

class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterGivesTheDefaultAnswer_data();
    void enterGivesTheDefaultAnswer();
    void promptShowsALongEntryWhole_data();
    void promptShowsALongEntryWhole();
    void saveQuestionAnswersByKey_data();
    void saveQuestionAnswersByKey();
    void altLettersOncePerQuestion_data();
    void altLettersOncePerQuestion();
};

void TestQtDialogs::enterGivesTheDefaultAnswer_data()
{
    QTest::addColumn<bool>("defaultYes");
    QTest::newRow("a question that deletes: No") << false;
    QTest::newRow("a question that keeps edits: Yes") << true;
}

void TestQtDialogs::enterGivesTheDefaultAnswer()
{
    QFETCH(bool, defaultYes);
    QtDialogs dialogs;
    QString defaultButton;
    QString escapeButton;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        // A missing button leaves an empty name, which fails the comparison below instead of
        // crashing inside the event loop.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        // The key goes to the box rather than to a button, so the box itself picks what Enter
        // presses.
        QTest::keyClick(box, Qt::Key_Return);
    });
    const bool answer = dialogs.askYesNo(nullptr, "Remove All...", "Remove all the directories?",
                                         defaultYes ? DialogLayer::Default::Yes : DialogLayer::Default::No);
    QCOMPARE(answer, defaultYes);
    // Button texts may carry a mnemonic marker, as in "&Yes", which is stripped before comparing.
    QCOMPARE(defaultButton.remove('&'), defaultYes ? QString("Yes") : QString("No"));
    // Escape always answers No.
    QCOMPARE(escapeButton.remove('&'), QString("No"));
}

void TestQtDialogs::saveQuestionAnswersByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closeBox"); // the question's own close box instead of a key
    QTest::addColumn<DialogLayer::SaveChoice>("choice");
    QTest::newRow("Enter saves") << int(Qt::Key_Return) << false << DialogLayer::SaveChoice::Save;
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false << DialogLayer::SaveChoice::Cancel;
    // The key 0 is only a filler: with closeBox true it is never sent.
    QTest::newRow("closing the question cancels") << 0 << true << DialogLayer::SaveChoice::Cancel;
}

void TestQtDialogs::saveQuestionAnswersByKey()
{
    QFETCH(int, key);
    QFETCH(bool, closeBox);
    QFETCH(DialogLayer::SaveChoice, choice);
    QtDialogs dialogs;
    QStringList buttons;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            buttons << button->text().remove('&');
        if (closeBox)
            box->close();
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(dialogs.askSaveDiscardCancel(nullptr, "List modified...", "Save the changes?"), choice);
    // Sorted so that the order in which the box lists its buttons does not matter.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Save"}));
}

void TestQtDialogs::promptShowsALongEntryWhole_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accept");
    // Needs no text width, so only the minimum of 50 average characters tests this row.
    QTest::newRow("empty, as for a new theme") << QString() << false;
    QTest::newRow("a long path, kept")
        << "/home/anna/Music/Compilations/The Very Best Of Everything (2003)/" << true;
    QTest::newRow("a longer path, cancelled")
        << "/srv/media/shared/archive/photographs/2019/Summer holiday in the mountains with friends/raw/"
        << false;
}

void TestQtDialogs::promptShowsALongEntryWhole()
{
    QFETCH(QString, entry);
    QFETCH(bool, accept);
    QtDialogs dialogs;
    int editWidth = 0;
    int needed = 0;
    int average = 0;
    whenOpen<QInputDialog>([&](QInputDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        editWidth = edit->contentsRect().width();
        // Measured in pixels with the edit's own font, while the dialog is still open, so
        // cancelled rows are checked for width too.
        needed = edit->fontMetrics().horizontalAdvance(edit->text());
        average = edit->fontMetrics().averageCharWidth();
        QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    const QString answer =
        dialogs.promptText(nullptr, "Enter or modify the selected path...", "Edit path...", entry);
    // A cancelled prompt gives an empty string, not the entry it started with.
    QCOMPARE(answer, accept ? entry : QString());
    QVERIFY2(editWidth >= needed, qPrintable(QString("%1 < %2").arg(editWidth).arg(needed)));
    // Room for a long title even when the entry starts empty.
    QVERIFY2(editWidth >= 50 * average, qPrintable(QString("%1 < 50 x %2").arg(editWidth).arg(average)));
}

void TestQtDialogs::altLettersOncePerQuestion_data()
{
    QTest::addColumn<int>("question");
    QTest::newRow("yes or no") << 0;
    QTest::newRow("save, discard or cancel") << 1;
    QTest::newRow("retry or close anyway") << 2;
}

void TestQtDialogs::altLettersOncePerQuestion()
{
    // Qt's own buttons carry letters of their own in some desktops; a caption of ours beside them
    // takes none of theirs.
    QFETCH(int, question);
    QtDialogs dialogs;
    QStringList letters;
    QString closeAnyway;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            const QChar letter = altLetter(button->text());
            if (!letter.isNull())
                letters << letter;
            if (question == 2 && box->buttonRole(button) == QMessageBox::DestructiveRole)
                closeAnyway = button->text();
        }
        // Alt with "Close anyway"'s letter presses it; the other questions close with Escape.
        if (!altLetter(closeAnyway).isNull())
            QTest::keyClick(box, altLetter(closeAnyway).toLatin1(), Qt::AltModifier);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    switch (question) {
    case 0:
        dialogs.askYesNo(nullptr, "Remove All...", "Remove all the directories?", DialogLayer::Default::No);
        break;
    case 1:
        dialogs.askSaveDiscardCancel(nullptr, "List modified...", "Save the changes?");
        break;
    default:
        QCOMPARE(dialogs.askRetryOrClose(nullptr, "Changes not saved...", "Quorva.ini"), false);
        QCOMPARE(shownCaption(closeAnyway), QString("Close anyway"));
        break;
    }
    const QStringList distinct(QSet<QString>(letters.begin(), letters.end()).values());
    QCOMPARE(distinct.size(), letters.size());
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"

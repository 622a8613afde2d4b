#pragma once
// A dialog layer for tests: answers come from queues filled by the test, every call is recorded.

#include "dialogs/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

class ScriptedDialogs final : public DialogLayer {
public:
    struct Call {
        QString kind; // "askYesNo", "promptText", "pickFolder", "pickSaveFile", "inform", "warn",
                      // "askRetryOrClose", "askSaveDiscardCancel", "pickOpenFile"
        QString title;
        QString text;  // the question, prompt or message; the start folder for pickers
        QString extra; // the default text of a prompt; the initial path of the save dialog; the
                       // places the open dialog offers, one a line
        // askYesNo: the answer that Enter gives.
        DialogLayer::Default defaultAnswer = DialogLayer::Default::No;
    };

    // Installs itself as the current layer for its lifetime.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    QQueue<bool> yesNoAnswers;      // an empty queue answers No
    QQueue<QString> textAnswers;    // prompts, folder pickers and save dialogs; empty queue = cancel
    QQueue<SaveChoice> saveAnswers; // an empty queue answers Cancel
    QList<Call> calls;
    // Called with each call before it is answered: what a test does while the dialog is open
    // (room made on a full disk before Retry is pressed).
    std::function<void(const Call&)> whenAsked;

    int count(const QString& kind) const;

    bool askYesNo(QWidget* parent, const QString& title, const QString& question,
                  Default defaultAnswer) override;
    QString promptText(QWidget* parent, const QString& prompt, const QString& title,
                       const QString& defaultText) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
    QString pickSaveFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QString& initialPath) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    // Answered from yesNoAnswers (true: Retry); an empty queue answers Close anyway.
    bool askRetryOrClose(QWidget* parent, const QString& title, const QString& text) override;
    SaveChoice askSaveDiscardCancel(QWidget* parent, const QString& title, const QString& question) override;
    // Answered from textAnswers.
    QString pickOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QString& filter, const QStringList& places) override;

private:
    void record(const Call& call);
};

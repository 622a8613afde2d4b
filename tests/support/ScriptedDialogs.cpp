// Scripted answers for the dialog layer.

#include "ScriptedDialogs.h"

// Stands in for the user at the program's dialogs: the object is installed as the DialogLayer
// while it lives, and no call waits for a person. A question goes through record() first and then
// takes the oldest entry of its answer queue, or No, cancel or close when the queue is empty.
// Yes/no and retry questions share one queue, as do prompts and the file and folder pickers, so a
// test must fill each in the order the dialogs will come.
ScriptedDialogs::ScriptedDialogs()
{
    DialogLayer::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogLayer::install(nullptr);
}

void ScriptedDialogs::record(const Call& call)
{
    calls.append(call);
    // Runs before the caller dequeues, so whenAsked can still add the answer to this very call,
    // which is already in calls.
    if (whenAsked)
        whenAsked(call);
}

int ScriptedDialogs::count(const QString& kind) const
{
    int n = 0;
    for (const Call& call : calls)
        n += call.kind == kind ? 1 : 0;
    return n;
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& title, const QString& question, Default defaultAnswer)
{
    record({"askYesNo", title, question, {}, defaultAnswer});
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

QString ScriptedDialogs::promptText(QWidget*, const QString& prompt, const QString& title,
                                    const QString& defaultText)
{
    // The prompt comes before the title in the parameters but after it in Call.
    record({"promptText", title, prompt, defaultText});
    return textAnswers.isEmpty() ? QString() : textAnswers.dequeue();
}

QString ScriptedDialogs::pickFolder(QWidget*, const QString& title, const QString& startFolder)
{
    record({"pickFolder", title, startFolder, {}});
    return textAnswers.isEmpty() ? QString() : textAnswers.dequeue();
}

QString ScriptedDialogs::pickSaveFile(QWidget*, const QString& title, const QString& startFolder,
                                      const QString& initialPath)
{
    record({"pickSaveFile", title, startFolder, initialPath});
    return textAnswers.isEmpty() ? QString() : textAnswers.dequeue();
}

void ScriptedDialogs::inform(QWidget*, const QString& title, const QString& text)
{
    record({"inform", title, text, {}});
}

void ScriptedDialogs::warn(QWidget*, const QString& title, const QString& text)
{
    record({"warn", title, text, {}});
}

bool ScriptedDialogs::askRetryOrClose(QWidget*, const QString& title, const QString& text)
{
    record({"askRetryOrClose", title, text, {}, Default::Yes});
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

DialogLayer::SaveChoice ScriptedDialogs::askSaveDiscardCancel(QWidget*, const QString& title,
                                                              const QString& question)
{
    record({"askSaveDiscardCancel", title, question, {}, Default::Yes});
    return saveAnswers.isEmpty() ? SaveChoice::Cancel : saveAnswers.dequeue();
}

QString ScriptedDialogs::pickOpenFile(QWidget*, const QString& title, const QString& startFolder,
                                      const QString&, const QStringList& places)
{
    // The filter is not recorded. The places share one string, so a test splits extra at its line
    // breaks.
    record({"pickOpenFile", title, startFolder, places.join(QLatin1Char('\n'))});
    return textAnswers.isEmpty() ? QString() : textAnswers.dequeue();
}

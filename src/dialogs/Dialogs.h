#pragma once
// The one layer through which every question box, prompt, folder picker and save dialog goes,
// so that tests can answer them without racing a real modal box.

#include <QString>
#include <QStringList>

#include <memory>

class QInputDialog;
class QMessageBox;
class QWidget;

class DialogLayer {
public:
    virtual ~DialogLayer() = default;

    // The button that Enter presses. A question that deletes, overwrites or discards something
    // makes the answer that keeps it the default.
    enum class Default { Yes, No };

    // Modal Yes/No box with a question icon; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& question,
                          Default defaultAnswer) = 0;
    // Modal one-line prompt, wide enough for a long entry; the empty text when cancelled.
    virtual QString promptText(QWidget* parent, const QString& prompt, const QString& title,
                               const QString& defaultText) = 0;
    // Folder picker opening at startFolder; the chosen folder or the empty text.
    virtual QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
    // Save dialog that asks before replacing a file; the chosen path or the empty text.
    virtual QString pickSaveFile(QWidget* parent, const QString& title, const QString& startFolder,
                                 const QString& initialPath) = 0;
    // Modal message with an information icon and an OK button.
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal message with a warning icon and an OK button, for failures the user must see.
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal warning with "Retry" (the default) and "Close anyway"; true for Retry.
    virtual bool askRetryOrClose(QWidget* parent, const QString& title, const QString& text) = 0;
    // What to do with unsaved changes.
    enum class SaveChoice { Save, Discard, Cancel };
    // Modal question with Save (the default), Discard and Cancel; Escape and closing the box
    // are Cancel.
    virtual SaveChoice askSaveDiscardCancel(QWidget* parent, const QString& title,
                                            const QString& question) = 0;
    // Picks an existing file, starting in startFolder, with places offered beside the folders;
    // the chosen path or the empty text.
    virtual QString pickOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                 const QString& filter, const QStringList& places) = 0;

    // The layer in use: the Qt one unless a test installed its own.
    static DialogLayer& current();
    // Installs a layer (not owned); nullptr goes back to the Qt dialogs.
    static void install(DialogLayer* layer);
};

// The real dialogs: QMessageBox, QInputDialog and QFileDialog.
class QtDialogs final : public DialogLayer {
public:
    bool askYesNo(QWidget* parent, const QString& title, const QString& question,
                  Default defaultAnswer) override;
    QString promptText(QWidget* parent, const QString& prompt, const QString& title,
                       const QString& defaultText) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
    QString pickSaveFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QString& initialPath) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askRetryOrClose(QWidget* parent, const QString& title, const QString& text) override;
    SaveChoice askSaveDiscardCancel(QWidget* parent, const QString& title, const QString& question) override;
    QString pickOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QString& filter, const QStringList& places) override;
    // The Save, Discard, Cancel box as it is shown, before it runs.
    static std::unique_ptr<QMessageBox> saveChangesBox(QWidget* parent, const QString& title,
                                                       const QString& question);
    // The Retry, Close anyway box as it is shown, before it runs.
    static std::unique_ptr<QMessageBox> retryOrCloseBox(QWidget* parent, const QString& title,
                                                        const QString& text);

    // The boxes as they are shown, before they run: every text in them is plain text (a path
    // like "<h1>big.bmp" shows as it is). icon is a QMessageBox::Icon, buttons its StandardButtons.
    static std::unique_ptr<QMessageBox> messageBox(QWidget* parent, int icon, const QString& title,
                                                   const QString& text, int buttons);
    static std::unique_ptr<QInputDialog> textPrompt(QWidget* parent, const QString& prompt,
                                                    const QString& title, const QString& defaultText);
};

// The Qt implementation of the dialog layer, and the switch that tests use to replace it.

#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace {
// Shows the program's modal questions, messages, prompts and file pickers, and lets another layer
// stand in for them. Callers reach a dialog through DialogLayer::current(), which reads the one
// pointer below, so a change made by install() takes effect from the next call of current(). In
// QtDialogs, message boxes are built by messageBox() and text prompts by textPrompt(), so the
// plain-text rule holds for both; the asking methods then run the box and turn its result into a
// plain answer. Building is kept apart from running, so a finished box can be examined without
// blocking.
DialogLayer* installedLayer = nullptr;

// A prompt shows this many average characters without scrolling, or the whole default text up to
// most of the screen's width: a path or a theme's title is seen whole while it is edited.
constexpr int kPromptCharacters = 60;
constexpr double kPromptScreenShare = 0.8;

// Takes the larger of the two wanted widths, then caps it by the screen. With an average character
// of 8 pixels and a default text of 600, the choice is between 480 and 600 + 32, so 632; on a
// screen 1920 wide the cap is 1536, which a text of 2000 pixels would reach.
int promptWidth(const QLineEdit* edit, const QString& defaultText)
{
    const QFontMetrics metrics = edit->fontMetrics();
    const int wanted = std::max(metrics.averageCharWidth() * kPromptCharacters,
                                metrics.horizontalAdvance(defaultText) + 4 * metrics.averageCharWidth());
    const QScreen* screen = edit->screen() ? edit->screen() : QGuiApplication::primaryScreen();
    // Without a screen there is nothing to cap against, and the pointer must not be followed
    // below.
    if (!screen)
        return wanted;
    return std::min(wanted, int(screen->availableGeometry().width() * kPromptScreenShare));
}
} // namespace

DialogLayer& DialogLayer::current()
{
    static QtDialogs qtDialogs;
    return installedLayer ? *installedLayer : qtDialogs;
}

// The layer is kept as a bare pointer: it must outlive its use here, and install(nullptr) has to
// come before it is destroyed.
void DialogLayer::install(DialogLayer* layer)
{
    installedLayer = layer;
}

// The caller owns the box through the returned pointer even though it also has a parent, so the
// box should be released before the parent goes.
std::unique_ptr<QMessageBox> QtDialogs::messageBox(QWidget* parent, int icon, const QString& title,
                                                   const QString& text, int buttons)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Icon(icon), title, text,
                                             QMessageBox::StandardButtons(buttons), parent);
    // The texts carry paths and names; none of them is markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

std::unique_ptr<QInputDialog> QtDialogs::textPrompt(QWidget* parent, const QString& prompt,
                                                    const QString& title, const QString& defaultText)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setObjectName(QStringLiteral("promptText"));
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    dialog->setInputMode(QInputDialog::TextInput);
    // The search comes after the setters above, since it finds only the labels that exist by now.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // The dialog's layout takes its size from its contents, so the entry box itself is widened.
    if (auto* edit = dialog->findChild<QLineEdit*>())
        edit->setMinimumWidth(promptWidth(edit, defaultText));
    return dialog;
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question,
                         Default defaultAnswer)
{
    const std::unique_ptr<QMessageBox> box =
        messageBox(parent, QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(defaultAnswer == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Escape and the close box answer No even where Yes is the default button.
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

QString QtDialogs::promptText(QWidget* parent, const QString& prompt, const QString& title,
                              const QString& defaultText)
{
    const std::unique_ptr<QInputDialog> dialog = textPrompt(parent, prompt, title, defaultText);
    // An entry accepted while empty gives the same result as a cancelled prompt; callers cannot
    // tell them apart.
    return dialog->exec() == QDialog::Accepted ? dialog->textValue() : QString();
}

QString QtDialogs::pickFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString QtDialogs::pickSaveFile(QWidget* parent, const QString& title, const QString& startFolder,
                                const QString& initialPath)
{
    // The dialog starts in the folder of the current list when it has one, else in startFolder.
    QString start = initialPath;
    // Only the file name survives the move: "lists/a.txt" with the start folder "/home/u" becomes
    // "/home/u/a.txt".
    if (QFileInfo(initialPath).isRelative() || !QFileInfo(initialPath).dir().exists())
        start = QDir(startFolder).filePath(QFileInfo(initialPath).fileName());
    return QFileDialog::getSaveFileName(parent, title, start);
}

void QtDialogs::inform(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok)->exec();
}

void QtDialogs::warn(QWidget* parent, const QString& title, const QString& text)
{
    messageBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok)->exec();
}

std::unique_ptr<QMessageBox> QtDialogs::saveChangesBox(QWidget* parent, const QString& title,
                                                       const QString& question)
{
    std::unique_ptr<QMessageBox> box =
        messageBox(parent, QMessageBox::Question, title, question,
                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Save);
    // Escape and the close box keep the changes and the window.
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

DialogLayer::SaveChoice QtDialogs::askSaveDiscardCancel(QWidget* parent, const QString& title,
                                                        const QString& question)
{
    switch (saveChangesBox(parent, title, question)->exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Anything but an explicit Save or Discard counts as Cancel, so no unexpected result can
    // discard changes.
    default:
        return SaveChoice::Cancel;
    }
}

QString QtDialogs::pickOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                const QString& filter, const QStringList& places)
{
    QFileDialog dialog(parent, title, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // setSidebarUrls() replaces the whole list, so the existing entries are fetched first and the
    // places added behind them; empty ones and those that are not existing folders are left out.
    QList<QUrl> side = dialog.sidebarUrls();
    for (const QString& place : places)
        if (!place.isEmpty() && QFileInfo(place).isDir())
            side.append(QUrl::fromLocalFile(place));
    dialog.setSidebarUrls(side);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<QMessageBox> QtDialogs::retryOrCloseBox(QWidget* parent, const QString& title,
                                                        const QString& text)
{
    std::unique_ptr<QMessageBox> box =
        messageBox(parent, QMessageBox::Warning, title, text, QMessageBox::Retry);
    // This button has a text of its own and no standard value, so its role is what identifies it
    // afterwards.
    box->addButton(QStringLiteral("&Close anyway"), QMessageBox::DestructiveRole);
    box->setDefaultButton(QMessageBox::Retry);
    // Escape means Retry, so closing anyway takes a deliberate click.
    box->setEscapeButton(QMessageBox::Retry);
    return box;
}

bool QtDialogs::askRetryOrClose(QWidget* parent, const QString& title, const QString& text)
{
    const std::unique_ptr<QMessageBox> box = retryOrCloseBox(parent, title, text);
    box->exec();
    // The result of exec() is not used, as it names standard buttons only. Just the added button
    // has the destructive role; Retry, also when chosen by Escape, gives true.
    return box->buttonRole(box->clickedButton()) != QMessageBox::DestructiveRole;
}

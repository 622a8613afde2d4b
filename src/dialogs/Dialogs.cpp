// The Qt implementation of the dialog layer, and the switch that tests use to replace it.

#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
DialogLayer* installedLayer = nullptr;
}

DialogLayer& DialogLayer::current()
{
    static QtDialogs qtDialogs;
    return installedLayer ? *installedLayer : qtDialogs;
}

void DialogLayer::install(DialogLayer* layer)
{
    installedLayer = layer;
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question)
{
    return QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtDialogs::promptText(QWidget* parent, const QString& prompt, const QString& title,
                              const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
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
    if (QFileInfo(initialPath).isRelative() || !QFileInfo(initialPath).dir().exists())
        start = QDir(startFolder).filePath(QFileInfo(initialPath).fileName());
    return QFileDialog::getSaveFileName(parent, title, start);
}

void QtDialogs::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

// Captions without their Alt marks, and the marked letters.

#include "Captions.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>

QString shownCaption(const QString& caption)
{
    // Each "&" stands for the character after it, left to right: "&&" reads "&", "a&&&b" "a&b".
    QString shown = caption;
    shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return shown;
}

QChar altLetter(const QString& caption)
{
    const QKeySequence shortcut = QKeySequence::mnemonic(caption);
    if (shortcut.isEmpty())
        return QChar();
    const QString text = shortcut.toString(QKeySequence::PortableText);
    return text.startsWith(QLatin1String("Alt+")) && text.size() == 5 ? text.back().toLower() : QChar();
}

QString shownCaptionOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return shownCaption(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->buddy() ? shownCaption(label->text()) : label->text();
    return QString();
}

// The "&&" convention of captions and status texts.

#include "StatusText.h"

QString displayCaption(const QString& caption)
{
    QString shown = caption;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    return shown;
}

QString forStatus(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

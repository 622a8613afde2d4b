// The caption of a control without its Alt shortcut's mark.

#include "Mnemonic.h"

QString withoutMnemonic(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" shows only when doubled; a last lone "&" marks nothing and shows.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown.append(caption[i]);
    }
    return shown;
}

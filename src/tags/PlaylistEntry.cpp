// extinfText: what follows "#EXTINF:" for one file.

#include "PlaylistEntry.h"

namespace {

// A playlist line holds no line break of any kind, nor other control characters.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

QString withoutExtension(QStringView name, QStringView extension)
{
    const QStringView trimmed = name.trimmed();
    if (!extension.isEmpty() && trimmed.size() > extension.size() &&
        trimmed.endsWith(extension, Qt::CaseInsensitive) &&
        trimmed[trimmed.size() - extension.size() - 1] == QLatin1Char('.'))
        return trimmed.chopped(extension.size() + 1).toString();
    return trimmed.toString();
}

} // namespace

QString extinfText(const std::optional<AudioFacts>& audio, QStringView shownName, QStringView extension)
{
    // A length of 0 ms is what a stream without a readable header reports: unknown, as for a
    // file that is no audio at all.
    const bool timed = audio && audio->lengthMilliseconds.value_or(0) > 0;
    const QString seconds = timed ? QString::number(*audio->seconds()) : QStringLiteral("-1");
    const QString artist = audio ? oneLine(audio->artist) : QString();
    QString title = audio ? oneLine(audio->title) : QString();
    if (title.isEmpty())
        title = oneLine(withoutExtension(shownName, extension));
    return seconds + QLatin1Char(',') + (artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title);
}

#pragma once
// The media facts of one file (audio tags and properties, photo facts), read only for what the templates use,
// and their reading ahead of the list on a few threads.

#include "fileinfo/AudioFacts.h"
#include "fileinfo/PhotoFacts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

// Which kinds of facts are asked for.
struct MediaNeeds {
    bool audio = false;
    bool photo = false;

    bool any() const { return audio || photo; }
};

struct MediaFacts {
    std::optional<AudioFacts> audio; // no value: not asked for, not an audio file, or unreadable
    std::optional<PhotoFacts> photo; // likewise
};

// The facts of the file at nativePath whose name ends in extension: each kind is read only when
// needed and the extension is one of its kinds. Never fails: what cannot be read has no value.
MediaFacts readMediaFacts(const QByteArray& nativePath, QStringView extension, MediaNeeds needs);

// Reads the facts of a folder's files on a few threads, a bounded number of files ahead of the
// one being expanded, so that a folder of tracks is read at the disk's pace. Files are taken in
// order; the destructor stops the threads and waits for them.
class MediaReadAhead {
public:
    // count files; name(i) gives the i-th file's name (called on the reading threads, so it must
    // stay valid and unchanged while this object lives); folder is put before each name.
    MediaReadAhead(qsizetype count, std::function<QByteArrayView(qsizetype)> name, QByteArray folder,
                   MediaNeeds needs);
    ~MediaReadAhead();
    MediaReadAhead(const MediaReadAhead&) = delete;
    MediaReadAhead& operator=(const MediaReadAhead&) = delete;

    // The facts of file i, waiting until they are read; i never goes back. Valid until the next call.
    const MediaFacts& facts(qsizetype i);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

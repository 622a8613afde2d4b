// Reading media facts, on the caller's thread or ahead of it on a few threads of their own.

#include "MediaFacts.h"

#include <QString>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How far the readers may run ahead of the list: enough to keep the disk busy, little enough
// that the facts waiting to be used stay small.
constexpr qsizetype kFilesAhead = 256;
constexpr unsigned kMostReaders = 8;

QStringView extensionOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.sliced(dot + 1) : QStringView();
}

} // namespace

MediaFacts readMediaFacts(const QByteArray& nativePath, QStringView extension, MediaNeeds needs)
{
    MediaFacts facts;
    if (needs.audio && isAudioKind(extension))
        facts.audio = readAudioFacts(nativePath);
    if (needs.photo && isPhotoKind(extension))
        facts.photo = readPhotoFacts(nativePath);
    return facts;
}

struct MediaReadAhead::State {
    qsizetype count = 0;
    std::function<QByteArrayView(qsizetype)> name;
    QByteArray folder;
    MediaNeeds needs;

    std::mutex mutex;
    std::condition_variable changed;
    qsizetype nextToRead = 0;
    qsizetype inUse = 0; // the file being expanded; readers stay within kFilesAhead of it
    bool stopping = false;
    std::vector<MediaFacts> facts;
    std::vector<char> ready;
    std::vector<std::thread> readers;

    void read()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock,
                         [&] { return stopping || nextToRead >= count || nextToRead < inUse + kFilesAhead; });
            if (stopping || nextToRead >= count)
                return;
            const qsizetype i = nextToRead++;
            const QByteArrayView fileName = name(i);
            lock.unlock();
            const QString text = QString::fromUtf8(fileName);
            MediaFacts read = readMediaFacts(folder + fileName.toByteArray(), extensionOf(text), needs);
            lock.lock();
            facts[size_t(i)] = std::move(read);
            ready[size_t(i)] = 1;
            changed.notify_all();
        }
    }
};

MediaReadAhead::MediaReadAhead(qsizetype count, std::function<QByteArrayView(qsizetype)> name,
                               QByteArray folder, MediaNeeds needs)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.count = count;
    s.name = std::move(name);
    s.folder = std::move(folder);
    s.needs = needs;
    s.facts.resize(size_t(count));
    s.ready.assign(size_t(count), 0);
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const qsizetype readers = std::min<qsizetype>(count, std::min(cores, kMostReaders));
    State* state = m_state.get();
    for (qsizetype r = 0; r < readers; ++r)
        s.readers.emplace_back([state] { state->read(); });
}

MediaReadAhead::~MediaReadAhead()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    for (std::thread& reader : m_state->readers)
        reader.join();
}

const MediaFacts& MediaReadAhead::facts(qsizetype i)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    // What was used before is no longer needed.
    for (qsizetype done = s.inUse; done < i && done < s.count; ++done)
        s.facts[size_t(done)] = MediaFacts();
    s.inUse = std::max(s.inUse, i);
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.ready[size_t(i)] != 0; });
    return s.facts[size_t(i)];
}

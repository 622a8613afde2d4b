#pragma once
// MP3 files with ID3v2 tags of the test's own making, built on the committed one-second fixture.

#include <QByteArray>
#include <QString>

// The path of a committed media fixture (tests/fixtures/media).
QString mediaFixture(const QString& name);

// An ID3v2.3 frame: id, size, flags, then the body (its first byte names the text encoding).
QByteArray id3v2Frame(const char* id, const QByteArray& body);
// The fixture silence.mp3 with its own tag replaced by an ID3v2.3 tag holding frames.
QByteArray mp3WithId3v2(const QByteArray& frames);

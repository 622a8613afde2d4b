#pragma once
// While a thread measures a picture, the complaints of Qt's image plugins about a damaged file
// ("QTgaHandler::canRead(): ...", "Corrupt JPEG data: ...") go to the program's own message
// handling where it has one (a command-line run: its "quorva:" lines, none with --quiet), and
// nowhere where only Qt's default handler would print them raw on the terminal (the window): the
// size is then simply empty, as for any unreadable value. Other messages pass as before.

#include <QString>

class QuietPictureReading {
public:
    // A complaint that is passed on names the picture first, when its name is given.
    explicit QuietPictureReading(const QString& picture = {});
    ~QuietPictureReading();
    QuietPictureReading(const QuietPictureReading&) = delete;
    QuietPictureReading& operator=(const QuietPictureReading&) = delete;
};

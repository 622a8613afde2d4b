#pragma once
// Small generated pictures for the tests.

#include <QByteArray>
#include <QColor>

// A picture of one colour, encoded in format ("bmp", "jpg", "gif", "png", "ico", ...).
QByteArray imageBytes(int width, int height, const char* format, QColor color = Qt::darkCyan);

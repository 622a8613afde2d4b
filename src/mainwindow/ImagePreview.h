#pragma once
// imgDimensions: the picture preview on the Options page. A stretched picture with a single
// border; double-clicking it reports the picture's path.

#include "fileinfo/FileInfo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

// Shows the pictures that GetFileInfo measures. Decoding is the costly part of a run over photos,
// so the preview decodes only while it is visible, at its own size, at most once per screen frame,
// and always the last picture in the end. It keeps only a pixmap of its own size.
class ImagePreview : public QLabel, public PicturePreview {
    Q_OBJECT
public:
    explicit ImagePreview(QWidget* parent = nullptr);

    void pictureMeasured(const QString& path, const QByteArray& nativePath) override;
    void pictureFailed() override;

    // Shows the picture still waiting for its frame now, when the preview is visible.
    void flush();

Q_SIGNALS:
    void doubleClicked();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showPending();

    QByteArray m_pendingPath;
    bool m_hasPending = false;
    QElapsedTimer m_sinceDecode; // since the end of the last decode
    qint64 m_lastDecodeMilliseconds = 0;
    QTimer m_frameTimer;
};

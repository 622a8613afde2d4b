// The picture preview: throttled, visible-only decoding of the pictures a run measures.

#include "ImagePreview.h"

#include "dialogs/Dialogs.h"
#include "widgets/PlainText.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 kFrameMilliseconds = 16;
}

ImagePreview::ImagePreview(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setScaledContents(true);
    setTextFormat(Qt::PlainText);
    setToolTip(QStringLiteral("Image Preview"));

    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            showPending();
    });
}

void ImagePreview::pictureMeasured(const QString& path, const QByteArray& nativePath)
{
    setToolTip(path);
    m_pendingPath = nativePath;
    m_hasPending = true;
    if (!isVisible())
        return;
    // A run yields to the event loop once per file, so the timer catches the last picture of a
    // burst once its frame is due. The pause after a decode is one frame, or as long as that decode
    // took when it was slower, so that decoding never takes more than half of a run.
    const qint64 pause = std::max(kFrameMilliseconds, m_lastDecodeMilliseconds);
    const qint64 elapsed = m_sinceDecode.isValid() ? m_sinceDecode.elapsed() : pause;
    if (elapsed >= pause)
        showPending();
    else if (!m_frameTimer.isActive())
        m_frameTimer.start(int(pause - elapsed));
}

void ImagePreview::pictureFailed()
{
    m_frameTimer.stop();
    m_hasPending = false;
    m_pendingPath.clear();
    setPixmap(QPixmap());
}

void ImagePreview::flush()
{
    if (isVisible())
        showPending();
}

bool ImagePreview::event(QEvent* event)
{
    // The tooltip is the picture's path, shown as the plain text it is.
    return showToolTipAsPlainText(this, event) || QLabel::event(event);
}

void ImagePreview::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    showPending();
}

void ImagePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT doubleClicked();
    DialogLayer::current().inform(window(), QStringLiteral("Quorva"), toolTip());
}

void ImagePreview::showPending()
{
    if (!m_hasPending)
        return;
    m_frameTimer.stop();
    m_hasPending = false;
    const QByteArray nativePath = std::exchange(m_pendingPath, QByteArray());
    QElapsedTimer decoding;
    decoding.start();

    // Decoded straight at the size shown (JPEG scales while decoding), so no full-size image is
    // ever held. Metafiles have no Qt reader and leave the preview empty, as does any failure.
    QPixmap pixmap;
    const qreal ratio = devicePixelRatioF();
    const QSize target = contentsRect().size() * ratio;
    QFile file;
    if (!target.isEmpty() && openRegularFile(file, nativePath)) {
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        if (measurePicture(reader).isValid()) {
            reader.setScaledSize(target);
            QImage image = reader.read();
            if (!image.isNull()) {
                pixmap = QPixmap::fromImage(std::move(image));
                pixmap.setDevicePixelRatio(ratio);
            }
        }
    }
    setPixmap(pixmap);
    repaint();
    m_lastDecodeMilliseconds = decoding.elapsed();
    m_sinceDecode.start();
}

// The preview widget.

#include "ImagePreview.h"

#include <QMouseEvent>

ImagePreview::ImagePreview(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setScaledContents(true);
    setToolTip(QStringLiteral("Image Preview"));
}

void ImagePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_EMIT doubleClicked();
    event->accept();
}

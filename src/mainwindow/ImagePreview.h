#pragma once
// imgDimensions: the picture preview on the Options page. A stretched picture with a single
// border; double-clicking it reports the picture's path.

#include <QLabel>

class ImagePreview : public QLabel {
    Q_OBJECT
public:
    explicit ImagePreview(QWidget* parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

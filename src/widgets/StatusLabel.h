#pragma once
// A one-line label that shows a text too long for it cut in the middle with "…", and the whole
// text as its tooltip; a text that fits shows as it is, with the label's own tooltip.

#include <QLabel>

class StatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLabel(const QString& text, QWidget* parent = nullptr);

    // The text as it is drawn now: text() itself, or its elided form.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

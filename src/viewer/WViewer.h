#pragma once
// wViewer: the window that shows a created list, marks it modified on the first user change and
// offers to save the changes when it is closed. One instance at a time.

#include "ProgramFolder.h"

#include <QWidget>

class QPlainTextEdit;

class WViewer : public QWidget {
    Q_OBJECT
public:
    // ViewText: shows the viewer on sFilename, creating it (centred, at its design size) when
    // none is open. Returns the viewer.
    static WViewer* ViewText(const ProgramFolder& folder, const QString& sFilename);
    // The open viewer, or nullptr.
    static WViewer* instance();

    explicit WViewer(const ProgramFolder& folder, QWidget* parent = nullptr);
    ~WViewer() override;

    QPlainTextEdit* txtView = nullptr;
};

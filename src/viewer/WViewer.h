#pragma once
// wViewer: the window that shows a created list, marks it modified on the first user change and
// offers to save the changes when it is closed. One instance at a time.

#include "settings/ProgramFolder.h"
#include "text/LineEnds.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;

class WViewer : public QWidget {
    Q_OBJECT
public:
    // ViewText: shows the viewer on sFilename, creating it (centred, at its design size) when
    // none is open. Returns the viewer.
    static WViewer* ViewText(const ProgramFolder& folder, const QString& sFilename);
    // The open viewer, or nullptr. A viewer that has been closed is no longer the open one,
    // even before it is deleted.
    static WViewer* instance();

    // The window's design size in twips.
    static constexpr int kDesignWidthTwips = 9675;
    static constexpr int kDesignHeightTwips = 6615;

    explicit WViewer(const ProgramFolder& folder, QWidget* parent = nullptr);
    ~WViewer() override;

    // The list shown; saving writes here.
    const QString& filePath() const { return m_filePath; }
    // Whether the text holds changes of the user's that are not saved.
    bool isModified() const { return m_modified; }

    QPlainTextEdit* txtView = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showFile(const QString& sFilename);
    void txtViewChanged();
    void placeAtDesignSize();
    void layoutText();
    bool save(QString* error) const;
    // Ctrl+S: saves the changes and keeps the viewer open.
    void saveChanges();
    void writePosition() const;
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;

    QString m_iniFile;
    QString m_filePath;
    // "NOTUSERFIRED" while the program itself changes the text; empty otherwise.
    QString m_guard;
    bool m_modified = false;
    LineEnd m_lineEnd = LineEnd::CrLf; // the line end of the list as it was read
};

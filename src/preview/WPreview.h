#pragma once
// wPreview: the live preview of the list. It shows what "Create List" would write for the first
// files of the directory list, with the tag errors of each block beside it, and follows every edit
// of a template or an option: at most one update per interval, the last edit always shown. It
// reads the values where the run reads them, and writes nothing.

#include "run/ListPreview.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>

class ListInputs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;

class WPreview : public QWidget {
    Q_OBJECT
public:
    // The shortest time between two updates, in milliseconds.
    static constexpr int kInterval = 150;

    // inputs: the values of the window, read at every update; they must outlive the preview.
    explicit WPreview(ListInputs& inputs, QWidget* parent = nullptr);
    ~WPreview() override;

    // Something the list is made of changed: the preview follows, now or within the interval.
    // Nothing is done while the preview is hidden; showing it brings it up to date.
    void scheduleUpdate();
    // The directory list or the folders in it changed: they are listed again.
    void directoriesChanged();
    // Makes the preview now; rows not read yet are read here, on the window's thread.
    void updateNow();
    // Shows the preview and brings it to the front; the first time, it is placed beside the
    // window it belongs to.
    void showBeside();

    const ListPreview::Result& result() const { return m_result; }
    ListPreview& preview() { return m_preview; }
    int updateCount() const { return m_updates; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Brings the preview up to date; rows not read yet are read on a thread of their own first,
    // so that even a folder of a million files never holds up the window.
    void requestUpdate();
    void startReading(const QStringList& rows);
    void showResult();
    void placeBesideParent();
    void shareWidth();
    // The width of the text that shows a line of the list readably, and of the window that has
    // the errors beside it.
    int textWidth() const;
    int sideBySideWidth() const;

    ListInputs& m_inputs;
    ListPreview m_preview;
    ListPreview::Result m_result;
    QTimer m_due;
    QElapsedTimer m_lastUpdate;
    int m_updates = 0;
    bool m_placed = false;
    bool m_shared = false; // the room has been shared between the text and the errors
    QThread* m_reader = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopReading;
    quint64 m_listingsForgotten = 0; // rows read before a change of the directory list are dropped

    QLabel* labPreviewFiles = nullptr;
    QPlainTextEdit* txtPreview = nullptr;
    QLabel* labPreviewErrors = nullptr;
    QListWidget* lvwPreviewErrors = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_errorPanel = nullptr; // the errors' summary and list, shown while there are errors
};

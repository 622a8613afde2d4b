// The preview window: its controls, its pace, and what it shows of one preview.

#include "WPreview.h"

#include "text/LineEnds.h"
#include "text/NameBytes.h"
#include "widgets/TaskBar.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// What the reader thread read, handed over under a lock of the standard library. The thread's
// end reaches the window through Qt's own locks, which the thread checker of the tests cannot see
// in Debian's Qt; this lock makes the hand-over plain to it.
struct RowsRead {
    std::mutex lock;
    QList<ListPreview::ReadRow> rows;
};

// The list's text shows at least this many characters of a line, where the screen has the room;
// the errors, when there are any, stand beside it in a column of this many average characters of
// the window's font, or below it in a window too narrow for both.
constexpr int kTextCharacters = 80;
constexpr int kErrorPanelCharacters = 24;
constexpr int kHeightLines = 30;
// Pixels kept between the preview and the window it stands beside.
constexpr int kGap = 8;
// Words that are no tag listed at most; the rest are counted in one row.
constexpr int kNotTagRows = 50;

QString errorCount(qint32 n)
{
    return n == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(n);
}

QString errorSummary(qint32 errors, qsizetype notTags)
{
    const QString counted =
        errors == 0 ? QStringLiteral("No tag errors") : errorCount(errors) + QStringLiteral(" in all");
    if (notTags == 0)
        return counted + (errors == 0 ? QStringLiteral(".") : QStringLiteral(":"));
    return counted + (errors == 0 ? QStringLiteral(", but ") : QStringLiteral("; ")) +
           (notTags == 1 ? QStringLiteral("1 word is not a tag:")
                         : QStringLiteral("%1 words are not tags:").arg(notTags));
}

} // namespace

WPreview::WPreview(ListInputs& inputs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_inputs(inputs),
      m_preview(ListPreview::kDefaultFiles, screen() ? screen()->logicalDotsPerInchX() : 96.0,
                screen() ? screen()->logicalDotsPerInchY() : 96.0)
{
    setObjectName(QStringLiteral("wPreview"));
    setWindowTitle(QStringLiteral("List Preview"));

    labPreviewFiles = new QLabel(this);
    labPreviewFiles->setObjectName(QStringLiteral("labPreviewFiles"));
    labPreviewFiles->setWordWrap(true);
    labPreviewFiles->setTextFormat(Qt::PlainText);

    txtPreview = new QPlainTextEdit(this);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setAccessibleName(QStringLiteral("Preview of the list"));
    txtPreview->setReadOnly(true);
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtPreview->setTabChangesFocus(true);
    labPreviewFiles->setBuddy(txtPreview);

    labPreviewErrors = new QLabel(this);
    labPreviewErrors->setObjectName(QStringLiteral("labPreviewErrors"));
    labPreviewErrors->setWordWrap(true);
    labPreviewErrors->setTextFormat(Qt::PlainText);
    lvwPreviewErrors = new QListWidget(this);
    lvwPreviewErrors->setObjectName(QStringLiteral("lvwPreviewErrors"));
    lvwPreviewErrors->setAccessibleName(QStringLiteral("Tag errors"));
    lvwPreviewErrors->setSelectionMode(QAbstractItemView::NoSelection);
    labPreviewErrors->setBuddy(lvwPreviewErrors);

    // The text and the errors beside it share the width; the user can move the line between them.
    m_errorPanel = new QWidget(this);
    auto* errors = new QVBoxLayout(m_errorPanel);
    errors->setContentsMargins(0, 0, 0, 0);
    errors->addWidget(labPreviewErrors);
    errors->addWidget(lvwPreviewErrors, 1);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("splPreview"));
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(txtPreview);
    m_split->addWidget(m_errorPanel);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labPreviewFiles);
    layout->addWidget(m_split, 1);

    // Room for the text and the errors beside it; never narrower than the text alone.
    setMinimumWidth(textWidth() + layout->contentsMargins().left() + layout->contentsMargins().right());
    resize(sideBySideWidth(), fontMetrics().lineSpacing() * kHeightLines);
    // Without errors the text has the whole width.
    m_errorPanel->hide();
    shareWidth();

    m_due.setSingleShot(true);
    // A coarse timer may fire a little early; the interval is a promise to the typing.
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &WPreview::requestUpdate);
}

WPreview::~WPreview()
{
    if (m_reader) {
        *m_stopReading = true;
        m_reader->wait();
        delete m_reader;
    }
}

void WPreview::scheduleUpdate()
{
    if (!isVisible() || m_due.isActive())
        return;
    // The first edit after a pause shows at once; edits in quick succession are gathered, so that
    // typing never waits for more than one preview per interval.
    const qint64 since = m_lastUpdate.isValid() ? m_lastUpdate.elapsed() : qint64(kInterval);
    m_due.start(int(std::clamp<qint64>(kInterval - since, 0, kInterval)));
}

void WPreview::directoriesChanged()
{
    m_preview.forgetListings();
    ++m_listingsForgotten;
    scheduleUpdate();
}

void WPreview::requestUpdate()
{
    // A reading under way updates the preview when it ends.
    if (m_reader)
        return;
    const QStringList rows = m_preview.rowsToRead(m_inputs);
    if (rows.isEmpty())
        updateNow();
    else
        startReading(rows);
}

void WPreview::startReading(const QStringList& rows)
{
    auto read = std::make_shared<RowsRead>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const ListingOptions listing = m_preview.listing();
    const int files = m_preview.maxFiles();
    const qint64 time = m_preview.readingTime();
    m_stopReading = stop;
    m_reader = QThread::create([rows, listing, files, time, read, stop] {
        QList<ListPreview::ReadRow> done;
        for (const QString& row : rows) {
            if (*stop)
                break;
            done.append(ListPreview::readRow(row, listing, files, time, [stop] { return stop->load(); }));
        }
        const std::lock_guard handOver(read->lock);
        read->rows = std::move(done);
    });
    const quint64 forgotten = m_listingsForgotten;
    connect(m_reader, &QThread::finished, this, [this, read, listing, forgotten] {
        m_reader->deleteLater();
        m_reader = nullptr;
        if (forgotten == m_listingsForgotten) {
            const std::lock_guard handOver(read->lock);
            m_preview.adopt(read->rows, listing);
        }
        if (isVisible())
            requestUpdate();
    });
    labPreviewFiles->setText(QStringLiteral("Reading the folders of the directory list..."));
    m_reader->start();
}

void WPreview::placeBesideParent()
{
    // Beside the main window, on the side where the screen has more room, so that the templates
    // stay in view while the preview follows them.
    const QWidget* main = parentWidget();
    const QScreen* where = main ? main->screen() : screen();
    if (!where)
        return;
    const QRect room = where->availableGeometry();
    // Before the first show the window manager's frame is not known: a title bar is assumed.
    QSize decoration = frameGeometry().size() - size();
    if (decoration.isEmpty())
        decoration = QSize(2 * kGap, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * kGap);
    // The text's narrowest width is kept only where the screen has the room.
    setMinimumWidth(std::min(minimumWidth(), room.width() - decoration.width()));
    QSize outer = (size() + decoration).boundedTo(room.size());
    QPoint at = room.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (main) {
        const QRect beside = main->frameGeometry();
        const int right = room.right() - beside.right() - kGap;
        const int left = beside.left() - room.left() - kGap;
        const int readable = std::min(outer.width(), minimumWidth() + decoration.width());
        const int top = std::clamp(beside.top(), room.top(), room.bottom() + 1 - outer.height());
        const bool onTheRight = right >= left;
        // Where neither side has room for a readable preview, it keeps its readable width at the
        // screen's edge on the roomier side, over as little of the main window as that allows.
        outer.setWidth(std::max(readable, std::min(outer.width(), std::max(left, right))));
        if (std::max(left, right) >= outer.width())
            at = onTheRight ? QPoint(beside.right() + 1 + kGap, top)
                            : QPoint(beside.left() - kGap - outer.width(), top);
        else
            at = onTheRight ? QPoint(room.right() + 1 - outer.width(), top) : QPoint(room.left(), top);
    }
    resize(outer - decoration);
    move(at);
    m_shared = false;
    shareWidth();
}

void WPreview::shareWidth()
{
    // The list's lines get most of the room. The errors stand in a column beside them when the
    // window is wide enough for both, else in a band below, where a file's name has the width.
    const int average = fontMetrics().averageCharWidth();
    const int width = this->width();
    const Qt::Orientation fits = width >= sideBySideWidth() ? Qt::Horizontal : Qt::Vertical;
    if (m_shared && fits == m_split->orientation())
        return; // the user's division stays while the window keeps its shape
    m_shared = true;
    if (fits == Qt::Horizontal) {
        m_split->setOrientation(Qt::Horizontal);
        const int errors = std::min(average * kErrorPanelCharacters, width - textWidth());
        m_split->setSizes({width - errors, errors});
    } else {
        m_split->setOrientation(Qt::Vertical);
        const int height = this->height();
        m_split->setSizes({height * 3 / 4, height / 4});
    }
}

void WPreview::showBeside()
{
    if (!m_placed) {
        m_placed = true;
        // Placed before the native window exists, so the place is the frame's; like the viewer,
        // a window of the main window that the task bar leaves out.
        placeBesideParent();
        keepOutOfTaskBar(this);
    }
    show();
    raise();
    activateWindow();
}

void WPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_placed)
        shareWidth();
}

void WPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The folders may have changed while the preview was not shown.
    m_preview.forgetListings();
    ++m_listingsForgotten;
    m_due.stop();
    requestUpdate();
}

void WPreview::updateNow()
{
    m_due.stop();
    m_result = m_preview.compose(m_inputs);
    m_lastUpdate.restart();
    ++m_updates;
    showResult();
}

void WPreview::showResult()
{
    const ListPreview::Result& r = m_result;
    if (r.files == 0)
        labPreviewFiles->setText(QStringLiteral("No files to show: the header and the footer as Create List "
                                                "would write them."));
    else if (r.moreFiles)
        labPreviewFiles->setText(QStringLiteral("The first %1 files of the directory list, as Create List "
                                                "would write them.")
                                     .arg(r.files));
    else
        labPreviewFiles->setText((r.files == 1
                                      ? QStringLiteral("The one file of the directory list")
                                      : QStringLiteral("All %1 files of the directory list").arg(r.files)) +
                                 QStringLiteral(", as Create List would write them."));

    if (r.readingCut)
        labPreviewFiles->setText(labPreviewFiles->text() +
                                 QStringLiteral(" Reading a folder took too long: these are the files found "
                                                "until then."));

    // The view stays where the user scrolled it while the text changes under it.
    const int vertical = txtPreview->verticalScrollBar()->value();
    const int horizontal = txtPreview->horizontalScrollBar()->value();
    // A name's byte that is no UTF-8 shows as U+FFFD; the list itself keeps the byte.
    QString shown = shownName(LineEnds::crLfToLf(r.text));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    txtPreview->setPlainText(shown);
    txtPreview->verticalScrollBar()->setValue(vertical);
    txtPreview->horizontalScrollBar()->setValue(horizontal);

    labPreviewErrors->setText(errorSummary(r.errors, r.notTags.size()));
    lvwPreviewErrors->clear();
    for (const ListPreview::BlockErrors& block : r.blocksWithErrors) {
        QString where;
        switch (block.block) {
        case ListPreview::Block::Header:
            where = QStringLiteral("Header");
            break;
        case ListPreview::Block::Footer:
            where = QStringLiteral("Footer");
            break;
        case ListPreview::Block::File:
            where = block.name;
            break;
        case ListPreview::Block::Folder:
            where = QStringLiteral("Folder ") + block.name + QStringLiteral(" (not read)");
            break;
        }
        auto* row = new QListWidgetItem(shownName(where) + QStringLiteral(": ") + errorCount(block.errors),
                                        lvwPreviewErrors);
        // A file name is no markup: "<img src=p>" must not load a picture from the folder.
        row->setToolTip(Qt::convertFromPlainText(row->text(), Qt::WhiteSpaceNoWrap));
    }
    for (qsizetype i = 0; i < r.notTags.size() && i < kNotTagRows; ++i) {
        auto* row = new QListWidgetItem(r.notTags[i] + QStringLiteral(": not a tag"), lvwPreviewErrors);
        row->setToolTip(Qt::convertFromPlainText(row->text(), Qt::WhiteSpaceNoWrap));
    }
    if (r.notTags.size() > kNotTagRows)
        new QListWidgetItem(
            QStringLiteral("%1 more words that are not tags").arg(r.notTags.size() - kNotTagRows),
            lvwPreviewErrors);

    // The errors take room only while there are any.
    const bool anyErrors = r.errors > 0 || !r.notTags.isEmpty();
    if (anyErrors != m_errorPanel->isVisibleTo(this)) {
        m_errorPanel->setVisible(anyErrors);
        m_shared = false;
        shareWidth();
    }
}

int WPreview::textWidth() const
{
    // A line of the list in the text's own font, inside the frame, the document's margins and a
    // scroll bar.
    const int characters = txtPreview->fontMetrics().horizontalAdvance(QString(kTextCharacters, u'0'));
    const int frame = 2 * txtPreview->frameWidth();
    const int margins = 2 * int(std::ceil(txtPreview->document()->documentMargin()));
    const int scrollBar = txtPreview->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, txtPreview);
    return characters + frame + margins + scrollBar;
}

int WPreview::sideBySideWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    return textWidth() + m_split->handleWidth() + fontMetrics().averageCharWidth() * kErrorPanelCharacters +
           margins.left() + margins.right();
}

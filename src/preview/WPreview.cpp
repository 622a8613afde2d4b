// The preview window: its controls, its pace, and what it shows of one preview.

#include "WPreview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window's first size, in average characters of its font: room for a line of a list and
// the error panel beside it.
constexpr int kWidthCharacters = 110;
constexpr int kHeightLines = 28;
constexpr int kErrorPanelCharacters = 32;

QString errorCount(qint32 n)
{
    return n == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(n);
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

    auto* errors = new QVBoxLayout;
    errors->addWidget(labPreviewErrors);
    errors->addWidget(lvwPreviewErrors, 1);
    const int average = fontMetrics().averageCharWidth();
    lvwPreviewErrors->setMinimumWidth(average * kErrorPanelCharacters);
    auto* body = new QHBoxLayout;
    body->addWidget(txtPreview, 1);
    body->addLayout(errors);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labPreviewFiles);
    layout->addLayout(body, 1);

    resize(average * kWidthCharacters, fontMetrics().lineSpacing() * kHeightLines);

    m_due.setSingleShot(true);
    connect(&m_due, &QTimer::timeout, this, &WPreview::updateNow);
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
    scheduleUpdate();
}

void WPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The folders may have changed while the preview was not shown.
    m_preview.forgetListings();
    m_due.stop();
    updateNow();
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

    // The view stays where the user scrolled it while the text changes under it.
    const int vertical = txtPreview->verticalScrollBar()->value();
    const int horizontal = txtPreview->horizontalScrollBar()->value();
    QString shown = r.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    txtPreview->setPlainText(shown);
    txtPreview->verticalScrollBar()->setValue(vertical);
    txtPreview->horizontalScrollBar()->setValue(horizontal);

    labPreviewErrors->setText(r.errors == 0 ? QStringLiteral("No tag errors.")
                                            : QStringLiteral("%1 in all:").arg(errorCount(r.errors)));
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
        lvwPreviewErrors->addItem(where + QStringLiteral(": ") + errorCount(block.errors));
    }
}

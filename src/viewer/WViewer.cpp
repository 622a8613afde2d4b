// The list viewer: shows a list file, tracks the user's changes and saves them on request.

#include "WViewer.h"

#include "viewer/ShownText.h"
#include "widgets/EditorText.h"
#include "widgets/TaskBar.h"

#include "controls/ValueStore.h"
#include "dialogs/Dialogs.h"
#include "files/AtomicFile.h"
#include "files/TextFile.h"
#include "settings/IniFile.h"
#include "settings/Twips.h"
#include "text/LineEnds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>

namespace {

QPointer<WViewer> theViewer;

const QString kNotUserFired = QStringLiteral("NOTUSERFIRED");
const QString kCaptionPrefix = QStringLiteral("Viewing List: ");
const QString kModifiedMarker = QStringLiteral(" - *MODIFIED*");

// txtView sits at 45, 90 twips and leaves 90 twips of width and 150 of height to the margins.
constexpr int kTextLeftTwips = 45;
constexpr int kTextTopTwips = 90;
constexpr int kTextWidthMarginTwips = 90;
constexpr int kTextHeightMarginTwips = 150;

// Qt hides a "[*]" in a window title; doubling it shows it as it stands.
QString captionText(const QString& text)
{
    QString escaped = text;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return escaped;
}

QScreen* screenForNewWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

WViewer* WViewer::instance()
{
    return theViewer.data();
}

WViewer* WViewer::ViewText(const ProgramFolder& folder, const QString& sFilename)
{
    if (!theViewer) {
        theViewer = new WViewer(folder);
        theViewer->placeAtDesignSize();
        // A secondary window of the program: only the main window stands in the task bar.
        keepOutOfTaskBar(theViewer);
    }
    WViewer* viewer = theViewer;
    viewer->showFile(sFilename);
    if (viewer->isVisible()) {
        // Shown already, perhaps behind the main window or minimized: brought forward as it is.
        viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
        viewer->raise();
        viewer->activateWindow();
    } else {
        viewer->show();
    }
    return viewer;
}

WViewer::WViewer(const ProgramFolder& folder, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_iniFile = folder.iniFile();
    m_guard = kNotUserFired;
    setWindowTitle(captionText(kCaptionPrefix.trimmed()));

    txtView = new QPlainTextEdit(this);
    txtView->setObjectName(QStringLiteral("txtView"));
    txtView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtView->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(txtView, &QPlainTextEdit::textChanged, this, &WViewer::txtViewChanged);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &WViewer::saveChanges);
    layoutText();
}

WViewer::~WViewer() = default;

void WViewer::showFile(const QString& sFilename)
{
    m_guard = kNotUserFired;
    m_filePath = sFilename;
    m_modified = false;
    setWindowTitle(captionText(kCaptionPrefix + sFilename));
    const QString text = GetTextFromFile(sFilename);
    // Saved as it was written: a list with line feeds and no carriage return is a list of LF
    // lines; any other list is saved with CR LF, as every list was before.
    m_lineEnd =
        text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) ? LineEnd::Lf : LineEnd::CrLf;
    txtView->setPlainText(groupedLines(text));
    m_guard.clear();
}

void WViewer::txtViewChanged()
{
    if (m_guard == kNotUserFired || m_modified)
        return;
    m_modified = true;
    setWindowTitle(windowTitle() + kModifiedMarker);
}

void WViewer::placeAtDesignSize()
{
    QScreen* screen = screenForNewWindow();
    if (!screen)
        return;
    setScreen(screen);
    const QRect available = screen->availableGeometry();
    const QSize design(twipsToPixelsX(kDesignWidthTwips), twipsToPixelsY(kDesignHeightTwips));
    QRect rect(QPoint(0, 0), design.boundedTo(available.size()));
    rect.moveCenter(available.center());
    setGeometry(rect);
}

void WViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutText();
}

void WViewer::layoutText()
{
    // A window smaller than the margins (minimized, or dragged tiny) leaves the text box at zero.
    const int width = std::max(0, this->width() - twipsToPixelsX(kTextWidthMarginTwips));
    const int height = std::max(0, this->height() - twipsToPixelsY(kTextHeightMarginTwips));
    txtView->setGeometry(twipsToPixelsX(kTextLeftTwips), twipsToPixelsY(kTextTopTwips), width, height);
}

void WViewer::saveChanges()
{
    // An unchanged list is left as it is on the disk, line ends and all.
    if (!m_modified)
        return;
    QString error;
    if (!save(&error)) {
        DialogLayer::current().warn(
            this, QStringLiteral("List not saved..."),
            QStringLiteral("The list could not be saved to %1: %2.").arg(m_filePath, error));
        return;
    }
    m_modified = false;
    setWindowTitle(captionText(kCaptionPrefix + m_filePath));
}

void WViewer::closeEvent(QCloseEvent* event)
{
    DialogLayer::SaveChoice choice = DialogLayer::SaveChoice::Discard;
    if (m_modified)
        choice = DialogLayer::current().askSaveDiscardCancel(
            this, QStringLiteral("List modified..."),
            QStringLiteral("Save the changes you have made to this list?"));
    if (choice == DialogLayer::SaveChoice::Cancel) {
        event->ignore();
        return;
    }
    if (choice == DialogLayer::SaveChoice::Save) {
        QString error;
        if (!save(&error)) {
            // The edits exist nowhere else: the viewer stays open so they can be saved elsewhere.
            DialogLayer::current().warn(this, QStringLiteral("List not saved..."),
                                        QStringLiteral("The list could not be saved to %1: %2.\n\n"
                                                       "The viewer stays open with your changes.")
                                            .arg(m_filePath, error));
            event->ignore();
            return;
        }
    }
    writePosition();
    if (theViewer == this)
        theViewer = nullptr;
    event->accept();
}

bool WViewer::save(QString* error) const
{
    const QString text =
        LineEnds::withLineEnd(editorTextWithCrLf(txtView) + QLatin1String("\r\n"), m_lineEnd);
    return writeFileKeepingItsPlace(m_filePath, text.toUtf8(), error);
}

void WViewer::writePosition() const
{
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    auto write = [this](Setting id, int pixels, double dpi) {
        // A failed write is not reported: the window is closing and the Settings folder may be missing.
        storeSetting(id, twipsText(float(pixels * kTwipsPerInch / dpi)), m_iniFile, nullptr,
                     WhenFailed::Report);
    };
    write(Setting::ViewerX, frame.x(), dpiX);
    write(Setting::ViewerY, frame.y(), dpiY);
    write(Setting::ViewerWidth, frame.width(), dpiX);
    write(Setting::ViewerHeight, frame.height(), dpiY);
}

int WViewer::twipsToPixelsX(int twips) const
{
    const QScreen* screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return qRound(twips * dpi / kTwipsPerInch);
}

int WViewer::twipsToPixelsY(int twips) const
{
    const QScreen* screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(twips * dpi / kTwipsPerInch);
}

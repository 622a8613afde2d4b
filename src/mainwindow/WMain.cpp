// The main window: its controls, the "Create List" button and the run's view of the window.

#include "WMain.h"

#include "controls/ThemeKeys.h"
#include "dialogs/Dialogs.h"
#include "mainwindow/DirectoryListEditor.h"
#include "mainwindow/FindReplaceEditor.h"
#include "mainwindow/ImagePreview.h"
#include "mainwindow/PageSwitch.h"
#include "mainwindow/Startup.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "preview/WPreview.h"
#include "run/StatusText.h"
#include "settings/PendingSaves.h"
#include "settings/StoredTemplate.h"
#include "text/NameBytes.h"
#include "viewer/WViewer.h"
#include "widgets/EditSignals.h"
#include "widgets/EditorText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

double screenDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

constexpr int kFrameMilliseconds = 16;
// While a run counts, reads folders and writes files, the window answers its user this often: a
// click on Abort or an edit takes effect within a few milliseconds, and the run spends its time
// on the files, not on looking for events between every two of them.
constexpr int kAnswerMilliseconds = 5;

} // namespace

bool isOn(const QCheckBox* box)
{
    return box && box->checkState() == Qt::Checked;
}

WMain::WMain(const ProgramFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder), m_fileInfo(nullptr, screenDpi(true), screenDpi(false)),
      m_run(*this, m_fileInfo), m_answerMilliseconds(kAnswerMilliseconds)
{
    setObjectName(QStringLiteral("wMain"));
    m_designedSize = buildMainWindow(this, m_c);
    m_binding = ControlBinding(this);
    m_fileInfo.setPreview(m_c.imgDimensions);

    connect(m_c.cmdDoList, &QPushButton::clicked, this, &WMain::cmdDoListClick);
    // Ctrl+Q closes the window as its close box does, with the same shut-down.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            [this] { close(); });
    connect(m_c.chkImagePreview, &QCheckBox::stateChanged, this,
            [this] { m_c.imgDimensions->setVisible(m_c.chkImagePreview->checkState() != Qt::Unchecked); });

    m_pageSwitch = new PageSwitch(
        m_c, m_folder, [this](const QString& text) { Status(text); }, this);
    const StatusLine status = [this](const QString& text) { Status(text); };
    m_tagReference = new TagReferenceList(m_c, this);
    m_themes = new ThemeController(m_c, m_binding, m_folder, status, this);
    m_findReplace = new FindReplaceEditor(m_c, *m_themes, status, this);
    m_directories = new DirectoryListEditor(m_c, m_folder, status, this);

    // The preview follows every edit that can change the list; what is typed into the
    // find-and-replace boxes counts once it is added, and the help text never does.
    // The connections end with m_previewLink, before the controls go (a list being destroyed
    // still reports its rows as removed).
    connect(m_c.cmdPreview, &QPushButton::clicked, this, [this] { openPreview(); });
    m_previewLink = new QObject(this);
    // The run's values are read again after any edit, and only then: an edit made during a run
    // applies from the next file.
    const QList<const QWidget*> noValues = {m_c.txtHelp, m_c.lvwCodes, m_c.txtFind, m_c.txtReplace,
                                            m_c.lvwDirectories};
    const auto markStale = [this] { m_valuesStale = true; };
    connectEveryEdit(this, noValues, m_previewLink, markStale);
    connectRowChanges(m_c.lvwDirectories, m_previewLink, markStale);
    connectEveryEdit(this, {m_c.txtHelp, m_c.lvwCodes, m_c.txtFind, m_c.txtReplace, m_c.lvwDirectories},
                     m_previewLink, [this] {
                         if (m_preview)
                             m_preview->scheduleUpdate();
                     });
    connectRowChanges(m_c.lvwDirectories, m_previewLink, [this] {
        if (m_preview)
            m_preview->directoriesChanged();
    });
}

WPreview& WMain::openPreview()
{
    if (!m_preview)
        m_preview = new WPreview(listInputs(), this);
    m_preview->showBeside();
    return *m_preview;
}

WMain::~WMain()
{
    delete m_previewLink;
    delete m_preview;
}

const QString& WMain::ThemeINI() const
{
    return m_themes->ThemeINI();
}

void WMain::setThemeINI(const QString& path)
{
    m_themes->setThemeINI(path);
}

void WMain::Status(const QString& sText)
{
    // A name's byte that is no UTF-8 shows as U+FFFD.
    m_c.labStatus->setText(displayCaption(shownName(sText)));
    m_c.labStatus->repaint();
    m_lastPaint.restart();
}

bool WMain::progressDue()
{
    // The text changes for every file; painting it more than once per screen frame would
    // make the run a painting loop without showing the user anything more.
    return !m_lastPaint.isValid() || m_lastPaint.elapsed() >= kFrameMilliseconds;
}

void WMain::progress(const QString& text)
{
    Status(text);
}

void WMain::AbortList()
{
    m_run.abort();
}

void WMain::ViewText(const QString& sFilename)
{
    WViewer::ViewText(m_folder, sFilename);
}

void WMain::cmdDoListClick()
{
    if (m_run.isRunning()) {
        AbortList();
        return;
    }
    // Whatever changed without an edit signal (a list filled with its signals blocked) is read too.
    m_valuesStale = true;
    m_run.run();
}

void WMain::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    if (m_run.isRunning())
        AbortList();
    if (m_preview)
        m_preview->close();
    saveMainWindow(*this);
    // What could not be saved (a full disk) is tried once more, and the user decides.
    while (!PendingSaves::retry() &&
           DialogLayer::current().askRetryOrClose(this, QStringLiteral("Changes not saved..."),
                                                  QStringLiteral("These changes could not be saved:\n") +
                                                      PendingSaves::unsaved().join(u'\n'))) {
    }
    event->accept();
    Q_EMIT closed();
}

void WMain::answerWhenDue()
{
    if (!m_lastAnswer.isValid() || m_lastAnswer.elapsed() >= m_answerMilliseconds) {
        QCoreApplication::processEvents();
        m_lastAnswer.restart();
    }
}

void WMain::setAnswerInterval(int milliseconds)
{
    m_answerMilliseconds = milliseconds;
}

void WMain::yieldToEvents()
{
    answerWhenDue();
}

bool WMain::stopRequested()
{
    // The count and the reading of folders ask this between small pieces of work: the window
    // handles what the user does (Abort among it) at once, not after the count.
    answerWhenDue();
    // An abort is seen by the run itself.
    return false;
}

void WMain::runStateChanged(bool running)
{
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_c.cmdDoList->setText(QString::fromLatin1(kAbortCaption));
    } else {
        m_c.cmdDoList->setText(QString::fromLatin1(kCreateListCaption));
        QApplication::restoreOverrideCursor();
        m_c.imgDimensions->flush();
    }
}

bool WMain::confirmDeletePartialList()
{
    // The partial list is built beside the list's name: when a previous list stands there, Yes
    // keeps it and is the answer that loses nothing; without one, No keeps the partial list.
    const bool previousList = QFileInfo::exists(values().saveList);
    return DialogLayer::current().askYesNo(this, QStringLiteral("Aborted list creation..."),
                                           QStringLiteral("Delete the partially created list?"),
                                           previousList ? DialogLayer::Default::Yes
                                                        : DialogLayer::Default::No);
}

QString WMain::storedHeader()
{
    return storedThemeTemplate(ThemeINI(), ThemeKeys::Header);
}

QString WMain::storedFooter()
{
    return storedThemeTemplate(ThemeINI(), ThemeKeys::Footer);
}

const RunValues& WMain::values()
{
    // Filled in place: the strings' storage is reused, and a width is worked out again only
    // when its text changed.
    if (m_valuesStale) {
        m_valuesStale = false;
        m_binding.read(m_values);
    }
    return m_values;
}

// The main window under a real window manager (Xvfb and openbox) on a 1366x768 screen, at the
// scale that QT_SCALE_FACTOR gives (the tests run at 1, 1.5 and 2): it opens whole on the screen
// with nothing cut, grows and maximises with its controls, comes back on the screen from a place
// off it, stores its size only once the user changed it, and answers its user while it counts a
// large tree. Skipped when Xvfb or openbox is not installed.

#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/AnswerProbe.h"
#include "support/TestFolder.h"
#include "support/WindowManagerSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

WindowManagerSession* session = nullptr;
const QSize kScreen(1366, 768);

QString stored(const TestFolder& folder, const char* key)
{
    return INI::ReadIni("Window Positions", key, "", folder.filePath("Settings/Quorva.ini"));
}

// Waits until the window manager has framed the window and it stands still.
bool settled(QWidget* window)
{
    return session->settledFrameTopLeft(window).has_value();
}

// The window's frame on the screen, in the screen's pixels, as the X server has it.
QRect frameOnScreen(QWidget* window)
{
    const std::optional<QPoint> at = session->frameTopLeft(window->winId());
    const qreal ratio = window->devicePixelRatioF();
    const QSize size = (QSizeF(window->frameGeometry().size()) * ratio).toSize();
    return at ? QRect(*at, size) : QRect();
}

QString describe(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside the screen, give or take the rounding of a scaled pixel.
bool onTheScreen(const QRect& frame)
{
    return QRect(QPoint(-1, -1), kScreen + QSize(2, 2)).contains(frame);
}

// How much the window can grow and stay whole on the screen, at most wanted.
QSize growthThatFits(QWidget* window, QSize wanted)
{
    const QSize room = window->screen()->availableGeometry().size() - window->frameGeometry().size();
    return wanted.boundedTo(room);
}

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensWholeWithNothingCut();
    void growsAndMaximisesWithItsControls();
    void placeOffTheScreenComesOnIt_data();
    void placeOffTheScreenComesOnIt();
    void sizeStoredOnlyOnceChanged();
    void answersDuringACount();

private:
    std::unique_ptr<WMain> start(const TestFolder& folder);
};

void TestWindowManager::initTestCase()
{
    if (!session || !session->ok())
        QSKIP(qPrintable(QStringLiteral("no window manager session: ") +
                         (session ? session->problem() : QStringLiteral("not started"))));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    std::printf("screen %dx%d, scale %.2f\n", kScreen.width(), kScreen.height(),
                QGuiApplication::primaryScreen()->devicePixelRatio());
}

std::unique_ptr<WMain> TestWindowManager::start(const TestFolder& folder)
{
    std::unique_ptr<WMain> window = startQuorva(ProgramFolder(folder.path()));
    if (!QTest::qWaitForWindowExposed(window.get()) || !settled(window.get()))
        return nullptr;
    return window;
}

void TestWindowManager::opensWholeWithNothingCut()
{
    TestFolder folder;
    std::unique_ptr<WMain> window = start(folder);
    QVERIFY(window);
    const QRect frame = frameOnScreen(window.get());
    QVERIFY2(onTheScreen(frame), qPrintable(describe(frame)));

    // Where the screen holds the designed layout, the window shows it whole; where it does not
    // (a large scale), the page keeps its designed size and scrolls, so nothing is cut or overlaps.
    MainControls& c = window->controls();
    auto* scroll = window->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QWidget* page = scroll->widget();
    const QSize room = window->screen()->availableGeometry().size() -
                       (window->frameGeometry().size() - window->geometry().size());
    const bool holds =
        room.width() >= window->designedSize().width() && room.height() >= window->designedSize().height();
    std::printf("window %s, page %dx%d, designed %dx%d: %s\n", qPrintable(describe(frame)), page->width(),
                page->height(), window->designedSize().width(), window->designedSize().height(),
                holds ? "shown whole" : "scrolls");
    QVERIFY(page->width() >= window->designedSize().width() &&
            page->height() >= window->designedSize().height());
    const bool scrolls =
        scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible();
    QCOMPARE(scrolls, !holds);
    // Every page: each control within its page, and the row below the tabs within the window's page.
    for (int i = 0; i < c.tabTab->count(); ++i) {
        c.tabTab->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QWidget* tab = c.tabTab->widget(i);
        for (QWidget* w : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                QVERIFY2(tab->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(c.cmdDoList), static_cast<QWidget*>(c.labStatus)}) {
        const QRect on(w->mapTo(page, QPoint(0, 0)), w->size());
        QVERIFY2(page->rect().contains(on), qPrintable(w->objectName()));
        if (holds)
            QVERIFY2(scroll->viewport()->rect().contains(on), qPrintable(w->objectName()));
    }
    window->close();
}

void TestWindowManager::growsAndMaximisesWithItsControls()
{
    TestFolder folder;
    std::unique_ptr<WMain> window = start(folder);
    QVERIFY(window);
    MainControls& c = window->controls();
    if (window->size().width() < window->designedSize().width())
        QSKIP("the screen is smaller than the designed layout at this scale");
    const QSize list = c.lvwDirectories->size();
    const QPoint fromCorner =
        QPoint(window->width(), window->height()) - c.cmdDoList->mapTo(window.get(), QPoint());

    // Grown by the window manager: the list takes the room, the button keeps its corner.
    const QSize before = window->size();
    const QSize growth = growthThatFits(window.get(), QSize(120, 80));
    QVERIFY2(growth.width() > 0 && growth.height() > 0,
             qPrintable(QString("%1x%2").arg(growth.width()).arg(growth.height())));
    window->resize(before + growth);
    QTRY_COMPARE(window->size(), before + growth);
    QTRY_COMPARE(c.lvwDirectories->size(), list + growth);
    QCOMPARE(QPoint(window->width(), window->height()) - c.cmdDoList->mapTo(window.get(), QPoint()),
             fromCorner);

    // Maximised: the window manager says so, the window fills the screen's room, the controls follow.
    window->showMaximized();
    QTRY_VERIFY(session->netWmState(window->winId()).contains("_NET_WM_STATE_MAXIMIZED_VERT"));
    QVERIFY(session->netWmState(window->winId()).contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
    QTRY_VERIFY(window->isMaximized());
    QTRY_VERIFY(window->width() > before.width() + growth.width());
    const QSize grown = window->size() - window->designedSize();
    QTRY_COMPARE(c.lvwDirectories->size(), list + grown);
    QCOMPARE(QPoint(window->width(), window->height()) - c.cmdDoList->mapTo(window.get(), QPoint()),
             fromCorner);
    QVERIFY(settled(window.get()));
    QVERIFY2(onTheScreen(frameOnScreen(window.get())), qPrintable(describe(frameOnScreen(window.get()))));
    window->close();
    QCOMPARE(stored(folder, "Main Maximised"), QString("1"));

    // It opens maximised again, and goes back to the size it had before.
    window = start(folder);
    QVERIFY(window);
    QTRY_VERIFY(window->isMaximized());
    window->showNormal();
    QTRY_COMPARE(window->size(), before + growth);
    window->close();
    QCOMPARE(stored(folder, "Main Maximised"), QString("0"));
}

void TestWindowManager::placeOffTheScreenComesOnIt_data()
{
    QTest::addColumn<QString>("x"); // twips
    QTest::addColumn<QString>("y");
    QTest::newRow("far off the right and bottom") << "150000"
                                                  << "150000";
    QTest::newRow("above and left of the screen") << "-6000"
                                                  << "-3000";
    QTest::newRow("half over the right edge") << "16000"
                                              << "1500";
    QTest::newRow("half under the bottom edge") << "1500"
                                                << "8000";
}

void TestWindowManager::placeOffTheScreenComesOnIt()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    TestFolder folder;
    INI::WriteIni("Window Positions", "Main X", x, folder.filePath("Settings/Quorva.ini"));
    INI::WriteIni("Window Positions", "Main Y", y, folder.filePath("Settings/Quorva.ini"));
    std::unique_ptr<WMain> window = start(folder);
    QVERIFY(window);
    QTRY_VERIFY2(onTheScreen(frameOnScreen(window.get())), qPrintable(describe(frameOnScreen(window.get()))));
    window->close();
}

void TestWindowManager::sizeStoredOnlyOnceChanged()
{
    TestFolder folder;
    // A first session writes its settings; a second that changes nothing writes the same bytes,
    // without a size or a maximised state.
    std::unique_ptr<WMain> window = start(folder);
    QVERIFY(window);
    window->close();
    const QByteArray first = folder.read("Settings/Quorva.ini");
    QVERIFY(first.contains("Main X="));
    window = start(folder);
    QVERIFY(window);
    window->close();
    QCOMPARE(folder.read("Settings/Quorva.ini"), first);
    for (const char* key : {"Main Width=", "Main Height=", "Main Maximised="})
        QVERIFY2(!first.contains(key), key);

    // Resized, the size is kept, in twips, and the next start has it.
    window = start(folder);
    QVERIFY(window);
    if (window->size().width() < window->designedSize().width())
        QSKIP("the screen is smaller than the designed layout at this scale");
    const QSize size = window->size() + growthThatFits(window.get(), QSize(60, 40));
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    window->close();
    QVERIFY(!stored(folder, "Main Width").isEmpty());
    QVERIFY(!stored(folder, "Main Height").isEmpty());
    QVERIFY(stored(folder, "Main Maximised").isEmpty());
    window = start(folder);
    QVERIFY(window);
    QCOMPARE(window->size(), size);
    window->close();
}

void TestWindowManager::answersDuringACount()
{
    if (!qFuzzyCompare(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0))
        QSKIP("measured at scale 1, where the pointer's pixels are the window's");
    // A tree large enough that counting it takes a while: 200 folders of 1,000 empty files.
    TestFolder folder;
    const QString tree = folder.mkdir("tree");
    for (int d = 0; d < 200; ++d) {
        const QString dir = QString("%1/d%2").arg(tree).arg(d, 3, 10, QChar('0'));
        QVERIFY(QDir().mkpath(dir));
        for (int f = 0; f < 1000; ++f)
            QFile(QString("%1/f%2.txt").arg(dir).arg(f, 4, 10, QChar('0'))).open(QIODevice::WriteOnly);
    }
    std::unique_ptr<WMain> window = start(folder);
    QVERIFY(window);
    MainControls& c = window->controls();
    c.lvwDirectories->clear();
    c.lvwDirectories->addItem(tree + '/');
    c.chkRecurseDirectories->setChecked(true);
    c.chkViewList->setChecked(false);
    c.txtBody->setPlainText("%filename");
    c.txtOutputFile->setText(folder.filePath("list.txt"));

    AnswerProbe probe(window.get(), [&c] {
        const QString text = c.labStatus->text();
        return text.startsWith("Counting") ? 1 : text.startsWith("Creating") ? 2 : 0;
    });
    QVERIFY(probe.realInput());
    probe.start();
    QTest::qWait(200);
    c.cmdDoList->click(); // returns when the list is written
    probe.stop();
    QVERIFY(folder.read("list.txt").contains("f0999.txt"));

    // Printed for a person to read; the bound is generous, for any machine the tests run on.
    const char* names[] = {"idle", "counting", "writing"};
    for (int phase = 0; phase < 3; ++phase) {
        const std::vector<double> t = probe.times(phase);
        std::printf("answer time %-8s %4zu probes: p50 %6.2f ms  p99 %6.2f ms\n", names[phase], t.size(),
                    AnswerProbe::percentile(t, 0.5), AnswerProbe::percentile(t, 0.99));
    }
    const std::vector<double> busy = [&] {
        std::vector<double> t = probe.times(1);
        const std::vector<double> writing = probe.times(2);
        t.insert(t.end(), writing.begin(), writing.end());
        return t;
    }();
    QVERIFY(!busy.empty());
    QCOMPARE(probe.lost(), 0);
    QVERIFY2(AnswerProbe::percentile(busy, 0.99) < 1000, "the window stopped answering for a second");
    window->close();
}

int main(int argc, char** argv)
{
    // The session must run before the application connects to its display.
    WindowManagerSession wm(kScreen);
    wm.useForThisProcess();
    session = &wm;
    QApplication app(argc, argv);
    TestWindowManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"

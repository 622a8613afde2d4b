// The windows under a real window manager (Xvfb and openbox), where they have frames: where they
// come up, what they store as their position, and the task bar. Skipped when Xvfb or openbox is
// not installed.

#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "preview/WPreview.h"
#include "settings/IniFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "support/WindowManagerSession.h"
#include "viewer/WViewer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

namespace {

WindowManagerSession* session = nullptr;

constexpr int kTwipsPerPixel = 15; // Xvfb's screen has 96 dots per inch

QString stored(const TestFolder& folder, const char* key)
{
    return INI::ReadIni("Window Positions", key, "", folder.filePath("Settings/Quorva.ini"));
}

// The frame's top-left once the window manager has framed the window and settled it.
QPoint frameOf(QWidget* window)
{
    return session->settledFrameTopLeft(window).value_or(QPoint(-99999, -99999));
}

} // namespace

class TestWindowFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mainWindowKeepsItsPlaceOverRestarts();
    void storedPositionIsTheFrame();
    void viewerStoresItsFrameAndStaysOutOfTheTaskBar();
    void previewStandsBesideTheMainWindow_data();
    void previewStandsBesideTheMainWindow();
};

void TestWindowFrames::initTestCase()
{
    if (!session || !session->ok())
        QSKIP(qPrintable(QStringLiteral("no window manager session: ") +
                         (session ? session->problem() : QStringLiteral("not started"))));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestWindowFrames::mainWindowKeepsItsPlaceOverRestarts()
{
    TestFolder folder;
    QList<QPoint> frames;
    QStringList positions;
    for (int start = 0; start < 4; ++start) {
        std::unique_ptr<WMain> window = startQuorva(ProgramFolder(folder.path()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        frames << frameOf(window.get());
        window->close();
        positions << stored(folder, "Main X") + ',' + stored(folder, "Main Y");
    }
    // Each start comes up where the last one closed, and stores the same place again.
    for (int start = 1; start < 4; ++start) {
        QCOMPARE(frames[start], frames[0]);
        QCOMPARE(positions[start], positions[0]);
    }
    QCOMPARE(positions[0],
             QString("%1,%2").arg(frames[0].x() * kTwipsPerPixel).arg(frames[0].y() * kTwipsPerPixel));
}

void TestWindowFrames::storedPositionIsTheFrame()
{
    TestFolder folder;
    INI::WriteIni("Window Positions", "Main X", "1500", folder.filePath("Settings/Quorva.ini"));
    INI::WriteIni("Window Positions", "Main Y", "3000", folder.filePath("Settings/Quorva.ini"));
    std::unique_ptr<WMain> window = startQuorva(ProgramFolder(folder.path()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(frameOf(window.get()), QPoint(100, 200));
    window->close();
    QCOMPARE(stored(folder, "Main X"), QString("1500"));
    QCOMPARE(stored(folder, "Main Y"), QString("3000"));
}

void TestWindowFrames::viewerStoresItsFrameAndStaysOutOfTheTaskBar()
{
    TestFolder folder;
    const QString list = folder.write("list.txt", "one\r\ntwo\r\n");
    QPointer<WViewer> viewer = WViewer::ViewText(ProgramFolder(folder.path()), list);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.data()));
    const QPoint frame = frameOf(viewer.data());
    QVERIFY(session->netWmState(viewer->winId()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    viewer->close();
    QTRY_VERIFY(viewer.isNull());
    QCOMPARE(stored(folder, "Viewer X"), QString::number(frame.x() * kTwipsPerPixel));
    QCOMPARE(stored(folder, "Viewer Y"), QString::number(frame.y() * kTwipsPerPixel));
}

void TestWindowFrames::previewStandsBesideTheMainWindow_data()
{
    QTest::addColumn<int>("mainX"); // twips
    QTest::addColumn<bool>("onTheRight");
    QTest::addColumn<bool>("beside");
    // The 1600-pixel screen has the room for the preview's 80 characters beside the main window
    // at either edge.
    QTest::newRow("room on the right") << 150 << true << true;
    QTest::newRow("room on the left") << 13000 << false << true;
    // A main window near the middle of the screen leaves too little room on either side.
    QTest::newRow("near the middle") << 3900 << true << false;
}

void TestWindowFrames::previewStandsBesideTheMainWindow()
{
    QFETCH(int, mainX);
    QFETCH(bool, onTheRight);
    QFETCH(bool, beside);
    TestFolder folder;
    INI::WriteIni("Window Positions", "Main X", QString::number(mainX),
                  folder.filePath("Settings/Quorva.ini"));
    INI::WriteIni("Window Positions", "Main Y", "1500", folder.filePath("Settings/Quorva.ini"));
    std::unique_ptr<WMain> window = startQuorva(ProgramFolder(folder.path()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint mainFrame = frameOf(window.get());
    WPreview& preview = window->openPreview();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QPoint previewFrame = frameOf(&preview);

    // Beside the main window where there is room, not over it; never too narrow to read; whole
    // on the screen.
    const QRect mainRect(mainFrame, window->frameGeometry().size());
    const QRect previewRect(previewFrame, preview.frameGeometry().size());
    const QString where = QString("main %1,%2 %3x%4, preview %5,%6 %7x%8")
                              .arg(mainRect.x())
                              .arg(mainRect.y())
                              .arg(mainRect.width())
                              .arg(mainRect.height())
                              .arg(previewRect.x())
                              .arg(previewRect.y())
                              .arg(previewRect.width())
                              .arg(previewRect.height());
    QVERIFY2(mainRect.intersects(previewRect) != beside, qPrintable(where));
    QCOMPARE(previewRect.center().x() > mainRect.center().x(), onTheRight);
    QVERIFY2(preview.width() >= preview.fontMetrics().averageCharWidth() * 64, qPrintable(where));
    // The list's text shows 80 characters of a line.
    const auto* text = preview.findChild<QPlainTextEdit*>("txtPreview");
    QVERIFY(text);
    QVERIFY2(text->viewport()->width() - 2 * text->document()->documentMargin() >=
                 text->fontMetrics().horizontalAdvance(QString(80, u'0')),
             qPrintable(where));
    QVERIFY(preview.screen()->availableGeometry().contains(previewRect));
    QVERIFY(session->netWmState(preview.winId()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    window->close();
    QVERIFY(!preview.isVisible());
}

int main(int argc, char** argv)
{
    // The session must run before the application connects to its display.
    WindowManagerSession wm(QSize(1600, 1024));
    wm.useForThisProcess();
    session = &wm;
    QApplication app(argc, argv);
    TestWindowFrames test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowframes.moc"

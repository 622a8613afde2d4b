// A signal to the window program ends it in order, an open viewer included: the viewer asks
// about its changes as its close box does, so a termination request neither leaves the program
// running without its main window nor throws edits away unasked.

#include "mainwindow/CloseOnSignals.h"
#include "settings/ProgramFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "viewer/WViewer.h"

#include <QPlainTextEdit>
#include <QtTest>

#include <csignal>

class TestCloseOnSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One signal per process: a second one ends the program at once.
    void signalClosesTheViewerToo();
};

void TestCloseOnSignals::signalClosesTheViewerToo()
{
    TestFolder folder;
    ScriptedDialogs dialogs;
    dialogs.saveAnswers.enqueue(DialogLayer::SaveChoice::Save);
    QWidget window;
    window.show();
    closeOnSignals(&window);
    const QString list = folder.write("list.txt", "a");
    WViewer* viewer = WViewer::ViewText(ProgramFolder(folder.path()), list);
    QVERIFY(viewer->isVisible());
    QTest::keyClicks(viewer->txtView, "b");
    QVERIFY(viewer->isModified());

    ::raise(SIGTERM);
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(!WViewer::instance() || !WViewer::instance()->isVisible());
    QCOMPARE(dialogs.count("askSaveDiscardCancel"), 1);
    // The viewer ends its last line when it saves.
    QCOMPARE(folder.read("list.txt"), QByteArray("ba\r\n"));
}

QTEST_MAIN(TestCloseOnSignals)
#include "tst_closeonsignals.moc"

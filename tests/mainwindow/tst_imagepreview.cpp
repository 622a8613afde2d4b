// The picture preview: tooltip, double-click report, and when and at what size it decodes.

#include "fileinfo/FileInfo.h"
#include "mainwindow/ImagePreview.h"
#include "support/PictureBytes.h"

#include "dialogs/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownText.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QToolTip>

namespace {

// Reads the middle pixel of what is shown, counted in the pixmap's own pixels, so the display
// scaling does not matter. An empty pixmap yields an invalid colour that equals none of those
// compared, which lets a test poll this function until the picture arrives.
QColor centreColour(const ImagePreview& preview)
{
    const QImage image = preview.pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Most of these tests play the caller's part themselves: pictureMeasured() announces a picture,
// flush() stands for the end of a run and pictureFailed() for a file that could not be measured.
// The last test puts a real FileInfo in front of the preview instead.
class TestImagePreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tooltipFollowsPictures();
    void doubleClickReportsTooltip_data();
    void doubleClickReportsTooltip();
    void pathLikeMarkupShownAsItIs();
    void hiddenPreviewDecodesWhenShown();
    void decodesAtItsOwnSize();
    void topDownBitmapIsShownUpright();
    void lastPictureOfABurstIsShown_data();
    void lastPictureOfABurstIsShown();
    void failureClearsAndDropsWaitingPicture();
    void undecodablePicturesLeaveItEmpty_data();
    void undecodablePicturesLeaveItEmpty();
    void fileInfoDrivesThePreview();

private:
    QString picture(const QString& name, QColor color);

    // The folder lasts as long as the test object, so files of earlier tests may still be there.
    // The one that has to be absent, gone.jpg, is therefore a name that no test writes.
    TestFolder m_folder{false};
    // Has no parent widget, so cleanup() must delete it. Each test gets a fresh one, without a
    // tooltip or picture from the test before.
    ImagePreview* m_preview = nullptr;
};

void TestImagePreview::init()
{
    m_preview = new ImagePreview;
    // Much smaller than the 640 x 480 test pictures, so a picture shown at full size would be
    // noticed.
    m_preview->resize(258, 136);
}

void TestImagePreview::cleanup()
{
    delete m_preview;
    m_preview = nullptr;
}

// Writes a bitmap of a single colour and returns its path. One colour survives scaling unchanged,
// so the middle pixel is enough to tell which picture is shown.
QString TestImagePreview::picture(const QString& name, QColor color)
{
    return m_folder.write(name, imageBytes(640, 480, "bmp", color));
}

void TestImagePreview::tooltipFollowsPictures()
{
    // The preview is not shown in this test: the tooltip changes with the announcement, whether or
    // not the picture is ever decoded.
    QCOMPARE(m_preview->toolTip(), QString("Image Preview"));
    const QString path = picture("red.bmp", Qt::red);
    m_preview->pictureMeasured(path, path.toUtf8());
    QCOMPARE(m_preview->toolTip(), path);
    m_preview->pictureFailed();
    // A failure keeps the path of the last measured picture and does not go back to "Image
    // Preview".
    QCOMPARE(m_preview->toolTip(), path);
}

void TestImagePreview::doubleClickReportsTooltip_data()
{
    QTest::addColumn<bool>("afterPicture");
    QTest::newRow("before any picture") << false;
    QTest::newRow("after a picture") << true;
}

void TestImagePreview::doubleClickReportsTooltip()
{
    QFETCH(bool, afterPicture);
    // Must exist before the double-click, as it records the message in place of a real box that
    // would wait for somebody to close it.
    ScriptedDialogs dialogs;
    const QString path = picture("shown.bmp", Qt::blue);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    if (afterPicture)
        m_preview->pictureMeasured(path, path.toUtf8());

    QTest::mouseDClick(m_preview, Qt::LeftButton);

    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].kind, QString("inform"));
    QCOMPARE(dialogs.calls[0].title, QString("Quorva"));
    // The reported text is the tooltip of the moment, so before the first picture it is the plain
    // "Image Preview".
    QCOMPARE(dialogs.calls[0].text, afterPicture ? path : QString("Image Preview"));
}

// A picture named like markup: its path shows as it is in the tooltip and in the box that the
// double-click opens, never as a heading.
void TestImagePreview::pathLikeMarkupShownAsItIs()
{
    // Qt guesses by default whether a text is markup, and a tag in the middle of a path is enough
    // for it to say yes. The name would then lose its "<h1>" and show as a heading.
    const QString path = picture("<h1>big.bmp", Qt::blue);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    m_preview->pictureMeasured(path, path.toUtf8());

    // Sent directly, since a real tooltip needs a resting mouse and a delay. The event carries the
    // same point twice, in widget and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), m_preview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_preview, &help);
    QTRY_VERIFY(shownToolTip());
    QCOMPARE(shownText(shownToolTip()).trimmed(), path);
    // Takes the tooltip away so that it is not found by a later look for a shown one.
    QToolTip::hideText();

    const std::unique_ptr<QMessageBox> box =
        QtDialogs::messageBox(m_preview, QMessageBox::Information, "Quorva", path, QMessageBox::Ok);
    // This is the object name that Qt gives to the text label inside a message box. The box is
    // inspected without being opened.
    const QLabel* text = box->findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(text);
    QCOMPARE(shownText(text), path);

    const std::unique_ptr<QInputDialog> prompt = QtDialogs::textPrompt(m_preview, path, "Edit...", "");
    const QList<QLabel*> labels = prompt->findChildren<QLabel*>();
    // Also guards the index below: with exactly one label there is no doubt which one carries the
    // path.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(shownText(labels[0]), path);
}

void TestImagePreview::hiddenPreviewDecodesWhenShown()
{
    const QString red = picture("red.bmp", Qt::red);
    const QString blue = picture("blue.bmp", Qt::blue);
    m_preview->pictureMeasured(red, red.toUtf8());
    m_preview->pictureMeasured(blue, blue.toUtf8());
    // Even flush() decodes nothing while the preview is hidden, which saves the work for pictures
    // nobody sees.
    m_preview->flush();
    QVERIFY(m_preview->pixmap().isNull());

    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    // No second flush() is called. Showing the widget has to decode by itself, and it takes the
    // last picture announced, not the first.
    QVERIFY(!m_preview->pixmap().isNull());
    QCOMPARE(centreColour(*m_preview), QColor(Qt::blue));
}

void TestImagePreview::decodesAtItsOwnSize()
{
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    const QString path = picture("big.bmp", Qt::green);
    m_preview->pictureMeasured(path, path.toUtf8());
    m_preview->flush();
    const QPixmap shown = m_preview->pixmap();
    QVERIFY(!shown.isNull());
    // Sizes are compared in device-independent units: on a screen with scale 2 the pixmap holds
    // twice as many pixels each way and still matches the contents rectangle.
    QCOMPARE(shown.deviceIndependentSize().toSize(), m_preview->contentsRect().size());
}

// Red above blue, with the rows stored top-down as screenshot tools write them.
static QByteArray topDownBitmap(int width, int height)
{
    // Qt writes bitmaps with the bottom row first. The function therefore saves an ordinary one
    // and rebuilds it with the rows in reverse order and a negative height, which is how the
    // format marks top-down rows.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "bmp");
    // Reads a little-endian number by starting at its last, most significant byte. The bytes 36 00
    // 00 00 give 0x36, which is 54. The cast to quint8 keeps bytes above 0x7F from turning
    // negative.
    auto field = [&bytes](int at, int size) {
        qint64 v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    // The header holds the start of the pixel data at offset 10 and the bits per pixel at offset
    // 28.
    const qint64 pixels = field(10, 4);
    // Rows are padded to a multiple of four bytes. At 24 bits, 64 pixels take (1536 + 31) / 32 * 4
    // = 192 bytes, while 10 pixels take 32 and not 30. A wrong stride would shear the picture when
    // the rows are moved.
    const qint64 stride = (width * field(28, 2) + 31) / 32 * 4;
    QByteArray flipped = bytes.left(pixels);
    // The last stored row is the top of the picture, so it is copied first.
    for (int row = height - 1; row >= 0; --row)
        flipped += bytes.mid(pixels + row * stride, stride);
    // The height is a signed number at offset 22. For 48 rows, -48 is 0xFFFFFFD0 and is written as
    // D0 FF FF FF.
    const qint32 negative = -height;
    for (int i = 0; i < 4; ++i)
        flipped[22 + i] = char((quint32(negative) >> (8 * i)) & 0xFF);
    return flipped;
}

void TestImagePreview::topDownBitmapIsShownUpright()
{
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    const QString path = m_folder.write("shot.bmp", topDownBitmap(64, 48));
    m_preview->pictureMeasured(path, path.toUtf8());
    m_preview->flush();
    const QImage shown = m_preview->pixmap().toImage();
    QVERIFY(!shown.isNull());
    // The two samples lie a quarter from the top and a quarter from the bottom, clear of the
    // middle where scaling may mix the colours. A reader that ignored the sign would swap them.
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 4), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() * 3 / 4), QColor(Qt::blue));
}

void TestImagePreview::lastPictureOfABurstIsShown_data()
{
    QTest::addColumn<bool>("flush");
    QTest::newRow("at the end of the run") << true;
    QTest::newRow("when its frame is due") << false;
}

void TestImagePreview::lastPictureOfABurstIsShown()
{
    QFETCH(bool, flush);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    // The pictures follow each other without a return to the event loop, so the later ones may
    // have to wait for their frame. Which of them are skipped is left open, but the yellow one
    // must end up on screen.
    for (const auto& [name, color] :
         {std::pair{"1.bmp", QColor(Qt::red)}, std::pair{"2.bmp", QColor(Qt::blue)},
          std::pair{"3.bmp", QColor(Qt::yellow)}}) {
        const QString path = picture(name, color);
        m_preview->pictureMeasured(path, path.toUtf8());
    }
    if (flush) {
        // Brings up the waiting picture at once, so the colour can be compared without a delay.
        m_preview->flush();
        QCOMPARE(centreColour(*m_preview), QColor(Qt::yellow));
    } else {
        // Without flush() the picture comes by way of the event loop, which this macro keeps
        // running while it compares again and again.
        QTRY_COMPARE(centreColour(*m_preview), QColor(Qt::yellow));
    }
    QCOMPARE(m_preview->toolTip(), m_folder.filePath("3.bmp"));
}

void TestImagePreview::failureClearsAndDropsWaitingPicture()
{
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    const QString red = picture("red.bmp", Qt::red);
    const QString blue = picture("blue.bmp", Qt::blue);
    m_preview->pictureMeasured(red, red.toUtf8());
    m_preview->flush();
    QVERIFY(!m_preview->pixmap().isNull());

    m_preview->pictureMeasured(blue, blue.toUtf8()); // may wait for its frame
    // Has to do two things: empty the preview now and forget the blue picture that may still be
    // waiting. Otherwise blue would appear later over a file that failed.
    m_preview->pictureFailed();
    QVERIFY(m_preview->pixmap().isNull());
    // Gives a frame that is still pending time to come due. The flush() after it covers the other
    // way in which a waiting picture could appear.
    QTest::qWait(50);
    m_preview->flush();
    QVERIFY(m_preview->pixmap().isNull());
    // The blue path stays although its picture was dropped, because the tooltip was set when it
    // was announced.
    QCOMPARE(m_preview->toolTip(), blue);
}

void TestImagePreview::undecodablePicturesLeaveItEmpty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("garbage") << "bad.jpg" << QByteArray("no picture in here");
    // Measured from its header, but there is no reader to draw it with.
    const QByteArray wmf = QByteArray::fromHex("d7cdc69a 0000 0000 0000 a005 a005 a005 00000000 0000"
                                               "0100 0900 0003 0c000000 0000 03000000 0000");
    QTest::newRow("metafile") << "meta.wmf" << wmf;
    // The empty name tells the test to write no file and to use a path where nothing exists.
    QTest::newRow("missing file") << "" << QByteArray();
    QByteArray jpeg = imageBytes(16, 16, "jpg", Qt::red);
    // FF C0 opens the frame header of a baseline JPEG. Behind the two marker bytes come two for
    // the length and one for the precision, so the height is at +5 and the width at +7, high byte
    // first: 50000 is C3 50 and 60000 is EA 60.
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    jpeg[frame + 5] = char(50000 >> 8);
    jpeg[frame + 6] = char(50000 & 0xFF);
    jpeg[frame + 7] = char(60000 >> 8);
    jpeg[frame + 8] = char(60000 & 0xFF);
    // At four bytes a pixel such a picture would need about 12 GB, although the file itself is
    // tiny. The preview has to stay empty instead of trying to hold it.
    QTest::newRow("header claiming 60000 x 50000") << "huge.jpg" << jpeg;
}

void TestImagePreview::undecodablePicturesLeaveItEmpty()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    // A good picture comes first, so an empty preview at the end means that it was cleared and not
    // just never filled.
    const QString good = picture("good.bmp", Qt::red);
    m_preview->pictureMeasured(good, good.toUtf8());
    m_preview->flush();
    QVERIFY(!m_preview->pixmap().isNull());

    const QString path = name.isEmpty() ? m_folder.filePath("gone.jpg") : m_folder.write(name, content);
    QTest::qWait(20); // the next frame
    m_preview->pictureMeasured(path, path.toUtf8());
    m_preview->flush();
    QVERIFY(m_preview->pixmap().isNull());
    // Unlike pictureFailed(), a picture that was measured but cannot be drawn does change the
    // tooltip.
    QCOMPARE(m_preview->toolTip(), path);
}

void TestImagePreview::fileInfoDrivesThePreview()
{
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    // From here on the calls to the preview come from FileInfo, which got it in its constructor.
    // The test adds just the flush().
    FileInfo info(m_preview);
    const QString good = picture("good.bmp", Qt::red);
    info.GetFileInfo(good, good.toUtf8(), "bmp");
    m_preview->flush();
    QCOMPARE(info.values().sImgWidth, QString("640"));
    QCOMPARE(centreColour(*m_preview), QColor(Qt::red));
    QCOMPARE(m_preview->toolTip(), good);

    const QString corrupt = m_folder.write("x.jpg", "garbage, not a JPEG");
    info.GetFileInfo(corrupt, corrupt.toUtf8(), "jpg");
    QCOMPARE(info.values().sImgWidth, QString());
    // No flush() is needed, as a failed measurement empties the preview directly. The good
    // picture's path stays in the tooltip, just as after pictureFailed().
    QVERIFY(m_preview->pixmap().isNull());
    QCOMPARE(m_preview->toolTip(), good);

    // The kinds that Qt's further readers know are measured and shown alike.
    for (const char* format : {"png", "webp", "tiff"}) {
        // Another size and colour than the first bitmap, so leftovers of 640 or red cannot pass
        // for a result. The tooltip then tells the three formats apart.
        const QString other =
            m_folder.write(QString("good.") + format, imageBytes(320, 200, format, Qt::blue));
        info.GetFileInfo(other, other.toUtf8(), format);
        m_preview->flush();
        QCOMPARE(info.values().sImgWidth, QString("320"));
        QCOMPARE(centreColour(*m_preview), QColor(Qt::blue));
        QCOMPARE(m_preview->toolTip(), other);
    }
}

QTEST_MAIN(TestImagePreview)
#include "tst_imagepreview.moc"

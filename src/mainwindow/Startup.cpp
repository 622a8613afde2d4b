// Start-up and shut-down: the main window comes up from the settings file and the current theme,
// in a fixed order, and writes its settings back when it closes.

#include "Startup.h"

#include "controls/ValueStore.h"
#include "mainwindow/DirectoryListEditor.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "run/StatusText.h"
#include "settings/Twips.h"
#include "text/NumberText.h"
#include "version/Version.h"
#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

#include <cmath>
#include <optional>

namespace {

// Far beyond any screen; keeps the conversion to pixels inside the range of int.
constexpr double kMostPixels = 1.0e6;

void writeSetting(Setting id, const QString& value, const QString& file)
{
    // A write that fails stays pending; closing asks about what is still not saved.
    storeSetting(id, value, file);
}

QString caption()
{
    return QStringLiteral("Quorva v") + QString::number(kQuorvaVersionMajor) + QLatin1Char('.') +
           QString::number(kQuorvaVersionMinor) + QStringLiteral(" - Alpha release.");
}

// A whole stored text read as a number, the same in every locale.
std::optional<double> wholeNumber(const QString& text)
{
    const std::optional<DecimalNumber> number = DecimalNumber::whole(text);
    if (!number)
        return std::nullopt;
    const double value = number->toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Twips and pixels, at the primary screen's logical resolution, the same for reading and writing.
struct ScreenScale {
    double dpiX = 96.0;
    double dpiY = 96.0;
};

ScreenScale screenScale()
{
    ScreenScale s;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        s.dpiX = screen->logicalDotsPerInchX();
        s.dpiY = screen->logicalDotsPerInchY();
    }
    return s;
}

std::optional<int> twipsToPixels(double twips, double dpi)
{
    const double pixels = std::round(twips * dpi / kTwipsPerInch);
    if (!(std::fabs(pixels) <= kMostPixels))
        return std::nullopt;
    return int(pixels);
}

float pixelsToTwips(int pixels, double dpi)
{
    return float(pixels * kTwipsPerInch / dpi);
}

bool onSomeScreen(const QRect& place)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    for (const QScreen* screen : screens)
        if (screen->availableGeometry().intersects(place))
            return true;
    return false;
}

// Where placeWindow put the window, and which edges it centred on the size it assumed.
struct Placement {
    QSize assumedSize;
    bool centredX = false;
    bool centredY = false;
};

// The stored size of the window's inside, where both keys hold numbers; never below the designed
// layout.
void sizeWindow(WMain& window, const QString& iniFile)
{
    const ScreenScale scale = screenScale();
    const std::optional<double> width = wholeNumber(readSetting(Setting::MainWidth, iniFile, QString()));
    const std::optional<double> height = wholeNumber(readSetting(Setting::MainHeight, iniFile, QString()));
    if (!width || !height)
        return;
    const std::optional<int> w = twipsToPixels(float(*width), scale.dpiX);
    const std::optional<int> h = twipsToPixels(float(*height), scale.dpiY);
    if (w && h)
        window.resize(QSize(*w, *h).expandedTo(window.minimumSize()));
}

// The stored left and top edges in twips; the window centred on the primary screen by default,
// for a value that is not a number, and for a place where no screen would show any of it. A
// place that leaves part of the window off every screen is moved onto the nearest one.
Placement placeWindow(WMain& window, const QString& iniFile)
{
    const ScreenScale scale = screenScale();
    // The frame's size is not known before the window is shown, so its own size is centred.
    const QSize size = window.frameGeometry().size();
    QRect screen(0, 0, size.width(), size.height());
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();

    const float centreX =
        float((screen.x() + screen.width() / 2.0 - size.width() / 2.0) * kTwipsPerInch / scale.dpiX);
    const float centreY =
        float((screen.y() + screen.height() / 2.0 - size.height() / 2.0) * kTwipsPerInch / scale.dpiY);
    const std::optional<int> centreLeft = twipsToPixels(centreX, scale.dpiX);
    const std::optional<int> centreTop = twipsToPixels(centreY, scale.dpiY);

    auto edge = [&](Setting id, float centre, double dpi, std::optional<int> fallback) {
        const std::optional<double> twips = wholeNumber(readSetting(id, iniFile, twipsText(centre)));
        std::optional<int> pixels = twips ? twipsToPixels(float(*twips), dpi) : std::nullopt;
        return pixels ? *pixels : fallback.value_or(0);
    };
    QPoint place(edge(Setting::MainX, centreX, scale.dpiX, centreLeft),
                 edge(Setting::MainY, centreY, scale.dpiY, centreTop));
    if (!onSomeScreen(QRect(place, size)))
        place = QPoint(centreLeft.value_or(0), centreTop.value_or(0));
    const QRect fitted = placeOnScreens(QRect(place, size), availableScreenAreas());
    place = fitted.topLeft();
    if (fitted.size() != size) {
        // A screen smaller than the designed layout: the layout gives way to it.
        window.setMinimumSize(window.minimumSize().boundedTo(fitted.size()));
        window.resize(fitted.size());
    }
    // Moved before its native window exists, a window is placed by its frame's top-left (Qt tells
    // the window manager so), which is what the keys hold and what shut-down saves. Created
    // earlier, it would be placed by its inner top-left and creep by its title bar each start.
    window.move(place);
    return {size, place.x() == centreLeft.value_or(0), place.y() == centreTop.value_or(0)};
}

// Once shown, a platform that knows the frame at once gives its real size: a centred edge is
// moved so that the whole frame is centred.
void centreFrame(WMain& window, const Placement& placement)
{
    const QSize frame = window.frameGeometry().size();
    QPoint at = window.pos();
    if (placement.centredX)
        at.rx() -= (frame.width() - placement.assumedSize.width()) / 2;
    if (placement.centredY)
        at.ry() -= (frame.height() - placement.assumedSize.height()) / 2;
    if (at != window.pos())
        window.move(at);
}

void selectTab(QTabWidget* tabs, const QString& stored)
{
    std::optional<qint64> index;
    if (const std::optional<DecimalNumber> number = DecimalNumber::whole(stored))
        index = number->roundedHalfEven(0, tabs->count() - 1);
    tabs->setCurrentIndex(int(index.value_or(0)));
}

} // namespace

std::unique_ptr<WMain> startQuorva(const ProgramFolder& folder)
{
    auto window = std::make_unique<WMain>(folder);
    MainControls& c = window->controls();

    window->setWindowTitle(caption());
    const QString iniFile = folder.iniFile();

    sizeWindow(*window, iniFile);
    const Placement placement = placeWindow(*window, iniFile);
    selectTab(c.tabTab, readSetting(Setting::SelectedTab, iniFile));
    ControlValues values = designedControlValues();
    loadSettingsValues(iniFile, values);
    c.txtOutputFile->setText(values.saveList);
    window->controlBinding().show(values, ControlStore::SettingsFile);

    if (readSetting(Setting::MainMaximised, iniFile) == QLatin1String("1"))
        window->showMaximized();
    else
        window->show();
    centreFrame(*window, placement);
    keepOnScreen(window.get());

    window->tagReference().DisplayCodes();
    window->themes().LoadThemes();
    window->directories().LoadDirectories();
    loadThemeValues(window->ThemeINI(), values, ThemeParts::StartUpOptions);
    window->controlBinding().show(values, ControlStore::ThemeFile);
    // A first start on a full disk has no themes to show; the user is told why.
    if (!folder.setUpError().isEmpty())
        window->Status(forStatus(folder.setUpError()));
    return window;
}

void saveMainWindow(WMain& window)
{
    const MainControls& c = window.controls();
    const QString iniFile = window.programFolder().iniFile();
    const QString themeIni = window.ThemeINI();

    writeSetting(Setting::SelectedTab, QString::number(c.tabTab->currentIndex()), iniFile);
    ControlValues values;
    window.controlBinding().read(values);
    storeAtShutDown(values, iniFile, themeIni);

    const ScreenScale scale = screenScale();
    // The frame's top-left, as placeWindow restores it; for a maximised window, the place it
    // goes back to.
    const bool maximised = window.isMaximized();
    const QRect normal = maximised ? window.normalGeometry() : window.geometry();
    const QPoint frameOffset = window.geometry().topLeft() - window.frameGeometry().topLeft();
    const QPoint frame = maximised ? normal.topLeft() - frameOffset : window.pos();
    writeSetting(Setting::MainX, twipsText(pixelsToTwips(frame.x(), scale.dpiX)), iniFile);
    writeSetting(Setting::MainY, twipsText(pixelsToTwips(frame.y(), scale.dpiY)), iniFile);

    // The size and the maximised state are written once they differ from the designed window,
    // and kept up to date from then on: a user who never resizes keeps the file as it was.
    const auto stored = [&iniFile](Setting id) { return !readSetting(id, iniFile, QString()).isEmpty(); };
    // A window that a smaller screen made smaller than designed has no size of the user's.
    QSize unchanged = window.designedSize();
    if (const QScreen* screen = window.screen())
        unchanged = unchanged.boundedTo(screen->availableGeometry().size() -
                                        (window.frameGeometry().size() - window.geometry().size()));
    if (normal.size() != unchanged || stored(Setting::MainWidth) || stored(Setting::MainHeight)) {
        writeSetting(Setting::MainWidth, twipsText(pixelsToTwips(normal.width(), scale.dpiX)), iniFile);
        writeSetting(Setting::MainHeight, twipsText(pixelsToTwips(normal.height(), scale.dpiY)), iniFile);
    }
    if (maximised || stored(Setting::MainMaximised))
        writeSetting(Setting::MainMaximised, maximised ? QStringLiteral("1") : QStringLiteral("0"), iniFile);
}

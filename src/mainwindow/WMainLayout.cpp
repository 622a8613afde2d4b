// The controls of the main window: created, captioned and placed from their design places in twips.
// Their designed values are rows of the control table.

#include "listing/ListingOptions.h"
#include "mainwindow/ControlBinding.h"
#include "mainwindow/ImagePreview.h"
#include "mainwindow/MainControls.h"
#include "tags/Escaping.h"
#include "text/LineEnds.h"
#include "widgets/AnchoredPlaces.h"
#include "widgets/Mnemonic.h"
#include "widgets/StatusLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// The design is drawn in twips for a 96 DPI screen, 15 twips a pixel.
constexpr double kTwipsPerPixel = 15.0;
// The window's client area.
constexpr int kClientWidth = 7395;
constexpr int kClientHeight = 4560;
// The tab control's design places on its pages include the tab strip and the page frame; a
// QTabWidget page starts below its tab bar, at this design point of the tab control.
const QPoint kTabPageOrigin(30, 360);
// fraMain's design top is -30, so that its border shows just below the window's edge. Here the
// frame starts at 60, inside the window, and its children keep their places on the window.
const QRect kMainFrame(30, 60, 7320, 4245);
const QPoint kMainFrameOrigin(0, 90);
// The layout grows in these steps until every text fits.
constexpr double kScaleStep = 0.05;
// A QLineEdit keeps this many pixels free on each side of its text, inside its frame.
constexpr int kLineEditMargin = 2;

// Edges, not sizes, are rounded, so controls that meet in the design meet on screen.
int toPixels(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

// Collects every control with its design place and, once all exist, finds the one scale at
// which every caption fits and sets the geometry.
class Builder {
public:
    // Design places of parent's children are taken relative to this design point.
    void setOrigin(QWidget* parent, QPoint origin) { m_origins.insert(parent, origin); }
    // A parent that is not placed here (a tab page) grows as source grows.
    void growWith(QWidget* parent, QWidget* source) { m_growing.emplace_back(parent, source); }

    // Every control is placed through here; anchor says how it follows its parent's growth.
    template <class W> W* place(W* widget, QRect design, Anchor anchor = Anchors::Fixed)
    {
        m_placed.push_back({widget, design, anchor});
        return widget;
    }

    QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tooltip,
                        QRect design, Anchor anchor = Anchors::Fixed)
    {
        auto* button = named(new QPushButton(QString::fromUtf8(caption), parent), name, tooltip);
        button->setAccessibleName(withoutMnemonic(button->text()));
        return place(button, design, anchor);
    }

    QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const char* tooltip,
                        QRect design, Anchor anchor = Anchors::Fixed)
    {
        auto* box = named(new QCheckBox(QString::fromUtf8(caption), parent), name, tooltip);
        box->setAccessibleName(withoutMnemonic(box->text()));
        return place(box, design, anchor);
    }

    QLabel* label(QWidget* parent, const char* name, const char* caption, QRect design,
                  Qt::Alignment horizontal = Qt::AlignLeft, Anchor anchor = Anchors::Fixed)
    {
        auto* label = named(new QLabel(QString::fromUtf8(caption), parent), name, "");
        // Labels show texts as they stand: the status line carries folder, file and theme names.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(horizontal | Qt::AlignVCenter);
        return place(label, design, anchor);
    }

    StatusLabel* statusLabel(QWidget* parent, const char* name, const char* caption, const char* tooltip,
                             QRect design, Anchor anchor = Anchors::Fixed)
    {
        auto* label = named(new StatusLabel(QString::fromUtf8(caption), parent), name, tooltip);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return place(label, design, anchor);
    }

    QLineEdit* lineEdit(QWidget* parent, const char* name, QRect design,
                        Qt::Alignment horizontal = Qt::AlignLeft, Anchor anchor = Anchors::Fixed)
    {
        auto* edit = named(new QLineEdit(parent), name, "");
        edit->setAlignment(horizontal | Qt::AlignVCenter);
        return place(edit, design, anchor);
    }

    QComboBox* dropDownList(QWidget* parent, const char* name, const char* tooltip, QRect design,
                            Anchor anchor = Anchors::Fixed)
    {
        auto* box = named(new QComboBox(parent), name, tooltip);
        box->setEditable(false);
        return place(box, design, anchor);
    }

    QListWidget* listBox(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode,
                         QRect design, Anchor anchor = Anchors::Fixed)
    {
        auto* list = named(new QListWidget(parent), name, "");
        list->setSelectionMode(mode);
        return place(list, design, anchor);
    }

    QPlainTextEdit* templateEditor(QWidget* parent, const char* name, QRect design,
                                   Anchor anchor = Anchors::Fixed)
    {
        auto* editor = named(new QPlainTextEdit(parent), name, "");
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return place(editor, design, anchor);
    }

    QGroupBox* frame(QWidget* parent, const char* name, const char* caption, QRect design,
                     Anchor anchor = Anchors::Fixed)
    {
        auto* box = named(new QGroupBox(QString::fromUtf8(caption), parent), name, "");
        return place(box, design, anchor);
    }

    // The smallest scale, in steps, at which no text of a placed control is cut.
    double scale(const QTabWidget* tabs, QRect tabsDesign) const
    {
        double needed = 1.0;
        for (const Placed& item : m_placed)
            needed = std::max(needed, neededScale(item.widget, item.design.size()));

        // The tab strip keeps to the design's strip and holds all its tabs in one row.
        const QSize strip = tabs->tabBar()->sizeHint();
        const int frameWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
        needed = std::max(needed, ratio(strip.height() + frameWidth, kTabPageOrigin.y()));
        needed = std::max(needed, ratio(strip.width() + 2 * frameWidth, tabsDesign.width()));

        return std::ceil(needed / kScaleStep - 1e-9) * kScaleStep;
    }

    // Places every control at its design place at this scale; places keeps them anchored.
    void apply(double scale, AnchoredPlaces& places) const
    {
        for (const Placed& item : m_placed) {
            const QRect design = item.design.translated(-m_origins.value(item.widget->parentWidget()));
            const int left = toPixels(design.left(), scale);
            const int top = toPixels(design.top(), scale);
            const int right = toPixels(design.left() + design.width(), scale);
            const int bottom = toPixels(design.top() + design.height(), scale);
            places.place(item.widget, QRect(left, top, right - left, bottom - top), item.anchor);
        }
        for (const auto& [parent, source] : m_growing)
            places.growWith(parent, source);
    }

private:
    struct Placed {
        QWidget* widget;
        QRect design;
        Anchor anchor;
    };

    template <class W> static W* named(W* widget, const char* name, const char* tooltip)
    {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setToolTip(QString::fromUtf8(tooltip));
        return widget;
    }

    // The scale at which pixels fit into twips, with a pixel to spare for rounding.
    static double ratio(int pixels, int twips) { return (pixels + 1) * kTwipsPerPixel / twips; }

    static double neededScale(const QWidget* widget, QSize design)
    {
        QSize needed;
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            // A push button's size hint has a minimum width of its own; only the text must fit.
            const QStyle* style = button->style();
            const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                     style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
            needed = QSize(button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text())) + margins,
                           button->sizeHint().height());
        } else if (qobject_cast<const QCheckBox*>(widget)) {
            needed = widget->sizeHint();
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty())
                return 1.0;
            needed = label->sizeHint();
        } else if (qobject_cast<const QGroupBox*>(widget)) {
            needed = QSize(widget->minimumSizeHint().width(), 0);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // The default text shows whole, between the frame and the box's own text margins.
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            needed =
                QSize(edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * (frame + kLineEditMargin),
                      edit->minimumSizeHint().height());
        } else if (qobject_cast<const QComboBox*>(widget)) {
            needed = QSize(0, widget->minimumSizeHint().height());
        } else {
            return 1.0;
        }
        return std::max(ratio(needed.width(), design.width()), ratio(needed.height(), design.height()));
    }

    std::vector<Placed> m_placed;
    std::vector<std::pair<QWidget*, QWidget*>> m_growing;
    QHash<const QWidget*, QPoint> m_origins;
};

QWidget* addPage(QTabWidget* tabs, Builder& b, const char* name, const char* caption)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, QString::fromUtf8(caption));
    b.setOrigin(page, kTabPageOrigin);
    b.growWith(page, tabs);
    return page;
}

void buildMainPage(Builder& b, QWidget* page, MainControls& c)
{
    c.txtOutputFile = b.lineEdit(page, "txtOutputFile", {105, 450, 5805, 315}, Qt::AlignLeft, Anchors::Wide);
    c.cmdSaveList =
        b.button(page, "cmdSaveList", "Save L&ist", "This is where your created list will be saved",
                 {5970, 450, 945, 330}, Anchors::Right);
    c.lvwDirectories = b.listBox(page, "lvwDirectories", QAbstractItemView::ExtendedSelection,
                                 {105, 825, 6810, 1800}, Anchors::Grow);
    c.cmdSelectDir = b.button(page, "cmdSelectDir", "&Add Directory", "Add a directory to scan",
                              {120, 2745, 1470, 330}, Anchors::Bottom);
    c.cmdRemoveSelectedDirectories =
        b.button(page, "cmdRemoveSelectedDirectories", "Re&move Selected", "Remove the selected directories",
                 {1650, 2745, 1470, 330}, Anchors::Bottom);
    c.cmdRemoveAllDirectories =
        b.button(page, "cmdRemoveAllDirectories", "Remo&ve All", "Remove all the directories",
                 {3165, 2745, 1470, 330}, Anchors::Bottom);
    // How the rows are listed: the order inside each folder, and whether subfolders are walked.
    c.labSortOrder =
        b.label(page, "labSortOrder", "Sort &by", {120, 3150, 720, 330}, Qt::AlignLeft, Anchors::Bottom);
    c.cboSortOrder = b.dropDownList(page, "cboSortOrder", "The order of the files inside each folder",
                                    {870, 3150, 1800, 330}, Anchors::Bottom);
    c.cboSortOrder->addItems(sortOrderNames());
    c.chkSortDescending = b.checkBox(page, "chkSortDescending", "&Descending", "Reverse the order",
                                     {2790, 3150, 1500, 345}, Anchors::Bottom);
    c.chkRecurseDirectories =
        b.checkBox(page, "chkRecurseDirectories", "Re&curse Directories",
                   "List the files of every subfolder too", {4755, 3150, 1845, 345}, Anchors::Bottom);
}

void buildTemplatePages(Builder& b, QWidget* header, QWidget* body, QWidget* footer, MainControls& c)
{
    // Each template of the list stands above the one for each folder's section; they share the
    // height the page gains.
    const Anchor aboveSection{0, 0, 1, 0.7f};
    const Anchor sectionLabel{0, 0.7f, 0, 0.7f};
    const Anchor section{0, 0.7f, 1, 1};
    c.txtHeader = b.templateEditor(header, "txtHeader", {105, 435, 6810, 2205}, aboveSection);
    b.label(header, "labFolderHeader", "&Before each folder", {105, 2700, 2400, 285}, Qt::AlignLeft,
            sectionLabel);
    b.templateEditor(header, "txtFolderHeader", {105, 2985, 6810, 540}, section)
        ->setToolTip(QStringLiteral("Written before the first file of each folder (or each directory row)"));
    // The preview button stands beside the Body template, as "Save List" stands beside the list file.
    c.txtBody = b.templateEditor(body, "txtBody", {105, 435, 5805, 1080}, {0, 0, 1, 0.5});
    c.cmdPreview = b.button(body, "cmdPreview", "&Preview",
                            "Show what Create List would write for the first files, while you type",
                            {5970, 435, 945, 330}, Anchors::Right);
    // What goes between two files' blocks stands right under the Body, on its own line.
    // The Body and the tag list share the height the page gains; the line between them keeps its own.
    const Anchor belowBody{0, 0.5, 0, 0.5};
    b.label(body, "labSeparator", "Between &files", {105, 1575, 1245, 285}, Qt::AlignLeft, belowBody);
    QLineEdit* separator =
        b.lineEdit(body, "txtSeparator", {1380, 1575, 5535, 285}, Qt::AlignLeft, {0, 0.5, 1, 0.5});
    separator->setToolTip(QStringLiteral("Written between the Body blocks of two files, in place of the line "
                                         "break after the first; \u00AC starts a new line"));
    separator->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    c.lvwCodes = b.listBox(body, "lvwCodes", QAbstractItemView::SingleSelection, {105, 1890, 6810, 1620},
                           {0, 0.5, 1, 1});
    c.txtFooter = b.templateEditor(footer, "txtFooter", {105, 435, 6810, 2205}, aboveSection);
    b.label(footer, "labFolderFooter", "&After each folder", {105, 2700, 2400, 285}, Qt::AlignLeft,
            sectionLabel);
    b.templateEditor(footer, "txtFolderFooter", {105, 2985, 6810, 540}, section)
        ->setToolTip(QStringLiteral("Written after the last file of each folder (or each directory row)"));
}

void buildFindReplacePage(Builder& b, QWidget* page, MainControls& c)
{
    // The row reads as a sentence: Replace [find] with [replace] [Add]. The two labels span the
    // height of the boxes beside them, so their text stands on the boxes' middle line.
    c.Label2 = b.label(page, "Label2", "Re&place", {900, 630, 720, 285}, Qt::AlignRight);
    c.txtFind = b.lineEdit(page, "txtFind", {1650, 630, 1500, 285}, Qt::AlignLeft, {0, 0, 0.5, 0});
    c.Label3 = b.label(page, "Label3", "&with", {3255, 630, 360, 285}, Qt::AlignHCenter, {0.5, 0, 0.5, 0});
    c.txtReplace = b.lineEdit(page, "txtReplace", {3690, 630, 1500, 285}, Qt::AlignLeft, {0.5, 0, 1, 0});
    c.cmdAddFindAndReplace =
        b.button(page, "cmdAddFindAndReplace", "&Add", "Add the new Find and Replace entry",
                 {5250, 615, 870, 300}, Anchors::Right);
    c.cmdRemoveSelected =
        b.button(page, "cmdRemoveSelected", "Re&move selected",
                 "Remove the selected Find and Replace entries", {105, 1185, 3390, 300}, {0, 0, 0.5, 0});
    c.cmdRemoveAll = b.button(page, "cmdRemoveAll", "Remo&ve all", "Remove all the Find and Replace entries",
                              {3525, 1185, 3375, 300}, {0.5, 0, 1, 0});
    c.lvwFind = b.listBox(page, "lvwFind", QAbstractItemView::SingleSelection, {105, 1515, 3165, 2010},
                          {0, 0, 0.5, 1});
    c.Label4 =
        b.label(page, "Label4", "with", {3300, 2340, 420, 240}, Qt::AlignHCenter, {0.5, 0.5, 0.5, 0.5});
    c.lvwReplace = b.listBox(page, "lvwReplace", QAbstractItemView::SingleSelection, {3750, 1515, 3165, 2010},
                             {0.5, 0, 1, 1});
}

// One row of a Formatting frame: a centred text box and, to its right, its check box or label.
struct FormatRow {
    int top;
    QLineEdit* MainControls::*edit;
    const char* editName;
    const char* besideName;
    const char* besideCaption;
};

constexpr int kFormatRowHeight = 285;
constexpr int kFrameWidth = 3285;
constexpr int kFrameHeight = 2970;
// Room kept free at a frame's right edge, inside its border.
constexpr int kFrameInnerMargin = 90;

void buildFormattingPage(Builder& b, QWidget* page, MainControls& c)
{
    c.Frame3 = b.frame(page, "Frame3", "Widths", {150, 495, kFrameWidth, kFrameHeight});
    const FormatRow widths[] = {
        {315, &MainControls::txtFormattingFilenameWidths, "txtFormattingFilenameWidths",
         "chkForceFilenameWidths", "Force filename &widths"},
        {660, &MainControls::txtFormattingFilesizeWidths, "txtFormattingFilesizeWidths",
         "chkFormattingFilesizeWidths", "Force filesi&ze widths"},
        {1005, &MainControls::txtFormattingFilesizeTotalWidths, "txtFormattingFilesizeTotalWidths",
         "chkFormattingFilesizeTotalWidths", "Force filesize t&otal widths"},
        {1350, &MainControls::txtFormattingDirectoryWidth, "txtFormattingDirectoryWidth",
         "chkForceDirectoryWidths", "Force &Directory widths"},
        {1695, &MainControls::txtFormattingThemeWidth, "txtFormattingThemeWidth", "chkForceThemeWidths",
         "Force T&heme width"},
    };
    QCheckBox* MainControls::*const widthBoxes[] = {
        &MainControls::chkForceFilenameWidths, &MainControls::chkFormattingFilesizeWidths,
        &MainControls::chkFormattingFilesizeTotalWidths, &MainControls::chkForceDirectoryWidths,
        &MainControls::chkForceThemeWidths};
    int row = 0;
    for (const FormatRow& r : widths) {
        c.*r.edit = b.lineEdit(c.Frame3, r.editName, {240, r.top, 465, kFormatRowHeight}, Qt::AlignHCenter);
        // The check box is centred on its text box.
        c.*widthBoxes[row++] = b.checkBox(c.Frame3, r.besideName, r.besideCaption, "",
                                          {750, r.top - 30, kFrameWidth - 750 - kFrameInnerMargin, 345});
    }

    c.Frame2 = b.frame(page, "Frame2", "Formatting", {3585, 495, kFrameWidth, kFrameHeight});
    const FormatRow formats[] = {
        {315, &MainControls::txtFormattingFilesize, "txtFormattingFilesize", "Label5", "&Filesize"},
        {660, &MainControls::txtFormattingFilesizeTotal, "txtFormattingFilesizeTotal", "Label7",
         "Filesize Tot&al"},
        {1005, &MainControls::txtFormattingFileNumber, "txtFormattingFileNumber", "Label8", "File N&umber"},
        {1350, &MainControls::txtFormattingDate, "txtFormattingDate", "Label9", "Dat&e"},
        {1695, &MainControls::txtFormattingTime, "txtFormattingTime", "Label10", "Ti&me"},
    };
    QLabel* MainControls::*const formatLabels[] = {&MainControls::Label5, &MainControls::Label7,
                                                   &MainControls::Label8, &MainControls::Label9,
                                                   &MainControls::Label10};
    row = 0;
    for (const FormatRow& r : formats) {
        c.*r.edit = b.lineEdit(c.Frame2, r.editName, {240, r.top, 1185, kFormatRowHeight}, Qt::AlignHCenter);
        c.*formatLabels[row++] = b.label(c.Frame2, r.besideName, r.besideCaption,
                                         {1485, r.top + 30, kFrameWidth - 1485 - kFrameInnerMargin, 225});
    }
    // What %indent repeats once per folder level.
    QLineEdit* indent =
        b.lineEdit(c.Frame2, "txtFormattingIndent", {240, 2040, 1185, kFormatRowHeight}, Qt::AlignHCenter);
    indent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    b.label(c.Frame2, "labFormattingIndent", "&Indent",
            {1485, 2070, kFrameWidth - 1485 - kFrameInnerMargin, 225});
}

// What a walk leaves out, and whether folders without files have their sections.
void buildFiltersPage(Builder& b, QWidget* page)
{
    const auto textRow = [&](int top, const char* labelName, const char* caption, const char* editName,
                             const char* tooltip) {
        b.label(page, labelName, caption, {105, top, 1545, 285});
        b.lineEdit(page, editName, {1680, top, 5235, 285}, Qt::AlignLeft, Anchors::Wide)
            ->setToolTip(QString::fromUtf8(tooltip));
    };
    textRow(
        495, "labExclude", "&Exclude", "txtExclude",
        "Names of files and folders to leave out, separated by \";\" (.git; @eaDir; Thumbs.db); a pattern "
        "with \"/\" is matched against the path below the row");
    textRow(885, "labInclude", "&Include", "txtInclude",
            "Only files whose names match one of these patterns, separated by \";\" (*.mp3; *.flac)");
    b.checkBox(page, "chkSkipHidden", "Skip &hidden files and folders",
               "Leave out names beginning with \".\"", {105, 1245, 3600, 345});
    const auto rangeRow = [&](int top, const char* labelName, const char* caption, const char* fromName,
                              const char* toLabel, const char* toName, const char* tooltip) {
        b.label(page, labelName, caption, {105, top, 1545, 285});
        b.lineEdit(page, fromName, {1680, top, 1500, 285})->setToolTip(QString::fromUtf8(tooltip));
        b.label(page, toLabel, "to", {3240, top, 360, 285}, Qt::AlignHCenter);
        b.lineEdit(page, toName, {3660, top, 1500, 285})->setToolTip(QString::fromUtf8(tooltip));
    };
    rangeRow(1680, "labSizeFrom", "File si&ze from", "txtSizeFrom", "labSizeTo", "txtSizeTo",
             "Bytes, or with K, M or G (500K, 1.5M); empty for no limit");
    rangeRow(2070, "labModifiedFrom", "&Modified from", "txtModifiedFrom", "labModifiedTo", "txtModifiedTo",
             "A date (2024-03-05), or a number of days back; empty for no limit");
    b.label(page, "labDepth", "&Depth", {105, 2460, 1545, 285});
    b.lineEdit(page, "txtDepth", {1680, 2460, 1500, 285})
        ->setToolTip(QStringLiteral("How many levels below each row a walk goes; 0 or empty for all"));
    b.label(page, "labDepthNote", "levels below a row (0 for all)", {3240, 2460, 3000, 285});
    b.checkBox(page, "chkListEmptyFolders", "List folders &without files",
               "Write the sections before and after each folder also for folders without listed files",
               {105, 2850, 3600, 345});
}

void buildOptionsPage(Builder& b, QWidget* page, MainControls& c)
{
    c.chkInsertHeader = b.checkBox(page, "chkInsertHeader", "Insert &header", "", {150, 555, 1260, 270});
    c.chkInsertFooter = b.checkBox(page, "chkInsertFooter", "Insert &footer",
                                   "Attach the contents of the FOOTER tab to the bottom of the created list",
                                   {150, 840, 1200, 270});
    c.chkViewList =
        b.checkBox(page, "chkViewList", "&View created list",
                   "View the list once when it has finished being created", {150, 1125, 1500, 270});
    c.chkImagePreview =
        b.checkBox(page, "chkImagePreview", "Enable &Image preview",
                   "If the currently processed file is an image, then display it in the image preview below",
                   {2010, 555, 2025, 270});
    c.chkProgressStatus = b.checkBox(
        page, "chkProgressStatus", "Enable &progress status",
        "Display which file is currently being processed in the status bar at the bottom of the window",
        {2010, 840, 2025, 270});

    // How the values of tags are written, for lists that other programs read.
    b.label(page, "labEscapeValues", "&Escape values", {2010, 1095, 900, 285});
    QComboBox* escaping =
        b.dropDownList(page, "cboEscapeValues",
                       "Make every value of a tag safe inside the quotes or markup of a "
                       "CSV, HTML/XML, JSON, Markdown or M3U list, of JSON inside a page, or of a "
                       "CSV list for a spreadsheet",
                       {2940, 1080, 1200, 315});
    escaping->addItems(escapingNames());

    // What the lists of the theme are written with, and named with.
    b.label(page, "labLineEnds", "Line en&ds", {150, 1455, 855, 285});
    QComboBox* lineEnds = b.dropDownList(page, "cboLineEnds", "The line end of every line of the list",
                                         {1020, 1440, 1395, 315});
    lineEnds->addItems(LineEnds::names());
    b.label(page, "labListExtension", "List extensi&on", {2520, 1455, 1035, 285});
    b.lineEdit(page, "txtListExtension", {3570, 1440, 450, 285})
        ->setToolTip(QStringLiteral("The extension that choosing this theme gives the list file's name"));

    c.imgDimensions = b.place(new ImagePreview(page), {150, 1845, 3870, 1620}, Anchors::Grow);
    c.imgDimensions->setObjectName(QStringLiteral("imgDimensions"));
    c.imgDimensions->setToolTip(QStringLiteral("Image Preview"));

    c.Frame1 = b.frame(page, "Frame1", "Filenames", {4170, 495, 2700, kFrameHeight}, Anchors::Right);
    const int checkWidth = 2700 - 135 - kFrameInnerMargin;
    c.chkStripFileExtensions =
        b.checkBox(c.Frame1, "chkStripFileExtensions", "Strip file e&xtensions",
                   "Strip all file extensions from the created list", {135, 270, checkWidth, 270});
    c.chkConvertUnderscoresToSpaces =
        b.checkBox(c.Frame1, "chkConvertUnderscoresToSpaces", "Convert &underscores to spaces",
                   "Convert all filename underscores to spaces", {135, 555, checkWidth, 270});
    c.chkConvert20ToSpace =
        b.checkBox(c.Frame1, "chkConvert20ToSpace", "Convert %&20 to space",
                   "Convert 'internet spaces' to true spaces in all filenames", {135, 840, checkWidth, 270});
    c.Label1 = b.label(c.Frame1, "Label1", "&Convert Case To", {150, 2325, 2430, 225});
    c.cboConvertCase =
        b.dropDownList(c.Frame1, "cboConvertCase", "Modify the case of filenames", {135, 2550, 2445, 315});
}

void buildHelpPage(Builder& b, QWidget* page, MainControls& c)
{
    c.Label6 =
        b.label(page, "Label6", "Not sure what's what? Then read the following for more information ...",
                {75, 420, 6870, 225}, Qt::AlignHCenter, Anchors::Wide);
    c.txtHelp = b.place(new QPlainTextEdit(page), {90, 720, 6855, 2820}, Anchors::Grow);
    c.txtHelp->setObjectName(QStringLiteral("txtHelp"));
    c.txtHelp->setReadOnly(true);
    c.txtHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.txtHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Read-only: Tab has nothing to type here and moves on.
    c.txtHelp->setTabChangesFocus(true);
}

// Buttons and check boxes are named by their captions, labels (the status line too) by their
// text; every other control by the label that stands beside it, or by what it holds where it has
// no label.
void nameForAccessibility(QWidget* window, MainControls& c)
{
    const auto byName = [window](const char* name) {
        return window->findChild<QWidget*>(QLatin1String(name));
    };
    const std::pair<QLabel*, QWidget*> labelled[] = {
        {qobject_cast<QLabel*>(byName("labSeparator")), byName("txtSeparator")},
        {qobject_cast<QLabel*>(byName("labEscapeValues")), byName("cboEscapeValues")},
        {qobject_cast<QLabel*>(byName("labLineEnds")), byName("cboLineEnds")},
        {qobject_cast<QLabel*>(byName("labListExtension")), byName("txtListExtension")},
        {qobject_cast<QLabel*>(byName("labFolderHeader")), byName("txtFolderHeader")},
        {qobject_cast<QLabel*>(byName("labFolderFooter")), byName("txtFolderFooter")},
        {qobject_cast<QLabel*>(byName("labFormattingIndent")), byName("txtFormattingIndent")},
        {qobject_cast<QLabel*>(byName("labExclude")), byName("txtExclude")},
        {qobject_cast<QLabel*>(byName("labInclude")), byName("txtInclude")},
        {qobject_cast<QLabel*>(byName("labSizeFrom")), byName("txtSizeFrom")},
        {qobject_cast<QLabel*>(byName("labModifiedFrom")), byName("txtModifiedFrom")},
        {qobject_cast<QLabel*>(byName("labDepth")), byName("txtDepth")},
        {c.labTheme, c.cboTheme},
        {c.labSortOrder, c.cboSortOrder},
        {c.Label2, c.txtFind},
        {c.Label5, c.txtFormattingFilesize},
        {c.Label7, c.txtFormattingFilesizeTotal},
        {c.Label8, c.txtFormattingFileNumber},
        {c.Label9, c.txtFormattingDate},
        {c.Label10, c.txtFormattingTime},
        {c.Label1, c.cboConvertCase},
    };
    for (const auto& [label, control] : labelled) {
        if (!label || !control)
            continue;
        label->setBuddy(control);
        control->setAccessibleName(withoutMnemonic(label->text()));
    }
    c.Label3->setBuddy(c.txtReplace);
    for (const auto& [toName, editName, name] : {std::tuple{"labSizeTo", "txtSizeTo", "File size to"},
                                                 {"labModifiedTo", "txtModifiedTo", "Modified to"}}) {
        if (auto* to = qobject_cast<QLabel*>(byName(toName)))
            to->setBuddy(byName(editName));
        if (QWidget* edit = byName(editName))
            edit->setAccessibleName(QString::fromUtf8(name));
    }
    const std::pair<QWidget*, const char*> unlabelled[] = {
        {c.tabTab, "Pages"},
        {c.txtOutputFile, "List file"},
        {c.lvwDirectories, "Directories"},
        {c.txtHeader, "Header"},
        {c.txtBody, "Body"},
        {c.lvwCodes, "Tags"},
        {c.txtFooter, "Footer"},
        // The row reads "Replace [find] with [replace]".
        {c.txtReplace, "Replace with"},
        {c.lvwFind, "Texts to replace"},
        {c.lvwReplace, "Replacement texts"},
        {c.txtFormattingFilenameWidths, "Filename width"},
        {c.txtFormattingFilesizeWidths, "Filesize width"},
        {c.txtFormattingFilesizeTotalWidths, "Filesize total width"},
        {c.txtFormattingDirectoryWidth, "Directory width"},
        {c.txtFormattingThemeWidth, "Theme width"},
        {c.imgDimensions, "Image Preview"},
        {c.txtHelp, "Help"},
    };
    for (const auto& [control, name] : unlabelled)
        control->setAccessibleName(QString::fromUtf8(name));
    c.tabTab->tabBar()->setAccessibleName(c.tabTab->accessibleName());
}

// Tab goes through the tab strip, the current page from top left to bottom right, and then the
// row below the tabs; pages that are not shown are passed over. The strip comes first as the tab
// control made it; the tab control itself is left out here, since the pages are its children.
void orderTabStops(QWidget* window, MainControls& c)
{
    const auto byName = [window](const char* name) {
        return window->findChild<QWidget*>(QLatin1String(name));
    };
    QList<QWidget*> order = {
        // Main
        c.txtOutputFile, c.cmdSaveList, c.lvwDirectories, c.cmdSelectDir, c.cmdRemoveSelectedDirectories,
        c.cmdRemoveAllDirectories, c.cboSortOrder, c.chkSortDescending, c.chkRecurseDirectories,
        // Header, Body, Footer
        c.txtHeader, byName("txtFolderHeader"), c.txtBody, c.cmdPreview, byName("txtSeparator"), c.lvwCodes,
        c.txtFooter, byName("txtFolderFooter"),
        // Find & Replace
        c.txtFind, c.txtReplace, c.cmdAddFindAndReplace, c.cmdRemoveSelected, c.cmdRemoveAll, c.lvwFind,
        c.lvwReplace,
        // Formatting: the widths, row by row, then the formats
        c.txtFormattingFilenameWidths, c.chkForceFilenameWidths, c.txtFormattingFilesizeWidths,
        c.chkFormattingFilesizeWidths, c.txtFormattingFilesizeTotalWidths, c.chkFormattingFilesizeTotalWidths,
        c.txtFormattingDirectoryWidth, c.chkForceDirectoryWidths, c.txtFormattingThemeWidth,
        c.chkForceThemeWidths, c.txtFormattingFilesize, c.txtFormattingFilesizeTotal,
        c.txtFormattingFileNumber, c.txtFormattingDate, c.txtFormattingTime, byName("txtFormattingIndent"),
        // Options: the left column, the middle one, the file names' frame
        c.chkInsertHeader, c.chkInsertFooter, c.chkViewList, c.chkImagePreview, c.chkProgressStatus,
        byName("cboEscapeValues"), byName("cboLineEnds"), byName("txtListExtension"),
        c.chkStripFileExtensions, c.chkConvertUnderscoresToSpaces, c.chkConvert20ToSpace, c.cboConvertCase,
        // Filters
        byName("txtExclude"), byName("txtInclude"), byName("chkSkipHidden"), byName("txtSizeFrom"),
        byName("txtSizeTo"), byName("txtModifiedFrom"), byName("txtModifiedTo"), byName("txtDepth"),
        byName("chkListEmptyFolders"),
        // Help
        c.txtHelp,
        // Below the tabs
        c.cboTheme, c.cmdThemeNew, c.cmdThemeLoad, c.cmdThemeSave, c.cmdDoList};
    order.removeAll(nullptr);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

QSize buildMainWindow(QWidget* window, MainControls& c)
{
    window->setWindowFlags(Qt::Window);
    Builder b;

    // The controls stand on a page that fills the window and grows with it. Where no screen holds
    // the designed layout (a large scale on a small screen), the window is smaller than the page,
    // which keeps its designed size: the window scrolls, and nothing is cut or overlaps.
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scrMain"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wMainPage"));
    scroll->setWidget(content);
    auto* fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);

    c.fraMain = b.place(new QFrame(content), kMainFrame, Anchors::Grow);
    c.fraMain->setObjectName(QStringLiteral("fraMain"));
    c.fraMain->setFrameStyle(QFrame::Box | QFrame::Sunken);
    b.setOrigin(c.fraMain, kMainFrameOrigin);

    const QRect tabsDesign(150, 225, 7035, 3645);
    c.tabTab = b.place(new QTabWidget(c.fraMain), tabsDesign, Anchors::Grow);
    c.tabTab->setObjectName(QStringLiteral("tabTab"));
    c.tabTab->setUsesScrollButtons(false);
    buildMainPage(b, addPage(c.tabTab, b, "pageMain", "Main"), c);
    QWidget* header = addPage(c.tabTab, b, "pageHeader", "Header");
    QWidget* body = addPage(c.tabTab, b, "pageBody", "Body");
    QWidget* footer = addPage(c.tabTab, b, "pageFooter", "Footer");
    buildTemplatePages(b, header, body, footer, c);
    // A doubled ampersand shows as one "&" in a tab: the tab reads Find & Replace.
    buildFindReplacePage(b, addPage(c.tabTab, b, "pageFindReplace", "Find && Replace"), c);
    buildFormattingPage(b, addPage(c.tabTab, b, "pageFormatting", "Formatting"), c);
    buildOptionsPage(b, addPage(c.tabTab, b, "pageOptions", "Options"), c);
    buildHelpPage(b, addPage(c.tabTab, b, "pageHelp", "Help"), c);
    // After Help, so that a stored tab position names the page it always named.
    buildFiltersPage(b, addPage(c.tabTab, b, "pageFilters", "Filters"));
    c.tabTab->setCurrentIndex(0);

    c.labTheme =
        b.label(c.fraMain, "labTheme", "&Theme", {150, 3915, 540, 315}, Qt::AlignLeft, Anchors::Bottom);
    c.cboTheme = b.dropDownList(c.fraMain, "cboTheme",
                                "Contains a list of all the themes in Quorva/Themes - each theme contains "
                                "it's own individual settings",
                                {780, 3915, 1725, 315}, Anchors::WideBottom);
    c.cmdThemeNew = b.button(c.fraMain, "cmdThemeNew", "&New Theme", "Create a new theme",
                             {2535, 3915, 1095, 315}, Anchors::BottomRight);
    c.cmdThemeLoad = b.button(c.fraMain, "cmdThemeLoad", "&Load Theme", "Load a theme using the file browser",
                              {3645, 3915, 1095, 315}, Anchors::BottomRight);
    c.cmdThemeSave = b.button(c.fraMain, "cmdThemeSave", "&Save Theme",
                              "Save the current theme to another directory using the save file browser",
                              {4755, 3915, 1095, 315}, Anchors::BottomRight);
    c.cmdDoList =
        b.button(c.fraMain, "cmdDoList", kCreateListCaption, "Create your list using the specified options!",
                 {5970, 3915, 1215, 315}, Anchors::BottomRight);
    QFont bold = c.cmdDoList->font();
    bold.setBold(true);
    c.cmdDoList->setFont(bold);

    // The status line sits on the window itself, below the frame, and ends at the window's edge.
    c.labStatus = b.statusLabel(content, "labStatus", "Waiting ...", "The status line...",
                                {60, 4335, 7290, kClientHeight - 4335}, Anchors::WideBottom);

    nameForAccessibility(window, c);
    orderTabStops(window, c);

    // The designed values come from the control table, before the texts are measured.
    ControlBinding(window).setDesigned();
    const double scale = b.scale(c.tabTab, tabsDesign);
    // The designed layout is the smallest; the window opens at it until a size is stored.
    const QSize designed(toPixels(kClientWidth, scale), toPixels(kClientHeight, scale));
    auto* places = new AnchoredPlaces(window);
    places->setDesignedSize(content, designed);
    b.apply(scale, *places);
    content->setMinimumSize(designed);
    window->setMinimumSize(designed);
    window->resize(designed);
    return designed;
}

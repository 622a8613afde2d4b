#pragma once
// Every control of the main window, under the name it has always had. The layout builds them;
// the window and its helpers act on them. Each also carries its name as its objectName.

class QCheckBox;
class QSize;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class ImagePreview;

struct MainControls {
    // Below the tabs.
    QFrame* fraMain = nullptr;
    QTabWidget* tabTab = nullptr;
    QLabel* labTheme = nullptr;
    QComboBox* cboTheme = nullptr;
    QPushButton* cmdThemeNew = nullptr;
    QPushButton* cmdThemeLoad = nullptr;
    QPushButton* cmdThemeSave = nullptr;
    QPushButton* cmdDoList = nullptr;
    QLabel* labStatus = nullptr; // a StatusLabel: long texts elided, whole in the tooltip

    // Page 0, "Main".
    QLineEdit* txtOutputFile = nullptr;
    QPushButton* cmdSaveList = nullptr;
    QListWidget* lvwDirectories = nullptr;
    QPushButton* cmdSelectDir = nullptr;
    QPushButton* cmdRemoveSelectedDirectories = nullptr;
    QPushButton* cmdRemoveAllDirectories = nullptr;
    QCheckBox* chkRecurseDirectories = nullptr;
    QLabel* labSortOrder = nullptr;
    QComboBox* cboSortOrder = nullptr;
    QCheckBox* chkSortDescending = nullptr;

    // Pages 1 to 3, the templates, and the tag reference list.
    QPlainTextEdit* txtHeader = nullptr;
    QPlainTextEdit* txtBody = nullptr;
    QPushButton* cmdPreview = nullptr; // opens the live preview of the list
    QListWidget* lvwCodes = nullptr;
    QPlainTextEdit* txtFooter = nullptr;

    // Page 4, "Find & Replace".
    QLabel* Label2 = nullptr;
    QLineEdit* txtFind = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtReplace = nullptr;
    QPushButton* cmdAddFindAndReplace = nullptr;
    QPushButton* cmdRemoveSelected = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QListWidget* lvwFind = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* lvwReplace = nullptr;

    // Page 5, "Formatting".
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFormattingFilenameWidths = nullptr;
    QCheckBox* chkForceFilenameWidths = nullptr;
    QLineEdit* txtFormattingFilesizeWidths = nullptr;
    QCheckBox* chkFormattingFilesizeWidths = nullptr;
    QLineEdit* txtFormattingFilesizeTotalWidths = nullptr;
    QCheckBox* chkFormattingFilesizeTotalWidths = nullptr;
    QLineEdit* txtFormattingDirectoryWidth = nullptr;
    QCheckBox* chkForceDirectoryWidths = nullptr;
    QLineEdit* txtFormattingThemeWidth = nullptr;
    QCheckBox* chkForceThemeWidths = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtFormattingFilesize = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFormattingFilesizeTotal = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* txtFormattingFileNumber = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtFormattingDate = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtFormattingTime = nullptr;
    QLabel* Label10 = nullptr;

    // Page 6, "Options".
    QCheckBox* chkInsertHeader = nullptr;
    QCheckBox* chkInsertFooter = nullptr;
    QCheckBox* chkViewList = nullptr;
    QCheckBox* chkImagePreview = nullptr;
    QCheckBox* chkProgressStatus = nullptr;
    ImagePreview* imgDimensions = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkStripFileExtensions = nullptr;
    QCheckBox* chkConvertUnderscoresToSpaces = nullptr;
    QCheckBox* chkConvert20ToSpace = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboConvertCase = nullptr;

    // Page 7, "Help".
    QLabel* Label6 = nullptr;
    QPlainTextEdit* txtHelp = nullptr;
};

// The captions of cmdDoList at rest and during a run: Alt with the same letter starts a list and
// stops it.
inline constexpr char kCreateListCaption[] = "C&reate List";
inline constexpr char kAbortCaption[] = "Abo&rt";

// Builds every control on window (growing from its designed size, anchored to its edges) with its
// caption, default, tooltip and enabled state, placed as designed and scaled to the fonts. Each
// control has an accessible name (its caption, its label's text or what it holds), and Tab goes
// through each page from top left to bottom right, then through the row below the tabs.
// Returns the size of the designed layout, the smallest the window takes.
QSize buildMainWindow(QWidget* window, MainControls& c);

// The themes of the main window: list, load, create, and the automatic saves.

#include "ThemeController.h"

#include "controls/ListFileName.h"
#include "controls/ValueStore.h"
#include "dialogs/Dialogs.h"
#include "files/AtomicFile.h"
#include "mainwindow/ControlBinding.h"
#include "mainwindow/MainControls.h"
#include "run/StatusText.h"
#include "widgets/ItemTexts.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

ThemeController::ThemeController(MainControls& c, const ControlBinding& binding, ProgramFolder folder,
                                 StatusLine status, QWidget* window)
    : QObject(window), m_c(c), m_binding(binding), m_folder(std::move(folder)), m_status(std::move(status)),
      m_window(window)
{
    connect(c.cboTheme, &QComboBox::currentIndexChanged, this, &ThemeController::cboThemeClick);
    connect(c.cmdThemeNew, &QPushButton::clicked, this, &ThemeController::cmdThemeNewClick);
    connect(c.cmdThemeLoad, &QPushButton::clicked, this, &ThemeController::cmdThemeLoadClick);
    connect(c.cmdThemeSave, &QPushButton::clicked, this, &ThemeController::cmdThemeSaveClick);
    for (const ControlRow& row : controlTable()) {
        if (row.store != ControlStore::WithTheme)
            continue;
        m_binding.onChange(row, this, [this, &row] {
            if (m_loading)
                return;
            m_binding.read(row, m_edited);
            autoSave(QString::fromLatin1(row.section), QString::fromLatin1(row.key),
                     storedTextOf(row, m_edited));
        });
    }
}

QStringList ThemeController::fillThemeList()
{
    MainControls& c = m_c;
    QStringList names = ThemeFile::themeNamesInFolder(m_folder.themesFolder());
    if (names.isEmpty())
        names.append(ThemeFile::kDefaultThemeName);
    // Filling the list is not a choice of theme: only a selection afterwards loads one.
    const QSignalBlocker blocker(c.cboTheme);
    c.cboTheme->clear();
    c.cboTheme->addItems(names);
    c.cboTheme->setCurrentIndex(-1);
    return names;
}

void ThemeController::LoadThemes()
{
    const QStringList names = fillThemeList();
    const QScopedValueRollback startUp(m_choosing, false);
    selectTheme(rememberedThemeIndex(names, m_folder.iniFile()));
}

QString ThemeController::currentThemeName() const
{
    return m_c.cboTheme->currentText();
}

void ThemeController::selectTheme(int index)
{
    QComboBox* box = m_c.cboTheme;
    if (box->currentIndex() == index)
        cboThemeClick();
    else
        box->setCurrentIndex(index); // loads through currentIndexChanged
}

void ThemeController::setThemeFile(const QString& path)
{
    if (path != m_themeIni)
        m_failureShown = false;
    m_themeIni = path;
}

void ThemeController::giveListFileTheExtension(const QString& extension)
{
    QStringList themes;
    for (int i = 0; i < m_c.cboTheme->count(); ++i)
        themes.append(m_c.cboTheme->itemText(i));
    const QString name = m_c.txtOutputFile->text();
    const QString renamed = listFileForTheme(name, extension, m_folder, themes);
    if (renamed != name)
        m_c.txtOutputFile->setText(renamed);
}

void ThemeController::cboThemeClick()
{
    MainControls& c = m_c;
    const int index = c.cboTheme->currentIndex();
    if (index < 0)
        return;
    setThemeFile(m_folder.themeFile(c.cboTheme->currentText()));
    const QString file = m_themeIni;

    // Loading is not an edit: the controls' change events save nothing while it runs, so the
    // theme file stays byte for byte as it was (its line ends, its encoding, its missing keys).
    const QScopedValueRollback loading(m_loading, true);
    ControlValues values;
    loadThemeValues(file, values, ThemeParts::KeptWithTheme);
    m_binding.show(values, ControlStore::WithTheme);
    giveListFileTheExtension(values.listExtension);
    {
        const QSignalBlocker find(c.lvwFind);
        const QSignalBlocker replace(c.lvwReplace);
        c.lvwFind->clear();
        c.lvwReplace->clear();
        c.lvwFind->addItems(values.findTexts);
        c.lvwReplace->addItems(values.replaceTexts);
    }

    // Without a Settings folder the position is not remembered; the user can do nothing about
    // it here, and the theme itself is loaded.
    storeSetting(Setting::SelectedTheme, QString::number(index), m_folder.iniFile());
    // The index is still written for older readers; the name, once it is stored, is read first.
    if (m_choosing || !readSetting(Setting::SelectedThemeName, m_folder.iniFile(), QString()).isEmpty())
        storeSetting(Setting::SelectedThemeName, c.cboTheme->currentText(), m_folder.iniFile());
}

void ThemeController::showThemeList(const QString& name)
{
    const QStringList names = fillThemeList();
    selectTheme(std::max(0, int(names.indexOf(name))));
}

namespace {

// The bytes of a theme file; a theme not yet written (the default one) is an empty Header.
bool themeBytes(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        *bytes = "[Header]\r\nHeader Main=\r\n";
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

void ThemeController::cmdThemeLoadClick()
{
    // The starter themes as shipped stay at hand, so a changed one can be brought back.
    const QString picked = DialogLayer::current().pickOpenFile(
        m_window, QStringLiteral("Load Theme..."), m_folder.themesFolder(),
        QStringLiteral("Themes (*.txt);;All files (*)"),
        {m_folder.starterThemesFolder(), m_folder.themesFolder()});
    if (picked.isEmpty())
        return;
    const QString name = QFileInfo(picked).completeBaseName();
    const ThemeFile::TitleCheck check = ThemeFile::checkNewThemeTitle(name, {}, m_folder);
    if (check == ThemeFile::TitleCheck::Empty || check == ThemeFile::TitleCheck::Unsafe) {
        m_status(ThemeFile::titleRefusal(check, forStatus(name)));
        return;
    }
    const QString target = m_folder.themeFile(name);
    if (!sameFile(picked, target)) {
        if (QFileInfo::exists(target) &&
            !DialogLayer::current().askYesNo(
                m_window, QStringLiteral("Load Theme..."),
                QStringLiteral("A theme named \"%1\" exists already. Replace it?").arg(name),
                DialogLayer::Default::No))
            return;
        QByteArray bytes;
        QString error;
        if (!themeBytes(picked, &bytes, &error) || !writeFileAtomically(target, bytes, &error)) {
            m_status(QStringLiteral("Theme ") + forStatus(name) + QStringLiteral(" could not be loaded (") +
                     forStatus(error) + QStringLiteral(")."));
            return;
        }
    }
    const QScopedValueRollback choosing(m_choosing, true);
    showThemeList(name);
    m_status(QStringLiteral("Theme ") + forStatus(name) + QStringLiteral(" loaded..."));
}

void ThemeController::cmdThemeSaveClick()
{
    const QString current = currentThemeName();
    QString path = DialogLayer::current().pickSaveFile(m_window, QStringLiteral("Save Theme..."),
                                                       m_folder.themesFolder(),
                                                       m_folder.themeFile(current + QStringLiteral(" copy")));
    if (path.isEmpty())
        return;
    // A theme is listed by its ".txt" name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    if (!sameFile(path, m_themeIni)) {
        QByteArray bytes;
        QString error;
        if (!themeBytes(m_themeIni, &bytes, &error) || !writeFileAtomically(path, bytes, &error)) {
            m_status(QStringLiteral("The theme could not be saved to ") + forStatus(path) +
                     QStringLiteral(" (") + forStatus(error) + QStringLiteral(")."));
            return;
        }
    }
    // A copy in the Themes folder is listed and becomes the current theme, so the next change
    // goes into the copy.
    const QString name = QFileInfo(path).completeBaseName();
    if (sameFile(path, m_folder.themeFile(name)) && QFileInfo(path).suffix() == QLatin1String("txt")) {
        const QScopedValueRollback choosing(m_choosing, true);
        showThemeList(name);
    }
    m_status(QStringLiteral("Theme saved to ") + forStatus(path) + QStringLiteral("..."));
}

void ThemeController::cmdThemeNewClick()
{
    MainControls& c = m_c;
    const QString title =
        DialogLayer::current().promptText(m_window, QStringLiteral("Enter a title for this new theme..."),
                                          QStringLiteral("New Theme..."), QString());

    const ThemeFile::TitleCheck check = ThemeFile::checkNewThemeTitle(title, itemTexts(c.cboTheme), m_folder);
    if (check != ThemeFile::TitleCheck::Accepted) {
        m_status(ThemeFile::titleRefusal(check, forStatus(title)));
        return;
    }

    const QString path = m_folder.themeFile(title);
    QString error;
    if (!createThemeFile(path, &error)) {
        m_status(QStringLiteral("New theme ") + forStatus(title) + QStringLiteral(" could not be created (") +
                 forStatus(error) + QStringLiteral(")."));
        return;
    }
    {
        const QSignalBlocker blocker(c.cboTheme); // an empty list would select the new entry itself
        c.cboTheme->addItem(title);
    }
    selectTheme(c.cboTheme->count() - 1);
    m_status(QStringLiteral("New ") + forStatus(title) + QStringLiteral(" theme created and loaded..."));
}

ThemeController::WriteResult ThemeController::writeToTheme(const QString& section, const QString& key,
                                                           const QString& value, QString* error)
{
    const QString file = m_themeIni;
    if (file.isEmpty())
        return WriteResult::NoTheme;
    if (!storeThemeValue(section, key, value, file, error))
        return WriteResult::Failed;
    m_failureShown = false;
    return WriteResult::Written;
}

QString ThemeController::saveFailureText(const QString& reason) const
{
    return QStringLiteral("Changes could not be saved to ") + forStatus(m_themeIni) + QStringLiteral(" (") +
           forStatus(reason) + QStringLiteral(").");
}

void ThemeController::autoSave(const QString& section, const QString& key, const QString& value)
{
    if (m_loading)
        return;
    QString error;
    if (writeToTheme(section, key, value, &error) != WriteResult::Failed || m_failureShown)
        return;
    // Shown once: the editors keep the text, and a message on every keystroke would say nothing new.
    m_failureShown = true;
    m_status(saveFailureText(error));
}

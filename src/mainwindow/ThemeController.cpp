// The themes of the main window: list, load, create, and the automatic saves.

#include "ThemeController.h"

#include "controls/ValueStore.h"
#include "dialogs/Dialogs.h"
#include "mainwindow/ControlBinding.h"
#include "mainwindow/MainControls.h"
#include "run/StatusText.h"
#include "widgets/ItemTexts.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <utility>

ThemeController::ThemeController(MainControls& c, const ControlBinding& binding, ProgramFolder folder,
                                 StatusLine status, QWidget* window)
    : QObject(window), m_c(c), m_binding(binding), m_folder(std::move(folder)), m_status(std::move(status)),
      m_window(window)
{
    connect(c.cboTheme, &QComboBox::currentIndexChanged, this, &ThemeController::cboThemeClick);
    connect(c.cmdThemeNew, &QPushButton::clicked, this, &ThemeController::cmdThemeNewClick);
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

void ThemeController::LoadThemes()
{
    MainControls& c = m_c;
    QStringList names = ThemeFile::themeNamesInFolder(m_folder.themesFolder());
    if (names.isEmpty())
        names.append(ThemeFile::kDefaultThemeName);
    {
        // Filling the list is not a choice of theme: only the selection below loads one.
        const QSignalBlocker blocker(c.cboTheme);
        c.cboTheme->clear();
        c.cboTheme->addItems(names);
        c.cboTheme->setCurrentIndex(-1);
    }
    const int index = ThemeFile::selectedThemeIndex(readSetting(Setting::SelectedTheme, m_folder.iniFile()),
                                                    c.cboTheme->count());
    selectTheme(index);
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

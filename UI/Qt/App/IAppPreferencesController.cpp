/*
 * Builds the preferences window and moves values between its pages and the settings. A click on a
 * toolbar button carries its tag to showTabWithTag(), which sets the buttons and switches the
 * stacked page. showWindow() refills the pages before showing them, and ok() closes the window
 * only if applyPreferences() succeeds. One number serves as the Tab value, the index in
 * kToolbarItems, the button's tag and the position in m_tabView, so these four must stay in step.
 */
#include "UI/Qt/App/IAppPreferencesController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAP3DController.h"
#include "UI/Qt/App/IAPImportPrefsController.h"
#include "UI/Qt/App/IAPMiscController.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IAppPreferencesButton.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <iterator>

namespace quillo {

using namespace zelkcore;

namespace {

// Describes one toolbar button. The texts are the untranslated keys, localized when the button is
// made; the label also goes untranslated into the statistics.
struct ToolbarItem {
    const char* label;
    const char* toolTip;
    const char* image;
    // Where the resources have no image of that name.
    const char* themeIcon;
    // Last resort, when the icon theme has no themeIcon either.
    QStyle::StandardPixmap styleIcon;
    const char* name;
};

// Must be in the order of the Tab enum, because createToolbar() uses the position as the tag:
// Import stands at 1, which is kTabImport.
constexpr ToolbarItem kToolbarItems[] = {
    {"3D Settings", "Set 3D View settings", "prefs_3D", "preferences-desktop-display", QStyle::SP_ComputerIcon,
     "prefs3DButton"},
    {"Import", "Set Import Settings", "prefs_import", "document-import", QStyle::SP_DialogOpenButton,
     "prefsImportButton"},
    {"Miscellaneous", "Set miscellaneous settings", "prefs_misc", "preferences-other",
     QStyle::SP_FileDialogDetailedView, "prefsMiscButton"},
};

constexpr int kIconSide = 32;

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// Tries the named resource first, then the desktop's icon theme, then the widget style. Only the
// last two are rendered at kIconSide; a named image keeps its own size.
QImage toolbarImage(const ToolbarItem& item) {
    const QPixmap named = UIUtils::namedPixmap(item.image);
    if (!named.isNull())
        return named.toImage();
    QIcon icon = QIcon::fromTheme(QLatin1String(item.themeIcon));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(item.styleIcon);
    return icon.pixmap(kIconSide, kIconSide).toImage();
}

// The QPointer turns null by itself when the window is deleted, whoever deletes it, so the next
// request makes a new window instead of returning a dangling pointer.
QPointer<IAppPreferencesController>& shared() {
    static QPointer<IAppPreferencesController> s_shared;
    return s_shared;
}

} // namespace

IAppPreferencesController* IAppPreferencesController::sharedAppPreferencesController() {
    if (!shared())
        shared() = new IAppPreferencesController;
    return shared();
}

// Deleting a null pointer does nothing, so this may be called when the window was never made, or
// twice.
void IAppPreferencesController::destroySharedAppPreferencesController() { delete shared().data(); }

IAppPreferencesController::IAppPreferencesController(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AppPreferences"));
    setWindowTitle(localized("Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("App Preferences Toolbar"));
    layout->addWidget(bar);

    m_tabView = new QStackedWidget;
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_3dSubview = new IAP3DController;
    m_importPrefsSubview = new IAPImportPrefsController;
    m_miscSubview = new IAPMiscController;
    // The pages go in by Tab value, since their position is what showTabWithTag() selects by.
    m_tabView->addWidget(m_3dSubview);
    m_tabView->addWidget(m_importPrefsSubview);
    m_tabView->addWidget(m_miscSubview);
    layout->addWidget(m_tabView, 1);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("helpButton"));
    help->setToolTip(localized("Help"));
    connect(help, &QPushButton::clicked, this, [this] { helpPressed(); });
    auto* cancelButton = new QPushButton(localized("Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    auto* okButton = new QPushButton(localized("OK"));
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);

    // The last three calls depend on what came before: updateControls() needs the three pages, and
    // showTabWithTag() needs the buttons that createToolbar() adds to m_toolbarButtons.
    updateControls();
    createToolbar(bar);
    showTabWithTag(kTab3D);
}

void IAppPreferencesController::createToolbar(QWidget* bar) {
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    // The stretches on both sides of this loop keep the buttons centred in the bar.
    for (int tag = 0; tag < int(std::size(kToolbarItems)); ++tag) {
        const ToolbarItem& item = kToolbarItems[tag];
        auto* button = new IAppPreferencesButton(toolbarImage(item), localized(item.label), tag, bar);
        button->setObjectName(QLatin1String(item.name));
        button->setToolTip(localized(item.toolTip));
        if (tag == kTabImport)
            button->setMinimumSize(100, 32);
        // The handler receives the button itself, and its tag is read at the click.
        connect(button, &QToolButton::clicked, this, [this, button] { changeTabToolbarAction(button); });
        layout->addWidget(button);
        m_toolbarButtons.push_back(button);
    }
    layout->addStretch();
}

void IAppPreferencesController::changeTabToolbarAction(IAppPreferencesButton* sender) { showTabWithTag(sender->tag()); }

int IAppPreferencesController::selectedTab() const { return m_tabView->currentIndex(); }

void IAppPreferencesController::showTabWithTag(int tag) {
    // Turning every button on or off here keeps them exclusive, a click on the shown one included.
    for (IAppPreferencesButton* button : m_toolbarButtons)
        button->setChecked(button->tag() == tag);
    // The first page added to a stack becomes current by itself, so the constructor's call for
    // kTab3D ends here with only the buttons set. A tag out of range also leaves the page
    // unchanged.
    if (tag == m_tabView->currentIndex() || tag < 0 || tag >= m_tabView->count())
        return;
    m_tabView->setCurrentIndex(tag);
    // The cast relies on m_tabView holding nothing but preference pages.
    if (auto* page = static_cast<IAppPreferencesSubview*>(m_tabView->currentWidget()))
        page->becameActive();
    CStatisticsCollector::collectCustomEvent("App Settings Tab Changed", "Tab", kToolbarItems[tag].label);
}

void IAppPreferencesController::showWindow() {
    // The window is reused, so edits left over from a cancelled session are replaced by the stored
    // settings before it appears.
    updateControls();
    show();
    raise();
    activateWindow();
}

void IAppPreferencesController::updateControls() {
    m_3dSubview->updateControls();
    m_importPrefsSubview->updateControls();
    m_miscSubview->updateControls();
}

// Pages are stored one after another without rollback: if the import page refuses, the
// miscellaneous page has already stored its values, the 3D page is not asked, and synchronize() is
// not reached.
int32_t IAppPreferencesController::applyPreferences() {
    for (IAppPreferencesSubview* page : {static_cast<IAppPreferencesSubview*>(m_miscSubview),
                                         static_cast<IAppPreferencesSubview*>(m_importPrefsSubview),
                                         static_cast<IAppPreferencesSubview*>(m_3dSubview)})
        if (page->applyPreferences() != 0)
            return -1;
    if (CSettings* settings = CSettings::getSingleton())
        settings->synchronize();
    return 0;
}

void IAppPreferencesController::ok() {
    // A refusal keeps the window open with the entered values still in the controls.
    if (applyPreferences() == 0)
        close();
}

void IAppPreferencesController::cancel() { close(); }

void IAppPreferencesController::helpPressed() { IAppDelegate::showHelpWithAnchor("ui_preferences_html"); }

} // namespace quillo

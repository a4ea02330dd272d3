// The application's own menu commands: help, the about panel, the product page, the windows made
// elsewhere, the library backup and restore items, and the filter every menu goes through.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Views/I3DHelpInstructor.h"
#include "UI/Qt/App/I3DWarehouseBrowser.h"
#include "UI/Qt/App/IAboutController.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppPreferencesController.h"
#include "UI/Qt/App/IDownloadsWindowController.h"
#include "UI/Qt/App/IHelpWindow.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// The function-local static is created on first call, so one opener is shared by the setter and
// openUrl without depending on static initialisation order.
IAppDelegate::UrlOpener& urlOpener() {
    static IAppDelegate::UrlOpener s_opener;
    return s_opener;
}

// isApplicationAction looks names up here, while validateApplicationItem and
// performApplicationAction spell the same names in their own chains. A new command needs an entry
// in all three: without its validate branch the item stays disabled, without its perform branch a
// click does nothing.
constexpr const char* kApplicationActions[] = {
    "runAssistant",      "backupLibrary",      "restoreLibrary",     "showAppPreferencesWindow",
    "showDownloadsWindow", "showWelcomeDialog", "libShowWarehouse3D", "showHelp",
    "showOrHideHelpInstructor", "showTutorialWindow", "checkForUpdate", "aboutWindow",
};

// The items the menus never show: their pages are not this edition's.
constexpr const char* kRemovedActions[] = {"goToProductSite", "goToUsefulOnlineResources", "sendFeedback",
                                           "toYoutube"};

constexpr const char* kHelpContents = "index.html";

// The parameter is unsigned char because std::isalnum is undefined for negative values, which a
// byte of UTF-8 text can be as a plain char. The narrow character set also lets the anchor go into
// the quoted search text and the URL fragment without escaping.
bool isAnchor(const std::string& anchor) {
    return !anchor.empty() && std::all_of(anchor.begin(), anchor.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// A plain text search over the whole page. The closing quote makes the match exact: "plan" does
// not match id="plan_view". An id in single quotes is not found, and a page that cannot be opened
// reads as empty text and gives false.
bool pageHoldsAnchor(const fs::path& page, const std::string& anchor) {
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("id=\"" + anchor + "\"") != std::string::npos;
}

// Titles without the placeholder are left untouched, so filtering the same menu again does no
// harm.
void replaceName(QAction* item, const std::string& name) {
    QString title = item->text();
    if (title.contains(QLatin1String("<ApplicationName>")))
        item->setText(title.replace(QLatin1String("<ApplicationName>"), QString::fromStdString(name)));
}

// The model browser, whose import settings button shows that page of the preferences.
void showModelBrowser(int senderTag) {
    I3DWarehouseBrowser* browser = I3DWarehouseBrowser::shared3DWarehouseBrowser();
    // The browser is shared, so a property on it remembers that the signal is connected. Without
    // it every opening would add a connection, and one request would run the handler several
    // times.
    if (!browser->property("quilloPreferencesConnected").toBool()) {
        browser->setProperty("quilloPreferencesConnected", true);
        QObject::connect(browser, &I3DWarehouseBrowser::preferencesRequested, browser, [](int tab) {
            IAppPreferencesController* preferences = IAppPreferencesController::sharedAppPreferencesController();
            preferences->showTabWithTag(tab);
            preferences->showWindow();
        });
    }
    browser->showWindow(senderTag);
}

} // namespace

bool IAppDelegate::isApplicationAction(const std::string& action) {
    return std::find_if(std::begin(kApplicationActions), std::end(kApplicationActions),
                        [&](const char* known) { return action == known; }) != std::end(kApplicationActions);
}

bool IAppDelegate::validateApplicationItem(QAction* item) {
    if (!item)
        return false;
    const std::string action = item->objectName().toStdString();
    // An action that matches no branch below stays disabled.
    bool enabled = false;
    if (action == "showOrHideHelpInstructor") {
        // The title names what a click would do, so it follows the window's visibility and not the
        // stored setting.
        const bool visible = isHelpInstructorVisible();
        item->setText(QString::fromStdString(CXLocalizedString(visible ? "Hide Help Instructor" : "Show Help Instructor")));
        applyUid(item, visible ? "cmd_HideHelpInstructor" : "cmd_ShowHelpInstructor");
        enabled = !isThereAnyModal() && canMakeHelpInstructor();
    } else if (action == "backupLibrary" || action == "restoreLibrary") {
        enabled = canRunLibraryCommand();
    } else if (action == "showAppPreferencesWindow") {
        enabled = !isThereAnyModal() && canMakeWindow(ForwardWindow::Preferences);
    } else if (action == "runAssistant") {
        enabled = !isThereAnyModal() && canMakeWindow(ForwardWindow::Assistant);
    } else if (action == "checkForUpdate") {
        enabled = !isThereAnyModal();
    } else if (action == "showDownloadsWindow") {
        enabled = canMakeWindow(ForwardWindow::Downloads);
    } else if (action == "showWelcomeDialog" || action == "showTutorialWindow") {
        enabled = canMakeWindow(ForwardWindow::Welcome);
    } else if (action == "libShowWarehouse3D") {
        enabled = canMakeWindow(ForwardWindow::Warehouse3D);
        // An empty reason clears the status tip and puts the item's own title back as the tool
        // tip, so an old reason does not linger once the browser is available.
        const QString reason = QString::fromStdString(I3DWarehouseBrowser::unavailableReason());
        item->setStatusTip(reason);
        item->setToolTip(reason.isEmpty() ? item->text() : reason);
    } else if (action == "showHelp") {
        // The empty string is not an anchor, so no page is read here: the answer depends just on
        // whether the contents page exists.
        enabled = !helpPageForAnchor(std::string()).empty();
    } else if (action == "aboutWindow") {
        enabled = true;
    }
    item->setEnabled(enabled);
    return enabled;
}

// An unknown action does nothing. The last two branches ask canMakeWindow again, since a command
// may arrive without its menu item having been validated. The sender's tag matters to the model
// browser alone.
void IAppDelegate::performApplicationAction(const std::string& action, int senderTag) {
    if (action == "backupLibrary")
        backupLibrary();
    else if (action == "restoreLibrary")
        restoreLibrary();
    else if (action == "showHelp")
        showHelpWithAnchor("quillo_help");
    else if (action == "showOrHideHelpInstructor")
        showOrHideHelpInstructor();
    else if (action == "checkForUpdate")
        checkForUpdate();
    else if (action == "aboutWindow")
        aboutWindow();
    else if (action == "runAssistant")
        runAssistant();
    else if (action == "showWelcomeDialog")
        showWelcomeDialog();
    else if (action == "showTutorialWindow")
        showTutorialWindow();
    else if (action == "showAppPreferencesWindow")
        IAppPreferencesController::sharedAppPreferencesController()->showWindow();
    else if (action == "libShowWarehouse3D" && canMakeWindow(ForwardWindow::Warehouse3D))
        showModelBrowser(senderTag);
    else if (action == "showDownloadsWindow" && canMakeWindow(ForwardWindow::Downloads))
        showDownloadsWindow();
}

void IAppDelegate::showDownloadsWindow() {
    if (!m_downloads)
        m_downloads = std::make_unique<IDownloadsWindowController>();
    m_downloads->showDownloads();
}

void IAppDelegate::editionDependModifyMenu(QMenu* menu) {
    if (!menu)
        return;
    const CSettings* settings = CSettings::getSingleton();
    // Without settings the program counts as outside development mode, so the development import
    // goes.
    const bool development = settings && settings->APGetDevelopmentMode();
    // The loop walks its own copy of the list, so removing actions from the menu does not disturb
    // it.
    QList<QAction*> items = menu->actions();
    // The last item kept, not the last one seen. For "A, separator, sendFeedback, separator, B" it
    // is still the first separator when the second comes, so the second is dropped and "A,
    // separator, B" remains.
    QAction* previous = nullptr;
    // An action the menu does not own may be in use elsewhere, so it is taken out but not deleted.
    // An owned one is deleted later, from the event loop, so pointers to it stay good during this
    // pass.
    const auto drop = [menu](QAction* item) {
        menu->removeAction(item);
        if (item->parent() == menu)
            item->deleteLater();
    };
    for (QAction* item : items) {
        // A submenu is filtered by recursion and is itself kept, even when nothing is left in it.
        // It counts as a kept item, so a separator after it stays.
        if (QMenu* submenu = item->menu()) {
            editionDependModifyMenu(submenu);
            previous = item;
            continue;
        }
        const std::string action = item->objectName().toStdString();
        if (action == "aboutWindow" || action == "terminate" || action == "hide" || action == "showHelp")
            replaceName(item, CXSettings::getFullApplicationName());
        else if (action == "goToProductSite")
            replaceName(item, CXSettings::getBaseApplicationName());
        const bool removed =
            (item->isSeparator() && (!previous || previous->isSeparator())) ||
            (action == "import3DMesh" && !development) ||
            std::find_if(std::begin(kRemovedActions), std::end(kRemovedActions),
                         [&](const char* name) { return action == name; }) != std::end(kRemovedActions);
        if (removed) {
            drop(item);
            continue;
        }
        previous = item;
    }
    // Doubled separators went in the loop, so at most one can be left at the end.
    if (previous && previous->isSeparator())
        drop(previous);
}

// --- Help ---

std::string IAppDelegate::getHelpBookFolder() {
    const std::string& resources = CXSettings::getApplicationResourcesPath();
    return resources.empty() ? std::string() : resources + "/Help";
}

std::string IAppDelegate::helpPageForAnchor(const std::string& anchor) {
    const std::string folder = getHelpBookFolder();
    // With an error code these file system calls report a missing or unreadable folder by their
    // result instead of throwing.
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return std::string();
    if (isAnchor(anchor)) {
        std::vector<fs::path> pages;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".html")
                pages.push_back(entry.path());
        // Directory order is unspecified. Sorting makes the choice stable when two pages hold the
        // same anchor: "a.html" wins over "b.html".
        std::sort(pages.begin(), pages.end());
        for (const fs::path& page : pages)
            if (pageHoldsAnchor(page, anchor))
                return page.string();
    }
    // Reached for an anchor that is malformed or empty as well as for one no page holds.
    const fs::path contents = fs::path(folder) / kHelpContents;
    return fs::is_regular_file(contents, error) ? contents.string() : std::string();
}

bool IAppDelegate::showHelpWithAnchor(const std::string& anchor) {
    // Counted before the page is looked up, so a request that ends in the alert is counted too.
    CStatisticsCollector::collectCustomEvent("Show Help", "Launch Place", "Context Help");
    const std::string page = helpPageForAnchor(anchor);
    if (page.empty()) {
        const std::string folder = getHelpBookFolder();
        IAlert::run(nullptr, {CXLocalizedString("The help pages cannot be found."),
                              folder.empty() ? CXLocalizedString("The program's resources are missing.")
                                             : "They belong in \u201C" + folder + "\u201D.",
                              {}});
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
    // The page may be the contents page standing in for an unknown anchor, so it is searched again
    // and gets a fragment only if it really holds the id.
    if (isAnchor(anchor) && pageHoldsAnchor(page, anchor))
        url.setFragment(QString::fromStdString(anchor));
    // Without a web browser the program shows its pages itself.
    if (!openUrl(url)) {
        CXLogMessage(0, "The help opens in the program's own window: no web browser took %s", page.c_str());
        IHelpWindow::showPage(url);
    }
    return true;
}

void IAppDelegate::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

bool IAppDelegate::openUrl(const QUrl& url) {
    // Checked before the opener, so a replacement opener never receives an empty or invalid
    // address either.
    if (!url.isValid() || url.isEmpty())
        return false;
    // An empty function counts as no opener, so setting one brings the desktop back.
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

std::string IAppDelegate::productSiteURL() {
    return CXSettings::getStringValueForKey("VSProductSiteURL", "https://quillo.example/");
}

void IAppDelegate::checkForUpdate() { openUrl(QUrl(QString::fromStdString(productSiteURL()))); }

// --- The help instructor ---

bool IAppDelegate::isHelpInstructorVisible() const {
    // The hook is tested first because calling an empty std::function throws. Without hooks the
    // instructor counts as hidden.
    return m_helpInstructor.isVisible && m_helpInstructor.isVisible();
}

void IAppDelegate::showHelpInstructor(bool show) {
    // The first test also guarantees that the show hook called at the end is set.
    if (!canMakeHelpInstructor() || isHelpInstructorVisible() == show)
        return;
    if (show)
        CStatisticsCollector::collectCustomEvent("Show Help Instructor");
    // Stays empty when a link in the chain is missing: no front window, project, controller or
    // view. The hook is called all the same, so it must accept an empty id.
    std::string helpID;
    if (IMainWindow* window = topMainWindow())
        if (const UIController* controller = window->getProject() ? window->getProject()->getUIController() : nullptr)
            if (const CViewResourcer* view = controller->getFirstViewResourcer())
                helpID = view->getHelpInstructorStringID();
    m_helpInstructor.show(show, helpID);
}

void IAppDelegate::useHelpInstructorWindow() {
    // Once these hooks are set canMakeHelpInstructor() is true, although the window does not exist
    // yet. They capture this and are stored in the same object.
    setHelpInstructorHooks(
        {[this] { return m_helpInstructorWindow && m_helpInstructorWindow->isVisible(); },
         [this](bool show, const std::string& helpID) {
             // Hiding never creates the window.
             if (!show) {
                 if (m_helpInstructorWindow)
                     m_helpInstructorWindow->hide();
                 return;
             }
             if (!m_helpInstructorWindow)
                 m_helpInstructorWindow = std::make_unique<I3DHelpInstructor>();
             // The content is set before the window shows, so it does not appear with the previous
             // tool's page.
             m_helpInstructorWindow->updateContentByHelpID(helpID);
             m_helpInstructorWindow->showWindow();
         }});
}

void IAppDelegate::helpInstructorToolChanged(const std::string& helpID) {
    // Goes to the program's own window, not through the hooks. A hidden window is skipped because
    // showing it passes the current id anyway.
    if (m_helpInstructorWindow && m_helpInstructorWindow->isVisible())
        m_helpInstructorWindow->updateContentByHelpID(helpID);
}

void IAppDelegate::showOrHideHelpInstructor() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings || !canMakeHelpInstructor())
        return;
    // The item's title follows the window, so does its action: a stored setting whose window was
    // never shown would otherwise make "Show" hide it.
    const bool shown = isHelpInstructorVisible();
    // The visibility was read once beforehand, as this call changes it. With the window hidden and
    // the setting already true, the window shows and true is stored again.
    showHelpInstructor(!shown);
    settings->APSetShowHelpInstructor(!shown);
}

// --- About ---

void IAppDelegate::aboutWindow() {
    // The controller lives on the stack, so it is gone when the panel closes and every call starts
    // with a new one.
    IAboutController controller;
    controller.showPanel();
}

} // namespace quillo

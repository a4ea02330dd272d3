// The application delegate's start of work: the welcome window, the project gallery and the list
// of recent documents.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/I3DWarehouseBrowser.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAssistantController.h"
#include "UI/Qt/App/ICustomTemplateController.h"
#include "UI/Qt/App/IWelcomeController.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QString>

#include <algorithm>
#include <filesystem>

namespace quillo {

namespace fs = std::filesystem;
using zelkcore::CGlobals;
using zelkcore::CSettings;
using zelkcore::CXSettings;

// Warehouse3D depends on whether its browser is available; the four windows listed below can be
// made regardless, and any other value gives false.
bool IAppDelegate::canMakeWindow(ForwardWindow window) const {
    if (window == ForwardWindow::Warehouse3D)
        return I3DWarehouseBrowser::isAvailable();
    return window == ForwardWindow::Welcome || window == ForwardWindow::Assistant ||
           window == ForwardWindow::Preferences || window == ForwardWindow::Downloads;
}

// Reads the list back, newest first, from one string with a path on each line. Duplicates and
// entries past the limit are dropped here too, so "a\nb\na\n" gives a, b whatever was stored.
std::vector<std::string> IAppDelegate::recentDocuments() {
    const QString stored = QString::fromStdString(CXSettings::getStringValueForKey(kRecentDocumentsKey, ""));
    std::vector<std::string> paths;
    for (const QString& line : stored.split('\n', Qt::SkipEmptyParts))
        if (paths.size() < kMaxRecentDocuments && std::find(paths.begin(), paths.end(), line.toStdString()) == paths.end())
            paths.push_back(line.toStdString());
    return paths;
}

// Moves the path to the front of the stored list: with a, b, c stored, noting c leaves c, a, b.
void IAppDelegate::noteRecentDocument(const std::string& path) {
    // A path with a line break could not be told apart from two.
    if (path.empty() || path.find('\n') != std::string::npos)
        return;
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // Normalising makes different spellings of one path compare equal, as "/p/x/../a" becomes
    // "/p/a". It works on the text alone and does not resolve symbolic links. If no absolute path
    // can be formed, the path is kept as given.
    const std::string entry = error ? path : absolute.lexically_normal().string();
    std::vector<std::string> paths = recentDocuments();
    paths.erase(std::remove(paths.begin(), paths.end(), entry), paths.end());
    paths.insert(paths.begin(), entry);
    // The new entry is already in front, so the cut drops the oldest one.
    if (paths.size() > kMaxRecentDocuments)
        paths.resize(kMaxRecentDocuments);
    std::string joined;
    for (const std::string& p : paths)
        joined += p + "\n";
    CXSettings::setStringValueForKey(joined, kRecentDocumentsKey);
}

// With the key gone, recentDocuments() reads its empty default and returns no paths.
void IAppDelegate::clearRecentDocuments() { CXSettings::removeValueForKey(kRecentDocumentsKey); }

// Returns 2 when the document was opened and -1 otherwise; runAssistant() compares with 2 to
// decide whether the gallery must come back.
int IAppDelegate::openRecentDocument(const std::string& path) {
    std::error_code error;
    // A path that cannot be examined counts as missing, since this overload returns false on an
    // error instead of throwing.
    if (!fs::exists(path, error)) {
        IAlert::run(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                    {CXLocalizedString("The document could not be opened."),
                     CXLocalizedString("The file doesn’t exist.") + "\n" + path,
                     {}});
        return -1;
    }
    return openDocument(path) ? 2 : -1;
}

// Keeps the order of the resource roots, which becomes the order of the gallery's categories. The
// content bundle is used only when no root qualifies.
std::vector<std::string> IAppDelegate::assistantContentLocations() {
    std::vector<std::string> locations;
    for (const CGlobals::ResourceRoot& root : globals().getResourceRoots())
        if (root.second == CGlobals::ContentBundle || root.second == CGlobals::AdditionalContent)
            locations.push_back(root.first);
    if (locations.empty() && !contentBundle().empty())
        locations.push_back(contentBundle());
    return locations;
}

// Returns true when the gallery led to an open document, and false on Cancel or while another
// modal window is up.
bool IAppDelegate::runAssistant() {
    if (isThereAnyModal())
        return false;
    // A choice that cannot be opened has told why; the gallery comes back for another choice.
    for (;;) {
        // Made anew in each round, so a second round shows the recent documents as they are by
        // then.
        IAssistantController gallery(assistantContentLocations(), ICustomTemplateController::customTemplatesFolder(),
                                     recentDocuments(),
                                     frontDocument() ? frontDocument()->getMainWindowController() : nullptr);
        const int result = gallery.showDialog();
        const std::string path = gallery.documentPath();
        switch (result) {
        case IAssistantController::Template:
            if (newDocumentFromTemplate(path))
                return true;
            break;
        case IAssistantController::RecentDocument:
            if (openRecentDocument(path) == 2)
                return true;
            break;
        case IAssistantController::OpenPanel:
            openDocumentsFromPanel();
            // The panel does not bring the gallery back; the answer is whether a document is open
            // afterwards, including one opened earlier.
            return !m_order.empty();
        default:
            return false;
        }
        // Ends the loop instead of raising another gallery once the delegate is marked as
        // destroyed.
        if (m_destroyed)
            return false;
    }
}

bool IAppDelegate::showWelcomeDialog() {
    // The controller is kept for later calls, so its callback is installed once only.
    if (!m_welcome) {
        m_welcome = std::make_unique<IWelcomeController>();
        // Closing the welcome page with nothing open starts the gallery; Cancel there leaves an
        // untitled document rather than no window at all.
        m_welcome->onClosedOnWelcomePage = [this] {
            if (m_destroyed || !m_order.empty() || isThereAnyModal())
                return;
            const CSettings* settings = CSettings::getSingleton();
            // Without settings, or with the startup gallery turned off, this goes straight on to
            // the untitled document.
            if (settings && settings->APGetShowAssistantOnStartup() && runAssistant())
                return;
            // Tested again because the gallery ran in between and may have changed what is open.
            if (m_order.empty())
                newDocument();
        };
    }
    m_welcome->showDialog(0);
    return true;
}

void IAppDelegate::showTutorialWindow() {
    // The first call must go through showWelcomeDialog(), which makes m_welcome and installs its
    // callback; the line below relies on both.
    if (!m_welcome)
        showWelcomeDialog();
    m_welcome->showDialog(1);
}

} // namespace quillo

// The model browser in a web engine view on its own persistent profile. The page may not open
// windows or run plug-ins, local pages may not reach the network, and unknown schemes go nowhere;
// every navigation and download passes the browser's rules first.
#include "UI/Qt/App/I3DWarehouseBrowser.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/QuilloBuildInfo.h"
#include "UI/Qt/App/I3DWarehouseAcceptPrivacyPolicyController.h"
#include "UI/Qt/App/I3DWarehouseRules.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>

namespace quillo {

using zelkcore::CModelBrowserSite;
using zelkcore::CSettings;
using zelkcore::CStatisticsCollector;
using zelkcore::CXSettings;
using Rules = I3DWarehouseRules;

namespace {

// Returns a reference to the one pointer, so that making, destroying and looking up the browser
// share it. It is null until shared3DWarehouseBrowser is first called, and looking here creates
// nothing.
I3DWarehouseBrowser*& sharedBrowser() {
    static I3DWarehouseBrowser* s_browser = nullptr;
    return s_browser;
}

// The profile outlives every page of it; it is made once, for the browser or for forgetting the
// site, and kept until the application ends.
QWebEngineProfile* modelBrowserProfile() {
    // The application object owns the profile, so this pointer turns null by itself when the
    // profile is deleted. A QApplication must exist before the first call.
    static QPointer<QWebEngineProfile> s_profile;
    if (!s_profile) {
        s_profile = new QWebEngineProfile(QString::fromLatin1(I3DWarehouseBrowser::kProfileName), qApp);
        const QString root = QString::fromStdString(CXSettings::getApplicationDataPath()) + "/WebProfiles/" +
                             QString::fromLatin1(I3DWarehouseBrowser::kProfileName);
        // Storage and cache sit side by side in a folder named after the profile. They are set
        // here, before a page is made on the profile.
        s_profile->setPersistentStoragePath(root + "/Storage");
        s_profile->setCachePath(root + "/Cache");
        // Cookies with an expiry date are saved to disk and survive a restart; session cookies
        // stay in memory.
        s_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        QString agent = "Quillov.";
        agent += QString::fromLatin1(QUILLO_SHORT_VERSION);
        s_profile->setHttpUserAgent(agent);
    }
    return s_profile;
}

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

class IWarehousePage : public QWebEnginePage {
public:
    IWarehousePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    // Translates the engine's navigation type into the rules' own kind and lets the rules decide.
    // True loads the address in this page; false leaves the page where it is, whether the address
    // went to the system browser or was refused.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        Rules::NavigationKind kind = Rules::NavigationKind::Other;
        switch (type) {
        case NavigationTypeLinkClicked: kind = Rules::NavigationKind::LinkClicked; break;
        case NavigationTypeTyped: kind = Rules::NavigationKind::Typed; break;
        case NavigationTypeFormSubmitted: kind = Rules::NavigationKind::FormSubmitted; break;
        case NavigationTypeBackForward: kind = Rules::NavigationKind::BackForward; break;
        case NavigationTypeReload: kind = Rules::NavigationKind::Reload; break;
        case NavigationTypeRedirect: kind = Rules::NavigationKind::Redirect; break;
        default: kind = Rules::NavigationKind::Other; break;
        }
        // The rules judge the fully encoded form, and the same text is what the log shows.
        const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
        switch (Rules::decideNavigation(kind, address, isMainFrame)) {
        case Rules::Navigation::Allow: return true;
        case Rules::Navigation::OpenInSystemBrowser: IAppDelegate::openUrl(url); return false;
        // Leaves the switch so that refusals, and not addresses passed to the system browser,
        // reach the log line below.
        case Rules::Navigation::Refuse: break;
        }
        std::fprintf(stderr, "Warehouse navigation refused: %s\n", address.c_str());
        return false;
    }
    // The page opens no windows of its own.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

// The widgets and the page are children of the window and live as long as it does, so their plain
// pointers may be used only while window is not null. window is a guarded pointer for that test.
struct I3DWarehouseBrowser::Private {
    QPointer<QMainWindow> window;
    QWebEngineView* view = nullptr;
    IWarehousePage* page = nullptr;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;
    QToolButton* home = nullptr;
    QToolButton* reload = nullptr;
    QToolButton* preferences = nullptr;
    QLabel* title = nullptr;
    QLabel* linkField = nullptr;
    QProgressBar* loadingStatusBar = nullptr;
    QString urlUnderMouse;
    bool loading = false;
    int progress = 0;
    // Goes up by one with each loadURL, so that a timeout can tell whether its own load is still
    // the latest.
    unsigned loadNumber = 0;
};

// Made on first use. The browser stays owned by this file: callers must not delete it, nor keep
// the pointer past destroyShared3DWarehouseBrowser.
I3DWarehouseBrowser* I3DWarehouseBrowser::shared3DWarehouseBrowser() {
    if (!sharedBrowser())
        sharedBrowser() = new I3DWarehouseBrowser();
    return sharedBrowser();
}

// Does nothing when no browser was made. Clearing the pointer lets a later request make a new one.
void I3DWarehouseBrowser::destroyShared3DWarehouseBrowser() {
    delete sharedBrowser();
    sharedBrowser() = nullptr;
}

// The browser can be used only when a home address is set; showWindow returns without a message
// otherwise, and unavailableReason supplies the text.
bool I3DWarehouseBrowser::isAvailable() { return !CModelBrowserSite::homeAddress().empty(); }

std::string I3DWarehouseBrowser::unavailableReason() {
    return isAvailable() ? std::string() : CXLocalizedString("No model browser address is set");
}

// Looks the browser up without making one, but makes the profile if needed, so that cookies saved
// by an earlier run go too.
void I3DWarehouseBrowser::forgetSite() {
    if (I3DWarehouseBrowser* browser = sharedBrowser())
        if (browser->d->window)
            browser->d->window->close();
    // The profile is the browser's alone and shows only the site: every cookie it holds is the
    // site's.
    modelBrowserProfile()->cookieStore()->deleteAllCookies();
}

// Takes up the address saved last time, after the rules have turned it into a start address;
// without settings they get an empty string. No window or page is made until showWindow.
I3DWarehouseBrowser::I3DWarehouseBrowser() : d(std::make_unique<Private>()) {
    const CSettings* settings = CSettings::getSingleton();
    m_URLString = Rules::startAddress(settings ? settings->APGetWarehouseBrowserLink() : std::string());
}

// A browser that was never shown has no window, and deleting the null pointer does nothing.
I3DWarehouseBrowser::~I3DWarehouseBrowser() {
    // The page goes before the profile; the window takes the sheet and the view with it.
    delete d->window;
    m_acceptPrivacyPolicyController = nullptr;
}

// Null until the browser is first shown.
QMainWindow* I3DWarehouseBrowser::window() const { return d->window; }

namespace {

// The tool bar owns the button. The button shows only an icon, so the tip also serves as its name
// for assistive tools.
QToolButton* toolButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const char* tip) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(localized(tip));
    button->setAccessibleName(localized(tip));
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

// Builds the window once; closing it merely hides it, so a later show finds the same page and
// history. The widgets and the page come first, then the connections that use them, and
// updateControls last, because it touches nearly all of them.
void I3DWarehouseBrowser::makeWindow() {
    if (d->window)
        return;
    auto* window = new QMainWindow(nullptr);
    d->window = window;
    window->setObjectName("warehouseBrowser");
    window->setWindowTitle(QString::fromUtf8(kTitle));
    window->resize(1000, 720);
    auto* bar = new QToolBar(window);
    bar->setObjectName("WarehouseToolbar");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    window->addToolBar(bar);
    d->back = toolButton(bar, "warehouseBack", QStyle::SP_ArrowBack, "Go to the previous page");
    d->forward = toolButton(bar, "warehouseForward", QStyle::SP_ArrowForward, "Go to the next page");
    d->home = toolButton(bar, "warehouseHome", QStyle::SP_DirHomeIcon, "Go to the home page");
    d->title = new QLabel(QString::fromUtf8(kTitle), bar);
    d->title->setObjectName("warehouseTitle");
    d->title->setAlignment(Qt::AlignCenter);
    d->title->setMinimumWidth(100);
    d->title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(d->title);
    d->reload = toolButton(bar, "warehouseReload", QStyle::SP_BrowserReload, "Reload current page");
    d->preferences = toolButton(bar, "warehousePreferences", QStyle::SP_FileDialogDetailedView, "Import Settings");

    // The page belongs to the window and not to the view, which only displays it. It therefore
    // goes with the window, before the profile, as the engine requires.
    d->page = new IWarehousePage(modelBrowserProfile(), window);
    QWebEngineSettings* settings = d->page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The engine's own error page is off because loadFailed reports failures in an alert.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    d->view = new QWebEngineView(window);
    d->view->setObjectName("warehousePage");
    d->view->setPage(d->page);
    // Replaces the engine's context menu with the signal handled below, which offers a menu for
    // links only.
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    window->setCentralWidget(d->view);

    d->linkField = new QLabel(window);
    d->linkField->setObjectName("warehouseStatus");
    d->loadingStatusBar = new QProgressBar(window);
    d->loadingStatusBar->setObjectName("warehouseProgress");
    d->loadingStatusBar->setRange(0, 100);
    d->loadingStatusBar->setMaximumWidth(160);
    d->loadingStatusBar->setTextVisible(false);
    d->loadingStatusBar->hide();
    window->statusBar()->addWidget(d->linkField, 1);
    window->statusBar()->addPermanentWidget(d->loadingStatusBar);
    window->statusBar()->setSizeGripEnabled(false);

    QObject::connect(d->back, &QToolButton::clicked, window, [this] { d->view->back(); });
    QObject::connect(d->forward, &QToolButton::clicked, window, [this] { d->view->forward(); });
    // Goes through setURLString, so the home address also becomes the saved one.
    QObject::connect(d->home, &QToolButton::clicked, window, [this] {
        setURLString(CModelBrowserSite::homeAddress());
        loadURL();
    });
    // One button with two roles: it stops a running load, otherwise it loads m_URLString again.
    // loadURL is used instead of the view's reload to send the headers that ask for a fresh copy.
    QObject::connect(d->reload, &QToolButton::clicked, window, [this] {
        if (d->loading)
            d->view->stop();
        else
            loadURL();
    });
    QObject::connect(d->preferences, &QToolButton::clicked, this, [this] { emit preferencesRequested(1); });
    // The engine sends an empty address when the pointer leaves a link, which brings the load
    // state back into the status bar.
    QObject::connect(d->page, &QWebEnginePage::linkHovered, window, [this](const QString& url) {
        d->urlUnderMouse = url;
        updateControls();
    });
    QObject::connect(d->page, &QWebEnginePage::titleChanged, window, [this](const QString& title) {
        d->title->setText(title.isEmpty() ? QString::fromUtf8(kTitle) : title);
    });
    QObject::connect(d->page, &QWebEnginePage::loadStarted, window, [this] {
        d->loading = true;
        d->progress = 0;
        updateControls();
    });
    QObject::connect(d->page, &QWebEnginePage::loadProgress, window, [this](int progress) {
        d->progress = progress;
        updateControls();
    });
    // The address shown at the end is saved, not the one asked for, so redirects and followed
    // links are remembered. A failed load, or a page whose address is not an allowed https one,
    // leaves the saved address as it was.
    QObject::connect(d->page, &QWebEnginePage::loadFinished, window, [this](bool ok) {
        d->loading = false;
        if (ok) {
            const std::string shown = d->page->url().toString(QUrl::FullyEncoded).toStdString();
            if (CModelBrowserSite::isAllowedHttpsAddress(shown))
                setURLString(shown);
        }
        updateControls();
    });
    // loadFinished tells only that a load failed; this signal also carries the code, the text and
    // whether the error is an HTTP status.
    QObject::connect(d->page, &QWebEnginePage::loadingChanged, window, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            loadFailed(info.errorCode(), info.errorString(), info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain);
    });
    // The position arrives in the view's coordinates, while the menu is placed on the screen. A
    // click away from a link shows nothing.
    QObject::connect(d->view, &QWidget::customContextMenuRequested, window, [this](const QPoint& position) {
        const QWebEngineContextMenuRequest* request = d->view->lastContextMenuRequest();
        if (request && request->linkUrl().isValid() && !request->linkUrl().isEmpty())
            showContextMenuForLink(request->linkUrl(), d->view->mapToGlobal(position));
    });
    // The profile outlives the window. With the window as context the connection ends with it, so
    // the handler can't run on deleted widgets.
    QObject::connect(modelBrowserProfile(), &QWebEngineProfile::downloadRequested, window,
                     [this](QWebEngineDownloadRequest* download) { downloadRequested(download); });
    // Sets the state before anything has loaded: Back and Forward disabled, progress hidden,
    // status "Done".
    updateControls();
}

// Brings up the window and then either loads the page or first asks for consent, in which case
// loading waits for endConsent. A window already visible skips the statistics and the address
// check, but is still raised and, if no consent is due, loaded again.
void I3DWarehouseBrowser::showWindow(int senderTag) {
    if (!isAvailable())
        return;
    makeWindow();
    if (!d->window->isVisible()) {
        // An empty place means the sender has no name for the statistics, so the event is sent
        // without that detail.
        const std::string place = Rules::launchPlace(senderTag);
        if (place.empty())
            CStatisticsCollector::collectCustomEvent("Show Warehouse");
        else
            CStatisticsCollector::collectCustomEvent("Show Warehouse", "Launch Place", place);
        // The fallback to the home address comes before the query is renewed, so the home address
        // gets a renewed query as well.
        if (!CModelBrowserSite::isAllowedHttpsAddress(m_URLString))
            m_URLString = CModelBrowserSite::homeAddress();
        m_URLString = Rules::renewClientTypeQuery(m_URLString);
    }
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
    const CSettings* settings = CSettings::getSingleton();
    // Consent is asked for only when the settings exist, asking is switched on and the last
    // acceptance has expired; otherwise the page loads at once.
    if (!settings || !settings->m_askAccept3DWarehousePrivacyPolicy ||
        !settings->isAccepted3DWarehousePrivacyPolicyDateExpire()) {
        loadURL();
        return;
    }
    // The question is already on screen. Its answer will start the load, so a second request must
    // neither load now nor open another sheet.
    if (m_acceptPrivacyPolicyController)
        return;
    m_acceptPrivacyPolicyController = new I3DWarehouseAcceptPrivacyPolicyController(d->window);
    // Queued, so endConsent runs from the event loop after the dialog has finished emitting the
    // signal, not in the middle of its closing.
    QObject::connect(m_acceptPrivacyPolicyController, &QDialog::finished, this,
                     [this](int code) { endConsent(code); }, Qt::QueuedConnection);
    // Returns at once; the answer arrives in endConsent.
    m_acceptPrivacyPolicyController->open();
}

// Clearing the pointer first of all lets the next showWindow ask again. Only 1 counts as
// acceptance; any other code, such as 0 from closing the sheet, closes the browser window.
void I3DWarehouseBrowser::endConsent(int returnCode) {
    if (m_acceptPrivacyPolicyController) {
        m_acceptPrivacyPolicyController->deleteLater();
        m_acceptPrivacyPolicyController = nullptr;
    }
    if (returnCode == 1) {
        // The time, in seconds since 1970, is what the expiry test in showWindow relies on.
        // Without settings the page still loads, but the answer is not kept.
        if (CSettings* settings = CSettings::getSingleton())
            settings->APSetAccepted3DWarehousePrivacyPolicyDate(int64_t(std::time(nullptr)));
        loadURL();
        return;
    }
    // The window is closed on the next turn of the event loop. The lambda holds its own guarded
    // pointer, which is null if the window has been deleted by then.
    if (d->window)
        QTimer::singleShot(0, d->window, [window = d->window] {
            if (window)
                window->close();
        });
}

// Keeps the address twice: in m_URLString for this browser and in the settings, where the
// constructor finds it next time. Assigning m_URLString directly, as showWindow does, leaves the
// saved one alone.
void I3DWarehouseBrowser::setURLString(const std::string& address) {
    m_URLString = address;
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetWarehouseBrowserLink(address);
}

// Loads m_URLString, so callers set the address first. Nothing happens without a page or an
// address.
void I3DWarehouseBrowser::loadURL() {
    if (!d->page || m_URLString.empty())
        return;
    QWebEngineHttpRequest request(QUrl(QString::fromStdString(m_URLString)));
    request.setHeader("Cache-Control", "no-cache");
    request.setHeader("Pragma", "no-cache");
    d->page->load(request);
    // A page that has not arrived within a minute is given up.
    const unsigned number = ++d->loadNumber;
    // Timers of earlier loads are not cancelled but recognised by number. With load 1 at 0 s and
    // load 2 at 30 s, the first timer fires at 60 s, finds number 2 and does nothing; the second
    // fires at 90 s and gives up load 2 if it is still running. With the window as context, a
    // timer is dropped when the window goes.
    QTimer::singleShot(60 * 1000, d->window, [this, number] {
        if (number == d->loadNumber && d->loading) {
            // A report that the stopped load was aborted carries code -3, which loadFailed
            // ignores, so the user sees the timeout alert alone.
            d->view->stop();
            // This code has no wording of its own: the untranslated alert reads "Error - The
            // request timed out. (error code: -7)."
            loadFailed(-7, localized("The request timed out."), false);
        }
    });
}

// Brings the status bar and the buttons in line with the fields of d, so handlers change those
// fields first and then call this.
void I3DWarehouseBrowser::updateControls() {
    if (!d->window)
        return;
    d->loadingStatusBar->setVisible(d->loading);
    d->loadingStatusBar->setValue(d->progress);
    // A link under the pointer takes precedence over the load state, so its target can be read
    // even while a page is loading.
    if (!d->urlUnderMouse.isEmpty())
        d->linkField->setText(localized("Go to \"%1\"").arg(d->urlUnderMouse));
    else if (d->loading)
        d->linkField->setText(localized("Loading \"%1\"").arg(QString::fromStdString(m_URLString)));
    else
        d->linkField->setText(localized("Done"));
    // Asked anew on each update, since every navigation can change what lies behind and ahead.
    d->back->setEnabled(d->view->history()->canGoBack());
    d->forward->setEnabled(d->view->history()->canGoForward());
    const char* tip = d->loading ? "Stop loading page" : "Reload current page";
    d->reload->setIcon(d->reload->style()->standardIcon(d->loading ? QStyle::SP_BrowserStop : QStyle::SP_BrowserReload));
    d->reload->setToolTip(localized(tip));
    d->reload->setAccessibleName(localized(tip));
}

// Reached from the engine's failure signal and from the timeout in loadURL. It first sorts out the
// codes that need no message, then shows one alert with either the offline text or the general one
// with the code.
void I3DWarehouseBrowser::loadFailed(int code, const QString& description, bool http) {
    // A load that a download interrupted, or that the rules refused, is no failure.
    constexpr int kAborted = -3;
    constexpr int kBlockedByClient = -20;
    constexpr int kInternetDisconnected = -106;
    constexpr int kDisallowedScheme = -301;
    constexpr int kUnknownScheme = -302;
    // An answer with an error status is a page, shown as the server sent it.
    if (http || code == 0 || code == kAborted || code == kBlockedByClient || code == kDisallowedScheme ||
        code == kUnknownScheme)
        return;
    if (!d->window)
        return;
    // The alert is opened without waiting and deletes itself when closed, so the engine's signal
    // handler returns at once. A local object would be gone before the user saw it.
    auto* alert = new QMessageBox(QMessageBox::Critical, QString::fromUtf8(kTitle), QString(), QMessageBox::Ok,
                                  d->window);
    alert->setObjectName("warehouseLoadAlert");
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    if (code == kInternetDisconnected) {
        alert->setText(localized("Internet connection failed"));
        alert->setInformativeText(
            localized("%1 can't open the current page because your computer isn't connected to the Internet.")
                .arg(QString::fromStdString(CXSettings::getFullApplicationName())));
    } else {
        alert->setText(localized("Connection failed"));
        alert->setInformativeText(localized("Error - ") + description + localized(" (error code: %1).").arg(code));
    }
    alert->open();
}

// The link is taken by the menu's actions as a copy, because the engine's request it came from
// need not last until the user chooses.
void I3DWarehouseBrowser::showContextMenuForLink(const QUrl& link, const QPoint& where) {
    auto* menu = new QMenu(d->window);
    menu->setObjectName("WarehouseMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(localized("Open Link in Browser"));
    open->setObjectName("openLinkInBrowser");
    QAction* copy = menu->addAction(localized("Copy Link"));
    copy->setObjectName("copyLink");
    // Only web links go to the system browser, whatever the case of their scheme; choosing this
    // for a mailto link does nothing.
    QObject::connect(open, &QAction::triggered, menu, [link] {
        const QString scheme = link.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            IAppDelegate::openUrl(link);
    });
    // Copies the encoded form, so spaces and other special characters survive pasting.
    QObject::connect(copy, &QAction::triggered, menu,
                     [link] { QApplication::clipboard()->setText(link.toString(QUrl::FullyEncoded)); });
    // Returns at once and places the menu with its first action at the pointer; the menu deletes
    // itself when it closes.
    menu->popup(where, open);
}

// Turns an engine download into one made by the current document. The signal comes from the
// profile, so a download of another page is left alone.
void I3DWarehouseBrowser::downloadRequested(QWebEngineDownloadRequest* download) {
    if (!download || download->page() != d->page)
        return;
    const std::string url = download->url().toString(QUrl::FullyEncoded).toStdString();
    const Rules::Download decision =
        Rules::decideDownload(url, download->mimeType().toStdString(), download->totalBytes());
    // The name is looked for in three steps: the engine's suggestion, the last part of the
    // address, then "Untitled". Each candidate from outside is sanitized first, and an empty
    // result leads to the next step.
    std::string fileName = Rules::sanitizedFileName(download->suggestedFileName().toStdString());
    if (fileName.empty())
        fileName = Rules::sanitizedFileName(download->url().fileName().toStdString());
    if (fileName.empty())
        fileName = "Untitled";
    // The engine keeps nothing: the core downloader fetches the model itself.
    download->cancel();
    // The decision was made above, while the download still had its type and size; only the
    // message depends on the reason for the refusal.
    if (decision != Rules::Download::Accept) {
        std::fprintf(stderr, "Warehouse download refused: %s\n", url.c_str());
        auto* alert = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kTitle),
                                      QString::fromStdString(CXLocalizedString(Rules::refusalMessage(decision).c_str())),
                                      QMessageBox::Ok, d->window);
        alert->setObjectName("warehouseDownloadRefused");
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
        return;
    }
    runDownloadWithURL(url, fileName, Rules::detailsPage(std::string()));
}

// Hands the model to the document in the topmost main window. Returns false when there is no
// application delegate, no main window or no document; otherwise the result is the document's own.
bool I3DWarehouseBrowser::runDownloadWithURL(const std::string& url, const std::string& fileName,
                                             const std::string& detailsUrl) {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    IMainWindow* window = app ? app->topMainWindow() : nullptr;
    MyDocument* document = window ? window->getDocument() : nullptr;
    if (!document)
        return false;
    // The document's window comes in front of the browser, since the model is going there.
    window->raise();
    window->activateWindow();
    // Without a details page the home address stands in, so the document gets an address in either
    // case.
    const std::string details = detailsUrl.empty() ? CModelBrowserSite::homeAddress() : detailsUrl;
    CStatisticsCollector::collectCustomEvent("Warehouse Download");
    return document->downloadObjectWithURL(url, fileName, details);
}

} // namespace quillo

/*
 * Shows welcome and tutorial pages in a dialog and lets links inside them drive the window. A page
 * host asks `applyNavigation` before it shows an address; that either lets the host go on or
 * refuses and queues a command such as closing or going back. `m_startPage`, set by `showDialog`,
 * decides the root page, the way back, the error page and whether closing is reported. The text
 * browser host at the end reads the pages from the pages folder.
 */
#include "UI/Qt/App/IWelcomeController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAppDelegate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace quillo {

namespace fs = std::filesystem;
using zelkcore::CSettings;
using zelkcore::CXSettings;

namespace {

// The name is put in by plain replacement, not by a printf call, so a translation without "%s" is
// harmless and simply shows no name.
std::string withFullName(const char* format) {
    std::string text = CXLocalizedString(format, format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, CXSettings::getFullApplicationName());
    return text;
}

} // namespace

// Only sorts an address into a decision and changes nothing itself. The order counts: addresses
// outside the window are settled first, so a foreign page ending in "#close" can't close the
// dialog.
IWelcomeController::Decision IWelcomeController::decideNavigation(NavigationType type, const QUrl& url,
                                                                  const QUrl& tutorialAddress,
                                                                  const QString& inWindowHost) {
    // `windowWillClose` loads this address to empty the page. It is not of the window's own
    // scheme, so without this test it would be ignored below.
    if (url.scheme() == "about" && url.path() == "blank")
        return Decision::Use;
    const bool inWindow = url.scheme() == kScheme && url.host() == inWindowHost;
    if (!inWindow) {
        // Only a click of the user leaves the window, and only for the web; everything else that
        // would show another site in here (redirects, scripts, forms) is refused.
        const bool web = url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto";
        return type == NavigationType::LinkClicked && web ? Decision::OpenInBrowser : Decision::Ignore;
    }
    // The whole address is compared, query included. A link to the bare tutorial address matches
    // and is reloaded with its language; that reload carries "?lang=en" or the like, no longer
    // matches and falls through to `Use`. Ignoring the query here would make the reload ask for
    // itself forever.
    if (url == tutorialAddress)
        return Decision::LoadTutorial;
    const QString fragment = url.fragment();
    if (fragment == "go_back")
        return Decision::GoBack;
    if (fragment == "close")
        return Decision::Close;
    if (fragment == "try_again")
        return Decision::TryAgain;
    return Decision::Use;
}

std::string IWelcomeController::urlWithLangParam(const std::string& base, const std::string& separator,
                                                 const std::string& language) {
    if (base.empty())
        return {};
    return base + separator + "lang=" + (language.empty() ? std::string("en") : language);
}

std::string IWelcomeController::interfaceLanguage() {
    const QStringList languages = QLocale().uiLanguages();
    QString language = languages.isEmpty() ? QString() : languages.front();
    // Keeps the language and drops script and country, in either spelling: "de-DE" and "de_DE"
    // both give "de".
    language = language.section('-', 0, 0).section('_', 0, 0).toLower();
    // "C" and the like name no language.
    if (language.size() < 2 || language == "c")
        return "en";
    return language.toStdString();
}

std::string IWelcomeController::pagesFolder() { return CXSettings::getApplicationResourcesPath() + "/Welcome"; }

std::string IWelcomeController::welcomeAddress() {
    return CXSettings::getStringValueForKey("VSWelcomeURL", "quillo-content://welcome/welcome.html");
}

std::string IWelcomeController::tutorialAddress() {
    return CXSettings::getStringValueForKey("VSTutorialURL", "quillo-content://welcome/tutorials.html");
}

IWelcomeController::IWelcomeController(QWidget* parent) : QDialog(parent) {
    setObjectName("WelcomeWnd");
    setModal(false);
    resize(900, 640);
    m_host = IWelcomePageHost::create(this);
    // Both callbacks are in place before the first load, since `load` in the text browser host
    // asks `navigation` at once.
    m_host->navigation = [this](NavigationType type, const QUrl& url) { return applyNavigation(type, url); };
    m_host->failed = [this](const QUrl& url) { showErrorPage(url); };
    m_showOnStartup = new QCheckBox(QString::fromStdString(withFullName("Show when %s opens")));
    m_showOnStartup->setObjectName("showOnStartup");
    if (CSettings* settings = CSettings::getSingleton())
        m_showOnStartup->setChecked(settings->APGetShowWelcomeDialog());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showOnStartup);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_host->widget(), 1);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { onOk(); });
    // Escape closes as the close box does, wherever the focus is (the page keeps keys it uses).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
}

IWelcomeController::~IWelcomeController() = default;

bool IWelcomeController::isShowOnStartup() const { return m_showOnStartup->isChecked(); }
bool IWelcomeController::isVisibleShowOnStartup() const { return m_showOnStartup->isVisible(); }

void IWelcomeController::showDialog(int startPage) {
    m_startPage = startPage;
    // The same dialog can be shown again after closing; clearing the flag lets the next close do
    // its work.
    m_closing = false;
    show();
    raise();
    activateWindow();
    loadRootPage();
}

void IWelcomeController::loadRootPage() {
    if (m_startPage == 1) {
        loadTutorialPage();
        return;
    }
    // Any start page other than 1 becomes 0, because `canGoBack`, `goBack` and `windowWillClose`
    // compare with exactly 0.
    m_startPage = 0;
    loadDefaultPage();
}

void IWelcomeController::loadPage(const std::string& address, bool welcome) {
    // On the tutorial page the box is hidden but keeps its state, which `onOk` still stores.
    m_showOnStartup->setVisible(welcome);
    setWindowTitle(QString::fromStdString(withFullName(welcome ? "Welcome to %s" : "%s Tutorials")));
    m_host->load(QUrl(QString::fromStdString(urlWithLangParam(address, "?", interfaceLanguage()))));
}

void IWelcomeController::loadDefaultPage() { loadPage(welcomeAddress(), true); }
void IWelcomeController::loadTutorialPage() { loadPage(tutorialAddress(), false); }

QUrl IWelcomeController::currentUrl() const { return m_host->url(); }

// Only paths are compared, so the language parameter and a fragment make no difference. From the
// tutorials there is a way back only if the window started on the welcome page.
bool IWelcomeController::canGoBack() const {
    const QString path = currentUrl().path();
    if (path == QUrl(QString::fromStdString(welcomeAddress())).path())
        return false;
    if (path == QUrl(QString::fromStdString(tutorialAddress())).path())
        return m_startPage == 0;
    return true;
}

void IWelcomeController::goBack() {
    const QString path = currentUrl().path();
    if (path == QUrl(QString::fromStdString(welcomeAddress())).path())
        return;
    if (path == QUrl(QString::fromStdString(tutorialAddress())).path()) {
        if (m_startPage == 0)
            loadDefaultPage();
        return;
    }
    // Any other page of ours goes back to where the window started.
    loadRootPage();
}

// True tells the host to show the address itself; every command returns false, so the host stays
// where it is until the queued step runs.
bool IWelcomeController::applyNavigation(NavigationType type, const QUrl& url) {
    const Decision decision = decideNavigation(type, url, QUrl(QString::fromStdString(tutorialAddress())));
    // The commands change the page or the window: they run after the view finished asking.
    const auto later = [this](std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); };
    switch (decision) {
    case Decision::Use:
        return true;
    case Decision::Ignore:
        return false;
    case Decision::OpenInBrowser:
        IAppDelegate::openUrl(url);
        return false;
    case Decision::Close:
        later([this] { close(); });
        return false;
    case Decision::GoBack:
        // With nowhere to go back to, the link closes the window. The cast gives both branches of
        // the conditional the type void, as `close` returns a bool.
        later([this] { canGoBack() ? goBack() : void(close()); });
        return false;
    case Decision::TryAgain:
        later([this] { loadRootPage(); });
        return false;
    case Decision::LoadTutorial:
        later([this] { loadTutorialPage(); });
        return false;
    }
    return false;
}

void IWelcomeController::showErrorPage(const QUrl&) {
    // The error page follows the window's start page, not the page that failed.
    const std::string name = m_startPage == 1 ? "error_tutorial.html" : "error_lumo.html";
    // In the text browser host a missing page calls `failed`, which leads back here; without this
    // test a missing error page would recurse without end.
    if (!fs::is_regular_file(fs::path(pagesFolder()) / name))
        return;
    m_host->load(QUrl(QString("%1://%2/%3").arg(kScheme, kInWindowHost, QString::fromStdString(name))));
}

// Only OK stores the check box; Escape and the close box leave the setting as it was.
void IWelcomeController::onOk() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetShowWelcomeDialog(isShowOnStartup());
    close();
}

void IWelcomeController::keyPressEvent(QKeyEvent* event) {
    // Escape closes as the close box does, keeping the stored setting.
    if (event->key() == Qt::Key_Escape) {
        // `QDialog` would answer Escape with `reject`; `close` sends it through `closeEvent` like
        // the close box.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void IWelcomeController::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A close that was refused leaves the window open, so its page must not be emptied.
    if (event->isAccepted())
        windowWillClose();
}

// Runs once per showing; `showDialog` arms it again.
void IWelcomeController::windowWillClose() {
    if (m_closing)
        return;
    m_closing = true;
    m_host->load(QUrl("about:blank"));
    // The test is on the start page, not the page shown: a window opened on the welcome page and
    // closed on the tutorials still reports. The call waits for the event loop, so it runs after
    // the close event is finished.
    if (m_startPage == 0 && onClosedOnWelcomePage)
        QTimer::singleShot(0, this, [this] { onClosedOnWelcomePage(); });
}

namespace {

// The pages in a text browser: only the window's own pages are read, from the pages folder.
class ITextBrowserPageHost : public IWelcomePageHost {
public:
    explicit ITextBrowserPageHost(QWidget* parent) : m_browser(new QTextBrowser(parent)) {
        m_browser->setObjectName("welcomePage");
        // The browser must not follow links by itself; it still emits `anchorClicked`, so each
        // click goes through `navigation` first.
        m_browser->setOpenLinks(false);
        // Lets relative names of images and styles in the pages be found in the pages folder.
        m_browser->setSearchPaths({QString::fromStdString(IWelcomeController::pagesFolder())});
        QObject::connect(m_browser, &QTextBrowser::anchorClicked, m_browser, [this](const QUrl& link) {
            const QUrl url = m_url.resolved(link);
            if (navigation && navigation(IWelcomeController::NavigationType::LinkClicked, url))
                show(url);
        });
    }
    QWidget* widget() override { return m_browser; }
    // Without a `navigation` callback a load goes ahead, whereas a clicked link does nothing.
    void load(const QUrl& url) override {
        if (navigation && !navigation(IWelcomeController::NavigationType::Other, url))
            return;
        show(url);
    }
    QUrl url() const override { return m_url; }
    void setErrorHtml(const QString& html, const QUrl& baseUrl) override {
        // Links in the given text are resolved against this address. Neither `navigation` nor
        // `finished` is called here.
        m_url = baseUrl;
        m_browser->setHtml(html);
    }

private:
    void show(const QUrl& url) {
        // Set before the file is read, so after a failure `url` reports the page that failed until
        // another one is shown.
        m_url = url;
        if (url.scheme() == "about") {
            m_browser->clear();
            return;
        }
        // Only the part after the last slash picks the file; host, folders and query play no part.
        // An address ending in a slash gives an empty name and counts as failed.
        const QString name = url.path().section('/', -1);
        QFile file(QString::fromStdString(IWelcomeController::pagesFolder()) + "/" + name);
        if (name.isEmpty() || name.startsWith('.') || !file.open(QIODevice::ReadOnly)) {
            if (failed)
                failed(url);
            return;
        }
        m_browser->setHtml(QString::fromUtf8(file.readAll()));
        if (finished)
            finished();
    }

    // Owned by its Qt parent, not by this host.
    QTextBrowser* m_browser;
    QUrl m_url;
};

} // namespace

std::unique_ptr<IWelcomePageHost> IWelcomePageHost::createTextBrowser(QWidget* parent) {
    return std::make_unique<ITextBrowserPageHost>(parent);
}

} // namespace quillo

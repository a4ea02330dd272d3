#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;

namespace quillo {

class IWelcomePageHost;

// The welcome window: the welcome or tutorials page of the program's own content, shown in a web
// view (a text browser when the program is built without one), with the show-on-start-up box.
// Its pages are served under "quillo-content://welcome/"; only that host is shown in the window.
class IWelcomeController : public QDialog {
public:
    static constexpr const char* kScheme = "quillo-content";
    static constexpr const char* kInWindowHost = "welcome";

    // How a navigation came about; the values of the platform's navigation types, and redirects.
    enum class NavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4,
                                Other = 5, Redirect = 6 };
    enum class Decision { Use, Ignore, OpenInBrowser, Close, GoBack, TryAgain, LoadTutorial };
    // What the window does with a navigation: the window's own host loads (page commands in the
    // fragment "go_back", "close" and "try_again" are carried out instead; the bare tutorials
    // address loads with its language); a click elsewhere goes to the browser; anything else
    // elsewhere is refused, so no foreign page ever runs inside the window.
    static Decision decideNavigation(NavigationType type, const QUrl& url, const QUrl& tutorialAddress,
                                     const QString& inWindowHost = kInWindowHost);
    // base + separator + "lang=" + the language ("en" when there is none); empty for an empty base.
    static std::string urlWithLangParam(const std::string& base, const std::string& separator,
                                        const std::string& language);
    // The interface language for the query: the locale's language, "en" when it has none.
    static std::string interfaceLanguage();
    // The configured addresses ("VSWelcomeURL", "VSTutorialURL"), our own pages by default.
    static std::string welcomeAddress();
    static std::string tutorialAddress();
    // Where the pages lie: the application resources' "Welcome" folder.
    static std::string pagesFolder();
    // Before the application object exists: the web view's scheme and its process settings.
    static void prepareBeforeApplication();

    explicit IWelcomeController(QWidget* parent = nullptr);
    ~IWelcomeController() override;

    void showDialog(int startPage);
    int startPage() const { return m_startPage; }
    bool isShowOnStartup() const;
    bool isVisibleShowOnStartup() const;
    void loadRootPage();
    void loadDefaultPage();
    void loadTutorialPage();
    bool canGoBack() const;
    void goBack();
    // The OK button: stores the box and closes.
    void onOk();
    // The page failed: the error page of the start page instead.
    void showErrorPage(const QUrl& failed);
    // Carries out a decision for a navigation; whether the view may go on loading it.
    bool applyNavigation(NavigationType type, const QUrl& url);
    QUrl currentUrl() const;
    IWelcomePageHost* pageHost() const { return m_host.get(); }

    // Called once the window closed on the welcome page (the shell may run the assistant then).
    std::function<void()> onClosedOnWelcomePage;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadPage(const std::string& address, bool welcome);
    void windowWillClose();

    std::unique_ptr<IWelcomePageHost> m_host;
    QCheckBox* m_showOnStartup = nullptr;
    int m_startPage = 0;
    bool m_closing = false;
};

// What the welcome window needs of a page view: loading, the current address, an error page in
// place of a failed one; it calls the window back for every navigation and failure.
class IWelcomePageHost {
public:
    virtual ~IWelcomePageHost() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual void setErrorHtml(const QString& html, const QUrl& baseUrl) = 0;

    std::function<bool(IWelcomeController::NavigationType, const QUrl&)> navigation;
    std::function<void(const QUrl&)> failed;
    std::function<void()> finished;

    // The web view when the program has one, else the text browser.
    static std::unique_ptr<IWelcomePageHost> create(QWidget* parent);
    static std::unique_ptr<IWelcomePageHost> createTextBrowser(QWidget* parent);
};

} // namespace quillo

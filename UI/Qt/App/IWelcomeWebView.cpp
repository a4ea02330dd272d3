// The welcome window's pages in a web engine view: an off-the-record profile whose only page
// source is the program's own "quillo-content:" scheme, with plug-ins, window opening and the
// engine's own error pages off; every navigation asks the welcome window first.
#include "UI/Qt/App/IWelcomeController.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

namespace quillo {

namespace {

// Answers "quillo-content://welcome/<page>" from the pages folder; nothing else.
class IWelcomeSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString name = url.path().section('/', -1);
        if (url.host() != IWelcomeController::kInWindowHost || name.isEmpty() || name.startsWith('.') ||
            url.path().contains("..")) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* file = new QFile(QString::fromStdString(IWelcomeController::pagesFolder()) + "/" + name, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QByteArray type = QMimeDatabase().mimeTypeForFile(file->fileName()).name().toUtf8();
        job->reply(type, file);
    }
};

class IWelcomeWebPage : public QWebEnginePage {
public:
    IWelcomeWebPage(QWebEngineProfile* profile, QObject* parent, IWelcomePageHost* host)
        : QWebEnginePage(profile, parent), m_host(host) {}

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        using T = IWelcomeController::NavigationType;
        T kind = T::Other;
        switch (type) {
        case NavigationTypeLinkClicked: kind = T::LinkClicked; break;
        case NavigationTypeFormSubmitted: kind = T::FormSubmitted; break;
        case NavigationTypeBackForward: kind = T::BackForward; break;
        case NavigationTypeReload: kind = T::Reload; break;
        case NavigationTypeRedirect: kind = T::Redirect; break;
        default: kind = T::Other; break;
        }
        const bool accepted = !m_host->navigation || m_host->navigation(kind, url);
        if (accepted)
            m_accepted = url;
        return accepted;
    }
    // Pages never open windows of their own.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    QUrl m_accepted;

private:
    IWelcomePageHost* m_host;
};

class IWebEnginePageHost : public IWelcomePageHost {
public:
    explicit IWebEnginePageHost(QWidget* parent)
        : m_profile(new QWebEngineProfile(parent)), m_handler(new IWelcomeSchemeHandler(m_profile)),
          m_view(new QWebEngineView(parent)) {
        m_profile->installUrlSchemeHandler(IWelcomeController::kScheme, m_handler);
        m_page = new IWelcomeWebPage(m_profile, m_view, this);
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setFontSize(QWebEngineSettings::DefaultFontSize, 12);
        settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize, 12);
        m_view->setPage(m_page);
        m_view->setObjectName("welcomePage");
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
            if (ok) {
                if (finished)
                    finished();
                return;
            }
            // A refused navigation is no failure; a page of ours that could not load is.
            const QUrl wanted = m_page->m_accepted;
            if (wanted.scheme() != "about" && failed)
                failed(wanted);
        });
    }
    ~IWebEnginePageHost() override {
        // The page goes before its profile.
        delete m_view;
        delete m_profile;
    }
    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_page->load(url); }
    QUrl url() const override { return m_page->url(); }
    void setErrorHtml(const QString& html, const QUrl& baseUrl) override { m_page->setHtml(html, baseUrl); }

private:
    QWebEngineProfile* m_profile;
    IWelcomeSchemeHandler* m_handler;
    QWebEngineView* m_view;
    IWelcomeWebPage* m_page = nullptr;
};

} // namespace

std::unique_ptr<IWelcomePageHost> IWelcomePageHost::create(QWidget* parent) {
    return std::make_unique<IWebEnginePageHost>(parent);
}

void IWelcomeController::prepareBeforeApplication() {
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The engine's renderer sandbox cannot run for root, and without it the engine does not start
    // at all; an administrator's run therefore shows pages, the model browser's site among them,
    // with renderers that are not sandboxed.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace quillo

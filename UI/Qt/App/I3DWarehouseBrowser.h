#pragma once

#include <QObject>

#include <memory>
#include <string>

class QMainWindow;
class QPoint;
class QString;
class QUrl;
class QWebEngineDownloadRequest;

namespace quillo {

class I3DWarehouseAcceptPrivacyPolicyController;

// The model browser: one window for the whole application that shows the configured model site
// with its own toolbar, keeps its pages on the site's hosts, and hands a click on a model's
// download link to the frontmost document as a download-and-import task. The site's cookies live
// in the persistent web profile "ModelBrowser" below the application's data folder. Without the
// web engine, or without a home page, the window cannot be made.
class I3DWarehouseBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kProfileName = "ModelBrowser";
    static constexpr const char* kTitle = "Trimble 3D Warehouse™";

    static I3DWarehouseBrowser* shared3DWarehouseBrowser();
    static void destroyShared3DWarehouseBrowser();
    // Whether the window can be made: a web engine build and a home page.
    static bool isAvailable();
    // Why it cannot; empty when it can.
    static std::string unavailableReason();
    // Closes the shared browser's window when there is one and deletes every cookie of the site's
    // hosts from the browser's profile, made for it when needed.
    static void forgetSite();

    ~I3DWarehouseBrowser() override;

    // Shows the window for the menu item (501), the toolbar button (502) or the library's
    // command (503) and loads the current page, asking for the privacy consent first when it is
    // due.
    void showWindow(int senderTag);
    void setURLString(const std::string& address);
    const std::string& getURLString() const { return m_URLString; }
    void loadURL();
    // The toolbar's states, the status line and the loading progress.
    void updateControls();
    // Places a pending element for the model in the frontmost document; false when there is none.
    bool runDownloadWithURL(const std::string& url, const std::string& fileName, const std::string& detailsUrl);

    // The window, or null before the first showing (and always without the web engine).
    QMainWindow* window() const;
    // The consent sheet while it is shown.
    I3DWarehouseAcceptPrivacyPolicyController* acceptPrivacyPolicyController() const {
        return m_acceptPrivacyPolicyController;
    }

signals:
    // The browser's "Import Settings" button: the preferences window's tab to show.
    void preferencesRequested(int tab);

private:
    I3DWarehouseBrowser();
    void makeWindow();
    void endConsent(int returnCode);
    void loadFailed(int code, const QString& description, bool http);
    void showContextMenuForLink(const QUrl& link, const QPoint& where);
    void downloadRequested(QWebEngineDownloadRequest* download);

    struct Private;
    std::unique_ptr<Private> d;
    std::string m_URLString;
    I3DWarehouseAcceptPrivacyPolicyController* m_acceptPrivacyPolicyController = nullptr;
};

} // namespace quillo

#pragma once

#include "Plugins/social-nets-uploader/SocialNetsUploader.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

namespace quillo {

class IExportViewController;
class IMainWindow;

// The share window: the share view as a window-modal sheet on a document window. When the sheet
// ends with a result it shows the upload's result in an alert, whose "View..." opens the shared
// item in the browser; then it ends the document's activity. The completion runs exactly once per
// opening, whatever ends it.
class IExportToServiceWindowController : public QDialog {
public:
    explicit IExportToServiceWindowController(IMainWindow* mainWindow,
                                              std::shared_ptr<zelkcore::SocialNetsUploader> uploader = {});
    ~IExportToServiceWindowController() override;

    // Opens the sheet on the kind for the service (`where`); while it is open a second request
    // ends at once.
    void beginSheetFor(int what, int where, std::function<void()> completion);
    // Ends the sheet as a close: a running render or upload is cancelled first.
    void close();
    // 1 after a result, 0 for a close.
    void sheetDidEnd(int returnCode);
    // The result alert, window-modal on the document window; `completion` runs when it goes.
    void showShareResultSheet(bool succeeded, const std::string& message, const QUrl& url, bool prompt,
                              std::function<void()> completion);
    bool isOpen() const { return static_cast<bool>(m_completionHandler); }

    IExportViewController* view() const { return m_theView; }
    // Opens an address in the browser; tests see what would be opened.
    using UrlOpener = std::function<bool(const QUrl& url)>;
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IMainWindow* m_mainWindow;
    IExportViewController* m_theView = nullptr;
    std::function<void()> m_completionHandler;
    UrlOpener m_urlOpener;
    bool m_ending = false;
};

} // namespace quillo

#pragma once

#include "UI/Qt/ImportExport/ISignInAnswer.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QTimer;

namespace quillo {

// The sign-in of an upload happens in the system browser: this modal box opens the sign-in page
// there and waits until the service has its answer (brought back to the loopback address), while
// the user may open the page again or give up. Closing it is a refusal.
class ISignInWaitDialog : public QDialog {
public:
    // `answered` is asked again and again while the box waits: true once the service has moved on.
    ISignInWaitDialog(QWidget* parent, QUrl url, std::function<bool()> answered);
    ~ISignInWaitDialog() override;

    // Opens the page and waits; 0 when the service got its answer, ISignInAnswer::kRefused when
    // the box was closed first.
    int run();
    // Ends the wait as if the answer had come (the flow ended some other way).
    void finish();
    void openAgain();

    const QUrl& url() const { return m_url; }

    // Opens the page instead of the desktop's browser (tests); an empty one restores the browser.
    using UrlOpener = std::function<bool(const QUrl& url)>;
    static void setUrlOpener(UrlOpener opener);

private:
    void check();

    QUrl m_url;
    std::function<bool()> m_answered;
    QTimer* m_poll = nullptr;
    bool m_done = false;
};

} // namespace quillo

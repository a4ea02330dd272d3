/*
 * Sends the user to the system browser for a sign-in and holds the caller in a modal event loop
 * until a predicate reports the answer or the box is closed. run() clears the done flag, asks the
 * predicate once, opens the page and starts a timer whose ticks repeat the question. finish() is
 * the one place that raises the flag, and run() reads it after the loop to choose its result.
 */
#include "UI/Qt/ImportExport/ISignInWaitDialog.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillo {

namespace {

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// How often the box looks whether the browser brought the answer back.
constexpr int kPollMilliseconds = 50;

// The static lives as long as the process, so a replaced opener applies to all later dialogs until
// it is set again.
ISignInWaitDialog::UrlOpener& urlOpener() {
    static ISignInWaitDialog::UrlOpener s_opener;
    return s_opener;
}

} // namespace

ISignInWaitDialog::ISignInWaitDialog(QWidget* parent, QUrl url, std::function<bool()> answered)
    : QDialog(parent), m_url(std::move(url)), m_answered(std::move(answered)) {
    setObjectName(QStringLiteral("SignInWaitDialog"));
    setAccessibleName(QStringLiteral("SignInWaitDialog"));
    setWindowTitle(localizedText("Sign In"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(localizedText("Continue the sign-in in your browser"), this);
    text->setObjectName(QStringLiteral("signInText"));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* again = buttons->addButton(localizedText("Open again"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("signInOpenAgain"));
    again->setAccessibleName(QStringLiteral("signInOpenAgain"));
    QPushButton* cancel = buttons->addButton(localizedText("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("signInCancel"));
    cancel->setAccessibleName(QStringLiteral("signInCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise; with that off on both, a
    // stray Enter neither cancels nor opens the page again.
    cancel->setAutoDefault(false);
    again->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(again, &QPushButton::clicked, this, [this] { openAgain(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMilliseconds);
    connect(m_poll, &QTimer::timeout, this, [this] { check(); });
}

ISignInWaitDialog::~ISignInWaitDialog() = default;

void ISignInWaitDialog::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

void ISignInWaitDialog::openAgain() {
    const bool opened = urlOpener() ? urlOpener()(m_url) : QDesktopServices::openUrl(m_url);
    if (!opened)
        CXLogMessage(0, "Can't open the sign-in page in the browser");
}

void ISignInWaitDialog::check() {
    if (m_answered && m_answered())
        finish();
}

void ISignInWaitDialog::finish() {
    // The flag goes up before accept() because run() reads it afterwards. During run()'s first
    // check the box is not visible yet, so there is no loop to end and the flag alone carries the
    // answer.
    m_done = true;
    if (isVisible())
        accept();
}

int ISignInWaitDialog::run() {
    m_done = false;
    // The answer may already be there (a page the browser still had open): no box then.
    check();
    if (m_done)
        return 0;
    openAgain();
    m_poll->start();
    exec();
    m_poll->stop();
    // The flag decides, not the result of exec(), so Cancel, Escape and closing the window all
    // count as a refusal.
    return m_done ? 0 : ISignInAnswer::kRefused;
}

} // namespace quillo

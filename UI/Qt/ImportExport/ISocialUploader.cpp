/*
 * Answers the progress reports of uploads: a service that stopped at its sign-in step is taken
 * through a modal sign-in, given the value that came back and resumed, all inside the progress
 * call. handleProgress() filters the reports, handleIntermediateUploadStates() matches service
 * type and flow state, and three thin methods choose the setter and log text for the shared
 * signIn(). Its false travels back up the same chain to the caller that reported the progress.
 */
#include "UI/Qt/ImportExport/ISocialUploader.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "UI/Qt/ImportExport/IFacebookOAuthController.h"
#include "UI/Qt/ImportExport/ITwitterOAuthController.h"
#include "UI/Qt/ImportExport/IYouTubeOAuthController.h"

#include <QWidget>

namespace quillo {

using namespace zelkcore;

ISocialUploader::ISocialUploader(QWidget* window, std::shared_ptr<SocialNetsUploader> uploader)
    : m_window(window), m_uploader(uploader ? std::move(uploader) : SocialNetsUploader::create()) {}

ISocialUploader::~ISocialUploader() = default;

void ISocialUploader::addService(OAuth::Service service) {
    if (m_uploader)
        m_uploader->addService(service);
}

// Only an in-progress report that names a service and is not about uploading itself goes further.
// The rest, reports of errors included, answer true at once.
bool ISocialUploader::handleProgress(SocialNetService::ProgressInfo& info) {
    if (info.error.code != ShareError::InProgress || info.state == SocialNetService::Uploading || !info.service)
        return true;
    return handleIntermediateUploadStates(*info.service);
}

// The services stop at different steps: YouTube for a request token, Twitter for a verifier,
// Facebook for an access token. Another pairing, such as Twitter waiting for a request token,
// needs no box and answers true.
bool ISocialUploader::handleIntermediateUploadStates(SocialNetService& service) {
    const OAuth::Service type = service.getType();
    const SocialNetService::FlowState state = service.getState();
    if (type == OAuth::YouTube && state == SocialNetService::WaitingForRequestToken)
        return getYoutubeRequestTokenFor(service);
    if (type == OAuth::Twitter && state == SocialNetService::WaitingForVerifier)
        return getTwitterVerifierTokenFor(service);
    if (type == OAuth::Facebook && state == SocialNetService::WaitingForAccessToken)
        return getFacebookAccessTokenFor(service);
    return true;
}

bool ISocialUploader::getYoutubeRequestTokenFor(SocialNetService& service) {
    return signIn(service, "Can't get YouTube request token: %s", &SocialNetService::setRequestToken);
}

bool ISocialUploader::getFacebookAccessTokenFor(SocialNetService& service) {
    return signIn(service, "Can't get Facebook access token: %s", &SocialNetService::setAccessToken);
}

bool ISocialUploader::getTwitterVerifierTokenFor(SocialNetService& service) {
    return signIn(service, "Can't get Twitter verifier token: %s", &SocialNetService::setVerifier);
}

std::optional<QUrl> ISocialUploader::createUrlFrom(const std::string& text) {
    // What a server answers is opened on the desktop or in the sign-in page: only a web address
    // of the secure scheme, never one that would hand a share, a file or a program to the desktop.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // Strict parsing turns malformed text into an invalid address instead of repairing it. The
    // scheme is compared without regard to case, so one in capitals passes, while plain http, a
    // file address or a relative path gives nothing.
    if (text.empty() || !url.isValid() || url.isRelative() || url.host().isEmpty() ||
        url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

void ISocialUploader::cancelAll() {
    if (!m_uploader)
        return;
    m_uploader->doForEachService([this](std::shared_ptr<SocialNetService>& service) {
        // A null service counts as not started, so the test below skips it before its type is
        // read.
        const SocialNetService::FlowState state = service ? service->getState() : SocialNetService::NotStarted;
        if (state != SocialNetService::NotStarted && state != SocialNetService::Done && state != SocialNetService::Failed)
            m_uploader->cancel(service->getType());
        return true;
    });
}

ISignInAnswer ISocialUploader::defaultSignIn(OAuth::Service type, const QUrl& url, SocialNetService& service) {
    // The guarded pointer reads null once the window is destroyed; the box then opens without a
    // parent.
    QWidget* parent = m_window ? m_window->window() : nullptr;
    switch (type) {
    case OAuth::YouTube:
        return IYouTubeOAuthController::createWithUrl(parent, url, service);
    case OAuth::Facebook:
        return IFacebookOAuthController::createWithUrl(parent, url, service);
    case OAuth::Twitter:
        return ITwitterOAuthController::createWithUrl(parent, url, service);
    default:
        // A type without a sign-in box counts as refused, so signIn() logs it and answers false.
        return {ISignInAnswer::kRefused, {}};
    }
}

bool ISocialUploader::signIn(SocialNetService& service, const char* failure,
                             void (SocialNetService::*hand)(const std::string&)) {
    const std::optional<QUrl> url = createUrlFrom(service.getRequestTokenUrl());
    if (!url) {
        CXLogMessage(0, "Can't create request URL");
        return false;
    }
    // The uploader and with it the service stay while the box runs, whatever the window does.
    const std::shared_ptr<SocialNetsUploader> keep = m_uploader;
    // The modal box runs an event loop, so other code can run before the call returns;
    // isSigningIn() tells it that a sign-in is pending.
    m_signingIn = true;
    const ISignInAnswer answer =
        m_signIn ? m_signIn(service.getType(), *url, service) : defaultSignIn(service.getType(), *url, service);
    m_signingIn = false;
    if (answer.error != 0) {
        CXLogMessage(0, failure, answer.error == ISignInAnswer::kRefused ? "Access Denied" : "Authentication Error");
        return false;
    }
    // An empty value skips both the setter and the resume. The Twitter box, for one, returns just
    // an error code, so its success goes straight to true.
    if (!answer.value.empty()) {
        (service.*hand)(answer.value);
        const ShareError resumed = service.resumeUpload();
        // InProgress is as good as Success here, since a resumed upload may still be running. Any
        // other code is logged, passed to the callback if one is set, and turned into false.
        if (resumed.code != ShareError::Success && resumed.code != ShareError::InProgress) {
            CXLogMessage(0, "Can't resume the upload: %s", resumed.message.c_str());
            if (m_resumeFailure)
                m_resumeFailure(resumed);
            return false;
        }
    }
    return true;
}

} // namespace quillo

#pragma once

#include "Plugins/social-nets-uploader/SocialNetsUploader.h"
#include "UI/Qt/ImportExport/ISignInAnswer.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace quillo {

// Between the share window and the uploader: it owns the uploader and answers the progress of
// uploads. When a service stops to wait for the user's sign-in it runs the sign-in of that
// service modally, inside the progress report, hands a value the sign-in got to the service and
// resumes it. A refused sign-in answers false, which makes the service cancel its flow.
class ISocialUploader {
public:
    // Runs the sign-in of a service at its sign-in page; tests stand in for the user with one.
    using SignIn = std::function<ISignInAnswer(zelkcore::OAuth::Service type, const QUrl& url,
                                               zelkcore::SocialNetService& service)>;

    // The sign-in boxes are modal on `window`; without an uploader the real one is made.
    explicit ISocialUploader(QWidget* window, std::shared_ptr<zelkcore::SocialNetsUploader> uploader = {});
    ~ISocialUploader();
    ISocialUploader(const ISocialUploader&) = delete;
    ISocialUploader& operator=(const ISocialUploader&) = delete;

    std::shared_ptr<zelkcore::SocialNetsUploader> uploader() const { return m_uploader; }
    void addService(zelkcore::OAuth::Service service);
    // False stops the record here and makes the service cancel its flow.
    bool handleProgress(zelkcore::SocialNetService::ProgressInfo& info);
    bool handleIntermediateUploadStates(zelkcore::SocialNetService& service);
    bool getYoutubeRequestTokenFor(zelkcore::SocialNetService& service);
    bool getFacebookAccessTokenFor(zelkcore::SocialNetService& service);
    bool getTwitterVerifierTokenFor(zelkcore::SocialNetService& service);
    // An absolute https address with a host, or nothing.
    static std::optional<QUrl> createUrlFrom(const std::string& text);
    // Cancels every service whose flow runs (neither not started, done nor failed).
    void cancelAll();

    void setSignIn(SignIn signIn) { m_signIn = std::move(signIn); }
    // Told when a service refuses to resume after its sign-in, so that the window shows why.
    using ResumeFailure = std::function<void(const zelkcore::ShareError& error)>;
    void setResumeFailure(ResumeFailure failure) { m_resumeFailure = std::move(failure); }
    bool isSigningIn() const { return m_signingIn; }

private:
    bool signIn(zelkcore::SocialNetService& service, const char* failure,
                void (zelkcore::SocialNetService::*hand)(const std::string&));
    ISignInAnswer defaultSignIn(zelkcore::OAuth::Service type, const QUrl& url, zelkcore::SocialNetService& service);

    QPointer<QWidget> m_window;
    std::shared_ptr<zelkcore::SocialNetsUploader> m_uploader;
    SignIn m_signIn;
    ResumeFailure m_resumeFailure;
    bool m_signingIn = false;
};

} // namespace quillo

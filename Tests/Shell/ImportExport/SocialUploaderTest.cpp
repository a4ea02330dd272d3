#include "UI/Qt/ImportExport/ISocialUploader.h"

#include "Tests/Shell/ImportExport/ShareFakes.h"
#include "UI/Qt/ImportExport/ISignInWaitDialog.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using quillo::ISignInAnswer;
using quillo::ISignInWaitDialog;
using quillo::ISocialUploader;
using zelkcore::OAuth;
using zelkcore::ShareError;
using zelkcore::SocialNetService;

struct Route {
    OAuth::Service type;
    SocialNetService::FlowState state;
    ShareError::ErrorCode code;
    // What the sign-in hands in, and the call that takes it; empty for a record passed on.
    const char* handed;
};

// The bridge signs in exactly where a service waits for the user, hands the value in and resumes;
// every other record passes through untouched.
TEST(SocialUploader, eachServiceSignsInOnlyInTheStateItWaitsForTheUserIn) {
    const Route routes[] = {
        {OAuth::YouTube, SocialNetService::WaitingForRequestToken, ShareError::InProgress, "setRequestToken:v"},
        {OAuth::Twitter, SocialNetService::WaitingForVerifier, ShareError::InProgress, "setVerifier:v"},
        {OAuth::Facebook, SocialNetService::WaitingForAccessToken, ShareError::InProgress, "setAccessToken:v"},
        {OAuth::YouTube, SocialNetService::WaitingForRequestToken, ShareError::Success, nullptr},
        {OAuth::YouTube, SocialNetService::WaitingForVerifier, ShareError::InProgress, nullptr},
        {OAuth::YouTube, SocialNetService::Uploading, ShareError::InProgress, nullptr},
        {OAuth::Twitter, SocialNetService::WaitingForRequestToken, ShareError::InProgress, nullptr},
        {OAuth::Twitter, SocialNetService::Failed, ShareError::AuthenticationError, nullptr},
        {OAuth::Facebook, SocialNetService::WaitingForVerifier, ShareError::InProgress, nullptr},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(testing::Message() << route.type << " " << route.state << " " << route.code);
        auto uploader = std::make_shared<FakeUploader>();
        ISocialUploader bridge(nullptr, uploader);
        bridge.addService(route.type);
        FakeSocialNetService& service = *uploader->service(route.type);
        int signIns = 0;
        bridge.setSignIn([&](OAuth::Service type, const QUrl& url, SocialNetService& asked) {
            ++signIns;
            EXPECT_EQ(type, route.type);
            EXPECT_EQ(&asked, &service);
            EXPECT_EQ(url.toString().toStdString(), service.m_signInUrl);
            return ISignInAnswer{0, "v"};
        });
        service.m_state = route.state;
        SocialNetService::ProgressInfo info;
        info.error = ShareError(route.code);
        info.state = route.state;
        info.service = &service;
        EXPECT_TRUE(bridge.handleProgress(info));
        EXPECT_EQ(signIns, route.handed ? 1 : 0);
        const std::vector<std::string> expected =
            route.handed ? std::vector<std::string>{route.handed, "resumeUpload"} : std::vector<std::string>{};
        EXPECT_EQ(service.log, expected);
    }
}

// A closed sign-in, an address that is none, or a resume the service refuses: the answer is false,
// which makes the service cancel its flow; the refusal of the resume reaches the window.
TEST(SocialUploader, aFailedSignInCancelsTheFlowAndAnAnswerAlreadyThereIsNotHandedInAgain) {
    auto uploader = std::make_shared<FakeUploader>();
    ISocialUploader bridge(nullptr, uploader);
    bridge.addService(OAuth::Twitter);
    FakeSocialNetService& service = *uploader->service(OAuth::Twitter);
    service.m_state = SocialNetService::WaitingForVerifier;
    ISignInAnswer answer{ISignInAnswer::kRefused, ""};
    int signIns = 0;
    bridge.setSignIn([&](OAuth::Service, const QUrl&, SocialNetService&) {
        ++signIns;
        return answer;
    });
    EXPECT_FALSE(bridge.handleIntermediateUploadStates(service));
    EXPECT_TRUE(service.log.empty());

    // The browser brought the verifier to the service itself: nothing to hand in or resume.
    answer = {0, ""};
    EXPECT_TRUE(bridge.handleIntermediateUploadStates(service));
    EXPECT_TRUE(service.log.empty());

    std::vector<std::string> refusals;
    bridge.setResumeFailure([&](const ShareError& error) { refusals.push_back(error.detail); });
    service.m_resumeAnswer = ShareError(ShareError::GeneralError, "no", "The service refused to go on");
    answer = {0, "1234"};
    EXPECT_FALSE(bridge.handleIntermediateUploadStates(service));
    EXPECT_EQ(service.log, (std::vector<std::string>{"setVerifier:1234", "resumeUpload"}));
    EXPECT_EQ(refusals, std::vector<std::string>{"The service refused to go on"});

    for (const char* bad : {"", "not an address", "/relative/path"}) {
        service.m_signInUrl = bad;
        EXPECT_FALSE(bridge.handleIntermediateUploadStates(service)) << bad;
    }
    EXPECT_EQ(signIns, 3) << "no sign-in without an address";
}

// Only the flows that run are cancelled.
TEST(SocialUploader, cancelAllCancelsTheRunningFlowsOnly) {
    auto uploader = std::make_shared<FakeUploader>();
    ISocialUploader bridge(nullptr, uploader);
    for (OAuth::Service type : {OAuth::YouTube, OAuth::Facebook, OAuth::Twitter})
        bridge.addService(type);
    uploader->service(OAuth::YouTube)->m_state = SocialNetService::Done;
    uploader->service(OAuth::Facebook)->m_state = SocialNetService::Uploading;
    bridge.cancelAll();
    EXPECT_EQ(uploader->cancels, 1);
    EXPECT_EQ(uploader->service(OAuth::Facebook)->log, std::vector<std::string>{"cancelUpload"});
    EXPECT_TRUE(uploader->service(OAuth::YouTube)->log.empty());
    EXPECT_TRUE(uploader->service(OAuth::Twitter)->log.empty());
}

// The wait box opens the page once, ends by itself when the service moved on, and a Cancel is a
// refusal; "Open again" opens the page again.
// The addresses a server's answer names are opened on the desktop: only https ones with a host.
TEST(SocialUploader, onlyHttpsAddressesWithAHostBecomeLinks) {
    const struct {
        const char* text;
        bool link;
    } cases[] = {
        {"https://www.example.com/watch?v=1", true},
        {"HTTPS://item.example/1", true},
        {"http://item.example/1", false},
        {"smb://server/share/file", false},
        {"file://host/etc/passwd", false},
        {"file:///etc/passwd", false},
        {"ftp://item.example/1", false},
        {"javascript://item.example/%0Aalert(1)", false},
        {"https:///no-host", false},
        {"/watch?v=1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = ISocialUploader::createUrlFrom(c.text);
        EXPECT_EQ(url.has_value(), c.link) << c.text;
        if (url) {
            EXPECT_EQ(url->scheme(), QStringLiteral("https")) << c.text;
        }
    }
}

TEST(SignInWaitDialog, itWaitsForTheServiceAndCancelIsARefusal) {
    std::vector<std::string> opened;
    ISignInWaitDialog::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    const QUrl page(QStringLiteral("https://sign-in.example/authorize"));
    bool answered = false;
    {
        ISignInWaitDialog dialog(nullptr, page, [&] { return answered; });
        QTimer::singleShot(20, &dialog, [&] {
            dialog.findChild<QPushButton*>(QStringLiteral("signInOpenAgain"))->click();
            answered = true;
        });
        EXPECT_EQ(dialog.run(), 0);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://sign-in.example/authorize", "https://sign-in.example/authorize"}));
    answered = false;
    {
        ISignInWaitDialog dialog(nullptr, page, [&] { return answered; });
        QTimer::singleShot(20, &dialog, [&] { dialog.findChild<QPushButton*>(QStringLiteral("signInCancel"))->click(); });
        EXPECT_EQ(dialog.run(), ISignInAnswer::kRefused);
    }
    // An answer that is already there needs no box and no browser.
    opened.clear();
    answered = true;
    ISignInWaitDialog dialog(nullptr, page, [&] { return answered; });
    EXPECT_EQ(dialog.run(), 0);
    EXPECT_TRUE(opened.empty());
    ISignInWaitDialog::setUrlOpener({});
}

} // namespace
} // namespace quillotest

/*
 * Provides an uploader and a web service whose side of the flow is played by the test. The window
 * adds a service and starts an upload; the uploader reads the file, keeps the progress function
 * and puts the service into the uploading state. The test then calls send with an error, a state
 * and a progress value, which reach the window through that function, and gets the window's answer
 * back. The outcome is read from the public fields and from the service's log.
 */
#pragma once

#include "Plugins/social-nets-uploader/SocialNetsUploader.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// A web service's flow as the share window sees it: a state, a sign-in address and a log of what
// the window called, in order.
class FakeSocialNetService : public zelkcore::SocialNetService {
public:
    explicit FakeSocialNetService(zelkcore::OAuth::Service type) : m_type(type) {}

    zelkcore::OAuth::Service getType() const override { return m_type; }
    std::vector<std::string> getSupportedMimeTypes() override { return {"image/png"}; }
    zelkcore::ShareError getError() const override { return m_error; }
    FlowState getState() const override { return m_state; }
    std::string getRequestTokenUrl() const override { return m_signInUrl; }
    // This and the other token questions answer no and their getters give empty text, so a caller
    // finds no earlier sign-in to build on, even after a setter was called.
    bool hasRequestToken() const override { return false; }
    std::string getRequestToken() const override { return {}; }
    void setRequestToken(const std::string& token) override { log.push_back("setRequestToken:" + token); }
    bool hasAccessToken() const override { return false; }
    std::string getAccessToken() const override { return {}; }
    void setAccessToken(const std::string& token) override { log.push_back("setAccessToken:" + token); }
    bool hasRefreshToken() const override { return false; }
    std::string getRefreshToken() const override { return {}; }
    void setRefreshToken(const std::string&) override {}
    bool hasTokenSecret() const override { return false; }
    std::string getTokenSecret() const override { return {}; }
    void setTokenSecret(const std::string&) override {}
    bool hasVerifier() const override { return false; }
    std::string getVerifier() const override { return {}; }
    void setVerifier(const std::string& verifier) override { log.push_back("setVerifier:" + verifier); }
    void setAppName(const std::string&) override {}
    // Both keychain calls do nothing and answer false, so a test neither depends on the user's
    // keychain nor changes it.
    bool readAccessTokensFromKeychain() override { return false; }
    bool writeAccessTokensToKeychain() override { return false; }
    std::set<Privacy> getSupportedPrivacyValues() override { return {Private}; }
    // Ignores the file and logs nothing; FakeUploader::uploadTo takes the bytes itself and does
    // not come through here.
    zelkcore::ShareError uploadFile(const std::string&, const std::string&, const StringMap&, Privacy, ProgressCallback,
                                    void*) override {
        return {};
    }
    // Returns whatever the test put into m_resumeAnswer, which is how a test makes the service
    // refuse to go on. The state stays as it was.
    zelkcore::ShareError resumeUpload() override {
        log.push_back("resumeUpload");
        return m_resumeAnswer;
    }
    // Changes the state but sends no progress record; FakeUploader::cancel sends that itself.
    void cancelUpload() override {
        log.push_back("cancelUpload");
        m_state = Failed;
    }
    std::string getResposeBody() override { return m_body; }
    // An empty body means no item address even when m_itemUrl is set, so a test picks the outcome
    // through m_body.
    std::string getItemUrl(const std::string& body) override { return body.empty() ? std::string() : m_itemUrl; }

    zelkcore::OAuth::Service m_type;
    FlowState m_state = NotStarted;
    zelkcore::ShareError m_error;
    zelkcore::ShareError m_resumeAnswer;
    std::string m_signInUrl = "https://sign-in.example/authorize?x=1";
    std::string m_body;
    std::string m_itemUrl;
    // Holds the request token, access token and verifier setters with their values, such as
    // "setVerifier:1234", and the resume and cancel calls. The other setters leave no entry.
    std::vector<std::string> log;
};

// The uploader with fake services: it keeps what each upload was given and lets the test send the
// progress records the services would send.
class FakeUploader : public zelkcore::SocialNetsUploader {
public:
    void addService(zelkcore::OAuth::Service service) override {
        // The lookup creates an empty pointer for a new service, which is then filled. Adding the
        // same service again keeps the first object with its state and log, but still raises the
        // added count.
        auto& kept = m_services[service];
        if (!kept)
            kept = std::make_shared<FakeSocialNetService>(service);
        ++added;
    }
    void doForEachService(const ServiceFunction& function) override {
        for (auto& [type, service] : m_services) {
            // A named pointer of the base type can also bind to a non-const reference parameter,
            // which a converted temporary could not. The walk follows the map's key order and
            // stops at the first false answer.
            std::shared_ptr<zelkcore::SocialNetService> base = service;
            if (!function(base))
                return;
        }
    }
    bool uploadTo(zelkcore::OAuth::Service service, const std::string& path, const std::string& title,
                  const std::string& description, zelkcore::SocialNetService::Privacy privacy,
                  const std::vector<std::string>&, const ProgressFunction& progress) override {
        // A refused start returns before the fields are written, so they still hold the values of
        // the upload before it.
        FakeSocialNetService* kept = this->service(service);
        if (!kept || !accept)
            return false;
        // The content is copied now, in binary mode, so it can be compared byte for byte even
        // after the caller has deleted the file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        uploaded = bytes.str();
        uploadedPath = path;
        uploadedTitle = title;
        uploadedText = description;
        uploadedPrivacy = privacy;
        m_progress = progress;
        kept->m_state = zelkcore::SocialNetService::Uploading;
        // The progress function and the state have to be in place before this hook runs, because
        // it may call send at once. The whole flow can then be over before uploadTo returns, and
        // the answer is still true.
        if (onStart)
            onStart(*this, *kept);
        return true;
    }
    bool resume(zelkcore::OAuth::Service) override { return true; }
    void cancel(zelkcore::OAuth::Service service) override {
        // Counts the request even if the service was never added, in which case no record follows.
        ++cancels;
        // The service reports its own cancellation at once, as the real ones do.
        if (FakeSocialNetService* kept = this->service(service)) {
            kept->cancelUpload();
            send(*kept, zelkcore::ShareError(zelkcore::ShareError::Canceled, "Canceled", "The upload was cancelled"),
                 zelkcore::SocialNetService::Failed, 0.0f);
        }
    }
    void setProgress(const ProgressFunction& progress) override { m_progress = progress; }
    std::string getResponseBody(zelkcore::OAuth::Service) override { return {}; }

    // Gives null for a service that has not been added; the map keeps the ownership.
    FakeSocialNetService* service(zelkcore::OAuth::Service type) {
        const auto found = m_services.find(type);
        return found == m_services.end() ? nullptr : found->second.get();
    }
    // One progress record of the service; the window's answer.
    bool send(FakeSocialNetService& service, zelkcore::ShareError error, zelkcore::SocialNetService::FlowState state,
              float progress) {
        // The service's state is set before the window is called, so the window finds the same
        // state in the record and in the service.
        service.m_state = state;
        zelkcore::SocialNetService::ProgressInfo info;
        info.error = error;
        info.state = state;
        info.progress = progress;
        info.service = &service;
        // With no progress function the answer counts as true, so no cancel follows.
        const bool answer = m_progress ? m_progress(info) : true;
        // A false answer makes the service cancel its flow.
        if (!answer)
            service.cancelUpload();
        return answer;
    }

    bool accept = true;
    int added = 0;
    int cancels = 0;
    std::string uploaded;
    std::string uploadedPath;
    std::string uploadedTitle;
    std::string uploadedText;
    zelkcore::SocialNetService::Privacy uploadedPrivacy = zelkcore::SocialNetService::Default;
    // Runs inside the upload's start, as a service that reports at once.
    std::function<void(FakeUploader&, FakeSocialNetService&)> onStart;

private:
    std::map<zelkcore::OAuth::Service, std::shared_ptr<FakeSocialNetService>> m_services;
    ProgressFunction m_progress;
};

} // namespace quillotest

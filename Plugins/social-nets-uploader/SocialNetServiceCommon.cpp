#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "Plugins/social-nets-uploader/Facebook.h"
#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/Twitter.h"
#include "Plugins/social-nets-uploader/YouTube.h"

#include "Core/Foundation/Text/FormatString.h"
#include "Core/Linux/CSecretStore.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kLogFile[] = "SocialNetServiceCommon";

} // namespace

std::ostream& operator<<(std::ostream& stream, SocialNetService::FlowState state) {
    static const char* const kNames[] = {"NotStarted",         "GettingRequestToken", "WaitingForRequestToken",
                                         "WaitingForAccessToken", "WaitingForVerifier", "GettingAccessToken",
                                         "RefreshingAccessToken", "GettingUploadTicket", "CheckingAccessToken",
                                         "Uploading",          "Done",                "Failed"};
    if (state < 0 || state > SocialNetService::Failed)
        return stream << "Unknown State";
    return stream << kNames[state];
}

// The services this build has a flow and client credentials for.
std::shared_ptr<SocialNetService> SocialNetService::create(OAuth::Service service, const std::string& appName) {
    std::shared_ptr<SocialNetService> made;
    const ClientCredentials::Pair credentials = ClientCredentials::forService(service);
    if (service == OAuth::Twitter && !credentials.empty() && !credentials.secret.empty())
        made = Twitter::create(credentials.key, credentials.secret);
    else if (service == OAuth::YouTube && !credentials.empty())
        made = YouTube::create(credentials.key);
    else if (service == OAuth::Facebook && !credentials.empty())
        made = Facebook::create(credentials.key);
    if (!made)
        return {};
    made->setAppName(appName);
    made->readAccessTokensFromKeychain();
    return made;
}

ShareError SocialNetServiceCommon::openFile(const std::string& path, const std::string& type,
                                            const SocialNetService::StringMap& params,
                                            SocialNetService::Privacy privacyValue,
                                            SocialNetService::ProgressCallback callback, void* context) {
    if (state != SocialNetService::NotStarted && state != SocialNetService::Done && state != SocialNetService::Failed) {
        SHARE_LOG(Warning, kLogFile, "Previous upload is in progress\n");
        return SHARE_ERROR(InProgress, "Previous upload is in progress");
    }
    auto refuse = [this](ShareError error) {
        lastError = error;
        SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
        return error;
    };
    if (!callback)
        return refuse(SHARE_ERROR(WrongArgument, "progress callback == NULL"));
    if (type.empty())
        return refuse(SHARE_ERROR(WrongArgument, "fileMimeType should be specified"));
    clearUploadState();
    uploadParams = params;
    privacy = privacyValue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refuse(SHARE_ERROR(WrongArgument,
                                  (FormatString("Can't open file to upload, {}") % Logger::formatErrno(errno)).str()));
    fileHolder = std::make_shared<FileHolder>(fd, &::close);
    filePath = path;
    mimeType = type;
    progressCallback = callback;
    progressContext = context;
    return lastError;
}

void SocialNetServiceCommon::clearUploadState() {
    // A fresh link: a cancel of the previous upload does not stick to the next one.
    if (link)
        link->cancel();
    link = HttpLink::create();
    flowError = ShareError();
    lastError = flowError;
    state = SocialNetService::NotStarted;
    fileHolder.reset();
    filePath.clear();
    uploadParams.clear();
    request.clear();
    requestTokenRequested = false;
}

void SocialNetServiceCommon::cancel() {
    if (oauth)
        oauth->cancel();
    if (link)
        link->cancel();
}

// The token and the account name are kept out of every log line: the account names a service,
// which is enough to tell the user which sign-in is missing.
ShareError SocialNetServiceCommon::readAccessTokenFromKeychain(const std::string& service, const std::string& account,
                                                               std::string& token) {
    std::string found, failure;
    switch (CSecretStore::lookup(service, account, found, failure)) {
    case CSecretStore::ELookup::Found:
        token = found;
        return ShareError();
    case CSecretStore::ELookup::NotFound:
        failure = "no such item";
        break;
    case CSecretStore::ELookup::Failed:
        break;
    }
    ShareError error = SHARE_ERROR(KeyChainError, (FormatString("Secret Service lookup failed: {}") % failure).str());
    SHARE_LOG(Error, kLogFile, "Can't find access token: %s", error.message.c_str());
    SHARE_LOG(Debug, kLogFile, "token name: %s", account.c_str());
    return error;
}

ShareError SocialNetServiceCommon::writeAccessTokenToKeychain(const std::string& service, const std::string& account,
                                                              const std::string& token) {
    std::string failure;
    if (CSecretStore::store(service, account, token, failure))
        return ShareError();
    ShareError error = SHARE_ERROR(KeyChainError, (FormatString("Secret Service store failed: {}") % failure).str());
    SHARE_LOG(Error, kLogFile, "Can't store access token: %s", error.message.c_str());
    SHARE_LOG(Debug, kLogFile, "token name: %s", account.c_str());
    return error;
}

} // namespace zelkcore

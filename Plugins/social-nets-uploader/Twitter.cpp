/*
 * Uploads one picture with a status text as a flow of steps driven by doNextUploadStep. Without a
 * full token pair the flow gets a request token, waits for the user's verifier, trades both for an
 * access token and then posts the picture; with a pair it posts at once. Start methods send a
 * request, and static handlers store the answer in flowError and the token or response fields
 * before the flow moves on. The token and upload handlers drop an answer that arrives in a state
 * other than their own.
 */
#include "Plugins/social-nets-uploader/Twitter.h"

#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/MultipartInputStream.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/FormatString.h"

#include <json/json.h>

#include <cctype>

namespace zelkcore {

namespace {

const char kLogFile[] = "Twitter";

// Only the prefix counts, in any case: "IMAGE/PNG" and "image/webp" both pass.
bool isImageType(const std::string& type) {
    static const char kImage[] = "image/";
    // Keeps the loop below from reading past the end of a short type.
    if (type.size() < 6)
        return false;
    for (size_t i = 0; i < 6; ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != kImage[i])
            return false;
    return true;
}

} // namespace

std::shared_ptr<SocialNetService> Twitter::create(const std::string& consumerKey, const std::string& consumerSecret) {
    return std::make_shared<TwitterImpl>(consumerKey, consumerSecret);
}

const char* const* Twitter::supportedMimeTypes(int& count) {
    static const char* const kTypes[] = {"image/jpeg", "image/png", "image/gif"};
    // Must equal the number of entries in kTypes, since the caller learns the array's length only
    // from it.
    count = 3;
    return kTypes;
}

TwitterImpl::TwitterImpl(const std::string& consumerKey, const std::string& consumerSecret) {
    serviceType = OAuth::Twitter;
    reportedService = this;
    logName = kLogFile;
    clientId = consumerKey;
    clientSecret = consumerSecret;
    endpoint = CXSettings::getStringValueForKey("VSShareMessageUploadURL",
                                                "https://api.twitter.com/1.1/statuses/update_with_media.json");
    // Reads clientId and clientSecret, so both must be set before this line.
    oauth = OAuth::create(OAuth::Twitter, clientId, clientSecret);
    if (oauth)
        oauth->setRedirectHandler(&TwitterImpl::handleRedirect, this);
    link = HttpLink::create();
}

TwitterImpl::~TwitterImpl() {
    // Runs while the token fields still exist; a virtual call made in a destructor reaches this
    // class's own version.
    writeAccessTokensToKeychain();
    // The oauth object is held by a shared pointer and may outlive this one, so its handler, which
    // has a plain pointer to this object, is unset.
    if (oauth)
        oauth->setRedirectHandler(nullptr, nullptr);
}

std::vector<std::string> TwitterImpl::getSupportedMimeTypes() { return mimeTypeList(&supportedMimeTypes); }

bool TwitterImpl::readAccessTokensFromKeychain() {
    // Both halves are needed for a true answer. A failed first read skips the second and leaves
    // tokenSecret as it was.
    return readAccessTokenFromKeychain(appName, accessTokenItem, accessToken).code == ShareError::Success &&
           readAccessTokenFromKeychain(appName, tokenSecretItem, tokenSecret).code == ShareError::Success;
}

bool TwitterImpl::writeAccessTokensToKeychain() {
    if (accessToken.empty() || tokenSecret.empty())
        return false;
    return writeAccessTokenToKeychain(appName, accessTokenItem, accessToken).code == ShareError::Success &&
           writeAccessTokenToKeychain(appName, tokenSecretItem, tokenSecret).code == ShareError::Success;
}

// Drops what belongs to one sign-in attempt. The access token and its secret are not among the
// fields cleared here, as the next upload needs them to skip the sign-in.
void TwitterImpl::clearUploadState() {
    SocialNetServiceCommon::clearUploadState();
    requestToken.clear();
    requestTokenSecret.clear();
    requestTokenUrl.clear();
    verifier.clear();
}

ShareError TwitterImpl::uploadFile(const std::string& path, const std::string& type, const StringMap& params,
                                   Privacy privacyValue, ProgressCallback callback, void* context) {
    return startUpload(path, type, params, privacyValue, callback, context);
}

bool TwitterImpl::acceptsFileType(const std::string& type) const { return isImageType(type); }

// Handles what the present state was waiting for, then starts the next request and moves the state
// on. The token handlers call it after storing their answer, so flowError and the token fields
// must be up to date before each call.
void TwitterImpl::doNextUploadStep() {
    switch (state) {
    case NotStarted:
        // Signing needs both halves; one alone leads to a full sign-in.
        if (accessToken.empty() || tokenSecret.empty()) {
            advance(startGettingRequestToken(), GettingRequestToken);
        } else if (startUploading()) {
            state = Uploading;
        } else {
            failed();
        }
        return;
    case GettingRequestToken:
        if (isFlowError()) {
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get request token: {}") % flowError).str().c_str());
            return failed();
        }
        if (!endGettingRequestToken())
            return failed();
        // Set before the report, because the caller may react to it at once and handleRedirect
        // names WaitingForVerifier as the state it expects.
        state = WaitingForVerifier;
        if (!startWaitingForVerifier())
            failed();
        return;
    case WaitingForVerifier:
        if (isFlowError()) {
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get request token: {}") % flowError).str().c_str());
            return failed();
        }
        // No verifier is no error: the user may still be at the sign-in page, so the flow stays in
        // this state.
        if (verifier.empty())
            return;
        advance(startGettingAccessToken(), GettingAccessToken);
        return;
    case GettingAccessToken: {
        // A report made inside this step can let the caller end the upload, which moves the state.
        // Comparing with the state at entry keeps the step from failing an upload that has already
        // ended.
        const FlowState before = state;
        if (isFlowError()) {
            logFailedStep("Can't get access token");
            // Only an authentication error may lead to a new sign-in, and only while
            // requestTokenRequested is unset; otherwise the step fails.
            if (isAuthenticationError() && startGettingRequestToken())
                state = GettingRequestToken;
            else if (state == before)
                failed();
            return;
        }
        if (endGettingAccessToken() && startUploading())
            state = Uploading;
        else if (state == before)
            failed();
        return;
    }
    case Uploading:
        // While uploading() answers true the transfer just goes on. When it answers false and the
        // state has not moved, the checks below decide how the upload ends.
        if (isInProgress()) {
            if (uploading())
                return;
            if (state != Uploading)
                return; // the caller ended the upload from its report
        }
        if (isCancelled())
            return failed();
        if (isFlowError()) {
            logFailedStep("Uploading failed");
            // The && keeps a new request token from being asked for after an error that has
            // nothing to do with the sign-in.
            advance(isAuthenticationError() && startGettingRequestToken(), GettingRequestToken);
            return;
        }
        finishUpload();
        return;
    case Done:
    case Failed:
        // An upload ends with one final report; nothing after it changes that.
        return;
    default:
        SHARE_LOG(Error, kLogFile, "Unknown state\n");
        return;
    }
}

// Asks for a request token unless requestTokenRequested is already set, so a server that refuses
// every token cannot send the flow round in circles. What an earlier sign-in left is cleared
// first: an old verifier would let the waiting step go on before the user has signed in.
bool TwitterImpl::startGettingRequestToken() {
    if (requestTokenRequested)
        return false;
    requestTokenRequested = true;
    lastResponse.clear();
    requestToken.clear();
    requestTokenSecret.clear();
    requestTokenUrl.clear();
    verifier.clear();
    flowError = ShareError();
    const ShareError refused = oauth->getRequestToken(scope, &TwitterImpl::handleRequestToken, this);
    // This result only tells whether the request could be started; the server's answer comes
    // through handleRequestToken.
    return refused.code == ShareError::Success ||
           failFlow(SHARE_ERROR(CantGetRequestToken, "Can't get request token"), refused);
}

// An empty address counts as a failure too, since the user would have no page to sign in at.
bool TwitterImpl::endGettingRequestToken() {
    return report(flowError, 0.0f) && !requestTokenUrl.empty();
}

bool TwitterImpl::startWaitingForVerifier() {
    // The caller's signal to open the sign-in page in the browser; the verifier comes back to
    // the loopback address.
    if (!report(ShareError(ShareError::InProgress), 0.0f))
        return false;
    // The waiting step begins by checking flowError, so nothing of the previous request may remain
    // in it.
    flowError = ShareError();
    lastResponse.clear();
    return !requestTokenUrl.empty();
}

// Trades the request token, its secret and the verifier for the access token. The old pair is
// cleared first, so endGettingAccessToken sees only what this exchange brought.
bool TwitterImpl::startGettingAccessToken() {
    if (requestToken.empty())
        return false;
    lastResponse.clear();
    const std::string secret = requestTokenSecret;
    accessToken.clear();
    tokenSecret.clear();
    flowError = ShareError();
    const ShareError refused = oauth->getAccessToken(requestToken, secret, verifier, &TwitterImpl::handleAccessToken, this);
    return refused.code == ShareError::Success ||
           failFlow(SHARE_ERROR(CantGetAccessToken, "Can't get access token"), refused);
}

bool TwitterImpl::endGettingAccessToken() {
    if (!report(flowError, 0.0f))
        return false;
    // An answer without an error but with an empty half still counts as a failure, because the
    // upload could not be signed.
    return !accessToken.empty() && !tokenSecret.empty();
}

bool TwitterImpl::startUploading() {
    flowError = ShareError();
    lastResponse.clear();
    return postUploadRequest();
}

// Counts the bytes that start a code point and cuts before the 281st: 280 letters pass whole, and
// 281 letters of two bytes each are cut to 560 bytes.
std::string TwitterImpl::statusText(const std::string& text) {
    size_t codePoints = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a sequence starts a code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && codePoints++ == kMaxStatusCodePoints)
            return text.substr(0, i);
    }
    return text;
}

// Builds the multipart body from status and picture, then signs and sends the request. The
// signature is made from the method and address set at the top, so a change to either must come
// before authorizeRequest.
bool TwitterImpl::postUploadRequest() {
    if (accessToken.empty() || tokenSecret.empty())
        return false;
    // The request object is reused; headers and body of an earlier request must not go out with
    // this one.
    request.clear();
    request.method = "POST";
    request.url = endpoint;
    std::shared_ptr<MultipartInputStream> stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    if (!stream)
        return failFlow(SHARE_ERROR(WrongArgument, "Can't create stream"));
    if (stream->getLastError().code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    const auto description = uploadParams.find("description");
    // A missing description sends an empty status instead of failing the upload.
    const std::string status = statusText(description == uploadParams.end() ? std::string() : description->second);
    if (stream->addStringData(status, "status", "").code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    if (stream->addFileData(filePath, "media[]", mimeType).code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    setMultipartBody(stream);
    OAuth::StringMap params = oauth->getOAuth10aParams();
    // Must be in place before signing, because OAuth 1.0a includes the token in what it signs.
    params["oauth_token"] = accessToken;
    std::string authorization;
    const ShareError signing = oauth->authorizeRequest(request.method, request.url, tokenSecret, {}, params, authorization);
    if (signing.code != ShareError::Success) {
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't authorize request: {}") % signing).str().c_str());
        ShareError error = SHARE_ERROR(GeneralError, "");
        error.Chain(signing);
        flowError = error;
        return false;
    }
    request.headers["Authorization"] = authorization;
    return sendRequest(&TwitterImpl::uploadRequestHandler, this, "Error posting upload request");
}

void TwitterImpl::handleRequestToken(void* self, const OAuth::RequestTokenResponse& response) {
    auto* service = static_cast<TwitterImpl*>(self);
    // An answer that arrives after the flow has left this state, for instance after a cancel, is
    // dropped before it can overwrite a field.
    if (service->state != GettingRequestToken)
        return;
    if (response.error.code != ShareError::Success) {
        service->flowError = SHARE_ERROR(AuthenticationError, "");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get request token: {}") % response.error).str().c_str());
    } else {
        service->requestToken = response.token;
        service->requestTokenSecret = response.tokenSecret;
        service->requestTokenUrl = service->oauth->getRequestTokenUrl(service->requestToken);
        service->flowError = ShareError();
    }
    service->doNextUploadStep();
}

void TwitterImpl::handleAccessToken(void* self, const OAuth::AccessTokenResponse& response) {
    auto* service = static_cast<TwitterImpl*>(self);
    if (service->state != GettingAccessToken)
        return;
    if (response.error.code != ShareError::Success) {
        service->flowError = SHARE_ERROR(AuthenticationError, "Can't get access token");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % service->flowError).str().c_str());
    } else {
        service->accessToken = response.accessToken;
        service->tokenSecret = response.tokenSecret;
        service->flowError = ShareError();
        // Stored at once: a later crash or a failed upload does not lose the sign-in.
        service->writeAccessTokensToKeychain();
    }
    service->doNextUploadStep();
}

// Passes the verifier on together with the state that waits for it and the field it belongs in.
// The YouTube service does the same with the redirect's token.
void TwitterImpl::handleRedirect(void* self, const OAuth::RedirectResponse& response) {
    auto* service = static_cast<TwitterImpl*>(self);
    service->takeSignIn(response, WaitingForVerifier, response.verifier, service->verifier);
}

// Called for progress as well as for the final answer; the error code tells them apart and becomes
// flowError. A call outside the Uploading state cancels the transfer.
HttpLink::ProgressAction TwitterImpl::uploadRequestHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* service = static_cast<TwitterImpl*>(self);
    if (service->state != Uploading)
        return HttpLink::Cancel;
    service->lastResponse = response;
    switch (response.error.code) {
    case ShareError::InProgress:
        service->flowError = ShareError(ShareError::InProgress);
        SHARE_LOG(Log, kLogFile, "%s", (FormatString("Upload in progress: {}") % response.progress).str().c_str());
        break;
    case ShareError::Success:
        service->flowError = ShareError();
        SHARE_LOG(Info, kLogFile, "Completed\n");
        break;
    default:
        service->flowError = SHARE_ERROR(HttpError, "");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("Upload failed: {}") % response.error).str().c_str());
        break;
    }
    // Status 401 is HTTP's Unauthorized, so it is flagged apart from the error code the link gave.
    return service->afterAnswer(response, response.statusCode == 401);
}

ShareError TwitterImpl::resumeUpload() { return resumeFlow(WaitingForVerifier); }

void TwitterImpl::cancelUpload() { cancelFlow(); }

std::string TwitterImpl::getResposeBody() { return responseBody(); }

// Reads entities.media[0].url from the answer, and gives an empty string when any part of that
// path is absent or of another type. Each level is checked before it is entered, because JsonCpp
// raises an error when a value that is not an object is indexed by name.
std::string TwitterImpl::getItemUrl(const std::string& responseBody) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(responseBody.data(), responseBody.data() + responseBody.size(), &root, &errors))
        return {};
    const Json::Value* value = &root;
    for (const char* name : {"entities", "media"}) {
        if (!value->isObject() || !value->isMember(name))
            return {};
        value = &(*value)[name];
    }
    // A missing "url" reads as null and so fails isString.
    if (!value->isArray() || value->empty() || !(*value)[0].isObject() || !(*value)[0]["url"].isString())
        return {};
    return (*value)[0]["url"].asString();
}

} // namespace zelkcore

/*
 * Uploads a movie in two requests: a POST with its title, description, tags and privacy gets an
 * upload address, kept in spareText, and a PUT sends the bytes there. doNextUploadStep drives the
 * states, and the handlers store each answer before the flow moves on. When a token is missing or
 * refused, the flow tries the refresh token, then a held sign-in code, then a sign-in by the user.
 * A broken transfer is resumed once per upload: a status query asks how much arrived, and a second
 * PUT sends the rest.
 */
#include "Plugins/social-nets-uploader/YouTube.h"

#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/MultipartInputStream.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Foundation/Text/FormatString.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace zelkcore {

namespace {

const char kLogFile[] = "YouTube";

// Lets paths be appended with a single slash: "host//" becomes "host", and an address of slashes
// only becomes empty.
std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

// The cast keeps the argument of tolower in its defined range, since a plain char may be negative.
std::string lowered(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "host:port" of an https address in lower case, empty for any other address or one that names
// a user.
std::string httpsAuthority(const std::string& address) {
    static const char kScheme[] = "https://";
    // Eight characters are the scheme with its slashes; a shorter address simply fails the
    // comparison.
    if (lowered(address.substr(0, 8)) != kScheme)
        return {};
    const std::string rest = address.substr(8);
    // The authority ends at the first slash, question mark or hash, so "Host:443/up" gives
    // "Host:443". With none of them the rest is taken whole.
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' is a user name and not the host, and some programs read a backslash as a
    // slash. Either could make the host compared here differ from the host contacted.
    if (authority.empty() || authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos)
        return {};
    return lowered(authority);
}

// HTTP header names have no fixed case, so both sides are lowered. The result points into
// `headers` and lives no longer than that map's entry.
const std::string* findHeader(const HttpLink::StringMap& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
        if (lowered(key) == lowered(name))
            return &value;
    return nullptr;
}

// The status line's text after the protocol version, when there is one to judge.
std::string statusText(const HttpLink::HttpResponse& response) {
    // Nine characters cover "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives "200 ok".
    return response.statusLine.size() > 9 ? lowered(response.statusLine.substr(9)) : std::string();
}

} // namespace

std::shared_ptr<SocialNetService> YouTube::create(const std::string& clientId) {
    return std::make_shared<YouTubeImpl>(clientId);
}

const char* const* YouTube::supportedMimeTypes(int& count) {
    static const char* const kTypes[] = {"video/quicktime", "video/mp4",   "video/x-msvideo",
                                         "video/x-ms-wmv",  "video/x-flv", "video/3gpp"};
    // Must equal the number of entries in kTypes.
    count = 6;
    return kTypes;
}

YouTubeImpl::YouTubeImpl(const std::string& id) {
    serviceType = OAuth::YouTube;
    reportedService = this;
    logName = kLogFile;
    maxFileSize = kMaxFileSize;
    fileTooLargeMessage = "File size exceeds youtube limit == 64GB";
    clientId = id;
    apiUrl = withoutTrailingSlash(CXSettings::getStringValueForKey("VSShareVideoApiURL", "https://www.googleapis.com"));
    watchUrl = withoutTrailingSlash(CXSettings::getStringValueForKey("VSShareVideoWatchURL", "https://www.youtube.com"));
    // The endpoint and the scope are both built from apiUrl, which must therefore be set first.
    // isTrustedUploadLocation compares with the same address, so a changed setting moves all three
    // together.
    endpoint = apiUrl + "/upload/youtube/v3/videos";
    scope = apiUrl + "/auth/youtube.upload";
    oauth = OAuth::create(OAuth::YouTube, clientId, clientSecret);
    if (oauth)
        oauth->setRedirectHandler(&YouTubeImpl::handleRedirect, this);
    link = HttpLink::create();
}

YouTubeImpl::~YouTubeImpl() {
    writeAccessTokensToKeychain();
    stopFlow();
}

std::vector<std::string> YouTubeImpl::getSupportedMimeTypes() { return mimeTypeList(&supportedMimeTypes); }

// The first result is ignored on purpose of the answer: a refresh token is enough to go on,
// because a new access token can be had with it.
bool YouTubeImpl::readAccessTokensFromKeychain() {
    readAccessTokenFromKeychain(appName, accessTokenItem, accessToken);
    return readAccessTokenFromKeychain(appName, refreshTokenItem, refreshToken).code == ShareError::Success;
}

// Writes nothing unless both tokens are present, so an unfinished sign-in does not overwrite a
// stored pair. The answer speaks for the refresh token only.
bool YouTubeImpl::writeAccessTokensToKeychain() {
    if (accessToken.empty() || refreshToken.empty())
        return false;
    writeAccessTokenToKeychain(appName, accessTokenItem, accessToken);
    return writeAccessTokenToKeychain(appName, refreshTokenItem, refreshToken).code == ShareError::Success;
}

// m_resumed and m_refreshed each allow one try per upload; left set, they would deny it to the
// next one. The access and refresh tokens are not cleared here.
void YouTubeImpl::clearUploadState() {
    SocialNetServiceCommon::clearUploadState();
    requestTokenUrl.clear();
    spareText.clear();
    m_resumed = false;
    m_querying = false;
    m_refreshed = false;
}

ShareError YouTubeImpl::uploadFile(const std::string& path, const std::string& type, const StringMap& params,
                                   Privacy privacyValue, ProgressCallback callback, void* context) {
    return startUpload(path, type, params, privacyValue, callback, context);
}

// The last way to a token: the user signs in. The state moves on before the report, since the
// caller may hand in a code and resume from inside it. If waiting cannot begin, the state returns
// to `handled`, so the calling step sees a flow that did not move and fails it; a state changed
// meanwhile by someone else is left alone.
bool YouTubeImpl::signIn(FlowState handled) {
    if (!startGettingRequestToken())
        return false;
    state = WaitingForRequestToken;
    if (!startWaitingForRequestToken()) {
        if (state == WaitingForRequestToken)
            state = handled;
        return false;
    }
    return true;
}

// Takes the first way that can be started: refresh, held code, sign-in. The first two answer false
// without sending anything when their token is missing, so the order falls through by itself.
// `refreshFirst` is false after a refused refresh, which must not be tried again.
bool YouTubeImpl::reauthorize(FlowState handled, bool refreshFirst) {
    if (refreshFirst && startRefreshingAccessToken()) {
        state = RefreshingAccessToken;
        return true;
    }
    if (startGettingAccessToken()) {
        state = GettingAccessToken;
        return true;
    }
    return signIn(handled);
}

// Handles the answer the present state was waiting for and starts the next step. `handled` keeps
// the state at entry: a report inside a step can let the caller end the upload or move it on, and
// comparing the two shows whether this step is still the one to fail it.
void YouTubeImpl::doNextUploadStep() {
    const FlowState handled = state;
    // After a re-authorisation: a flow that did not move on has no way left.
    auto tail = [&] {
        // Two reasons to fail: no way to a token was started, or the upload was cancelled
        // meanwhile. A flow that is already in Failed is not failed a second time.
        if (state == handled && state != Failed && !isCancelled())
            failed();
        else if (isCancelled() && state != Failed)
            failed();
    };
    // A step that failed: only an authentication error goes on, by `way` to a new token.
    auto recover = [&](const char* what, auto way) {
        logFailedStep(what);
        if (!isAuthenticationError())
            return failed();
        way();
        tail();
    };
    switch (state) {
    case NotStarted:
        // With an access token at hand the ticket is requested at once. Without one the request
        // answers false and a token is sought first.
        if (startGettingUploadTicket())
            state = GettingUploadTicket;
        else if (isCancelled())
            failed();
        else {
            reauthorize(handled, true);
            tail();
        }
        return;
    case WaitingForRequestToken:
        if (isFlowError()) {
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get request token: {}") % flowError).str().c_str());
            return failed();
        }
        // A code that cannot be exchanged ends the upload: nothing else would come to move it.
        if (hasRequestToken()) {
            advance(startGettingAccessToken(), GettingAccessToken);
        } else if (startRefreshingAccessToken()) {
            state = RefreshingAccessToken;
        } else if (isFlowError()) {
            failed();
        }
        // With no code, no refresh token and no error the flow stays in this state and waits for
        // the user.
        return;
    case GettingAccessToken:
    case RefreshingAccessToken:
        if (isFlowError()) {
            // A refused code earns a sign-in; a refused refresh tries a held code first.
            if (state == GettingAccessToken)
                return recover("Can't get access token", [&] { signIn(handled); });
            return recover("Can't refresh access token", [&] { reauthorize(handled, false); });
        }
        if (endGettingAccessToken() && startGettingUploadTicket())
            state = GettingUploadTicket;
        else if (state == handled)
            failed();
        return;
    case GettingUploadTicket:
        if (isFlowError())
            return recover("Getting upload ticket failed", [&] { reauthorize(handled, true); });
        // A new ticket starts at byte 0; only handleStatusAnswer starts further into the file.
        if (endGettingUploadTicket() && startUploading(0))
            state = Uploading;
        else if (state == handled)
            failed();
        return;
    case Uploading:
        if (isInProgress()) {
            // If the state has moved, the upload was already ended from the report and must not be
            // failed again.
            if (!uploading() && state == Uploading)
                failed();
            return;
        }
        // Checked before the error, so that a cancelled transfer is not taken for a refused token
        // and followed by a new sign-in.
        if (isCancelled())
            return failed();
        // A new token leads through GettingUploadTicket again, so after this detour the movie is
        // sent from its first byte to a new address.
        if (isFlowError())
            return recover("Uploading failed", [&] { reauthorize(handled, true); });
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

bool YouTubeImpl::startGettingUploadTicket() {
    flowError = ShareError();
    // The old upload address goes first, so a request that fails cannot leave the flow pointing at
    // it.
    spareText.clear();
    return postGetUploadTicketRequest();
}

// The "resumable" type makes the service answer with an upload address instead of expecting the
// movie in the same request.
SocialNetService::StringMap YouTubeImpl::prepareGetUploadTicketQuery() {
    return {{"part", "snippet,status"}, {"autoLevels", "false"}, {"stabilize", "false"}, {"uploadType", "resumable"}};
}

// Builds the movie's description as JSON. A missing or empty title becomes "Untitled", and the
// tags "a,b" become a list of two, left out when there are none.
std::string YouTubeImpl::prepareGetUploadTicketBody() const {
    Json::Value root(Json::objectValue);
    root["part"] = "snippet,status";
    Json::Value snippet(Json::objectValue);
    const auto title = uploadParams.find("title");
    snippet["title"] = title == uploadParams.end() || title->second.empty() ? std::string("Untitled") : title->second;
    const auto description = uploadParams.find("description");
    snippet["description"] = description == uploadParams.end() ? std::string() : description->second;
    const auto tags = uploadParams.find("tags");
    if (tags != uploadParams.end() && !tags->second.empty()) {
        Json::Value list(Json::arrayValue);
        for (const std::string& tag : splitString(tags->second, ','))
            list.append(tag);
        snippet["tags"] = list;
    }
    root["snippet"] = snippet;
    Json::Value status(Json::objectValue);
    // Every value other than Public and Unlisted is sent as private, so a default or unexpected
    // one does not publish the movie.
    status["privacyStatus"] = privacy == SocialNetService::Public     ? "public"
                              : privacy == SocialNetService::Unlisted ? "unlisted"
                                                                      : "private";
    root["status"] = status;
    std::ostringstream text;
    text << root;
    return text.str();
}

bool YouTubeImpl::postGetUploadTicketRequest() {
    if (accessToken.empty())
        return false;
    request.clear();
    request.method = "POST";
    request.url = endpoint + HttpLink::prepareQuery(prepareGetUploadTicketQuery());
    const std::string body = prepareGetUploadTicketBody();
    request.body.assign(body.begin(), body.end());
    request.headers["Content-Type"] = "application/json";
    request.headers["Accept"] = "application/json";
    // The size announced here is the total that startUploading later names in Content-Range, so
    // both must come from the same fileSize.
    request.headers["X-Upload-Content-Length"] = std::to_string(fileSize);
    // The service stores every movie as MP4, whatever it was sent as.
    request.headers["X-Upload-Content-Type"] = "video/mp4";
    request.headers["Authorization"] = "Bearer " + accessToken;
    SHARE_LOG(Log, kLogFile, "json request:\n%s:end\n", body.c_str());
    return sendRequest(&YouTubeImpl::uploadTicketRequestHandler, this, "Posting get upload ticket request failed");
}

HttpLink::ProgressAction YouTubeImpl::uploadTicketRequestHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* service = static_cast<YouTubeImpl*>(self);
    if (service->state != GettingUploadTicket)
        return HttpLink::Cancel;
    // Progress of this small request is not reported; only the final answer matters.
    if (response.error.code == ShareError::InProgress)
        return service->linkAction;
    service->lastResponse = response;
    // Only an error without any HTTP status counts as a failed request here. An answer that has a
    // status, even 403, clears flowError, and endGettingUploadTicket then judges its status line.
    if (response.statusCode == 0 && response.error.code != ShareError::Success) {
        service->flowError = SHARE_ERROR(HttpError, "Upload ticket request failed");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % service->flowError).str().c_str());
    } else {
        service->flowError = ShareError();
        SHARE_LOG(Info, kLogFile, "Completed\n");
    }
    return service->afterAnswer(response, statusText(response) == "401 unauthorized");
}

// Accepts only "200 OK" with a Location on the API's own host, and then keeps that address in
// spareText. The outcome is reported in both cases before the step answers.
bool YouTubeImpl::endGettingUploadTicket() {
    if (statusText(lastResponse) != "200 ok") {
        flowError = SHARE_ERROR(HttpError,
                                (FormatString("Upload request HTTP error: {}") % lastResponse.statusLine).str());
        SHARE_LOG(Info, kLogFile, "%s\n", flowError.message.c_str());
    } else {
        const auto location = lastResponse.headers.find("Location");
        // The file's bytes go only to the API itself: a location elsewhere would hand the movie
        // to whoever forged the answer.
        if (location == lastResponse.headers.end() || !isTrustedUploadLocation(location->second)) {
            flowError = SHARE_ERROR(HttpError, "Can't get youtube upload ticket");
            SHARE_LOG(Error, kLogFile, "%s\n", flowError.message.c_str());
        } else {
            spareText = location->second;
        }
    }
    if (!report(flowError, 0.0f))
        return false;
    return flowError.code == ShareError::Success;
}

// Compares host and port as text, so "host" and "host:443" count as different. If apiUrl is not an
// https address, its authority is empty and no location is accepted.
bool YouTubeImpl::isTrustedUploadLocation(const std::string& location) const {
    const std::string authority = httpsAuthority(location);
    return !authority.empty() && authority == httpsAuthority(apiUrl);
}

// Asks for a new access token at most once per upload. m_refreshed is set before the request, so a
// token that is refused again right after a refresh sends the flow to another way instead of round
// in a loop.
bool YouTubeImpl::startRefreshingAccessToken() {
    if (refreshToken.empty() || m_refreshed)
        return false;
    m_refreshed = true;
    lastResponse.clear();
    accessToken.clear();
    flowError = ShareError();
    const ShareError refused = oauth->refreshAccessToken(refreshToken, &YouTubeImpl::handleRefreshToken, this);
    return refused.code == ShareError::Success ||
           failFlow(SHARE_ERROR(CantGetAccessToken, "Can't refresh access token"), refused);
}

bool YouTubeImpl::startGettingAccessToken() {
    if (requestToken.empty())
        return false;
    lastResponse.clear();
    // The code is used once: a second exchange of it could only be refused.
    const std::string code = requestToken;
    // Cleared before the call, which is why the exchange works from a copy.
    requestToken.clear();
    accessToken.clear();
    flowError = ShareError();
    // The two empty arguments take the places where the Twitter service passes its token secret
    // and verifier.
    const ShareError refused = oauth->getAccessToken(code, {}, {}, &YouTubeImpl::handleAccessToken, this);
    return refused.code == ShareError::Success ||
           failFlow(SHARE_ERROR(CantGetAccessToken, "Can't get access token"), refused);
}

// Prepares the address of the sign-in page, unless requestTokenRequested is already set. Unlike
// the Twitter service it registers no handler here: the code arrives later through handleRedirect
// or from the caller.
bool YouTubeImpl::startGettingRequestToken() {
    if (requestTokenRequested)
        return false;
    requestTokenRequested = true;
    lastResponse.clear();
    requestToken.clear();
    flowError = ShareError();
    requestTokenUrl = oauth->getRequestTokenUrl(scope);
    return true;
}

bool YouTubeImpl::startWaitingForRequestToken() {
    // The caller's signal to open the sign-in page in the browser; the code comes back to the
    // loopback address, or the caller hands it in and resumes.
    if (!report(ShareError(ShareError::InProgress), 0.0f)) {
        failed();
        return false;
    }
    if (state != WaitingForRequestToken)
        return true; // the caller moved the flow on from its report
    // Reached only while the flow is still waiting. Had the caller moved it on, these fields would
    // belong to the request of the new step and clearing them would lose its result.
    flowError = ShareError();
    lastResponse.clear();
    return !requestTokenUrl.empty();
}

// Ends both the code exchange and the refresh. An empty access token counts as a failure even when
// no error came with it.
bool YouTubeImpl::endGettingAccessToken() {
    if (!report(flowError, 0.0f)) {
        failed();
        return false;
    }
    return !accessToken.empty();
}

void YouTubeImpl::handleAccessToken(void* self, const OAuth::AccessTokenResponse& response) {
    static_cast<YouTubeImpl*>(self)->takeTokens(response, GettingAccessToken);
}

void YouTubeImpl::handleRefreshToken(void* self, const OAuth::AccessTokenResponse& response) {
    static_cast<YouTubeImpl*>(self)->takeTokens(response, RefreshingAccessToken);
}

// Takes the answer of either token request. `expected` is the state that sent it, and an answer
// found in any other state is dropped.
void YouTubeImpl::takeTokens(const OAuth::AccessTokenResponse& response, FlowState expected) {
    if (state != expected)
        return;
    const bool refreshed = expected == RefreshingAccessToken;
    if (response.error.code != ShareError::Success) {
        flowError = SHARE_ERROR(AuthenticationError, refreshed ? "Can't refresh access token" : "Can't get access token");
        flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % flowError).str().c_str());
    } else {
        flowError = ShareError();
        accessToken = response.accessToken;
        // A refresh may be answered without a new refresh token, and then the held one remains in
        // use. Overwriting it with nothing would force the user to sign in again.
        if (!response.refreshToken.empty())
            refreshToken = response.refreshToken;
        SHARE_LOG(Log, kLogFile, "%s", refreshed ? "Access token refreshed\n" : "Access token received\n");
        // Stored at once: a later crash or a failed upload does not lose the sign-in.
        writeAccessTokensToKeychain();
    }
    doNextUploadStep();
}

// The redirect's token is the sign-in code here; it is kept in requestToken until
// startGettingAccessToken uses it up.
void YouTubeImpl::handleRedirect(void* self, const OAuth::RedirectResponse& response) {
    auto* service = static_cast<YouTubeImpl*>(self);
    service->takeSignIn(response, WaitingForRequestToken, response.token, service->requestToken);
}

// Sends the file from byte `from` to its end to the address in spareText. With a file of 1000
// bytes and `from` at 400, the body has 600 bytes and the range reads "bytes 400-999/1000".
bool YouTubeImpl::startUploading(uint64_t from) {
    flowError = ShareError();
    lastResponse.clear();
    if (accessToken.empty() || spareText.empty())
        return false;
    request.clear();
    request.method = "PUT";
    request.url = spareText;
    std::shared_ptr<MultipartInputStream> stream = MultipartInputStream::create(MultipartInputStream::RawStream);
    if (!stream)
        return failFlow(SHARE_ERROR(WrongArgument, "Can't create stream"));
    if (stream->getLastError().code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, "Can't create stream"), stream->getLastError());
    // The bytes come from the file opened at the start, never from whatever now lies at its path,
    // and only while it is as it was when the ticket announced it: a resumed upload must continue
    // the bytes the first part sent.
    if (!isFileUnchanged())
        return failFlow(SHARE_ERROR(GeneralError, "The file changed while it was uploaded"));
    if (stream->addFileDataFrom(openFilePath(), from).code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, "Can't add file to stream"), stream->getLastError());
    const uint64_t size = stream->size();
    // The stream must hold exactly the rest of the announced size, which is 600 bytes in the case
    // of 1000 and 400. An empty rest is refused as well, as it has no last byte to name.
    if (from + size != uint64_t(fileSize) || size == 0)
        return failFlow(SHARE_ERROR(GeneralError, "The file changed while it was uploaded"));
    request.bodyStream = stream;
    request.headers["Content-Type"] = mimeType;
    request.headers["Content-Length"] = std::to_string(size);
    // The end of a range is the last byte itself, hence the size minus one.
    request.headers["Content-Range"] =
        (FormatString("bytes {}-{}/{}") % from % (uint64_t(fileSize) - 1) % uint64_t(fileSize)).str();
    return sendRequest(&YouTubeImpl::uploadRequestHandler, this, "Error posting upload request");
}

HttpLink::ProgressAction YouTubeImpl::uploadRequestHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* service = static_cast<YouTubeImpl*>(self);
    // While a status query runs, a late call from the broken transfer must not touch lastResponse
    // or flowError.
    if (service->state != Uploading || service->m_querying)
        return HttpLink::Cancel;
    service->lastResponse = response;
    // Interrupted means that the connection broke before any status came, or that the server
    // answered with 5xx. A 4xx answer is the server's decision about the request, so it takes the
    // ordinary way below.
    const bool interrupted = response.error.code != ShareError::InProgress &&
                             (response.statusCode == 0 ? response.error.code != ShareError::Success
                                                       : response.statusCode >= 500);
    if (interrupted && !service->m_resumed) {
        SHARE_LOG(Info, kLogFile, "%s",
                  (FormatString("Upload interrupted, asking how much arrived: {}") % response.error).str().c_str());
        service->handleInterruption();
        // Returns without afterAnswer, because the upload has not ended: the status query now
        // decides how it goes on.
        return service->linkAction;
    }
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
        service->flowError = SHARE_ERROR(HttpError, "Upload failed");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % service->flowError).str().c_str());
        break;
    }
    return service->afterAnswer(response, statusText(response) == "401 unauthorized");
}

void YouTubeImpl::handleInterruption() {
    // Set before the query and kept until clearUploadState, so a second interruption in the same
    // upload is treated as an ordinary answer.
    m_resumed = true;
    if (!postStatusQuery())
        failed();
}

bool YouTubeImpl::postStatusQuery() {
    request.clear();
    request.method = "PUT";
    request.url = spareText;
    request.headers["Content-Range"] = (FormatString("bytes */{}") % uint64_t(fileSize)).str();
    // Set before sending, so an answer that comes during sendRequest is already accepted by
    // statusQueryHandler.
    m_querying = true;
    if (sendRequest(&YouTubeImpl::statusQueryHandler, this, "Can't ask how much of the upload arrived"))
        return true;
    m_querying = false;
    return false;
}

HttpLink::ProgressAction YouTubeImpl::statusQueryHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* service = static_cast<YouTubeImpl*>(self);
    if (service->state != Uploading || !service->m_querying)
        return HttpLink::Cancel;
    if (response.error.code == ShareError::InProgress)
        return service->linkAction;
    // Cleared before the answer is handled, because that may start a new transfer, and
    // uploadRequestHandler cancels every call while the flag is set.
    service->m_querying = false;
    service->lastResponse = response;
    service->handleStatusAnswer();
    return service->linkAction;
}

// Three outcomes: 2xx means the upload is complete, 308 means that bytes are still wanted and the
// transfer goes on, and anything else fails the upload.
void YouTubeImpl::handleStatusAnswer() {
    if (lastResponse.statusCode >= 200 && lastResponse.statusCode <= 299) {
        // Everything had arrived; this is the upload's answer.
        flowError = ShareError();
        state = Done;
        return done();
    }
    if (lastResponse.statusCode != 308) {
        flowError = SHARE_ERROR(HttpError, (FormatString("Upload request HTTP error: {}") % lastResponse.statusLine).str());
        flowError.Chain(lastResponse.error);
        SHARE_LOG(Error, kLogFile, "%s\n", flowError.message.c_str());
        return failed();
    }
    // "Range: bytes=0-k" says the first k + 1 bytes are held; without it none are.
    uint64_t from = 0;
    const std::string* range = findHeader(lastResponse.headers, "Range");
    // Without the header `from` stays 0 and the whole file is sent again. A header that cannot be
    // read ends the upload, since a guessed position would damage the movie.
    if (range && !nextByteFromRange(*range, fileSize, from)) {
        flowError = SHARE_ERROR(HttpError, (FormatString("Wrong range in the upload's status: {}") % *range).str());
        SHARE_LOG(Error, kLogFile, "%s\n", flowError.message.c_str());
        return failed();
    }
    SHARE_LOG(Info, kLogFile, "%s", (FormatString("Resuming the upload at byte {}") % from).str().c_str());
    if (!startUploading(from))
        failed();
}

// Turns the last byte held into the next one to send: "bytes=0-399" of a 1000-byte file gives 400.
// "bytes=0-999" is refused, because nothing would be left to send. `from` is written only on
// success.
bool YouTubeImpl::nextByteFromRange(const std::string& range, int64_t fileSize, uint64_t& from) {
    static const char kPrefix[] = "bytes=0-";
    if (range.rfind(kPrefix, 0) != 0)
        return false;
    // sizeof counts the terminating zero, so one less skips exactly the eight characters of the
    // prefix.
    const std::string last = range.substr(sizeof kPrefix - 1);
    // Eighteen digits fit in 64 bits even after adding one, so stoull cannot overflow. The digit
    // test is needed because stoull would also take leading spaces or a sign.
    if (last.empty() || last.size() > 18 ||
        !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const uint64_t next = std::stoull(last) + 1;
    if (fileSize <= 0 || next >= uint64_t(fileSize))
        return false;
    from = next;
    return true;
}

ShareError YouTubeImpl::resumeUpload() { return resumeFlow(WaitingForRequestToken); }

void YouTubeImpl::cancelUpload() { cancelFlow(); }

std::string YouTubeImpl::getResposeBody() { return responseBody(); }

// Builds the watch address from the "id" of the answer: "abc" gives the watch page with v=abc.
// Text that is not a JSON object, or has no non-empty string there, gives an empty result.
std::string YouTubeImpl::getItemUrl(const std::string& responseBody) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(responseBody.data(), responseBody.data() + responseBody.size(), &root, &errors) ||
        !root.isObject() || !root["id"].isString() || root["id"].asString().empty())
        return {};
    return watchUrl + "/watch" + HttpLink::prepareQuery({{"v", root["id"].asString()}});
}

} // namespace zelkcore

/*
 * Runs one HTTPS request at a time through libcurl's multi interface, driven by a socket watcher's
 * events and not by a thread of its own. doHttpRequest checks the request, sets up the curl
 * handles and returns; curl then asks through onSocket and onTimer what to wait for, and the
 * watcher's callbacks lead through act back into curl. Progress and the final result both pass
 * through report, which posts the handler call to the loop. release ends a request in every case
 * and raises m_generation, and a queued callback that carries an older number does nothing.
 */
#include "Plugins/social-nets-uploader/HttpLinkImpl.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/CXSocketWatcher.h"
#include "Core/Foundation/Text/FormatString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zelkcore {

namespace {

const char kLogFile[] = "HttpLink";

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// A header name or value with a line break or NUL would let the text add headers of its own.
bool isSafeHeaderText(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

bool isToken(const std::string& text) {
    if (text.empty())
        return false;
    // Control characters and the space fall to the first test, which also keeps NUL from strchr,
    // where it would match the terminator. Bytes from 128 up are refused whether char is signed
    // (negative, so below the space) or unsigned (above 127).
    for (const char c : text)
        if (c <= ' ' || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c))
            return false;
    return true;
}

// Text made only of blanks gives an empty string. Line breaks count as blanks because curl hands
// over header lines with their ending still on.
std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    // For " a b\r\n" begin is 1 and end is 3, so three characters are kept: "a b".
    return text.substr(begin, end - begin + 1);
}

} // namespace

void HttpLink::HttpRequest::clear() {
    method.clear();
    url.clear();
    headers.clear();
    bodyStream.reset();
    body.clear();
}

void HttpLink::HttpResponse::clear() {
    error = ShareError();
    statusLine.clear();
    progress = 0.0f;
    headers.clear();
    body.clear();
}

// The link has to be owned by a shared_ptr: its callbacks hold weak_from_this(), and without such
// an owner the lock would fail and no event would ever reach the transfer.
std::shared_ptr<HttpLink> HttpLink::create(CXSocketWatcher& loop) { return std::make_shared<HttpLinkImpl>(loop); }

// Gives null when there is no main loop, so the result needs a test before use.
std::shared_ptr<HttpLink> HttpLink::create() {
    CXSocketWatcher* loop = CXSocketWatcher::main();
    return loop ? create(*loop) : nullptr;
}

// Works byte by byte, so a UTF-8 letter becomes several escapes: the bytes C3 A9 give "%C3%A9".
// The cast to unsigned char keeps isalnum defined and the table index within 0 to 15 for bytes
// above 127.
std::string HttpLink::urlEscape(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

std::string HttpLink::prepareQuery(const StringMap& parameters) {
    std::string query = "?";
    for (const auto& [key, value] : parameters) {
        query += urlEscape(key);
        query += '=';
        query += urlEscape(value);
        query += '&';
    }
    // Takes off the last '&', or the '?' itself when there are no parameters: an empty map gives
    // an empty string, and a=1 alone gives "?a=1".
    query.pop_back();
    return query;
}

HttpLinkImpl::HttpLinkImpl(CXSocketWatcher& loop) : m_loop(loop) {}

HttpLinkImpl::~HttpLinkImpl() { release(); }

// Brings the link back to idle and does no harm when it is idle already. The destructor, cancel,
// the start of a request, a failed start and the final report all come through here.
void HttpLinkImpl::release() {
    ++m_generation;
    m_running = false;
    // A link that runs no transfer has armed no timer.
    const bool armedTimer = m_multi != nullptr;
    // libcurl wants the easy handle taken out of the multi handle before either is cleaned up.
    // Both steps may still call onSocket or onTimer, which is why the timer and the remaining
    // watches are dropped only after them.
    if (m_multi && m_easy)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
    // curl keeps a pointer to this list and no copy, so it is freed only once the easy handle is
    // gone. A null list is accepted.
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
    if (armedTimer)
        m_loop.startTimer(this, -1, {});
    for (const int fd : m_watched)
        m_loop.watchSocket(fd, CXSocketWatcher::None, {});
    m_watched.clear();
    // The caller may still hold the stream, so its pointer back to this link is taken out before
    // the reference is given up.
    if (m_bodyStream)
        m_bodyStream->setProgress(nullptr, nullptr);
    m_bodyStream.reset();
}

void HttpLinkImpl::cancel() { release(); }

// A request refused here is told by the return value alone, and the handler is not called for it.
// Once an empty error has been returned, the outcome comes through the handler, unless the request
// is cancelled or replaced first.
ShareError HttpLinkImpl::doHttpRequest(HttpRequest& request, Handler handler, void* context) {
    auto refuse = [](ShareError error) {
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % error).str().c_str());
        return error;
    };
    if (!handler)
        return refuse(SHARE_ERROR(WrongArgument, "wrong argument: handler == NULL"));
    // Tokens travel in these requests: an address anyone on the path could read is not used.
    if (!startsWithNoCase(request.url, "https://"))
        return refuse(SHARE_ERROR(CantPostRequest, "Only https addresses are used"));
    if (!isToken(request.method))
        return refuse(SHARE_ERROR(WrongArgument, "wrong argument: method"));
    if (!isSafeHeaderText(request.url))
        return refuse(SHARE_ERROR(WrongArgument, "wrong argument: url"));
    for (const auto& [key, value] : request.headers)
        if (!isToken(key) || !isSafeHeaderText(value))
            return refuse(SHARE_ERROR(WrongArgument, (FormatString("wrong argument: header {}") % key).str()));

    // The checks above come before this call, so a request with wrong arguments leaves a running
    // transfer alone. From here on the earlier request is gone, and its handler gets no final
    // call.
    release();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!m_multi || !m_easy) {
        release();
        return refuse(SHARE_ERROR(CantPostRequest, "curl_easy_init() failed"));
    }
    CURL* easy = m_easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A redirect is not followed but handed back: a 302 lies outside 200 to 299, so finishIfDone
    // reports it as an HttpError with its headers filled in.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Further authorities join the system's; nothing lowers the checks.
    const std::string authorities = CXSettings::getStringValueForKey("APExtraCAFile", "");
    if (!authorities.empty()) {
        // Setting a CA file replaces curl's default bundle, so the system's directory is named
        // beside it to keep the usual authorities.
        curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kSilenceSeconds);
    // Together these two end a transfer that stays below one byte per second for kSilenceSeconds.
    // There is no limit on the total time, so a long upload goes on as long as bytes move.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpLinkImpl::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpLinkImpl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    bool hasContentType = false;
    for (const auto& [key, value] : request.headers) {
        std::string line = key;
        // "Key;" sends a header with an empty value; "Key:" would remove it.
        line += value.empty() ? ";" : ": ";
        line += value;
        // curl_slist_append copies the text, so the local string may go away after each round.
        m_headerList = curl_slist_append(m_headerList, line.c_str());
        // 12 is the length of "content-type", which turns the prefix test into a test of the whole
        // name: "Content-Type-X" does not count.
        hasContentType = hasContentType || (key.size() == 12 && startsWithNoCase(key, "content-type"));
    }
    // Only the caller's headers go out.
    m_headerList = curl_slist_append(m_headerList, "Accept:");
    // An empty "Expect:" keeps curl from announcing a larger body with "Expect: 100-continue" and
    // then waiting for the server's word before sending it.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    // Without this line curl would label a POST body as a URL-encoded form by itself.
    if (!hasContentType)
        m_headerList = curl_slist_append(m_headerList, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList);

    const bool isGet = request.method == "GET";
    const bool hasBody = request.bodyStream || !request.body.empty();
    // A stream wins over request.body when both are set. It is read piece by piece through onRead,
    // and its size is given up front so that curl knows the length and stops asking once that much
    // has gone out.
    if (request.bodyStream) {
        m_bodyStream = request.bodyStream;
        m_bodyStream->setProgress(&HttpLinkImpl::onBodyProgress, this);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &HttpLinkImpl::onRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_bodyStream->size()));
    } else if (hasBody || !isGet) {
        // CURLOPT_POSTFIELDS keeps only the pointer, so the body is copied into a member that
        // outlives this call. The explicit size lets NUL bytes through and gives a bodiless POST
        // or DELETE a length of zero.
        m_body = request.body;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
    }
    // Changes only the method word on the request line: a PUT is still sent by curl's POST
    // machinery set up above.
    if (!isGet && request.method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());

    // What the last transfer left behind is cleared before curl can call back, otherwise an old
    // limit or body error could be taken for this request's in finishIfDone.
    m_received.clear();
    m_statusLine.clear();
    m_statusCode = 0;
    m_responseHeaders.clear();
    m_limitError.clear();
    m_bodyError = ShareError();
    m_uploadedReported = false;
    m_handler = handler;
    m_handlerContext = context;
    m_running = true;

    // The callbacks must be in place before the handle is added, because adding it makes curl ask
    // for a timeout through onTimer. That first timeout is what starts the transfer, from the loop
    // and not from this call.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpLinkImpl::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpLinkImpl::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        release();
        return refuse(SHARE_ERROR(CantPostRequest, "curl_multi_add_handle() failed"));
    }
    return ShareError();
}

int HttpLinkImpl::onSocket(CURL*, curl_socket_t fd, int what, void* self, void*) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    int events = CXSocketWatcher::None;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= CXSocketWatcher::Readable;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= CXSocketWatcher::Writable;
    // Also reached for CURL_POLL_REMOVE. The watch has to go at once: curl may close the
    // descriptor, and the system may then give the same number to something else.
    if (events == CXSocketWatcher::None) {
        link->m_loop.watchSocket(fd, CXSocketWatcher::None, {});
        link->m_watched.erase(fd);
        return 0;
    }
    // Two guards are needed: the weak pointer covers a link that was destroyed, the generation one
    // that lives on with a newer request. The locked pointer also keeps the link alive while act
    // runs.
    std::weak_ptr<HttpLinkImpl> weak = link->weak_from_this();
    const uint64_t generation = link->m_generation;
    link->m_watched.insert(fd);
    link->m_loop.watchSocket(fd, events, [weak, generation](int readyFd, int ready) {
        if (auto alive = weak.lock(); alive && alive->m_generation == generation)
            alive->act(readyFd, ready);
    });
    return 0;
}

int HttpLinkImpl::onTimer(CURLM*, long milliseconds, void* self) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    // A negative time is curl's way of saying that no timeout is pending any more.
    if (milliseconds < 0) {
        link->m_loop.startTimer(link, -1, {});
        return 0;
    }
    std::weak_ptr<HttpLinkImpl> weak = link->weak_from_this();
    const uint64_t generation = link->m_generation;
    // Even a timeout of 0 goes through the loop, since curl must not be entered again from inside
    // its own callback.
    link->m_loop.startTimer(link, milliseconds, [weak, generation]() {
        if (auto alive = weak.lock(); alive && alive->m_generation == generation)
            alive->act(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

// The one way from the loop into curl. A timer comes in as CURL_SOCKET_TIMEOUT with no events, a
// socket with its ready directions. Any of these steps may complete the transfer, so the end is
// looked for after each.
void HttpLinkImpl::act(curl_socket_t fd, int events) {
    if (!m_multi)
        return;
    int mask = 0;
    if (events & CXSocketWatcher::Readable)
        mask |= CURL_CSELECT_IN;
    if (events & CXSocketWatcher::Writable)
        mask |= CURL_CSELECT_OUT;
    int running = 0;
    curl_multi_socket_action(m_multi, fd, mask, &running);
    finishIfDone();
}

size_t HttpLinkImpl::onRead(char* buffer, size_t size, size_t count, void* self) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    if (!link->m_bodyStream)
        return CURL_READFUNC_ABORT;
    const size_t n = link->m_bodyStream->read(buffer, size * count);
    // To curl a return of 0 means the end of the body, so a failed read must abort instead. The
    // stream's own error is kept because curl will only report that a callback gave up;
    // finishIfDone chains it to the result.
    if (n == 0 && link->m_bodyStream->getLastError().code != ShareError::Eof) {
        link->m_bodyError = link->m_bodyStream->getLastError();
        return CURL_READFUNC_ABORT;
    }
    return n;
}

size_t HttpLinkImpl::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    const size_t n = size * count;
    // m_received carries one NUL behind the body, which is not counted here. After "ab" it holds 3
    // bytes and had is 2; a piece "cd" drops the NUL, adds 2 bytes and a new NUL, and leaves 5.
    // With no piece received it stays empty, without a NUL.
    const size_t had = link->m_received.empty() ? 0 : link->m_received.size() - 1;
    if (had + n > kMaxResponseBody) {
        link->m_limitError = "The response body is larger than 16 MiB";
        return CURL_WRITEFUNC_ERROR;
    }
    if (!link->m_received.empty())
        link->m_received.pop_back();
    link->m_received.insert(link->m_received.end(), data, data + n);
    link->m_received.push_back('\0');
    return n;
}

size_t HttpLinkImpl::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    const size_t n = size * count;
    // Returning anything but n makes curl abort the transfer, and m_limitError then supplies the
    // message in place of curl's general one.
    if (n > kMaxHeaderLine) {
        link->m_limitError = "A response header line is longer than 64 KiB";
        return 0;
    }
    parseHeaderLine(std::string(data, n), link->m_statusLine, link->m_statusCode, link->m_responseHeaders);
    return n;
}

void HttpLinkImpl::parseHeaderLine(const std::string& line, std::string& statusLine, int32_t& statusCode,
                                   StringMap& headers) {
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line starts a new response (after an interim one).
        statusLine = trimmed(line);
        headers.clear();
        statusCode = 0;
        // In "HTTP/1.1 200 OK" the space is at 8 and the three characters from 9 on are "200". If
        // no code can be read it stays 0, which finishIfDone treats as an HTTP error.
        const size_t space = statusLine.find(' ');
        if (space != std::string::npos) {
            // Three digits and nothing else make a status code.
            const std::string code = statusLine.substr(space + 1, 3);
            if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
                statusCode = std::stoi(code);
        }
        return;
    }
    // Only the first colon splits, so "X-A: b:c" keeps the value "b:c". A repeated name keeps its
    // last value, and the blank line that closes the head has no colon and changes nothing.
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
        headers[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
}

void HttpLinkImpl::onBodyProgress(void* self, const MultipartInputStream::ProgressInfo& info) {
    auto* link = static_cast<HttpLinkImpl*>(self);
    // A failed body is reported once, with the request's end.
    if (info.error.code != ShareError::Success && info.error.code != ShareError::Eof)
        return;
    // A raw body is all out with its last piece (the transfer asks no further), a multipart one
    // with its closing delimiter: either way "Uploaded." is said once.
    const bool allOut = info.error.code == ShareError::Eof || info.progress >= 100.0f;
    if (allOut && link->m_uploadedReported)
        return;
    link->m_uploadedReported = link->m_uploadedReported || allOut;
    HttpResponse response;
    response.progress = info.progress;
    // The body being out is no answer yet: only the server's response ends the request.
    response.error = ShareError(ShareError::InProgress, allOut ? "Uploaded." : "");
    link->report(std::move(response), false);
}

// Turns curl's completion message into the one final response. The link has a single easy handle,
// so the first matching message ends the search.
void HttpLinkImpl::finishIfDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy)
            continue;
        const CURLcode result = message->data.result;
        HttpResponse response;
        if (result == CURLE_OK) {
            response.statusCode = m_statusCode;
            response.statusLine = m_statusLine;
            response.headers = m_responseHeaders;
            response.body = m_received;
            response.progress = 100.0f;
            // curl calls a transfer successful whatever the status, so the status decides here.
            // Headers and body are filled in on a failure too, which lets the handler read the
            // service's explanation.
            if (m_statusCode >= 200 && m_statusCode <= 299)
                response.error = ShareError(ShareError::Success, "", "", __FILE__, __LINE__, __func__);
            else
                response.error = SHARE_ERROR(HttpError, m_statusLine);
        } else if (m_bodyError.code != ShareError::Success) {
            // The link's own errors are asked before curl's code, because after an abort from
            // onRead, onWrite or onHeader that code says only that a callback failed.
            response.error = SHARE_ERROR(ErrorDuringPost, "");
            response.error.Chain(m_bodyError);
        } else if (!m_limitError.empty()) {
            response.error = SHARE_ERROR(HttpError, m_limitError);
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            response.error = SHARE_ERROR(HttpError, "The service did not answer for 60 seconds");
        } else {
            std::string text = "read stream error: ";
            text += curl_easy_strerror(result);
            response.error = SHARE_ERROR(ErrorDuringPost, text);
        }
        if (response.error.code != ShareError::Success)
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % response.error).str().c_str());
        else
            SHARE_LOG(Info, kLogFile, "HTTP request completed: %s", response.error.message.c_str());
        // The transfer is over: the handler may start the next request from its call.
        m_running = false;
        report(std::move(response), true);
        return;
    }
}

// The call is posted because callers stand inside curl's callbacks or just behind them, and a
// handler that cancels would otherwise destroy the handles while curl is using them. The response
// travels by value, so later changes to the link do not touch it.
void HttpLinkImpl::report(HttpResponse response, bool final) {
    std::weak_ptr<HttpLinkImpl> weak = weak_from_this();
    const uint64_t generation = m_generation;
    m_loop.post([weak, generation, final, response = std::move(response)]() {
        // Holding the link here keeps it alive through the handler call, even if the handler drops
        // the owner's last reference.
        auto link = weak.lock();
        if (!link || link->m_generation != generation || !link->m_handler)
            return;
        Handler handler = link->m_handler;
        void* context = link->m_handlerContext;
        if (final) {
            // Nothing of this request reaches the handler after its end.
            link->release();
            // The release comes first, so a request started by the handler from this call is not
            // torn down afterwards. The return value has no meaning at the end and is ignored.
            handler(context, response);
            return;
        }
        // The generation is compared again since the handler may itself have cancelled or started
        // another request; its Cancel must not hit the new one.
        if (handler(context, response) == Cancel && link->m_generation == generation)
            link->cancel();
    });
}

} // namespace zelkcore

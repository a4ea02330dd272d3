#pragma once

#include "Plugins/social-nets-uploader/HttpLink.h"

#include <curl/curl.h>

#include <set>

namespace zelkcore {

class HttpLinkImpl : public HttpLink, public std::enable_shared_from_this<HttpLinkImpl> {
public:
    explicit HttpLinkImpl(CXSocketWatcher& loop);
    ~HttpLinkImpl() override;

    ShareError doHttpRequest(HttpRequest& request, Handler handler, void* context) override;
    void cancel() override;

    // Takes one line of a response head: a status line starts a new response, "Name: value"
    // adds a header, anything else is passed over.
    static void parseHeaderLine(const std::string& line, std::string& statusLine, int32_t& statusCode,
                                StringMap& headers);

private:
    static int onSocket(CURL* easy, curl_socket_t fd, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long milliseconds, void* self);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static void onBodyProgress(void* self, const MultipartInputStream::ProgressInfo& info);

    void act(curl_socket_t fd, int events);
    void finishIfDone();
    // Queues one handler call for the running request; it is dropped when the request has been
    // cancelled or replaced by the time it runs.
    void report(HttpResponse response, bool final);
    void release();

    CXSocketWatcher& m_loop;
    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    std::shared_ptr<MultipartInputStream> m_bodyStream;
    std::vector<char> m_body;
    std::vector<char> m_received;
    std::string m_statusLine;
    int32_t m_statusCode = 0;
    StringMap m_responseHeaders;
    std::string m_limitError;
    ShareError m_bodyError;
    Handler m_handler = nullptr;
    void* m_handlerContext = nullptr;
    std::set<int> m_watched;
    uint64_t m_generation = 0;
    bool m_running = false;
    bool m_uploadedReported = false;
};

} // namespace zelkcore

#pragma once

#include <curl/curl.h>

#include <string>
#include <thread>

namespace quillotest {

// The system browser of a sign-in: on a thread of its own it opens a page and follows the
// redirects (from the provider's https page to the client's loopback http address), while the
// test's thread runs the main loop that answers on that address.
class FakeBrowser {
public:
    FakeBrowser(std::string url, std::string authority) : m_url(std::move(url)), m_authority(std::move(authority)) {
        m_thread = std::thread([this] { run(); });
    }
    ~FakeBrowser() { join(); }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    // After join: the status of the last page and its address.
    long status() const { return m_status; }
    const std::string& lastUrl() const { return m_lastUrl; }
    const std::string& page() const { return m_page; }

    // One GET of `url` without following anything, on the calling thread; the status or 0.
    static long get(const std::string& url, std::string* page = nullptr) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FakeBrowser::collect);
        std::string ignored;
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, page ? page : &ignored);
        long status = 0;
        if (curl_easy_perform(easy) == CURLE_OK)
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        return status;
    }

private:
    static size_t collect(char* data, size_t size, size_t count, void* page) {
        static_cast<std::string*>(page)->append(data, size * count);
        return size * count;
    }
    void run() {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_authority.c_str());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FakeBrowser::collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_page);
        if (curl_easy_perform(easy) == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &m_status);
            char* last = nullptr;
            curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &last);
            m_lastUrl = last ? last : "";
        }
        curl_easy_cleanup(easy);
    }

    std::string m_url;
    std::string m_authority;
    std::thread m_thread;
    long m_status = 0;
    std::string m_lastUrl;
    std::string m_page;
};

} // namespace quillotest

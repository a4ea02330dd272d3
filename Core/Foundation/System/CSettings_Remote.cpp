// The remote settings document: fetched once at start-up when an address is configured, read on
// the main queue.

#include "Core/Foundation/System/CSettings.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/System/CXSettings.h"

#include <curl/curl.h>
#include <pplx/pplxtasks.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <string>

namespace zelkcore {

namespace {

constexpr size_t kMaxDocumentSize = 64 * 1024;

bool isHttps(const std::string& url) {
    std::string scheme = url.substr(0, std::min<size_t>(url.size(), 8));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "https://" && url.size() > 8;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

struct Download {
    std::string body;
    bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    if (download->body.size() + bytes > kMaxDocumentSize) {
        download->tooLarge = true;
        return 0; // ends the transfer
    }
    download->body.append(data, bytes);
    return bytes;
}

// One verified https GET; false with the reason when it failed or the answer was refused.
bool fetch(const std::string& url, const std::string& extraAuthorities, std::string& body, std::string& error) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no transfer could be made";
        return false;
    }
    Download download;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Further authorities join the system's: its certificate folder stays in use.
    if (!extraAuthorities.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, extraAuthorities.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (download.tooLarge) {
        error = "the answer is larger than 64 KiB";
        return false;
    }
    if (result != CURLE_OK) {
        error = curl_easy_strerror(result);
        return false;
    }
    if (status != 200) {
        error = "the server answered " + std::to_string(status);
        return false;
    }
    body = std::move(download.body);
    return true;
}

} // namespace

void CSettings::loadRemoteSettings(std::function<void(bool applied)> done) {
    const std::string url = CXSettings::getStringValueForKey("VSRemoteSettingsURL", "");
    if (url.empty())
        return;
    // The document may switch statistics on: an address anyone on the path could answer for is
    // not asked.
    if (!isHttps(url)) {
        CXLogMessage(0, "Remote settings: only an https address is asked, not %s", url.c_str());
        return;
    }
    const std::string authorities = CXSettings::getStringValueForKey("APExtraCAFile", "");
    pplx::create_task([this, url, authorities, done]() {
        std::string body, error;
        const bool fetched = fetch(url, authorities, body, error);
        if (!fetched)
            CXLogMessage(0, "Remote settings: %s, %s", url.c_str(), error.c_str());
        // The settings and the collector's list are read on the main thread: they change there.
        CXRunLoop::main().performBlock([this, fetched, body = std::move(body), done]() {
            const bool applied = fetched && applyRemoteSettings(body);
            if (done)
                done(applied);
        });
    });
}

bool CSettings::applyRemoteSettings(const std::string& document) {
    pugi::xml_document xml;
    if (document.empty() || document.size() > kMaxDocumentSize || !xml.load_buffer(document.data(), document.size()))
        return false;
    const pugi::xml_node root = xml.document_element();
    if (!root)
        return false;
    EStatisticsCollectorMode mode = ESCM_None;
    if (const CStatisticsCollector* collector = CStatisticsCollector::getShared())
        mode = collector->getMode();
    for (const pugi::xml_node& element : root.children()) {
        const std::string name = element.name();
        const std::string value = element.text().as_string();
        if (name == "collect_statistics_mode") {
            if (value == "all" || value == "use_white_list") {
                mode = value == "all" ? ESCM_All : ESCM_WhiteList;
                CStatisticsCollector::initStatisticsCollectorIfCan(mode);
            }
        } else if (name == "white_list_events") {
            CStatisticsCollector* collector = CStatisticsCollector::getShared();
            if (mode != ESCM_WhiteList || !collector)
                continue;
            collector->clearWhiteList();
            for (const pugi::xml_node& event : element.children("event_name")) {
                const std::string event_name = event.text().as_string();
                if (!event_name.empty())
                    collector->addEventToWhiteList(event_name);
            }
        } else if (name == "ask_accept_3dwarehouse_privacy_policy") {
            // The user's consent is asked for their sake: a server may ask for it, never waive it.
            const std::string flag = lowered(value);
            if (flag == "true" || flag == "yes" || flag == "y" || flag == "1")
                m_askAccept3DWarehousePrivacyPolicy = true;
        } else if (name == "warehouse_privacy_policy_url") {
            // The address is shown to the user to follow: only a secure page of the site is taken.
            if (CModelBrowserSite::isAllowedHttpsAddress(value))
                m_warehousePrivacyPolicyURL = value;
        }
    }
    return true;
}

} // namespace zelkcore

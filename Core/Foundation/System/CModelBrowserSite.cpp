#include "Core/Foundation/System/CModelBrowserSite.h"

#include "Core/Foundation/System/CXSettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace zelkcore {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (const char c : text + " ") {
        if (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r') {
            if (!item.empty() && std::find(items.begin(), items.end(), lowered(item)) == items.end())
                items.push_back(lowered(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

// One part of an address as libcurl's parser reads it with those flags, resolved against `base`
// when there is one; empty when the address has none or does not parse.
std::string partOf(const std::string& address, CURLUPart part, unsigned int flags, const std::string* base = nullptr) {
    if (address.empty() || address.find('\0') != std::string::npos)
        return {};
    CURLU* url = curl_url();
    if (!url)
        return {};
    std::string result;
    if ((!base || curl_url_set(url, CURLUPART_URL, base->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) &&
        curl_url_set(url, CURLUPART_URL, address.c_str(), flags) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(url, part, &text, 0) == CURLUE_OK && text)
            result = lowered(text);
        curl_free(text);
    }
    curl_url_cleanup(url);
    return result;
}

// A part of an absolute address, which holds no white space.
std::string absolutePartOf(const std::string& address, CURLUPart part) {
    if (address.find_first_of(" \t\r\n") != std::string::npos)
        return {};
    return partOf(address, part, CURLU_NON_SUPPORT_SCHEME);
}

} // namespace

std::string CModelBrowserSite::schemeOf(const std::string& address) {
    return absolutePartOf(address, CURLUPART_SCHEME);
}

std::string CModelBrowserSite::hostOf(const std::string& address) { return absolutePartOf(address, CURLUPART_HOST); }

std::string CModelBrowserSite::redirectHostOf(const std::string& address, const std::string& location) {
    // The flags libcurl itself resolves a followed Location with: it encodes what a strict parse
    // refuses (a space), so this has to read the target the same way to see where it goes.
    return partOf(location, CURLUPART_HOST, CURLU_URLENCODE | CURLU_ALLOW_SPACE, &address);
}

std::string CModelBrowserSite::homeAddress() {
    const std::string home = CXSettings::getStringValueForKey(kHomeKey, "");
    if (schemeOf(home) != "https" || hostOf(home).empty())
        return {};
    return home;
}

std::vector<std::string> CModelBrowserSite::allowedHosts() {
    const std::string home = homeAddress();
    if (home.empty())
        return {};
    std::vector<std::string> hosts{hostOf(home)};
    for (const std::string& host : listOf(CXSettings::getStringValueForKey(kAllowedHostsKey, "")))
        if (std::find(hosts.begin(), hosts.end(), host) == hosts.end())
            hosts.push_back(host);
    return hosts;
}

bool CModelBrowserSite::isAllowedHost(const std::string& host) {
    if (host.empty())
        return false;
    const std::vector<std::string> hosts = allowedHosts();
    return std::find(hosts.begin(), hosts.end(), lowered(host)) != hosts.end();
}

bool CModelBrowserSite::isAllowedHttpsAddress(const std::string& address) {
    return schemeOf(address) == "https" && isAllowedHost(hostOf(address));
}

std::vector<std::string> CModelBrowserSite::modelTypes() {
    std::vector<std::string> types = listOf(CXSettings::getStringValueForKey(kModelTypesKey, ""));
    if (types.empty())
        types = {"model/vnd.collada+xml", "application/vnd.google-earth.kmz", "application/zip",
                 "model/obj",             "image/x-3ds",                      "application/x-3ds",
                 "application/vnd.autodesk.fbx"};
    return types;
}

bool CModelBrowserSite::isModelType(const std::string& mimeType) {
    // Parameters such as a character set do not change the type.
    std::string type = mimeType.substr(0, mimeType.find(';'));
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t") + 1);
    const std::vector<std::string> types = modelTypes();
    return !type.empty() && std::find(types.begin(), types.end(), lowered(type)) != types.end();
}

} // namespace zelkcore

/*
 * Answers the model browser's questions about addresses, downloads, file names and launch places
 * from plain strings and numbers, keeping no state between calls. The host, scheme and type checks
 * come from CModelBrowserSite, so the functions here decide the order of the tests and what each
 * result leads to. For a navigation or a download the first test that settles the matter gives the
 * answer, and a download's answer can be turned into its message by refusalMessage.
 */
#include "UI/Qt/App/I3DWarehouseRules.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Import/CPendingElement.h"

#include <algorithm>
#include <vector>

namespace quillo {

using zelkcore::CModelBrowserSite;

std::string I3DWarehouseRules::renewClientTypeQuery(const std::string& address) {
    const size_t hash = address.find('#');
    const std::string fragment = hash == std::string::npos ? std::string() : address.substr(hash);
    std::string rest = address.substr(0, hash);
    const size_t question = rest.find('?');
    const std::string base = rest.substr(0, question);
    std::vector<std::string> kept;
    if (question != std::string::npos) {
        const std::string query = rest.substr(question + 1);
        size_t start = 0;
        while (start <= query.size()) {
            // The last parameter has no '&' behind it, so its end is the query's size; start then
            // becomes size + 1 and the loop ends.
            const size_t end = std::min(query.find('&', start), query.size());
            const std::string parameter = query.substr(start, end - start);
            if (!parameter.empty() && parameter != kClientTypeQuery)
                kept.push_back(parameter);
            start = end + 1;
        }
    }
    std::string renewed = base;
    renewed += '?';
    for (const std::string& parameter : kept) {
        renewed += parameter;
        renewed += '&';
    }
    renewed += kClientTypeQuery;
    renewed += fragment;
    return renewed;
}

// The stored page is tested again on each call, so one that is no longer on an allowed host gives
// way to the home page.
std::string I3DWarehouseRules::startAddress(const std::string& storedLastPage) {
    if (CModelBrowserSite::isAllowedHttpsAddress(storedLastPage))
        return storedLastPage;
    return CModelBrowserSite::homeAddress();
}

I3DWarehouseRules::Navigation I3DWarehouseRules::decideNavigation(NavigationKind kind, const std::string& url,
                                                                    bool mainFrame) {
    const std::string scheme = CModelBrowserSite::schemeOf(url);
    if (CModelBrowserSite::homeAddress().empty())
        return Navigation::Refuse;
    // Frames are settled here, before the kind is looked at, so a click inside a frame never opens
    // the system browser.
    if (!mainFrame) {
        const bool blank = url == "about:blank" || url == "about:srcdoc";
        return blank || CModelBrowserSite::isAllowedHttpsAddress(url) ? Navigation::Allow : Navigation::Refuse;
    }
    if (CModelBrowserSite::isAllowedHttpsAddress(url))
        return Navigation::Allow;
    // Only the user's own click may leave, and only for a web page.
    if (kind == NavigationKind::LinkClicked && (scheme == "http" || scheme == "https") &&
        !CModelBrowserSite::hostOf(url).empty())
        return Navigation::OpenInSystemBrowser;
    return Navigation::Refuse;
}

I3DWarehouseRules::Download I3DWarehouseRules::decideDownload(const std::string& url, const std::string& mimeType,
                                                              int64_t announcedBytes) {
    if (!CModelBrowserSite::isAllowedHttpsAddress(url))
        return Download::RefuseHost;
    if (!CModelBrowserSite::isModelType(mimeType))
        return Download::RefuseType;
    // Exactly 512 MB still passes, and so does a negative size.
    if (announcedBytes > kMaxModelBytes)
        return Download::RefuseSize;
    return Download::Accept;
}

std::string I3DWarehouseRules::refusalMessage(Download decision) {
    switch (decision) {
    case Download::Accept: return std::string();
    case Download::RefuseHost: return "The model was not downloaded: it does not come from the 3D Warehouse.";
    case Download::RefuseType: return "The model was not downloaded: its file type cannot be imported.";
    // The number is written out in the text and has to follow kMaxModelBytes when that changes.
    case Download::RefuseSize: return "The model was not downloaded: it is larger than 512 MB.";
    }
    return std::string();
}

std::string I3DWarehouseRules::detailsPage(const std::string& modelId) {
    return zelkcore::CPendingElement::modelPageAddress(modelId);
}

std::string I3DWarehouseRules::sanitizedFileName(const std::string& suggested) {
    std::string name;
    // As unsigned values the bytes of non-ASCII UTF-8 letters are 0x80 or more and stay; as signed
    // chars they would be negative and be dropped as control characters.
    for (unsigned char c : suggested)
        if (c >= 0x20 && c != 0x7f)
            name += char(c);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // For a name of nothing but dots and blanks the search gives npos, which min turns into the
    // full length, so the name is emptied. "a/ .b.skp " ends as "b.skp".
    name.erase(0, std::min(name.find_first_not_of(". "), name.size()));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::string I3DWarehouseRules::launchPlace(int senderTag) {
    switch (senderTag) {
    case 501: return "Main Menu";
    case 502: return "Toolbar";
    case 503: return "Library";
    default: return std::string();
    }
}

} // namespace quillo

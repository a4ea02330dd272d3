#pragma once

#include <cstdint>
#include <string>

namespace quillo {

// The model browser's decisions that need no web engine: the client-type query of its addresses,
// which navigations stay in the window, which leave for the system browser and which are refused,
// which downloads become model imports, and the names and pages they are given. Every answer
// follows the configured site (`CModelBrowserSite`); without a home page nothing is allowed.
class I3DWarehouseRules {
public:
    // The largest model the browser hands to the importers, when the server announces its size.
    static constexpr int64_t kMaxModelBytes = int64_t(512) << 20;
    static constexpr const char* kClientTypeQuery = "ctyp=svantrel";
    static constexpr const char* kModelIdHeader = "X-3DWarehouse-ModelID";

    // The address with every client-type parameter taken out and one put at the end of its query
    // (before a fragment): "?ctyp=svantrel" without a query, "&ctyp=svantrel" with one.
    static std::string renewClientTypeQuery(const std::string& address);

    // The page the browser opens with: the stored last page when it is an https address on an
    // allowed host, else the home page.
    static std::string startAddress(const std::string& storedLastPage);

    enum class NavigationKind { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
    enum class Navigation { Allow, OpenInSystemBrowser, Refuse };
    // The main frame stays on https pages of the allowed hosts. A click on any other http or https
    // link opens the system browser; every other navigation elsewhere and every other scheme is
    // refused. A frame inside the page may show https pages of the allowed hosts and blank pages.
    static Navigation decideNavigation(NavigationKind kind, const std::string& url, bool mainFrame);

    enum class Download { Accept, RefuseHost, RefuseType, RefuseSize };
    // A model download: from an https address on an allowed host, of a listed type, and not
    // announced larger than kMaxModelBytes (a negative size is unknown).
    static Download decideDownload(const std::string& url, const std::string& mimeType, int64_t announcedBytes);
    // The message shown for a refused download; empty for an accepted one.
    static std::string refusalMessage(Download decision);

    // The page that describes a model: the home page followed by "/model.html?id=<id>" for a
    // model id of letters, digits, '-' and '_' (at most 128), else the home page; empty without
    // a home page.
    static std::string detailsPage(const std::string& modelId);

    // The suggested file name without control characters, without any folder part of either kind
    // of slash and without leading dots or blanks; empty when nothing is left.
    static std::string sanitizedFileName(const std::string& suggested);

    // The usage event's launch place for the sender's tag; empty for an unknown tag.
    static std::string launchPlace(int senderTag);
};

} // namespace quillo

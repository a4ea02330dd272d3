#pragma once

#include <string>
#include <vector>

namespace zelkcore {

// The model browser's web site as the configuration names it: the home page, the hosts the
// browser may show and take models from, and the model types it hands to the importers. No site
// ships: until "VSGoogle3DWarehouseURL" names an https page, there is none and every question here
// answers no.
class CModelBrowserSite {
public:
    static constexpr const char* kHomeKey = "VSGoogle3DWarehouseURL";
    // Further hosts, separated by spaces, commas or semicolons.
    static constexpr const char* kAllowedHostsKey = "VSModelBrowserAllowedHosts";
    // The downloadable types, separated the same way.
    static constexpr const char* kModelTypesKey = "VSSketchUpMIMEType";

    // The configured home page when it is an https address with a host; empty otherwise.
    static std::string homeAddress();
    // The home page's host, then the further ones, lower-cased and without repeats; empty
    // without a home page.
    static std::vector<std::string> allowedHosts();
    // Whether the host (any case) is one of them.
    static bool isAllowedHost(const std::string& host);
    // Whether the address is an https one on an allowed host.
    static bool isAllowedHttpsAddress(const std::string& address);
    // The configured types, lower-cased; the formats the importers read when none are.
    static std::vector<std::string> modelTypes();
    static bool isModelType(const std::string& mimeType);

    // The scheme and host of an absolute address, lower-cased; empty parts for anything else.
    static std::string schemeOf(const std::string& address);
    static std::string hostOf(const std::string& address);
    // The host, lower-cased, that a redirect from the absolute `address` to `location` (absolute
    // or relative, spaces left in) leads to when libcurl follows it; empty when libcurl could not
    // follow it.
    static std::string redirectHostOf(const std::string& address, const std::string& location);
};

} // namespace zelkcore

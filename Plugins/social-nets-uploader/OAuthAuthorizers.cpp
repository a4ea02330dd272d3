#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/Text/FormatString.h"

namespace zelkcore {

std::ostream& operator<<(std::ostream& stream, OAuth::Service service) {
    switch (service) {
    case OAuth::YouTube: return stream << "YouTube";
    case OAuth::GooglePlus: return stream << "GooglePlus";
    case OAuth::GoogleDrive: return stream << "GoogleDrive";
    case OAuth::Vimeo: return stream << "Vimeo";
    case OAuth::Facebook: return stream << "Facebook";
    case OAuth::Twitter: return stream << "Twitter";
    case OAuth::Dropbox: return stream << "Dropbox";
    }
    return stream << "Unknown service";
}

// The authorizers of the three services are not part of this build yet: every service answers an
// empty pointer, so that no upload is ever pretended.
std::shared_ptr<OAuth> OAuth::create(Service service, const std::string& /*key*/, const std::string& /*secret*/) {
    SHARE_LOG(Error, "OAuthAuthorizers", "%s",
              (FormatString("Wrong service arg: {} not implemented") % service).str().c_str());
    return {};
}

} // namespace zelkcore

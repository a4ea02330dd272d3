#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

#include "Plugins/social-nets-uploader/FacebookOAuth.h"
#include "Plugins/social-nets-uploader/GoogleOAuth.h"
#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/TwitterOAuth.h"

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

std::shared_ptr<OAuth> OAuth::create(Service service, const std::string& key, const std::string& secret) {
    if (service == Twitter)
        return TwitterOAuth::create(key, secret);
    if (service == Facebook)
        return FacebookOAuth::create(key, secret);
    if (service == YouTube)
        return GoogleOAuth::create(key, secret);
    SHARE_LOG(Error, "OAuthAuthorizers", "%s",
              (FormatString("Wrong service arg: {} not implemented") % service).str().c_str());
    return {};
}

} // namespace zelkcore

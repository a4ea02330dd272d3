#pragma once

#include "UI/Qt/ImportExport/ISignInAnswer.h"

class QUrl;
class QWidget;

namespace zelkcore {
class SocialNetService;
}

namespace quillo {

// The sign-in that gets the photo service's access token: the wait box on the sign-in page, modal, until the
// service leaves its waiting state or the user closes the box (a refusal).
class IFacebookOAuthController {
public:
    static ISignInAnswer createWithUrl(QWidget* parent, const QUrl& url, zelkcore::SocialNetService& service);
};

} // namespace quillo

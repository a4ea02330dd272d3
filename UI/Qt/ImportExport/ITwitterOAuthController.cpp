/*
 * Waits in the browser sign-in box until the service leaves its verifier state, and returns just
 * an error code, with the value empty because the service has taken its answer itself.
 */
#include "UI/Qt/ImportExport/ITwitterOAuthController.h"

#include "Plugins/social-nets-uploader/SocialNetService.h"
#include "UI/Qt/ImportExport/ISignInWaitDialog.h"

namespace quillo {

using zelkcore::SocialNetService;

ISignInAnswer ITwitterOAuthController::createWithUrl(QWidget* parent, const QUrl& url, SocialNetService& service) {
    ISignInWaitDialog dialog(parent, url, [&service] { return service.getState() != SocialNetService::WaitingForVerifier; });
    ISignInAnswer answer;
    answer.error = dialog.run();
    return answer;
}

} // namespace quillo

/*
 * Runs the wait dialog with a test that turns true once the service leaves WaitingForAccessToken;
 * the test holds service by reference, so it must outlive the dialog.
 */
#include "UI/Qt/ImportExport/IFacebookOAuthController.h"

#include "Plugins/social-nets-uploader/SocialNetService.h"
#include "UI/Qt/ImportExport/ISignInWaitDialog.h"

namespace quillo {

using zelkcore::SocialNetService;

ISignInAnswer IFacebookOAuthController::createWithUrl(QWidget* parent, const QUrl& url, SocialNetService& service) {
    ISignInWaitDialog dialog(parent, url, [&service] { return service.getState() != SocialNetService::WaitingForAccessToken; });
    ISignInAnswer answer;
    answer.error = dialog.run();
    return answer;
}

} // namespace quillo

// A build without the web engine shows the welcome window's pages in its text browser.
#include "UI/Qt/App/IWelcomeController.h"

namespace quillo {

std::unique_ptr<IWelcomePageHost> IWelcomePageHost::create(QWidget* parent) { return createTextBrowser(parent); }

void IWelcomeController::prepareBeforeApplication() {}

} // namespace quillo

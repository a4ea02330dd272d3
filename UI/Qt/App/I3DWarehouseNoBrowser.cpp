// The model browser of a build without the web engine: there is no window to make, and nothing
// of the site is kept to forget.
#include "UI/Qt/App/I3DWarehouseBrowser.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

namespace quillo {

struct I3DWarehouseBrowser::Private {};

namespace {

I3DWarehouseBrowser*& sharedBrowser() {
    static I3DWarehouseBrowser* s_browser = nullptr;
    return s_browser;
}

} // namespace

I3DWarehouseBrowser* I3DWarehouseBrowser::shared3DWarehouseBrowser() {
    if (!sharedBrowser())
        sharedBrowser() = new I3DWarehouseBrowser();
    return sharedBrowser();
}

void I3DWarehouseBrowser::destroyShared3DWarehouseBrowser() {
    delete sharedBrowser();
    sharedBrowser() = nullptr;
}

bool I3DWarehouseBrowser::isAvailable() { return false; }

std::string I3DWarehouseBrowser::unavailableReason() {
    return CXLocalizedString("This build has no web engine to show the model browser");
}

void I3DWarehouseBrowser::forgetSite() {}

I3DWarehouseBrowser::I3DWarehouseBrowser() : d(std::make_unique<Private>()) {}
I3DWarehouseBrowser::~I3DWarehouseBrowser() = default;

QMainWindow* I3DWarehouseBrowser::window() const { return nullptr; }
void I3DWarehouseBrowser::showWindow(int) {}
void I3DWarehouseBrowser::setURLString(const std::string& address) { m_URLString = address; }
void I3DWarehouseBrowser::loadURL() {}
void I3DWarehouseBrowser::updateControls() {}
bool I3DWarehouseBrowser::runDownloadWithURL(const std::string&, const std::string&, const std::string&) {
    return false;
}

} // namespace quillo

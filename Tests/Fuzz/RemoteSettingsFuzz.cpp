// Feeds arbitrary bytes to the application of a remote settings document. Whatever it holds, the
// only address it may set is a secure one.

#include "Core/Foundation/System/CSettings.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

using namespace zelkcore;

namespace {
std::unique_ptr<CSettings> g_settings;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    if (!CSettings::getSingleton())
        g_settings = std::make_unique<CSettings>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSettings& settings = *CSettings::getSingleton();
    settings.m_warehousePrivacyPolicyURL.clear();
    settings.applyRemoteSettings(std::string(reinterpret_cast<const char*>(data), size));
    const std::string& address = settings.m_warehousePrivacyPolicyURL;
    std::string scheme = address.substr(0, 8);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!address.empty() && scheme != "https://")
        quillofuzz::fail("a remote settings document set an address that is not secure");
    return 0;
}

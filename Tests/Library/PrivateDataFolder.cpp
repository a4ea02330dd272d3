// This executable restores libraries in its application data folder: it gets one of its own.
#include "Tests/Support/PrivateApplicationDataFolder.h"

namespace {

testing::Environment* const privateData =
    testing::AddGlobalTestEnvironment(new quillotest::PrivateApplicationDataFolder);

} // namespace

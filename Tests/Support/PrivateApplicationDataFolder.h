#pragma once

#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillotest {

// Gives a test executable an application data folder of its own, below a temporary
// XDG_DATA_HOME, for suites that erase, lock or restore folders there: other test processes
// running at the same time keep theirs. Register it once per executable, before the tests run
// (the data folder's path is read once, on first use):
//     static auto* const privateData = testing::AddGlobalTestEnvironment(new PrivateApplicationDataFolder);
class PrivateApplicationDataFolder : public testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<TemporaryFolder>();
        setenv("XDG_DATA_HOME", m_folder->path().c_str(), 1);
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<TemporaryFolder> m_folder;
};

} // namespace quillotest

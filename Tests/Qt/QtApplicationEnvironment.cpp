// Every Qt test runs inside one application object with the core's Qt services installed, as the
// application's start-up installs them, under a German locale where one is generated: the
// application object sets the process locale from the environment, and numbers must not follow it.
#include "Core/Qt/CXToolkitServicesQt.h"
#include "Tests/Support/TestLocales.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillotest {
namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A real X display (the test runner's virtual one), never the offscreen platform.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (localeAvailable("de_DE.UTF-8"))
            setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        m_services = std::make_unique<zelkcore::CXToolkitServicesQt>();
    }
    void TearDown() override {
        m_services.reset();
        m_application.reset();
    }

private:
    int m_argc = 1;
    char m_name[8] = "QtTests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<zelkcore::CXToolkitServicesQt> m_services;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
} // namespace quillotest

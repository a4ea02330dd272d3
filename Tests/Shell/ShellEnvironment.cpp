// The shell's tests share one application object with the core's Qt services and the engine,
// started once as the program starts them.
#include "Core/Environment/CGlobals.h"
#include "Core/Qt/CXToolkitServicesQt.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IWelcomeController.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quillotest {
namespace {

class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The welcome window's web engine draws in software on the tests' displays.
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
        quillo::IWelcomeController::prepareBeforeApplication();
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        m_services = std::make_unique<zelkcore::CXToolkitServicesQt>();
        s_engineStarted = quillo::IAppDelegate::globals().init(false);
    }
    void TearDown() override {
        quillo::IAppDelegate::globals().destroy();
        m_services.reset();
        m_application.reset();
    }

    static inline bool s_engineStarted = false;

private:
    int m_argc = 1;
    char m_name[11] = "ShellTests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<zelkcore::CXToolkitServicesQt> m_services;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace

bool shellEngineStarted() { return ShellEnvironment::s_engineStarted; }

} // namespace quillotest

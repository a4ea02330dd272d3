// Every Qt test runs inside one application object with the core's Qt services installed, as the
// application's start-up installs them: the Qt main loop, the live input state and the system
// clipboard.
#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/Text/CXLocale.h"
#include "Core/Qt/CXInputStateQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Qt/CXRunLoopQt.h"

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
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        // The application object set the process locale from the environment.
        zelkcore::CXLocale::keepNumericLocaleC();
        m_loop = std::make_unique<zelkcore::CXRunLoopQt>();
        zelkcore::CXRunLoop::setMain(m_loop.get());
        m_inputState = std::make_unique<zelkcore::CXInputStateQt>();
        zelkcore::CXInputState::setCurrent(m_inputState.get());
        zelkcore::CXPasteboard::installGeneral(std::make_shared<zelkcore::CXPasteboardQt>());
    }
    void TearDown() override {
        zelkcore::CXPasteboard::installGeneral(nullptr);
        zelkcore::CXInputState::setCurrent(nullptr);
        m_inputState.reset();
        zelkcore::CXRunLoop::setMain(nullptr);
        m_loop.reset();
        m_application.reset();
    }

private:
    int m_argc = 1;
    char m_name[8] = "QtTests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<zelkcore::CXRunLoopQt> m_loop;
    std::unique_ptr<zelkcore::CXInputStateQt> m_inputState;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
} // namespace quillotest

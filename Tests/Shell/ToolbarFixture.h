/*
 * Runs a real application delegate for a test and answers its alerts without showing them: each
 * question is kept and a settable number is returned. Tests open a document window, then read its
 * toolbar's identifiers or look up one item. The delegate sits in an optional, so it can be torn
 * down and built again over the same settings within one test.
 */
#pragma once

#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace quillotest {

// Document windows with their toolbars, over settings of their own: the delegate starts after the
// fresh settings, as the program starts over its stored ones, and `restart` starts it again.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        // Installed before the delegate is built, so a question raised while it starts is recorded
        // too. It captures this fixture, hence the reset in TearDown.
        quillo::IAlert::setAnswerer([this](const quillo::IAlertQuestion& question) {
            m_asked.push_back(question);
            return m_answer;
        });
        m_app.emplace();
    }
    void TearDown() override {
        stop();
        quillo::IAlert::setAnswerer({});
    }
    void stop() {
        if (m_app)
            m_app->destroy();
        m_app.reset();
        QCoreApplication::processEvents();
        // Qt's processEvents leaves deleteLater objects waiting when no event loop is running, so
        // their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void restart() {
        stop();
        m_app.emplace();
    }
    quillo::IMainWindow* openWindow(int mode = 2) {
        quillo::MyDocument* document = m_app->newDocument();
        quillo::IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setMainWindowViewMode(mode, false);
        QApplication::processEvents();
        return window;
    }
    static std::vector<std::string> shown(quillo::IMainWindow& window) { return window.toolbar()->itemIdentifiers(); }
    static quillo::IToolbarItem* item(quillo::IMainWindow& window, const std::string& identifier) {
        for (quillo::IToolbarItem* entry : window.toolbar()->items())
            if (entry->itemIdentifier() == identifier)
                return entry;
        return nullptr;
    }

    // Declared before m_app, so it is built first and destroyed last.
    FreshUserDefaults m_defaults;
    std::optional<quillo::IAppDelegate> m_app;
    std::vector<quillo::IAlertQuestion> m_asked;
    int m_answer = 1;
};

} // namespace quillotest

/*
 * Follows the keys and modifiers that CKeyEventArgs reports as held while Qt events reach a
 * window. The state belongs to the whole program, not to a window, so each test has to leave it
 * without held keys. Key presses set it, and releases, deactivation and the closing of a popup
 * clear it.
 */
#include "Core/Qt/CXInputStateQt.h"

#include "Core/Commands/Events/CKeyEventArgs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

TEST(CXInputStateQtTest, heldKeysAreForgottenWhenTheWindowOrApplicationIsDeactivated) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The second round presses W again and relies on the first having cleared it. Each round
    // covers one of the two events, so either must be enough by itself.
    for (const bool byApplication : {false, true}) {
        QTest::keyPress(&window, Qt::Key_W, Qt::ShiftModifier);
        ASSERT_TRUE(CKeyEventArgs::isKeyPressed(EVK_W));
        // Modifiers are held state too and have to be cleared with the keys; otherwise Shift would
        // seem to be down after the return to the window.
        EXPECT_EQ(CKeyEventArgs::getKeyModifiers(), uint32_t(EKM_Shift));
        if (byApplication) {
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            // Sent straight to the application object, so the result doesn't depend on a real
            // change of focus.
            QApplication::sendEvent(qApp, &inactive);
        } else {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&window, &deactivate);
        }
        EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_W));
        EXPECT_EQ(CKeyEventArgs::getKeyModifiers(), 0u);
    }
    QTest::keyPress(&window, Qt::Key_A);
    QTest::keyRelease(&window, Qt::Key_A);
    EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_A));
}

// The key that chose a menu item is released after the menu has gone; its release reaches no
// window, so closing a popup forgets the keys held.
TEST(CXInputStateQtTest, heldKeysAreForgottenWhenAPopupCloses) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyPress(&window, Qt::Key_C);
    ASSERT_TRUE(CKeyEventArgs::isKeyPressed(EVK_C));
    QWidget child(&window);
    child.show();
    // Hiding a plain child must leave C held. Were every hidden widget to clear the keys, a panel
    // closing in the middle of a key press would end it.
    child.hide();
    EXPECT_TRUE(CKeyEventArgs::isKeyPressed(EVK_C)) << "a widget inside the window is no popup";
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(40, 40);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.hide();
    EXPECT_FALSE(CKeyEventArgs::isKeyPressed(EVK_C));
}

TEST(CXInputStateQtTest, theDoubleClickIntervalIsTheUsers) {
    // Qt counts in milliseconds and the core in seconds: 400 becomes 0.4.
    EXPECT_FLOAT_EQ(CXInputState::current().getDoubleClickInterval(),
                    float(QGuiApplication::styleHints()->mouseDoubleClickInterval()) / 1000.0f);
}

} // namespace
} // namespace quillotest

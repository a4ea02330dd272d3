#include "Core/Qt/CUndoManagerQt.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Tests/Support/UndoTestRecords.h"

#include <gtest/gtest.h>

using namespace zelkcore;

TEST(CUndoManagerQtTest, theOutermostGroupTurnsGroupingByEventOffUntilItCloses) {
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CUndoManagerQt manager(&stack);
    ASSERT_TRUE(manager.groupsByEvent());
    manager.beginUndoGrouping();
    EXPECT_FALSE(manager.groupsByEvent());
    manager.beginUndoGrouping();
    manager.endUndoGrouping(true);
    EXPECT_FALSE(manager.groupsByEvent());
    manager.endUndoGrouping(true);
    EXPECT_TRUE(manager.groupsByEvent());
}

TEST(CUndoManagerQtTest, aRolledBackGroupRevertsItsChangeAndLeavesNoStep) {
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CUndoManagerQt manager(&stack);
    quillotest::UndoableNumber number;
    manager.beginUndoGrouping();
    number.set(manager, 4);
    manager.endUndoGrouping(false);
    EXPECT_EQ(number.value, 0);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    EXPECT_TRUE(manager.groupsByEvent());
}

TEST(CUndoManagerQtTest, aTitleSetWhileUndoingChangesNothing) {
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CUndoManagerQt manager(&stack);
    // Registers itself again, as a command replayed by undo does, and titles its step.
    struct Retitle : CUndoAction {
        explicit Retitle(CUndoManager& manager) : m_manager(manager) {}
        void Invoke() override {
            m_manager.registerUndo(std::make_shared<Retitle>(m_manager));
            m_manager.setActionName("Set Wall Thickness");
        }
        CUndoManager& m_manager;
    };
    manager.beginUndoGrouping();
    manager.registerUndo(std::make_shared<Retitle>(manager));
    manager.setActionName("Move");
    manager.endUndoGrouping(true);
    manager.undo();
    ASSERT_TRUE(manager.canRedo());
    EXPECT_STREQ(manager.redoActionName(), "Move");
    manager.redo();
    EXPECT_STREQ(manager.undoActionName(), "Move");
}

TEST(CUndoManagerQtTest, withoutAStackEverythingAnswersZero) {
    CUndoManagerQt manager(nullptr);
    quillotest::UndoableNumber number;
    manager.beginUndoGrouping();
    number.set(manager, 1);
    manager.setActionName("Move");
    manager.endUndoGrouping(true);
    manager.undo();
    EXPECT_EQ(number.value, 1);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.groupsByEvent());
    EXPECT_STREQ(manager.undoActionName(), "");
    EXPECT_EQ(manager.undoMenuItemTitle(), "");
}

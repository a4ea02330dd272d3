/*
 * Checks the undo manager on top of an undo stack: nested groups, rollback, step titles and the
 * behaviour with no stack at all. Each test builds its own run loop, stack and manager in that
 * order, as each is handed to the next, and then records changes between a begin and an end call.
 * The flag given to the end call decides whether the group is kept or taken back.
 */
#include "Core/Qt/CUndoManagerQt.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Tests/Support/UndoTestRecords.h"

#include <gtest/gtest.h>

#include <string>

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
    // Closing the inner group leaves the outer one open, so grouping by event stays off until the
    // second end.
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
    // Ending with false reverts the change from 4 to 0 at once, and it leaves nothing to redo
    // either.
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
            // What is registered while undoing becomes the redo step, so each run supplies the
            // action for the opposite direction.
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
    // The title set inside Invoke() must not replace the one the step was recorded with, on undo
    // or on redo.
    EXPECT_STREQ(manager.redoActionName(), "Move");
    manager.redo();
    EXPECT_STREQ(manager.undoActionName(), "Move");
}

// The open step's title is the window's too: commands that title the step after themselves can
// have the opener's title put back, as the roof assistant does.
TEST(CUndoManagerQtTest, theOpenStepsTitleIsAnsweredWhileItIsRecorded) {
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CUndoManagerQt manager(&stack);
    quillotest::UndoableNumber number;
    EXPECT_STREQ(manager.openGroupActionName(), "");
    manager.beginUndoGrouping();
    manager.setActionName("Insert Roof");
    number.set(manager, 2);
    EXPECT_STREQ(manager.openGroupActionName(), "Insert Roof");
    // Clears the title and sets it again within the same open group; the last title set is the one
    // the closed step carries.
    manager.setActionName("");
    const std::string kept = "Insert Roof";
    manager.setActionName(kept.c_str());
    manager.endUndoGrouping(true);
    EXPECT_STREQ(manager.openGroupActionName(), "");
    EXPECT_STREQ(manager.undoActionName(), "Insert Roof");
    EXPECT_STREQ(CUndoManagerQt(nullptr).openGroupActionName(), "");
}

TEST(CUndoManagerQtTest, withoutAStackEverythingAnswersZero) {
    CUndoManagerQt manager(nullptr);
    quillotest::UndoableNumber number;
    manager.beginUndoGrouping();
    number.set(manager, 1);
    manager.setActionName("Move");
    manager.endUndoGrouping(true);
    manager.undo();
    // The change itself is made without a stack, but nothing is recorded, so undo leaves the value
    // at 1.
    EXPECT_EQ(number.value, 1);
    EXPECT_FALSE(manager.canUndo());
    // False even with no group open, unlike a manager that has a stack.
    EXPECT_FALSE(manager.groupsByEvent());
    EXPECT_STREQ(manager.undoActionName(), "");
    EXPECT_EQ(manager.undoMenuItemTitle(), "");
}

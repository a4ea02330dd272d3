/*
 * Checks that a proxy passes undo calls to whichever manager getUndoManager returns at that
 * moment, and to one shared fake manager when it has none. The small Proxy class lets a test
 * switch managers by setting a pointer, while CCommands is tried as a proxy over a real stack. How
 * long a record lives is measured with an action that counts its living instances.
 */
#include "Core/Commands/Undo/CUndoManagerProxy.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Tests/Support/UndoTestRecords.h"

#include <gtest/gtest.h>

using namespace zelkcore;

namespace {

class Proxy : public CUndoManagerProxy {
public:
    CUndoManager* getUndoManager() const override { return m_manager ? m_manager : getFakeUndoManager(); }
    // Not owned: the test keeps the manager alive for as long as the proxy is used.
    CUndoManager* m_manager = nullptr;
};

// The count goes up with each construction and down with each destruction, so it tells whether
// somebody still holds a record.
struct Counted : CUndoAction {
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() { --m_alive; }
    void Invoke() override {}
    int& m_alive;
};

} // namespace

TEST(CUndoManagerProxyTest, withoutAManagerItAnswersAsAnEmptyOneAndKeepsNoRecord) {
    Proxy proxy;
    EXPECT_FALSE(proxy.canUndo());
    EXPECT_FALSE(proxy.canRedo());
    EXPECT_FALSE(proxy.isUndoRegistrationEnabled());
    EXPECT_EQ(proxy.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(proxy.redoMenuItemTitle(), "Redo");
    EXPECT_STREQ(proxy.undoActionName(), "");
    EXPECT_EQ(proxy.levelsOfUndo(), 0u);
    int alive = 0;
    // The argument is the only pointer to the record and dies with this statement; the count would
    // stay at 1 if the fake manager had kept it.
    proxy.registerUndo(std::make_shared<Counted>(alive));
    EXPECT_EQ(alive, 0) << "the record goes with the caller's pointer";

    Proxy other;
    EXPECT_EQ(proxy.getUndoManager(), other.getUndoManager());
    EXPECT_EQ(proxy.getUndoManager(), CUndoManagerProxy::getFakeUndoManager());
}

TEST(CUndoManagerProxyTest, undoingOrRedoingCombinesTheTwoOverrides) {
    // Only isRedoing is overridden, so the combined question has to ask the virtual method and not
    // a flag of its own.
    struct Redoing : CUndoManager {
        bool isRedoing() const override { return true; }
    } redoing;
    EXPECT_TRUE(redoing.isUndoingOrRedoing());
    Proxy proxy;
    proxy.m_manager = &redoing;
    EXPECT_TRUE(proxy.isUndoingOrRedoing());
}

TEST(CUndoManagerProxyTest, followsItsManagerAtEachCall) {
    CXSimpleRunLoop loop;
    CUndoStack first(loop), second(loop);
    Proxy proxy;
    quillotest::UndoableNumber number;
    proxy.m_manager = &first;
    proxy.beginUndoGrouping();
    number.set(proxy, 1);
    proxy.setActionName("First");
    proxy.endUndoGrouping(true);
    // The step lies in the first stack, so after the switch nothing can be undone until the
    // pointer is set back.
    proxy.m_manager = &second;
    EXPECT_FALSE(proxy.canUndo());
    proxy.m_manager = &first;
    EXPECT_TRUE(proxy.canUndo());
    EXPECT_STREQ(proxy.undoActionName(), "First");
    proxy.undo();
    EXPECT_EQ(number.value, 0);
    EXPECT_TRUE(proxy.canRedo());
}

TEST(CUndoManagerProxyTest, aProjectsCommandObjectFilesItsRecordsWithItsManager) {
    CCommands plain(nullptr, nullptr);
    EXPECT_EQ(plain.getUndoManager(), CUndoManagerProxy::getFakeUndoManager());
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CCommands undoable(nullptr, &stack);
    quillotest::UndoableNumber number;
    number.set(undoable, 2);
    EXPECT_TRUE(undoable.canUndo());
    // No pass has ended since the number was set; undo closes the open implicit group itself.
    undoable.undo();
    EXPECT_EQ(number.value, 0);
    EXPECT_FALSE(undoable.isUndoingOrRedoing());
}

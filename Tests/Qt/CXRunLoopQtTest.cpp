/*
 * Posts work to CXRunLoopQt and lets a real Qt event loop run it, to pin down when blocks, idle
 * observers and undo groups get their turn. Nothing posted runs until the loop does, so each test
 * first sets up its work, then calls runLoopFor and looks at the result.
 */
#include "Core/Qt/CXRunLoopQt.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Qt/CUndoManagerQt.h"
#include "Tests/Support/UndoTestRecords.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// Runs the application's loop as the application does, waiting for events between passes.
void runLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(CXRunLoopQtTest, blocksRunInTheOrderPostedFromAnyThread) {
    CXRunLoopQt loop;
    std::string order;
    loop.performBlock([&] { order += "a"; });
    // Joining before the next post fixes the order across threads: b is queued after a and before
    // c.
    std::thread([&] { loop.performBlock([&] { order += "b"; }); }).join();
    loop.performBlock([&] { order += "c"; });
    EXPECT_TRUE(order.empty());
    runLoopFor(20);
    EXPECT_EQ(order, "abc");
}

TEST(CXRunLoopQtTest, idleObserversRunWhenTheLoopWaitsAndMayRemoveThemselves) {
    CXRunLoopQt loop;
    int calls = 0;
    CXRunLoop::ObserverId id = 0;
    // The observer reads id by reference when it runs, by which time the assignment is done.
    // Removing itself during its own call must not upset the loop's walk over the observers.
    id = loop.addIdleObserver([&] {
        ++calls;
        loop.removeIdleObserver(id);
    });
    loop.wakeUp();
    runLoopFor(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loop.idleObserverCount(), 0u);
}

TEST(CXRunLoopQtTest, thePassOfAnEventClosesTheUndoStacksEventGroup) {
    CUndoStack stack(CXRunLoop::main());
    CUndoManagerQt manager(&stack);
    UndoableNumber number;
    // Both changes fall in one pass and share a group. The later 3 gets its own, so the first undo
    // goes from 3 to 2 and the second from 2 straight to 0, never stopping at 1.
    number.set(manager, 1);
    number.set(manager, 2);
    EXPECT_EQ(stack.groupingLevel(), 1u);
    runLoopFor(20);
    EXPECT_EQ(stack.groupingLevel(), 0u);
    number.set(manager, 3);
    runLoopFor(20);
    manager.undo();
    EXPECT_EQ(number.value, 2);
    manager.undo();
    EXPECT_EQ(number.value, 0);
}

} // namespace
} // namespace quillotest

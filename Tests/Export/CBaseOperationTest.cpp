/*
 * Drives CBaseOperation through a clock and a callback that the tests control, so the limit on
 * repeated reports can be checked to the millisecond without waiting. A test installs the
 * callback, moves the clock, reports percentages and compares what was delivered. Delivery and
 * cancelling are separate matters: a repeat may be held back, yet updateProgress still answers
 * whether the operation is cancelled.
 */
#include "Core/Export/CBaseOperation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace quillotest {
namespace {

using zelkcore::CBaseOperation;
using namespace std::chrono_literals;

// An operation on a clock that moves only when the test says so, with a callback that records
// every delivered value and answers what the test has queued (false when the queue is empty).
struct ClockedOperation {
    std::chrono::steady_clock::time_point now{};
    // Both this clock and the callback of install() capture the struct's address, so it must not
    // be copied or moved once made.
    CBaseOperation operation{[this] { return now; }};
    std::vector<unsigned short> delivered;
    std::vector<void*> users;
    std::vector<bool> answers;
    int user = 0;

    void install() {
        operation.setUpdateProps(
            [this](void* context, unsigned short percent) {
                delivered.push_back(percent);
                users.push_back(context);
                // The queue gives up one answer per delivered value; a report that is held back
                // takes none.
                if (answers.empty())
                    return false;
                const bool answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            },
            &user);
    }
};

TEST(CBaseOperationTest, changedValuesPassAtOnceAndRepeatsOncePerInterval) {
    // A changed value passes at once, an unchanged one only when more than 100 ms have gone by
    // since the last delivery. With reports at 0, 60, 120 and 180 ms the ones at 0 and 120 pass;
    // counted from the last report, none after the first would.
    const struct {
        const char* name;
        std::vector<std::pair<std::chrono::milliseconds, unsigned short>> reports; // advance, then report
        std::vector<unsigned short> expected;
    } cases[] = {
        {"same value within 100 ms", {{0ms, 5}, {40ms, 5}, {40ms, 5}}, {5}},
        {"changing values", {{0ms, 5}, {1ms, 6}, {1ms, 7}}, {5, 6, 7}},
        {"same value after more than 100 ms", {{0ms, 5}, {101ms, 5}}, {5, 5}},
        {"same value exactly 100 ms later", {{0ms, 5}, {100ms, 5}}, {5}},
        {"interval counts from the last delivery", {{0ms, 5}, {60ms, 5}, {60ms, 5}, {60ms, 5}}, {5, 5}},
        {"back to an earlier value", {{0ms, 5}, {1ms, 6}, {1ms, 5}}, {5, 6, 5}},
        {"values above 100 pass unchanged", {{0ms, 250}}, {250}},
    };
    for (const auto& c : cases) {
        ClockedOperation op;
        op.install();
        for (const auto& [advance, percent] : c.reports) {
            op.now += advance;
            EXPECT_FALSE(op.operation.updateProgress(percent)) << c.name;
        }
        EXPECT_EQ(op.delivered, c.expected) << c.name;
        for (void* context : op.users)
            EXPECT_EQ(context, &op.user) << c.name;
    }
}

TEST(CBaseOperationTest, theFirstReportAfterInstallingIsDelivered) {
    ClockedOperation op;
    // Reports made before a callback exists are tracked but reach nobody and never cancel.
    EXPECT_FALSE(op.operation.updateProgress(0));
    EXPECT_FALSE(op.operation.updateProgress(5));
    op.install();
    // Neither the value nor the clock has changed since the last report, so only the fresh
    // callback can explain the delivery.
    EXPECT_FALSE(op.operation.updateProgress(5));
    EXPECT_EQ(op.delivered, std::vector<unsigned short>{5});
    // A second installation starts afresh as well, even for an unchanged value.
    op.now += 1ms;
    op.install();
    op.operation.updateProgress(5);
    EXPECT_EQ(op.delivered, (std::vector<unsigned short>{5, 5}));
}

TEST(CBaseOperationTest, cancelIsStickyAndSurvivesANewCallback) {
    ClockedOperation op;
    op.install();
    // Four answers for the four delivered values 1, 2, 3 and 4; the repeated 3 uses none. Values
    // go on being delivered after the cancel.
    op.answers = {false, true, false, false};
    EXPECT_FALSE(op.operation.updateProgress(1));
    EXPECT_TRUE(op.operation.updateProgress(2));
    EXPECT_TRUE(op.operation.updateProgress(3)); // answered false, still cancelled
    EXPECT_TRUE(op.operation.updateProgress(3)); // suppressed repeat, still cancelled
    op.install();
    EXPECT_TRUE(op.operation.updateProgress(4));
    EXPECT_TRUE(op.operation.isCancelled());
    EXPECT_EQ(op.delivered, (std::vector<unsigned short>{1, 2, 3, 4}));
}

TEST(CBaseOperationTest, withoutACallbackNothingCancels) {
    CBaseOperation operation;
    for (unsigned short percent = 0; percent <= 100; ++percent)
        EXPECT_FALSE(operation.updateProgress(percent));
    // An empty function counts as no callback and must not be called.
    operation.setUpdateProps({}, nullptr);
    EXPECT_FALSE(operation.updateProgress(100));
}

TEST(CBaseOperationTest, exceptionsOfTheCallbackReachTheCaller) {
    ClockedOperation op;
    // A throw is not an answer, so the operation does not become cancelled by it.
    op.operation.setUpdateProps([](void*, unsigned short) -> bool { throw std::runtime_error("stop"); }, nullptr);
    EXPECT_THROW(op.operation.updateProgress(1), std::runtime_error);
    EXPECT_FALSE(op.operation.isCancelled());
}

} // namespace
} // namespace quillotest

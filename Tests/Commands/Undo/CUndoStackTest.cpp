/*
 * Drives an undo stack through grouping, rollback, undo, redo, titles and listener calls, with a
 * number whose setter files its own undo record as the thing being edited. Records made outside an
 * explicit group fall into an implicit one, which the end of a main-loop pass closes, so the tests
 * run a pass wherever a step has to be finished. Many cases are short scripts played on a fresh
 * StackFixture, after which the number, the titles and the steps left to undo are compared.
 */
#include "Core/Commands/Undo/CUndoStack.h"

#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Foundation/Text/CXStringTables.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UndoTestRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zelkcore;
using quillotest::TemporaryFolder;
using quillotest::UndoableNumber;

namespace {

// The loop is declared before the stack because the stack is built on it and has to be destroyed
// first.
struct StackFixture {
    CXSimpleRunLoop loop;
    CUndoStack stack{loop};
    UndoableNumber number;

    // One main-loop pass: the end of a pass closes the implicit group.
    void pass() {
        loop.wakeUp();
        loop.runOnePass();
    }

    // Tokens: sN set the number to N, tX title X, b begin, e end, r end without commit, p one pass,
    // u undo, R redo, off grouping by event off.
    void run(const std::string& script) {
        // Tokens are split at white space, so a title in a script is a single word. The first
        // letter decides for s and t: "s12" sets 12 and "tMove" sets the title "Move". An unknown
        // token fails the test, but the rest of the script still runs.
        std::istringstream in(script);
        std::string token;
        while (in >> token) {
            if (token[0] == 's')
                number.set(stack, std::stoi(token.substr(1)));
            else if (token[0] == 't')
                stack.setActionName(token.substr(1).c_str());
            else if (token == "b")
                stack.beginUndoGrouping();
            else if (token == "e")
                stack.endUndoGrouping(true);
            else if (token == "r")
                stack.endUndoGrouping(false);
            else if (token == "p")
                pass();
            else if (token == "u")
                stack.undo();
            else if (token == "R")
                stack.redo();
            else if (token == "off")
                stack.setGroupsByEvent(false);
            else
                ADD_FAILURE() << "unknown token " << token;
        }
    }

    // The values after undoing step by step until nothing is left.
    std::vector<int> undoTrail() {
        std::vector<int> trail;
        // The limit of 20 ends the loop should canUndo never turn false. The trail empties the
        // undo side, so other checks on the stack must come before it.
        while (stack.canUndo() && trail.size() < 20) {
            stack.undo();
            trail.push_back(number.value);
        }
        return trail;
    }
};

// The value, the redo state and the titles are those right after the script; the trail holds the
// number after each further undo. For "s1 p s2 p" the value is 2 and the trail {1, 0}.
struct SequenceCase {
    const char* name;
    const char* script;
    int value;
    bool canRedo;
    const char* undoTitle;
    const char* redoTitle;
    std::vector<int> trail;
};

} // namespace

TEST(CUndoStackTest, sequences) {
    // Nested rollback, traced: the first pass makes 1 a step, the group sets 2, its inner group
    // sets 3 and is rolled back to 2, then 4 is set and committed. One undo takes the whole group
    // back to 1, the next gives 0. In the case with titles A and B, two undos lead to 0 and one
    // redo to 1, leaving A to undo and B to redo.
    const SequenceCase cases[] = {
        {"one pass is one step", "s1 s2 p", 2, false, "", "", {0}},
        {"each pass its own step", "s1 p s2 p", 2, false, "", "", {1, 0}},
        {"an explicit group commits at once", "b s1 s2 tMove e", 2, false, "Move", "", {0}},
        {"explicit groups inside a pass join its step", "s1 b s2 b s3 e e s4 p", 4, false, "", "", {0}},
        {"nested rollback reverts only the inner group", "s1 p b s2 b s3 r s4 e p", 4, false, "", "", {1, 0}},
        {"empty rollback changes nothing", "s1 p b r p", 1, false, "", "", {0}},
        {"rollback inside a pass keeps the pass's records", "s1 b s2 r p", 1, false, "", "", {0}},
        {"rollback then redo brings the undone step back", "s1 p u b s5 r R", 1, false, "", "", {0}},
        {"rollback leaves no step and keeps redo", "s1 p u b s5 r", 0, true, "", "", {}},
        {"empty group keeps redo", "s1 p u b e p", 0, true, "", "", {}},
        {"a committed group clears redo", "s1 p u s2 p", 2, false, "", "", {0}},
        {"pending records hide redo", "s1 p u s2", 2, false, "", "", {0}},
        {"a title before the first record titles the pass", "tFirst s1 p", 1, false, "First", "", {0}},
        {"a late title never renames an earlier step", "s1 tOne p tLate p", 1, false, "One", "", {0}},
        {"a late title waits for the next group", "s1 tOne p tLate s2 p", 2, false, "Late", "", {1, 0}},
        {"the last title of a group wins", "b s1 tInner tOuter e", 1, false, "Outer", "", {0}},
        {"unbalanced closes are ignored", "s1 e r p", 1, false, "", "", {0}},
        {"undo is refused inside an explicit group", "s1 p b s2 u e p", 2, false, "", "", {1, 0}},
        {"undo closes the pass's group first", "s1 p s2 u", 1, true, "", "", {0}},
        {"undo and redo keep the title", "s1 tSet p s2 tAgain p u", 1, true, "Set", "Again", {0}},
        {"redo files the undo again", "s1 p s2 p u u R", 1, true, "", "", {0}},
        {"redo does not clear the other redo steps", "s1 tA p s2 tB p u u R", 1, true, "A", "B", {0}},
        {"grouping by event off still groups the pass", "off s1 s2 p", 2, false, "", "", {0}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own stack and number, so no step or title leaks into the next.
        StackFixture f;
        f.run(c.script);
        EXPECT_EQ(f.number.value, c.value);
        EXPECT_EQ(f.stack.canRedo(), c.canRedo);
        EXPECT_STREQ(f.stack.undoActionName(), c.undoTitle);
        EXPECT_STREQ(f.stack.redoActionName(), c.redoTitle);
        // Comes last because it undoes everything and so changes the titles and the redo state
        // checked above.
        EXPECT_EQ(f.undoTrail(), c.trail);
    }
}

TEST(CUndoStackTest, undoAllThenRedoAllReturnsToEachEnd) {
    StackFixture f;
    // The explicit group opens outside the pass's group, so it is a step of its own.
    f.run("s3 p b s5 s7 e s9 p tLast s11 p");
    ASSERT_EQ(f.number.value, 11);
    // Four steps: 3, then 5 and 7 together, then 9, then 11. From 11 the undos give 9, 7, 3 and 0;
    // the 5 never appears, as it lies inside a group.
    EXPECT_EQ(f.undoTrail(), (std::vector<int>{9, 7, 3, 0}));
    std::vector<int> redone;
    while (f.stack.canRedo()) {
        f.stack.redo();
        redone.push_back(f.number.value);
    }
    // Redo ends each step on its last value, so the group of 5 and 7 lands on 7.
    EXPECT_EQ(redone, (std::vector<int>{3, 7, 9, 11}));
    EXPECT_STREQ(f.stack.undoActionName(), "Last");
}

TEST(CUndoStackTest, reportsLevelsAndWhetherItIsUndoing) {
    StackFixture f;
    EXPECT_EQ(f.stack.groupingLevel(), 0u);
    f.number.set(f.stack, 1);
    EXPECT_EQ(f.stack.groupingLevel(), 1u); // the implicit group
    f.stack.beginUndoGrouping();
    // The explicit group is counted on top of the implicit one that the first record opened.
    EXPECT_EQ(f.stack.groupingLevel(), 2u);
    EXPECT_FALSE(f.stack.canUndo()) << "no undo while a gesture's group is open";
    f.stack.endUndoGrouping(true);
    // Closing the explicit group leaves the implicit one open, and only the end of the pass brings
    // the level to 0.
    f.pass();
    EXPECT_EQ(f.stack.groupingLevel(), 0u);

    bool sawUndoing = false;
    // The undoing flags hold only while undo runs, so they have to be read from inside a replayed
    // record and handed out through the reference.
    struct Probe : CUndoAction {
        Probe(CUndoStack& stack, bool& saw) : m_stack(stack), m_saw(saw) {}
        void Invoke() override { m_saw = m_stack.isUndoing() && m_stack.isUndoingOrRedoing(); }
        CUndoStack& m_stack;
        bool& m_saw;
    };
    f.stack.registerUndo(std::make_shared<Probe>(f.stack, sawUndoing));
    f.stack.undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(f.stack.isUndoingOrRedoing());
}

TEST(CUndoStackTest, recordsAreDroppedWhileRegistrationIsOffAndReleasedWithTheirSteps) {
    StackFixture f;
    f.stack.disableUndoRegistration();
    // The number changes but its record is refused, so the pass that follows has nothing to make a
    // step of.
    f.number.set(f.stack, 1);
    f.stack.enableUndoRegistration();
    f.stack.enableUndoRegistration(); // unbalanced: ignored, registration stays on
    EXPECT_TRUE(f.stack.isUndoRegistrationEnabled());
    f.pass();
    EXPECT_FALSE(f.stack.canUndo());

    // Counts its living instances, which shows when the stack lets go of a record.
    struct Counted : CUndoAction {
        explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
        ~Counted() { --m_alive; }
        void Invoke() override {}
        int& m_alive;
    };
    int alive = 0;
    f.stack.registerUndo(std::make_shared<Counted>(alive));
    f.pass();
    // The stack holds the only pointer to the record, first in the open group and then in the
    // finished step.
    EXPECT_EQ(alive, 1);
    f.stack.removeAllActions();
    // Dropping the steps must destroy their records at once, since a record may keep large objects
    // alive.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(f.stack.canUndo());
}

TEST(CUndoStackTest, levelsOfUndoDropTheOldestSteps) {
    StackFixture f;
    f.run("s1 p s2 p s3 p");
    f.stack.setLevelsOfUndo(2);
    EXPECT_EQ(f.stack.levelsOfUndo(), 2u);
    f.run("s4 p");
    // The fourth step pushes out the oldest ones, leaving the steps to 3 and to 4. Undoing them
    // gives 3 and 2, and the number can get no further back.
    EXPECT_EQ(f.undoTrail(), (std::vector<int>{3, 2}));
}

TEST(CUndoStackTest, menuTitlesNameTheStep) {
    StackFixture f;
    EXPECT_EQ(f.stack.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(f.stack.redoMenuItemTitle(), "Redo");
    f.run("tMove s1 p u");
    // After the undo no step is left on this side, so the title falls back to the bare word while
    // redo takes over "Move".
    EXPECT_EQ(f.stack.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(f.stack.redoMenuItemTitle(), "Redo Move");
}

TEST(CUndoStackTest, titlesComeFromTheUndoStringsTable) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "en");
    // The temporary stream is destroyed at the end of this statement, so the table is written and
    // closed before it is read below.
    std::ofstream(folder.path() / "en" / "UndoStrings.strings") << "\"Set Wall Thickness\" = \"Change Wall Thickness\";\n";
    const CXStringTables tables(folder.path().string(), "en");
    CXSimpleRunLoop loop;
    // The stack is given a pointer to the tables, so they are declared first and outlive it.
    CUndoStack stack(loop, &tables);
    UndoableNumber number;
    stack.beginUndoGrouping();
    number.set(stack, 1);
    stack.setActionName("Set Wall Thickness");
    stack.endUndoGrouping(true);
    EXPECT_STREQ(stack.undoActionName(), "Change Wall Thickness");
    stack.beginUndoGrouping();
    number.set(stack, 2);
    stack.setActionName("Not In The Table");
    stack.endUndoGrouping(true);
    // A title without an entry is shown as it was given.
    EXPECT_STREQ(stack.undoActionName(), "Not In The Table");
    // While undoing, the step keeps its title whatever the replayed command sets.
    stack.undo();
    EXPECT_STREQ(stack.redoActionName(), "Not In The Table");
}

// The document counts its changes from what the listener is told: one step is one change,
// whether it was grouped by the pass or explicitly, and titled before or after its records.
TEST(CUndoStackTest, theListenerIsToldOnceForEachStep) {
    StackFixture f;
    int told = 0;
    f.stack.setListener([&] { ++told; });
    f.number.set(f.stack, 1); // something to undo now
    // The listener hears of the implicit group at its first record and not when the pass ends.
    EXPECT_EQ(told, 1);
    f.number.set(f.stack, 2); // nothing new to tell
    f.stack.setActionName("Move");
    EXPECT_EQ(told, 1);
    f.pass(); // the step it told of is made
    EXPECT_EQ(told, 1);
    f.stack.undo();
    EXPECT_EQ(told, 2);
    f.stack.redo();
    EXPECT_EQ(told, 3);
    // A group that was rolled back empty makes no step, so there is nothing to tell.
    f.run("b r p"); // nothing changed
    EXPECT_EQ(told, 3);
    f.run("b s3 e"); // a group inside the pass's own
    // The records of this group join the pass's step, which is told once; the end of the pass
    // below adds no second call.
    EXPECT_EQ(told, 4);
    f.run("p");
    EXPECT_EQ(told, 4);
    f.run("off b s4 tMove e");
    EXPECT_EQ(told, 5) << "an explicit step, told when it is committed";
    // Clearing the history is told as well, with a single call.
    f.stack.removeAllActions();
    EXPECT_EQ(told, 6);
}

TEST(CUndoStackTest, aPassWithOnlyATitleLeavesNoStep) {
    StackFixture f;
    f.run("tNothing p s1 p");
    // The title set in the first pass goes away with it and must not stick to the step made in the
    // second.
    EXPECT_STREQ(f.stack.undoActionName(), "");
    EXPECT_EQ(f.loop.idleObserverCount(), 0u) << "the stack stops watching once the pass is over";
}

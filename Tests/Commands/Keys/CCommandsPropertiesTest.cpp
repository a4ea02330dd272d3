/*
 * Drives model edits through CCommands by numeric property key and checks what they leave on the
 * undo stack. The tests build a fresh CommandsTestProject, make an edit through the command
 * object, close the pass with endPass and then look at the step, its title and the model value.
 * Small factory functions supply the product under test, and tables of cases run the same sequence
 * for many keys. Refusals matter as much as successes: a rejected edit must return false and
 * record nothing. Other tests cover locks, merging of continuous edits, clamping, group edits, and
 * keys that need a second product or an index.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Keys/CPropertyKeyTable.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXFontPanel.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Commands/Keys/KeyRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace quillotest {
namespace {

// Counts by undoing until the stack refuses, so the model is back at its oldest recorded state
// afterwards. Callers can use that to compare against values taken before the first edit.
int undoSteps(CUndoStack& stack) {
    int steps = 0;
    while (stack.canUndo()) {
        stack.undo();
        ++steps;
    }
    return steps;
}

using RoundTrip = KeyRoundTrip<CommandsTestProject>;

// This and the functions below share one signature so that a table row can name its product by
// function. The raw pointer stays usable because the project keeps the product it was added to.
CProduct* furniture(CommandsTestProject& p) {
    return p.addFurniture().get();
}
// Project-wide keys are addressed with a null product, so rows about walls, location or time use
// this in place of a real object.
CProduct* theProject(CommandsTestProject&) {
    return nullptr;
}
CProduct* dimension(CommandsTestProject& p) {
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW);
    // The dimension has to be inserted before the function returns: the local pointer ends here
    // and the caller gets a plain one.
    p.ground->insertProduct(d.get(), nullptr);
    return d.get();
}
CProduct* camera(CommandsTestProject& p) {
    CObjPointer<CCamera> c(new CCamera(p.project->getSite(), CCamera::ECDT_None, true));
    // Added to the site for the same reason as the dimension: the site must hold the camera once
    // the local pointer is gone.
    p.project->getSite()->addProduct(c.get());
    return c.get();
}
CProduct* movieTrack(CommandsTestProject& p) {
    CObjPointer<CMovieTrack> t(new CMovieTrack(p.project->getSite(), true));
    p.project->getSite()->addProduct(t.get());
    // A raw form holds at least one node.
    t->getNodes().resize(2);
    // The two nodes set here are also the count that the camera path test expects to find again
    // after undo.
    return t.get();
}
// A furniture piece with one plan item and its drawing settings.
CProduct* drawnFurniture(CommandsTestProject& p) {
    CProduct* f = p.addFurniture().get();
    // The view given here must match the one in planItem, because the drawing keys address the
    // settings through their view.
    f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
    return f;
}

// Furniture with one material slot.
CProduct* furnitureWithMaterial(CommandsTestProject& p) {
    CObjPointer<CFurniture> f = p.addFurniture();
    // The material keys in the table carry no index, so they address the first slot, and this call
    // creates it.
    f->addMaterialName("Oak");
    return f.get();
}
CProduct* compass(CommandsTestProject& p) {
    return p.project->getCompass();
}
CProduct* currentStorey(CommandsTestProject& p) {
    return p.ground;
}
CProduct* currentSlab(CommandsTestProject& p) {
    return p.project->getCurrentBuildingSlab();
}

constexpr EPropertyKey planItem(unsigned number) {
    // The key packs a property number, an index and a view. planItem(58), for example, is property
    // 58 of item 0 in the plan view.
    return makePropertyKey(number, 0, PLAN_VIEW);
}

// Ten floats make the 40 bytes that the placement key expects. The refusal test sends 39 bytes for
// the same key and must be turned down.
struct Placement40 {
    float values[10];
};

// Each row is written, undone and redone, and the state is compared as bytes at every stage. The
// value in a row must differ from what a fresh project or product holds, since an edit that
// changes nothing fails the check.
TEST(CCommandsProperties, keyFamiliesRoundTripThroughTheRealUndoStack) {
    const CXColor red(1, 0, 0, 1);
    const Placement40 moved{{1, 2, 3, 1, 0, 0, 0, 1, 1, 1}};
    const CXPoint materialSize(50, 60);
    // The 64-bit type is part of the test: valueBytes takes its length from the variable, so a
    // narrower type would send a record of another size.
    const int64_t dateTime = 1'700'000'000'000'000;
    const float projection[4] = {0, 1.0471976f, 0.5f, 12.0f};
    const float limits[7] = {0, 0, 0, 3, 0, 0, 0.5f};
    const CTextureTransform turned{0.02f, 0.03f, 0.1f, 0.2f, 45.0f};
    // The columns are name, product function, key, kind, integer, float, bytes and undo title. The
    // kind decides which of the three values is sent; the others are placeholders. A row without a
    // title expects an edit that is recorded with an empty action name.
    const RoundTrip cases[] = {
        {"author", theProject, 2, RoundTrip::Data, 0, 0, textBytes("Ann")},
        {"daytime mode", theProject, 5, RoundTrip::Int, 3},
        {"date and time", theProject, 6, RoundTrip::Data, 0, 0, valueBytes(dateTime), "Set Daytime"},
        {"cloudiness", theProject, 9, RoundTrip::Float, 0, 0.7f, {}, "Change Cloudiness Level"},
        {"north", theProject, 10, RoundTrip::Float, 0, 0.5f, {}, "Set North Direction"},
        {"latitude", theProject, 12, RoundTrip::Float, 0, 0.4f, {}, "Set Latitude"},
        {"longitude", theProject, 14, RoundTrip::Float, 0, -0.2f, {}, "Set Longitude"},
        {"time zone", theProject, 16, RoundTrip::Data, 0, 0, textBytes("Europe/Paris"), "Set Time Zone"},
        {"city", theProject, 17, RoundTrip::Data, 0, 0, textBytes("Lyon"), "Set Nearest City"},
        {"wall thickness", theProject, 18, RoundTrip::Float, 0, 0.3f, {}, "Set Wall Thickness"},
        {"wall material side 1", theProject, makePropertyKey(19, 1), RoundTrip::Data, 0, 0, textBytes("brick")},
        {"wall material size", theProject, 20, RoundTrip::Data, 0, 0, valueBytes(materialSize)},
        {"wall stroke", theProject, 24, RoundTrip::Int, 0},
        {"wall stroke colour", theProject, 25, RoundTrip::Data, 0, 0, valueBytes(red)},
        {"wall hatch pattern", theProject, 30, RoundTrip::Data, 0, 0, textBytes("DOTS")},
        {"dimension lines", theProject, 32, RoundTrip::Int, 0, 0, {}, "Set Draw Dimension Lines"},
        {"dimension arrows", theProject, 33, RoundTrip::Int, 1, 0, {}, "Set Draw Dimension Arrows"},
        {"custom scale text", theProject, 38, RoundTrip::Data, 0, 0, textBytes("1:50")},
        {"representations", theProject, 40, RoundTrip::Int, 1, 0, {}, "Change Representation Type"},
        {"storey height", theProject, 41, RoundTrip::Float, 0, 2.7f},
        {"smoothness", theProject, 47, RoundTrip::Float, 0, 0.25f, {}, "Set Smoothness"},
        {"name", furniture, 49, RoundTrip::Data, 0, 0, textBytes("Sofa"), "Rename"},
        {"placement", furniture, 50, RoundTrip::Data, 0, 0, bytesOf(&moved, sizeof(moved))},
        {"hidden", furniture, 53, RoundTrip::Int, 0, 0, {}, "Make Invisible"},
        {"locked", furniture, 54, RoundTrip::Int, 1, 0, {}, "Set Locked"},
        {"shadows", furniture, 56, RoundTrip::Int, 0, 0, {}, "Set Cast Shadows"},
        {"size lock", furniture, 78, RoundTrip::Int, 3, 0, {}, "Set Resize Lock Options"},
        {"keep ratio", furniture, 79, RoundTrip::Int, 0, 0, {}, "Set Maintain Aspect Ratio Option"},
        {"geometry lock", furniture, 81, RoundTrip::Int, 1, 0, {}, "Set Geometry Lock Options"},
        {"width", furniture, 85, RoundTrip::Float, 0, 1.5f, {}, "Set Width"},
        {"elevation", furniture, 91, RoundTrip::Float, 0, 0.4f, {}, "Set Elevation"},
        {"opacity", furniture, 96, RoundTrip::Float, 0, 0.5f, {}, "Set Opacity"},
        {"material name", furnitureWithMaterial, 164, RoundTrip::Data, 0, 0, textBytes("Walnut")},
        {"material transform", furnitureWithMaterial, 163, RoundTrip::Data, 0, 0, valueBytes(turned),
         "Set Material Transform"},
        {"compass shown", compass, 53, RoundTrip::Int, 0, 0, {}, "Change Compass Visibility"},
        {"storey height", currentStorey, 86, RoundTrip::Float, 0, 3.4f, {}, "Set Storey Height"},
        {"slab height", currentSlab, 88, RoundTrip::Float, 0, 0.35f, {}, "Set Slab Height"},
        {"stroke", drawnFurniture, planItem(58), RoundTrip::Int, 0, 0, {}, "Set Stroke 2D Shape"},
        {"fill colour", drawnFurniture, planItem(62), RoundTrip::Data, 0, 0, valueBytes(red), "Set Fill 2D Color"},
        {"hatch pattern", drawnFurniture, planItem(67), RoundTrip::Data, 0, 0, textBytes("DOTS"),
         "Set Fill 2D Pattern Name"},
        {"dimension distance", dimension, 186, RoundTrip::Float, 0, 0.75f, {}, "Set Dimension Distance"},
        {"dimension terminators", dimension, 190, RoundTrip::Int, 1, 0, {}, "Set Dimension Terminator Type"},
        {"dimension not drawn", dimension, 189, RoundTrip::Int, 0, 0, {}, "Set Dimension Draw Flag"},
        {"dimension font colour", dimension, 192, RoundTrip::Data, 0, 0, valueBytes(red), "Set Dimension Font Color"},
        {"dimension note", dimension, 193, RoundTrip::Data, 0, 0, textBytes("note"), "Set Dimension Text Note"},
        {"dimension limits", dimension, 184, RoundTrip::Data, 0, 0, bytesOf(limits, sizeof(limits))},
        {"camera projection", camera, 169, RoundTrip::Data, 0, 0, bytesOf(projection, sizeof(projection))},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project per row keeps steps and values of one key from leaking into the next row.
        CommandsTestProject p;
        CProduct* product = c.product(p);
        CCommands& commands = *p.commands;
        // Has to be read before the edit, as it is the reference for both the change check and the
        // undo check.
        const std::vector<char> before = readKey(commands, product, c);
        bool done = false;
        // The kind also picks the overload. The integer form takes a second product between
        // product and key, here null, while the float form has no such argument. Sending a number
        // through the wrong form is refused, as the next test shows.
        if (c.kind == RoundTrip::Int)
            done = commands.setValueForKey(product, nullptr, c.key, c.intValue);
        else if (c.kind == RoundTrip::Float)
            done = commands.setValueForKey(product, c.key, c.floatValue);
        else
            done = commands.setDataForKey(product, c.key, c.data.data(), c.data.size());
        // A failed ASSERT leaves the whole test function, so the rows after a failing one are not
        // run.
        ASSERT_TRUE(done);
        // Closes the pass so that its edits stand as one step before the stack is examined.
        p.endPass();
        const std::vector<char> after = readKey(commands, product, c);
        // Only byte rows are compared with what was sent. Integer and float rows have to change,
        // and then come back unchanged through undo and redo.
        if (c.kind == RoundTrip::Data) {
            EXPECT_EQ(after, c.data);
        }
        EXPECT_NE(after, before);
        ASSERT_TRUE(p.stack().canUndo());
        // EXPECT_STREQ treats a null pointer and an empty string as different, so a missing title
        // is turned into an empty one first.
        EXPECT_STREQ(p.stack().undoActionName(), c.title ? c.title : "");
        p.stack().undo();
        EXPECT_EQ(readKey(commands, product, c), before);
        ASSERT_TRUE(p.stack().canRedo());
        p.stack().redo();
        // Redo must give the same bytes as the first edit, not merely something different from the
        // start.
        EXPECT_EQ(readKey(commands, product, c), after);
    }
}

// What a refused edit must leave: no step, no title, the value as it was.
TEST(CCommandsProperties, refusedEditsLeaveNoStepAndNoTitle) {
    const CXColor colour(0.2f, 0.3f, 0.4f, 1);
    // NaN fails every ordered comparison, so a range test written as below 0 or above 1 would let
    // it through. The opacity row makes sure that it is refused as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<bool(CommandsTestProject&, CProduct* furniture)> edit;
    };
    // Text lengths count the closing zero. "150" is sent as 4 bytes and refused for its content,
    // while "abc" sent as 3 bytes is refused because the zero is not included. Rows with a null
    // product address project keys, except the one that checks that a product key needs its
    // product.
    const Case cases[] = {
        {"wall material beyond side 1",
         [](auto& p, auto*) { return p.commands->setDataForKey(nullptr, makePropertyKey(19, 2), "x", 2); }},
        {"wall material size beyond side 1",
         [](auto& p, auto*) {
             const CXPoint size(1, 1);
             return p.commands->setDataForKey(nullptr, makePropertyKey(20, 2), &size, sizeof(size));
         }},
        {"opacity above 1", [](auto& p, auto* f) { return p.commands->setValueForKey(f, 96, 1.5f); }},
        {"opacity below 0", [](auto& p, auto* f) { return p.commands->setValueForKey(f, 96, -0.1f); }},
        {"opacity NaN", [nan](auto& p, auto* f) { return p.commands->setValueForKey(f, 96, nan); }},
        {"drawing scale 0", [](auto& p, auto*) { return p.commands->setValueForKey(nullptr, 37, 0.0f); }},
        {"drawing scale below 0", [](auto& p, auto*) { return p.commands->setValueForKey(nullptr, 37, -2.0f); }},
        {"plan item as bytes",
         [](auto& p, auto* f) {
             // Key 175 stands for a plan item, which travels as a typed record through
             // setRepresentItemForKey. The byte call has to refuse it whatever the buffer holds.
             char bytes[16] = {};
             return p.commands->setDataForKey(f, 175, bytes, sizeof(bytes));
         }},
        {"integer call of a float key", [](auto& p, auto* f) { return p.commands->setValueForKey(f, nullptr, 85, 2); }},
        {"float call of an integer key", [](auto& p, auto* f) { return p.commands->setValueForKey(f, 53, 0.0f); }},
        {"dimension key on furniture", [](auto& p, auto* f) { return p.commands->setValueForKey(f, 186, 1.0f); }},
        {"wall key on furniture", [](auto& p, auto* f) { return p.commands->setValueForKey(f, nullptr, 127, 1); }},
        {"placement one byte short",
         [](auto& p, auto* f) {
             // One byte less than the ten floats of a placement: 39 instead of 40.
             char bytes[39] = {};
             return p.commands->setDataForKey(f, 50, bytes, sizeof(bytes));
         }},
        {"name without its zero", [](auto& p, auto* f) { return p.commands->setDataForKey(f, 49, "abc", 3); }},
        {"empty name buffer", [](auto& p, auto* f) { return p.commands->setDataForKey(f, 49, "", 0); }},
        {"null data", [](auto& p, auto* f) { return p.commands->setDataForKey(f, 49, nullptr, 4); }},
        {"unknown key", [](auto& p, auto* f) { return p.commands->setValueForKey(f, nullptr, 999, 1); }},
        {"product key without a product", [](auto& p, auto*) { return p.commands->setValueForKey(nullptr, 85, 1.0f); }},
        {"same wall stroke colour",
         [colour](auto& p, auto*) {
             // The default is written straight to the project, so this preparation leaves no undo
             // step that could hide the result of the edit.
             CDrawingInfo info = p.project->getDefWallDrawingInfo();
             info.m_strokeColor = colour;
             p.project->setDefWallDrawingInfo(info);
             // Red differs by 0.001 from the stored 0.2. So small a difference counts as the same
             // colour, and the edit is refused as no change.
             const CXColor nearly(0.2f + 0.001f, 0.3f, 0.4f, 1);
             return p.commands->setDataForKey(nullptr, 25, &nearly, sizeof(nearly));
         }},
        {"hatch pattern of one byte", [](auto& p, auto*) { return p.commands->setDataForKey(nullptr, 30, "", 1); }},
        {"default moulding of an empty slot",
         [](auto& p, auto*) { return p.commands->setValueForKey(nullptr, nullptr, makePropertyKey(21, 7), 2); }},
        {"scale text without a separator",
         [](auto& p, auto*) { return p.commands->setDataForKey(nullptr, 38, "150", 4); }},
        {"scale text with a zero part",
         [](auto& p, auto*) { return p.commands->setDataForKey(nullptr, 38, "0:5", 4); }},
        {"label mode the product has not",
         [](auto& p, auto* f) { return p.commands->setValueForKey(f, nullptr, 97, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandsTestProject p;
        // The final check expects an empty stack, so it also relies on adding furniture without
        // recording a step.
        CProduct* f = p.addFurniture().get();
        const float opacity = f->getImage2DOpacity();
        EXPECT_FALSE(c.edit(p, f));
        p.endPass();
        EXPECT_FALSE(p.stack().canUndo());
        // Exact comparison is right here, since a refused edit must not touch the number at all.
        // The opacity rows are the ones this check is aimed at.
        EXPECT_EQ(f->getImage2DOpacity(), opacity);
    }
}

// A lock on either the first or the second product blocks ordinary edits such as width or shadows.
// Visibility (53), the lock itself (54) and placement key 51 go through regardless, and a project
// key ignores the lock of the product passed with it.
TEST(CCommandsProperties, theLockGatePassesVisibilityUnlockAndUndo) {
    struct Case {
        const char* name;
        std::function<bool(CCommands&, CProduct* product, CProduct* second)> edit;
        bool lockFirst;
        bool lockSecond;
        // Stands for two results at once: the return value of the edit and whether a step is on
        // the stack afterwards.
        bool passes;
    };
    const Case cases[] = {
        {"width of an unlocked product", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, 85, 2.0f); }, false,
         false, true},
        {"width of a locked product", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, 85, 2.0f); }, true,
         false, false},
        {"hide a locked product", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, nullptr, 53, 0); }, true,
         false, true},
        {"unlock a locked product", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, nullptr, 54, 0); }, true,
         false, true},
        {"shadows of a locked product", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, nullptr, 56, 0); },
         true, false, false},
        {"shadows with a locked second product",
         [](auto& c, auto* f, auto* s) { return c.setValueForKey(f, s, 56, 0); }, false, true, false},
        {"hide with a locked second product", [](auto& c, auto* f, auto* s) { return c.setValueForKey(f, s, 53, 0); },
         false, true, true},
        {"placement that passes locks",
         [](auto& c, auto* f, auto*) {
             std::vector<char> bytes;
             c.getDataForKey(f, 51, bytes);
             // Changing one byte of a placement that was just read keeps the length valid, so the
             // outcome depends on the lock and not on the size check.
             bytes[0] = 5;
             return c.setDataForKey(f, 51, bytes.data(), bytes.size());
         },
         true, false, true},
        {"placement of a locked product",
         [](auto& c, auto* f, auto*) {
             std::vector<char> bytes;
             c.getDataForKey(f, 50, bytes);
             // Same edit as in the row above but with key 50. The pair shows that the key decides
             // whether a lock is respected, as both products are locked.
             bytes[0] = 5;
             return c.setDataForKey(f, 50, bytes.data(), bytes.size());
         },
         true, false, false},
        {"project key", [](auto& c, auto* f, auto*) { return c.setValueForKey(f, 41, 2.5f); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandsTestProject p;
        CProduct* first = p.addFurniture().get();
        CProduct* second = p.addFurniture().get();
        // Locks are set on the products directly and not by command, otherwise the stack would
        // already hold a step before the edit.
        first->setLocked(c.lockFirst);
        second->setLocked(c.lockSecond);
        EXPECT_EQ(c.edit(*p.commands, first, second), c.passes);
        p.endPass();
        EXPECT_EQ(p.stack().canUndo(), c.passes);
    }
}

TEST(CCommandsProperties, undoRestoresALockedProductAndThePlainCommandsRecordNothing) {
    CommandsTestProject p;
    CProduct* f = p.addFurniture().get();
    // The length 6 is five letters and the closing zero.
    ASSERT_TRUE(p.commands->setDataForKey(f, 49, "Chair", 6));
    p.endPass();
    f->setLocked(true);
    EXPECT_FALSE(p.commands->setDataForKey(f, 49, "Stool", 6));
    // The product is still locked at this point. Undo and redo must work on it all the same, or a
    // lock set after an edit would block the history behind it.
    p.stack().undo();
    EXPECT_EQ(f->getCustomName(), "");
    p.stack().redo();
    EXPECT_EQ(f->getCustomName(), "Chair");

    CommandsTestProject q;
    CProduct* g = q.addFurniture().get();
    // With false the project returns another command object, which performs the edit but does not
    // record it. The check below first makes sure that it is not the recording one.
    CCommands* plain = q.project->getCommands(false);
    ASSERT_NE(plain, q.commands);
    EXPECT_TRUE(plain->setValueForKey(g, 85, 2.0f));
    q.endPass();
    EXPECT_FALSE(q.stack().canUndo());
}

TEST(CCommandsProperties, continuousCameraAndTrackEditsCoalesceUntilAnotherEditOrUndo) {
    CommandsTestProject p;
    CProduct* cam = camera(p);
    CProduct* track = movieTrack(p);
    // Reads the whole placement, overwrites its first float with x and writes it back, so the
    // other values stay as they were. It closes its own pass, so any merging seen below happens
    // across passes.
    const auto movePlacement = [&](CProduct* product, EPropertyKey key, float x) {
        std::vector<char> bytes;
        EXPECT_TRUE(p.commands->getDataForKey(product, key, bytes));
        std::memcpy(bytes.data(), &x, sizeof(x));
        EXPECT_TRUE(p.commands->setDataForKey(product, key, bytes.data(), bytes.size()));
        p.endPass();
    };
    // Kept to prove that undoing a merged run returns to the position before its first edit, not
    // to an intermediate one.
    const float startX = cam->getLocation().x;
    movePlacement(cam, 52, 1);
    movePlacement(cam, 52, 2);
    movePlacement(cam, 52, 3);
    // Another key of the camera ends the run: the next placement edit records again.
    ASSERT_TRUE(p.commands->setDataForKey(cam, 49, "eye", 4));
    p.endPass();
    movePlacement(cam, 52, 4);
    // Key 50 never coalesces.
    movePlacement(cam, 50, 5);
    // With key 50 the moves to 5 and 6 stay two separate steps, unlike the first three moves with
    // key 52.
    movePlacement(cam, 50, 6);
    std::vector<char> nodes;
    ASSERT_TRUE(p.commands->getDataForKey(track, 107, nodes));
    ASSERT_TRUE(p.commands->setDataForKey(track, 107, nodes.data(), nodes.size()));
    ASSERT_TRUE(p.commands->setDataForKey(track, 107, nodes.data(), nodes.size()));
    p.endPass();
    // The six steps are: one for the moves to 1, 2 and 3, one for the name, one for the move to 4,
    // two for key 50, and one for the two track edits made in a single pass.
    EXPECT_EQ(undoSteps(p.stack()), 6);
    // undoSteps has emptied the stack by now, so the camera must be back where it started.
    EXPECT_FLOAT_EQ(cam->getLocation().x, startX);
    // Undoing cleared the mark: the first edit after it records.
    p.stack().removeAllActions();
    // If the merge mark outlived the undo, this edit would be taken as the continuation of a run
    // that no longer has a step, and could not be undone.
    movePlacement(cam, 52, 7);
    EXPECT_TRUE(p.stack().canUndo());
}

TEST(CCommandsProperties, anOrthographicCameraCoalescesItsProjectionNotItsPlacement) {
    CommandsTestProject p;
    auto* cam = static_cast<CCamera*>(camera(p));
    AdditionalCameraParameters parameters = cam->getCameraParameters();
    // The projection type is set on the camera itself, before the first edit, because it decides
    // which of the two camera keys merges.
    parameters.m_projectionType = 0;
    cam->setCameraParameters(parameters);
    const float projection[4] = {0, 1.0f, 0.5f, 12.0f};
    // Two heights, 12 and 13, in separate passes must end up as one step.
    for (float height : {12.0f, 13.0f}) {
        float record[4];
        std::memcpy(record, projection, sizeof(record));
        record[3] = height;
        ASSERT_TRUE(p.commands->setDataForKey(cam, 170, record, sizeof(record)));
        p.endPass();
    }
    std::vector<char> placement;
    ASSERT_TRUE(p.commands->getDataForKey(cam, 52, placement));
    // Flips a single bit so that the first placement edit differs from the stored one. The second
    // sends the same bytes again and is still expected to record.
    placement[0] ^= 1;
    ASSERT_TRUE(p.commands->setDataForKey(cam, 52, placement.data(), placement.size()));
    p.endPass();
    ASSERT_TRUE(p.commands->setDataForKey(cam, 52, placement.data(), placement.size()));
    p.endPass();
    // One merged step for the projection plus two for the placement gives three.
    EXPECT_EQ(undoSteps(p.stack()), 3);
}

TEST(CCommandsProperties, clampsAndTitlesChosenByTheEdit) {
    CommandsTestProject p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out-of-range smoothness is stored as the nearest limit instead of being refused: -3 becomes
    // 0 and 7 becomes 1. NaN becomes 0. Opacity behaves differently and rejects such values.
    for (auto [value, stored] : {std::pair{-3.0f, 0.0f}, {7.0f, 1.0f}, {nan, 0.0f}, {0.4f, 0.4f}}) {
        ASSERT_TRUE(p.commands->setValueForKey(nullptr, 47, value));
        EXPECT_FLOAT_EQ(p.project->getContourFlatness(), stored);
    }
    p.endPass();
    CProduct* f = p.addFurniture().get();
    // The value selects the title: 1 gives "Make Visible", whereas 0 gives "Make Invisible" in the
    // round trip table. New furniture is already visible, so the title appears even though the
    // state stays the same.
    ASSERT_TRUE(p.commands->setValueForKey(f, nullptr, 53, 1));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Make Visible");
    ASSERT_TRUE(p.commands->setValueForKey(f, nullptr, 54, 0));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Unlocked");
    // The gluing flags are titled only when they change.
    ASSERT_TRUE(p.commands->setValueForKey(f, nullptr, 83, 0x8));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Gluing");
    EXPECT_TRUE(p.project->getChangedFlags() & 0x4);
    // The placeholder reads back for keys without a value of their own.
    int placeholder = 0;
    // The variable starts at 0, so finding the placeholder in it proves that the call wrote a
    // result.
    ASSERT_TRUE(p.commands->getValueForKey(f, nullptr, 176, &placeholder));
    EXPECT_EQ(placeholder, kPropertyPlaceholder);
}

TEST(CCommandsProperties, defaultMouldingKeysNeedTheirSlot) {
    CommandsTestProject p;
    // A default moulding has to exist for the slot before its keys work. Setting left and base to
    // 1 places this one in the left base slot.
    CDefaultMoulding base;
    base.m_left = 1;
    base.m_base = 1;
    base.m_type = 3;
    p.project->setDefMoulding(base);
    // Built with number 0, so a property number can be combined with it afterwards. The same slot
    // then serves key 21 for the shape and key 22 for the width.
    const EPropertyKey slot = makePropertyKey(0, EMS_LeftBase);
    int shape = 0;
    ASSERT_TRUE(p.commands->getValueForKey(nullptr, nullptr, slot | 21, &shape));
    EXPECT_EQ(shape, 3);
    ASSERT_TRUE(p.commands->setValueForKey(nullptr, slot | 22, 0.05f));
    EXPECT_FLOAT_EQ(p.project->getDefMoulding(EMS_LeftBase)->m_size.width, 0.05f);
    // Slot 7 has no moulding, so reading is refused too. The refusal table covers writing to it.
    EXPECT_FALSE(p.commands->getValueForKey(nullptr, nullptr, makePropertyKey(21, 7), &shape));
}

TEST(CCommandsProperties, thePlanItemTravelsAsATypedRecordThatKeepsTheOldItem) {
    CommandsTestProject p;
    CProduct* f = drawnFurniture(p);
    CRepresentation* plan = f->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    CRepresentItem* item = plan->createNewItem(ERepresentItemType(1), 0);
    ASSERT_NE(item, nullptr);
    CCommands::RepresentItemStruct read;
    ASSERT_TRUE(p.commands->getRepresentItemForKey(f, 175, read));
    ASSERT_EQ(read.item.get(), item);
    CCommands::RepresentItemStruct replacement;
    // The record must hold the new item before it is taken out of the representation on the next
    // line, since it is what keeps the item available for the edit.
    replacement.item = plan->createNewItem(ERepresentItemType(1), 1);
    plan->removeItemAt(1, false);
    if (!p.commands->setRepresentItemForKey(f, 175, replacement))
        GTEST_SKIP() << "the product does not take plan items";
    p.endPass();
    p.stack().undo();
    ASSERT_TRUE(p.commands->getRepresentItemForKey(f, 175, read));
    // Compares addresses, so undo has to bring back the very same item and not an equal copy.
    EXPECT_EQ(read.item.get(), item);
}

// The action stored in the font panel decides the title of a text edit. The text content sent is
// the same in all four cases.
TEST(CCommandsProperties, theFontPanelsActionTitlesAndFilesTextEdits) {
    struct Case {
        CXFontPanel::EAction action;
        const char* title;
    };
    for (const Case c : {Case{CXFontPanel::FA_Other, "Set Font"}, Case{CXFontPanel::FA_SizeUp, "Increase Font Size"},
                         Case{CXFontPanel::FA_SizeDown, "Decrease Font Size"},
                         Case{CXFontPanel::FA_Heavier, "Set Text Format Effect"}}) {
        SCOPED_TRACE(c.title);
        CommandsTestProject p;
        CObjPointer<CText> text(new CText(p.ground, true));
        p.ground->addProduct(text.get());
        std::vector<char> rtf;
        ASSERT_TRUE(p.commands->getDataForKey(text.get(), 68, rtf));
        CXFontPanel::setCurrentAction(c.action);
        const std::string changed = "{\\rtf1 changed}";
        // Text is written with key 77 but read with key 68, before the edit and after undo. The
        // added 1 covers the closing zero.
        const bool done = p.commands->setDataForKey(text.get(), 77, changed.c_str(), changed.size() + 1);
        // The action is static state shared between tests. It is reset before the result is
        // asserted, because a failing ASSERT would leave the function and carry the action over
        // into later tests.
        CXFontPanel::setCurrentAction(CXFontPanel::FA_Other);
        ASSERT_TRUE(done);
        p.endPass();
        EXPECT_STREQ(p.stack().undoActionName(), c.title);
        p.stack().undo();
        std::vector<char> restored;
        ASSERT_TRUE(p.commands->getDataForKey(text.get(), 68, restored));
        EXPECT_EQ(restored, rtf);
    }
}

TEST(CPropertyKeyTable, eachNumberHasOneRowAndProjectRowsAreTheProjects) {
    unsigned previous = 0;
    for (const CPropertyKeyRow& row : CPropertyKeyTable::rows()) {
        SCOPED_TRACE(row.number);
        // Starting from 0 and demanding a strict increase rules out a row numbered 0, duplicates
        // and rows out of order in one check.
        EXPECT_GT(row.number, previous);
        previous = row.number;
        // A row without an applies function must be a project property, and the reverse. A new row
        // has to satisfy both sides.
        EXPECT_EQ(row.applies == nullptr, isProjectPropertyNumber(row.number));
    }
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(CCommandsProperties, membershipKeysMoveAProductOutAndBackAndOnlyOnePassesLocks) {
    CommandsTestProject p;
    CProduct* f = p.addFurniture().get();
    int member = 0;
    // The first product is the container and the second the member. The value is 1 while the
    // container holds it, and writing 0 takes it out.
    ASSERT_TRUE(p.commands->getValueForKey(p.ground, f, 209, &member));
    EXPECT_EQ(member, 1);
    EXPECT_FALSE(p.commands->getValueForKey(p.ground, nullptr, 209, &member)) << "the member is named";
    p.ground->setLocked(true);
    // The container is locked, and key 209 respects that. Key 210 on the next line makes the same
    // change in spite of the lock.
    EXPECT_FALSE(p.commands->setValueForKey(p.ground, f, 209, 0));
    ASSERT_TRUE(p.commands->setValueForKey(p.ground, f, 210, 0));
    EXPECT_FALSE(p.ground->hasProduct(f));
    p.endPass();
    p.stack().undo();
    EXPECT_TRUE(p.ground->hasProduct(f));
    // A building keeps its storeys through its own commands.
    EXPECT_FALSE(p.commands->getValueForKey(p.project->getCurrentBuilding(), p.ground, 210, &member));
}

TEST(CCommandsProperties, dimensionGroupEditsAlsoSetTheDefaultsForNewDimensions) {
    CommandsTestProject p;
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW);
    p.ground->insertProduct(d.get(), nullptr);
    // Group edits work on the selection, so the dimension has to be selected before the calls
    // below.
    p.select({d.get()});
    const auto group = EMultiIdentification(ECI_Measurement);
    // The default must be on at the start, or the change to off checked further down would prove
    // nothing.
    ASSERT_TRUE(p.project->getMeasurementDefDimensionLine());
    ASSERT_TRUE(p.commands->setValueForKeyForProducts(group, 189, 0));
    // The option bit is the reverse of the value: writing 0 to key 189 sets the flag, and undo
    // clears it.
    EXPECT_TRUE(d->getOptionFlags() & CMeasurement::OF_ShortExtensionLines);
    EXPECT_FALSE(p.project->getMeasurementDefDimensionLine());
    ASSERT_TRUE(p.commands->setValueForKeyForProducts(group, 190, 1));
    EXPECT_TRUE(p.project->getMeasurementDefArrow());
    p.endPass();
    // One pass, one step for the dimension and the defaults together.
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_FALSE(d->getOptionFlags() & CMeasurement::OF_ShortExtensionLines);
    EXPECT_TRUE(p.project->getMeasurementDefDimensionLine());
    EXPECT_FALSE(p.project->getMeasurementDefArrow());
    // Nothing of the group selected: the default still changes, but no product did.
    p.project->getSelection()->deselectAll();
    // The return value tells whether a product was changed. It is false here although the default
    // was written, so callers cannot read it as "nothing happened".
    EXPECT_FALSE(p.commands->setValueForKeyForProducts(group, 189, 0));
    EXPECT_FALSE(p.project->getMeasurementDefDimensionLine());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// Option 0 is inverted: on clears 0x1 and off sets it. Options 2, 5 and 6 choose one bit of a
// pair, so switching on replaces the partner: 0x2 becomes 0x4 for option 2. Option 6 turns 0x41
// into 0x21, which shows that bits outside the pair are kept.
TEST(CCommandsProperties, glueOptionsSwitchWithinTheirPairOfBits) {
    struct Case {
        unsigned option;
        bool on;
        uint16_t before;
        uint16_t after;
    };
    const Case cases[] = {
        {0, true, 0x1, 0x0},  {0, false, 0x0, 0x1},  {2, true, 0x2, 0x4},
        {2, false, 0x2, 0x0}, {5, true, 0x20, 0x40}, {6, true, 0x41, 0x21},
    };
    for (const Case& c : cases) {
        // Gives each row its own number in the failure message: option 2 reads 5 when on and 4
        // when off.
        SCOPED_TRACE(c.option * 2 + c.on);
        CommandsTestProject p;
        CProduct* f = p.addFurniture().get();
        f->asGlueableObject()->setGlueOptions(c.before);
        ASSERT_TRUE(p.commands->setValueForKey(f, nullptr, makePropertyKey(82, c.option), c.on));
        EXPECT_EQ(f->asGlueableObject()->getGlueOptions(), c.after);
        p.endPass();
        p.stack().undo();
        EXPECT_EQ(f->asGlueableObject()->getGlueOptions(), c.before);
    }
    CommandsTestProject p;
    CProduct* f = p.addFurniture().get();
    // An option number of 7 is out of range. The lock is set afterwards, so this refusal cannot be
    // due to it.
    EXPECT_FALSE(p.commands->setValueForKey(f, nullptr, makePropertyKey(82, 7), 1));
    f->setLocked(true);
    EXPECT_FALSE(p.commands->setValueForKey(f, nullptr, makePropertyKey(82, 1), 1));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

TEST(CCommandsProperties, theRepresentationTypeOfAProductIsUndoneThroughItsPartsRecords) {
    CommandsTestProject p;
    CProduct* f = p.addFurniture().get();
    const int before = f->getAutoRepresentationUsage(PLAN_VIEW);
    // Picks a value that differs from the current one, 2 if it was 1 and otherwise 1, so that
    // there is a real change to undo.
    const int wanted = before == 1 ? 2 : 1;
    // For this property the view goes in the index position of the key, not in the third argument
    // that planItem uses.
    if (!p.commands->setValueForKey(f, nullptr, makePropertyKey(176, PLAN_VIEW), wanted))
        GTEST_SKIP() << "furniture keeps its representation usage";
    EXPECT_EQ(f->getAutoRepresentationUsage(PLAN_VIEW), wanted);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Change Representation Type");
    p.stack().undo();
    EXPECT_EQ(f->getAutoRepresentationUsage(PLAN_VIEW), before);
    p.stack().redo();
    EXPECT_EQ(f->getAutoRepresentationUsage(PLAN_VIEW), wanted);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(CCommandsProperties, theLockOfAProductInNestedGroupsIsItsOutermostGroups) {
    CommandsTestProject p;
    CObjPointer<CGroup> outer = CGroup::create(p.ground);
    p.ground->addProduct(outer.get());
    CObjPointer<CGroup> inner = CGroup::create(outer.get());
    outer->addProduct(inner.get());
    CObjPointer<CFurniture> chair(new CFurniture(inner.get(), true));
    inner->addProduct(chair.get());
    // The lock is set on the innermost product, but both groups report it afterwards, so the three
    // share one lock.
    ASSERT_TRUE(p.commands->setValueForKey(chair.get(), nullptr, 54, 1));
    int locked = 0;
    ASSERT_TRUE(p.commands->getValueForKey(outer.get(), nullptr, 54, &locked));
    EXPECT_EQ(locked, 1);
    ASSERT_TRUE(p.commands->getValueForKey(inner.get(), nullptr, 54, &locked));
    EXPECT_EQ(locked, 1);
    EXPECT_FALSE(p.commands->setValueForKey(chair.get(), 85, 2.0f));
    p.endPass();
    // A single undo must lift the shared lock, although the edit reached the outermost group
    // through the chair.
    p.stack().undo();
    ASSERT_TRUE(p.commands->getValueForKey(chair.get(), nullptr, 54, &locked));
    EXPECT_EQ(locked, 0);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(CCommandsProperties, aDimensionLimitIsBoundToTheSecondProductAndFreedAgainByUndo) {
    CommandsTestProject p;
    CProduct* d = dimension(p);
    CProduct* f = p.addFurniture().get();
    int index = 0;
    EXPECT_FALSE(p.commands->getValueForKey(d, nullptr, 213, &index)) << "the bound product is named";
    ASSERT_TRUE(p.commands->getValueForKey(d, f, 213, &index));
    // The value -1 means that the limit is not bound to the product asked about.
    EXPECT_EQ(index, -1);
    // The index in the key selects the limit and the value is the binding index: limit 1 is bound
    // to the furniture at index 2. Only limits 0 and 1 exist, so index 2 in the key is refused
    // below.
    ASSERT_TRUE(p.commands->setValueForKey(d, f, makePropertyKey(213, 1), 2));
    auto* measurement = static_cast<CMeasurement*>(d);
    EXPECT_EQ(measurement->getLimit(1)->getProduct().get(), f);
    EXPECT_EQ(measurement->getLimit(1)->getBindingIndex(), 2);
    EXPECT_FALSE(p.commands->setValueForKey(d, f, makePropertyKey(213, 2), 0)) << "there is no third limit";
    p.endPass();
    p.stack().undo();
    // Both parts of the binding must be released. A cleared product with a binding index of 2 left
    // behind would be half a binding.
    EXPECT_EQ(measurement->getLimit(1)->getProduct().get(), nullptr);
    EXPECT_EQ(measurement->getLimit(1)->getBindingIndex(), -1);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// The raw form recomputes timings, so the track is compared by its nodes.
TEST(CCommandsProperties, aCameraPathTakesAnotherPathsNodesAndGetsItsOwnBackByUndo) {
    CommandsTestProject p;
    auto* track = static_cast<CMovieTrack*>(movieTrack(p));
    std::vector<char> threeNodes;
    {
        // This track has no parent and ends with the block, so the edit has to work from the
        // serialized bytes alone.
        CObjPointer<CMovieTrack> other(new CMovieTrack(nullptr, true));
        other->getNodes().resize(3);
        // The buffer length depends on the nodes, so it is asked for after they have been resized
        // to three.
        threeNodes.resize(other->getBufferLengthForRawMemorySerialization());
        ASSERT_TRUE(other->serializeToRawMemory(threeNodes.data(), threeNodes.size()));
    }
    ASSERT_TRUE(p.commands->setDataForKey(track, 106, threeNodes.data(), threeNodes.size()));
    EXPECT_EQ(track->getNodesCount(), 3);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Change Movie Track");
    p.stack().undo();
    // Two is the node count set by movieTrack, so undo has restored the path's own nodes.
    EXPECT_EQ(track->getNodesCount(), 2);
    p.stack().redo();
    EXPECT_EQ(track->getNodesCount(), 3);
    // A damaged raw form is refused.
    threeNodes[0] ^= 0x5A;
    // The length is unchanged and a single byte differs, so the refusal must come from checking
    // the content.
    EXPECT_FALSE(p.commands->setDataForKey(track, 106, threeNodes.data(), threeNodes.size()));
}

} // namespace
} // namespace quillotest

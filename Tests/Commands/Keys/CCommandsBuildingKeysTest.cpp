/*
 * Edits walls, panels, lamps and opening fillings through the numbered property keys of CCommands
 * and checks the model together with the undo stack. The first tests are tables of accepted,
 * refused and clamped values, run with a fresh project per case so that the stack holds nothing
 * but that case's edit. The later ones follow single keys whose effect goes beyond one stored
 * value, such as a wall's length, its sides or its links to panels. The usual path is to write a
 * key, call endPass() to finish the step, look at the model, then undo and redo. The endPass()
 * call must come before the stack is examined.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Keys/CPropertyKeyTable.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/View3D/CLight.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Commands/Keys/KeyRoundTrip.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// Holding the globals in a base struct is what puts them first: bases are constructed in the order
// they are listed, and a plain member of BuildingProject would come after all of them.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// A wall whose side flip answers as the test says, counting the flips.
class FlipWall : public CWall {
public:
    // The answer is fixed for the life of the wall, so a test can have a flip that is refused
    // every time.
    FlipWall(CSpatialStructure* parent, bool answer) : CWall(parent, true), m_answer(answer) {}
    bool flipSides() override {
        // Only accepted flips are counted. Undo and redo flip the wall again, so the count goes on
        // rising through them.
        m_flips += m_answer ? 1 : 0;
        return m_answer;
    }
    bool m_answer;
    int m_flips = 0;
};

// Walls, panels and lamps on the ground storey of a project with a real undo stack. The
// environment walls need comes before the project and goes after it.
struct BuildingProject : WithGlobals, CommandsTestProject {
    // The wall is created empty at `from`; place() then pulls its far end to `to`. The defaults
    // give a storey wall 4 long, 2.5 high and 0.2 thick.
    CWall* addWall(CXPoint from = CXPoint(0, 0), CXPoint to = CXPoint(4, 0), EWallType type = EWT_StoreyWall) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        return place(wall, to, type);
    }
    // Adds the wall to the ground storey, then sets its type, then moves control 2, the far end.
    // The raw pointer stays usable after the caller's CObjPointer is gone because the storey holds
    // the wall.
    CWall* place(const CObjPointer<CWall>& wall, CXPoint to, EWallType type = EWT_StoreyWall) {
        ground->addProduct(wall.get());
        wall->setWallType(type);
        wall->moveXYControlTo(2, to, false);
        return wall.get();
    }
    TestPanel* addPanel(EClassIdentification classId = ECI_WallPanel) {
        CObjPointer<TestPanel> panel(new TestPanel(ground, 1.0f, 0.5f, classId));
        ground->addProduct(panel.get());
        return panel.get();
    }
    // An opening holding one filling of the class; null for an opening without one.
    COpenFilling* addFilling(EClassIdentification fillingClass) {
        CObjPointer<COpening> opening = addOpeningWithFilling(ground, fillingClass, Ogre::Vector3(1.0f, 0.0f, 0.0f));
        // The check for an empty list comes first because front() on an empty vector is undefined.
        return opening->getFillings().empty() ? nullptr : opening->getFillings().front().get();
    }
    // A piece of furniture with that many lights, all on.
    CFurniture* addLamp(int lights) {
        CObjPointer<CFurniture> lamp = addFurniture();
        // Lights are numbered from 0, so a lamp made with 2 has lights 0 and 1, and index 2 is the
        // first one beyond it.
        for (int i = 0; i < lights; ++i)
            lamp->addLight(new CLight);
        return lamp.get();
    }
};

using Case = KeyRoundTrip<BuildingProject>;

// This and the functions below let the tables name a product before there is a project to hold it:
// the loop makes the project and then calls the function on it.
CProduct* wall(BuildingProject& p) {
    return p.addWall();
}
// The start and end heights need a free wall, since a storey wall refuses them.
CProduct* freeWall(BuildingProject& p) {
    return p.addWall(CXPoint(0, 0), CXPoint(4, 0), EWT_FreeWall);
}
CProduct* panel(BuildingProject& p) {
    return p.addPanel();
}
CProduct* lamp(BuildingProject& p) {
    return p.addLamp(2);
}
CProduct* door(BuildingProject& p) {
    return p.addFilling(ECI_Door);
}
// Closing a door is a change only if it was open before, so this one is opened directly, without a
// command and before the value is first read.
CProduct* openDoor(BuildingProject& p) {
    COpenFilling* filling = p.addFilling(ECI_Door);
    filling->setOpenedOrTransparent(true);
    return filling;
}
CProduct* window(BuildingProject& p) {
    return p.addFilling(ECI_Window);
}
// Gives the opening itself, where door() and window() give the filling inside one.
CProduct* opening(BuildingProject& p) {
    return addOpening(p.ground, Ogre::Vector3(1.0f, 0.0f, 0.0f)).get();
}

// Makes the expected contour with the path class's own text form, so the comparison does not
// depend on how that text is written by hand.
std::string rectangleText(float width, float depth) {
    CXBezierPath path;
    path.appendBezierPathWithRect(CXRect(0, 0, width, depth));
    return path.getText(true);
}

TEST(CCommandsBuildingKeys, wallPanelOpeningFillingAndLightKeysRoundTripThroughTheRealUndoStack) {
    const CXColor amber(1.0f, 0.6f, 0.1f, 1.0f);
    // The three parts differ, so a mix-up in their order would show.
    const float placeInOpening[3] = {0.25f, 0.5f, 0.75f};
    // After the key and its kind come the integer, the float, the bytes and the undo title. Only
    // the value of the named kind is compared; the others are fillers. A row without a title
    // expects the step to have an empty name.
    const Case cases[] = {
        {"wall type", wall, 127, Case::Int, EWT_FreeWall, 0, {}, "Change Wall Type"},
        {"start extension", wall, makePropertyKey(128, 0), Case::Float, 0, 0.3f},
        {"end extension", wall, makePropertyKey(128, 2), Case::Float, 0, 0.25f},
        {"side 1 not automatic", wall, makePropertyKey(165, 1, 1), Case::Int, 0},
        {"start height", freeWall, 205, Case::Float, 0, 3.4f, {}, "Change Wall Start Height"},
        {"end height", freeWall, 206, Case::Float, 0, 1.5f, {}, "Change Wall End Height"},
        {"heights unlinked", wall, 207, Case::Int, 0, 0, {}, "Link Wall Start and End Height"},
        {"wall thickness", wall, 88, Case::Float, 0, 0.35f, {}, "Set Thickness"},
        {"panel thickness", panel, 88, Case::Float, 0, 0.05f, {}, "Set Thickness"},
        {"panel smoothness", panel, 203, Case::Float, 0, 0.8f, {}, "Set Smoothness"},
        {"panel contour", panel, makePropertyKey(167, PLAN_VIEW), Case::Data, 0, 0, textBytes(rectangleText(2, 3))},
        {"light off", lamp, makePropertyKey(140, 1), Case::Int, 0, 0, {}, "Set Light Visibility"},
        {"luminosity", lamp, makePropertyKey(141, 1), Case::Float, 0, 2.5f, {}, "Set Light Luminosity"},
        {"light colour", lamp, makePropertyKey(142, 1), Case::Data, 0, 0, valueBytes(amber), "Set Light Color"},
        {"door opened", door, 57, Case::Int, 1, 0, {}, "Mark as Opened or Transparent"},
        {"door closed", openDoor, 57, Case::Int, 0, 0, {}, "Mark as Closed and Opaque"},
        {"split ratio", opening, 101, Case::Float, 0, 0.25f, {}, "Set Opening Split Ratio"},
        {"door's place in its opening", door, 204, Case::Data, 0, 0, valueBytes(placeInOpening)},
        {"window's place in its opening", window, 204, Case::Data, 0, 0, valueBytes(placeInOpening)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A project of its own keeps one case's steps and products from reaching the next.
        BuildingProject p;
        CProduct* product = c.product(p);
        CCommands& commands = *p.commands;
        // Values are compared as raw bytes, whatever their kind, so undo must restore a float
        // exactly and not just nearly.
        const std::vector<char> before = readKey(commands, product, c);
        ASSERT_TRUE(writeKey(commands, product, c));
        p.endPass();
        const std::vector<char> after = readKey(commands, product, c);
        // Guards the table itself: a row whose new value equals the starting one would pass the
        // undo check without proving anything.
        EXPECT_NE(after, before);
        if (c.kind == Case::Data)
            EXPECT_EQ(after, c.data);
        else if (c.kind == Case::Int)
            EXPECT_EQ(after, valueBytes(c.intValue));
        else
            EXPECT_EQ(after, valueBytes(c.floatValue));
        ASSERT_TRUE(p.stack().canUndo());
        // A null title stands for a step without a name, because EXPECT_STREQ treats a null
        // pointer and an empty string as different.
        EXPECT_STREQ(p.stack().undoActionName(), c.title ? c.title : "");
        p.stack().undo();
        EXPECT_EQ(readKey(commands, product, c), before);
        ASSERT_TRUE(p.stack().canRedo());
        p.stack().redo();
        EXPECT_EQ(readKey(commands, product, c), after);
    }
}

// Refusals leave no step and the value as it was.
TEST(CCommandsBuildingKeys, wrongKindsClassesIndexesAndValuesAreRefusedUnrecorded) {
    // NaN gets its own rows because any ordered comparison with it is false: a check such as
    // `value < 0` lets it pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Refusal {
        const char* name;
        // Builds its product, tries the edit and returns the command's answer. It is a
        // std::function and not a plain function pointer because some of the lambdas capture
        // `nan`.
        std::function<bool(BuildingProject&)> edit;
    };
    // The value's type picks the overload, and a key accepts only its own type: 127 is refused as
    // a float and 205 as an integer. The integer form also takes a second product, which is null
    // here except for the panel link, key 211.
    const Refusal cases[] = {
        {"float call of the wall type", [](auto& p) { return p.commands->setValueForKey(p.addWall(), 127, 1.0f); }},
        {"integer call of a height", [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, 205, 3); }},
        {"wall type on a panel", [](auto& p) { return p.commands->setValueForKey(p.addPanel(), nullptr, 127, 1); }},
        {"smoothness on furniture",
         [](auto& p) { return p.commands->setValueForKey(p.addFurniture().get(), 203, 0.5f); }},
        {"light key on a wall",
         [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, makePropertyKey(140, 0), 0); }},
        {"light beyond the lamp's",
         [](auto& p) { return p.commands->setValueForKey(p.addLamp(2), nullptr, makePropertyKey(140, 2), 0); }},
        {"luminosity not a number",
         [nan](auto& p) { return p.commands->setValueForKey(p.addLamp(1), makePropertyKey(141, 0), nan); }},
        {"colour not a number",
         [nan](auto& p) {
             // A single bad component is enough for the whole colour to be refused.
             const CXColor colour(nan, 0, 0, 1);
             return p.commands->setDataForKey(p.addLamp(1), makePropertyKey(142, 0), &colour, sizeof(colour));
         }},
        {"colour one byte short",
         [](auto& p) {
             // A colour is four floats, 16 bytes, so 15 is the nearest size that is too short.
             char bytes[15] = {};
             return p.commands->setDataForKey(p.addLamp(1), makePropertyKey(142, 0), bytes, sizeof(bytes));
         }},
        {"unreadable lights document",
         [](auto& p) { return p.commands->setDataForKey(p.addLamp(1), 143, "not a document", 15); }},
        {"lights of no document", [](auto& p) { return p.commands->changeLightsForProduct(p.addLamp(1), nullptr); }},
        {"unknown wall type", [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, 127, 7); }},
        {"automatic side as it is",
         [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, makePropertyKey(165, 0, 0), 1); }},
        {"automatic side 2",
         [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, makePropertyKey(165, 0, 2), 0); }},
        {"height of a storey wall", [](auto& p) { return p.commands->setValueForKey(p.addWall(), 205, 3.3f); }},
        {"height not a number", [nan](auto& p) { return p.commands->setValueForKey(freeWall(p), 206, nan); }},
        {"negative height", [](auto& p) { return p.commands->setValueForKey(freeWall(p), 206, -1.0f); }},
        {"thickness not a number", [nan](auto& p) { return p.commands->setValueForKey(p.addWall(), 88, nan); }},
        {"extension not a number",
         [nan](auto& p) { return p.commands->setValueForKey(p.addWall(), makePropertyKey(128, 2), nan); }},
        {"placement with a NaN",
         [nan](auto& p) {
             // Starts from the wall's own valid record and spoils only the second float, at byte
             // 4. The size and the other fields stay right, so the refusal can only be due to the
             // NaN.
             CWall* w = p.addWall();
             std::vector<char> record;
             EXPECT_TRUE(p.commands->getDataForKey(w, 168, record));
             std::memcpy(record.data() + 4, &nan, sizeof(nan));
             return p.commands->setDataForKey(w, 168, record.data(), record.size());
         }},
        {"placement of 76 bytes",
         [](auto& p) {
             // The full record has 80 bytes; this one is a single float short.
             char bytes[76] = {};
             return p.commands->setDataForKey(p.addWall(), 168, bytes, sizeof(bytes));
         }},
        {"contour of no path",
         [](auto& p) { return p.commands->setDataForKey(p.addPanel(), makePropertyKey(167, PLAN_VIEW), "", 1); }},
        {"contour that does not parse",
         [](auto& p) { return p.commands->setDataForKey(p.addPanel(), makePropertyKey(167, PLAN_VIEW), "Q 1", 4); }},
        {"contour of a view without a shape",
         [](auto& p) { return p.commands->setDataForKey(p.addPanel(), makePropertyKey(167, MODEL_VIEW), "M 0 0", 6); }},
        {"panel link without the panel",
         [](auto& p) { return p.commands->setValueForKey(p.addWall(), nullptr, 211, 1); }},
        {"panel link as it is", [](auto& p) { return p.commands->setValueForKey(p.addWall(), p.addPanel(), 211, 0); }},
        {"a window closed", [](auto& p) { return p.commands->setValueForKey(window(p), nullptr, 57, 0); }},
        {"split ratio not a number", [nan](auto& p) { return p.commands->setValueForKey(opening(p), 101, nan); }},
        {"split ratio of a wall", [](auto& p) { return p.commands->setValueForKey(p.addWall(), 101, 0.5f); }},
        {"place in the opening with a NaN",
         [nan](auto& p) {
             // The size is right and the bad value sits in the middle, so looking at the first
             // component alone would not find it.
             const float place[3] = {0.0f, nan, 0.0f};
             return p.commands->setDataForKey(door(p), 204, place, sizeof(place));
         }},
        {"place in the opening of 8 bytes",
         [](auto& p) {
             // Two floats where the key needs three, 8 bytes instead of 12.
             const float place[2] = {};
             return p.commands->setDataForKey(door(p), 204, place, sizeof(place));
         }},
        {"a flip the wall refuses",
         [](auto& p) {
             // The wall itself says no to the flip, and the command has to pass that answer on and
             // leave no step behind.
             CWall* w = p.place(CObjPointer<CWall>(new FlipWall(p.ground, false)), CXPoint(3, 0));
             return p.commands->setValueForKey(w, nullptr, 147, 1);
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingProject p;
        // The edit also creates its products, so the empty stack below shows that setting up the
        // case recorded nothing either.
        EXPECT_FALSE(c.edit(p));
        p.endPass();
        EXPECT_FALSE(p.stack().canUndo());
    }
}

// A finite value out of range is accepted and brought to the nearest bound, while NaN is refused.
// The rows hold luminosity to 0.01 to 10 and smoothness to 0 to 1, so 20 is stored as 10 and -1 as
// 0.
TEST(CCommandsBuildingKeys, luminosityAndSmoothnessAreClampedAndTheClampedValueIsUndone) {
    struct Clamp {
        std::function<CProduct*(BuildingProject&)> product;
        EPropertyKey key;
        // `value` is what the command is given, `stored` what must be read back.
        float value, stored;
    };
    const Clamp cases[] = {
        {lamp, makePropertyKey(141, 0), 20.0f, 10.0f},
        {lamp, makePropertyKey(141, 0), 0.0f, 0.01f},
        {panel, 203, 1.7f, 1.0f},
        {panel, 203, -1.0f, 0.0f},
    };
    for (const Clamp& c : cases) {
        SCOPED_TRACE(c.value);
        BuildingProject p;
        CProduct* product = c.product(p);
        float before = 0, after = 0;
        ASSERT_TRUE(p.commands->getValueForKey(product, c.key, &before));
        ASSERT_TRUE(p.commands->setValueForKey(product, c.key, c.value));
        p.endPass();
        ASSERT_TRUE(p.commands->getValueForKey(product, c.key, &after));
        EXPECT_FLOAT_EQ(after, c.stored);
        p.stack().undo();
        ASSERT_TRUE(p.commands->getValueForKey(product, c.key, &after));
        // Undo has to return to the value from before the edit, not to the bound that was stored.
        EXPECT_FLOAT_EQ(after, before);
    }
}

// The end moves by its handle, so the wall's length follows the extension.
TEST(CCommandsBuildingKeys, anEndExtensionMovesThatEndOfTheWall) {
    // Both accepted extensions are written before the only endPass(), so they make up one step.
    BuildingProject p;
    CWall* w = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    // The extension is added to the length, 4 + 0.5 = 4.5, and handle 0 at the other end must stay
    // where it is.
    ASSERT_TRUE(p.commands->setValueForKey(w, makePropertyKey(128, 2), 0.5f));
    EXPECT_NEAR(w->getLength(), 4.5f, 1e-5f);
    EXPECT_NEAR(w->getXYHandleLocation(0).x, 0.0f, 1e-5f);
    // Only the two ends stretch: the middle handle is refused and moves nothing.
    EXPECT_FALSE(p.commands->setValueForKey(w, makePropertyKey(128, 1), 0.75f));
    EXPECT_NEAR(w->getLength(), 4.5f, 1e-5f);
    // A new extension replaces the old one and is not added to it: 4 + 0.75 = 4.75, not 4.5 + 0.75
    // = 5.25.
    ASSERT_TRUE(p.commands->setValueForKey(w, makePropertyKey(128, 2), 0.75f));
    EXPECT_NEAR(w->getLength(), 4.75f, 1e-5f);
    EXPECT_NEAR(w->getXYHandleLocation(0).x, 0.0f, 1e-5f);
    p.endPass();
    p.stack().undo();
    // A single undo passes over the 4.5 in between and goes straight back to the length before
    // both edits.
    EXPECT_NEAR(w->getLength(), 4.0f, 1e-5f);
    EXPECT_EQ(w->getHandleExtension(1), 0.0f);
    p.stack().redo();
    EXPECT_NEAR(w->getLength(), 4.75f, 1e-5f);
}

TEST(CCommandsBuildingKeys, placementAndControlsMoveTheWholeWallAndComeBack) {
    BuildingProject p;
    CWall* w = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    std::vector<char> record;
    ASSERT_TRUE(p.commands->getDataForKey(w, 168, record));
    ASSERT_EQ(record.size(), 80u);
    float x = 0;
    // The record begins with the x of the wall's position. It is copied out and back with memcpy
    // because a float must not be read through a pointer into a char buffer.
    std::memcpy(&x, record.data(), sizeof(x));
    x += 2.0f;
    std::memcpy(record.data(), &x, sizeof(x));
    ASSERT_TRUE(p.commands->setDataForKey(w, 168, record.data(), record.size()));
    p.endPass();
    // The start moves from 0 to 2 while the length stays 4, so both ends moved by the same amount.
    EXPECT_NEAR(w->getXYHandleLocation(0).x, 2.0f, 1e-5f);
    EXPECT_NEAR(w->getLength(), 4.0f, 1e-5f);
    p.stack().undo();
    EXPECT_NEAR(w->getXYHandleLocation(0).x, 0.0f, 1e-5f);
    p.stack().redo();
    EXPECT_NEAR(w->getXYHandleLocation(0).x, 2.0f, 1e-5f);
}

// Linking the heights is the height lock alone: the other locks the user set stay.
TEST(CCommandsBuildingKeys, linkingTheHeightsKeepsTheWidthAndDepthLocks) {
    BuildingProject p;
    CWall* w = p.addWall();
    // All three locks are set first, so a write that replaced the whole mask would lose the width
    // and depth bits and be noticed.
    w->setSizeLock(EAC_Width | EAC_Depth | EAC_Height);
    ASSERT_TRUE(p.commands->setValueForKey(w, nullptr, 207, 0));
    EXPECT_EQ(w->getSizeLock(), unsigned(EAC_Width | EAC_Depth));
    ASSERT_TRUE(p.commands->setValueForKey(w, nullptr, 207, 1));
    EXPECT_EQ(w->getSizeLock(), unsigned(EAC_Width | EAC_Depth | EAC_Height));
}

// An automatic side stops being automatic on the slot it shows: the first when it faces no room.
TEST(CCommandsBuildingKeys, flippingAWallFixesItsAutomaticSidesInOneStep) {
    BuildingProject p;
    // The cast is valid because place() returns the same wall it was given.
    auto* w = static_cast<FlipWall*>(p.place(CObjPointer<CWall>(new FlipWall(p.ground, true)), CXPoint(4, 0)));
    // The first side faces no room and the second has room hint 3, so the two kinds of automatic
    // side are covered together.
    w->setRoomHintForWallSide(0, 0);
    w->setRoomHintForWallSide(1, 3);
    // The slots are read before the flip, because afterwards the sides are fixed and must still
    // lead to these same slots.
    const unsigned shown[2] = {w->getRealMaterialIndexFromVirtual(0), w->getRealMaterialIndexFromVirtual(1)};
    ASSERT_TRUE(p.commands->setValueForKey(w, nullptr, 147, 1));
    p.endPass();
    EXPECT_EQ(w->m_flips, 1);
    for (unsigned side = 0; side < 2; ++side) {
        EXPECT_FALSE(w->isAutomaticSide(side));
        EXPECT_EQ(w->getRealMaterialIndexFromVirtual(side), shown[side]);
    }
    EXPECT_STREQ(p.stack().undoActionName(), "Flip Wall Sides");
    p.stack().undo();
    // Undo turns the wall by flipping it once more, which brings the count to 2; redo makes it 3.
    EXPECT_EQ(w->m_flips, 2);
    EXPECT_TRUE(w->isAutomaticSide(0));
    EXPECT_TRUE(w->isAutomaticSide(1));
    // The flip and the fixing of both sides went back together, and nothing is left on the stack.
    EXPECT_FALSE(p.stack().canUndo());
    p.stack().redo();
    EXPECT_EQ(w->m_flips, 3);
    EXPECT_FALSE(w->isAutomaticSide(0));
    EXPECT_FALSE(w->isAutomaticSide(1));
}

// Whichever slots the sides show and whichever of the wall's slots have a transform of their own,
// undoing a flip gives the transforms back as they were, list length included, and redoing it the
// flipped ones.
TEST(CCommandsBuildingKeys, undoingAWallFlipGivesItsTextureTransformsBackExactly) {
    // The four pairs cover both sides without a room, both with one, and each mixed case.
    const struct {
        int hint0, hint1;
    } sides[] = {{0, 0}, {3, 3}, {0, 3}, {3, 0}};
    for (const auto& side : sides) {
        // Counts how many slots, from the first on, get a transform of their own: from none up to
        // all four.
        for (unsigned custom = 0; custom <= 4; ++custom) {
            SCOPED_TRACE(testing::Message() << "room hints " << side.hint0 << " " << side.hint1 << ", " << custom
                                            << " transforms of their own");
            BuildingProject p;
            CWall* w = p.addWall();
            // Materials the catalog does not know: the slots start with the default transform, all
            // but the last listed.
            w->removeAllMaterialNames();
            for (const char* name : {"unknown 0", "unknown 1", "unknown 2", "unknown 3"})
                w->addMaterialName(name);
            w->setRoomHintForWallSide(0, side.hint0);
            w->setRoomHintForWallSide(1, side.hint1);
            for (unsigned slot = 0; slot < custom; ++slot) {
                CTextureTransform transform;
                // Each slot gets a different offset, 0.1, 0.2 and so on, so transforms that end up
                // in each other's place are noticed.
                transform.m_offsetU = 0.1f * float(slot + 1);
                w->setMaterialTransform(slot, transform);
            }
            // Reads the list as long as it is at the moment of the call, so comparing two results
            // also compares their lengths.
            const auto transforms = [&] {
                std::vector<CTextureTransform> all;
                for (unsigned slot = 0; slot < w->getMaterialTransformsCount(); ++slot)
                    all.push_back(w->getMaterialTransform(slot));
                return all;
            };
            const std::vector<CTextureTransform> before = transforms();
            // Four materials start with three listed transforms, and giving slot 3 its own makes
            // the list longer: 3 for `custom` from 0 to 3, and 4 for 4. Undo must take that length
            // back as well.
            ASSERT_EQ(before.size(), std::max(custom, 3u));
            ASSERT_TRUE(p.commands->setValueForKey(w, nullptr, 147, 1));
            p.endPass();
            // The flipped state is kept as it is found and serves only as the measure for redo.
            const std::vector<CTextureTransform> flipped = transforms();
            p.stack().undo();
            EXPECT_EQ(transforms(), before);
            p.stack().redo();
            EXPECT_EQ(transforms(), flipped);
        }
    }
}

TEST(CCommandsBuildingKeys, aPanelIsLinkedToItsHostPastTheHostsLockAndUnlinkedByUndo) {
    BuildingProject p;
    CWall* w = p.addWall();
    TestPanel* panel = p.addPanel();
    // The wall is locked before the link is made, so the command has to get past the lock.
    w->setLocked(true);
    // Starts at -1, which is neither answer, so the 0 below must have been written by the call.
    int linked = -1;
    ASSERT_TRUE(p.commands->getValueForKey(w, panel, 211, &linked));
    EXPECT_EQ(linked, 0);
    EXPECT_FALSE(p.commands->getValueForKey(w, p.addFurniture().get(), 211, &linked)) << "the second is no panel";
    ASSERT_TRUE(p.commands->setValueForKey(w, panel, 211, 1));
    p.endPass();
    EXPECT_TRUE(w->isPanelLinked(panel));
    p.stack().undo();
    EXPECT_FALSE(w->isPanelLinked(panel));
    // The link is known to both the wall and the panel, and undo must clear it on both.
    EXPECT_TRUE(panel->getPanelHosts().empty());
    p.stack().redo();
    EXPECT_TRUE(w->isPanelLinked(panel));
}

TEST(CCommandsBuildingKeys, aWallPanelsNewElevationSnapsItIntoItsHost) {
    BuildingProject p;
    // The host is in place before the elevation is set, since the link is expected to come out of
    // that one edit.
    CObjPointer<TestPanelHost> host(new TestPanelHost(p.ground));
    p.ground->addProduct(host.get());
    host->m_priority = 4;
    TestPanel* panel = p.addPanel(ECI_WallPanel);
    ASSERT_TRUE(p.commands->setValueForKey(panel, 91, 0.4f));
    p.endPass();
    EXPECT_TRUE(host->isPanelLinked(panel));
    EXPECT_STREQ(p.stack().undoActionName(), "Set Elevation");
    p.stack().undo();
    EXPECT_FALSE(host->isPanelLinked(panel));
    // The new elevation and the link it caused share a step, so one undo empties the stack.
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
}

TEST(CCommandsBuildingKeys, aWallHandleKeyMovesALockedWallAndIsUndone) {
    BuildingProject p;
    CWall* w = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    w->setLocked(true);
    // The bytes handed to the command: two floats, an option byte and three bytes of padding. The
    // padding is spelled out so that it is initialised too, and sizeof gives 12.
    struct Handle {
        float x, y;
        uint8_t option, padding[3];
    };
    // Handle 2 goes to x = 6 while the start stays at 0, so the length becomes 6.
    const Handle longer{6, 0, 0, {}};
    ASSERT_TRUE(p.commands->setDataForKey(w, makePropertyKey(166, 2), &longer, sizeof(longer))) << "past the lock";
    p.endPass();
    EXPECT_NEAR(w->getLength(), 6.0f, 1e-5f);
    const Handle nowhere{std::numeric_limits<float>::quiet_NaN(), 0, 0, {}};
    EXPECT_FALSE(p.commands->setDataForKey(w, makePropertyKey(166, 2), &nowhere, sizeof(nowhere)));
    p.endPass();
    // One undo leads from 6 back to 4 and leaves the stack empty, which shows that the refused NaN
    // move in between recorded no step.
    p.stack().undo();
    EXPECT_NEAR(w->getLength(), 4.0f, 1e-5f);
    EXPECT_FALSE(p.stack().canUndo());
    p.stack().redo();
    EXPECT_NEAR(w->getLength(), 6.0f, 1e-5f);
}

// The lights travel as one document; an owner without lights writes its empty list, so undoing
// lights given to such an owner takes them away again.
TEST(CCommandsBuildingKeys, allLightsOfAProductAreExchangedAsADocumentAndComeBackByUndo) {
    BuildingProject p;
    CFurniture* source = p.addLamp(2);
    // Gives the second light a value of its own, so the test sees that the contents of the lights
    // travel and not just their number.
    source->getLightAt(1)->setLuminosity(3.0f);
    CFurniture* target = p.addLamp(0);
    std::vector<char> document;
    ASSERT_TRUE(p.commands->getDataForKey(source, 143, document));
    // Setting up the lamps may have raised flags already; clearing them leaves the command as the
    // only source of the bit checked below.
    p.project->setChangedFlags(0);
    // The document is handed over whole as CXData here; the unreadable one further down goes
    // through key 143.
    ASSERT_TRUE(p.commands->changeLightsForProduct(target, CXData::dataWithBytes(document.data(), document.size())));
    p.endPass();
    ASSERT_EQ(target->getLightsCount(), 2u);
    EXPECT_FLOAT_EQ(target->getLightLuminosity(1), 3.0f);
    EXPECT_TRUE(p.project->getChangedFlags() & 0x4);
    EXPECT_STREQ(p.stack().undoActionName(), "Lights Changing");
    p.stack().undo();
    EXPECT_EQ(target->getLightsCount(), 0u);
    p.stack().redo();
    EXPECT_EQ(target->getLightsCount(), 2u);
    // An unreadable document leaves the lights.
    EXPECT_FALSE(p.commands->setDataForKey(target, 143, "PK", 2));
    // The two lights brought back by redo must still be there, so the document has to be read
    // successfully before the old lights are given up.
    EXPECT_EQ(target->getLightsCount(), 2u);
}

TEST(CCommandsBuildingKeys, switchingALightRaisesContentChanged) {
    BuildingProject p;
    CFurniture* l = p.addLamp(1);
    // Cleared after the lamp is added, so that adding it cannot account for the flag.
    p.project->setChangedFlags(0);
    ASSERT_TRUE(p.commands->setValueForKey(l, nullptr, makePropertyKey(140, 0), 0));
    EXPECT_FALSE(l->isLightVisible(0));
    EXPECT_TRUE(p.project->getChangedFlags() & 0x4);
}

} // namespace
} // namespace quillotest

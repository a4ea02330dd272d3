// A floor's caption: the note ending in the area placeholder, what each label mode shows, where
// the caption goes as the floor changes size, its leader line and its record.
#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Model/Structure/StructureFixtures.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

namespace quillotest {
namespace {

// Held as a std::string so that it can be joined to literals such as "Kitchen" in the expected
// texts.
const std::string kPlaceholder = CRoomSlab::AreaPlaceholderUtf8;

// The outline is given in the floor's own coordinates with the floor at the origin, so local and
// plan coordinates agree until a test moves it. The floor is made from a shape and not from traced
// walls, which is what sets it apart from an automatic one.
CObjPointer<CRoomSlab> userFloor(RoomsProject& p, const CXRect& rect) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(rect);
    CObjPointer<CRoomSlab> slab =
        CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    p.ground->addProduct(slab.get());
    return slab;
}

// The font size acts as a marker: it lets a test tell from which run a piece of text took its
// style.
CXTextAttributes sized(float size) {
    CXTextAttributes attributes = CXTextAttributes::captionAttributes(ECI_RoomSlab);
    attributes.setFontFamily("DejaVu Sans");
    attributes.setFontSize(size);
    return attributes;
}

// A text of runs, each with the font size that tells it apart.
CXAttributedString runs(std::initializer_list<std::pair<std::string, float>> parts) {
    CXAttributedString text;
    for (const auto& [utf8, size] : parts)
        text.append(utf8, sized(size));
    return text;
}

TEST(CRoomSlabCaption, theNoteEndsInExactlyOnePlaceholderStyledLikeTheOneItHad) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 4, 4));
    // An empty note has no run to take a style from, so its placeholder is expected in the floor's
    // default size.
    const float defaultSize = floor->getDefTextAttributes().getFontSize();
    // Without a placeholder the new one takes the style of the last run, 14 and not 10. With two
    // of them the first one's style wins, 20 and not 30, and both are removed from the middle
    // before one is put at the end. A note that is already right is reported as unchanged.
    const struct {
        const char* name;
        CXAttributedString text;
        bool changes;
        std::string expected;
        float placeholderSize;
    } cases[] = {
        {"no placeholder", runs({{"Kitc", 10}, {"hen", 14}}), true, "Kitchen" + kPlaceholder, 14},
        {"empty", CXAttributedString(), true, kPlaceholder, defaultSize},
        {"two in the middle", runs({{"Ki", 10}, {kPlaceholder, 20}, {"tc", 10}, {kPlaceholder, 30}, {"hen", 10}}), true,
         "Kitchen" + kPlaceholder, 20},
        {"already at the end", runs({{"Hall", 10}, {kPlaceholder, 16}}), false, "Hall" + kPlaceholder, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call edits its argument in place, so it gets a copy of the constant case.
        CXAttributedString text = c.text;
        EXPECT_EQ(floor->fixUserNote(text), c.changes);
        EXPECT_EQ(text.getUTF8string(), c.expected);
        // The placeholder closes the text, so the attributes at the last index are its own.
        EXPECT_FLOAT_EQ(text.attributesAtIndex(text.getLength() - 1).getFontSize(), c.placeholderSize);
    }
}

TEST(CRoomSlabCaption, theLabelModeChoosesNoteAndAreaAndTheProjectFormatsTheArea) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 4, 2));
    // The expected area comes from the project's own formatter, 4 x 2 = 8, so the test does not
    // depend on units or number format.
    const std::string area = p.project->getFormattedArea(8.0f, CXSize(4, 2));
    ASSERT_FALSE(area.empty());
    const CXAttributedString kitchen = runs({{"Kitchen", 10}, {kPlaceholder, 10}});
    const CXAttributedString empty = runs({{kPlaceholder, 10}});
    // Mode 1 shows the area, 2 the note, 3 both on separate lines and 0 nothing. With an empty
    // note, mode 3 gives the area without a leading line break, and in no case does the
    // placeholder itself show.
    const struct {
        const CXAttributedString* note;
        int mode;
        std::string shown;
    } cases[] = {
        {&kitchen, 3, "Kitchen\n" + area}, {&kitchen, 1, area}, {&kitchen, 2, "Kitchen"},
        {&kitchen, 0, ""},                 {&empty, 3, area},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(floor->formatCaptionText(*c.note, c.mode).getUTF8string(), c.shown);
    }
    EXPECT_FLOAT_EQ(floor->getCachedArea(), 8.0f) << "formatting measures the area";

    p.project->setDefaultAreaLabelType(CProject::EALT_Size);
    // The label now gives the two side lengths instead of the area. The test looks for the
    // multiplication sign between them and leaves the number format open.
    const std::string size = floor->formatCaptionText(empty, 1).getUTF8string();
    EXPECT_NE(size.find(" \u00d7 "), std::string::npos) << size;

    // The caption follows the mode; a ceiling has neither caption nor mode.
    ASSERT_TRUE(floor->setLabelMode(2));
    EXPECT_EQ(floor->getLabelMode(), 2);
    EXPECT_TRUE(floor->isCaptionShown());
    ASSERT_TRUE(floor->setLabelMode(0));
    EXPECT_FALSE(floor->isCaptionShown());
    EXPECT_EQ(floor->getXYHandleLocation(CRoomSlab::kCaptionHandle).x, 0.0f) << "no handle while hidden";
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 2));
    // A ceiling answers the caption calls with null, -1 or false instead of failing, so callers
    // can ask any slab without checking its type first.
    CObjPointer<CRoomSlab> ceiling = CRoomSlab::createSlabFromShape(p.ground, ERST_Ceiling, Ogre::Vector3(0, 0, 2.5f), shape);
    EXPECT_EQ(ceiling->getText(), nullptr);
    EXPECT_EQ(ceiling->getFormattedText(), nullptr);
    EXPECT_EQ(ceiling->getLabelMode(), -1);
    EXPECT_FALSE(ceiling->setLabelMode(3));
}

TEST(CRoomSlabCaption, theCaptionKeepsItsRelativePlaceAndGetsALeaderOnlyOutsideTheFloor) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 4, 4));
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().x, 2.0f) << "a new caption starts in the middle";
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().y, 2.0f);

    // At x = 3 of 4 the caption sits three quarters across, so a width of 6 takes it to 0.75 x 6 =
    // 4.5. The depth stays 4, and so y stays 2.
    floor->setCaptionLocation(CXPoint(3, 2));
    auto wider = std::make_shared<CXBezierPath>();
    wider->appendBezierPathWithRect(CXRect(0, 0, 6, 4));
    ASSERT_TRUE(floor->rebuildSlabFromShape(wider));
    // After a rebuild from a shape the test asks for the new place itself; the width changes
    // further down move the caption without this call.
    floor->updateCaptionLocation();
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().x, 4.5f);
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().y, 2.0f);

    // Stretched by its size in the inspector, the same.
    ASSERT_TRUE(floor->_setWidth(4.0f));
    EXPECT_FLOAT_EQ(floor->getWidth(), 4.0f);
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().x, 3.0f);
    ASSERT_TRUE(floor->_setWidth(6.0f));
    EXPECT_FLOAT_EQ(floor->getCaptionLocation().x, 4.5f);
    EXPECT_FLOAT_EQ(floor->getDepth(), 4.0f) << "the caption does not count";
    EXPECT_NEAR(floor->getCachedArea(), 24.0f, 1e-4f) << "the caption's area follows";

    floor->updateCaptionText();
    // Two points at zero are how the floor says that there is no leader.
    const std::pair<CXPoint, CXPoint> inside = floor->extensionLine();
    EXPECT_TRUE(inside.first.x == 0 && inside.first.y == 0 && inside.second.x == 0 && inside.second.y == 0);
    const CXRect label = floor->labelBounds();
    ASSERT_GT(label.size.width, 0.0f);
    ASSERT_GT(label.size.height, 0.0f);
    // The point hugs the lower edge of the label, halfway along it, so the bounds have to pick and
    // not just their middle.
    EXPECT_TRUE(floor->pickTextLabel(CXPoint(label.origin.x + label.size.width / 2, label.origin.y + 0.001f), 0.01f));

    // Dragged to the upper right, outside: the leader runs from the corner (6, 4) to the caption's
    // lower left corner.
    ASSERT_EQ(floor->moveXYControlTo(CRoomSlab::kCaptionHandle, CXPoint(9, 7), nullptr), CRoomSlab::kCaptionHandle);
    const CXRect moved = floor->labelBounds();
    const std::pair<CXPoint, CXPoint> leader = floor->extensionLine();
    EXPECT_FLOAT_EQ(leader.first.x, 6.0f);
    EXPECT_FLOAT_EQ(leader.first.y, 4.0f);
    EXPECT_FLOAT_EQ(leader.second.x, moved.origin.x);
    EXPECT_FLOAT_EQ(leader.second.y, moved.origin.y);
    // The first point is halfway between the corner (6, 4) and the caption's location (9, 7); the
    // second is halfway along the leader itself, whose far end depends on the size of the label. A
    // hit on either is enough.
    EXPECT_TRUE(floor->pickTextLabel(CXPoint(7.5f, 5.5f), 0.05f) ||
                floor->pickTextLabel(CXPoint((6 + moved.origin.x) / 2, (4 + moved.origin.y) / 2), 0.05f))
        << "the leader picks the caption";
    EXPECT_FALSE(floor->pickTextLabel(CXPoint(1, 1), 0.05f)) << "the floor itself is not the caption";
}

TEST(CRoomSlabCaption, theCaptionHandleYieldsToTheOutlinesAndIsTheOnlyOneOfAnAutomaticFloor) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 4, 4));
    // The result is read from the handle field that the call fills in. The radius of 0.1 decides
    // how near a point must be, which is why (3, 3) finds nothing.
    const auto pick = [](CRoomSlab& slab, const CXPoint& point) {
        CProduct::PickingParameterStruct params;
        params.point = point;
        params.radius = 0.1f;
        params.pickingMode = CProduct::PM_ContourVertices;
        slab.pickXYHandle(params);
        return params.handle;
    };
    EXPECT_EQ(pick(*floor, CXPoint(2, 2)), CRoomSlab::kCaptionHandle);
    // Outline points are numbered upwards from this constant, so the comparison accepts whichever
    // vertex is hit without fixing its index.
    EXPECT_GE(pick(*floor, CXPoint(0, 0)), CProduct::H_FirstContourVertex);
    // With the caption right on a vertex both are within reach, and the vertex has to win or the
    // outline could not be edited there.
    floor->setCaptionLocation(CXPoint(0, 0));
    EXPECT_GE(pick(*floor, CXPoint(0, 0)), CProduct::H_FirstContourVertex) << "the outline's point comes first";
    EXPECT_EQ(pick(*floor, CXPoint(3, 3)), CProduct::H_None);

    p.square(10, 0, 4);
    // Asking for the rooms brings them up to date, which also lays the automatic floor that the
    // loop below looks for.
    p.rooms();
    CObjPointer<CRoomSlab> automatic;
    // The user floor is on the same storey and a room may have a ceiling too, so both the
    // automatic flag and the slab type are tested.
    for (const auto& product : p.ground->getProducts())
        if (product && product->isKindOf(ECI_RoomSlab) && static_cast<CRoomSlab*>(product.get())->isAutomatic() &&
            static_cast<CRoomSlab*>(product.get())->getSlabType() == ERST_Floor)
            automatic = static_cast<CRoomSlab*>(product.get());
    ASSERT_TRUE(automatic);
    const CXPoint caption = automatic->getXYHandleLocation(CRoomSlab::kCaptionHandle);
    EXPECT_NEAR(caption.x, 12.0f, 1e-3f) << "in the middle of the room";
    EXPECT_NEAR(caption.y, 2.0f, 1e-3f);
    EXPECT_EQ(pick(*automatic, caption), CRoomSlab::kCaptionHandle);
    // The walls are 0.2 thick, so (10.1, 0.1) is the inner corner of the room, where a floor with
    // editable outline points would offer one.
    EXPECT_EQ(pick(*automatic, CXPoint(10.1f, 0.1f)), CProduct::H_None) << "no outline points";
    EXPECT_EQ(automatic->moveXYControlTo(CRoomSlab::kCaptionHandle, CXPoint(11, 1), nullptr), CRoomSlab::kCaptionHandle);
    EXPECT_NEAR(automatic->getXYHandleLocation(CRoomSlab::kCaptionHandle).x, 11.0f, 1e-3f) << "but its caption moves";
}

// A floor lies under what stands on it, its caption too: a click on a table, on the caption over
// it, off the caption or just beside the table's edge, takes the table and the next click there
// the floor.
TEST(CRoomSlabCaption, aClickOnWhatStandsOnAFloorPicksItBeforeTheFloorAndItsCaption) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 6, 4));
    floor->updateCaptionText();
    const CXPoint caption = floor->getXYHandleLocation(CRoomSlab::kCaptionHandle);
    ASSERT_NEAR(caption.x, 3.0f, 1e-4f);
    ASSERT_TRUE(floor->pickTextLabel(caption, 0.01f));
    // The table covers x from 3 to 5 and y from 1 to 3.5, so the caption's middle at (3, 2) lies
    // on its left edge.
    CObjPointer<PickableProduct> table(new PickableProduct(p.ground, CXRect(3, 1, 2, 2.5f)));
    p.ground->addProduct(table.get());

    // The first point is inside the table near its far corner. The second is 0.005 past the edge
    // at x = 5, which the pick radius of 0.01 still reaches.
    const CXPoint offCaption(4.9f, 3.4f), besideEdge(5.005f, 3.0f);
    // Were either point on the caption, it would merely repeat the first case.
    ASSERT_FALSE(floor->pickTextLabel(offCaption, 0.01f) || floor->pickTextLabel(besideEdge, 0.01f));
    for (const CXPoint& at : {caption, offCaption, besideEdge}) {
        SCOPED_TRACE(at.x);
        CObjPointer<CProduct> picked;
        ASSERT_TRUE(p.ground->pickXYProduct(at, 0.01f, picked, nullptr, nullptr, false));
        EXPECT_EQ(picked.get(), table.get());
    }
    // Without a view only the caption picks the floor.
    CObjPointer<CProduct> picked;
    // The product passed as the fifth argument is the one picked before; the search goes on below
    // it.
    ASSERT_TRUE(p.ground->pickXYProduct(caption, 0.01f, picked, nullptr, table.get(), false));
    EXPECT_EQ(picked.get(), floor.get()) << "the next click goes below the table";
}

// Searches all the end points, so the order in which mirroring leaves them does not matter.
// Elements that yield no end point are skipped, and the tolerance absorbs float rounding.
bool hasPoint(const CXBezierPath& path, const CXPoint& point) {
    for (int i = 0; i < path.getElementCount(); ++i) {
        CXPoint p;
        if (path.getElementEndPoint(i, p) && std::hypot(p.x - point.x, p.y - point.y) < 1e-4f)
            return true;
    }
    return false;
}

TEST(CRoomSlabCaption, aUserFloorMirrorsItsOutlineInPlace) {
    RoomsProject p;
    auto triangle = std::make_shared<CXBezierPath>();
    triangle->moveToPoint(CXPoint(0, 0));
    triangle->lineToPoint(CXPoint(4, 0));
    triangle->lineToPoint(CXPoint(0, 2));
    triangle->closePath();
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), triangle);
    ASSERT_TRUE(floor);
    p.ground->addProduct(floor.get());
    // A material region laid over the floor goes with it.
    floor->setMaterialContour(std::make_shared<CXBezierPath>(*triangle));
    // Mirroring runs about the middle of the bounds, x to 4 - x, so the outline stays between 0
    // and 4. The material region is a path object of its own and has to be mirrored as well.
    ASSERT_TRUE(floor->flipX());
    CXPoint corner;
    // Element 2 is the second line, which ended at (0, 2) before the flip and ends at (4, 2) after
    // it.
    ASSERT_TRUE(floor->getShape(PLAN_VIEW)->getElementEndPoint(2, corner));
    EXPECT_FLOAT_EQ(corner.x, 4.0f) << "the right angle moves to the other side";
    EXPECT_FLOAT_EQ(corner.y, 2.0f);
    EXPECT_TRUE(hasPoint(*floor->getMaterialContour(), CXPoint(4, 2)) &&
                !hasPoint(*floor->getMaterialContour(), CXPoint(0, 2)))
        << floor->getMaterialContour()->getText(false);
    ASSERT_TRUE(floor->flipY());
    // Now y goes to 2 - y, which takes the same point from (4, 2) to (4, 0).
    ASSERT_TRUE(floor->getShape(PLAN_VIEW)->getElementEndPoint(2, corner));
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    // Both flips add up: (4, 0) went to (0, 0) and then to (0, 2), and nothing is left at (0, 0).
    EXPECT_TRUE(hasPoint(*floor->getMaterialContour(), CXPoint(0, 2)) &&
                !hasPoint(*floor->getMaterialContour(), CXPoint(0, 0)))
        << floor->getMaterialContour()->getText(false);
    EXPECT_FLOAT_EQ(floor->getWidth(), 4.0f);
    EXPECT_FLOAT_EQ(floor->getDepth(), 2.0f);

    // Turned over its sides, it covers the same ground.
    floor->moveTo(Ogre::Vector3(3, 1, 0), false);
    const CXRect before = floor->getGlobalShape(PLAN_VIEW)->getBounds();
    ASSERT_TRUE(floor->flipSides());
    const CXRect after = floor->getGlobalShape(PLAN_VIEW)->getBounds();
    EXPECT_NEAR(after.origin.x, before.origin.x, 1e-4f);
    EXPECT_NEAR(after.origin.y, before.origin.y, 1e-4f);
    EXPECT_NEAR(after.size.width, before.size.width, 1e-4f);
    EXPECT_NEAR(after.size.height, before.size.height, 1e-4f);
}

// Replaces every match and fails when the text comes out unchanged; otherwise a pattern that no
// longer fits the format would let a test run on an unedited document. A dollar sign in the
// replacement has a special meaning to the regex library.
std::string edited(const std::string& text, const char* pattern, const std::string& replacement) {
    std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    EXPECT_TRUE(result != text) << pattern;
    return result;
}

// Returns the first floor in product order, automatic or not, and null when there is no current
// storey or no floor on it. The pointer is borrowed, so the project has to outlive its use.
const CRoomSlab* firstFloorOf(CProject& project) {
    if (CBuildingStorey* storey = project.getCurrentBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_RoomSlab) &&
                static_cast<const CRoomSlab*>(product.get())->getSlabType() == ERST_Floor)
                return static_cast<const CRoomSlab*>(product.get());
    return nullptr;
}

TEST(CRoomSlabCaption, theNoteAndModeAreStoredAndOlderOrDamagedCaptionsAreMended) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userFloor(p, CXRect(0, 0, 4, 4));
    floor->getText()->setAttributedString(runs({{"Study", 12}, {kPlaceholder, 12}}));
    floor->setLabelMode(2);
    // The caption is put away from the middle (2, 2), so a location lost on the way would show
    // when the document is read back.
    floor->setCaptionLocation(CXPoint(1, 3));
    const std::string text = documentOf(*p.project);

    // A failed read is recorded as a test failure but a project is still returned, which is why
    // callers check the floor for null.
    const auto read = [](const std::string& document) {
        auto project = std::make_unique<CProject>(nullptr);
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
            CXData::dataWithBytes(document.data(), document.size()), CRootSerializer::SM_Reader);
        EXPECT_TRUE(reader && project->loadDocument(*reader));
        return project;
    };
    {
        std::unique_ptr<CProject> same = read(text);
        const CRoomSlab* back = firstFloorOf(*same);
        ASSERT_NE(back, nullptr);
        // The stored note keeps its placeholder, although mode 2 does not show the area.
        EXPECT_EQ(back->getCaptionText()->getAttributedString().getUTF8string(), "Study" + kPlaceholder);
        EXPECT_EQ(back->getLabelMode(), 2);
        EXPECT_FLOAT_EQ(back->getCaptionLocation().x, 1.0f);
        EXPECT_FLOAT_EQ(back->getCaptionLocation().y, 3.0f);
    }
    {
        // Older documents show note and area; a caption far away goes to the middle.
        std::string old = edited(text, "serializeVersion=\"[0-9]+\"", "serializeVersion=\"266\"");
        // 5000 is far outside a floor 4 wide, so this location cannot be kept.
        old = edited(old, "captionLocation=\"[^\"]*\"", "captionLocation=\"5000,0\"");
        std::unique_ptr<CProject> mended = read(old);
        const CRoomSlab* back = firstFloorOf(*mended);
        ASSERT_NE(back, nullptr);
        // The document was written with mode 2; under the older version number that gives way to
        // 3, note and area.
        EXPECT_EQ(back->getLabelMode(), 3);
        EXPECT_FLOAT_EQ(back->getCaptionLocation().x, 2.0f);
        EXPECT_FLOAT_EQ(back->getCaptionLocation().y, 2.0f);
    }
}

TEST(CRoomSlabCaption, theRoomDatabaseCaptionsTheAutomaticFloorWithItsArea) {
    RoomsProject p;
    p.square(0, 0, 4);
    p.rooms();
    const CRoomSlab* floor = firstFloorOf(*p.project);
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(floor->isAutomatic());
    EXPECT_GT(floor->getCachedArea(), 0.0f) << "measured by the caption refresh";
    ASSERT_NE(floor->getFormattedText(), nullptr);
    const std::string shown = floor->getFormattedText()->getAttributedString().getUTF8string();
    // The automatic floor has no note of its own, so the caption is the bare area, formatted from
    // the same cached area and size that the floor reports.
    EXPECT_EQ(shown, p.project->getFormattedArea(floor->getCachedArea(),
                                                 CXSize(floor->getWidth(), floor->getDepth())));
    EXPECT_GT(floor->getFormattedText()->getLayoutSize().width, 0.0f) << "laid out for drawing";
}

} // namespace
} // namespace quillotest

// Columns stacked from a capital, a shaft and a base mesh: their heights, sizes, dimension points
// and records, with meshes made by the test.
#include "Core/Rooms/CColumn.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <OgreMesh.h>

#include <algorithm>
#include <regex>

namespace quillotest {
namespace {

// A mesh with one triangle and the given box.
Ogre::MeshPtr boxMesh(const std::string& name, const Ogre::AxisAlignedBox& box) {
    Ogre::MeshPtr mesh = makeEmptyMesh(name);
    const Ogre::Vector3 lo = box.getMinimum(), hi = box.getMaximum();
    // The triangle runs from the low corner along x and up to the high corner, so its vertices
    // alone already reach the box's limits on the three axes.
    mesh->sharedVertexData = makeVertexData({lo, {hi.x, lo.y, lo.z}, hi});
    addSubMesh(*mesh, Ogre::RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "BaseWhite");
    // The second argument turns Ogre's padding off. Padded bounds would be a little larger than
    // the box, and the heights and widths the tests work out from them would no longer come out
    // exact.
    mesh->_setBounds(box, false);
    return mesh;
}

// Fixture for columns built from meshes found by name. SetUp puts the meshes into Ogre's mesh
// manager before a test body runs, so column() and CColumn::create can refer to them by file name
// alone.
class ColumnTest : public OgreHeadlessTest {
protected:
    void SetUp() override {
        // Parts off the axis, so that centring shows: a 0.4 square capital 0.2 high, a 0.3 square
        // shaft 1 high and a 0.5 square base 0.25 high.
        boxMesh("capital.mesh", Ogre::AxisAlignedBox(1, 1, 0, 1.4f, 1.4f, 0.2f));
        // The shaft's box starts at z 5 and not at 0. Stacking has to take off the mesh's own
        // lowest point, or the shaft would hang five units above the base.
        boxMesh("shaft.mesh", Ogre::AxisAlignedBox(0, 0, 5, 0.3f, 0.3f, 6));
        boxMesh("base.mesh", Ogre::AxisAlignedBox(-0.5f, -0.5f, 0, 0, 0, 0.25f));
        // A mesh with no extent along x but 0.3 along y, for the case where a width cannot be
        // turned into a scale.
        boxMesh("flat.mesh", Ogre::AxisAlignedBox(0, 0, 0, 0, 0.3f, 1));
    }
    // SetUp makes the same four names for the next test, and Ogre refuses a second resource under
    // a name it already holds, so the manager is emptied in between.
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    // Makes a column on the ground storey and adds it there. The meshes are passed as shaft, base,
    // capital, which is not the order they stack in. If creation fails, nothing is added and the
    // null pointer goes back for the caller's ASSERT_TRUE.
    CObjPointer<CColumn> column(RoomsProject& p, const char* shaft = "shaft.mesh") {
        CObjPointer<CColumn> made =
            CColumn::create(p.ground, shaft, std::string(), "base.mesh", std::string(), "capital.mesh", std::string(), 0.01f);
        if (made)
            p.ground->addProduct(made.get());
        return made;
    }
    static Ogre::AxisAlignedBox partBox(const CColumn& column, size_t index) {
        // The index is one of the CColumn item constants and counts within the first model
        // representation. An index past the end throws from at(), while an item of another kind
        // fails the cast and gives a null box.
        const auto* item = dynamic_cast<const CRepresentItem3D*>(column.getRepresentations().getFirstRepresentation(MODEL_VIEW)->getItems().at(index).get());
        return item ? item->get3DBounds() : Ogre::AxisAlignedBox();
    }
};

TEST_F(ColumnTest, thePartsStackToTheHeightCentredOnTheAxis) {
    RoomsProject p;
    // The shaft is the one part a column cannot do without; the flat column further down is made
    // with neither base nor capital.
    ASSERT_FALSE(CColumn::create(p.ground, std::string(), "", "", "", "", "", 0.01f)) << "no shaft, no column";
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->getHeight(), p.ground->getHeight()) << "a new column is as high as its storey";
    EXPECT_FLOAT_EQ(c->getCapitalHeight(), 0.2f) << "from the capital's mesh";
    EXPECT_FLOAT_EQ(c->getBaseHeight(), 0.25f);
    ASSERT_TRUE(c->_setHeight(3.0f));
    // Heights 3, capital 0.2, base 0.25: shaft 0.25 ... 2.8, capital 2.8 ... 3.
    const struct {
        size_t item;
        // half is half the side of the part's mesh, because centring moves the box onto the axis:
        // the capital's 1 to 1.4 becomes -0.2 to 0.2, and the shaft's 0 to 0.3 becomes -0.15 to
        // 0.15.
        float bottom, top, half;
    } parts[] = {{CColumn::kCapitalItem, 2.8f, 3.0f, 0.2f}, {CColumn::kShaftItem, 0.25f, 2.8f, 0.15f}, {CColumn::kBaseItem, 0.0f, 0.25f, 0.25f}};
    for (const auto& part : parts) {
        const Ogre::AxisAlignedBox box = partBox(*c, part.item);
        // Base and capital keep the height of their meshes and the shaft takes up the rest: a mesh
        // 1 high is stretched to 2.8 - 0.25 = 2.55.
        EXPECT_NEAR(box.getMinimum().z, part.bottom, 1e-5) << part.item;
        EXPECT_NEAR(box.getMaximum().z, part.top, 1e-5) << part.item;
        EXPECT_NEAR(box.getMinimum().x, -part.half, 1e-5) << part.item;
        EXPECT_NEAR(box.getMaximum().y, part.half, 1e-5) << part.item;
    }
    // The column's own box must span the whole stack from the floor to the top, not just one of
    // the parts.
    const Ogre::AxisAlignedBox local = c->getLocalAABB(0);
    EXPECT_FLOAT_EQ(local.getMinimum().z, 0.0f);
    EXPECT_FLOAT_EQ(local.getMaximum().z, 3.0f);
    // The height must stay above base and capital together.
    EXPECT_FALSE(c->_setHeight(0.45f));
    // NaN compares false with everything, so a plain test for "too low" would let it through; it
    // has to be refused in its own right.
    EXPECT_FALSE(c->_setHeight(std::nanf("")));
    // A refused height must leave the earlier one in place, not a clamped or half applied value.
    EXPECT_FLOAT_EQ(c->getHeight(), 3.0f);
    // The bound is exclusive. Base and capital make 0.25 + 0.2 = 0.45, so 0.45 leaves no shaft and
    // is refused, while 0.46 leaves one 0.01 high.
    EXPECT_TRUE(c->_setHeight(0.46f));
}

TEST_F(ColumnTest, sizesScaleTheFootprintAndAFlatMeshKeepsScaleOne) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    // The parts are 0.4, 0.3 and 0.5 wide, and the column's width is the largest of them, not the
    // shaft's.
    EXPECT_NEAR(c->getWidth(), 0.5f, 1e-5) << "the widest part, the base";
    ASSERT_TRUE(c->_setWidth(1.0f));
    // A width is kept as a scale of the footprint: 1.0 asked for over 0.5 in the meshes gives 2.
    // Depth has its own scale, which the refused infinity below leaves at 1.
    EXPECT_NEAR(c->getScale().x, 2.0f, 1e-5);
    EXPECT_FALSE(c->_setDepth(std::numeric_limits<float>::infinity()));
    EXPECT_FLOAT_EQ(c->getScale().y, 1.0f);
    CObjPointer<CColumn> flat =
        CColumn::create(p.ground, "flat.mesh", std::string(), "", "", "", "", 0.01f);
    ASSERT_TRUE(flat);
    // With an extent of 0 along x the scale would be 2 divided by 0. The call still reports
    // success, but the scale stays 1, so no infinity gets into the column's placement.
    EXPECT_TRUE(flat->_setWidth(2.0f));
    EXPECT_FLOAT_EQ(flat->getScale().x, 1.0f) << "no extent to scale";
}

// The column of a document read back, with the document text edited first.
CObjPointer<CColumn> readColumn(const std::string& text, std::unique_ptr<CProject>& project) {
    // Loads the text into a fresh project and finds the column in its current storey. The project
    // goes back through the reference, since callers go on to read its storey or write it out
    // again; a further call with the same pointer replaces it.
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    // The fatal ASSERT macros work only in functions returning void, so failures here are recorded
    // with EXPECT and the code goes on. The check of reader in the load line keeps a null reader
    // from being dereferenced.
    EXPECT_TRUE(reader);
    project = std::make_unique<CProject>(nullptr);
    EXPECT_TRUE(reader && project->loadDocument(*reader));
    project->afterLoadEvent(IfcGeometricProjectionEnum(0));
    // The first product with the column class id is taken, and that id is what makes the
    // static_cast below valid. The test projects read here hold one column.
    if (CBuildingStorey* storey = project->getCurrentBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (product && product->getClassId() == ECI_Column)
                return CObjPointer<CColumn>(static_cast<CColumn*>(product.get()));
    // No storey, or no column in it, gives an empty pointer, which callers catch with ASSERT_TRUE.
    return CObjPointer<CColumn>();
}

std::string edited(const std::string& text, const char* pattern, const std::string& replacement) {
    // regex_replace changes every match in the text, not just the first, so an attribute that
    // several elements share is edited in all of them.
    std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    // An edit that matches nothing would leave a sound document, and the test after it would prove
    // nothing. A text that comes back unchanged therefore counts as a failure and names the
    // pattern.
    EXPECT_TRUE(result != text) << pattern;
    return result;
}

TEST_F(ColumnTest, theRecordKeepsTheHeightsAndMendsOldAndDamagedValues) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->_setHeight(3.0f));
    // The elevation differs from 0 so that the version cases below can tell a column put on the
    // floor from one that keeps its height above it.
    c->setElevation(0.5f);
    const std::string text = documentOf(*p.project);
    std::unique_ptr<CProject> project;
    CObjPointer<CColumn> same = readColumn(text, project);
    ASSERT_TRUE(same);
    EXPECT_FLOAT_EQ(same->getHeight(), 3.0f);
    EXPECT_FLOAT_EQ(same->getBaseHeight(), 0.25f);
    EXPECT_FLOAT_EQ(same->getCapitalHeight(), 0.2f);
    EXPECT_FLOAT_EQ(same->getLocation().z, 0.5f);
    EXPECT_NEAR(partBox(*same, CColumn::kCapitalItem).getMinimum().z, 2.8f, 1e-5) << "stacked again";
    // Writing the loaded project must give the same text byte for byte, which also covers values
    // that the checks above do not name.
    EXPECT_TRUE(documentOf(*project) == text) << "written back the same";

    // Changes the version number alone and leaves the rest of the text as written today, so a
    // difference in the column read back comes from how the reader treats that version.
    const auto withVersion = [&](const std::string& t, const char* version) {
        return edited(t, "serializeVersion=\"[0-9]+\"", std::string("serializeVersion=\"") + version + "\"");
    };
    // Older documents stand the column on the storey floor; the oldest also stroke its plan.
    const struct {
        // The saved elevation is 0.5 in both cases. Version 242 reads it as 0 and 243 as 0.5,
        // which fixes the change of behaviour to the step between these two.
        const char* version;
        float z;
    } versions[] = {{"242", 0.0f}, {"243", 0.5f}};
    for (const auto& v : versions) {
        CObjPointer<CColumn> old = readColumn(withVersion(text, v.version), project);
        ASSERT_TRUE(old) << v.version;
        EXPECT_FLOAT_EQ(old->getLocation().z, v.z) << v.version;
    }
    CDrawingInfo* info = c->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getFirstDrawingInfo();
    ASSERT_NE(info, nullptr);
    // The stroke is taken off before writing, because a reader that adds it can be noticed only on
    // a plan saved without it. The complement is an int after promotion, hence the cast back to
    // the 16 bits of the flags.
    info->m_flags &= uint16_t(~CDrawingInfo::kStroke);
    const std::string unstroked = documentOf(*p.project);
    for (const char* version : {"221", "222"}) {
        CObjPointer<CColumn> old = readColumn(withVersion(unstroked, version), project);
        ASSERT_TRUE(old);
        CDrawingInfo* read = old->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getFirstDrawingInfo();
        ASSERT_NE(read, nullptr);
        // version[2] is the third digit, so the stroke is expected back for "221" and expected to
        // stay off for "222".
        EXPECT_EQ((read->m_flags & CDrawingInfo::kStroke) != 0, version[2] == '1') << version;
    }

    // Damaged heights take the defaults; a base and capital filling more than the height leave a
    // thin shaft the right way up instead of one turned inside out.
    std::string damaged = edited(text, "columnHeight=\"[^\"]*\"", "columnHeight=\"nan\"");
    damaged = edited(damaged, "baseHeight=\"[^\"]*\"", "baseHeight=\"-1\"");
    CObjPointer<CColumn> mended = readColumn(damaged, project);
    ASSERT_TRUE(mended);
    // The default for an unreadable height is the height of the storey in the project just loaded;
    // the negative base height becomes 0.
    EXPECT_FLOAT_EQ(mended->getHeight(), project->getCurrentBuildingStorey()->getHeight());
    EXPECT_FLOAT_EQ(mended->getBaseHeight(), 0.0f);
    CObjPointer<CColumn> inverted = readColumn(edited(text, "columnHeight=\"[^\"]*\"", "columnHeight=\"0.3\""), project);
    ASSERT_TRUE(inverted);
    const Ogre::AxisAlignedBox shaft = partBox(*inverted, CColumn::kShaftItem);
    // With a height of 0.3 the capital would begin at 0.3 - 0.2 = 0.1, below the top of the base
    // at 0.25, and the shaft would be -0.15 high. It is held at 0.001 instead.
    EXPECT_NEAR(shaft.getSize().z, 0.001f, 1e-5);
    EXPECT_GT(shaft.getMaximum().z, shaft.getMinimum().z);
}

TEST_F(ColumnTest, measurementPointsAreThePlanCornersThenTheBoxCorners) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    CRepresentation* plan = c->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    ASSERT_GE(plan->getItems().size(), 3u);
    // The plan items are given a footprint by hand, running from -0.2 to 0.2 both ways, so the
    // expected corners do not depend on a drawn plan. The invalidation after it makes the column
    // take the new bounds up.
    for (const auto& item : plan->getItems())
        item->set2DBounds(CXRect(-0.2f, -0.2f, 0.4f, 0.4f));
    c->invalidateModel();
    // Four corners of the plan footprint come first, at 0 to 3, then the eight corners of the box
    // at 4 to 11. Dimensions refer to points by index, so this order must hold.
    EXPECT_EQ(c->getMeasurementPointsCount(), 12);
    EXPECT_EQ(c->getFirstBindingIndex(PLAN_VIEW), 0);
    EXPECT_EQ(c->getLastBindingIndex(ELEVATION_VIEW), 11);
    EXPECT_TRUE(c->getMeasurementPointAt(2).positionEquals(Ogre::Vector3(0.2f, 0.2f, 0), 1e-5f));
    // 12 is one past the last point; an index out of range answers with the zero vector.
    EXPECT_EQ(c->getMeasurementPointAt(12), Ogre::Vector3::ZERO);
    // The first 4 skips the plan corners and the second picks the fifth corner of the box, which
    // lies at the column's full height.
    EXPECT_FLOAT_EQ(c->getMeasurementPointAt(4 + 4).z, c->getHeight()) << "a top corner of the box";
}

TEST_F(ColumnTest, theElevationImageIsNamedAfterTheMeshesAndTheHeights) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->_setHeight(3.0f));
    const std::string name = c->generateAutoRepresentationImageName(2, ELEVATION_VIEW, Ogre::Vector3::UNIT_Y, CXSize(64, 64));
    // rfind with position 0 tests for a prefix. Meshes are named from the top down, without their
    // extension, but the heights follow as whole column, base, capital: 3, 0.25, 0.2. Columns that
    // differ in one of these thus get different image names.
    EXPECT_EQ(name.rfind("capital_shaft_base_3_0.25_0.2", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".svg");
}

// A column at (2, 3) whose plan footprint is the 0.5 square of its widest part, the base.
CObjPointer<CColumn> placedColumn(RoomsProject& p, CObjPointer<CColumn> c) {
    // Sets up a known footprint for the handle tests: x from 1.75 to 2.25 and y from 2.75 to 3.25.
    // The item bounds are set directly, so the model is invalidated and the bound box brought up
    // to date before anything is picked.
    c->moveTo(Ogre::Vector3(2.0f, 3.0f, 0.0f), false);
    for (const auto& item : c->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getItems())
        item->set2DBounds(CXRect(-0.25f, -0.25f, 0.5f, 0.5f));
    c->invalidateModel();
    c->updateBoundBoxIfInvalid();
    p.endPass();
    return c;
}

// The handle under a point, or -1 where there is none; pickXYHandle leaves its answer in the
// struct it is given. The line length places the rotation handle, so it must equal the length used
// to ask for that handle's position.
int handleAt(CColumn& column, const CXPoint& point, float lineLength = 0.5f) {
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = 0.05f;
    params.rotatingDotLineLength = lineLength;
    column.pickXYHandle(params);
    return params.handle;
}

TEST_F(ColumnTest, theFootprintResizesFromItsHandlesKeepingTheOppositeCorner) {
    RoomsProject p;
    CObjPointer<CColumn> c = placedColumn(p, column(p));
    ASSERT_TRUE(c);
    // Handle 2 is the corner at +x, -y.
    const CXPoint corner = c->getXYHandleLocation(2);
    EXPECT_NEAR(corner.x, 2.25f, 1e-5f);
    EXPECT_NEAR(corner.y, 2.75f, 1e-5f);
    EXPECT_EQ(handleAt(*c, corner), 2);
    // The point lies 0.75 to the right of the footprint, far more than the picking radius of 0.05.
    EXPECT_EQ(handleAt(*c, CXPoint(3.0f, 3.0f)), -1) << "outside the footprint";
    // The corner at -x, +y, at (1.75, 3.25), is the fixed one. Dragging handle 2 to (2.75, 2.25)
    // gives a width of 2.75 - 1.75 = 1 and a depth of 3.25 - 2.25 = 1. The call answers with the
    // handle it moved.
    ASSERT_EQ(c->moveXYControlTo(2, CXPoint(2.75f, 2.25f), nullptr), 2);
    EXPECT_NEAR(c->getWidth(), 1.0f, 1e-4f);
    EXPECT_NEAR(c->getDepth(), 1.0f, 1e-4f);
    // The resize leaves the bound box out of date, so it is refreshed before the 2D bound is read.
    c->updateBoundBoxIfInvalid();
    const CXRect bound = c->get2DBound();
    EXPECT_NEAR(bound.origin.x, 1.75f, 1e-4f) << "the far corner stays";
    EXPECT_NEAR(bound.origin.y + bound.size.height, 3.25f, 1e-4f);
    EXPECT_NEAR(bound.origin.x + bound.size.width, 2.75f, 1e-4f);
    EXPECT_NEAR(bound.origin.y, 2.25f, 1e-4f);
    EXPECT_FLOAT_EQ(c->getHeight(), p.ground->getHeight()) << "the height is not the footprint's";
}

TEST_F(ColumnTest, locksTakeTheHandlesAway) {
    // A lock of the product hides every handle; a size lock of one plan direction leaves the
    // handles to be seen but refuses the resize; of both it leaves only the rotation.
    const struct {
        bool locked;
        unsigned sizeLock;
        // picked is the handle found at the corner, moved the answer of a drag of that corner, and
        // rotation the handle found at the rotation dot; -1 stands for none or refused. A height
        // lock changes nothing here, as the plan does not show height.
        int picked, moved, rotation;
    } cases[] = {{false, EAC_None, 2, 2, CProduct::H_Rotate},
                 {false, EAC_Height, 2, 2, CProduct::H_Rotate},
                 {false, EAC_Width, 2, -1, CProduct::H_Rotate},
                 {false, EAC_Width | EAC_Depth, -1, -1, CProduct::H_Rotate},
                 {true, EAC_None, -1, 2, -1}};
    // A new project for each row, because a drag that succeeds resizes the column and moves the
    // corner the next row would start from.
    for (const auto& k : cases) {
        RoomsProject p;
        CObjPointer<CColumn> c = placedColumn(p, column(p));
        ASSERT_TRUE(c);
        c->setSizeLock(k.sizeLock);
        c->setLocked(k.locked);
        const std::string label = std::to_string(k.locked) + "/" + std::to_string(k.sizeLock);
        EXPECT_EQ(handleAt(*c, c->getXYHandleLocation(2)), k.picked) << label;
        CXPoint rotate;
        // 0.5 is also the default line length of handleAt, so the dot is looked for exactly where
        // it is placed.
        ASSERT_TRUE(c->getRotateHandlePointPosition(0.5f, rotate));
        EXPECT_EQ(handleAt(*c, rotate), k.rotation) << label;
        if (k.locked)
            continue; // the tools offer no handle to drag
        EXPECT_EQ(c->moveXYControlTo(2, CXPoint(2.75f, 2.25f), nullptr), k.moved) << label;
        // An accepted drag doubles the width to 1. With the width locked the whole drag is
        // refused, though depth is free, and the width stays at 0.5.
        EXPECT_NEAR(c->getWidth(), k.moved == -1 ? 0.5f : 1.0f, 1e-4f) << label;
    }
}

TEST_F(ColumnTest, theSelectionShowsLocksInItsHandles) {
    RoomsProject p;
    CObjPointer<CColumn> c = placedColumn(p, column(p));
    ASSERT_TRUE(c);
    TestViewResourcer plan(p.project.get(), p.project->getViewContext(PLAN_VIEW));
    // Eight rectangle dots and the rotation dot; hollow ones mark what cannot be resized.
    const struct {
        unsigned sizeLock;
        bool handles;
        // Counts of dots by look. A depth lock turns the eight rectangle dots hollow and leaves
        // the rotation dot filled, hence 1 and 8; a height lock has no effect on a plan.
        long filled, hollow;
    } cases[] = {{EAC_None, true, 9, 0}, {EAC_Height, true, 9, 0}, {EAC_Depth, true, 1, 8}, {EAC_None, false, 0, 0}};
    for (const auto& k : cases) {
        c->setSizeLock(k.sizeLock);
        RecordingContext recording;
        c->drawSelection(&recording, &plan, k.handles);
        const std::vector<std::string> kinds = recording.kinds();
        ASSERT_FALSE(kinds.empty());
        // The first call is the frame round the plan bound, drawn before the dots.
        EXPECT_EQ(recording.m_calls[0].rect, c->getLocal2DBound(PLAN_VIEW));
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "strokeFillRect"), k.filled) << k.sizeLock;
        // The frame is a strokeRect as well, which is why one is added to the hollow dots and why
        // one remains with the handles switched off.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "strokeRect"), 1 + k.hollow) << k.sizeLock;
    }
}

TEST_F(ColumnTest, theElevationOutlineIsDrawnInItsSettingsAndHatchedWhenAtRest) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    CRepresentation* elevation = c->getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    ASSERT_NE(elevation, nullptr);
    CDrawingInfo* info = elevation->getFirstDrawingInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_flags & (CDrawingInfo::kStroke | CDrawingInfo::kFill), CDrawingInfo::kStroke | CDrawingInfo::kFill)
        << "a new elevation is stroked and filled";
    EXPECT_EQ(info->m_strokeColor, CXColor::blackColor());
    EXPECT_EQ(info->m_fillColor, CXColor::whiteColor());

    // The outline is built by hand, a closed rectangle 0.5 wide and 2.5 high, so the drawing can
    // be checked without an elevation image having been generated.
    CObjPointer<CRepresentItem> outline = CRepresentItem::create(ERIT_VectorImage);
    auto shape = std::make_shared<CXBezierPath>();
    shape->moveToPoint(CXPoint(-0.25f, 0.0f));
    shape->lineToPoint(CXPoint(0.25f, 0.0f));
    shape->lineToPoint(CXPoint(0.25f, 2.5f));
    shape->lineToPoint(CXPoint(-0.25f, 2.5f));
    shape->closePath();
    outline->set2DShape(shape);
    TestViewResourcer view(p.project.get(), p.project->getViewContext(ELEVATION_VIEW));
    view.setUpdateRect(CXRect(-10, -10, 20, 20));
    TestViewResourcer plan(p.project.get(), p.project->getViewContext(PLAN_VIEW));
    // The pattern exists under this name while the object lives; m_hatchPattern below must use the
    // same name to find it.
    ScopedHatchPatterns patterns({horizontalLines("LINES", 0.1f)});
    // Draws the outline into a new recording each time, so the calls returned belong to one
    // drawing, and passes on whether the column drew it.
    const auto kindsDrawn = [&](CView2DBaseResourcer& in, bool& answer) {
        RecordingContext recording;
        answer = c->drawAutoReprItemImpl(&recording, &in, outline.get());
        return recording.kinds();
    };
    bool drawn = false;
    // The order counts: a fill laid down after the stroke would cover the inner half of the line.
    EXPECT_EQ(kindsDrawn(view, drawn), (std::vector<std::string>{"fillShape", "strokeShape"}));
    EXPECT_TRUE(drawn);
    kindsDrawn(plan, drawn);
    EXPECT_FALSE(drawn) << "only the elevation draws it";

    // The hatch is switched on while the fill is switched off, which shows that the two flags work
    // apart from each other.
    info->m_flags |= CDrawingInfo::kHatch;
    info->m_hatchColor = CXColor::blackColor();
    info->m_hatchPattern = "LINES";
    info->m_flags &= uint16_t(~CDrawingInfo::kFill);
    std::vector<std::string> kinds = kindsDrawn(view, drawn);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "fillShape"), 0) << "no fill without its flag";
    EXPECT_GT(std::count(kinds.begin(), kinds.end(), "pattern"), 0);
    // Between beginOper and endOper the column counts as being worked on, and the hatch is left
    // out. The two calls belong together; without the second the column would stay in that state.
    c->beginOper(1, nullptr);
    kinds = kindsDrawn(view, drawn);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "pattern"), 0) << "no hatch while the column is worked on";
    c->endOper(nullptr);
}

// The document with the products' option words left out: the size keys' undo records do not
// carry the bit that tells which axis changed last.
std::string withoutOptionFlags(const std::string& text) {
    // The leading space limits the match to attributes named exactly flags, but on any element.
    // Texts are comparable only if both sides have been through this function.
    return std::regex_replace(text, std::regex(" flags=\"[0-9]+\""), "");
}

TEST_F(ColumnTest, aHeightTypedInIsOneUndoStep) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    // A single undo has to empty the stack below, so making the column must not be left on it when
    // the key is set.
    p.settle();
    const std::string before = withoutOptionFlags(documentOf(*p.project));
    ASSERT_TRUE(p.commands->setValueForKey(c.get(), makePropertyKey(86), 3.2f));
    p.endPass();
    EXPECT_FLOAT_EQ(c->getHeight(), 3.2f);
    EXPECT_NEAR(partBox(*c, CColumn::kCapitalItem).getMaximum().z, 3.2f, 1e-5) << "stacked anew";
    const std::string after = withoutOptionFlags(documentOf(*p.project));
    EXPECT_NE(after, before);
    EXPECT_STREQ(p.stack().undoActionName(), "Set Height");
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
    EXPECT_TRUE(withoutOptionFlags(documentOf(*p.project)) == before);
    // The undo must bring back the stacked parts as well as the number, so the top of the capital
    // is measured again.
    EXPECT_NEAR(partBox(*c, CColumn::kCapitalItem).getMaximum().z, p.ground->getHeight(), 1e-5);
    p.stack().redo();
    EXPECT_TRUE(withoutOptionFlags(documentOf(*p.project)) == after);
    // 0.4 is under 0.25 + 0.2 = 0.45. The command path refuses it just as _setHeight does.
    EXPECT_FALSE(p.commands->setValueForKey(c.get(), makePropertyKey(86), 0.4f)) << "below base and capital";
}

// The base and the capital are typed in as keys of their own; each must leave the shaft some height.
TEST_F(ColumnTest, theBaseAndCapitalHeightsAreOneStepEachAndLeaveTheShaftSomeHeight) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    p.settle();
    const float height = c->getHeight();
    struct Case {
        int key;
        const char* title;
        // get reads the part that the key sets and other the part that stays as it is, so one loop
        // body serves both keys.
        float (CColumn::*get)() const;
        float (CColumn::*other)() const;
    } cases[] = {{98, "Set Column Base Height", &CColumn::getBaseHeight, &CColumn::getCapitalHeight},
                 {99, "Set Column Capital Height", &CColumn::getCapitalHeight, &CColumn::getBaseHeight}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // The built-in ->* needs a raw pointer, hence c.get() before the member pointer.
        const float old = (c.get()->*k.get)();
        // What the height leaves for this part and the shaft together. A value equal to room would
        // leave the shaft nothing, so it is among the refused ones below, while half of it is
        // accepted.
        const float room = height - (c.get()->*k.other)();
        // Starts at a value that no height can have, so a getter that reports success without
        // writing is noticed.
        float read = -1.0f;
        ASSERT_TRUE(p.commands->getValueForKey(c.get(), makePropertyKey(k.key), &read));
        EXPECT_FLOAT_EQ(read, old);
        const std::string before = withoutOptionFlags(documentOf(*p.project));
        ASSERT_TRUE(p.commands->setValueForKey(c.get(), makePropertyKey(k.key), room / 2));
        p.endPass();
        EXPECT_FLOAT_EQ((c.get()->*k.get)(), room / 2);
        EXPECT_STREQ(p.stack().undoActionName(), k.title);
        p.stack().undo();
        EXPECT_FLOAT_EQ((c.get()->*k.get)(), old);
        EXPECT_TRUE(withoutOptionFlags(documentOf(*p.project)) == before);
        for (float refused : {room, room + 1.0f, -0.1f, NAN})
            EXPECT_FALSE(p.commands->setValueForKey(c.get(), makePropertyKey(k.key), refused)) << refused;
        EXPECT_FLOAT_EQ((c.get()->*k.get)(), old);
    }
}

TEST_F(ColumnTest, aColumnFromTheLibraryStandsOnTheFloorAsHighAsItsStorey) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    // Height and elevation are both set away from the expected values first, otherwise an
    // adjustment that did nothing would pass.
    ASSERT_TRUE(c->_setHeight(1.0f));
    c->setElevation(0.7f);
    p.settle();
    p.commands->adjustColumnParamsWhenAddedFromLibrary(CObjPointer<CProduct>(c.get()), PLAN_VIEW);
    p.endPass();
    EXPECT_NEAR(c->getElevation(), 0.0f, 1e-5f) << "set onto the floor";
    EXPECT_FLOAT_EQ(c->getHeight(), p.ground->getHeight());
    EXPECT_FALSE(c->canBeGlued()) << "columns stay unglued";
    EXPECT_EQ(c->getGluedBy(), 0u);
}

TEST_F(ColumnTest, theInspectorCollectsTheSelectedColumns) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    CObjPointer<CColumn> other = column(p);
    ASSERT_TRUE(c && other);
    // The two columns share their meshes and differ in height and size lock alone, so the
    // collector must report one value for base and capital and several for these two.
    ASSERT_TRUE(other->_setHeight(p.ground->getHeight() + 0.5f));
    other->setSizeLock(EAC_Depth);
    p.select({c.get(), other.get()});
    CColumnInfoCollectorVisitor collector;
    collector.visitForInspector(p.project.get());
    EXPECT_TRUE(collector.m_capitalHeight.isSingle());
    EXPECT_FLOAT_EQ(collector.m_capitalHeight.getValue(), 0.2f);
    EXPECT_FLOAT_EQ(collector.m_baseHeight.getValue(), 0.25f);
    EXPECT_FALSE(collector.m_height.isSingle()) << "two heights";
    EXPECT_FALSE(collector.m_sizeLocked.isSingle());
    EXPECT_EQ(collector.pictureName(), "inspector_column_shadowed_pict");
}

} // namespace
} // namespace quillotest

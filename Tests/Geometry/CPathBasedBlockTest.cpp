// Blocks drawn from a path: the outline's origin rule, resizing, contour edits with their undo,
// the record, and the mesh built headless.
#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CGuide.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Geometry/MeshInspection.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Walls/PanelDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quillotest;
using namespace zelkcore;

struct Reader : MemorySerializer {
    explicit Reader(std::map<std::string, std::string> values, unsigned version = 280)
        : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

// A block drawn the way the contour tool draws it: started empty at a point, its points moved and
// appended, the outline closed.
CObjPointer<CPathBasedBlock> drawBlock(ProjectWithStorey& f, const std::vector<CXPoint>& points) {
    const Ogre::Vector3 start(points[0].x, points[0].y, 0.0f);
    CObjPointer<CPathBasedBlock> block = CPathBasedBlock::createEmptyBlock(f.storey.get(), 1.0f, start, false);
    if (!block)
        return block;
    f.storey->insertProduct(block.get(), nullptr);
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path->lineToPoint(points[i]);
    path->closePath();
    block->rebuildShapeFromGShape(path);
    return block;
}

CXRect globalBound(const CPathBasedBlock& block) {
    return block.getPlacement().AABoundLRtoGR(block.getLocal2DBound(PLAN_VIEW));
}

void expectRect(const CXRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4f);
    EXPECT_NEAR(r.origin.y, y, 1e-4f);
    EXPECT_NEAR(r.size.width, w, 1e-4f);
    EXPECT_NEAR(r.size.height, h, 1e-4f);
}

TEST(CPathBasedBlock, aNewBlockStartsWithThreePointsAtItsOriginAndTheProjectsFlatness) {
    ProjectWithStorey f;
    f.project->setContourFlatness(0.25f);
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(f.storey.get(), 1.0f, Ogre::Vector3(3.0f, 4.0f, 0.0f), false);
    ASSERT_TRUE(block);
    ASSERT_TRUE(block->getShape(PLAN_VIEW));
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getElementCount(), 3);
    EXPECT_FLOAT_EQ(block->getThickness(), 0.2f);
    EXPECT_FLOAT_EQ(block->getContourFlatnessKoef(), 0.25f);
    EXPECT_EQ(block->getLocation(), Ogre::Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(block->getClassId(), ECI_PathBasedBlock);
    EXPECT_TRUE(block->isKindOf(ECI_BuildingElement));
    EXPECT_EQ(block->getMaterialNamesCount(), 3u);
    EXPECT_TRUE(block->getRepresentations().getFirstRepresentation(ELEVATION_VIEW));
    EXPECT_FALSE(block->getOptionFlags() & CProduct::OF_KeepProportions);
    // The factory makes blocks for documents.
    EXPECT_TRUE(f.storey->createNewProduct(ECI_PathBasedBlock, true));
    EXPECT_EQ(block->getGlueOptions(), 0) << "on the ground storey";
    f.storey->setLevelHint(1);
    EXPECT_EQ(CPathBasedBlock::createEmptyBlock(f.storey.get(), 1.0f, Ogre::Vector3::ZERO, false)->getGlueOptions(), 1)
        << "above it a block is glued to its floor";
}

TEST(CPathBasedBlock, pickingTheOutlineAndTheHandles) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    block->updateBoundBoxIfInvalid();
    CObjPointer<CProduct> picked;
    EXPECT_TRUE(block->pickXYProduct(CXPoint(3.0f, 2.0f), 0.01f, picked, nullptr, nullptr, false));
    EXPECT_EQ(picked.get(), block.get());
    EXPECT_FALSE(block->pickXYProduct(CXPoint(8.0f, 2.0f), 0.01f, picked, nullptr, nullptr, false));
    EXPECT_FALSE(block->pickXYProduct(CXPoint(3.0f, 2.0f), 0.01f, picked, nullptr, block.get(), false));

    CProduct::PickingParameterStruct params;
    params.radius = 0.05f;
    params.rotatingDotLineLength = 0.5f;
    params.pickingMode = CProduct::PM_RectHandles;
    params.point = CXPoint(6.0f, 2.5f);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, 5) << "the middle of the right side";
    params.point = CXPoint(4.0f, 4.5f);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, 8) << "the rotation handle above the top";
    params.pickingMode = CProduct::PM_ContourVertices;
    params.point = CXPoint(6.0f, 4.0f);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, 12);
    // With width and depth locked only the rotation handle is left.
    block->setSizeLock(EAC_Width | EAC_Depth);
    params.pickingMode = CProduct::PM_RectHandles;
    params.point = CXPoint(6.0f, 2.5f);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
    params.point = CXPoint(4.0f, 4.5f);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, 8);
    block->setLocked(true);
    block->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
}

TEST(CPathBasedBlock, aDrawnOutlineKeepsItsBoundsAtTheOriginAndItsPlaceInThePlan) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    expectRect(block->getLocal2DBound(PLAN_VIEW), 0, 0, 4, 3);
    EXPECT_NEAR(block->getLocation().x, 2.0f, 1e-6f);
    EXPECT_NEAR(block->getLocation().y, 1.0f, 1e-6f);
    EXPECT_NEAR(block->getWidth(), 4.0f, 1e-6f);
    EXPECT_NEAR(block->getDepth(), 3.0f, 1e-6f);
    EXPECT_NEAR(block->calculateArea(), 12.0f, 1e-4f);
    const CPolyContour* contour = block->getContour();
    ASSERT_TRUE(contour);
    const CXRect bounds = contour->getBounds();
    expectRect(bounds, 2, 1, 4, 3);

    // Vertex 0 dragged below and left: the origin follows the new minimum corner.
    block->createContourEditorHelper(10);
    EXPECT_EQ(block->moveXYControlTo(10, CXPoint(1.0f, 0.0f), nullptr), 10);
    block->destroyContourEditorHelper();
    EXPECT_EQ(block->getEditedHandle(), 10);
    EXPECT_NEAR(block->getLocal2DBound(PLAN_VIEW).origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(block->getLocal2DBound(PLAN_VIEW).origin.y, 0.0f, 1e-6f);
    expectRect(globalBound(*block), 1, 0, 5, 4);
    // Handles 8 and 9 are no contour handles; a vertex beyond the outline moves nothing.
    EXPECT_EQ(block->moveXYControlTo(8, CXPoint(0, 0), nullptr), -1);
    EXPECT_EQ(block->moveXYControlTo(9, CXPoint(0, 0), nullptr), -1);
    block->createContourEditorHelper(40);
    EXPECT_EQ(block->moveXYControlTo(40, CXPoint(9, 9), nullptr), 40);
    expectRect(globalBound(*block), 1, 0, 5, 4);
}

TEST(CPathBasedBlock, aResizeHandleMakesTheBoundExactlyTheResizedRectangle) {
    ProjectWithStorey f;
    // An L-shaped outline: the resize scales the shape, whatever it is.
    auto block = drawBlock(f, {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}});
    ASSERT_TRUE(block);
    block->moveTo(Ogre::Vector3(10.0f, 5.0f, 0.0f), false);
    // Handle 5, the right side's middle: only the width changes.
    EXPECT_EQ(block->moveXYControlTo(5, CXPoint(16.0f, 6.0f), nullptr), 5);
    expectRect(globalBound(*block), 10, 5, 6, 3);
    // Handle 3, the bottom left corner, moves the origin with it.
    EXPECT_EQ(block->moveXYControlTo(3, CXPoint(8.0f, 4.0f), nullptr), 3);
    expectRect(globalBound(*block), 8, 4, 8, 4);
    expectRect(block->getLocal2DBound(PLAN_VIEW), 0, 0, 8, 4);
    EXPECT_NEAR(block->getThickness(), 0.2f, 1e-6f);

    // With keep proportions the thickness scales by the width ratio.
    block->setOptionFlags(block->getOptionFlags() | CProduct::OF_KeepProportions);
    EXPECT_EQ(block->moveXYControlTo(5, CXPoint(24.0f, 6.0f), nullptr), 5);
    EXPECT_NEAR(block->getThickness(), 0.4f, 1e-5f);
}

TEST(CPathBasedBlock, resizeHandlesAreRefusedForFlatOutlinesAndSizeLocks) {
    const struct {
        const char* name;
        std::vector<CXPoint> points;
        unsigned sizeLock;
    } cases[] = {{"zero width", {{0, 0}, {0, 2}, {0, 3}}, 0},
                 {"zero depth", {{0, 0}, {2, 0}, {3, 0}}, 0},
                 {"below the epsilon", {{0, 0}, {2, 0}, {2, 1e-7f}}, 0},
                 {"width locked", {{0, 0}, {2, 0}, {2, 1}}, EAC_Width},
                 {"height locked", {{0, 0}, {2, 0}, {2, 1}}, EAC_Height}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectWithStorey f;
        auto block = drawBlock(f, c.points);
        ASSERT_TRUE(block);
        block->setSizeLock(c.sizeLock);
        const Ogre::Vector3 before = block->getLocation();
        for (int handle = 0; handle < 8; ++handle)
            EXPECT_EQ(block->moveXYControlTo(handle, CXPoint(3.0f, 3.0f), nullptr), -1) << handle;
        EXPECT_EQ(block->getLocation(), before);
        EXPECT_TRUE(std::isfinite(block->getLocation().x) && std::isfinite(block->getLocation().y));
    }
}

TEST(CPathBasedBlock, aHandleDragIsOneUndoStepThatGivesTheOutlineBack) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CCommands commands(f.project.get(), &stack);
    const std::string startShape = block->getShape(PLAN_VIEW)->getText(false);
    const Ogre::Vector3 startLocation = block->getLocation();

    // The drag: the group opens when it starts, every step changes the model live.
    stack.beginUndoGrouping();
    ASSERT_TRUE(commands.createUndoForChangeContourGeometry(block.get(), PLAN_VIEW));
    block->createContourEditorHelper(10);
    for (const CXPoint p : {CXPoint(1.5f, 0.5f), CXPoint(1.0f, 0.0f)})
        block->moveXYControlTo(10, p, nullptr);
    block->destroyContourEditorHelper();
    block->moveXYControlTo(1, CXPoint(9.0f, 7.0f), nullptr);
    stack.endUndoGrouping(true);
    const std::string editedShape = block->getShape(PLAN_VIEW)->getText(false);
    const Ogre::Vector3 editedLocation = block->getLocation();
    ASSERT_NE(editedShape, startShape);

    commands.undo();
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getText(false), startShape);
    EXPECT_EQ(block->getLocation(), startLocation);
    commands.redo();
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getText(false), editedShape);
    EXPECT_EQ(block->getLocation(), editedLocation);
}

TEST(CPathBasedBlock, insertingAndRemovingPointsAndFlipsKeepTheOrigin) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    ASSERT_TRUE(block);
    const int before = block->getShape(PLAN_VIEW)->getElementCount();
    // A point below the bottom edge grows the outline downwards and moves the origin.
    EXPECT_EQ(block->insertXYControlTo(11, CXPoint(2.0f, -1.0f)), 11);
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getElementCount(), before + 1);
    expectRect(globalBound(*block), 0, -1, 4, 3);
    block->removeXYControl(11);
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getElementCount(), before);
    expectRect(globalBound(*block), 0, 0, 4, 2);

    const std::string shape = block->getShape(PLAN_VIEW)->getText(false);
    ASSERT_TRUE(block->flipX());
    ASSERT_TRUE(block->flipX());
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getText(false), shape);
    const Ogre::Quaternion q = block->getDirection();
    const Ogre::Vector3 location = block->getLocation();
    ASSERT_TRUE(block->flipSides());
    ASSERT_TRUE(block->flipSides());
    EXPECT_TRUE(block->getDirection().equals(q, Ogre::Radian(1e-5f)));
    EXPECT_TRUE(block->getLocation().positionEquals(location, 1e-5f));
}

TEST(CPathBasedBlock, sizesThicknessAndMeasurementPoints) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    ASSERT_TRUE(block);
    ASSERT_TRUE(block->setThickness(0.00001f));
    EXPECT_FLOAT_EQ(block->getThickness(), 0.0001f);
    EXPECT_FALSE(block->setThickness(std::nanf("")));
    EXPECT_FALSE(block->_setWidth(std::nanf("")));
    EXPECT_FALSE(block->_setDepth(INFINITY));
    EXPECT_FALSE(block->_setHeight(std::nanf("")));
    EXPECT_NEAR(block->getWidth(), 4.0f, 1e-6f);
    ASSERT_TRUE(block->_setHeight(1.5f));
    EXPECT_FLOAT_EQ(block->getHeight(), 1.5f);
    block->setContourFlatnessKoef(3.0f);
    EXPECT_FLOAT_EQ(block->getContourFlatnessKoef(), 1.0f);
    block->setContourFlatnessKoef(-1.0f);
    EXPECT_FLOAT_EQ(block->getContourFlatnessKoef(), 0.0f);

    const int n = block->getShape(PLAN_VIEW)->getElementCount();
    EXPECT_EQ(block->getMeasurementPointsCount(), n + 10);
    EXPECT_EQ(block->getLastBindingIndex(PLAN_VIEW), n - 2);
    EXPECT_EQ(block->getMeasurementPointAt(1), Ogre::Vector3(4, 0, 0));
    EXPECT_EQ(block->getMeasurementPointAt(n + 1), Ogre::Vector3(4, 2, 0)) << "the bound's far corner";
    const int first3D = block->getFirstBindingIndex(ELEVATION_VIEW);
    EXPECT_EQ(first3D, n + 2);
    Ogre::Vector3 high(-1e30f);
    for (int i = first3D; i < first3D + 8; ++i)
        high.makeCeil(block->getMeasurementPointAt(i));
    EXPECT_TRUE(high.positionEquals(Ogre::Vector3(4, 2, 1.5f), 1e-5f)) << high;
}

TEST(CPathBasedBlock, glueAndElevationLocksHoldTheirAxesOfA3DMove) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{0, 0}, {1, 0}, {1, 1}});
    ASSERT_TRUE(block);
    block->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    const Ogre::Vector3 delta(1, 2, 3);
    EXPECT_EQ(block->getAdjusted3DMoveDelta(delta), delta);
    block->setGluedBy(EGluedByType(0x18), true);
    const Ogre::Vector3 xLocked = block->getAdjusted3DMoveDelta(delta);
    const Ogre::Vector3 localX = block->getDirection() * Ogre::Vector3::UNIT_X;
    EXPECT_NEAR(xLocked.dotProduct(localX), 0.0f, 1e-5f);
    block->setGluedBy(EGluedByType(0x60), true);
    block->setOptionFlags(block->getOptionFlags() | CProduct::OF_ElevationLocked);
    EXPECT_EQ(block->getAdjusted3DMoveDelta(delta), Ogre::Vector3::ZERO);
}

// ---- Record ------------------------------------------------------------------------------------

std::map<std::string, std::string> write(CProduct& product) {
    MemorySerializer writer(0);
    product.serialize(writer);
    return writer.values();
}

TEST(CPathBasedBlock, aBlockIsReadBackAsWritten) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    block->setThickness(0.75f);
    block->setContourFlatnessKoef(0.3f);
    block->setMaterialNameAt(2, "side");
    const auto values = write(*block);
    EXPECT_EQ(values.at("thickness"), "0.75");
    EXPECT_EQ(values.at("contourFlatness"), "0.3");

    CObjPointer<CPathBasedBlock> read(new CPathBasedBlock(f.storey.get(), false));
    Reader reader(values);
    read->serialize(reader);
    read->afterLoadEvent(PLAN_VIEW);
    EXPECT_EQ(read->getGUID(), block->getGUID());
    EXPECT_FLOAT_EQ(read->getThickness(), 0.75f);
    EXPECT_FLOAT_EQ(read->getContourFlatnessKoef(), 0.3f);
    EXPECT_EQ(read->getMaterialNameAt(2), "side");
    ASSERT_TRUE(read->getShape(PLAN_VIEW));
    EXPECT_EQ(read->getShape(PLAN_VIEW)->getText(false), block->getShape(PLAN_VIEW)->getText(false));
    EXPECT_EQ(read->getLocation(), block->getLocation());
    EXPECT_TRUE(read->getRepresentations().getFirstRepresentation(ELEVATION_VIEW));

    // A copy has the same outline, thickness and flatness and no extra representations.
    CObjPointer<CProduct> copy = block->clone();
    ASSERT_TRUE(copy && copy->isKindOf(ECI_PathBasedBlock));
    const auto* copied = static_cast<const CPathBasedBlock*>(copy.get());
    EXPECT_NE(copied->getGUID(), block->getGUID());
    EXPECT_EQ(copied->getShape(PLAN_VIEW)->getText(false), block->getShape(PLAN_VIEW)->getText(false));
    EXPECT_NE(copied->getShape(PLAN_VIEW), block->getShape(PLAN_VIEW)) << "its own outline";
    EXPECT_FLOAT_EQ(copied->getThickness(), 0.75f);
    EXPECT_FLOAT_EQ(copied->getContourFlatnessKoef(), 0.3f);
    EXPECT_EQ(copied->getRepresentations().getRepresentations().size(),
              block->getRepresentations().getRepresentations().size());

    // Read again into the same block, it keeps its representations rather than growing new ones.
    const size_t representations = block->getRepresentations().getRepresentations().size();
    Reader again(values);
    block->serialize(again);
    EXPECT_EQ(block->getRepresentations().getRepresentations().size(), representations);
    EXPECT_EQ(block->getShape(PLAN_VIEW)->getText(false), read->getShape(PLAN_VIEW)->getText(false));
}

std::string siteXml(CSite& site) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    site.serialize(*writer);
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

TEST(CPathBasedBlock, aDocumentWithABlockReadsBackToTheSameDocument) {
    ProjectWithStorey first;
    auto block = drawBlock(first, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    block->setThickness(1.25f);
    block->setCustomName("plinth");
    const std::string xml = siteXml(*first.project->getSite());
    ASSERT_NE(xml.find("class=\"PathBasedBlock\""), std::string::npos);

    ProjectWithStorey second;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(xml.data(), xml.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    second.project->getSite()->serialize(*reader);
    EXPECT_EQ(siteXml(*second.project->getSite()), xml);
    CPathBasedBlock* read = nullptr;
    for (const auto& product : second.project->getSite()->findBuilding(0)->findStorey(0)->getProducts())
        if (product && product->isKindOf(ECI_PathBasedBlock))
            read = static_cast<CPathBasedBlock*>(product.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getCustomName(), "plinth");
    EXPECT_FLOAT_EQ(read->getThickness(), 1.25f);
    expectRect(globalBound(*read), 2, 1, 4, 3);
}

TEST(CPathBasedBlock, theStoredFlatnessIsConvertedFromOldDocumentsAndClamped) {
    const struct {
        const char* stored;
        unsigned version;
        float koef;
    } cases[] = {{"0.0055", 278, 0.5f}, {"0.0055", 279, 0.0055f}, {"7", 280, 1.0f},  {"-3", 280, 0.0f},
                 {"0.5", 200, 1.0f},    {"0.0005", 200, 0.0f},    {"nan", 280, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " at version " + std::to_string(c.version));
        ProjectWithStorey f;
        CObjPointer<CPathBasedBlock> block(new CPathBasedBlock(f.storey.get(), false));
        Reader reader(std::map<std::string, std::string>{{"contourFlatness", c.stored}}, c.version);
        block->serialize(reader);
        EXPECT_NEAR(block->getContourFlatnessKoef(), c.koef, 1e-5f);
    }
}

TEST(CPathBasedBlock, aThicknessThatIsNoUsableNumberIsRefusedAndTheDefaultStays) {
    for (const char* stored : {"nan", "inf", "-inf", "thick", ""}) {
        SCOPED_TRACE(stored);
        ProjectWithStorey f;
        CObjPointer<CPathBasedBlock> block(new CPathBasedBlock(f.storey.get(), false));
        Reader reader(std::map<std::string, std::string>{{"thickness", stored}});
        testing::internal::CaptureStderr();
        block->serialize(reader);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(block->getThickness(), 0.2f);
        EXPECT_NE(log.find("of \"thickness\" is no number"), std::string::npos) << log;
    }
    ProjectWithStorey f;
    CObjPointer<CPathBasedBlock> block(new CPathBasedBlock(f.storey.get(), false));
    Reader reader(std::map<std::string, std::string>{{"thickness", "0"}});
    block->serialize(reader);
    EXPECT_FLOAT_EQ(block->getThickness(), 0.0001f) << "raised to the smallest thickness";
}

// ---- Mesh --------------------------------------------------------------------------------------

TEST(CPathBasedBlock, aDragSnapsFromTheBoundsCornersOrTheNeighbouringVertices) {
    ProjectWithStorey f;
    CObjPointer<CPathBasedBlock> block = drawBlock(f, {{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    ASSERT_TRUE(block);
    CView2DBaseResourcer plan(f.project.get(), f.project->getViewContext(PLAN_VIEW));
    struct Case {
        int handle;
        std::vector<CXPoint> wanted;
    };
    const Case cases[] = {{0, {{1, 1}, {4, 1}, {4, 3}, {1, 3}}},
                          {5, {{1, 1}, {4, 1}, {4, 3}, {1, 3}}},
                          {10, {{1, 3}, {4, 1}}},
                          {12, {{4, 1}, {1, 3}}},
                          {13, {{4, 3}, {1, 1}}},
                          {14, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        std::vector<CXPoint> points;
        EXPECT_EQ(block->collectStartPointsForSnapingToBaseMetric(c.handle, &plan, points), !c.wanted.empty());
        ASSERT_EQ(points.size(), c.wanted.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.wanted[i].x, 1e-4f);
            EXPECT_NEAR(points[i].y, c.wanted[i].y, 1e-4f);
        }
    }
    std::vector<CXPoint> points;
    EXPECT_FALSE(block->collectStartPointsForSnapingToBaseMetric(0, nullptr, points));
    EXPECT_TRUE(points.empty());
}

TEST(CPathBasedBlock, aDragShowsTheBoundsSidesOrTheSidesMeetingAtTheVertex) {
    ProjectWithStorey f;
    CObjPointer<CPathBasedBlock> block = drawBlock(f, {{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    ASSERT_TRUE(block);
    CView2DBaseResourcer plan(f.project.get(), f.project->getViewContext(PLAN_VIEW));
    const int last = block->getLastBindingIndex(PLAN_VIEW);
    ASSERT_EQ(last, 3);
    struct Case {
        int handle;
        std::vector<std::pair<int, int>> wanted;
    };
    const Case cases[] = {{2, {{last + 1, last + 2}, {last + 2, last + 3}}},
                          {10, {{0, 3}, {0, 1}}},
                          {13, {{3, 2}, {3, 0}}},
                          {8, {}},
                          {9, {}},
                          {14, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        plan.removeAllOperMeasurements();
        block->addOperMeasurements(&plan, c.handle);
        ASSERT_EQ(plan.getOperMeasurements().size(), c.wanted.size());
        for (size_t i = 0; i < c.wanted.size(); ++i) {
            const CMeasurement* m = plan.getOperMeasurements()[i].get();
            EXPECT_EQ(m->getLimit(0)->getProduct().get(), block.get());
            EXPECT_EQ(m->getLimit(0)->getBindingIndex(), c.wanted[i].first);
            EXPECT_EQ(m->getLimit(1)->getBindingIndex(), c.wanted[i].second);
        }
    }
    // The bounds' left and top sides measure the block's depth and width.
    plan.removeAllOperMeasurements();
    block->addOperMeasurements(&plan, 0);
    ASSERT_EQ(plan.getOperMeasurements().size(), 2u);
    EXPECT_NEAR(block->getMeasurementPointAt(last + 1).distance(block->getMeasurementPointAt(last + 2)), 2.0f, 1e-4f);
    EXPECT_NEAR(block->getMeasurementPointAt(last + 2).distance(block->getMeasurementPointAt(last + 3)), 3.0f, 1e-4f);

    plan.removeAllOperMeasurements();
    block->addOperMeasurements(nullptr, 0);
    CView2DBaseResourcer elevation(f.project.get(), f.project->getViewContext(ELEVATION_VIEW));
    block->addOperMeasurements(&elevation, 0);
    EXPECT_TRUE(elevation.getOperMeasurements().empty());
}

TEST(CPathBasedBlock, aBlockHasNoEndGuidesNorElevationDimensionsOfAPanel) {
    ProjectWithStorey f;
    CObjPointer<CPathBasedBlock> block = drawBlock(f, {{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    ASSERT_TRUE(block);
    CGuide first, second;
    EXPECT_FALSE(block->getEndGuides(first, second, 0, nullptr));
    EXPECT_EQ(block->translateEVIndexToMeasurementIndex(0, 0), -1);
}

class BlockMesh : public OgreHeadlessTest {
protected:
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }
};

TEST_F(BlockMesh, aBlockIsItsOutlineExtrudedByItsThicknessWithTopBottomAndSides) {
    ProjectWithStorey f;
    auto block = drawBlock(f, {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
    ASSERT_TRUE(block);
    block->setThickness(0.5f);
    Ogre::MeshPtr mesh = makeEmptyMesh("block");
    ASSERT_TRUE(CMeshGenerator::createPathBasedBlockMesh(mesh.get(), block.get()));
    EXPECT_EQ(subMeshNames(*mesh), (std::vector<std::string>{"0", "1", "2"}));
    const std::vector<SubMeshContents> subs = readSubMeshes(*mesh);
    Ogre::Vector3 low(1e30f), high(-1e30f);
    for (const SubMeshContents& sub : subs) {
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
        low.makeFloor(sub.low());
        high.makeCeil(sub.high());
    }
    // In the block's own space: the bounds start at the origin.
    EXPECT_TRUE(low.positionEquals({0, 0, 0}, 1e-5f)) << low;
    EXPECT_TRUE(high.positionEquals({4, 3, 0.5f}, 1e-5f)) << high;
    for (const Ogre::Vector3& n : findSubMesh(subs, "0")->normals)
        EXPECT_TRUE(n.positionEquals({0, 0, 1}, 1e-5f));
    for (const Ogre::Vector3& n : findSubMesh(subs, "1")->normals)
        EXPECT_TRUE(n.positionEquals({0, 0, -1}, 1e-5f));
    mesh.reset();

    // A block hanging below its outline still turns every face outwards, its top up.
    block->setThickness(-0.5f);
    Ogre::MeshPtr hanging = makeEmptyMesh("hanging");
    ASSERT_TRUE(CMeshGenerator::createPathBasedBlockMesh(hanging.get(), block.get()));
    low = Ogre::Vector3(1e30f), high = Ogre::Vector3(-1e30f);
    const std::vector<SubMeshContents> hangingSubs = readSubMeshes(*hanging);
    for (const SubMeshContents& sub : hangingSubs) {
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
        low.makeFloor(sub.low());
        high.makeCeil(sub.high());
    }
    EXPECT_TRUE(low.positionEquals({0, 0, -0.5f}, 1e-5f)) << low;
    EXPECT_TRUE(high.positionEquals({4, 3, 0}, 1e-5f)) << high;
    for (const Ogre::Vector3& p : findSubMesh(hangingSubs, "0")->positions)
        EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    const SubMeshContents* sides = findSubMesh(hangingSubs, "2");
    ASSERT_TRUE(sides);
    for (size_t k = 0; k < sides->positions.size(); ++k) {
        const Ogre::Vector3 out = sides->positions[k] - Ogre::Vector3(2.0f, 1.5f, sides->positions[k].z);
        EXPECT_GT(out.dotProduct(sides->normals[k]), 0.0f) << "the sides face away from the body";
    }
    hanging.reset();

    // A block of no outline has no mesh; one of the least thickness is only its two lids.
    CObjPointer<CPathBasedBlock> empty(new CPathBasedBlock(f.storey.get(), true));
    Ogre::MeshPtr none = makeEmptyMesh("none");
    EXPECT_FALSE(CMeshGenerator::createPathBasedBlockMesh(none.get(), empty.get()));
    block->setThickness(0.0f);
    Ogre::MeshPtr flat = makeEmptyMesh("flat");
    ASSERT_TRUE(CMeshGenerator::createPathBasedBlockMesh(flat.get(), block.get()));
    EXPECT_EQ(subMeshNames(*flat), (std::vector<std::string>{"0", "1"}));
}

} // namespace

/*
 * Exercises CFurniture through a storey scene: its representations, sizes, flips, imports,
 * placeholders for missing files, resize handles, drawing and locked moves. The FurnitureScene
 * fixture builds meshes with exact bounds, so the tests can compare sizes and positions with plain
 * numbers. Most pieces come from sofa(), which creates the furniture with an identity placement
 * and then places the product, keeping mesh geometry and product placement apart. The tests that
 * draw follow a fixed order: place the piece, refresh its bounding box, cache its view bounds,
 * draw into a bitmap and read pixels back.
 */
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/View3D/CLight.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillotest {
namespace {

class FurnitureScene : public ElementScene {
protected:
    // A 2 x 2 mesh of `subMeshes` triangles, 0.03 high, with its box as it is: the engine pads it.
    Ogre::MeshPtr exactMesh(const std::string& name, size_t subMeshes) {
        // The vector holds `subMeshes` empty material names, one for each sub-mesh, so the count
        // passed in is also the number of material slots a furniture should report.
        Ogre::MeshPtr m = mesh(name, std::vector<std::string>(subMeshes), 2.0f);
        // Passing false turns off Ogre's padding of the bounds. With padding, a width expected to
        // be exactly 2 would come out slightly larger, and the scales derived from it would be off
        // too.
        m->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 2, 2, 0.03f), false);
        return m;
    }

    // A furniture on a 2 x 2 mesh (0.03 high) placed at (5, 3), turned by `turn` about z.
    CObjPointer<CFurniture> sofa(float turn = 0.0f) {
        // The creation placement stays at identity, and the real one is set on the product
        // afterwards. The mesh box therefore remains 0..2 in the furniture's own space, whatever
        // the location and turn.
        CObjPointer<CFurniture> furniture = CFurniture::createImpl(storey.get(), "Sofa.mesh", exactMesh("Sofa.mesh", 3),
                                                                   CPlacement(), "Sofa.svg", 1.0f, false);
        furniture->setPlacementData(CPlacement(Ogre::Vector3(5, 3, 0), Ogre::Quaternion(Ogre::Radian(turn), Ogre::Vector3::UNIT_Z),
                                               Ogre::Vector3::UNIT_SCALE));
        return furniture;
    }
};

TEST_F(FurnitureScene, isAnElementWithThreeRepresentationsAndMaterialSlotsFromItsMesh) {
    auto furniture = sofa();
    // Walks through every class id up to ECI_Last, so the test also fails when the furniture
    // claims a kind it should not have, not just when one of the four expected kinds is absent.
    for (unsigned id = 0; id <= ECI_Last; ++id)
        EXPECT_EQ(furniture->isKindOf(EClassIdentification(id)),
                  id == ECI_Root || id == ECI_Product || id == ECI_Element || id == ECI_Furniture)
            << id;
    EXPECT_EQ(furniture->getMaterialNamesCount(), 3u) << "one slot a sub-mesh";
    const CRepresentation* elevation = furniture->getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    ASSERT_NE(elevation, nullptr);
    ASSERT_EQ(elevation->getItems().size(), 2u);
    int paths = 0, automaticPictures = 0;
    for (const auto& item : elevation->getItems()) {
        // Each condition adds 0 or 1. The elevation must hold one hand-made path and one automatic
        // picture, in either order, which is why the items are counted instead of being checked by
        // index.
        paths += item->getRepresentType() == ERIT_BezierPath && !item->isAutomatic();
        automaticPictures += item->getRepresentType() == ERIT_VectorImage && item->isAutomatic();
    }
    EXPECT_EQ(paths, 1);
    EXPECT_EQ(automaticPictures, 1);
    ASSERT_NE(elevation->getDrawingInfo(0), nullptr);
    // Masking with both bits and comparing with kStroke alone checks two things at once: the
    // stroke bit is set and the fill bit is clear.
    EXPECT_EQ(elevation->getDrawingInfo(0)->m_flags & (CDrawingInfo::kStroke | CDrawingInfo::kFill), CDrawingInfo::kStroke);

    // Records the product that reaches the fallback. A furniture visited alone must end up there
    // with its own pointer, as this visitor overrides nothing more specific.
    struct Visitor : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override { visited = product; }
        CProduct* visited = nullptr;
    } visitor;
    furniture->visit(&visitor, CVisitor::kVisitAlone);
    EXPECT_EQ(visitor.visited, furniture.get());
}

TEST_F(FurnitureScene, sizesFollowTheMeshBoxAndItsScale) {
    auto furniture = sofa();
    EXPECT_FLOAT_EQ(furniture->getWidth(), 2.0f);
    EXPECT_FLOAT_EQ(furniture->getDepth(), 2.0f);
    EXPECT_NEAR(furniture->getHeight(), 0.03f, 1e-6f);
    // Setting a size changes the scale and leaves the mesh alone: 3 / 2 gives a scale of 1.5 in x.
    EXPECT_TRUE(furniture->_setWidth(3.0f));
    EXPECT_FLOAT_EQ(furniture->getScale().x, 1.5f);
    EXPECT_TRUE(furniture->_setDepth(0.0f));
    EXPECT_FLOAT_EQ(furniture->getScale().y, 1.0f) << "a zero size keeps the scale 1";
    // The mesh is 0.03 high, so this doubles the z scale. The sort height has to follow the scaled
    // height and not that of the mesh.
    EXPECT_TRUE(furniture->_setHeight(0.06f));
    EXPECT_NEAR(furniture->getSortHeight(), 0.06f, 1e-6f);

    // Dimension points: the plan corners, then the box corners.
    EXPECT_EQ(furniture->getMeasurementPointAt(2), Ogre::Vector3(2, 2, 0));
    EXPECT_EQ(furniture->getMeasurementPointAt(4), Ogre::Vector3(0, 0, 0));
    // Points are given in the unscaled space of the mesh: this one is still at 0.03 although the
    // furniture is now 0.06 high. Indices 0 to 3 are plan corners and 4 to 11 box corners; 12 is
    // past the end and gives zero.
    EXPECT_NEAR(furniture->getMeasurementPointAt(11).z, 0.03f, 1e-6f);
    EXPECT_EQ(furniture->getMeasurementPointAt(12), Ogre::Vector3::ZERO);
    EXPECT_EQ(furniture->getFirstBindingIndex(ELEVATION_VIEW), 4);
    // The dimension tools find the nearest plan corner in the parent's space (3 x 2 now), within
    // reach.
    CObjPointer<CProduct> bound;
    // Starts at a value that no distance can have, so the check further down proves that the call
    // wrote its result.
    float distance = -1;
    // Corner 2 is (2, 2) in the mesh. Scaled by (1.5, 1) it becomes (3, 2), and the location (5,
    // 3) brings it to (8, 5). The query point is 0.1 away, inside the reach of 0.2.
    EXPECT_EQ(furniture->getMeasurementBind(bound, 0.2f, Ogre::Vector3(8.1f, 5.0f, 0), nullptr, distance), 2);
    EXPECT_EQ(bound.get(), furniture.get());
    EXPECT_NEAR(distance, 0.1f, 1e-4f);
    // The nearest corner is (5, 3), about 1.41 away, so nothing is within reach and the index is
    // -1.
    EXPECT_EQ(furniture->getMeasurementBind(bound, 0.2f, Ogre::Vector3(6, 4, 0), nullptr, distance), -1);
    EXPECT_EQ(furniture->getLastBindingIndex(PLAN_VIEW), 3);
}

TEST_F(FurnitureScene, flipSidesTwiceReturnsAndEachFlipKeepsTheGroundCovered) {
    auto furniture = sofa(0.3f);
    // Direction, location and world box are read before the first flip, because both flips are
    // measured against this starting state.
    const Ogre::Quaternion start = furniture->getDirection();
    const Ogre::Vector3 location = furniture->getLocation();
    const Ogre::AxisAlignedBox before = furniture->getGlobalAABB(0);
    ASSERT_TRUE(furniture->flipSides());
    // The box centres sum (2, 2) turned by the direction.
    EXPECT_TRUE(furniture->getLocation().positionEquals(location + start * Ogre::Vector3(2, 2, 0), 1e-4f));
    const Ogre::AxisAlignedBox after = furniture->getGlobalAABB(0);
    // Turning the rectangle by half a turn about its own centre maps it onto itself, so the world
    // box may not change although the location has jumped to the opposite corner. The 0.3 turn
    // makes sure that the shift follows the direction and not the world axes.
    EXPECT_TRUE(after.getMinimum().positionEquals(before.getMinimum(), 1e-4f));
    EXPECT_TRUE(after.getMaximum().positionEquals(before.getMaximum(), 1e-4f));
    ASSERT_TRUE(furniture->flipSides());
    EXPECT_TRUE(furniture->getLocation().positionEquals(location, 1e-4f));
    // Quaternions q and -q describe the same rotation, and two half turns can end in -q. Taking
    // the absolute value of the dot product accepts both.
    EXPECT_NEAR(std::fabs(furniture->getDirection().Dot(start)), 1.0f, 1e-5f);
}

TEST_F(FurnitureScene, flipsMirrorTheMeshThePlanAndTheCarriedLightsOnTheirOwnAxis) {
    auto furniture = sofa();
    CObjPointer<CLight> light(new CLight);
    // The light sits off the centre of the 2 x 2 box, so mirroring about the furniture's origin (y
    // becomes -1.5) can be told from mirroring about the box centre (y would become 0.5).
    light->setPosition(Ogre::Vector3(0.5f, 1.5f, 0.02f));
    light->setDirection(Ogre::Vector3(1, 1, -1));
    furniture->addLight(light.get());
    const Ogre::AxisAlignedBox box = furniture->getLocalAABB(0);

    ASSERT_TRUE(furniture->flipY());
    EXPECT_EQ(light->getPosition(), Ogre::Vector3(0.5f, -1.5f, 0.02f)) << "the y flip mirrors the light in y";
    EXPECT_LT(light->getDirection().y, 0.0f);
    EXPECT_GT(light->getDirection().x, 0.0f);
    EXPECT_EQ(furniture->getPlanView2DFlips(), uint32_t(CRepresentItem::kMirrorY));
    // Mirroring alone would move the y range 0..2 to -2..0. An unchanged box shows that the flip
    // also shifts the mesh back to where it was.
    const Ogre::AxisAlignedBox mirrored = furniture->getLocalAABB(0);
    EXPECT_TRUE(mirrored.getMinimum().positionEquals(box.getMinimum(), 1e-5f)) << "the mesh stays where it stood";
    EXPECT_TRUE(mirrored.getMaximum().positionEquals(box.getMaximum(), 1e-5f));

    ASSERT_TRUE(furniture->flipX());
    EXPECT_EQ(light->getPosition(), Ogre::Vector3(-0.5f, -1.5f, 0.02f));
    EXPECT_EQ(furniture->getPlanView2DFlips(), uint32_t(CRepresentItem::kMirrorX | CRepresentItem::kMirrorY));
    // Flips undo themselves, so a second one on each axis restores the start. The checks below on
    // the flip flags and on the scale and position of the 3D item rely on this.
    furniture->flipX();
    furniture->flipY();
    EXPECT_EQ(light->getPosition(), Ogre::Vector3(0.5f, 1.5f, 0.02f));
    // A copy carries lights of its own at the same places.
    CObjPointer<CProduct> copy = furniture->clone();
    const CLightOwner* copied = copy->asLightOwner();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->getLightsCount(), 1u);
    // Different pointers with equal positions: the clone owns its lights, so editing one piece
    // leaves the lights of the other alone.
    EXPECT_NE(copied->getLightAt(0), light.get());
    EXPECT_EQ(copied->getLightAt(0)->getPosition(), light->getPosition());
    EXPECT_EQ(furniture->getPlanView2DFlips(), 0u);
    const auto* item = dynamic_cast<CRepresentItem3D*>(furniture->getFirstRepresentItem(MODEL_VIEW));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_TRUE(item->getPosition().positionEquals(Ogre::Vector3::ZERO, 1e-5f));
}

TEST_F(FurnitureScene, anImportedFurnitureTakesItsFlipsIntoTheMeshAndKeepsThemAcrossAReload) {
    // Registers the mesh under the name that the importer is given below; createForImporter()
    // receives a name and no mesh pointer.
    exactMesh("Lamp.mesh", 1);
    Ogre::MeshPtr mirroredMesh;
    // What counts is whether the number of negative axes is odd. (-1, 2, 1) and (1, 1, -3) have
    // one each and mirror the shape, while (-1, -1, 1) has two, which a rotation can express
    // without a mirrored mesh.
    const struct {
        Ogre::Vector3 scale;
        bool mirrored;
    } cases[] = {
        {Ogre::Vector3(-1, 2, 1), true},
        {Ogre::Vector3(1, 1, -3), true},
        {Ogre::Vector3(-1, -1, 1), false}, // two flips are a half turn
        {Ogre::Vector3(1, 2, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale);
        const CPlacement placement(Ogre::Vector3(1, 2, 0), Ogre::Quaternion::IDENTITY, c.scale);
        CObjPointer<CFurniture> furniture =
            CFurniture::createForImporter(storey.get(), "Lamp.mesh", placement, "Lamp.svg", 1.0f);
        ASSERT_NE(furniture, nullptr);
        auto* item = dynamic_cast<CRepresentItem3D*>(furniture->getFirstRepresentItem(MODEL_VIEW));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->get3DMesh());
        const Ogre::AxisAlignedBox box = item->get3DMesh()->getBounds();
        // A mesh mirrored in x spans -2..0, so its minimum is negated to give 2; an unmirrored one
        // spans 0..2. The z flip is also expected as an x mirror, since it equals one combined
        // with a half turn about y.
        EXPECT_FLOAT_EQ(c.mirrored ? -box.getMinimum().x : box.getMaximum().x, 2.0f) << "the mesh itself is mirrored";
        EXPECT_EQ((item->getFlags() & CRepresentItem::kMirrorX) != 0, c.mirrored);
        EXPECT_EQ(item->getFlags() & CRepresentItem::kUseLodMesh, 0u) << "an import starts at full detail";
        // With the flip moved into the mesh, the item carries what remains of the placement:
        // positive scale factors and a matching direction. Applying the original scale as well
        // would mirror the shape twice.
        const CPlacement plain = placement.withoutFlips();
        EXPECT_EQ(item->getScale(), plain.m_scale);
        EXPECT_TRUE(item->getOrientation().equals(plain.m_direction, Ogre::Radian(1e-4f)));
        EXPECT_EQ(furniture->getScale(), Ogre::Vector3::UNIT_SCALE) << "the product stays at identity";

        // Kept to compare by pointer after the reload: the item has to find the same mesh object
        // again, not an equal copy or the unmirrored mesh.
        const Ogre::MeshPtr imported = item->get3DMesh();
        ASSERT_TRUE(item->loadExternal()) << "as a document read back does";
        EXPECT_EQ(item->get3DMesh(), imported) << "the same variant of the mesh";
        if (c.mirrored)
            mirroredMesh = imported;
    }
    ASSERT_TRUE(mirroredMesh);
    // The mirrored variant comes out of the import and not from exactMesh(), so the test removes
    // it from the mesh manager itself. The assertion before it guards against passing a null
    // pointer.
    Ogre::MeshManager::getSingleton().remove(mirroredMesh);
}

TEST_F(FurnitureScene, aMissingMeshShowsTheMissingObjectSymbolAndKeepsTheSymbolName) {
    auto symbol = std::make_shared<CXBezierPath>();
    symbol->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    // The symbol has to be registered before the furniture is created, because creation already
    // looks for it to stand in for the missing piece.
    ASSERT_TRUE(CXNamedBezierPathes::registerWithName(symbol, CFurniture::kMissingObjectSymbol));
    CObjPointer<CFurniture> furniture =
        CFurniture::create(storey.get(), "NoSuchMesh.mesh", "Chair.svg", 1.0f, false);
    ASSERT_NE(furniture, nullptr) << "the product is kept";
    const auto* model = dynamic_cast<CRepresentItem3D*>(furniture->getFirstRepresentItem(MODEL_VIEW));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isMissing3DMesh());
    EXPECT_EQ(model->getName(), "NoSuchMesh.mesh");
    // The placeholder stands in for it in 3D but lends the furniture none of its materials.
    ASSERT_TRUE(model->get3DMesh());
    EXPECT_EQ(model->get3DMesh()->getName(), CRepresentItem3D::kPlaceholderMeshName);
    // Counting the placeholder's materials would offer slots that do not belong to this furniture,
    // so the number stays zero although a mesh is present.
    EXPECT_EQ(furniture->getMaterialNamesCount(), 0u);
    const CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_EQ(plan->getItems().size(), 1u);
    const auto* shown = dynamic_cast<const CRepresentItemVectorImage*>(plan->getItems().front().get());
    ASSERT_NE(shown, nullptr);
    // The shape shown is the registered symbol itself, while the item keeps the requested file
    // name. Storing the symbol's name instead would lose the reference to Chair.svg on the next
    // save.
    EXPECT_EQ(shown->get2DShape(), symbol);
    EXPECT_EQ(shown->getName(), "Chair.svg") << "what the document saves";

    // A document read back keeps it the same way.
    furniture->afterLoadEvent(PLAN_VIEW);
    // The item is fetched again after the load event instead of reusing `shown`, so the check sees
    // whatever the plan holds now.
    const auto* reloaded = dynamic_cast<const CRepresentItemVectorImage*>(plan->getItems().front().get());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getName(), "Chair.svg");
}

TEST_F(FurnitureScene, aSymbolThatCannotBeShownBecomesACrossedRectangle) {
    auto furniture = CFurniture::createImpl(storey.get(), "Box.mesh", exactMesh("Box.mesh", 1), CPlacement(),
                                            "NoSuchSymbol.png", 1.0f, false);
    const CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_EQ(plan->getItems().size(), 1u);
    const auto* cross = dynamic_cast<const CRepresentItemBezierPath*>(plan->getItems().front().get());
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->getName(), "NoSuchSymbol.png");
    ASSERT_NE(cross->getShape(), nullptr);
    const CXRect bounds = cross->getShape()->getBounds();
    EXPECT_FLOAT_EQ(bounds.size.width, 2.0f);
    EXPECT_FLOAT_EQ(bounds.size.height, 2.0f);
}

// A document may store a piece's automatic outline alone. When its mesh is missing there is no
// outline to trace: a crossed rectangle goes behind the automatic item and is what the plan shows.
TEST_F(FurnitureScene, aMissingMeshBehindAnAutomaticOutlineShowsACrossedRectangle) {
    CObjPointer<CFurniture> furniture = CFurniture::create(storey.get(), "NoSuchMesh.mesh", "", 1.0f, false);
    storey->addProduct(furniture.get());
    ASSERT_TRUE(furniture->setAutoRepresentationUsage(PLAN_VIEW, 2));
    CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    // Runs from the back because removing an item shifts those behind it. The test `i-- > 0`
    // compares before it decrements, so the unsigned index stops at 0 and is not used after
    // wrapping.
    for (unsigned i = unsigned(plan->getItems().size()); i-- > 0;)
        if (!plan->getItems()[i]->isAutomatic())
            plan->removeItemAt(i, true);
    ASSERT_EQ(plan->getItems().size(), 1u);

    furniture->afterLoadEvent(PLAN_VIEW);
    ASSERT_EQ(plan->getItems().size(), 2u);
    EXPECT_TRUE(plan->getItems()[0]->isAutomatic()) << "the automatic item keeps its kind and place";
    EXPECT_EQ(plan->getItems()[0]->getRepresentType(), ERIT_VectorImage);
    const auto* cross = dynamic_cast<const CRepresentItemBezierPath*>(plan->getItems()[1].get());
    ASSERT_NE(cross, nullptr);
    EXPECT_FALSE(cross->isAutomatic());

    // Drawn at ten model units a metre: the middle of the rectangle lies on both diagonals.
    furniture->setPlacementData(CPlacement(Ogre::Vector3(10, 10, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3(10, 10, 1)));
    CObjPointer<CViewContext> context = planContext(1.0f);
    TestViewResourcer view(project.get(), context.get());
    view.setUpdateRect(CXRect(0, 0, 64, 64));
    // The order matters: the bounding box is refreshed first, the view bounds are cached from it,
    // and both the sampling point and the drawing come after that.
    furniture->updateBoundBoxIfInvalid();
    cacheViewBounds(*furniture, view);
    const CXRect bound = furniture->getCached2DBound();
    // Guards the pixel test: if the rectangle were only a pixel or two wide, its border could
    // supply the ink and the diagonals would go untested.
    ASSERT_GT(bound.size.width, 2.0f);
    CX2DContextNative bitmap(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    furniture->draw(&bitmap, &view);
    const std::shared_ptr<CXPixelBuffer> pixels = bitmap.getCGImage()->getNativeImage();
    const int x = int(bound.origin.x + bound.size.width / 2), y = int(bound.origin.y + bound.size.height / 2);
    uint32_t ink = 0;
    // Takes the strongest alpha of a 3 x 3 block, as rounding and antialiasing may put the
    // crossing next to the computed pixel. Rows are counted from the other end than the drawing's
    // y, hence height - 1 - y, and the shift by 24 leaves the alpha byte.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            ink = std::max(ink, pixels->getPixel(x + dx, pixels->getHeight() - 1 - (y + dy)) >> 24);
    EXPECT_GT(ink, 64u) << "the crossing of the diagonals";
}

TEST_F(FurnitureScene, resizeHandlesChangeTheScaleKeepingTheOppositeCorner) {
    auto furniture = sofa();
    // Handle 1 (top right, at (7, 5)) dragged to (8, 6).
    EXPECT_EQ(furniture->moveXYControlTo(1, CXPoint(8, 6), nullptr), 1);
    EXPECT_NEAR(furniture->getWidth(), 3.0f, 1e-4f);
    EXPECT_NEAR(furniture->getDepth(), 3.0f, 1e-4f);
    EXPECT_TRUE(furniture->getLocation().positionEquals(Ogre::Vector3(5, 3, 0), 1e-4f));
    // Handle 3 dragged beyond the opposite corner stops at the smallest size, the corner at
    // (8, 6) staying where it is.
    EXPECT_EQ(furniture->moveXYControlTo(3, CXPoint(9, 7), nullptr), 3);
    EXPECT_NEAR(furniture->getWidth(), 0.0095f, 1e-5f);
    // Going past the corner would give a size of -1. The size is held at 0.0095 instead, and the
    // location becomes (8, 6) minus that size, so the fixed corner does not drift.
    EXPECT_TRUE(furniture->getLocation().positionEquals(Ogre::Vector3(8 - 0.0095f, 6 - 0.0095f, 0), 1e-4f));

    // Locking the width alone is enough to refuse a drag that would change both width and depth:
    // the call returns -1 and the whole scale stays as it was.
    furniture->setSizeLock(EAC_Width);
    const Ogre::Vector3 scale = furniture->getScale();
    EXPECT_EQ(furniture->moveXYControlTo(1, CXPoint(20, 20), nullptr), -1);
    EXPECT_EQ(furniture->getScale(), scale) << "a size-locked furniture keeps its size";
}

TEST_F(FurnitureScene, drawsItsPlanSymbolUnlessItIsACeilingLampTheProjectHides) {
    auto furniture = CFurniture::createImpl(storey.get(), "Lamp.mesh", exactMesh("Lamp.mesh", 1), CPlacement(),
                                            "NoSuchSymbol.png", 1.0f, false);
    storey->addProduct(furniture.get());
    CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    plan->addDrawingInfo();
    CDrawingInfo* info = plan->getDrawingInfo(0);
    // Fill alone with an opaque colour makes the inside of the rectangle fully covered, so a
    // sample there reads 255 when drawn and 0 when hidden, with nothing in between.
    info->m_flags = CDrawingInfo::kFill;
    info->m_fillColor = CXColor(0, 0, 1, 1);
    // Twenty model units a side, so that the crossed rectangle covers pixels.
    furniture->setPlacementData(CPlacement(Ogre::Vector3(10, 10, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3(10, 10, 1)));
    CObjPointer<CViewContext> context = planContext(1.0f);
    TestViewResourcer view(project.get(), context.get());
    view.setUpdateRect(CXRect(0, 0, 64, 64));
    furniture->updateBoundBoxIfInvalid();
    cacheViewBounds(*furniture, view);
    const auto alphaAt = [](const CX2DContextNative& bitmap, int x, int y) {
        const std::shared_ptr<CXPixelBuffer> pixels = bitmap.getCGImage()->getNativeImage();
        return pixels->getPixel(x, pixels->getHeight() - 1 - y) >> 24;
    };
    // Uses a new bitmap on every call, so ink from an earlier drawing cannot hide that the lamp
    // was left out. The rectangle covers 10 to 30 model units on both axes, with its centre at
    // (20, 20).
    const auto drawn = [&] {
        CX2DContextNative bitmap(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        furniture->draw(&bitmap, &view);
        return alphaAt(bitmap, 20, 20);
    };
    EXPECT_EQ(drawn(), 255u);

    // Hung from the ceiling and carrying a light, it is a ceiling lamp.
    CObjPointer<CLight> light(new CLight);
    furniture->addLight(light.get());
    // Clears all sides before setting the top, so that no other gluing side influences the lamp
    // type.
    furniture->setGluedBy(EGBT_AllSides, false);
    furniture->setGluedBy(EGBT_Top, true);
    // Must hold before the project setting is tried; a piece of another lamp type would make the
    // hidden case meaningless.
    ASSERT_EQ(furniture->getLampType(), 3);
    project->setShowCeilingLamps(false);
    EXPECT_EQ(drawn(), 0u);
    project->setShowCeilingLamps(true);
    EXPECT_EQ(drawn(), 255u);
}

TEST_F(FurnitureScene, movesKeepToTheAxesItsGluingAndElevationLockLeaveFree) {
    // The quarter turn separates the furniture's own axes from those of the world, which shows in
    // which space a locked axis is applied.
    auto furniture = sofa(std::numbers::pi_v<float> / 2);
    const Ogre::Vector3 delta(1, 2, 3);
    EXPECT_EQ(furniture->getAdjusted3DMoveDelta(delta), delta) << "nothing locked";
    // The lock is added to the flags already set, so the other options survive. It removes the z
    // part of the move: (1, 2, 3) becomes (1, 2, 0).
    furniture->setOptionFlags(furniture->getOptionFlags() | CProduct::OF_ElevationLocked);
    EXPECT_TRUE(furniture->getAdjusted3DMoveDelta(delta).positionEquals(Ogre::Vector3(1, 2, 0), 1e-5f));
    // Glued by its left side: no move along its own x, which the quarter turn lays along y.
    furniture->setGluedBy(EGBT_Left, true);
    EXPECT_TRUE(furniture->getAdjusted3DMoveDelta(delta).positionEquals(Ogre::Vector3(1, 0, 0), 1e-5f));
    // The front side locks the furniture's own y, which the quarter turn lays along world x. With
    // y and z already locked, nothing of the move remains.
    furniture->setGluedBy(EGBT_Front, true);
    EXPECT_EQ(furniture->getAdjusted3DMoveDelta(delta), Ogre::Vector3::ZERO);
}

} // namespace
} // namespace quillotest

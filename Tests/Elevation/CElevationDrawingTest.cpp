// What the elevation draws: the outline lists of both layers and the pictures rendered off screen,
// probed at mapped points.
#include "Core/Elevation/CElevationDrawingContoursFinderVisitor.h"

#include "Core/Elevation/CView2DElevationRenderResourcer.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CWalkman2D.h"
#include "Tests/Elevation/ElevationFixture.h"
#include "Tests/Support/PdfPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace zelkcore;
using namespace quillotest;

using List = CElevationDrawingContoursFinderVisitor::List;

std::vector<const ElevationDrawingStruct*> entriesOf(const List& list, const CProduct* product) {
    std::vector<const ElevationDrawingStruct*> found;
    for (const ElevationDrawingStruct& entry : list)
        if (entry.product.get() == product)
            found.push_back(&entry);
    return found;
}

TEST(CElevationDrawingContours, theHostsSideComesLastOverTheSortedContextFaces) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    const List& passive = fixture.view->getPassiveDrawingContoursList();
    ASSERT_GE(passive.size(), 3u);
    auto last = passive.end();
    const uint16_t flags[] = {0x05, 0x23, 0x02};
    for (uint16_t f : flags) {
        --last;
        EXPECT_EQ(last->product.get(), fixture.middle.get());
        EXPECT_EQ(last->flags, f);
        EXPECT_EQ(last->isHostSide, 1);
        EXPECT_EQ(last->drawingInfoIndex, 1);
    }
    // Before them only the neighbours' faces, farthest first, all drawn faded; no furniture or
    // annotation (entries without outline) in this layer.
    float previous = -1e30f;
    for (auto it = passive.begin(); it != last; ++it) {
        EXPECT_NE(it->product.get(), fixture.middle.get());
        ASSERT_TRUE(it->path);
        EXPECT_EQ(it->flags, 0x1F);
        EXPECT_GE(it->distance, previous);
        previous = it->distance;
    }
    // The neighbours' free end caps at y = -3 face the viewer, 2.9 in front of the face; being
    // exactly as far, they keep the order the building was walked in.
    std::vector<const CProduct*> caps;
    std::vector<float> capDistances;
    for (const ElevationDrawingStruct& entry : passive)
        if (std::fabs(entry.distance - 2.9f) < 1e-3f) {
            caps.push_back(entry.product.get());
            capDistances.push_back(entry.distance);
        }
    ASSERT_EQ(caps.size(), 2u);
    struct WalkOrder : CVisitor {
        std::vector<const CProduct*> walls;
        void visit(CWall* wall, Flags) override { walls.push_back(wall); }
    } walk;
    fixture.storey->getMyBuilding()->visitHierarchy(&walk, CVisitor::Behaviour(58), -1);
    std::erase(walk.walls, fixture.middle.get());
    if (capDistances[0] == capDistances[1])
        EXPECT_EQ(caps, walk.walls);
    else
        EXPECT_LT(capDistances[0], capDistances[1]);
    // The active layer holds the window in the host's plane and no wall face.
    const List& active = fixture.view->getActiveDrawingContoursList();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active.front().product.get(), fixture.window.get());
    EXPECT_EQ(active.front().flags, 0x07);
    EXPECT_EQ(active.front().distance, 0.0f);
    const CXRect window = active.front().path->getBounds();
    EXPECT_NEAR(window.origin.x, 2.5f, 1e-4f);
    EXPECT_NEAR(window.origin.y, 1.0f, 1e-4f);
    EXPECT_NEAR(window.size.width, 1.0f, 1e-4f);
    EXPECT_NEAR(window.size.height, 1.2f, 1e-4f);
    EXPECT_TRUE(entriesOf(passive, fixture.window.get()).empty());
}

TEST(CElevationDrawingContours, panelsWhoseHostsShowNoSideAreDroppedAndSubScenesHaveNoPassiveLayer) {
    ThreeWallsInElevation fixture;
    // A wall in front whose both sides face rooms is not drawn outside; its panel goes with it.
    CObjPointer<CWall> inner = fixture.add(CXPoint(1, -2), CXPoint(3, -2));
    CObjPointer<CWallPanel> panel =
        CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, Ogre::Vector3(1.5f, -2.1f, 0.5f), 0.02f);
    setElevationRect(*panel, 0.5f, 0.5f);
    fixture.storey->addProduct(panel.get());
    inner->setPanelLinked(panel.get(), true);
    // The building's slabs bring the room database up to date once: the hints are set after it.
    fixture.show(1);
    inner->setRoomHintForWallSide(0, 1);
    inner->setRoomHintForWallSide(1, 2);
    fixture.show(1);
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), inner.get()).empty());
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), panel.get()).empty());

    CView2DElevationRenderResourcer render(&fixture.project, fixture.context);
    render.setSubSceneDrawingProductsAndAABox({CObjPointer<CProduct>(fixture.window.get())}, CXRect(0, 0, 6, 3));
    List passive, active;
    CElevationDrawingContoursFinderVisitor(&render, CElevationDrawingContoursFinderVisitor::LM_Passive)
        .getDrawingContoursList(passive);
    CElevationDrawingContoursFinderVisitor(&render, CElevationDrawingContoursFinderVisitor::LM_Active)
        .getDrawingContoursList(active);
    EXPECT_TRUE(passive.empty());
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active.front().product.get(), fixture.window.get());
}

// A roof face standing upright at plan y, its outline's x along +x and y up, its +Z towards -y.
CRoofFace standingFace(unsigned kind, float y, const CXRect& outline) {
    CRoofFace face;
    face.segment = 0;
    face.kind = kind;
    face.transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, -1, y, 0, 1, 0, 0, 0, 0, 0, 1);
    const CXPoint points[] = {outline.origin, {outline.getMaxX(), outline.origin.y},
                              {outline.getMaxX(), outline.getMaxY()}, {outline.origin.x, outline.getMaxY()}};
    face.contour.add_contour(points, 4, 0);
    return face;
}

// A roof side in front of the middle wall: the outer surface of its slope and a fascia at y = -2,
// the inner surface just behind, and a plain cut.
CObjPointer<CRoofSide> addRoofSide(ThreeWallsInElevation& fixture) {
    CObjPointer<CRoofSide> roof(new CRoofSide(fixture.storey, true));
    fixture.storey->addProduct(roof.get());
    roof->setAttributes(CRoofSide::Attributes(1));
    roof->setFaces({standingFace(2, -2.0f, CXRect(1, 0, 2, 1)), standingFace(3, -2.1f, CXRect(1, 0, 2, 1)),
                    standingFace(6, -2.0f, CXRect(4, 0, 1, 0.2f)), standingFace(1, -2.0f, CXRect(0, 0, 1, 1))});
    return roof;
}

void expectBounds(const CXRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.origin.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.size.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.size.height, h, 1e-3f) << what;
}

// Seen from outside, a roof side shows the faces turned to the viewer: its slope's outer surface
// as a face that can carry panels, a fascia greyed without hatch, never the inner surface or cuts.
TEST(CElevationDrawingContours, roofSidesShowTheirOuterFacesToAnOutsideView) {
    ThreeWallsInElevation fixture;
    CObjPointer<CRoofSide> roof = addRoofSide(fixture);
    fixture.show(1);
    ASSERT_EQ(fixture.context->getViewMode(), 0);
    const auto entries = entriesOf(fixture.view->getPassiveDrawingContoursList(), roof.get());
    ASSERT_EQ(entries.size(), 2u);
    const ElevationDrawingStruct* slope = entries[0]->isHostSide ? entries[0] : entries[1];
    const ElevationDrawingStruct* fascia = entries[0]->isHostSide ? entries[1] : entries[0];
    EXPECT_EQ(slope->flags, 0x1F);
    EXPECT_EQ(slope->segmentIndex, 0);
    EXPECT_EQ(slope->drawingInfoIndex, 0);
    EXPECT_NEAR(slope->distance, 1.9f, 1e-3f);
    expectBounds(slope->path->getBounds(), 1, 0, 2, 1, "the slope");
    EXPECT_EQ(fascia->isHostSide, 0);
    EXPECT_EQ(fascia->flags, 0x13);
    expectBounds(fascia->path->getBounds(), 4, 0, 1, 0.2f, "the fascia");
    EXPECT_TRUE(entriesOf(fixture.view->getActiveDrawingContoursList(), roof.get()).empty());
}

// A roof face as the host: its own outline (mirrored, as its draw space turns it half about y)
// white, the face behind it dashed and greyed, then the face hatched, last of all.
TEST(CElevationDrawingContours, aRoofFaceHostIsDrawnOnTopFilledDashedBehindAndHatched) {
    ThreeWallsInElevation fixture;
    CObjPointer<CRoofSide> roof = addRoofSide(fixture);
    fixture.view->setPanelHost(roof.get(), 1, 0);
    ASSERT_EQ(fixture.context->getInspectedProduct(), roof.get());
    fixture.context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(roof.get(), 1)));
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    const List& passive = fixture.view->getPassiveDrawingContoursList();
    ASSERT_GE(passive.size(), 3u);
    auto last = passive.end();
    for (uint16_t flags : {uint16_t(0x05), uint16_t(0x33), uint16_t(0x02)}) {
        --last;
        EXPECT_EQ(last->product.get(), roof.get());
        EXPECT_EQ(last->flags, flags);
        EXPECT_EQ(last->isHostSide, 1);
        EXPECT_EQ(last->segmentIndex, 0);
        EXPECT_EQ(last->drawingInfoIndex, 1);
        expectBounds(last->path->getBounds(), -3, 0, 2, 1, "a host outline");
    }
    // The fascia looks away from the inner surface's viewer.
    EXPECT_EQ(entriesOf(passive, roof.get()).size(), 3u);
}

// A dormer on a roof side in front of the middle wall: the slope's outer face (segment 0) stands
// behind the dormer, yet its bounds reach nearer the viewer than the dormer's front and cheek do,
// so plain distance order would paint the slope over them. The dormer's faces come right after
// their host's face instead, farther first; with the host hidden they fall back to distance order.
TEST(CElevationDrawingContours, dormerFacesFollowTheFaceOfTheRoofSideTheyStandOn) {
    ThreeWallsInElevation fixture;
    CObjPointer<CRoof> roof(new CRoof(fixture.storey, true));
    fixture.storey->addProduct(roof.get());
    CObjPointer<CRoofSide> host(new CRoofSide(roof.get(), true));
    roof->addProduct(host.get());
    host->setAttributes(CRoofSide::Attributes(1));
    CRoofFace slope = standingFace(2, -2.5f, CXRect(1, 0, 2, 1));
    // It leans back from its foot, which stands nearest the viewer.
    slope.transform = slope.transform * Ogre::Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, -0.6f, 1, 0, 0, 0, 0, 1);
    host->setFaces({slope});
    // A neighbour face farther than all of them.
    CObjPointer<CRoofSide> other(new CRoofSide(roof.get(), true));
    roof->addProduct(other.get());
    other->setAttributes(CRoofSide::Attributes(1));
    other->setFaces({standingFace(2, -2.25f, CXRect(4, 0, 1, 1))});

    CObjPointer<CRoofDormer> dormer = CRoofDormer::createRoofDormer(roof.get(), Ogre::Vector3(2.0f, -2.2f, 0.5f),
                                                                    3.1415927f, 1.0f, 0.0f, 0.0f);
    roof->addProduct(dormer.get());
    int segment = -7;
    ASSERT_EQ(dormer->getDormerHost(&segment), host.get());
    EXPECT_EQ(segment, 0);
    std::vector<CRoofSide*> cheeks;
    for (const auto& product : dormer->getProducts())
        if (auto* side = dynamic_cast<CRoofSide*>(product.get()))
            cheeks.push_back(side);
    ASSERT_EQ(cheeks.size(), 3u);
    // Faces given in roof space, carried into each dormer side's own space.
    const auto inDormer = [&](CRoofSide* side, CRoofFace face) {
        face.transform = CProduct::get3DTransform(side, roof.get()).inverse() * face.transform;
        side->setFaces({face});
    };
    inDormer(cheeks[0], standingFace(6, -2.4f, CXRect(1.6f, 0.5f, 0.3f, 0.4f)));
    inDormer(cheeks[1], standingFace(2, -2.3f, CXRect(1.5f, 0.5f, 1.0f, 0.5f)));
    cheeks[2]->setFaces({});

    fixture.show(1);
    ASSERT_EQ(fixture.context->getViewMode(), 0);
    const auto order = [&] {
        std::vector<const CProduct*> products;
        for (const ElevationDrawingStruct& entry : fixture.view->getPassiveDrawingContoursList())
            if (entry.product && entry.product->getParent() &&
                (entry.product->getParent() == roof.get() || entry.product->getParent() == dormer.get()))
                products.push_back(entry.product.get());
        return products;
    };
    const auto dormerEntry = [&](const CProduct* side) -> const ElevationDrawingStruct* {
        const auto entries = entriesOf(fixture.view->getPassiveDrawingContoursList(), side);
        return entries.size() == 1 ? entries.front() : nullptr;
    };
    const ElevationDrawingStruct* front = dormerEntry(cheeks[1]);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->relatedProduct.get(), host.get());
    EXPECT_EQ(front->relatedIndex, 0);
    EXPECT_EQ(front->flags, 0x1F);
    const ElevationDrawingStruct* cheek = dormerEntry(cheeks[0]);
    ASSERT_NE(cheek, nullptr);
    EXPECT_EQ(cheek->flags, 0x13);
    const ElevationDrawingStruct* hostEntry = dormerEntry(host.get());
    ASSERT_NE(hostEntry, nullptr);
    ASSERT_GT(hostEntry->distance, front->distance) << "the slope's foot is nearer than the dormer";
    ASSERT_LT(cheek->distance, hostEntry->distance);
    ASSERT_GT(cheek->distance, front->distance);
    const std::vector<const CProduct*> after = {other.get(), host.get(), cheeks[1], cheeks[0]};
    EXPECT_EQ(order(), after);
    EXPECT_TRUE(entriesOf(fixture.view->getActiveDrawingContoursList(), cheeks[1]).empty());

    // No host face in the list: distance order.
    host->setVisible(false);
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    const std::vector<const CProduct*> sorted = {other.get(), cheeks[1], cheeks[0]};
    EXPECT_EQ(order(), sorted);
}

// The building's slabs show their edge faces, a slab thick, to an outside view; a slab drawn as
// glass and every slab of an inside view are left out.
TEST(CElevationDrawingContours, buildingSlabsShowTheirEdgesToOutsideViewsOnly) {
    ThreeWallsInElevation fixture;
    fixture.view->setDefaultPanelHost(false);
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    std::vector<const ElevationDrawingStruct*> slabs;
    for (const ElevationDrawingStruct& entry : fixture.view->getPassiveDrawingContoursList())
        if (entry.product && entry.product->getClassId() == ECI_BuildingSlab)
            slabs.push_back(&entry);
    ASSERT_FALSE(slabs.empty());
    for (const ElevationDrawingStruct* slab : slabs) {
        EXPECT_FALSE(static_cast<const CBuildingSlab*>(slab->product.get())->isSemiTransparentSlab());
        EXPECT_EQ(slab->flags, 0x1F);
        EXPECT_EQ(slab->isHostSide, 0);
        EXPECT_EQ(slab->drawingInfoIndex, 0);
        EXPECT_NEAR(slab->path->getBounds().size.height, slab->product->getThickness(), 1e-4f);
    }
    for (const ElevationDrawingStruct& entry : fixture.view->getActiveDrawingContoursList())
        EXPECT_NE(entry.product->getClassId(), ECI_BuildingSlab) << "the active layer shows no slab";
    fixture.show(1);
    fixture.context->setViewMode(1);
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    for (const ElevationDrawingStruct& entry : fixture.view->getPassiveDrawingContoursList())
        EXPECT_NE(entry.product->getClassId(), ECI_BuildingSlab);
}

// A wall reaching up to the roof takes its end faces from its 3D outline; without a roof over it
// that outline is the plain wall's, so its free end shows the same face.
TEST(CElevationDrawingContours, aLoftWallShowsTheEndFacesOfItsOutline) {
    ThreeWallsInElevation fixture;
    const auto freeEnd = [&]() -> CXRect {
        fixture.show(1);
        for (const ElevationDrawingStruct& entry : fixture.view->getPassiveDrawingContoursList())
            if (entry.product.get() == fixture.left.get() && std::fabs(entry.distance - 2.9f) < 1e-3f) {
                EXPECT_EQ(entry.flags, 0x1F);
                EXPECT_EQ(entry.isHostSide, 0);
                return entry.path->getBounds();
            }
        ADD_FAILURE() << "no face at the free end";
        return CXRect();
    };
    const CXRect plain = freeEnd();
    ASSERT_TRUE(fixture.left->setWallType(EWT_LoftWall));
    fixture.left->updateWallPlan(true, false);
    ASSERT_NE(fixture.left->getWall3DModeller(), nullptr);
    const CXRect loft = freeEnd();
    expectBounds(loft, plain.origin.x, plain.origin.y, plain.size.width, plain.size.height, "the free end");
}

// A free block outside, seen from the default elevation: one outline per side turned to the
// viewer, from its foot to its top; a round block shows the visible half of its curved side as
// one outline.
TEST(CElevationDrawingContours, blocksShowTheSidesTurnedToTheViewer) {
    struct Case {
        const char* what;
        bool round;
    } cases[] = {{"a square block", false}, {"a round block", true}};
    for (const Case& c : cases) {
        ThreeWallsInElevation fixture;
        CObjPointer<CPathBasedBlock> block =
            CPathBasedBlock::createEmptyBlock(fixture.storey, 1.0f, Ogre::Vector3(1.0f, -2.0f, 0.0f), false);
        ASSERT_TRUE(block);
        fixture.storey->insertProduct(block.get(), nullptr);
        auto path = std::make_shared<CXBezierPath>();
        if (c.round) {
            path->moveToPoint(CXPoint(2.0f, -1.5f));
            for (const CXPoint& p : {CXPoint(1.5f, -1.0f), CXPoint(1.0f, -1.5f), CXPoint(1.5f, -2.0f), CXPoint(2.0f, -1.5f)})
                path->arcToPoint(0.5f, 0.5f, 0.0f, false, true, p);
        } else {
            path->moveToPoint(CXPoint(1, -2));
            for (const CXPoint& p : {CXPoint(2, -2), CXPoint(2, -1), CXPoint(1, -1)})
                path->lineToPoint(p);
        }
        path->closePath();
        ASSERT_TRUE(block->rebuildShapeFromGShape(path)) << c.what;
        fixture.view->setDefaultPanelHost(false);
        fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
        const auto entries = entriesOf(fixture.view->getPassiveDrawingContoursList(), block.get());
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0]->flags, 0x1F) << c.what;
        EXPECT_EQ(entries[0]->isHostSide, 0) << c.what;
        const CXRect bounds = entries[0]->path->getBounds();
        EXPECT_NEAR(bounds.size.width, 1.0f, 0.01f) << c.what;
        EXPECT_NEAR(bounds.size.height, block->getThickness(), 1e-4f) << c.what;
        const CBasePlaneIntersectionHelper plane(fixture.storey, fixture.context->getDrawMatrix(), 1, 0.01f);
        EXPECT_NEAR(entries[0]->distance, plane.getPlane().getDistance(Ogre::Vector3(1.5f, -2.0f, block->getThickness() / 2)),
                    0.02f)
            << c.what << ": the side facing -y";
        EXPECT_TRUE(entriesOf(fixture.view->getActiveDrawingContoursList(), block.get()).empty()) << c.what;
    }
}

// A piece of furniture's body, a 0.4 m cube, without a mesh or a 3D view showing it.
class BoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 0.4f, 0.4f, 0.4f); }
};

// Furniture that no 3D view shows yet is measured by its own box: the piece in the visible slice in
// front of the selected host wall joins the active layer, the one beyond the slice does not.
TEST(CElevationDrawingContours, furnitureWithoutASceneIsTakenByItsBoxInTheSlice) {
    ThreeWallsInElevation fixture;
    const auto place = [&](float y) {
        CObjPointer<CFurniture> box(new CFurniture(fixture.storey, true));
        box->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
        box->moveTo(Ogre::Vector3(1.0f, y, 0.0f), false);
        fixture.storey->addProduct(box.get());
        return box;
    };
    CObjPointer<CFurniture> near = place(-0.7f), beyond = place(-2.5f);
    fixture.project.setShowEVProductsInSlice(true);
    fixture.project.getSelection()->selectProduct(CObjPointer<CProduct>(fixture.middle.get()));
    fixture.show(1);
    const List& active = fixture.view->getActiveDrawingContoursList();
    ASSERT_EQ(entriesOf(active, near.get()).size(), 1u);
    EXPECT_FALSE(entriesOf(active, near.get())[0]->path) << "drawn from its own picture";
    EXPECT_TRUE(entriesOf(active, beyond.get()).empty());
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), near.get()).empty());
}

// A free column shows in the visible slice of an upright host, drawn from its own picture in the
// active layer; in a free elevation it stands outside in the passive layer, unless it stands in
// one room, whose content it is.
TEST(CElevationDrawingContours, columnsJoinTheSliceOfAnUprightHostOrTheOutsideOfAFreeElevation) {
    ThreeWallsInElevation fixture;
    CObjPointer<CColumn> column(new CColumn(fixture.storey, true));
    column->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
    column->moveTo(Ogre::Vector3(1.0f, -0.7f, 0.0f), false);
    fixture.storey->addProduct(column.get());
    fixture.project.getSelection()->selectProduct(CObjPointer<CProduct>(fixture.middle.get()));
    fixture.show(1);
    const auto sliced = entriesOf(fixture.view->getActiveDrawingContoursList(), column.get());
    ASSERT_EQ(sliced.size(), 1u);
    EXPECT_FALSE(sliced[0]->path);
    EXPECT_EQ(sliced[0]->flags, 0);
    EXPECT_NEAR(sliced[0]->distance, 0.7f - 0.1f, 1e-3f) << "its nearest corner";
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), column.get()).empty());

    fixture.view->setDefaultPanelHost(false);
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    EXPECT_EQ(entriesOf(fixture.view->getPassiveDrawingContoursList(), column.get()).size(), 1u);
    EXPECT_TRUE(entriesOf(fixture.view->getActiveDrawingContoursList(), column.get()).empty());
    column->addRoomHint(ERoomHint(2));
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), column.get()).empty());
}

// An annotation made on the shown face joins the active layer after everything else, as an entry
// that draws itself; the passive layer never holds it.
TEST(CElevationDrawingContours, annotationsOfThePlaneComeLastInTheActiveLayer) {
    ThreeWallsInElevation fixture;
    CSite* site = fixture.project.getSite();
    CAuxProdViewBinding binding;
    binding.m_viewType = ELEVATION_VIEW;
    binding.m_viewPlane = Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
    binding.m_viewOrientation = Ogre::Quaternion(Ogre::Matrix3(1, 0, 0, 0, 0, -1, 0, 1, 0));
    CObjPointer<CText> text = CText::createEmptyText(site, Ogre::Vector3(3.0f, -0.1f, 1.5f), binding.m_viewPlane, 1.0f);
    text->setViewBinding(binding);
    site->insertProduct(text.get(), nullptr);
    fixture.show(1);
    const List& active = fixture.view->getActiveDrawingContoursList();
    ASSERT_FALSE(active.empty());
    EXPECT_EQ(active.back().product.get(), text.get());
    EXPECT_FALSE(active.back().path);
    EXPECT_EQ(active.back().drawingInfoIndex, -1);
    EXPECT_TRUE(entriesOf(fixture.view->getPassiveDrawingContoursList(), text.get()).empty());
    site->removeProduct(text.get());
}

// ---- Pictures ----

struct Picture {
    std::shared_ptr<CXImage> image;
    CXRect bounds;
    float scale = 1, offsetX = 0, offsetY = 0;
    int size = 256;

    // The pixel of a view-space point (the screen's space: mirrored on side 0).
    uint32_t at(float x, float y) const {
        const int px = int(std::floor(offsetX + (x - bounds.origin.x) * scale));
        const int py = size - 1 - int(std::floor(offsetY + (y - bounds.origin.y) * scale));
        return image->getNativeImage()->getPixel(std::clamp(px, 0, size - 1), std::clamp(py, 0, size - 1)) & 0xffffff;
    }
};

Picture render(ThreeWallsInElevation& fixture, const CXRect& bounds) {
    Picture picture;
    picture.bounds = bounds;
    picture.scale = std::min(picture.size / bounds.size.width, picture.size / bounds.size.height);
    picture.offsetX = (picture.size - bounds.size.width * picture.scale) / 2;
    picture.offsetY = (picture.size - bounds.size.height * picture.scale) / 2;
    CWalkman2D walkman(&fixture.project);
    picture.image = walkman.ImageForProducts({CObjPointer<CProduct>(fixture.storey)}, fixture.context, bounds,
                                             CXSize(float(picture.size), float(picture.size)), CXColor::whiteColor());
    return picture;
}

bool isWhite(uint32_t rgb) { return rgb == 0xffffff; }

// The x positions where a pixel row of the picture turns dark between two view-space x.
std::vector<int> hatchCrossings(const Picture& picture, int py, float x0, float x1) {
    std::vector<int> crossings;
    bool dark = false;
    const int from = int(picture.offsetX + (x0 - picture.bounds.origin.x) * picture.scale);
    const int to = int(picture.offsetX + (x1 - picture.bounds.origin.x) * picture.scale);
    for (int px = from; px <= to; ++px) {
        const bool d = ((picture.image->getNativeImage()->getPixel(px, py) >> 16) & 0xff) < 160;
        if (d && !dark)
            crossings.push_back(px);
        dark = d;
    }
    return crossings;
}

int rowOf(const Picture& picture, float y) {
    return picture.size - 1 - int(std::floor(picture.offsetY + (y - picture.bounds.origin.y) * picture.scale));
}

// The mean shift of the hatch lines from a pixel row to the row above it: positive when they
// climb to the right.
double lean(const Picture& picture, float y, float x0, float x1) {
    const int row = rowOf(picture, y);
    const std::vector<int> low = hatchCrossings(picture, row, x0, x1), high = hatchCrossings(picture, row - 1, x0, x1);
    double sum = 0;
    int count = 0;
    for (int a : low) {
        int best = 1000;
        for (int b : high)
            if (std::abs(b - a) < std::abs(best))
                best = b - a;
        if (std::abs(best) <= 1) {
            sum += best;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

TEST(CElevationRender, theFaceIsHatchedTheWindowWhiteAndSide0MirroredWithTheHatchUnturned) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    Picture front = render(fixture, CXRect(-1, -0.5f, 8, 3.5f));
    ASSERT_TRUE(front.image);
    // The window is white inside the face; the face around it carries the hatch.
    EXPECT_TRUE(isWhite(front.at(3.0f, 1.6f)));
    EXPECT_GT(hatchCrossings(front, rowOf(front, 0.5f), 0.2f, 5.8f).size(), 20u);
    // Nothing is drawn below the ground.
    EXPECT_TRUE(isWhite(front.at(3.0f, -0.3f)));

    fixture.show(0);
    // Side 0 shows draw space mirrored in x: the window sits at -3.5..-2.5 on the screen.
    Picture back = render(fixture, CXRect(-7, -0.5f, 8, 3.5f));
    ASSERT_TRUE(back.image);
    EXPECT_TRUE(isWhite(back.at(-3.0f, 1.6f)));
    EXPECT_FALSE(isWhite(back.at(-1.5f, 0.5f)));
    EXPECT_GT(hatchCrossings(back, rowOf(back, 0.5f), -5.8f, -0.2f).size(), 20u);
    // The lines climb to the right on both sides: the hatch is not mirrored with the face.
    EXPECT_GT(lean(front, 0.5f, 0.3f, 5.7f), 0.0);
    EXPECT_GT(lean(back, 0.5f, -5.7f, -0.3f), 0.0);
}

// How much darker than white a rectangle of the picture is, summed over its red channel.
long inkIn(const Picture& picture, float x0, float y0, float x1, float y1) {
    long ink = 0;
    for (float x = x0; x <= x1; x += 0.01f)
        for (float y = y0; y <= y1; y += 0.01f)
            ink += 255 - long((picture.at(x, y) >> 16) & 0xff);
    return ink;
}

// The controller's content drawn as the walkman draws it.
Picture drawWith(CView2DPanelHostResourcer& view, const CXRect& bounds) {
    Picture picture;
    picture.bounds = bounds;
    picture.scale = std::min(picture.size / bounds.size.width, picture.size / bounds.size.height);
    picture.offsetX = (picture.size - bounds.size.width * picture.scale) / 2;
    picture.offsetY = (picture.size - bounds.size.height * picture.scale) / 2;
    CX2DContextNative bitmap(CXSize(float(picture.size), float(picture.size)), CXSize(72, 72),
                             CX2DContextNative::kBitmapContext);
    bitmap.fillRect(CXRect(0, 0, float(picture.size), float(picture.size)), CXColor::whiteColor());
    bitmap.concatTransform(CXAffineTransformStruct(picture.scale, 0, 0, picture.scale,
                                                   picture.offsetX - bounds.origin.x * picture.scale,
                                                   picture.offsetY - bounds.origin.y * picture.scale));
    view.setVisibleRect(bounds);
    view.setUpdateRect(bounds);
    view.drawContent(&bitmap, EDCT_Content);
    picture.image = bitmap.getCGImage();
    return picture;
}

TEST(CElevationRender, rendersAreAtFullOpacityAndPdfShowsTheSame) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    CView2DElevationRenderResourcer renderer(&fixture.project, fixture.context);
    const CXColor colour(0.2f, 0.4f, 0.6f, 0.5f);
    EXPECT_EQ(renderer.getInactiveColor(colour), colour);
    EXPECT_FLOAT_EQ(fixture.view->getInactiveColor(colour).getAlpha(), 0.2f);
    // The neighbour's face beside the host: faded on screen, at full strength in a render.
    const CXRect bounds(-1, -0.5f, 8, 3.5f);
    fixture.project.forceUpdateAllViewBoxes({&renderer});
    Picture screen = drawWith(*fixture.view, bounds);
    Picture rendered = drawWith(renderer, bounds);
    ASSERT_TRUE(screen.image && rendered.image);
    const long faded = inkIn(screen, -0.9f, 0.2f, -0.3f, 2.3f);
    const long full = inkIn(rendered, -0.9f, 0.2f, -0.3f, 2.3f);
    EXPECT_GT(faded, 0) << "the caps are drawn on screen";
    EXPECT_GT(full, 2 * faded);
    // The face itself is drawn the same by both.
    EXPECT_EQ(inkIn(screen, 0.5f, 0.3f, 2.0f, 0.8f), inkIn(rendered, 0.5f, 0.3f, 2.0f, 0.8f));
    CWalkman2D walkman(&fixture.project);
    const std::shared_ptr<CXData> pdf =
        walkman.PDFDataForProducts({CObjPointer<CProduct>(fixture.storey)}, fixture.context, CXRect(-1, -0.5f, 8, 3.5f),
                                   CXSize(256, 112), CXColor::whiteColor());
    ASSERT_TRUE(pdf);
    const PdfPages pages = readPdfPages(pdf->bytes(), pdf->length());
    ASSERT_EQ(pages.count, 1);
    // One point a pixel, y down: the window's middle (3, 1.6) and a hatched strip below it.
    const auto pixel = [&](float x, float y) {
        return pages.rgbAt(int((x + 1) * 32), int(112 - (y + 0.5f) * 32));
    };
    EXPECT_TRUE(pages.rgbNear(int((3.0f + 1) * 32), int(112 - (1.6f + 0.5f) * 32), 0xffffff));
    int dark = 0;
    for (float x = 0.3f; x < 5.7f; x += 0.05f)
        dark += pixel(x, 0.5f) != 0xffffff ? 1 : 0;
    EXPECT_GT(dark, 3);
}

} // namespace

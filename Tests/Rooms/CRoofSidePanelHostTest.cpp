// Roof sides as the hosts of roof windows and wall panels: found by the panel commands, snapped in
// the plan onto slopes and gables, kept on the sides through a rebuild of the roof, cut out of the
// mesh, read back from the document, and shown, bounded and picked in the elevation view.
#include "Core/Rooms/CRoofSide.h"

#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CRoof.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quillotest {
namespace {

// A hipped roof over the 10 by 6 rectangle round the origin, built by the roof builder; its south
// side runs along y = -3 and rises north at 45 degrees, 0.15 thick.
struct RoofHostProject : RoomsProject {
    // The base class has made the project and its storey before this runs. It ends with a rebuild
    // because the sides the tests ask for are made by the roof builder.
    RoofHostProject() {
        roof = CRoof::createCustomRoof(ground, Ogre::Vector3::ZERO);
        roof->setCustomContour(rectOutline(-5, -3, 10, 6));
        roof->invalidateModel();
        ground->addProduct(roof.get());
        rebuild();
    }
    // Also ends the pass, so a test that starts from here begins without undo steps of the setup.
    void rebuild() {
        commands->rebuildAllRoofs();
        settle();
    }
    // The side whose base line runs along the direction.
    CRoofSide* sideAlong(float dx, float dy) const {
        // A limit of 0.99 is about 8 degrees, while neighbouring sides are 90 apart, so the first
        // match is the only one. Null means no such side.
        for (const auto& product : roof->getProducts())
            if (auto* side = dynamic_cast<CRoofSide*>(product.get()))
                if (side->getBaseDirection().dotProduct(Ogre::Vector2(dx, dy)) > 0.99f)
                    return side;
        return nullptr;
    }
    // The base lines run clockwise seen from above, so the south side's goes west. In its own
    // frame x therefore points west and y south, out of the roof: points on the slope have a
    // negative y.
    CRoofSide* south() const { return sideAlong(-1, 0); }
    CRoofSide* west() const { return sideAlong(0, 1); }
    // The west side as one vertical gable, rebuilt.
    CRoofSide* gableWest() {
        // The side is asked for again after the rebuild instead of being returned from before it,
        // so the caller gets the side the roof has now, or null.
        CRoofSide* side = west();
        CRoofSideAttributes gable;
        gable.type = EST_Gable;
        side->setAttributes({gable});
        roof->invalidateModel();
        rebuild();
        return west();
    }
    // Placed in the storey and not hosted yet, so each test decides how it gets onto a side. The
    // elevation shape is 1 by 1.
    CObjPointer<COpening> window(const Ogre::Vector3& at) {
        CObjPointer<COpening> opening = addOpening(ground, at, 0.15f);
        setElevationRect(*opening, 1.0f, 1.0f);
        return opening;
    }
    // Like window(), but a wall panel, which is added to the storey here by hand.
    CObjPointer<CWallPanel> wallPanel(const Ogre::Vector3& at) {
        CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(ground, 1.0f, at, 0.05f);
        setElevationRect(*panel, 1.0f, 1.0f);
        ground->addProduct(panel.get());
        return panel;
    }

    CObjPointer<CRoof> roof;
};

// A point of the panel's parent's space in the frame of one of the side's faces.
Ogre::Vector3 inFace(const CRoofSide& side, const CRoofFace& face, const CProduct& panel, const Ogre::Vector3& point) {
    // Read from the right: the parent's space to the side's, then to the face's, where z is the
    // distance from the face. The panel's present parent is used because hosting moves the panel
    // from the storey to the roof, and its location with it.
    return face.transform.inverse() * CProduct::get3DTransform(panel.getParent(), &side) * point;
}

// A point of a face's frame in the side's parent's plan.
CXPoint planPoint(const CRoofSide& side, const CRoofFace& face, const Ogre::Vector3& point) {
    // The height is dropped before the side's placement is applied, which leaves the point as a
    // click in the plan would give it.
    const Ogre::Vector3 local = face.transform * point;
    return side.getPlacement().LPtoGP(CXPoint(local.x, local.y));
}

TEST(RoofSidePanelHost, aWindowSnappedInThePlanLiesInTheMiddleOfTheSlopeTiltedByItsAngle) {
    RoofHostProject p;
    CRoofSide* south = p.south();
    ASSERT_NE(south, nullptr);
    // The first index picks the face: 0 is the outer one, 1 the inner one, as in the gable tests
    // below.
    const CRoofFace* outer = south->getFace(0, 0);
    ASSERT_NE(outer, nullptr);
    CObjPointer<COpening> window = p.window(Ogre::Vector3(0.0f, -1.0f, 0.0f));
    const CXPoint at(0.0f, -1.0f);

    // Found as the host, the window goes where the slope is over it.
    EXPECT_EQ(p.commands->snapPanelIntoHost(window, &at, true).get(), south);
    const Ogre::Vector3 placed = inFace(*south, *outer, *window, window->getLocation());
    EXPECT_NEAR(placed.z, -0.075f, 1e-3f) << "half the thickness under the outer face";
    // The snap changes height and tilt but keeps the plan place that was clicked.
    EXPECT_NEAR(window->getLocation().y, -1.0f, 1e-4f);
    const Ogre::Vector3 up = window->getDirection() * Ogre::Vector3::UNIT_Z;
    EXPECT_NEAR(up.z, std::cos(float(M_PI) / 4.0f), 1e-3f) << "tilted by the 45 degree slope";
    const Ogre::Vector3 normal = (outer->transform.linear() * Ogre::Vector3::UNIT_Z).normalisedCopy();
    const Ogre::Vector3 across = CProduct::get3DTransform(window.get(), south).linear() * Ogre::Vector3::UNIT_Y;
    // The absolute value is taken because the window may face either way through the roof. Only
    // its lying along the normal matters.
    EXPECT_NEAR(std::fabs(across.normalisedCopy().dotProduct(normal)), 1.0f, 1e-3f) << "its depth across the roof";

    // The host's own plan snap puts it in the same plane.
    CPlacement placement;
    // Returns a placement and leaves applying it to the caller, so it is the placement that is
    // measured here and not the window.
    ASSERT_TRUE(south->snapPanelIntoPanelHostIn2D(window, at, placement));
    EXPECT_NEAR(inFace(*south, *outer, *window, placement.m_location).z, -0.075f, 1e-3f);
    EXPECT_EQ(placement.m_scale, Ogre::Vector3::ZERO) << "the scale stays the panel's";
}

TEST(RoofSidePanelHost, theSideClaimsPanelsOnItsPlanShapeAndGablesClaimThemFirst) {
    RoofHostProject p;
    // Fetched before the south side, because this call rebuilds the roof.
    CRoofSide* gable = p.gableWest();
    CRoofSide* south = p.south();
    ASSERT_NE(gable, nullptr);
    ASSERT_NE(south, nullptr);
    ASSERT_TRUE(gable->hasGable());
    const CRoofFace* inner = gable->getFace(1, 0);
    ASSERT_NE(inner, nullptr);
    const CXRect innerBounds = inner->contour.getBounds();
    // A point halfway along the gable's base and 0.05 into its thickness. Taken through the face's
    // transform it is in the side's frame, whose x and y are the plan.
    const Ogre::Vector3 onFootprint =
        inner->transform * Ogre::Vector3(innerBounds.origin.x + 0.5f * innerBounds.size.width, 0.0f, 0.05f);
    struct Case {
        const char* name;
        CRoofSide* side;
        CXPoint local;
        int priority;
    } cases[] = {
        {"on the slope", south, CXPoint(0.5f * south->getBaseLength(), -1.0f), 2},
        {"beyond the eave", south, CXPoint(0.5f * south->getBaseLength(), 2.0f), 0},
        {"past the ridge", south, CXPoint(0.5f * south->getBaseLength(), -5.0f), 0},
        {"on the gable's footprint", gable, CXPoint(onFootprint.x, onFootprint.y), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.side->getPanelHostPriority(&c.local, 1, 0.001f), c.priority) << c.name;
}

TEST(RoofSidePanelHost, aClickOnAGableFootprintPutsAPanelOnTheNearerFace) {
    RoofHostProject p;
    CRoofSide* gable = p.gableWest();
    ASSERT_NE(gable, nullptr);
    const CRoofFace* inner = gable->getFace(1, 0);
    ASSERT_NE(inner, nullptr);
    // Taken from the side and not written as a number, so the test holds for whatever thickness a
    // gable has.
    const float t = gable->getAttributes()[0].thickness;
    const float x = inner->contour.getBounds().origin.x + 0.5f * inner->contour.getBounds().size.width;
    // One panel serves both cases, as the placements found are measured and never applied to it.
    CObjPointer<CWallPanel> panel = p.wallPanel(Ogre::Vector3(-5.0f, 0.0f, 0.5f));
    struct Case {
        const char* name;
        float depth;
        float expected;
    } cases[] = {{"inner half", 0.25f * t, 0.0f}, {"outer half", 0.75f * t, t}};
    for (const Case& c : cases) {
        CPlacement placement;
        ASSERT_TRUE(gable->snapPanelIntoPanelHostIn2D(panel, planPoint(*gable, *inner, Ogre::Vector3(x, 0, c.depth)),
                                                      placement))
            << c.name;
        EXPECT_NEAR(inFace(*gable, *inner, *panel, placement.m_location).z, c.expected, 1e-3f) << c.name;
    }
}

TEST(RoofSidePanelHost, aWindowSnappedOntoASideIsLinkedKeptThroughARebuildAndReadBack) {
    RoofHostProject p;
    CRoofSide* south = p.south();
    ASSERT_NE(south, nullptr);
    CObjPointer<COpening> window = p.window(Ogre::Vector3(0.0f, -1.0f, 1.5f));
    // Unlike the snap alone, this also links the window to the side.
    ASSERT_TRUE(p.commands->snapAndInsertPanelIntoHost(window, false));
    p.endPass();
    ASSERT_EQ(window->getPanelHosts().size(), 1u) << "only the slope it lies on";
    EXPECT_EQ(window->getPanelHosts().front().get(), south);
    EXPECT_TRUE(south->isPanelLinked(window.get()));
    const CRoofFace* outer = south->getFace(0, 0);
    EXPECT_NEAR(inFace(*south, *outer, *window, window->getLocation()).z, -0.075f, 1e-3f);
    EXPECT_FALSE(south->getPanelsContourInFaceSpace(*outer).isEmpty()) << "the window cuts the slope's mesh";
    // The opposite slope must stay whole: the window's contour belongs to the side that hosts it.
    EXPECT_TRUE(p.sideAlong(1, 0)->getPanelsContourInFaceSpace(*p.sideAlong(1, 0)->getFace(0, 0)).isEmpty());

    // The sides are rebuilt: the window stays on its side, in the slope.
    p.settle();
    const std::string before = documentOf(*p.project);
    p.roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo()) << "an unchanged roof records nothing, its window neither";
    EXPECT_TRUE(documentOf(*p.project) == before);
    // The south eave moves out from y = -3 to -4, so over the window at y = -1 the slope rises
    // from 2 to 3. The ridge goes to y = -0.5, which leaves the window's origin on the south
    // slope.
    p.roof->setCustomContour(rectOutline(-5, -4, 10, 7));
    p.roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    // The builder has to reuse the side object, as the window's link hangs on it. The pointers
    // taken before the rebuild rest on this too.
    ASSERT_EQ(p.south(), south);
    EXPECT_TRUE(south->isPanelLinked(window.get()));
    // The face is fetched anew: the pointer taken before the rebuild must not be used, since the
    // faces were made again.
    EXPECT_NEAR(inFace(*south, *south->getFace(0, 0), *window, window->getLocation()).z, -0.075f, 1e-3f)
        << "re-snapped to the moved slope";

    // Read back, the side lists its window again.
    const std::string text = documentOf(*p.project);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    ASSERT_TRUE(read->loadDocument(*reader));
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    // Gathers the sides that list any panel, wherever they are in the tree. Exactly one may turn
    // up, so a link doubled or lost on reading would show.
    struct Finder : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (auto* side = dynamic_cast<CRoofSide*>(product); side && !side->getPanels().empty())
                hosts.push_back(side);
        }
        std::vector<CRoofSide*> hosts;
    } finder;
    read->getSite()->visitHierarchy(&finder, CVisitor::kBeforeChildren, -1);
    ASSERT_EQ(finder.hosts.size(), 1u);
    EXPECT_EQ(finder.hosts.front()->getPanels().front()->getGUIDstring(), window->getGUIDstring());
}

TEST(RoofSidePanelHost, aSideLeavingItsRoofUnlinksItsWindowsWithUndo) {
    RoofHostProject p;
    // A plain pointer is enough until the side is taken out of its roof, which is why a counted
    // one is made below.
    CRoofSide* south = p.south();
    CObjPointer<COpening> window = p.window(Ogre::Vector3(0.0f, -1.0f, 1.5f));
    ASSERT_TRUE(p.commands->snapAndInsertPanelIntoHost(window, false));
    p.settle();
    ASSERT_EQ(window->getParent(), p.roof.get()) << "hosted, it lives with its side";
    // Keeps the side alive once the roof has let go of it, for the checks after the removal and
    // after the undo.
    const CObjPointer<CRoofSide> held(south);
    ASSERT_TRUE(p.commands->removeProductFromSpatialStructure(south, false));
    p.endPass();
    // The link is held at both ends, the window's list of hosts and the side's list of panels, and
    // both must be cleared and brought back together.
    EXPECT_TRUE(window->getPanelHosts().empty());
    EXPECT_FALSE(held->isPanelLinked(window.get()));
    EXPECT_EQ(window->getParent(), p.ground) << "back in its storey, out of the roof";
    // One undo has to bring back the side, both ends of the link and the window's parent.
    p.stack().undo();
    EXPECT_TRUE(held->isPanelLinked(window.get()));
    ASSERT_EQ(window->getPanelHosts().size(), 1u);
    EXPECT_EQ(window->getPanelHosts().front().get(), held.get());
    EXPECT_EQ(window->getParent(), p.roof.get());
}

TEST(RoofSidePanelHost, aWindowAcrossAGablesEdgeNeedsTheSolidKernel) {
    RoofHostProject p;
    CRoofSide* gable = p.gableWest();
    ASSERT_NE(gable, nullptr);
    const CRoofFace* inner = gable->getFace(1, 0);
    ASSERT_NE(inner, nullptr);
    // The heights of the cases are measured from the bounds of the inner face, with y going up the
    // gable.
    const CXRect bounds = inner->contour.getBounds();
    const float x = bounds.origin.x + 0.5f * bounds.size.width;
    struct Case {
        const char* name;
        float height;
        bool solid;
    } cases[] = {{"low in the gable", bounds.origin.y + 0.2f, false},
                 {"through its top edge", bounds.getMaxY() - 0.5f, true}};
    for (const Case& c : cases) {
        CObjPointer<CWallPanel> panel = p.wallPanel(Ogre::Vector3::ZERO);
        CPlacement placement;
        // The snap in the plan gives the panel its turn and its depth on the face; the height is
        // set afterwards.
        ASSERT_TRUE(gable->snapPanelIntoPanelHostIn2D(panel, planPoint(*gable, *inner, Ogre::Vector3(x, 0, 0.01f)),
                                                      placement));
        // The new placement has to be in force before onPlacementChanged tells the panel of it, as
        // the panel's location is read next.
        panel->setPlacementData(placement);
        panel->onPlacementChanged();
        // Up the face to the case's height, keeping the face.
        const Ogre::Vector3 local = inFace(*gable, *inner, *panel, panel->getLocation());
        // The way back from inFace: from the face's frame to the side's, then to that of the
        // panel's parent, which is the space moveTo takes. Only y is exchanged, so the panel keeps
        // its depth on the face.
        const Ogre::Vector3 moved =
            CProduct::get3DTransform(gable, panel->getParent()) * (inner->transform * Ogre::Vector3(local.x, c.height, local.z));
        panel->moveTo(moved, false);
        // The panel has to be linked before the side is asked about it, and is unlinked at the end
        // so the next case meets its own panel alone.
        gable->setPanelLinked(panel.get(), true);
        EXPECT_EQ(gable->doesMeshHaveToGenerateUsingSgCore({CObjPointer<CProduct>(panel.get())}, 0), c.solid) << c.name;
        // The panel is still linked here, so the answer depends on the list handed in and not on
        // the side's links.
        EXPECT_FALSE(gable->doesMeshHaveToGenerateUsingSgCore({}, 0)) << c.name;
        gable->setPanelLinked(panel.get(), false);
    }
}

// The elevation view shows the south side's outer face.
struct SouthInElevation : RoofHostProject {
    // The base class has built the roof by now, so south() finds its side. The view mode is worked
    // out from the same side and face index that the view was given.
    SouthInElevation() {
        context = project->getViewContext(ELEVATION_VIEW);
        view = std::make_unique<CView2DPanelHostResourcer>(project.get(), context);
        view->setPanelHost(south(), 0, 0);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(south(), 0)));
    }
    // The view is let go first, while the project and the context it was made with still exist.
    ~SouthInElevation() { view.reset(); }
    // Borrowed from the project, which the base class keeps.
    CViewContext* context = nullptr;
    std::unique_ptr<CView2DPanelHostResourcer> view;
};

TEST(RoofSidePanelHost, theElevationBoundsPicksAndEditsTheShownFace) {
    SouthInElevation p;
    CRoofSide* south = p.south();
    ASSERT_EQ(p.view->getCurrentPanelHost(), south);
    const CRoofFace* outer = south->getFace(0, 0);
    ASSERT_NE(outer, nullptr);
    const CXRect face = outer->contour.getBounds();

    CXRect bound;
    ASSERT_TRUE(south->get2DBoundInEV(bound, p.view.get()));
    EXPECT_NEAR(bound.size.width, face.size.width, 1e-3f);
    // Just a lower limit: the bound may be taller than the outer face, but must not cut it off.
    EXPECT_GE(bound.size.height, face.size.height - 1e-3f);

    // Near the outline it is hit, in the middle of the face it is not.
    const std::shared_ptr<CXBezierPath> outline = south->getRealPanelHostContour(p.view.get());
    ASSERT_TRUE(outline);
    const CXRect drawn = outline->getBounds();
    // Mirroring turns x into -x, so the right end of the face becomes the left end of the drawing:
    // a face from 0 to 10 would be drawn from -10 to 0.
    EXPECT_NEAR(drawn.origin.x, -face.getMaxX(), 1e-4f) << "mirrored, seen from the front";
    CObjPointer<CProduct> hit;
    const CXPoint middle(drawn.origin.x + 0.5f * drawn.size.width, drawn.origin.y + 0.5f * drawn.size.height);
    // The side is picked by its outline so that a click inside the face is left to the panels on
    // it.
    EXPECT_FALSE(south->pickXYProductInElevationView(middle, hit, p.view.get(), 0.05f));
    // The same x at the lower edge of the drawing, well within the tolerance of 0.05.
    EXPECT_TRUE(south->pickXYProductInElevationView(CXPoint(middle.x, drawn.origin.y), hit, p.view.get(), 0.05f));
    EXPECT_EQ(hit.get(), south);
    EXPECT_FALSE(p.sideAlong(1, 0)->pickXYProductInElevationView(CXPoint(middle.x, drawn.origin.y), hit,
                                                                p.view.get(), 0.05f))
        << "only the side the view edits";

    // Panels move on the face above its eave line; openings where both faces overlap.
    const std::shared_ptr<CXBezierPath> working = south->getCurrentWorkingPanelHostContour(p.view.get());
    ASSERT_TRUE(working);
    // The area starts a millimetre above the eave line at y = 0, so a panel held inside it does
    // not touch the line.
    EXPECT_NEAR(working->getBounds().origin.y, 0.001f, 1e-4f);
    EXPECT_TRUE(south->getMinPanelHostContour(p.view.get()));
    EXPECT_TRUE(south->getMaxPanelHostContour(p.view.get()));
    EXPECT_NEAR(south->getRealPanelHostWidth(p.view.get()), face.size.width, 1e-4f);
    EXPECT_FLOAT_EQ(south->getCurrentPanelHostThickness(p.view.get()), 0.15f);
    // Without a view no face is shown, and the thickness is 0.
    EXPECT_FLOAT_EQ(south->getCurrentPanelHostThickness(nullptr), 0.0f);

    // A window on the face is placed in the view's draw space by its face transform.
    CObjPointer<COpening> window = p.window(Ogre::Vector3(0.0f, -1.0f, 1.5f));
    ASSERT_TRUE(p.commands->snapAndInsertPanelIntoHost(window, false));
    // Two separate ways to the same point must agree: the side's flat transform and the view's own
    // 3D one, both applied to the window's origin. If they differed, the window would be drawn
    // away from where the side cuts it.
    CXAffineTransformStruct transform;
    ASSERT_TRUE(south->getPanelTransformStructInFaceSpace(window.get(), transform));
    const Ogre::Vector3 drawn3D = p.view->productToDrawSpace(window.get()) * Ogre::Vector3::ZERO;
    const CXPoint origin = transform.transformPoint(CXPoint(0, 0));
    EXPECT_NEAR(origin.x, drawn3D.x, 1e-3f);
    EXPECT_NEAR(origin.y, drawn3D.y, 1e-3f);
}

TEST(RoofSidePanelHost, theElevationLeavesASideThatGoes) {
    SouthInElevation p;
    CRoofSide* south = p.south();
    // Makes sure the view really shows the side, as otherwise the last check would pass without
    // any change.
    ASSERT_EQ(p.context->getInspectedProduct(), south);
    south->invalidateModel();
    EXPECT_TRUE(p.roof->needsRebuild()) << "a side's change rebuilds its roof";
    p.settle();
    ASSERT_TRUE(p.commands->removeProductFromSpatialStructure(south, false));
    // Compares the address alone, so it does not matter whether the side still exists after its
    // removal.
    EXPECT_NE(p.context->getInspectedProduct(), south);
}

// A roof over the storey's top carries a window; once a storey is built above, the window lies
// higher than its own storey reaches. Moved in the elevation of its roof side, it goes back into
// that side and stays on the storey of its roof, as one undoable move.
TEST(RoofSidePanelHost, aRoofWindowMovedInTheElevationWithAStoreyAboveStaysOnItsSide) {
    // The same move with and without the upper storey, so a failure in one of them tells whether
    // the storey is to blame.
    for (const bool storeyAbove : {false, true}) {
        SCOPED_TRACE(storeyAbove ? "a storey above" : "one storey");
        RoomsProject p;
        // The roof's base lies at the storey's full height, so anything on its slopes is above the
        // storey's top. At y = -1 the window comes to lie about 2 m over it.
        const float top = p.ground->getHeight();
        CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3(0, 0, top));
        roof->setCustomContour(rectOutline(-5, -3, 10, 6));
        roof->invalidateModel();
        p.ground->addProduct(roof.get());
        p.commands->rebuildAllRoofs();
        p.settle();
        CRoofSide* south = sideAlong(*roof, Ogre::Vector2(-1, 0));
        ASSERT_NE(south, nullptr);
        CObjPointer<COpening> window = addOpening(p.ground, Ogre::Vector3(0.0f, -1.0f, top + 1.5f), 0.15f);
        setElevationRect(*window, 1.0f, 1.0f);
        ASSERT_TRUE(p.commands->snapAndInsertPanelIntoHost(window, false));
        p.settle();
        ASSERT_TRUE(south->isPanelLinked(window.get()));
        if (storeyAbove) {
            ASSERT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, false, true));
            p.settle();
        }
        // Before the move the roof must still belong to the lower storey, otherwise the check on
        // the window's storey would prove nothing.
        ASSERT_EQ(roof->getMyBuildingStorey(), p.ground);

        // The elevation pane shows the side's outer face.
        CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
        auto view = std::make_shared<CView2DPanelHostResourcer>(p.project.get(), context);
        p.controller->setView2DPanelHostResourcer(view);
        // The controller gets the view twice, as a shared pointer and as this plain one, which
        // does not keep it alive.
        p.controller->m_view = view.get();
        CInterfaceSettings settings = p.project->getInterfaceSettings();
        settings.m_viewsMode = 4;
        p.project->setInterfaceSettings(settings);
        view->setPanelHost(south, 0, 0);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(south, 0)));
        // Brings the view box up to date before bounds are read and points are turned into view
        // positions.
        p.project->forceUpdateAllViewBoxes({view.get()});
        CXRect before;
        ASSERT_TRUE(window->get2DBoundInEV(before, view.get()));

        p.project->getSelection()->selectProduct(CObjPointer<CProduct>(window.get()));
        // Half a metre in from the corner of a 1 by 1 window, so the drag starts on the window
        // itself.
        const CXPoint grab(before.origin.x + 0.5f, before.origin.y + 0.5f);
        // Takes a point in drawing units and turns it into a position in the view, so the
        // distances below are metres on the face whatever the zoom.
        const auto pointer = [&](CXPoint at, uint32_t kind) {
            CPointerEventArgs args;
            args.device = EPD_Mouse;
            args.primary = true;
            args.position = view->transformPoint(at);
            args.updateKind = kind;
            args.modifiers = EKM_Command;
            return args;
        };
        {
            CInputHandlerPanelHostMovingSelection move(view.get(), view->transformPoint(grab));
            // Positions count from the point grabbed and do not add up: 0.25 and then 0.5 move the
            // window by 0.5, not by 0.75. The release at the last position adds nothing.
            move.pointerMoved(pointer(CXPoint(grab.x + 0.25f, grab.y), CPointerEventArgs::UK_None));
            move.pointerMoved(pointer(CXPoint(grab.x + 0.5f, grab.y), CPointerEventArgs::UK_None));
            move.pointerReleased(pointer(CXPoint(grab.x + 0.5f, grab.y), CPointerEventArgs::UK_LeftReleased));
        }
        p.endPass();
        CXRect after;
        ASSERT_TRUE(window->get2DBoundInEV(after, view.get()));
        EXPECT_NEAR(after.origin.x - before.origin.x, 0.5f, 1e-3f);
        EXPECT_TRUE(south->isPanelLinked(window.get()));
        ASSERT_EQ(window->getPanelHosts().size(), 1u);
        // The window may have been taken off its side during the drag. What counts is that it ends
        // with this side as its single host.
        EXPECT_EQ(window->getPanelHosts().front().get(), south);
        EXPECT_EQ(window->getMyBuildingStorey(), p.ground) << "the storey of its roof";
        ASSERT_TRUE(p.stack().canUndo());
        EXPECT_STREQ(p.stack().undoActionName(), "Move");
        p.stack().undo();
        // The bound is read again, as the undo moves the window and not the copy kept in after.
        ASSERT_TRUE(window->get2DBoundInEV(after, view.get()));
        EXPECT_NEAR(after.origin.x, before.origin.x, 1e-3f);
        EXPECT_TRUE(south->isPanelLinked(window.get()));
        EXPECT_EQ(window->getMyBuildingStorey(), p.ground);
        // The view dies at the end of this round, so the controller has to drop both pointers
        // first. The plain one would otherwise point to a view that is gone.
        p.controller->setView2DPanelHostResourcer(nullptr);
        p.controller->m_view = nullptr;
    }
}

} // namespace
} // namespace quillotest

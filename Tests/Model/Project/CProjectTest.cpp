/*
 * Tests a project in memory: what a new one contains, how its setters mark changes, how a refresh
 * passes those marks to the views, and what it derives from its settings, such as times, light,
 * scales and limits. Setters collect bits in one word of changed flags, and update reads these
 * together with the products' own marks and asks the given views to redraw. Tests therefore clear
 * the flags before the step they look at. CountingController and RecordingView stand in for the
 * user interface, so that ownership and redraw requests can be counted without a window or an
 * engine.
 */
#include "Core/Model/Project/CProject.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Model/Products/ProductDoubles.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::GlobalsWithRoots;

// A controller that counts its own deletion and may hand out an undo manager.
class CountingController : public UIController {
public:
    // The counter is a reference to the test's own number, which has to outlive the controller.
    // The undo manager may be null and is not freed here.
    CountingController(int& deletions, CUndoManager* undoManager) : m_deletions(deletions), m_undoManager(undoManager) {}
    ~CountingController() override { ++m_deletions; }
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return m_undoManager; }

private:
    int& m_deletions;
    CUndoManager* m_undoManager;
};

// A plan view that records what the refresh asks it to redraw.
class RecordingView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
    // None of the three overrides calls the base class, so a request is noted and nothing is
    // drawn. Product pointers are kept for comparing, not for keeping the product alive.
    void invalidateRect(const CProduct* product, bool, EDrawingContentType) override { products.push_back(product); }
    void invalidateRect(const CXRect& rect, bool, EDrawingContentType) override { rects.push_back(rect); }
    void invalidateView() override { ++wholeView; }

    std::vector<const CProduct*> products;
    std::vector<CXRect> rects;
    int wholeView = 0;
};

TEST(CProject, aNewProjectHasTerrainACompassAndFivePredefinedCamerasOnTheFittedSphere) {
    CProject project(nullptr, CProject::SKY_Wanted);
    CSite* site = project.getSite();
    ASSERT_NE(site, nullptr);
    EXPECT_NE(site->getTerrain(), nullptr);
    EXPECT_NE(site->getCompass(), nullptr);
    ASSERT_EQ(site->getBuildingsCount(), 1u);
    // There is one building, so index 1 is already past the end and gives null.
    EXPECT_EQ(site->findBuilding(1), nullptr);
    CBuilding* building = site->findBuilding(0);
    EXPECT_EQ(building->getStoreysCount(), 1);
    // The building's only storey is current in the plan and 3D views, not in the elevation view.
    EXPECT_EQ(project.getCurrentBuildingStorey(), building->findStorey(0));
    EXPECT_EQ(project.getCurrentSpatialStructurePtr(MODEL_VIEW), building->findStorey(0));
    EXPECT_EQ(project.getCurrentBuilding(), building);
    EXPECT_NE(project.getCurrentBasementSlab(), nullptr);
    EXPECT_NE(project.getCurrentBuildingSlab(), nullptr);
    EXPECT_EQ(project.getViewContext(ELEVATION_VIEW)->getInspectedProduct(), nullptr);

    std::vector<CCamera*> cameras = site->getCameras();
    ASSERT_EQ(cameras.size(), 5u);
    // Sorted by type so that the checks do not depend on the order in which the site holds its
    // cameras. Index i then belongs to type i + 1 and to entry i of the directions.
    std::sort(cameras.begin(), cameras.end(),
              [](const CCamera* a, const CCamera* b) { return a->getCameraDefType() < b->getCameraDefType(); });
    const Ogre::AxisAlignedBox box = site->getGlobalAABB(EAABB_WithLights);
    // The distance below is worked out from the box's size, which means nothing if the box is
    // infinite.
    ASSERT_TRUE(box.isFinite());
    // Half the diagonal is the radius of the sphere around the box. Seen with a 60 degree angle,
    // it fits at radius / tan(30 degrees), and a tenth is added. A diagonal of 20 gives 10 / 0.577
    // x 1.1, about 19.05.
    const float distance = box.getSize().length() / 2.0f / std::tan(Ogre::Math::PI / 6.0f) * 1.1f;
    const Ogre::Vector3 directions[] = {Ogre::Vector3::UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_X,
                                        Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_Z};
    for (size_t i = 0; i < cameras.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cameras[i]->getCameraDefType(), CCamera::ECameraDefType(i + 1));
        EXPECT_TRUE(cameras[i]->isLocked());
        EXPECT_TRUE(cameras[i]->getViewDirection().positionEquals(directions[i], 1e-5f));
        // Each looks at the centre of the box from the same distance.
        const Ogre::Vector3 toCentre = box.getCenter() - cameras[i]->getLocation();
        EXPECT_NEAR(toCentre.length(), distance, 1e-4f);
        EXPECT_TRUE(toCentre.normalisedCopy().positionEquals(directions[i], 1e-5f));
    }
}

TEST(CProject, skyTypeZeroGivesASiteWithoutTerrainAndNothingToRedraw) {
    CProject project(nullptr, CProject::SKY_None);
    EXPECT_EQ(project.getSite()->getTerrain(), nullptr);
    EXPECT_EQ(project.getSite()->getCameras().size(), 5u);
    EXPECT_TRUE(project.getRemovedProductViewRects(0).empty());
}

TEST(CProject, commandObjectsFollowTheControllersUndoManagerAndTheControllerIsFreedOnce) {
    struct Case {
        bool withController;
        bool withUndoManager;
    };
    // An undo manager without a controller is left out, as the controller is what hands it out.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        // Gives the cases the numbers 0, 2 and 3 in a failure message.
        SCOPED_TRACE(c.withController * 2 + c.withUndoManager);
        // Lives outside the project's scope, so it can still be read after the project has deleted
        // the controller.
        int deletions = 0;
        CUndoManager documentUndo;
        CUndoManager* undoManager = &documentUndo;
        auto* controller = c.withController ? new CountingController(deletions, c.withUndoManager ? undoManager : nullptr)
                                            : nullptr;
        {
            CProject project(controller, CProject::SKY_None);
            // The plain object records into no document's undo.
            EXPECT_NE(project.getCommands(false)->getUndoManager(), undoManager);
            // Without an undo manager both calls give the same object. With one, the recording
            // commands are an object of their own.
            EXPECT_EQ(project.getCommands(true) == project.getCommands(false), !c.withUndoManager);
            if (c.withUndoManager) {
                EXPECT_EQ(project.getCommands(true)->getUndoManager(), undoManager);
            }
            if (controller) {
                EXPECT_EQ(controller->getProject(), &project);
            }
            // Without an engine destroy has no scene to release: the destructor frees the rest.
            project.destroy();
            // destroy leaves the controller alone. It is deleted with the project at the end of
            // the inner scope, so calling destroy first must not lead to a second deletion.
            EXPECT_EQ(deletions, 0);
        }
        EXPECT_EQ(deletions, c.withController ? 1 : 0);
    }
}

TEST(CProject, changeWordBitsComeFromTheSettersThatOwnThem) {
    CProject project(nullptr);
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(CProject&);
        uint32_t bit;
    };
    // Both camera setters share the bit 0x1000, so a reader of the word cannot tell a moved camera
    // from changed camera parameters.
    const Case cases[] = {
        {"current structure", [](CProject& p) { p.setCurrentSpatialStructure(p.getSite()); }, 0x80},
        {"3D camera", [](CProject& p) { p.setViewContextCameraPositionAndOrientation(Ogre::Vector3(1, 2, 3), Ogre::Quaternion::IDENTITY); }, 0x1000},
        {"3D camera parameters", [](CProject& p) { p.setViewContextCameraAdditionalParameters({}); }, 0x1000},
        {"sky light", [](CProject& p) { p.setSkyLightEnabled(false); }, 0x4},
        {"orientation", [](CProject& p) { p.setWorldOrientationAngle(0.5f); }, 0x40},
        {"slice products", [](CProject& p) { p.setShowEVProductsInSlice(true); }, 0x100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each change, as the bits add up. The comparison below is for equality, so
        // a setter that marks anything beyond its own bit fails too.
        project.setChangedFlags(0);
        c.change(project);
        EXPECT_EQ(project.getChangedFlags(), c.bit);
    }
}

TEST(CProject, theCameraOfTheModelContextDropsNaNs) {
    CProject project(nullptr);
    project.setViewContextCameraPositionAndOrientation(Ogre::Vector3(NAN, 1, 2), Ogre::Quaternion(NAN, 0, 0, 1));
    const CViewContext* model = project.getViewContext(MODEL_VIEW);
    // One NaN component discards the whole value: the position becomes zero although 1 and 2 were
    // usable, and the rotation becomes the identity. A NaN that got through would fail here, as it
    // equals nothing, itself included.
    EXPECT_EQ(model->getCameraPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(model->getCameraOrientation(), Ogre::Quaternion::IDENTITY);
    AdditionalCameraParameters ortho;
    ortho.m_projectionType = 2;
    // Differs from the context's angle on purpose, since the check below expects it to be ignored.
    // The angle that stays, 1.0471976, is 60 degrees in radians.
    ortho.m_fovY = 0.2f;
    ortho.m_orthoHeight = 4.0f;
    project.setViewContextCameraAdditionalParameters(ortho);
    // An orthographic camera keeps the perspective's field of view.
    EXPECT_EQ(model->getAdditionalCameraParameters().m_projectionType, 2);
    EXPECT_FLOAT_EQ(model->getAdditionalCameraParameters().m_fovY, 1.0471976f);
    EXPECT_FLOAT_EQ(model->getAdditionalCameraParameters().m_orthoHeight, 4.0f);
}

// A new project's camera, once something is drawn, is put where it sees it: the box's centre
// straight ahead, from the south-west and above, far enough for the whole box to show; a project
// whose camera came from its document, or was placed already, keeps it.
TEST(CProject, anUntouchedCameraIsPlacedToSeeWhatIsDrawnOnce) {
    CProject project(nullptr);
    CViewContext* model = project.getViewContext(MODEL_VIEW);
    ASSERT_TRUE(model->isCameraUntouched());
    // With nothing drawn the call does nothing and leaves the camera untouched, so the call after
    // the house is added can still place it.
    EXPECT_FALSE(project.placeUntouchedCameraOverModel()) << "nothing is drawn";

    CSpatialStructure* storey = project.getCurrentBuildingStorey();
    CObjPointer<quillotest::TestProduct> house(new quillotest::TestProduct(storey, ECI_Furniture));
    // The box runs from 2 to 10 in x, from -7.5 to -1.5 in y and from 0 to 2.5 in z. Its centre is
    // therefore (6, -4.5, 1.25), the point used below.
    house->m_box = Ogre::AxisAlignedBox(2, -7.5f, 0, 10, -1.5f, 2.5f);
    storey->addProduct(house.get());
    ASSERT_TRUE(project.placeUntouchedCameraOverModel());
    const Ogre::Vector3 centre(6, -4.5f, 1.25f), eye = model->getCameraPosition();
    // The camera looks along its own X axis and has Z as its up direction, so rotating these unit
    // vectors gives the look and up directions in the world.
    const Ogre::Vector3 look = model->getCameraOrientation() * Ogre::Vector3::UNIT_X;
    // Both vectors have length one, so the product is the cosine of the angle between them. Above
    // 0.9999 means less than about one degree off.
    EXPECT_GT((centre - eye).normalisedCopy().dotProduct(look), 0.9999f) << "the box's centre is ahead";
    EXPECT_LT(eye.x, 2.0f);
    EXPECT_LT(eye.y, -7.5f);
    EXPECT_GT(eye.z, 2.5f);
    // Every corner of the box lies within the vertical field of view (the nearest one at its edge),
    // and within a horizontal one as wide.
    const Ogre::Vector3 up = model->getCameraOrientation() * Ogre::Vector3::UNIT_Z, right = look.crossProduct(up);
    for (const Ogre::Vector3& corner : house->m_box.getAllCorners()) {
        const Ogre::Vector3 v = corner - eye;
        // The offset along up divided by the depth along look is the tangent of the angle off the
        // axis. It may reach half the field of view, with one percent of slack because the nearest
        // corner lies on that edge.
        EXPECT_LE(std::fabs(std::atan(v.dotProduct(up) / v.dotProduct(look))), model->getFieldOfView() / 2 * 1.01f)
            << corner;
        EXPECT_LE(std::fabs(std::atan(v.dotProduct(right) / v.dotProduct(look))), model->getFieldOfView() / 2) << corner;
    }
    EXPECT_FALSE(model->isCameraUntouched());
    EXPECT_FALSE(project.placeUntouchedCameraOverModel()) << "placed once";

    // Set back by hand, so that the cleared mark below can only come from the call in between.
    model->setCameraUntouched(true);
    project.getCommands(false)->beforeCameraMove(true, false, false);
    EXPECT_FALSE(model->isCameraUntouched()) << "the user moved it";
}

// Starts each test from a project that has already been refreshed once, with one product at (2, 3)
// in the current storey's plan. What a view then records comes from the test's own change and not
// from setting the scene.
class ProjectRefresh : public ::testing::Test {
protected:
    // The view is built from the project, so the project has to be declared before it: members are
    // built in the order of their declaration and destroyed in reverse.
    ProjectRefresh() : project(nullptr), view(&project, project.getViewContext(PLAN_VIEW)) {
        CSpatialStructure* storey = project.getCurrentBuildingStorey();
        product = new quillotest::TestProduct(storey, ECI_Furniture);
        storey->addProduct(product.get());
        quillotest::givePlanItem(*product, CXRect(0, 0, 1, 1));
        quillotest::place(*product, Ogre::Vector3(2, 3, 0));
        refresh();
    }
    // A refresh whose requests the test does not look at.
    void refresh() {
        // The update comes first, as it uses up the pending marks. Clearing the flags and the
        // records afterwards leaves a clean start for the next step.
        project.update(false, false, {&view});
        project.setChangedFlags(0);
        view.products.clear();
        view.rects.clear();
        view.wholeView = 0;
    }
    // Counts requests that name this product by pointer. Redraws asked for by rectangle or for the
    // whole view are not in it.
    size_t redrawsOf(const CProduct* p) const { return size_t(std::count(view.products.begin(), view.products.end(), p)); }

    CProject project;
    RecordingView view;
    CObjPointer<quillotest::TestProduct> product;
};

TEST_F(ProjectRefresh, aWholeViewRedrawDoesNotLookAtProducts) {
    for (uint32_t bit : {0x800u, 0x80u}) {
        SCOPED_TRACE(bit);
        // Gives the refresh a product with outdated bounds, so that there would be something to
        // redraw on its own if the whole view were not.
        product->invalidate2DBoundBox();
        project.addChangedFlags(bit);
        project.update(false, false, {&view});
        EXPECT_EQ(view.wholeView, 1);
        // Only the new bounds are redrawn once the whole view was; the old area needs no rectangle.
        EXPECT_TRUE(view.rects.empty());
        // Clears the records and the flags before the next bit is tried.
        refresh();
    }
}

TEST_F(ProjectRefresh, aMovedProductIsRedrawnBeforeAndAfterAndItsMarksEndWithTheRefresh) {
    product->moveTo(Ogre::Vector3(5, 5, 0), false);
    // The placement change is announced by hand after the move, before the refresh runs.
    product->onPlacementChanged();
    project.update(false, false, {&view});
    EXPECT_EQ(view.wholeView, 0);
    // Once for the place it left and once for the place it came to. With a single request, either
    // the old drawing would stay or the new one be missing.
    EXPECT_EQ(redrawsOf(product.get()), 2u);
    // The refresh also takes the per-update marks off the product, so the same move is not handled
    // again next time.
    EXPECT_EQ(product->getStateFlags() & CProduct::SF_PerUpdateMask, 0u);
    refresh();
    EXPECT_EQ(redrawsOf(product.get()), 0u);
}

TEST_F(ProjectRefresh, aMovedCameraOfTheSiteIsRedrawnInTheStoreysPlan) {
    CCamera* camera = project.getSite()->getCameras().front();
    camera->moveTo(camera->getLocation() + Ogre::Vector3(1, 0, 0), false);
    camera->onPlacementChanged();
    project.update(false, false, {&view});
    // The camera belongs to the site and not to the storey shown, and its redraw still reaches the
    // plan. The number of requests is left open.
    EXPECT_GE(redrawsOf(camera), 1u);
}

TEST_F(ProjectRefresh, aRemovedProductsRectangleIsRedrawnOnce) {
    // Copied before the removal, because the area to redraw is the one the product covered while
    // it was still there.
    const CXRect old = product->getCachedViewBound(0);
    ASSERT_FALSE(old.isEmpty());
    project.getCurrentBuildingStorey()->removeProduct(product.get());
    project.update(false, false, {&view});
    ASSERT_EQ(view.rects.size(), 1u);
    EXPECT_EQ(view.rects[0], old);
    // The refresh uses up the stored rectangles, and the list asked for with 1 is empty as well.
    EXPECT_TRUE(project.getRemovedProductViewRects(0).empty());
    EXPECT_TRUE(project.getRemovedProductViewRects(1).empty());
    refresh();
    EXPECT_TRUE(view.rects.empty());
}

TEST_F(ProjectRefresh, aSelectedCameraLeadsTheModelContextUnlessTheUserJustMovedIt) {
    CCamera* camera = project.getSite()->getCameras().front();
    project.getSelection()->selectProduct(camera);
    // No views are passed: the camera is followed as part of the update itself, not while drawing.
    project.update(false, true, {});
    const CViewContext* model = project.getViewContext(MODEL_VIEW);
    EXPECT_TRUE(model->getCameraPosition().positionEquals(camera->getLocation()));
    EXPECT_TRUE((model->getCameraOrientation() * Ogre::Vector3::UNIT_X).positionEquals(camera->getViewDirection(), 1e-5f));

    // Moves the view while the camera is still selected. The setter marks the 3D camera as
    // changed, and the next update leaves (7, 7, 7) in place and does not pull the view back to
    // the selected camera.
    project.setViewContextCameraPositionAndOrientation(Ogre::Vector3(7, 7, 7), Ogre::Quaternion::IDENTITY);
    project.update(false, true, {});
    EXPECT_EQ(model->getCameraPosition(), Ogre::Vector3(7, 7, 7));
}

// A container that answers as a building, for the rules that look at a storey's parent.
class BuildingDouble : public CSpatialStructure {
public:
    explicit BuildingDouble(CSpatialStructure* parent) : CSpatialStructure(parent, true) {}
    EClassIdentification getClassId() const override { return ECI_Building; }
    // Answers yes for a building and leaves other questions to the base class, so it still counts
    // as whatever a spatial structure is.
    bool isKindOf(EClassIdentification id) const override { return id == ECI_Building || CSpatialStructure::isKindOf(id); }
};

TEST(CProject, theCurrentBuildingStoreyIsAStoreyOfABuildingAndNeverAGroup) {
    CProject project(nullptr);
    CObjPointer<BuildingDouble> building(new BuildingDouble(project.getSite()));
    project.getSite()->addProduct(building.get());
    CObjPointer<CBuildingStorey> storey(new CBuildingStorey(building.get(), true, 0.0f));
    building->addProduct(storey.get());
    CObjPointer<CGroup> group = CGroup::create(storey.get());
    storey->addProduct(group.get());
    // A storey placed directly in the site, without a building around it. Being a storey is not
    // enough, as the last check shows.
    CObjPointer<CBuildingStorey> loose(new CBuildingStorey(project.getSite(), true, 0.0f));
    project.getSite()->addProduct(loose.get());

    project.setChangedFlags(0);
    project.setCurrentSpatialStructure(storey.get());
    EXPECT_EQ(project.getChangedFlags(), 0x80u);
    EXPECT_EQ(project.getCurrentBuildingStorey(), storey.get());
    EXPECT_EQ(project.getCurrentSpatialStructurePtr(MODEL_VIEW), storey.get());
    EXPECT_EQ(project.getViewContext(ELEVATION_VIEW)->getInspectedProduct(), nullptr);
    EXPECT_EQ(project.getAllSelectedWithMultiId(1014, false).size(), 1u);
    // The group lies inside a valid storey, but the search does not climb to it: the current
    // building storey becomes null. Callers have to allow for that.
    project.setCurrentSpatialStructure(group.get());
    EXPECT_EQ(project.getCurrentBuildingStorey(), nullptr);
    project.setCurrentSpatialStructure(loose.get());
    EXPECT_EQ(project.getCurrentBuildingStorey(), nullptr);
    project.setCurrentSpatialStructure(project.getSite());
}

TEST(CProject, effectiveDateFollowsTheDaytimeMode) {
    CProject project(nullptr);
    const auto at = [](int hour, int minute) { return CXDateTime::fromGregorianDate(2017, 5, 11, hour, minute, 0.0f); };
    struct Case {
        CProject::EDaytimeMode mode;
        CXDateTime custom;
        CXDateTime effective;
        CProject::EDaytimeMode approximate;
    };
    // The fixed modes keep the date and replace the time: evening turns 3:00 into 18:50, night
    // turns 13:00 into 1:00 of the same day. The custom mode keeps its time and is sorted by hour,
    // with 3:59 still night, 4:00 already morning and 22:00 night again.
    const Case cases[] = {
        {CProject::EDM_Day, at(13, 0), at(13, 0), CProject::EDM_Day},
        {CProject::EDM_Evening, at(3, 0), at(18, 50), CProject::EDM_Evening},
        {CProject::EDM_Night, at(13, 0), at(1, 0), CProject::EDM_Night},
        {CProject::EDM_Custom, at(3, 59), at(3, 59), CProject::EDM_Night},
        {CProject::EDM_Custom, at(4, 0), at(4, 0), CProject::EDM_Morning},
        {CProject::EDM_Custom, at(22, 0), at(22, 0), CProject::EDM_Night},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effective.microseconds());
        project.setDaytimeMode(c.mode);
        project.setCustomDateTime(c.custom);
        EXPECT_EQ(project.getEffectiveDateTime(), c.effective);
        EXPECT_EQ(project.getApproximateDaytimeMode(), c.approximate);
    }
    // A date before 1970 keeps its day.
    project.setDaytimeMode(CProject::EDM_Day);
    // Counted from 1970 such a time is negative, and cutting it to whole days toward zero would
    // land on 2 March instead of 1 March.
    project.setCustomDateTime(CXDateTime::fromGregorianDate(1960, 3, 1, 20, 0, 0.0f));
    EXPECT_EQ(project.getEffectiveDateTime(), CXDateTime::fromGregorianDate(1960, 3, 1, 13, 0, 0.0f));
}

TEST(CProject, universalTimeComesFromTheZoneOrTheLongitude) {
    CProject project(nullptr);
    project.setDaytimeMode(CProject::EDM_Day);
    // 3600 x 1000000 is 3.6 billion, more than a signed 32-bit number holds, so the product is
    // formed in 64 bits.
    const int64_t hour = int64_t(3600) * 1000000;
    const int64_t local = project.getEffectiveDateTime().microseconds();
    struct Case {
        float longitudeKoef;
        int64_t hoursBehind;
    };
    // floor(koef x 12 + 0.5): -0.5 gives floor(-5.5) = -6, six hours later.
    for (const Case c : {Case{0.5f, 6}, Case{-0.5f, -6}, Case{0.0f, 0}, Case{1.0f, 12}}) {
        SCOPED_TRACE(c.longitudeKoef);
        project.setGeoLocation(0.3f, c.longitudeKoef);
        EXPECT_EQ(project.getEffectiveUtcDateTime().microseconds(), local - c.hoursBehind * hour);
    }
    // The longitude stays at six hours from here on, so the results show which source was used:
    // two hours with a known zone, six again once the zone's name is not found.
    project.setGeoLocation(0.3f, 0.5f);
    project.setTimeZoneName("Europe/Berlin");
    // 13:00 summer time in Berlin is 11:00 universal time.
    EXPECT_EQ(project.getEffectiveUtcDateTime().microseconds(), local - 2 * hour);
    project.setTimeZoneName("Nowhere/Unknown");
    EXPECT_EQ(project.getEffectiveUtcDateTime().microseconds(), local - 6 * hour);
}

TEST(CProject, ambientLightFollowsTheDaytime) {
    CProject project(nullptr);
    struct Case {
        CProject::EDaytimeMode mode;
        int hour; // of the custom time, for the custom mode
        Ogre::ColourValue normal, bright;
    };
    // Except for the morning, the normal colour is 0.9 times the bright one: at night 0.4 x 0.9 =
    // 0.36 and 0.46 x 0.9 = 0.414. The morning has its own pair.
    const Case cases[] = {
        {CProject::EDM_Day, 0, Ogre::ColourValue(0.9f, 0.9f, 0.9f), Ogre::ColourValue(1.0f, 1.0f, 1.0f)},
        {CProject::EDM_Night, 0, Ogre::ColourValue(0.36f, 0.36f, 0.414f), Ogre::ColourValue(0.4f, 0.4f, 0.46f)},
        {CProject::EDM_Morning, 0, Ogre::ColourValue(0.7f, 0.68f, 0.65f), Ogre::ColourValue(0.9f, 0.85f, 0.8f)},
        {CProject::EDM_Evening, 0, Ogre::ColourValue(0.81f, 0.792f, 0.792f), Ogre::ColourValue(0.9f, 0.88f, 0.88f)},
        // The custom time counts as the fixed mode its hour falls in.
        {CProject::EDM_Custom, 19, Ogre::ColourValue(0.81f, 0.792f, 0.792f), Ogre::ColourValue(0.9f, 0.88f, 0.88f)},
    };
    // Read once before the loop, as the expected ground is worked out from this colour for each
    // case.
    const Ogre::ColourValue soil = project.getGroundColor();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        project.setDaytimeMode(c.mode);
        // Set for every case, but its hour counts only in the custom mode, where 19 falls in the
        // evening.
        project.setCustomDateTime(CXDateTime::fromGregorianDate(2017, 5, 11, c.hour, 0, 0.0f));
        Ogre::ColourValue ambient, ground;
        project.getAmbientLightColor(ambient, ground, true);
        EXPECT_EQ(ambient, c.normal);
        // The ground darkens by the normal column, whatever the lighting, and keeps its alpha.
        const Ogre::ColourValue darkened(soil.r * c.normal.r, soil.g * c.normal.g, soil.b * c.normal.b, soil.a);
        // The products may differ in the last digits, so the colours are compared within a
        // millionth. Alpha is not multiplied and has to match exactly.
        const auto near = [&darkened](const Ogre::ColourValue& colour) {
            return std::fabs(colour.r - darkened.r) < 1e-6f && std::fabs(colour.g - darkened.g) < 1e-6f &&
                   std::fabs(colour.b - darkened.b) < 1e-6f && colour.a == darkened.a;
        };
        EXPECT_TRUE(near(ground)) << ground;
        project.getAmbientLightColor(ambient, ground, false);
        EXPECT_EQ(ambient, c.bright);
        EXPECT_TRUE(near(ground)) << ground;
    }
}

TEST(CProject, defaultsFromTheSettingsAndTheirGuards) {
    GlobalsWithRoots globals;
    // The settings have to stand before the project is built, because it takes its default units,
    // thicknesses and scale from them at that point.
    globals.APSetMeasurementUnits(FEET_INCHES_FRACTIONAL);
    globals.APSetCustomScaleSet(true);
    globals.APSetCustomScaleNominator("1\"");
    globals.APSetCustomScaleDenominator("0'");
    CProject project(nullptr);
    // The defaults are round numbers in inches, kept in metres: 10 x 0.0254 = 0.254 for walls and
    // 8 x 0.0254 = 0.2032 for slabs.
    EXPECT_FLOAT_EQ(project.getDefaultWallThickness(), 0.254f);
    EXPECT_FLOAT_EQ(project.getDefaultSlabThickness(), 0.2032f);
    // A denominator of zero leaves the predefined scale.
    EXPECT_FLOAT_EQ(project.getPlanScale(), globals.APGetPredefinedScale());
    EXPECT_FLOAT_EQ(project.getViewContext(ELEVATION_VIEW)->getTargetScale(), project.getPlanScale());

    // 8 is not accepted as a unit. The index stays as it was, and units are not suppressed either.
    project.setDefaultMetricIndex(EMetric(8), true);
    EXPECT_EQ(project.getDefaultMetricIndex(), FEET_INCHES_FRACTIONAL);
    EXPECT_FALSE(project.getSuppressUnits());
}

TEST(CProject, areaLabelsAndDefaultMouldings) {
    CProject project(nullptr);
    project.setDefaultMetricIndex(METERS, false);
    project.setDefaultAreaLabelType(CProject::EALT_Size);
    const std::string size = project.getFormattedArea(12.0f, CXSize(4.0f, 3.0f));
    // The sign between the two lengths is the multiplication sign, not the letter x.
    EXPECT_NE(size.find(" \u00d7 "), std::string::npos);
    // The size label shows 4 by 3 and must not contain the area, which would be 12.
    EXPECT_EQ(size.find("12"), std::string::npos);
    project.setDefaultAreaLabelType(CProject::EALT_AreaAndSize);
    EXPECT_NE(project.getFormattedArea(12.0f, CXSize(4.0f, 3.0f)).find(" / "), std::string::npos);
    // A label type that is not known gives an empty text, not a fallback to one of the others.
    project.setDefaultAreaLabelType(7);
    EXPECT_EQ(project.getFormattedArea(12.0f, CXSize(4.0f, 3.0f)), "");

    ASSERT_EQ(project.getDefMouldings().size(), 4u);
    for (EMouldingSlot slot : {EMS_LeftCrown, EMS_RightCrown, EMS_LeftBase, EMS_RightBase}) {
        const CDefaultMoulding* moulding = project.getDefMoulding(slot);
        ASSERT_NE(moulding, nullptr);
        // The two crown slots come before the base slots in the enumeration, so one comparison
        // tells them apart: type 3 for crowns, 4 for bases.
        EXPECT_EQ(moulding->m_type, slot < EMS_LeftBase ? 3 : 4);
    }
    CDefaultMoulding crown = *project.getDefMoulding(EMS_RightCrown);
    crown.m_type = 9;
    // The slot is part of the moulding itself. Setting it replaces the entry for that slot and
    // adds none, so the number stays at 4.
    project.setDefMoulding(crown);
    EXPECT_EQ(project.getDefMouldings().size(), 4u);
    EXPECT_EQ(project.getDefMoulding(EMS_RightCrown)->m_type, 9);
    EXPECT_EQ(project.getDefWallMaterialName(1), "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}");
    EXPECT_EQ(project.getDefWallMaterialName(2), "");
}

TEST(CProject, orthographicLimitsFollowTheSitesBox) {
    CProject project(nullptr, CProject::SKY_Wanted);
    float minimum = 0.0f, maximum = 0.0f;
    project.calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    const float diagonal = project.getSite()->getGlobalAABB(EAABB_WithLights).getSize().length();
    // The limits are one percent of the box's diagonal and the full diagonal, so they grow and
    // shrink with the site.
    EXPECT_FLOAT_EQ(minimum, 0.01f * diagonal);
    EXPECT_FLOAT_EQ(maximum, diagonal);
    // From far behind along +X every corner is at least 10 away and the near clip may grow.
    project.calculateMinMaxOrthoCameraNearClip(Ogre::Vector3(-10, 0, 0), Ogre::Quaternion::IDENTITY, minimum, maximum);
    EXPECT_NEAR(minimum, 10.0f, 1e-4f);
    // Looking away, every distance is taken as the least one.
    project.calculateMinMaxOrthoCameraNearClip(Ogre::Vector3(-10, 0, 0), Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z),
                                               minimum, maximum);
    // Half a turn about Z makes the camera face -X, with the whole box behind it. The lower limit
    // then stops at 0.01 and the upper one at ten times that.
    EXPECT_FLOAT_EQ(minimum, 0.01f);
    EXPECT_FLOAT_EQ(maximum, 0.1f);
}

TEST(CProject, thumbnailsAreEmptyWhileNothingRendersOffScreen) {
    CProject project(nullptr);
    for (int mode : {2, 3, 5}) {
        std::shared_ptr<CXImage> image = project.generateThumbnail(mode, CXSize(64, 64));
        ASSERT_NE(image, nullptr);
        // The image object is there but holds no picture, so a caller has to check getNativeImage
        // as well as the pointer.
        EXPECT_EQ(image->getNativeImage(), nullptr);
    }
    // The plan of an empty storey is its blank sheet.
    std::shared_ptr<CXImage> plan = project.generateThumbnail(1, CXSize(64, 32));
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(plan->getNativeImage(), nullptr);
    EXPECT_EQ(plan->getNativeImage()->getWidth(), 64);
    EXPECT_EQ(plan->getNativeImage()->getHeight(), 32);
    // The last pixel of a 64 x 32 picture, in the corner farthest from the origin. All bits set is
    // opaque white whatever the channel order, so the sheet reaches that corner.
    EXPECT_EQ(plan->getNativeImage()->getPixel(63, 31), 0xffffffffu);
}

TEST(CProject, elevationPrintingElementsAreListedOncePerView) {
    CProject project(nullptr);
    CObjPointer<quillotest::TestProduct> product(new quillotest::TestProduct(project.getSite(), ECI_Furniture));
    EVPrintingElement element;
    EXPECT_TRUE(project.addEVPrintingElement(element, product.get()));
    EXPECT_FALSE(project.addEVPrintingElement(element, product.get()));
    // A difference this small still counts as the same view, so the element is refused as already
    // listed. Below, 1.0 in the same place makes it another view.
    element.contextDrawMatrix[0][3] = 0.00001f;
    EXPECT_FALSE(project.addEVPrintingElement(element, product.get()));
    element.contextDrawMatrix[0][3] = 1.0f;
    EXPECT_TRUE(project.addEVPrintingElement(element, product.get()));
    EXPECT_FALSE(project.addEVPrintingElement(element, nullptr));
    // Of five attempts two were accepted: the first one and the one with the clearly different
    // matrix. A null product is refused even with a view that would otherwise be looked up.
    EXPECT_EQ(project.getEVPrintingElements().size(), 2u);
    EXPECT_FLOAT_EQ(project.getPrintInfo().zoom, 0.5f);
}

} // namespace

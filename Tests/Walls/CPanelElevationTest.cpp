// Wall panels and openings edited in the elevation view of the wall that carries them.
#include "Core/Walls/CPanel.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The tolerance of 1e-4 leaves room for float rounding through the draw matrix and the panel's
// placement. The checks are non-fatal, so one call reports every value that is off.
void expectRect(const CXRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4f);
    EXPECT_NEAR(r.origin.y, y, 1e-4f);
    EXPECT_NEAR(r.size.width, w, 1e-4f);
    EXPECT_NEAR(r.size.height, h, 1e-4f);
}

// The right side of a wall along x, seen in the elevation view: draw space has x along the wall,
// y up and z out of the side towards the viewer (the wall's -y). A 1 by 0.5 panel sits on that
// side with its corner at x 1, height 0.5.
class PanelInElevation : public ::testing::Test {
protected:
    // The wall starts at the origin and its control 2 is pulled to x 6; with a thickness of 0.2
    // its right face lies at y -0.1, where the panel is created. The draw matrix maps (x, y, z) to
    // (x, z, -y), so the panel's corner (1, -0.1, 0.5) becomes (1, 0.5) at depth 0.1. The context
    // gets its product, side and matrix before the resourcer is built on it.
    PanelInElevation() {
        wall = CWall::createEmptyWall(storey, Ogre::Vector3::ZERO, 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(6, 0), false);
        panel = CWallPanel::createEmptyWallPanel(storey, 1.0f, Ogre::Vector3(1.0f, -0.1f, 0.5f), 0.02f);
        setElevationRect(*panel, 1.0f, 0.5f);
        storey->addProduct(panel.get());
        CViewContext* context = project.getViewContext(ELEVATION_VIEW);
        context->setInspectedProduct(wall.get());
        context->setCurrentSide(1);
        context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
        view = std::make_unique<CView2DPanelHostResourcer>(&project, context);
        loop.runOnePass();
    }
    // The records hold products: they go before the product tree does.
    ~PanelInElevation() override {
        // Members are destroyed in reverse order of declaration, so the stack outlives the project
        // and would still hold its records while the products go. The destructor's body runs
        // before any member is destroyed, which is why the stack is emptied here.
        stack.closeImplicitGroup();
        stack.removeAllActions();
    }

    // Reads the bound afresh in draw space. A refusal by the panel fails the test without stopping
    // it, and the caller then gets whatever r holds.
    CXRect bound() const {
        CXRect r;
        EXPECT_TRUE(panel->get2DBoundInEV(r, view.get()));
        return r;
    }
    // The outline as text, in the panel's own coordinates. Snapshots are compared as strings,
    // without the tolerance the rectangles have. A test that also cares where the panel stands has
    // to compare getLocation as well.
    std::string shape() const { return panel->getShape(ELEVATION_VIEW)->getText(false); }

    // The order of these members matters: the stack takes the loop, the project takes the stack
    // through its undo controller, and the storey and the commands are fetched from the project.
    // The globals come first and so are destroyed last.
    GlobalsWithRoots globals;
    CXSimpleRunLoop loop;
    // The project's own undo manager, so that every record, also those the property keys replay,
    // lands on one stack.
    CUndoStack stack{loop};
    CProject project{new UndoController(&stack)};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CCommands& commands = *project.getCommands(true);
    CObjPointer<CWall> wall;
    CObjPointer<CWallPanel> panel;
    std::unique_ptr<CView2DPanelHostResourcer> view;
};

TEST_F(PanelInElevation, theShapeStandsOnTheFaceInDrawSpace) {
    expectRect(bound(), 1.0f, 0.5f, 1.0f, 0.5f);
    CXAffineTransformStruct transform;
    ASSERT_TRUE(panel->getTransformMatrix(transform, view.get()));
    // The local point (1, 0.5) is the panel's top right corner; added to the panel's place (1,
    // 0.5) in draw space it lands on (2, 1).
    const CXPoint corner = transform.transformPoint(CXPoint(1.0f, 0.5f));
    EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    const std::shared_ptr<CXBezierPath> drawn = panel->transformBezierPathInElevationView(view.get());
    ASSERT_TRUE(drawn);
    expectRect(drawn->getBounds(), 1.0f, 0.5f, 1.0f, 0.5f);

    // Seen from a side the panel does not face, there is no transform.
    project.getViewContext(ELEVATION_VIEW)
        ->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1));
    // This matrix has draw z along the wall's +y, while the panel faces -y and so turns its back
    // to the viewer.
    EXPECT_FALSE(panel->getTransformMatrix(transform, view.get()));
    // The overload that returns the matrix cannot report the refusal and gives the identity
    // instead. Code that must know whether the panel is seen needs the overload with the bool
    // result.
    EXPECT_EQ(panel->getTransformMatrix(view.get()), CXAffineTransformStruct::IDENTITY);
    CXRect r;
    EXPECT_FALSE(panel->get2DBoundInEV(r, view.get()));
    EXPECT_FALSE(panel->getTransformMatrix(transform, nullptr));
}

TEST_F(PanelInElevation, anOpeningIsSeenOnTheFaceThatTurnsToTheViewer) {
    // The opening stands on the wall's axis at y 0 and is 0.2 thick, so it has one face at y -0.1
    // and another at y 0.1, where the panel has a single visible side. Its rectangle runs from 3
    // to 4 along the wall and from 0 to 2 in height.
    auto opening = addOpening(storey, Ogre::Vector3(3.0f, 0.0f, 0.0f), 0.2f);
    CXAffineTransformStruct transform;
    ASSERT_TRUE(opening->getTransformMatrix(transform, view.get()));
    CXRect r;
    ASSERT_TRUE(opening->get2DBoundInEV(r, view.get()));
    expectRect(r, 3.0f, 0.0f, 1.0f, 2.0f);
    // A view along the wall sees neither face.
    project.getViewContext(ELEVATION_VIEW)->setDrawMatrix(Ogre::Matrix4::IDENTITY);
    // With the identity, draw z is the world's z, which lies in the plane of both faces. Their
    // normals, along -y and +y, have no part towards the viewer.
    EXPECT_FALSE(opening->getTransformMatrix(transform, view.get()));
}

TEST_F(PanelInElevation, pickingTheShapeAndItsHandles) {
    CObjPointer<CProduct> picked;
    // The point is inside the rectangle of 1 to 2 by 0.5 to 1. The one at x 3 below is a full unit
    // beyond the right side, far more than the radius of 0.01.
    EXPECT_TRUE(panel->pickXYProductInElevationView(CXPoint(1.5f, 0.7f), picked, view.get(), 0.01f));
    EXPECT_EQ(picked.get(), panel.get());
    picked = nullptr;
    EXPECT_FALSE(panel->pickXYProductInElevationView(CXPoint(3.0f, 0.7f), picked, view.get(), 0.01f));
    EXPECT_FALSE(panel->pickXYProductInElevationView(CXPoint(1.5f, 0.7f), picked, nullptr, 0.01f));

    CProduct::PickingParameterStruct params;
    params.point = CXPoint(2.0f, 0.75f);
    params.radius = 0.05f;
    params.pickingMode = CProduct::PM_RectHandles;
    EXPECT_EQ(panel->pickXYHandleInElevationView(params, view.get()), 5) << "the middle of the right side";
    EXPECT_EQ(panel->getXYHandleLocationInElevationView(5, view.get()), CXPoint(2.0f, 0.75f));
    // In the elevation either size lock hides the resize handles.
    panel->setSizeLock(EAC_Height);
    // The same parameters hit handle 5 a moment ago, so the lock alone makes the difference.
    EXPECT_EQ(panel->pickXYHandleInElevationView(params, view.get()), -1);
    panel->setSizeLock(0);
    // Away from every midpoint, a contour pick falls back to the vertices.
    params.point = CXPoint(1.0f, 0.5f);
    // The point is the bottom left vertex. The nearest side midpoints, (1, 0.75) and (1.5, 0.5),
    // are 0.25 and 0.5 away, outside the radius of 0.05, which leaves 10, the handle of the first
    // vertex.
    params.pickingMode = CProduct::PM_ContourMidpoints;
    EXPECT_EQ(panel->pickXYHandleInElevationView(params, view.get()), 10);

    // The segment under the point, as the handle that inserts a point on it.
    const int nearest = panel->pickXYContourNearestHandle(CXPoint(1.5f, 0.5f), 0.02f, view.get());
    EXPECT_GE(nearest, 10);
    // The new vertex takes the index after the handle found. As the point lies on the bottom edge,
    // the outline gains a vertex but keeps its bound. It is removed again so that the selection
    // checks below meet the plain rectangle.
    EXPECT_EQ(panel->insertXYControlToInElevationView(nearest + 1, CXPoint(1.5f, 0.5f), view.get()), nearest + 1);
    expectRect(bound(), 1.0f, 0.5f, 1.0f, 0.5f);
    panel->removeXYControlInElevationView(nearest + 1);

    EXPECT_TRUE(panel->selectByBoundsInElevationView(CXRect(0.5f, 0.0f, 2.0f, 2.0f), CXPoint(), view.get()));
    EXPECT_FALSE(panel->selectByBoundsInElevationView(CXRect(4.0f, 0.0f, 1.0f, 1.0f), CXPoint(), view.get()));
    // The range 1.8 to 2.8 crosses the right side at x 2, though no vertex lies inside the
    // rectangle. The next one, 1.2 to 1.4 by 0.6 to 0.8, touches no side. Selection therefore goes
    // by the stroke and not by the area.
    EXPECT_TRUE(panel->selectByBoundsInElevationView(CXRect(1.8f, 0.6f, 1.0f, 0.1f), CXPoint(), view.get()))
        << "a rectangle across the outline";
    EXPECT_FALSE(panel->selectByBoundsInElevationView(CXRect(1.2f, 0.6f, 0.2f, 0.2f), CXPoint(), view.get()))
        << "a rectangle inside the outline meets no stroke";
}

TEST_F(PanelInElevation, aResizeDragIsOneUndoStepThatGivesThePanelBack) {
    const std::string startShape = shape();
    const Ogre::Vector3 startLocation = panel->getLocation();

    stack.beginUndoGrouping();
    // The record is taken before the first move, so it holds the starting shape, and the moves of
    // both handles fall under it. Taken later, it would give back a half-finished drag.
    ASSERT_TRUE(commands.createUndoForChangeContourGeometry(panel.get(), ELEVATION_VIEW));
    EXPECT_EQ(panel->moveXYControlToInElevationView(5, CXPoint(2.5f, 0.7f), view.get()), 5);
    EXPECT_EQ(panel->moveXYControlToInElevationView(5, CXPoint(3.0f, 0.7f), view.get()), 5);
    // Handle 5 moves the right side alone: the width becomes 3 - 1 = 2, and the point's height of
    // 0.7 changes nothing. Points are absolute positions, so the earlier move to 2.5 leaves no
    // trace.
    expectRect(bound(), 1.0f, 0.5f, 2.0f, 0.5f);
    // The bottom left corner takes the origin with it.
    EXPECT_EQ(panel->moveXYControlToInElevationView(3, CXPoint(0.5f, 0.25f), view.get()), 3);
    stack.endUndoGrouping(true);
    // The opposite corner (3, 1) stays put, so the size is 3 - 0.5 = 2.5 by 1 - 0.25 = 0.75. In
    // the panel's own coordinates the outline starts at zero again, because the shift went into
    // the location.
    expectRect(bound(), 0.5f, 0.25f, 2.5f, 0.75f);
    expectRect(panel->getLocal2DBound(ELEVATION_VIEW), 0.0f, 0.0f, 2.5f, 0.75f);
    EXPECT_NEAR(panel->getLocation().y, -0.1f, 1e-6f) << "the panel stays on its face";
    const std::string editedShape = shape();

    commands.undo();
    EXPECT_EQ(shape(), startShape);
    EXPECT_EQ(panel->getLocation(), startLocation);
    expectRect(bound(), 1.0f, 0.5f, 1.0f, 0.5f);
    commands.redo();
    EXPECT_EQ(shape(), editedShape);
    expectRect(bound(), 0.5f, 0.25f, 2.5f, 0.75f);
}

TEST_F(PanelInElevation, anArcOfTheElevationOutlineFlattensThereAsOneUndoStepAndNotFromThePlan) {
    // The top side becomes a bow up to height 0.75.
    const float arc[7] = {0.5f, 0.25f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f};
    // Index 3 names the top side in the five-element outline of the rectangle, so the count is
    // checked before that element is replaced by an arc.
    ASSERT_EQ(panel->getShape(ELEVATION_VIEW)->getElementCount(), 5);
    ASSERT_TRUE(panel->rebuildShapeElement(arc, 7, CXBezierArcTo, 3, ELEVATION_VIEW));
    ASSERT_TRUE(panel->getShape(ELEVATION_VIEW)->hasArcs());
    const std::string bent = shape();
    const Ogre::Vector3 bentLocation = panel->getLocation();

    EXPECT_FALSE(commands.flattenContourProductSegment(panel.get(), 0.5f, 3, PLAN_VIEW))
        << "a wall panel's outline is edited in its elevation";
    EXPECT_EQ(shape(), bent);
    // A refused call must leave no record. The check also shows that neither the fixture nor the
    // direct rebuild of the element put anything on the stack.
    EXPECT_FALSE(stack.canUndo());

    ASSERT_TRUE(commands.flattenContourProductSegment(panel.get(), panel->getContourFlatnessKoef(), 3, ELEVATION_VIEW));
    EXPECT_FALSE(panel->getShape(ELEVATION_VIEW)->hasArcs());
    EXPECT_STREQ(stack.undoActionName(), "Flatten Arc Segment");
    const std::string flat = shape();
    commands.undo();
    EXPECT_EQ(shape(), bent);
    // The location is checked beside the shape because a changed outline can shift the panel's
    // origin, as the resize drag does.
    EXPECT_EQ(panel->getLocation(), bentLocation);
    commands.redo();
    EXPECT_EQ(shape(), flat);
}

// An operation run from the elevation view.
class ElevationOperation : public COperationData {
public:
    // Both pointers are borrowed. The tests pass the fixture's project and view, which outlive the
    // operation, a local of the test body.
    ElevationOperation(CProject* project, CView2DBaseResourcer* view) : m_project(project), m_view(view) {}
    CProject* getProject() const override { return m_project; }
    CView2DBaseResourcer* getOperatedViewResourcer() const override { return m_view; }

private:
    CProject* m_project;
    CView2DBaseResourcer* m_view;
};

TEST_F(PanelInElevation, theWholeGestureLeavesThePanelOnItsWallAndIsUndoneInOneStep) {
    ASSERT_TRUE(commands.insertPanelIntoHost(panel.get(), CObjPointer<CProduct>(wall.get())));
    // The loop pass stands between the link and the gesture: the single undo below takes back the
    // gesture and must still find the panel linked.
    loop.runOnePass();
    const std::string startShape = shape();
    ElevationOperation data(&project, view.get());

    // The group spans beginOper to endOper, so the unlinking at the start, the resize and the new
    // link at the end are undone together. Ended before endOper, it would leave the new link
    // outside the step.
    stack.beginUndoGrouping();
    commands.createUndoForChangeContourGeometry(panel.get(), ELEVATION_VIEW);
    panel->beginOper(EOper_Handle, &data);
    EXPECT_TRUE(panel->getPanelHosts().empty()) << "a dragged panel leaves its hosts";
    panel->moveXYControlToInElevationView(1, CXPoint(2.5f, 1.5f), view.get());
    panel->endOper(&data);
    stack.endUndoGrouping(true);
    // Handle 1, the top right corner, went to (2.5, 1.5) while the origin (1, 0.5) stayed, which
    // gives 1.5 by 1.
    expectRect(bound(), 1.0f, 0.5f, 1.5f, 1.0f);
    ASSERT_EQ(panel->getPanelHosts().size(), 1u) << "and goes back into the wall shown";
    EXPECT_EQ(panel->getPanelHosts().front().get(), wall.get());
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));

    commands.undo();
    EXPECT_EQ(shape(), startShape);
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));
    // Undo has to give back one link, not a second entry beside the one endOper made.
    ASSERT_EQ(panel->getPanelHosts().size(), 1u);
    commands.redo();
    expectRect(bound(), 1.0f, 0.5f, 1.5f, 1.0f);
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));
}

TEST_F(PanelInElevation, aMoveAlongTheFaceStaysOnTheWallAndIsUndoneInOneStep) {
    ASSERT_TRUE(commands.insertPanelIntoHost(panel.get(), CObjPointer<CProduct>(wall.get())));
    loop.runOnePass();
    const Ogre::Vector3 start = panel->getLocation();
    ElevationOperation data(&project, view.get());
    // The flag is cleared by hand, so finding it set after the drag proves that the drag
    // invalidated the wall's mesh and not the setup.
    wall->clearStateFlags(CProduct::SF_3DRepresentationInvalid);

    stack.beginUndoGrouping();
    // A move changes the placement and not the outline, so this is the placement record, where the
    // resize tests take the contour one.
    commands.createUndoForProductPlacement(panel.get(), false);
    panel->beginOper(EOper_PlanMove, &data);
    // The steps are offsets, not positions: two of (0.5, 0.25) add up to (1, 0.5) and take the
    // corner from (1, 0.5) to (2, 1). Their second coordinate is height, the world's z, so the
    // world's y must not change.
    for (const CXPoint step : {CXPoint(0.5f, 0.25f), CXPoint(0.5f, 0.25f)})
        panel->moveXYByInElevationView(step, view.get());
    panel->endOper(&data);
    stack.endUndoGrouping(true);
    expectRect(bound(), 2.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_NEAR(panel->getLocation().y, start.y, 1e-6f) << "along the face, not off it";
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));
    EXPECT_TRUE(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid));

    commands.undo();
    EXPECT_TRUE(panel->getLocation().positionEquals(start, 1e-6f)) << panel->getLocation();
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));
    commands.redo();
    expectRect(bound(), 2.0f, 1.0f, 1.0f, 0.5f);
}

TEST_F(PanelInElevation, resizeHandlesAreRefusedForFlatShapesAndSizeLocks) {
    const struct {
        const char* name;
        float width, height;
        unsigned sizeLock;
    } cases[] = {{"zero width", 0.0f, 0.5f, 0},
                 {"zero height", 1.0f, 0.0f, 0},
                 {"below the epsilon", 1.0f, 1e-7f, 0},
                 {"width locked", 1.0f, 0.5f, EAC_Width},
                 {"height locked", 1.0f, 0.5f, EAC_Height}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One panel serves all the cases, so both its shape and its lock are set anew; a leftover
        // from the case before could otherwise decide the result.
        setElevationRect(*panel, c.width, c.height);
        panel->setSizeLock(c.sizeLock);
        const Ogre::Vector3 before = panel->getLocation();
        // Handles 0 to 7 are the resize handles. The target (3, 3) lies well outside the panel, so
        // a result of -1 with an unchanged location is a refusal and not a drag that happened to
        // have no effect.
        for (int handle = 0; handle < 8; ++handle)
            EXPECT_EQ(panel->moveXYControlToInElevationView(handle, CXPoint(3.0f, 3.0f), view.get()), -1) << handle;
        EXPECT_EQ(panel->getLocation(), before);
        // Scaling an outline from a zero width or height would divide by zero; a NaN or an
        // infinity that reached the location shows here.
        EXPECT_TRUE(std::isfinite(panel->getLocation().x) && std::isfinite(panel->getLocation().z));
    }
}

TEST_F(PanelInElevation, aContourDragMovesTheVertexKeepsTheOriginAndIsUndone) {
    const std::string startShape = shape();
    const Ogre::Vector3 startLocation = panel->getLocation();
    wall->clearStateFlags(CProduct::SF_3DRepresentationInvalid);

    stack.beginUndoGrouping();
    ASSERT_TRUE(commands.createUndoForChangeContourGeometry(panel.get(), ELEVATION_VIEW));
    // The helper is made for the vertex before the drag and destroyed after the last move, so both
    // moves run while it exists.
    panel->createContourEditorHelper(10);
    EXPECT_EQ(panel->moveXYControlToInElevationView(10, CXPoint(0.8f, 0.4f), view.get()), 10);
    EXPECT_EQ(panel->moveXYControlToInElevationView(10, CXPoint(0.5f, 0.25f), view.get()), 10);
    panel->destroyContourEditorHelper();
    stack.endUndoGrouping(true);
    EXPECT_EQ(panel->getActiveControlIndex(), 10);
    // The first vertex, the bottom left corner, ends at (0.5, 0.25), and the other three stay, so
    // the bound still reaches (2, 1) and measures 1.5 by 0.75. The panel's origin follows the new
    // corner, which keeps the local bound at zero.
    expectRect(bound(), 0.5f, 0.25f, 1.5f, 0.75f);
    expectRect(panel->getLocal2DBound(ELEVATION_VIEW), 0.0f, 0.0f, 1.5f, 0.75f);
    EXPECT_TRUE(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid)) << "the host's mesh has the panel cut";
    // Index 8 is past the resize handles and before the vertex handles, which start at 10, so it
    // names nothing that can be dragged.
    EXPECT_EQ(panel->moveXYControlToInElevationView(8, CXPoint(0, 0), view.get()), -1);

    commands.undo();
    EXPECT_EQ(shape(), startShape);
    EXPECT_EQ(panel->getLocation(), startLocation);
}

TEST_F(PanelInElevation, pointsAreInsertedAndRemovedInTheElevationShape) {
    const int before = panel->getShape(ELEVATION_VIEW)->getElementCount();
    // A point below the bottom edge: the shape grows downwards and its origin follows.
    EXPECT_EQ(panel->insertXYControlToInElevationView(11, CXPoint(1.5f, 0.3f), view.get()), 11);
    EXPECT_EQ(panel->getShape(ELEVATION_VIEW)->getElementCount(), before + 1);
    // The new point lies at height 0.3 and the top stays at 1, so the bound is 0.7 high.
    expectRect(bound(), 1.0f, 0.3f, 1.0f, 0.7f);
    EXPECT_NEAR(panel->getLocal2DBound(ELEVATION_VIEW).origin.y, 0.0f, 1e-6f);
    // Taking the lowest point away must also lift the origin back from 0.3 to 0.5, or the bound
    // below would not match.
    panel->removeXYControlInElevationView(11);
    EXPECT_EQ(panel->getShape(ELEVATION_VIEW)->getElementCount(), before);
    expectRect(bound(), 1.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(panel->insertXYControlToInElevationView(11, CXPoint(1.5f, 0.3f), nullptr), -1);
}

// The bindings of the view's live dimensions, in order: (first point, second point) of each.
std::vector<std::pair<int, int>> liveBindings(const CView2DPanelHostResourcer& view, const CProduct* panel) {
    std::vector<std::pair<int, int>> bindings;
    // The pairs keep the view's order and the direction of each dimension, so a comparison with
    // the result depends on both. Both ends must belong to the given product; a dimension reaching
    // to another one fails here.
    for (const CObjPointer<CMeasurement>& m : view.getOperMeasurements()) {
        EXPECT_EQ(m->getLimit(0)->getProduct().get(), panel);
        EXPECT_EQ(m->getLimit(1)->getProduct().get(), panel);
        EXPECT_EQ(m->getMeasurementBehaviour(), CMeasurement::EMB_WithinElevationPlane);
        bindings.emplace_back(m->getLimit(0)->getBindingIndex(), m->getLimit(1)->getBindingIndex());
    }
    return bindings;
}

TEST_F(PanelInElevation, dragsShowLiveDimensionsOfThePanelsEdges) {
    using Bindings = std::vector<std::pair<int, int>>;
    // The outline's four vertices are handles 10 to 13 and its points 8 to 11; the bottom left
    // corner is point 0, the top left 4 and the top right 7.
    const struct {
        int handle;
        // The point of a vertex handle is its index minus 2, and the previous vertex comes before
        // the next, wrapping round at the ends: handle 10 gives point 8 with 11 and 9, handle 13
        // gives point 11 with 10 and 8.
        Bindings wanted;
    } cases[] = {
        {2, {{0, 4}, {4, 7}}},    // a resize: the left and the top edges
        {10, {{8, 11}, {8, 9}}},  // the first vertex: to the last and to the next
        {13, {{11, 10}, {11, 8}}},
        {14, {}},                 // past the last vertex
        {8, {}},
    };
    for (const auto& c : cases) {
        // Cleared first, so that a case sees its own dimensions and none from the case before.
        view->removeAllOperMeasurements();
        panel->addOperMeasurements(view.get(), c.handle);
        EXPECT_EQ(liveBindings(*view, panel.get()), c.wanted) << "handle " << c.handle;
    }
    // The left edge measures the panel's height.
    view->removeAllOperMeasurements();
    panel->addOperMeasurements(view.get(), 2);
    // A fatal check, because the next lines index the list.
    ASSERT_EQ(view->getOperMeasurements().size(), 2u);
    EXPECT_NEAR(view->getOperMeasurements()[0]->getSizeValue(), 0.5f, 1e-4f);
    EXPECT_NEAR(view->getOperMeasurements()[1]->getSizeValue(), 1.0f, 1e-4f);
}

TEST_F(PanelInElevation, anOpeningsResizeShowsItsHeightAndWidthOnItsFace) {
    auto opening = addOpening(storey, Ogre::Vector3(3.0f, 0.0f, 0.0f), 0.2f);
    opening->addOperMeasurements(view.get(), 2);
    // One vertical edge and the top edge of the face the view shows, its -y face (points 0 to 4
    // to 7).
    EXPECT_EQ(liveBindings(*view, opening.get()), (std::vector<std::pair<int, int>>{{0, 4}, {4, 7}}));
    ASSERT_EQ(view->getOperMeasurements().size(), 2u);
    // The sizes follow the order of the bindings: 0 to 4 is the height of 2, and 4 to 7 the width
    // of 1.
    EXPECT_NEAR(view->getOperMeasurements()[0]->getSizeValue(), 2.0f, 1e-4f);
    EXPECT_NEAR(view->getOperMeasurements()[1]->getSizeValue(), 1.0f, 1e-4f);
}

TEST_F(PanelInElevation, flippingAboutAPointTurnsThePanelOntoTheOtherFace) {
    // Draw space has its x along the wall and its z out of the right face from the wall's axis:
    // the half turn about the vertical through x = 3 takes the panel from 1-2 on the right face
    // to 4-5 on the left one, facing out of it.
    panel->flipAroundPt(CXPoint(3, 0), view.get());
    // The half turn about x 3 sends x to 6 - x and y to -y: the corner at 1 goes to 5 and y from
    // -0.1 to 0.1, while the height of 0.5 stays.
    EXPECT_TRUE(panel->getLocation().positionEquals(Ogre::Vector3(5.0f, 0.1f, 0.5f), 1e-5f)) << panel->getLocation();
    // The location alone would not show the turn. The far end of the base, at local x 1, now lies
    // at 4, so the panel runs backwards along the wall.
    const CXPoint end = panel->getPlacement().LPtoGP(CXPoint(1.0f, 0.0f));
    EXPECT_NEAR(end.x, 4.0f, 1e-5f);
    EXPECT_NEAR(end.y, 0.1f, 1e-5f);
    // Side 0 is the left face at y 0.1 and side 1 the right one at y -0.1, the number the fixture
    // gives the context.
    EXPECT_TRUE(panel->isPanelOnHostSide(0, wall.get()));
    CXAffineTransformStruct transform;
    EXPECT_FALSE(panel->getTransformMatrix(transform, view.get())) << "no longer seen from the right side";

    panel->flipAroundPt(CXPoint(3, 0), view.get());
    EXPECT_TRUE(panel->getLocation().positionEquals(Ogre::Vector3(1.0f, -0.1f, 0.5f), 1e-5f)) << "twice is back";
    expectRect(bound(), 1.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_TRUE(panel->isPanelOnHostSide(1, wall.get()));

    panel->flipAroundPt(CXPoint(3, 0), nullptr);
    EXPECT_TRUE(panel->getLocation().positionEquals(Ogre::Vector3(1.0f, -0.1f, 0.5f), 1e-5f)) << "no view, no change";
}

} // namespace

// Selecting and moving in a document window's 3D view with the events its host widget receives:
// clicks select, a drag moves the selection as one step "Move" whose undo and redo give back the
// saved documents, Escape during a drag puts everything back, and the eyedropper reads a wall side.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/View3D/CInputHandlerView3DMovingPanelSelection.h"
#include "Core/View3D/CInputHandlerView3DPickMaterial.h"
#include "Core/View3D/CInputHandlerView3DSelection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View3D/CollisionRoom.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <QApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// A room front: a 0.2 m wall from (0, 4) to (4, 4) with a window 1 m wide from x 1.5 at sill
// height 1, a 0.3 m wall from (4.6, 4) to (9, 4) with a picture on its face, and on the floor in
// front a chair and a table (unit boxes). The camera looks at the walls from y = -3.
class Selection3DWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->setMainWindowViewMode(IMainWindow::kView3D, false);
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
        m_storey = m_project->getCurrentBuildingStorey();
        m_view = m_window->get3DView();
        ASSERT_NE(m_view, nullptr);

        thin = addWall({0, 4, 0}, {4, 4}, 0.2f);
        thick = addWall({4.6f, 4, 0}, {9, 4}, 0.3f);
        window = COpening::createEmptyOpening(m_storey, 1.0f, Ogre::Vector3(1.5f, 4.0f, 1.0f), 0.2f);
        ASSERT_TRUE(window);
        setElevationRect(*window, 1.0f, 1.2f);
        m_storey->addProduct(window.get());
        thin->setPanelLinked(window.get(), true);
        m_boxMesh = makeBoxMesh("selection3DBox.mesh", {0, 0, 0}, {1, 1, 1});
        chair = addFurniture("selection3DBox.mesh", m_boxMesh, {1.0f, 0.0f, 0.0f});
        table = addFurniture("selection3DBox.mesh", m_boxMesh, {2.5f, 1.0f, 0.0f});
        m_pictureMesh = makeBoxMesh("selection3DPicture.mesh", {0, 0, 0}, {0.8f, 0.05f, 0.6f});
        // Its back against the thick wall's face at y 3.85.
        picture = addFurniture("selection3DPicture.mesh", m_pictureMesh, {6.0f, 3.8f, 1.2f});
        picture->setGluedBy(EGBT_Bottom, false);
        picture->setGluedBy(EGBT_Back, true);
        ASSERT_TRUE(chair && table && picture);

        m_window->activateWindow();
        m_view->setFocus();
        refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->isResizeSettling(); }, 15000));
        Ogre::SceneNode* node = m_view->camera()->getParentSceneNode();
        node->setPosition(4.5f, -3.0f, 2.6f);
        node->lookAt(Ogre::Vector3(4.5f, 3.0f, 0.8f), Ogre::Node::TS_WORLD);
        m_window->get3DController()->setCurrent3DTool(E3DT_Selection);
        refresh();
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    void TearDown() override {
        if (m_document)
            m_document->undoStack()->removeAllActions();
        // The products go with their document.
        thin = thick = CObjPointer<CWall>();
        window = CObjPointer<COpening>();
        chair = table = picture = CObjPointer<CFurniture>();
        ShellTest::TearDown();
        CXOgreLockGuard lock;
        m_pictureMesh.reset();
        m_boxMesh.reset();
        Ogre::MeshManager::getSingleton().remove("selection3DPicture.mesh", "General");
        Ogre::MeshManager::getSingleton().remove("selection3DBox.mesh", "General");
    }

    CObjPointer<CWall> addWall(const Ogre::Vector3& from, const CXPoint& to, float thickness) {
        return addWallTo(m_storey, from, to, thickness);
    }
    CObjPointer<CFurniture> addFurniture(const std::string& name, const Ogre::MeshPtr& mesh, const Ogre::Vector3& at) {
        CObjPointer<CFurniture> furniture =
            CFurniture::createImpl(m_storey, name, mesh, CPlacement(), "chair.svg", 1.0f, false);
        if (!furniture)
            return furniture;
        furniture->setPlacementData(CPlacement(at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        m_storey->insertProduct(furniture.get(), nullptr);
        return furniture;
    }
    // What the window does between two events: the views brought up to date and the 3D view
    // drawn (the view drops pointer moves while a frame is pending).
    void refresh() { refreshWindow(m_controller, m_view); }
    // The widget point that shows a world point.
    QPoint pointOf(const Ogre::Vector3& world) const { return widgetPointOf3D(*m_view, world); }
    // Each press waits out the double-click interval, so that it is a press of its own.
    static void pause() { QTest::qWait(QApplication::doubleClickInterval() + 50); }
    void click(const Ogre::Vector3& world, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pause();
        QTest::mousePress(m_view, Qt::LeftButton, modifiers, pointOf(world));
        refresh();
        QTest::mouseRelease(m_view, Qt::LeftButton, modifiers, pointOf(world));
        refresh();
    }
    // A press on `from`, then moves through each point, each in a pass of the main loop of its own.
    void dragThrough(const Ogre::Vector3& from, const std::vector<Ogre::Vector3>& through,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pause();
        QTest::mousePress(m_view, Qt::LeftButton, modifiers, pointOf(from));
        refresh();
        for (const Ogre::Vector3& point : through) {
            QTest::mouseMove(m_view, pointOf(point));
            refresh();
        }
    }
    void release(const Ogre::Vector3& at) {
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, pointOf(at));
        refresh();
    }
    void expectOneStep(const std::function<bool()>& gesture, const std::function<void()>& check) {
        expectOneUndoStep(*m_project, *m_document->undoStack(), gesture, "Move", check, [this] { refresh(); },
                          firstDifference);
    }
    CSelection& selection() const { return *m_project->getSelection(); }
    CXPoint normalised(const Ogre::Vector3& world) const {
        const QPoint p = pointOf(world);
        return CXPoint(float(p.x()) / float(m_view->width()), 1.0f - float(p.y()) / float(m_view->height()));
    }
    // The window gripped in the middle of its hole and carried along the thin wall's face onto the
    // thick wall; put down, or left held there for the caller to cancel. True when it got there.
    bool carryWindow(bool release) {
        const Ogre::Vector3 grip(2.0f, 3.9f, 1.6f);
        click(grip);
        if (!selection().isSelectedProduct(window.get()))
            return false;
        std::vector<Ogre::Vector3> path;
        for (float x = 2.05f; x <= 6.5f; x += 0.3f)
            path.emplace_back(x, 3.9f, 1.6f);
        dragThrough(grip, path);
        const bool reached = std::fabs(window->getThickness() - 0.3f) < 1e-5f;
        if (release)
            this->release(path.back());
        return reached;
    }
    // Whether the wall's mesh is solid where a ray square to it passes through (x, z), so that a
    // hole cut there shows as none.
    bool solidAt(const CWall* wall, float x, float z) const {
        std::vector<PickedProductInfo> hits;
        m_project->getProductsPickedByRay(m_view->camera(), Ogre::Ray({x, 2.0f, z}, Ogre::Vector3::UNIT_Y), hits, true);
        for (const PickedProductInfo& hit : hits)
            if (hit.m_product.get() == wall)
                return true;
        return false;
    }
    void escape() {
        QTest::keyPress(m_view, Qt::Key_Escape);
        refresh();
        QTest::keyRelease(m_view, Qt::Key_Escape);
        refresh();
    }
    static bool hostedBy(const COpening& opening, const CWall* wall) {
        const auto& hosts = opening.getPanelHosts();
        return hosts.size() == 1 && hosts.front().get() == wall;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
    CBuildingStorey* m_storey = nullptr;
    quillo::I3DView* m_view = nullptr;
    Ogre::MeshPtr m_pictureMesh, m_boxMesh;
    CObjPointer<CWall> thin, thick;
    CObjPointer<COpening> window;
    CObjPointer<CFurniture> chair, table, picture;
};

TEST_F(Selection3DWindow, aClickSelectsTheChairShiftAddsTheTableAndADragMovesBothOnTheFloor) {
    // Off the diagonals of the top faces, where a ray may slip between the two triangles.
    const Ogre::Vector3 chairTop(1.3f, 0.6f, 1.0f), tableTop(3.3f, 1.4f, 1.0f);
    click(chairTop);
    EXPECT_TRUE(selection().isSelectedProduct(chair.get()));
    EXPECT_EQ(selection().selectionCount(), 1);
    // Its tap, which the gesture recogniser makes of the click too, toggles nothing again.
    click(tableTop, Qt::ShiftModifier);
    ASSERT_EQ(selection().selectionCount(), 2);
    EXPECT_TRUE(selection().isSelectedProduct(table.get()));

    const Ogre::Vector3 chairStart = chair->getLocation(), tableStart = table->getLocation();
    const Ogre::Vector3 shift(0.6f, -0.8f, 0.0f);
    expectOneStep(
        [&] {
            dragThrough(chairTop, {chairTop + shift * 0.1f, chairTop + shift * 0.5f, chairTop + shift});
            release(chairTop + shift);
            return true;
        },
        [&] {
            // Gripped on its top, the chair follows the pointer on the level plane through the
            // grip from the press on; both stay on the floor.
            const Ogre::Vector3 moved = chair->getLocation() - chairStart;
            EXPECT_NEAR(moved.x, shift.x, 0.03f) << moved;
            EXPECT_NEAR(moved.y, shift.y, 0.03f) << moved;
            EXPECT_NEAR(chair->getLocation().z, 0.0f, 1e-4f);
            EXPECT_LT((table->getLocation() - tableStart - moved).length(), 1e-4f);
        });
}

TEST_F(Selection3DWindow, aPictureSlidesInItsWallsPlaneAndOptionKeepsItOnAVerticalPlane) {
    const Ogre::Vector3 face(6.4f, 3.8f, 1.5f);
    click(face);
    ASSERT_TRUE(selection().isSelectedProduct(picture.get()));
    const Ogre::Vector3 start = picture->getLocation();
    expectOneStep(
        [&] {
            dragThrough(face, {face + Ogre::Vector3(0.05f, 0, 0.05f), face + Ogre::Vector3(0.5f, 0, 0.3f)});
            // Option down: the plane is chosen again from where the pointer is; up moves lift it.
            QTest::keyPress(m_view, Qt::Key_Alt, Qt::AltModifier);
            refresh();
            for (const float dz : {0.35f, 0.45f, 0.6f}) {
                QTest::mouseMove(m_view, pointOf(face + Ogre::Vector3(0.5f, 0, dz)));
                refresh();
            }
            QTest::keyRelease(m_view, Qt::Key_Alt, Qt::NoModifier);
            refresh();
            release(face + Ogre::Vector3(0.5f, 0, 0.6f));
            return true;
        },
        [&] {
            // The drag goes on from where the pointer is when Option changes the plane; with
            // Option the upright sides facing the camera leave only the line straight up.
            const Ogre::Vector3 moved = picture->getLocation() - start;
            EXPECT_NEAR(moved.x, 0.5f, 0.03f) << moved;
            EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << "in the wall's plane";
            EXPECT_NEAR(moved.z, 0.55f, 0.03f) << moved;
        });
}

// An empty opening has no faces of its own: a click through its hole, or on the reveals its wall
// makes round it, selects it.
TEST_F(Selection3DWindow, aClickOnAnEmptyOpeningSelectsItAndADragAlongItsWallKeepsItsDepth) {
    const Ogre::Vector3 grip(2.0f, 3.9f, 1.6f);
    click(grip);
    ASSERT_TRUE(selection().isSelectedProduct(window.get()));
    EXPECT_EQ(selection().selectionCount(), 1);
    ASSERT_TRUE(solidAt(thin.get(), 3.2f, 1.6f));
    ASSERT_FALSE(solidAt(thin.get(), 2.0f, 1.6f));
    expectOneStep(
        [&] {
            dragThrough(grip, {grip + Ogre::Vector3(0.05f, 0, 0), grip + Ogre::Vector3(0.5f, 0, 0),
                               grip + Ogre::Vector3(1.0f, 0, 0.02f)});
            release(grip + Ogre::Vector3(1.0f, 0, 0.02f));
            return true;
        },
        [&] {
            // From the press on it follows the pointer in the face.
            EXPECT_NEAR(window->getLocation().x, 2.5f, 0.03f) << window->getLocation();
            EXPECT_NEAR(window->getLocation().y, 4.0f, 1e-4f) << "at its depth in the wall";
            EXPECT_NEAR(window->getLocation().z, 1.02f, 0.02f);
            EXPECT_NEAR(window->getThickness(), 0.2f, 1e-6f);
            EXPECT_TRUE(hostedBy(*window, thin.get()));
            EXPECT_TRUE(thin->isPanelLinked(window.get()));
            // The hole went with it.
            EXPECT_TRUE(solidAt(thin.get(), 1.7f, 1.6f));
            EXPECT_FALSE(solidAt(thin.get(), 2.9f, 1.6f));
        });
}

TEST_F(Selection3DWindow, aWindowDraggedOntoTheThickWallTakesItsThicknessAndOnlyThatWallHostsAndCutsIt) {
    expectOneStep([&] { return carryWindow(true); },
                  [&] {
                      EXPECT_NEAR(window->getThickness(), 0.3f, 1e-5f);
                      EXPECT_TRUE(hostedBy(*window, thick.get()));
                      EXPECT_TRUE(thick->isPanelLinked(window.get()));
                      EXPECT_FALSE(thin->isPanelLinked(window.get())) << "the old wall is not cut any more";
                      EXPECT_EQ(window->getParent(), m_storey);
                      EXPECT_GT(window->getLocation().x, 4.6f);
                      EXPECT_NEAR(window->getLocation().y, 4.0f, 1e-3f) << "in the thick wall's middle";
                      EXPECT_NEAR(window->getLocation().z, 1.0f, 0.05f) << "at its sill height";
                      const Ogre::Vector3 middle = window->getLocation() + Ogre::Vector3(0.5f, 0, 0.6f);
                      EXPECT_FALSE(solidAt(thick.get(), middle.x, middle.z)) << "the thick wall is cut";
                      EXPECT_TRUE(solidAt(thin.get(), 2.0f, 1.6f)) << "the thin wall is whole again";
                  });
}

// A door's leaf is placed in its opening again once the opening jumped onto the thick wall.
TEST_F(Selection3DWindow, aDoorCarriedOntoTheThickWallTakesItsLeafAlong) {
    CObjPointer<COpening> door = addOpeningWithFilling(m_storey, ECI_Door, {0.2f, 4.0f, 0.0f});
    ASSERT_TRUE(door && !door->getFillings().empty());
    door->setThickness(0.2f);
    thin->setPanelLinked(door.get(), true);
    refresh();
    const CObjPointer<COpenFilling> leaf = door->getFillings().front();
    const Ogre::Matrix4 inDoor = CProduct::get3DTransform(leaf.get(), door.get());
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    selection().deselectAll();
    selection().selectProduct(CObjPointer<CProduct>(door.get()));
    expectOneStep(
        [&] {
            CInputHandlerView3DMovingPanelSelection mover(m_window->get3DController(), CObjPointer<CProduct>(door.get()));
            CPointerEventArgs args;
            args.device = EPD_Mouse;
            args.pointerId = 1;
            args.primary = true;
            for (float x = 0.7f; x <= 6.5f; x += 0.3f) {
                args.position = normalised({x, 3.9f, 1.0f});
                mover.pointerMoved(args);
                refresh();
            }
            mover.pointerReleased(args);
            return mover.isDone();
        },
        [&] {
            ASSERT_TRUE(hostedBy(*door, thick.get()));
            EXPECT_NEAR(door->getThickness(), 0.3f, 1e-5f);
            const Ogre::Matrix4 now = CProduct::get3DTransform(leaf.get(), door.get());
            EXPECT_NEAR(now[0][3], inDoor[0][3], 1e-3f) << "across the door as before";
            EXPECT_NEAR(now[2][3], inDoor[2][3], 1e-3f);
            EXPECT_LE(std::fabs(now[1][3]), 0.15f + 1e-4f) << "within the thick wall";
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(now[r][c], inDoor[r][c], 1e-4f) << "turned as before";
        });
    m_document->undoStack()->removeAllActions();
}

TEST_F(Selection3DWindow, aWallPanelCarriedOntoTheThickWallKeepsItsOwnThickness) {
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(m_storey, 1.0f, Ogre::Vector3(0.3f, 3.9f, 0.5f), 0.05f);
    ASSERT_TRUE(panel);
    setElevationRect(*panel, 0.8f, 0.6f);
    m_storey->addProduct(panel.get());
    thin->setPanelLinked(panel.get(), true);
    refresh();
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();
    const Ogre::Vector3 face(0.7f, 3.85f, 0.8f);
    click(face);
    ASSERT_TRUE(selection().isSelectedProduct(panel.get()));
    expectOneStep(
        [&] {
            std::vector<Ogre::Vector3> path;
            for (float x = 0.8f; x <= 6.0f; x += 0.4f)
                path.emplace_back(x, 3.85f, 0.8f);
            dragThrough(face, path);
            release(path.back());
            return true;
        },
        [&] {
            EXPECT_NEAR(panel->getThickness(), 0.05f, 1e-6f);
            ASSERT_EQ(panel->getPanelHosts().size(), 1u);
            EXPECT_EQ(panel->getPanelHosts().front().get(), thick.get());
            EXPECT_FALSE(thin->isPanelLinked(panel.get()));
            // Its back on the thick wall's face.
            EXPECT_NEAR(panel->getLocation().y, 3.85f, 1e-3f) << panel->getLocation();
        });
}

// A hipped roof stands on the floor in front of the thick wall; the window carried from the thin
// wall onto its south slope lies in the slope, takes the slope's thickness and is hosted by that
// side alone, in one step.
TEST_F(Selection3DWindow, aWindowCarriedOntoARoofSlopeLiesInItAndTakesItsThickness) {
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(m_storey, Ogre::Vector3::ZERO);
    auto contour = std::make_shared<CXBezierPath>();
    contour->moveToPoint(CXPoint(5.0f, 0.5f));
    contour->lineToPoint(CXPoint(5.0f, 3.2f));
    contour->lineToPoint(CXPoint(9.0f, 3.2f));
    contour->lineToPoint(CXPoint(9.0f, 0.5f));
    contour->lineToPoint(CXPoint(5.0f, 0.5f));
    roof->setCustomContour(contour);
    roof->invalidateModel();
    m_storey->addProduct(roof.get());
    refresh();
    CRoofSide* south = nullptr;
    for (const auto& product : roof->getProducts())
        if (auto* side = dynamic_cast<CRoofSide*>(product.get()))
            if (side->getBaseDirection().dotProduct(Ogre::Vector2(-1, 0)) > 0.99f)
                south = side;
    ASSERT_NE(south, nullptr) << "the roof was built";
    const CRoofFace* outer = south->getFace(0, 0);
    ASSERT_NE(outer, nullptr);
    const float thickness = south->getAttributes().front().thickness;
    // The middle of the slope's outer face, in the world.
    const CXRect bounds = outer->contour.getBounds();
    const Ogre::Matrix4 faceToWorld = CProduct::get3DTransform(south, nullptr) * outer->transform;
    const Ogre::Vector3 onSlope =
        faceToWorld * Ogre::Vector3(float(bounds.origin.x + 0.5 * bounds.size.width),
                                    float(bounds.origin.y + 0.5 * bounds.size.height), 0.0f);
    m_document->undoStack()->closeImplicitGroup();
    m_document->undoStack()->removeAllActions();

    expectOneStep(
        [&] {
            const Ogre::Vector3 grip(2.0f, 3.9f, 1.6f);
            click(grip);
            if (!selection().isSelectedProduct(window.get()))
                return false;
            std::vector<Ogre::Vector3> path;
            for (int i = 1; i <= 12; ++i)
                path.push_back(grip + (onSlope - grip) * (float(i) / 12.0f));
            dragThrough(grip, path);
            release(path.back());
            return true;
        },
        [&] {
            const auto& hosts = window->getPanelHosts();
            ASSERT_EQ(hosts.size(), 1u);
            EXPECT_EQ(hosts.front().get(), south);
            EXPECT_FALSE(thin->isPanelLinked(window.get())) << "the old wall is not cut any more";
            EXPECT_NEAR(window->getThickness(), thickness, 1e-5f);
            // Its depth runs across the slope and its middle lies in the slope's middle plane.
            const Ogre::Matrix4 windowToFace = outer->transform.inverse() * CProduct::get3DTransform(window.get(), south);
            const Ogre::Vector3 across = (windowToFace.linear() * Ogre::Vector3::UNIT_Y).normalisedCopy();
            EXPECT_NEAR(std::fabs(across.z), 1.0f, 1e-3f) << across;
            EXPECT_NEAR((windowToFace * Ogre::Vector3::ZERO).z, -0.5f * thickness, 1e-3f);
            EXPECT_TRUE(solidAt(thin.get(), 2.0f, 1.6f)) << "the thin wall is whole again";
        });
}

TEST_F(Selection3DWindow, EscapeMidDragPutsBackEveryPlacementHostAndLink) {
    const std::string before = documentOf(*m_project);
    const Ogre::Vector3 grip(1.3f, 0.6f, 1.0f);
    click(grip);
    dragThrough(grip, {grip + Ogre::Vector3(0.1f, -0.1f, 0), grip + Ogre::Vector3(0.3f, -0.5f, 0),
                       grip + Ogre::Vector3(0.7f, -1.1f, 0)});
    EXPECT_GT(chair->getLocation().distance({1.0f, 0.0f, 0.0f}), 0.3f);
    escape();
    release(grip + Ogre::Vector3(0.7f, -1.1f, 0));
    EXPECT_TRUE(chair->getLocation().positionEquals({1.0f, 0.0f, 0.0f}, 1e-5f)) << chair->getLocation();

    // The window held over the thick wall comes back into the thin one, as thin as it was, and
    // cuts it alone again.
    ASSERT_TRUE(carryWindow(false)) << "it reached the thick wall";
    EXPECT_TRUE(thick->isPanelLinked(window.get())) << "it cuts the wall it is over while it moves";
    escape();
    release({6.4f, 3.9f, 1.6f});
    EXPECT_NEAR(window->getThickness(), 0.2f, 1e-5f);
    EXPECT_TRUE(hostedBy(*window, thin.get()));
    EXPECT_TRUE(thin->isPanelLinked(window.get()));
    EXPECT_FALSE(thick->isPanelLinked(window.get()));
    EXPECT_EQ(window->getParent(), m_storey);
    EXPECT_TRUE(window->getLocation().positionEquals({1.5f, 4.0f, 1.0f}, 1e-4f)) << window->getLocation();
    EXPECT_FALSE(solidAt(thin.get(), 2.0f, 1.6f));
    EXPECT_TRUE(solidAt(thick.get(), 6.0f, 1.6f));
    m_document->undoStack()->closeImplicitGroup();
    EXPECT_FALSE(m_document->undoStack()->canUndo());
    EXPECT_EQ(firstDifference(documentOf(*m_project), before), "");
}

TEST_F(Selection3DWindow, theEyedropperOverAWallSideReportsItsMaterialAndTextureTransform) {
    m_window->get3DController()->setCurrent3DTool(E3DT_PickMaterial);
    refresh();
    const QPoint onWall = pointOf({0.5f, 3.9f, 2.0f});
    const CXPoint at(float(onWall.x()) / float(m_view->width()), 1.0f - float(onWall.y()) / float(m_view->height()));
    const CInputHandlerView3DPickMaterial::PickedMaterial picked =
        CInputHandlerView3DPickMaterial::materialPickedByPoint(m_window->get3DController(), at);
    ASSERT_FALSE(picked.first.empty()) << "a new wall's sides carry catalog materials";
    // Side 1 faces the camera.
    EXPECT_EQ(picked.first, thin->getMaterialNameAt(thin->getRealMaterialIndexFromVirtual(1)));
    EXPECT_NE(picked.second, nullptr) << "a wall side has its texture transform";
    EXPECT_EQ(picked.second, thin->getVirtualMaterialTransformPtr(1));
}

} // namespace
} // namespace quillotest

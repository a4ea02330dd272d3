// Storeys inserted, deleted and made the ground storey from a document window, the way the
// building page of the inspector does it: each is one titled step that undo and redo take back
// and give again exactly, and the plan and the 3D scene show the storeys the building holds.
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"

#include <OgreSceneNode.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

class StoreyWindow : public ShellTest {
protected:
    // A window whose ground storey, 2.5 high, holds a 6 by 4 room split in two by an inner wall.
    void open() {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
        m_ground = m_project->getCurrentBuildingStorey();
        ASSERT_NE(m_ground, nullptr);
        ASSERT_TRUE(m_ground->_setHeight(2.5f));
        const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
        for (int i = 0; i < 4; ++i)
            addWall(corners[i], corners[(i + 1) % 4]);
        m_inner = addWall(CXPoint(3, 0), CXPoint(3, 4));
        settle();
        ASSERT_GT(m_inner->getRoomHint(0), 0) << "the inner wall has rooms on both sides";
        ASSERT_GT(m_inner->getRoomHint(1), 0);
    }
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(m_ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->updatePlanViewRepresentation();
        m_ground->addProduct(wall.get());
        m_ground->invalidateWallConnections(EWT_StoreyWall);
        return wall;
    }
    // As an opened document is: shown, its joints and rooms made, with no step of the user's.
    void settle() {
        refresh();
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    void refresh() {
        m_controller->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The gesture is one step with the title; undo gives back the document before it, redo the
    // one after it, and the check holds after the gesture and after the redo.
    // The documents compared byte for byte without the 3D camera, which follows the current storey
    // but is view state, not model.
    static std::string sameModel(const std::string& a, const std::string& b) {
        static const std::regex camera(R"( camera(Position|Orientation)="[^"]*")");
        return firstDifference(std::regex_replace(a, camera, ""), std::regex_replace(b, camera, ""));
    }
    void expectOneStep(const std::function<bool()>& gesture, const char* title, const std::function<void()>& check) {
        expectOneUndoStep(*m_project, *m_document->undoStack(), gesture, title, check, [this] { refresh(); },
                          sameModel);
    }
    std::vector<CWall*> wallsOf(const CBuildingStorey* storey) const {
        std::vector<CWall*> walls;
        for (const auto& product : storey->getProducts())
            if (auto* wall = dynamic_cast<CWall*>(product.get()))
                walls.push_back(wall);
        return walls;
    }
    QImage shownPlan() {
        quillo::I2DView* view = m_window->get2DView();
        CView2DBaseResourcer* resourcer = view->getViewResourcer();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !resourcer->getComingDrawingLayer(); }, 10000));
        QApplication::processEvents();
        return view->grab().toImage();
    }
    // Whether something is drawn (a wall's outline or its grey fill) within two pixels of the point.
    bool inkNear(const QImage& image, QPointF point) const {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
                if (image.rect().contains(p) && qGray(image.pixel(p)) < 235)
                    return true;
            }
        return false;
    }
    // The height of the foot of a product's meshes in the 3D scene (of their top with `top`), or
    // NaN when it is not shown.
    static float shownHeight(const CElement* product, bool top = false) {
        Ogre::SceneNode* node = product->getSceneNode();
        if (!node || !node->isInSceneGraph())
            return std::numeric_limits<float>::quiet_NaN();
        node->_update(true, true);
        const Ogre::AxisAlignedBox box = node->_getWorldAABB();
        if (box.isNull())
            return std::numeric_limits<float>::quiet_NaN();
        return top ? box.getMaximum().z : box.getMinimum().z;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
    CBuildingStorey* m_ground = nullptr;
    CObjPointer<CWall> m_inner;
};

TEST_F(StoreyWindow, aStoreyInsertedAboveHoldsSelectedCopiesOfTheOuterWallsAndShowsInThePlanAndIn3D) {
    open();
    EXPECT_TRUE(m_controller->canInsertStoreyAboveCurrent());
    EXPECT_FALSE(m_controller->canDeleteCurrentStorey()) << "a building keeps one storey";
    EXPECT_FALSE(m_controller->canMarkCurrentStoreyAsGround()) << "already the ground storey";
    EXPECT_FALSE(m_document->undoStack()->canUndo()) << "the questions record nothing";

    CBuildingStorey* upper = nullptr;
    const size_t outerWalls = wallsOf(m_ground).size() - 1;
    bool firstCheck = true;
    expectOneStep([&] { return m_controller->insertStoreyAboveCurrent(); }, "Insert Storey", [&] {
        upper = m_project->getCurrentBuildingStorey();
        ASSERT_NE(upper, m_ground);
        EXPECT_EQ(upper->getBuildingStoreyBelowThis(), m_ground);
        EXPECT_TRUE(upper->isVisible());
        EXPECT_NEAR(upper->getElevation(), 2.5f, 0.3f);
        const std::vector<CWall*> copies = wallsOf(upper);
        EXPECT_EQ(copies.size(), outerWalls) << "the inner wall stays below";
        // The copies come selected; the selection is not part of what redo gives back.
        if (firstCheck) {
            for (const CWall* wall : copies)
                EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(wall));
        }
        firstCheck = false;
    });
    ASSERT_NE(upper, nullptr);

    // The plan shows the current storey: the copied outer walls, not the inner wall below.
    m_window->get2DView()->getViewResourcer()->setZoomAndCenter(0, 1.0f, CXPoint(3, 2));
    refresh();
    const QImage plan = shownPlan();
    quillo::I2DView* view = m_window->get2DView();
    for (const CXPoint middle : {CXPoint(1.5f, 0), CXPoint(6, 2), CXPoint(4.5f, 4), CXPoint(0, 2)})
        EXPECT_TRUE(inkNear(plan, view->widgetPointOf(middle))) << "outer wall at " << middle.x << ", " << middle.y;
    // Away from the room caption in the middle.
    EXPECT_FALSE(inkNear(plan, view->widgetPointOf(CXPoint(3, 3.3f)))) << "the inner wall is not on this storey";

    // Both storeys' walls stand in the 3D scene, the copies one storey higher.
    const float lower = shownHeight(wallsOf(m_ground).front());
    const float higher = shownHeight(wallsOf(upper).front());
    ASSERT_TRUE(std::isfinite(lower)) << "the ground storey's walls are in the scene";
    ASSERT_TRUE(std::isfinite(higher)) << "the new storey's walls are in the scene";
    EXPECT_NEAR(higher - lower, upper->getElevation() - m_ground->getElevation(), 0.05f);
}

TEST_F(StoreyWindow, deletingTheCurrentStoreyMakesItsNeighbourCurrentAndUndoBringsTheSameStoreyBack) {
    open();
    ASSERT_TRUE(m_controller->insertStoreyAboveCurrent());
    settle();
    CBuildingStorey* upper = m_project->getCurrentBuildingStorey();
    ASSERT_NE(upper, m_ground);
    EXPECT_TRUE(m_controller->canDeleteCurrentStorey());
    EXPECT_FALSE(m_document->undoStack()->canUndo());
    expectOneStep([&] { return m_controller->deleteCurrentStorey(); }, "Delete Storey", [&] {
        EXPECT_EQ(m_project->getCurrentBuildingStorey(), m_ground);
        EXPECT_EQ(m_ground->getMyBuilding()->getStoreysCount(), 1);
        EXPECT_EQ(m_ground->getBuildingStoreyAboveThis(), nullptr);
    });
    m_document->undoStack()->undo();
    refresh();
    EXPECT_EQ(m_project->getCurrentBuildingStorey(), upper) << "the same storey object, current again";
    EXPECT_EQ(wallsOf(upper).size(), wallsOf(m_ground).size() - 1) << "with its products";
}

TEST_F(StoreyWindow, markingTheUpperStoreyAsGroundShiftsTheStackDownAndUndoMarksTheFormerGroundAgain) {
    open();
    ASSERT_TRUE(m_controller->insertStoreyAboveCurrent());
    settle();
    CBuildingStorey* upper = m_project->getCurrentBuildingStorey();
    const float shift = upper->getElevation();
    ASSERT_GT(shift, 2.0f);
    std::vector<float> elevations;
    for (const auto& product : m_ground->getMyBuilding()->getProducts())
        elevations.push_back(product->getElevation());
    EXPECT_TRUE(m_controller->canMarkCurrentStoreyAsGround());
    expectOneStep([&] { return m_controller->markCurrentStoreyAsGround(); }, "Mark Storey As Ground", [&] {
        EXPECT_FLOAT_EQ(upper->getElevation(), 0.0f);
        EXPECT_NEAR(m_ground->getElevation(), -shift, 1e-4f);
        const auto& stack = m_ground->getMyBuilding()->getProducts();
        ASSERT_EQ(stack.size(), elevations.size());
        for (size_t i = 0; i < stack.size(); ++i)
            EXPECT_NEAR(stack[i]->getElevation(), elevations[i] - shift, 1e-4f) << "item " << i;
    });
    m_document->undoStack()->undo();
    refresh();
    EXPECT_FLOAT_EQ(m_ground->getElevation(), 0.0f);
}

TEST_F(StoreyWindow, aRoofAddedAboveTheTopStoreyGivesALoftWhoseAutomaticRoofShowsIn3D) {
    open();
    EXPECT_TRUE(m_controller->canAddOrRemoveRoofAbove(true));
    CBuildingStorey* loft = nullptr;
    // The roof assistant the new roof opens is taken as it comes: without a preview it builds
    // nothing of its own, and OK keeps the automatic roof.
    IMainWindow::setRoofAssistantPreviewMaker([](IMainWindow&) { return nullptr; });
    const auto addRoof = [&] {
        const bool added = m_controller->addOrRemoveRoofAbove(true);
        if (quillo::IRoofAssistantController* assistant = m_window->roofAssistant())
            assistant->onOK();
        return added;
    };
    expectOneStep(addRoof, "Insert Loft Storey", [&] {
        loft = m_ground->getBuildingStoreyAboveThis();
        ASSERT_NE(loft, nullptr);
        EXPECT_TRUE(loft->isLoft());
        EXPECT_EQ(m_project->getCurrentBuildingStorey(), loft);
        const CRoof* roof = loft->getRoof();
        ASSERT_NE(roof, nullptr);
        // A hipped roof over the 6 by 4 outline at 45 degrees: its ridge 2 above the loft floor.
        int sides = 0;
        for (const auto& product : roof->getProducts()) {
            if (!product->isKindOf(ECI_RoofSide))
                continue;
            ++sides;
            const auto* side = static_cast<const CRoofSide*>(product.get());
            const float foot = shownHeight(side), top = shownHeight(side, true);
            ASSERT_TRUE(std::isfinite(top)) << "roof side " << sides << " is in the 3D scene";
            EXPECT_GT(foot, m_ground->getElevation() + 1.5f) << "on top of the storey below";
            EXPECT_NEAR(top - loft->getElevation(), 2.0f, 0.4f);
        }
        EXPECT_EQ(sides, 4);
    });
    IMainWindow::setRoofAssistantPreviewMaker({});
    ASSERT_NE(loft, nullptr);
}

} // namespace
} // namespace quillotest

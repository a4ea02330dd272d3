// Wall, panel and dimension edits made in a document window the way the inspector and the menus
// make them: each one is one titled step, and undoing and redoing it gives back the saved
// documents before and after it.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

class WallPanelDimensionWindow : public ShellTest {
protected:
    void open() {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
        m_storey = m_project->getCurrentBuildingStorey();
    }
    // As an opened document is: shown, its joints and rooms made, with no step of the user's.
    void settle() {
        m_controller->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    // What the window does after an edit, undo or redo: the views and labels brought up to date.
    void refresh() {
        m_controller->updateUserInterface(true, true);
        for (int i = 0; i < 2; ++i)
            QApplication::processEvents();
    }
    void selectOnly(const std::vector<CProduct*>& products) {
        CSelection* selection = m_project->getSelection();
        selection->deselectAll();
        for (CProduct* product : products)
            selection->selectProduct(CObjPointer<CProduct>(product));
        m_controller->updateUserInterface(true, false);
    }
    // Runs the gesture as one pass of the main loop: it must be one step with the title, undone
    // to the document before it and redone to the one after it.
    void expectOneStep(const std::function<bool()>& gesture, const char* title,
                       const std::function<void()>& checkAfter) {
        expectOneUndoStep(*m_project, *m_document->undoStack(), gesture, title, checkAfter, [this] { refresh(); },
                          firstDifference);
    }

    // The step just made, undone and redone again and again with the window brought up to date
    // in between: each time the saved documents before and after it, byte for byte.
    void expectRedoneExactly(const std::string& before, int times) {
        CUndoStack* stack = m_document->undoStack();
        stack->closeImplicitGroup();
        const std::string after = documentOf(*m_project);
        for (int i = 0; i < times; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(stack->canUndo());
            stack->undo();
            refresh();
            ASSERT_EQ(firstDifference(documentOf(*m_project), before), "");
            stack->redo();
            refresh();
            ASSERT_EQ(firstDifference(documentOf(*m_project), after), "");
        }
    }

    CObjPointer<CFurniture> addBox(const Ogre::Vector3& at, float width) {
        CObjPointer<CFurniture> box(new CFurniture(m_storey, true));
        box->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
        // Its plan symbol: the unit square it stands on.
        CRepresentation* plan = box->createRepresentation(PLAN_VIEW, 1.0f);
        plan->addDrawingInfo();
        CObjPointer<CRepresentItemBezierPath> symbol(new CRepresentItemBezierPath);
        auto square = std::make_shared<CXBezierPath>();
        square->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
        symbol->setShape(square);
        symbol->set2DBounds(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
        plan->insertItemAt(CObjPointer<CRepresentItem>(symbol.get()), 0);
        box->invalidateModel();
        box->moveTo(at, false);
        // Each axis changes on its own.
        box->setOptionFlags(box->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
        box->_setWidth(width);
        m_storey->addProduct(box.get());
        return box;
    }
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to, float thickness = 0.2f) {
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(m_storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, thickness);
        wall->moveXYControlTo(2, to, false);
        // Drawn in the plan as the wall tool leaves it.
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->updatePlanViewRepresentation();
        m_storey->addProduct(wall.get());
        m_storey->invalidateWallConnections(EWT_StoreyWall);
        return wall;
    }
    // A dimension between two plan points that carries the products it measures, with the
    // length resize rule.
    CObjPointer<CMeasurement> addDimension(CXPoint from, CXPoint to, int rule) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(m_storey, Ogre::Vector3(from.x, from.y, 0.0f), 1.0f, PLAN_VIEW);
        dimension->moveXYControlTo(1, Ogre::Vector3(to.x, to.y, 0.0f));
        dimension->setOptionFlags((dimension->getOptionFlags() | CMeasurement::OF_ResizeArrows) &
                                  ~uint64_t(CMeasurement::OF_AutomaticDimension));
        dimension->setLengthResizeType(EResizeType(rule));
        m_storey->addProduct(dimension.get());
        return dimension;
    }
    // An empty opening of the width, 2 high, at a point of the wall's axis and linked to it.
    CObjPointer<COpening> addOpening(const CObjPointer<CWall>& wall, float x, float width) {
        const Ogre::Vector3 at = wall->getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f));
        CObjPointer<COpening> opening = COpening::createEmptyOpening(m_storey, 1.0f, at, wall->getThickness());
        opening->orientTo(wall->getDirection());
        std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, 2.0f));
        opening->updateRepresentation(PLAN_VIEW);
        opening->invalidateModel();
        m_storey->addProduct(opening.get());
        wall->setPanelLinked(opening.get(), true);
        return opening;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
    CBuildingStorey* m_storey = nullptr;
};

// A dimension whose moving end is its second, typed 0.5 longer in the inspector: the chair at that
// end moves 0.5 along it and the table it spans stretches to the new length from the first end.
TEST_F(WallPanelDimensionWindow, aTypedDimensionSizeMovesWhatItsMovingEndTouchesAndStretchesWhatItSpans) {
    open();
    CObjPointer<CFurniture> table = addBox(Ogre::Vector3(0.0f, -0.5f, 0.0f), 2.0f);
    CObjPointer<CFurniture> chair = addBox(Ogre::Vector3(2.02f, -0.5f, 0.0f), 1.0f);
    CObjPointer<CFurniture> aside = addBox(Ogre::Vector3(0.0f, 3.0f, 0.0f), 1.0f);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(m_storey, Ogre::Vector3::ZERO, 1.0f, PLAN_VIEW);
    dimension->moveXYControlTo(1, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    dimension->setOptionFlags((dimension->getOptionFlags() | CMeasurement::OF_ResizeArrows) &
                              ~uint64_t(CMeasurement::OF_AutomaticDimension));
    dimension->setLengthResizeType(EResizeType(2));
    m_storey->addProduct(dimension.get());
    settle();
    selectOnly({dimension.get()});
    const Ogre::Vector3 chairAt = chair->getLocation(), asideAt = aside->getLocation();

    expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, 2.5f); },
                  "Move Or Resize By Dimension", [&] {
                      EXPECT_NEAR(dimension->getSizeValue(), 2.5f, 1e-4f);
                      EXPECT_NEAR(chair->getLocation().x, chairAt.x + 0.5f, 1e-4f);
                      EXPECT_NEAR(chair->getLocation().y, chairAt.y, 1e-4f);
                      EXPECT_NEAR(chair->getWidth(), 1.0f, 1e-4f);
                      EXPECT_NEAR(table->getWidth(), 2.5f, 1e-4f);
                      EXPECT_NEAR(table->getLocation().x, 0.0f, 1e-4f);
                      EXPECT_NEAR(table->getDepth(), 1.0f, 1e-4f);
                      EXPECT_EQ(aside->getLocation(), asideAt);
                  });
    // The size it has already, or none at all, is no step.
    CUndoStack* stack = m_document->undoStack();
    const std::string now = documentOf(*m_project);
    EXPECT_FALSE(m_project->getCommands(true)->resizeMeasurementAndDependent(dimension, dimension->getSizeValue()));
    for (float size : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_FALSE(m_project->getCommands(true)->resizeMeasurementAndDependent(dimension, size)) << size;
    stack->closeImplicitGroup();
    EXPECT_EQ(firstDifference(documentOf(*m_project), now), "");
    m_document->close();
}

// A dimension typed longer with each of its rules: both ends by half (the products at each end
// move outward by half, the one it spans stretches about the middle); at 45 degrees over a square
// table, which grows in both directions; and across a wall, whose thickness grows on the side of
// the moving end.
TEST_F(WallPanelDimensionWindow, aTypedDimensionSizeFollowsItsResizeRuleAndDirection) {
    {
        SCOPED_TRACE("both ends");
        open();
        CObjPointer<CFurniture> table = addBox(Ogre::Vector3(0.0f, -0.5f, 0.0f), 2.0f);
        CObjPointer<CFurniture> right = addBox(Ogre::Vector3(2.02f, -0.5f, 0.0f), 1.0f);
        CObjPointer<CFurniture> left = addBox(Ogre::Vector3(-1.02f, -0.5f, 0.0f), 1.0f);
        CObjPointer<CMeasurement> dimension = addDimension({0.0f, 0.0f}, {2.0f, 0.0f}, 0);
        settle();
        selectOnly({dimension.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, 3.0f); },
                      "Move Or Resize By Dimension", [&] {
                          EXPECT_NEAR(dimension->getSizeValue(), 3.0f, 1e-4f);
                          EXPECT_NEAR(left->getLocation().x, -1.52f, 1e-4f);
                          EXPECT_NEAR(right->getLocation().x, 2.52f, 1e-4f);
                          EXPECT_NEAR(table->getWidth(), 3.0f, 1e-4f);
                          EXPECT_NEAR(table->getLocation().x, -0.5f, 1e-4f);
                      });
        m_document->close();
    }
    {
        SCOPED_TRACE("between two products");
        open();
        CObjPointer<CFurniture> first = addBox(Ogre::Vector3(-1.02f, -0.5f, 0.0f), 1.0f);
        CObjPointer<CFurniture> second = addBox(Ogre::Vector3(2.02f, -0.5f, 0.0f), 1.0f);
        CObjPointer<CMeasurement> dimension = addDimension({0.0f, 0.0f}, {2.0f, 0.0f}, 2);
        settle();
        selectOnly({dimension.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, 2.5f); },
                      "Move By Dimension", [&] {
                          EXPECT_NEAR(first->getLocation().x, -1.02f, 1e-4f) << "the fixed end's product stays";
                          EXPECT_NEAR(second->getLocation().x, 2.52f, 1e-4f);
                      });
        m_document->close();
    }
    {
        SCOPED_TRACE("over nothing");
        open();
        CObjPointer<CMeasurement> dimension = addDimension({0.0f, 0.0f}, {2.0f, 0.0f}, 1);
        settle();
        selectOnly({dimension.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, 2.5f); },
                      "Resize Dimension", [&] {
                          EXPECT_NEAR(dimension->getSizeValue(), 2.5f, 1e-4f);
                          const Ogre::Vector3 a = dimension->getLimit(0)->getProjectedGlobalPoint(dimension.get(), true);
                          EXPECT_NEAR(a.x, -0.5f, 1e-4f) << "rule 1 moves the first end";
                      });
        m_document->close();
    }
    {
        SCOPED_TRACE("at 45 degrees");
        open();
        CObjPointer<CFurniture> table = addBox(Ogre::Vector3::ZERO, 2.0f);
        table->_setDepth(2.0f);
        CObjPointer<CMeasurement> dimension = addDimension({0.0f, 0.0f}, {2.0f, 2.0f}, 2);
        settle();
        selectOnly({dimension.get()});
        const float size = 3.0f * std::sqrt(2.0f);
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, size); },
                      "Resize By Dimension", [&] {
                          EXPECT_NEAR(table->getWidth(), 3.0f, 1e-3f);
                          EXPECT_NEAR(table->getDepth(), 3.0f, 1e-3f);
                          EXPECT_NEAR(table->getLocation().x, 0.0f, 1e-4f);
                          EXPECT_NEAR(table->getLocation().y, 0.0f, 1e-4f);
                      });
        m_document->close();
    }
    {
        SCOPED_TRACE("across a wall");
        open();
        CObjPointer<CWall> wall = addWall({0, 0}, {4, 0});
        CObjPointer<CMeasurement> dimension = addDimension({2.0f, -0.1f}, {2.0f, 0.1f}, 2);
        settle();
        selectOnly({dimension.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 92, 0.3f); },
                      "Resize By Dimension", [&] {
                          EXPECT_NEAR(wall->getThickness(), 0.3f, 1e-5f);
                          EXPECT_NEAR(wall->getLocation().y - 0.15f, -0.1f, 1e-4f) << "the far face stays";
                          EXPECT_NEAR(wall->getLocation().y + 0.15f, 0.2f, 1e-4f);
                      });
        m_document->close();
    }
}

// Three openings of one wall, 1, 2 and 1 wide at 0, 3 and 9 of a 10 m wall: equal gaps put the
// middle one at 4, equal centres at 5; with the wall selected too, the gaps at the wall's ends
// count as well.
TEST_F(WallPanelDimensionWindow, distributingThreeOpeningsOfAWallSpreadsThemEvenly) {
    struct Case {
        const char* command;
        bool withWall;
        float expected[3];
        const char* title;
    };
    const Case cases[] = {
        {"DistributePanelsSpacing", false, {0.0f, 4.0f, 9.0f}, "Openings & Panels Spaces Distribution"},
        {"DistributePanelsCenters", false, {0.0f, 4.0f, 9.0f}, "Openings & Panels Centers Distribution"},
        {"DistributePanelsSpacing", true, {1.5f, 4.0f, 7.5f}, "Openings & Panels Spaces Distribution"},
        {"DistributePanelsCenters", true, {2.0f, 4.0f, 7.0f}, "Openings & Panels Centers Distribution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.withWall ? " with the wall" : ""));
        open();
        CObjPointer<CWall> wall = addWall({0, 0}, {10, 0}, 0.3f);
        CObjPointer<COpening> openings[3] = {addOpening(wall, 0.0f, 1.0f), addOpening(wall, 3.0f, 2.0f),
                                             addOpening(wall, 9.0f, 1.0f)};
        settle();
        // The middle one first: the axis is the first selected, and it moves itself.
        std::vector<CProduct*> selected{openings[1].get(), openings[2].get(), openings[0].get()};
        if (c.withWall)
            selected.push_back(wall.get());
        selectOnly(selected);
        ASSERT_TRUE(m_window->canExecute(c.command));
        expectOneStep([&] { return m_controller->execute(c.command); }, c.title, [&] {
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(openings[i]->getLocation().x, c.expected[i], 1e-4f) << i;
                EXPECT_NEAR(openings[i]->getLocation().y, 0.0f, 1e-4f) << i;
            }
        });
        m_document->close();
    }
}

// An outer wall whose room lies on side 0, thickened from 0.2 to 0.3 in the inspector: with the
// thickness resize type 1 its outer face stays and the face toward the room moves 0.1 into it;
// with type 2 the outer face moves; with type 0 both move 0.05.
TEST_F(WallPanelDimensionWindow, aNewWallThicknessKeepsTheFaceItsResizeTypeKeeps) {
    const struct {
        int type;
        float inner, outer;
    } cases[] = {{1, 0.2f, -0.1f}, {2, 0.1f, -0.2f}, {0, 0.15f, -0.15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        open();
        // A room 4 by 4 above the first wall: its side toward positive y faces the room.
        CObjPointer<CWall> bottom = addWall({0, 0}, {4, 0});
        addWall({4, 0}, {4, 4});
        addWall({4, 4}, {0, 4});
        addWall({0, 4}, {0, 0});
        bottom->setThicknessResizeType(EThicknessResizeType(c.type));
        settle();
        ASSERT_GT(bottom->getRoomHint(0), 0) << "the room lies on side 0";
        ASSERT_LT(bottom->getRoomHint(1), 1);
        selectOnly({bottom.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Wall), 88, 0.3f); },
                      "Set Thickness", [&] {
                          EXPECT_NEAR(bottom->getThickness(), 0.3f, 1e-5f);
                          const float axis = bottom->getLocation().y;
                          EXPECT_NEAR(axis + 0.15f, c.inner, 1e-4f);
                          EXPECT_NEAR(axis - 0.15f, c.outer, 1e-4f);
                          EXPECT_NEAR(m_project->getDefaultWallThickness(), 0.3f, 1e-6f);
                      });
        m_document->close();
    }
}

// Two rooms side by side, 3 and 7 wide, share a wall at x = 3: thickened from 0.2 to 0.4 in the
// inspector, it grows into the smaller room whichever way it was drawn, so the larger room keeps
// its size.
TEST_F(WallPanelDimensionWindow, aSharedWallThickenedGrowsIntoTheSmallerRoom) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "drawn downwards" : "drawn upwards");
        open();
        addWall({0, 0}, {3, 0});
        addWall({3, 0}, {10, 0});
        addWall({10, 0}, {10, 4});
        addWall({10, 4}, {3, 4});
        addWall({3, 4}, {0, 4});
        addWall({0, 4}, {0, 0});
        CObjPointer<CWall> shared = reversed ? addWall({3, 4}, {3, 0}) : addWall({3, 0}, {3, 4});
        shared->setThicknessResizeType(EThicknessResizeType(1));
        settle();
        ASSERT_GT(shared->getRoomHint(0), 0);
        ASSERT_GT(shared->getRoomHint(1), 0) << "a room on either side";
        selectOnly({shared.get()});
        expectOneStep([&] { return m_controller->setValueForPropertyKey(EMultiIdentification(ECI_Wall), 88, 0.4f); },
                      "Set Thickness", [&] {
                          EXPECT_NEAR(shared->getThickness(), 0.4f, 1e-5f);
                          const float axis = shared->getLocation().x;
                          EXPECT_NEAR(axis + 0.2f, 3.1f, 1e-4f) << "the larger room's face stays";
                          EXPECT_NEAR(axis - 0.2f, 2.7f, 1e-4f);
                      });
        m_document->close();
    }
}

// The wall between two rooms deleted, then undone and redone thirty times: the refresh after each
// undo or redo leaves the step to redo or undo next, and the joints rebuilt around the wall put
// back and taken away again are the same to the last digit every time.
TEST_F(WallPanelDimensionWindow, deletingTheWallBetweenTwoRoomsRedoesToTheSameBytes) {
    open();
    addWall({0, 0}, {3, 0});
    addWall({3, 0}, {8, 0});
    addWall({8, 0}, {8, 4.1f});
    addWall({8, 4.1f}, {3, 4.1f});
    addWall({3, 4.1f}, {0, 4.1f});
    addWall({0, 4.1f}, {0, 0});
    CObjPointer<CWall> shared = addWall({3, 0}, {3, 4.1f});
    settle();
    selectOnly({shared.get()});
    const std::string before = documentOf(*m_project);
    ASSERT_TRUE(m_controller->execute("Delete"));
    refresh();
    ASSERT_EQ(shared->getParent(), nullptr);
    expectRedoneExactly(before, 30);
    m_document->close();
}

// A wall drawn against the middle of another wall, whichever way that wall was drawn, splits it:
// the window at 0.5 to 1.5 stays in the piece from 0 to 2 that holds it, and undo and redo give
// the documents back byte for byte, thirty times over.
TEST_F(WallPanelDimensionWindow, aTDrawnIntoAWallLeavesItsWindowInThePieceHoldingIt) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "wall drawn from 4 to 0" : "wall drawn from 0 to 4");
        open();
        CObjPointer<CWall> through = reversed ? addWall({4, 0}, {0, 0}) : addWall({0, 0}, {4, 0});
        const auto addWindow = [&](float x) {
            CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
                m_storey, ECI_Window, "missing.mesh", CPlacement(), "window.svg", 1.0f, true);
            CObjPointer<COpening> opening(static_cast<COpening*>(made.get()));
            if (!opening)
                return opening;
            opening->moveTo(Ogre::Vector3(x, 0.0f, 0.0f), false);
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.5f));
            opening->updateRepresentation(PLAN_VIEW);
            opening->invalidateModel();
            m_storey->addProduct(opening.get());
            through->setPanelLinked(opening.get(), true);
            return opening;
        };
        CObjPointer<COpening> window = addWindow(0.5f);
        ASSERT_TRUE(window);
        // A second window in the other piece.
        ASSERT_TRUE(addWindow(2.7f));
        settle();
        ASSERT_EQ(window->getPanelHost(), through.get());

        CObjPointer<CWall> stem = CWall::createEmptyWall(m_storey, Ogre::Vector3(2.0f, 3.0f, 0.0f), 2.5f, 0.2f);
        const auto holder = [&]() -> const CWall* {
            return dynamic_cast<const CWall*>(window->getPanelHost());
        };
        expectOneStep(
            [&] {
                // As the wall tool draws: one group, the joints made before it closes.
                CCommands* commands = m_project->getCommands(true);
                commands->beginUndoGrouping();
                commands->addProductToSpatialStructure(stem.get(), m_storey, false);
                stem->moveXYControlTo(2, CXPoint(2.0f, 0.1f), false);
                commands->setActionName("Create Wall");
                commands->endUndoGrouping(true);
                return true;
            },
            "Create Wall", [&] {
                const CWall* host = holder();
                ASSERT_NE(host, nullptr);
                ASSERT_EQ(window->getPanelHosts().size(), 1u);
                const CXPoint a = host->getXYHandleLocation(0), b = host->getXYHandleLocation(2);
                EXPECT_NEAR(std::min(a.x, b.x), 0.0f, 1e-3f);
                EXPECT_NEAR(std::max(a.x, b.x), 2.0f, 0.2f);
                EXPECT_EQ(window->getParent(), m_storey);
            });
        // The step's joints and split come back the same every time.
        m_document->undoStack()->undo();
        refresh();
        const std::string before = documentOf(*m_project);
        m_document->undoStack()->redo();
        refresh();
        expectRedoneExactly(before, 30);
        m_document->close();
    }
}

} // namespace
} // namespace quillotest

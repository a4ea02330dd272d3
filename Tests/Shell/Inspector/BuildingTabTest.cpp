// The inspector's Building tab: the storey stack's geometry on its own, and the pane in a document
// window, where its buttons, fields and card clicks change the building through the document's
// interface controller.
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Inspector/IBuildingController.h"
#include "UI/Qt/Inspector/IBuildingView.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBuildingController;
using quillo::IBuildingView;

// --- The stack's geometry ---

TEST(BuildingStack, cardsAreCentredAndDrawnSoThatTheOneAboveTheHoverLineLiesOnTop) {
    // Four storeys in a view 400 high: centres 140, 180, 220, 260.
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(IBuildingView::storeyCentre(k, 4, 400), 140 + 40 * k);
    EXPECT_DOUBLE_EQ(IBuildingView::bestHoverPhase(0, 4), -60);
    EXPECT_DOUBLE_EQ(IBuildingView::bestHoverPhase(3, 4), 60);
    EXPECT_DOUBLE_EQ(IBuildingView::bestHoverPhase(0, 0), 0);
    struct Case {
        double phase;
        std::vector<int> order;
    };
    const Case cases[] = {
        {-60, {3, 2, 1, 0}}, // on the lowest: all from the top down
        {-20, {0, 3, 2, 1}}, // on storey 1: storey 0 lies wholly below
        {60, {0, 1, 2, 3}},  // on the top one
        {400, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_EQ(IBuildingView::drawingOrder(4, 400, c.phase), c.order);
    }
}

TEST(BuildingStack, tiltAndExtentsFollowTheHoverLineAndTheEndCardsNeverTiltOutwards) {
    const double h = 400;
    // The card on the hover line lies flat, spanning its centre ± 80.
    const IBuildingView::Card flat = IBuildingView::cardGeometry(1, 4, h, IBuildingView::bestHoverPhase(1, 4));
    EXPECT_DOUBLE_EQ(flat.tilt, 0);
    EXPECT_NEAR(flat.bottom, 180 - 80, 1e-9);
    EXPECT_NEAR(flat.top, 180 + 80, 1e-9);
    EXPECT_NEAR(flat.bottomHalfWidth, 135, 1e-9);
    EXPECT_NEAR(flat.topHalfWidth, 135, 1e-9);
    EXPECT_NEAR(flat.border, 160.0 * 14 / 162, 1e-9);
    // Two spacings above the line a card is fully tilted: its bottom edge reaches its centre and
    // narrows.
    const IBuildingView::Card above = IBuildingView::cardGeometry(3, 4, h, IBuildingView::bestHoverPhase(1, 4));
    EXPECT_DOUBLE_EQ(above.tilt, 1);
    EXPECT_NEAR(above.bottom, 260, 1e-9);
    EXPECT_LT(above.bottomHalfWidth, above.topHalfWidth);
    // Below the line the other way.
    const IBuildingView::Card below = IBuildingView::cardGeometry(1, 4, h, IBuildingView::bestHoverPhase(3, 4));
    EXPECT_DOUBLE_EQ(below.tilt, -1);
    EXPECT_NEAR(below.top, 180, 1e-9);
    EXPECT_LT(below.topHalfWidth, below.bottomHalfWidth);
    // The lowest card with the line under it and the highest with the line over it stay flat.
    EXPECT_DOUBLE_EQ(IBuildingView::cardGeometry(0, 4, h, -400).tilt, 0);
    EXPECT_DOUBLE_EQ(IBuildingView::cardGeometry(3, 4, h, 400).tilt, 0);
    EXPECT_LT(IBuildingView::cardGeometry(0, 4, h, 400).tilt, 0);
    // One storey never tilts, wherever the line is.
    for (const double phase : {-300.0, -20.0, 0.0, 20.0, 300.0})
        EXPECT_DOUBLE_EQ(IBuildingView::cardGeometry(0, 1, h, phase).tilt, 0) << phase;
}

TEST(BuildingStack, thePhaseStaysOnTheHoveredCardAndOtherwiseStepsByTheSpacing) {
    // Storey 1 of 4 has its best phase at -20.
    struct Case {
        double pointer;
        double phase;
    };
    const Case cases[] = {{-20, -20}, {40, -20}, {60, -20}, {61, 20}, {100, 20}, {101, 60}, {-101, -60}, {-141, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        const double phase = IBuildingView::phaseTowards(c.pointer, 1, 4);
        EXPECT_DOUBLE_EQ(phase, c.phase);
        EXPECT_DOUBLE_EQ(std::fmod(phase - IBuildingView::bestHoverPhase(1, 4), 40), 0);
    }
    // The view grows 40 a storey and never below what its scroll area shows.
    EXPECT_EQ(IBuildingView::heightForStoreys(1, 100), 230);
    EXPECT_EQ(IBuildingView::heightForStoreys(2, 100), 270);
    EXPECT_EQ(IBuildingView::heightForStoreys(1, 400), 400);
    EXPECT_EQ(IBuildingView::storeyAt(180, 4, 400, -20), 1);
    EXPECT_EQ(IBuildingView::storeyAt(5, 4, 400, -20), -1);
}

TEST(BuildingTab, boundsGrowToFiveByFourAboutTheirCentre) {
    struct Case {
        CXRect in, out;
    };
    const Case cases[] = {
        {CXRect(0, 0, 1, 1), CXRect(-2, -1.5f, 5, 4)},
        {CXRect(0, 0, 10, 1), CXRect(0, -1.5f, 10, 4)},
        {CXRect(2, 2, 6, 8), CXRect(2, 2, 6, 8)},
        {CXRect(0, 0, 0, 0), CXRect(-2.5f, -2, 5, 4)},
    };
    for (const Case& c : cases) {
        const CXRect grown = IBuildingController::grownBounds(c.in);
        EXPECT_FLOAT_EQ(grown.origin.x, c.out.origin.x);
        EXPECT_FLOAT_EQ(grown.origin.y, c.out.origin.y);
        EXPECT_FLOAT_EQ(grown.size.width, c.out.size.width);
        EXPECT_FLOAT_EQ(grown.size.height, c.out.size.height);
    }
}

TEST(BuildingTab, aClickedCardAsksForItsOwnLevel) {
    CBuildingInfoCollectorVisitor c;
    c.m_buildings.emplace_back();
    auto& entry = c.m_buildings.back();
    entry.storeyTitles = {"B", "G", "1", "2"};
    entry.levelHints = {-1, 0, 1, 2};
    entry.groundStoreyIndex = 1;
    int number = 99;
    ASSERT_TRUE(IBuildingController::storeyNumberForIndex(c, 3, &number));
    EXPECT_EQ(number, 2) << "two above the ground storey";
    ASSERT_TRUE(IBuildingController::storeyNumberForIndex(c, 0, &number));
    EXPECT_EQ(number, -1) << "below the ground storey";
    // Without a ground storey the stack index less -1 would name the storey above; the level does not.
    entry.groundStoreyIndex = -1;
    entry.levelHints = {1, 2, 3, 4};
    ASSERT_TRUE(IBuildingController::storeyNumberForIndex(c, 3, &number));
    EXPECT_EQ(number, 4);
    EXPECT_FALSE(IBuildingController::storeyNumberForIndex(c, 4, &number));
    EXPECT_FALSE(IBuildingController::storeyNumberForIndex(c, -1, &number));
}

// --- The pane in a document window ---

class BuildingTabWindow : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        addWall(CXPoint(0, 0), CXPoint(6, 0));
        addWall(CXPoint(6, 0), CXPoint(6, 4));
        settle();
        m_inspector->switchToBuildingTab();
        QWidget* pane = m_inspector->view()->findChild<QWidget*>("InspectorPane6");
        m_pane = dynamic_cast<IBuildingController*>(pane);
        ASSERT_NE(m_pane, nullptr);
        m_pane->refreshControls();
        settle();
    }
    QPushButton* button(const char* name) const { return m_pane->findChild<QPushButton*>(name); }
    QLineEdit* field(const char* name) const { return m_pane->findChild<QLineEdit*>(name); }
    CBuilding* building() const { return m_project->getCurrentBuilding(); }
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        m_pane->refreshControls();
        QApplication::processEvents();
    }
    // A click on card k where it shows as the view lies now: the lowest point where it is on top.
    void clickCard(int k) {
        IBuildingView* view = m_pane->buildingView();
        const double h = view->height();
        int row = -1;
        for (int y = 1; y < int(h) && row < 0; ++y)
            if (IBuildingView::storeyAt(y, view->storeysCount(), h, view->hoverPhase()) == k)
                row = y + 2;
        ASSERT_GE(row, 0) << "card " << k << " shows nowhere";
        const QPoint local(view->width() / 2, int(h) - row);
        QTest::mouseMove(view, local);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, local);
        QApplication::processEvents();
    }
    IBuildingController* m_pane = nullptr;
};

TEST_F(BuildingTabWindow, storeysAreAddedAndChosenFromThePicture) {
    IBuildingView* view = m_pane->buildingView();
    ASSERT_EQ(view->storeysCount(), 1);
    const int facesBefore = view->facesRendered();
    const int heightBefore = view->height();
    EXPECT_GE(heightBefore, m_pane->pictureScrollArea()->viewport()->height());
    CBuildingStorey* ground = m_project->getCurrentBuildingStorey();

    QTest::mouseClick(button("BuildingAddStoreyAbove"), Qt::LeftButton);
    m_pane->refreshControls();
    ASSERT_EQ(view->storeysCount(), 2);
    EXPECT_EQ(view->currentStoreyIdx(), 1);
    EXPECT_EQ(view->groundStoreyIdx(), 0);
    EXPECT_NE(m_project->getCurrentBuildingStorey(), ground);
    EXPECT_EQ(view->facesRendered(), facesBefore + 1) << "the faces are drawn once per update";
    EXPECT_EQ(view->minimumHeight(), 2 * 40 + 190);

    // A hover frame reads nothing: the faces stay as they were.
    const int faces = view->facesRendered();
    view->setHoverPhase(IBuildingView::bestHoverPhase(0, 2));
    view->repaint();
    EXPECT_EQ(view->facesRendered(), faces);

    clickCard(0);
    EXPECT_EQ(m_project->getCurrentBuildingStorey(), ground);
    m_pane->refreshControls();
    EXPECT_EQ(view->currentStoreyIdx(), 0);
    // A click on the card already current sends nothing.
    int sent = 0;
    view->setAction([&] { ++sent; });
    clickCard(0);
    EXPECT_EQ(sent, 0);
}

TEST_F(BuildingTabWindow, theHoveredCardIsDrawnAsAnUprightRectangle) {
    QTest::mouseClick(button("BuildingAddStoreyAbove"), Qt::LeftButton);
    QTest::mouseClick(button("BuildingAddStoreyAbove"), Qt::LeftButton);
    m_pane->refreshControls();
    IBuildingView* view = m_pane->buildingView();
    ASSERT_EQ(view->storeysCount(), 3);
    view->setHoverPhase(IBuildingView::bestHoverPhase(1, 3));
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    view->drawCards(painter);
    painter.end();
    // The flat card's left edge is the same column at its lower and upper quarter.
    const IBuildingView::Card card = IBuildingView::cardGeometry(1, 3, view->height(), view->hoverPhase());
    const auto leftEdge = [&](double y) {
        const int row = int(view->height() - y);
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) < 250)
                return x;
        return -1;
    };
    const double quarter = (card.top - card.bottom) / 4;
    const int lower = leftEdge(card.bottom + quarter), upper = leftEdge(card.top - quarter);
    EXPECT_GE(lower, 0);
    EXPECT_NEAR(lower, upper, 1);
    EXPECT_NEAR(lower, view->width() / 2.0 - 135 * IBuildingView::horizontalFit(view->width()), 3);
}

TEST_F(BuildingTabWindow, aTypedStoreyHeightIsSetAndBadValuesAreRefused) {
    QLineEdit* height = field("BuildingStoreyHeight");
    ASSERT_TRUE(height->isEnabled());
    const float before = m_project->getCurrentBuildingStorey()->getHeight();
    for (const char* bad : {"nan", "inf", "-1", "1000", ""}) {
        SCOPED_TRACE(bad);
        height->setFocus();
        height->selectAll();
        QTest::keyClicks(height, bad);
        QTest::keyClick(height, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FLOAT_EQ(m_project->getCurrentBuildingStorey()->getHeight(), before);
    }
    height->selectAll();
    QTest::keyClicks(height, "2.8");
    QTest::keyClick(height, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NEAR(m_project->getCurrentBuildingStorey()->getHeight(), 2.8f, 1e-5);
    // One undo gives the height back.
    m_window->getDocument()->undoStack()->undo();
    EXPECT_NEAR(m_project->getCurrentBuildingStorey()->getHeight(), before, 1e-5);
}

TEST_F(BuildingTabWindow, aLockedBuildingDisablesItsControlsAndALockedStoreyOnlyItsOwn) {
    // A storey alone locked: its height and slab, nothing of the building's.
    m_project->getCurrentBuildingStorey()->setLocked(true);
    refresh();
    EXPECT_FALSE(field("BuildingStoreyHeight")->isEnabled());
    EXPECT_FALSE(field("BuildingSlabHeight")->isEnabled());
    EXPECT_TRUE(field("BuildingElevation")->isEnabled());
    EXPECT_TRUE(field("BuildingFoundationHeight")->isEnabled());
    m_project->getCurrentBuildingStorey()->setLocked(false);
    // The building locked: its storeys are locked with it, as the core refuses their edits.
    building()->setLocked(true);
    refresh();
    for (const char* name : {"BuildingAddStoreyAbove", "BuildingAddStoreyBelow", "BuildingMarkAsGround",
                             "BuildingAddRoofAbove", "BuildingAddRoofOnCurrent", "BuildingDeleteStorey"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    for (const char* name : {"BuildingElevation", "BuildingFoundationHeight", "BuildingStoreyHeight"})
        EXPECT_FALSE(field(name)->isEnabled()) << name;
    building()->setLocked(false);
    refresh();
    EXPECT_TRUE(button("BuildingAddStoreyAbove")->isEnabled());
    EXPECT_TRUE(field("BuildingElevation")->isEnabled());
    EXPECT_TRUE(field("BuildingStoreyHeight")->isEnabled());
}

TEST_F(BuildingTabWindow, exactlyOneButtonOfEachRoofPairShowsAndTheMenuMatches) {
    const auto shown = [&](const char* name) { return !button(name)->isHidden(); };
    const auto menuItem = [&](int tag) {
        for (QAction* item : m_pane->contextMenu()->actions())
            if (item->data().toInt() == tag) {
                m_pane->validateMenuItem(item);
                return item;
            }
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_TRUE(shown("BuildingAddRoofAbove"));
    EXPECT_FALSE(shown("BuildingRemoveRoofAbove"));
    EXPECT_TRUE(shown("BuildingAddRoofOnCurrent"));
    EXPECT_FALSE(shown("BuildingRemoveRoofOnCurrent"));
    EXPECT_TRUE(menuItem(IBuildingController::kAddRoofAbove)->isVisible());
    EXPECT_FALSE(menuItem(IBuildingController::kRemoveRoofAbove)->isVisible());
    EXPECT_TRUE(menuItem(IBuildingController::kAddRoofAbove)->isEnabled());
    // A loft storey on the current one flips the second pair. Without a window to show it the
    // roof assistant does not take the group, so the roof is added as it is.
    ASSERT_TRUE(m_project->getUIController()->markCurrentStoreyAsLoft(true));
    refresh();
    EXPECT_FALSE(shown("BuildingAddRoofOnCurrent"));
    EXPECT_TRUE(shown("BuildingRemoveRoofOnCurrent"));
    EXPECT_TRUE(button("BuildingRemoveRoofOnCurrent")->isEnabled());
    EXPECT_FALSE(menuItem(IBuildingController::kAddRoofOnCurrent)->isVisible());
    EXPECT_TRUE(menuItem(IBuildingController::kRemoveRoofOnCurrent)->isVisible());
    QTest::mouseClick(button("BuildingRemoveRoofOnCurrent"), Qt::LeftButton);
    refresh();
    EXPECT_FALSE(UIController::isStoreyLoft(m_project->getCurrentBuildingStorey()));
    EXPECT_TRUE(shown("BuildingAddRoofOnCurrent"));
    // Other tags are always enabled; without a project every item is disabled.
    QAction other("other");
    other.setData(42);
    EXPECT_TRUE(m_pane->validateMenuItem(&other));
}

TEST_F(BuildingTabWindow, withoutADocumentThePictureIsClearedAndEverythingDisabled) {
    m_inspector->setMainWindow(nullptr);
    m_pane->refreshControls();
    EXPECT_EQ(m_pane->buildingView()->storeysCount(), 0);
    EXPECT_FALSE(m_pane->buildingView()->isEnabled());
    for (QPushButton* b : m_pane->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QLineEdit* f : m_pane->findChildren<QLineEdit*>()) {
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
        EXPECT_TRUE(f->text().isEmpty());
    }
    QAction item("insert");
    item.setData(int(IBuildingController::kInsertStoreyAbove));
    EXPECT_FALSE(m_pane->validateMenuItem(&item));
    m_pane->buildingViewClicked(); // nothing to change, nothing happens
    m_inspector->setMainWindow(m_window);
}

} // namespace
} // namespace quillotest

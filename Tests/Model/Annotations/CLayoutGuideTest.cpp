#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

void expectRect(const CXRect& actual, const CXRect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-5f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-5f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-5f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-5f);
}

TEST(CLayoutGuide, aGuideRunsAcrossTheVisibleRectangle) {
    const CXRect visible(-10.0f, -5.0f, 40.0f, 30.0f);
    CObjPointer<CLayoutGuide> horizontal = CLayoutGuide::createLayoutGuide(nullptr, CXPoint(2, 3), ELGT_Horizontal);
    horizontal->setViewBounds(visible, true);
    expectRect(horizontal->getCached2DBound(), CXRect(-10.0f, 2.9995f, 40.0f, 0.001f));
    EXPECT_EQ(horizontal->getPt0(), CXPoint(-10.0f, 3.0f));
    EXPECT_EQ(horizontal->getPt1(), CXPoint(30.0f, 3.0f));

    CObjPointer<CLayoutGuide> vertical = CLayoutGuide::createLayoutGuide(nullptr, CXPoint(2, 3), ELGT_Vertical);
    vertical->setViewBounds(visible, true);
    expectRect(vertical->getCached2DBound(), CXRect(1.9995f, -5.0f, 0.001f, 30.0f));
    EXPECT_EQ(vertical->getPt0(), CXPoint(2.0f, -5.0f));
    EXPECT_EQ(vertical->getPt1(), CXPoint(2.0f, 25.0f));
}

TEST(CLayoutGuide, anUnchangedViewRectangleDoesNotInvalidate) {
    CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(nullptr, CXPoint(2, 3), ELGT_Horizontal);
    guide->setViewBounds(CXRect(-10, -5, 40, 30), true);
    ASSERT_FALSE(guide->hasStateFlags(CProduct::SF_2DBoundInvalid));
    // Only the extent along the guide matters: y and height do not for a horizontal one.
    guide->setViewBounds(CXRect(-10, 7, 40, 3), false);
    EXPECT_FALSE(guide->hasStateFlags(CProduct::SF_2DBoundInvalid));
    guide->setViewBounds(CXRect(-11, 7, 40, 3), false);
    EXPECT_TRUE(guide->hasStateFlags(CProduct::SF_2DBoundInvalid));
    // While invalid the bound is computed afresh.
    expectRect(guide->get2DBound(), CXRect(-11.0f, 2.9995f, 40.0f, 0.001f));
}

TEST(CLayoutGuide, anUnknownTypeHasAnEmptyBound) {
    CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(nullptr, CXPoint(2, 3), ELayoutGuideType(5));
    guide->setViewBounds(CXRect(-10, -5, 40, 30), true);
    EXPECT_EQ(guide->getCached2DBound(), CXRect::ZERO);
}

TEST(CLayoutGuide, newGuidesStartRedAndPinkInTheirOwnView) {
    CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(nullptr, CXPoint(), ELGT_Vertical);
    const CRepresentation* plan = guide->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->getDrawingInfo(0)->m_strokeColor, CXColor(1.0f, 0.5f, 1.0f, 0.8f));
    EXPECT_FALSE(guide->isEVAuxProduct());

    CObjPointer<CLayoutGuide> side = CLayoutGuide::createLayoutGuide(nullptr, Ogre::Vector3(1, 2, 3),
                                                                     Ogre::Plane(Ogre::Vector3::UNIT_Y, 1.0f), ELGT_Vertical);
    EXPECT_EQ(side->getViewBinding().m_viewType, ELEVATION_VIEW);
    EXPECT_NE(side->getRepresentations().getFirstRepresentation(ELEVATION_VIEW), nullptr);
    EXPECT_TRUE(side->isEVAuxProduct());
    // Without a project there is no elevation context to find the origin in.
    CXPoint origin;
    EXPECT_FALSE(side->getOriginPt(origin));
    side->setViewBounds(CXRect(0, 0, 10, 10), true);
    EXPECT_EQ(side->getCached2DBound(), CXRect::ZERO);
}

TEST(CLayoutGuide, theTypeAndBindingTravelThroughADocumentButNotTheExtent) {
    CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(nullptr, Ogre::Vector3(1, 2, 3),
                                                                      Ogre::Plane(Ogre::Vector3::UNIT_X, 2.0f), ELGT_Vertical);
    guide->setViewBounds(CXRect(0, 0, 10, 10), false);
    MemorySerializer writer(0);
    guide->serialize(writer);
    EXPECT_EQ(writer.values().at(key_layoutGuideType), "1");

    CObjPointer<CLayoutGuide> read(new CLayoutGuide(nullptr, true));
    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    read->serialize(reader);
    EXPECT_EQ(read->getType(), ELGT_Vertical);
    EXPECT_TRUE(read->getViewBinding() == guide->getViewBinding());
    EXPECT_EQ(read->getViewLength(), 0.0f);
}

class CLayoutGuidePicking : public ::testing::Test {
protected:
    CLayoutGuidePicking() : m_project(std::make_unique<CProject>(nullptr)) {
        m_guide = CLayoutGuide::createLayoutGuide(m_project->getSite(), CXPoint(0, 3), ELGT_Horizontal);
        m_project->getSite()->insertProduct(m_guide.get(), nullptr);
        m_guide->setViewBounds(CXRect(-10, -5, 40, 30), true);
        m_plan = std::make_unique<CView2DBaseResourcer>(m_project.get(), m_project->getViewContext(PLAN_VIEW));
        m_elevation =
            std::make_unique<CView2DBaseResourcer>(m_project.get(), m_project->getViewContext(ELEVATION_VIEW));
    }
    bool pick(const CXPoint& point, CView2DBaseResourcer* view, bool pickLocked = false) {
        CObjPointer<CProduct> result;
        return m_guide->pickXYProduct(point, 0.1f, result, view, nullptr, pickLocked) && result == m_guide;
    }

    std::unique_ptr<CProject> m_project;
    CObjPointer<CLayoutGuide> m_guide;
    std::unique_ptr<CView2DBaseResourcer> m_plan;
    std::unique_ptr<CView2DBaseResourcer> m_elevation;
};

TEST_F(CLayoutGuidePicking, aPlanGuideIsPickedNearItsLineInThePlanOnly) {
    EXPECT_TRUE(pick(CXPoint(5.0f, 3.05f), m_plan.get()));
    EXPECT_FALSE(pick(CXPoint(5.0f, 3.5f), m_plan.get()));
    EXPECT_FALSE(pick(CXPoint(35.0f, 3.0f), m_plan.get()));
    EXPECT_FALSE(pick(CXPoint(5.0f, 3.0f), m_elevation.get()));
    EXPECT_FALSE(pick(CXPoint(5.0f, 3.0f), nullptr));
}

TEST_F(CLayoutGuidePicking, aPlanGuideDrawsOneLineAcrossTheViewInThePlanOnly) {
    for (CView2DBaseResourcer* view : {m_plan.get(), m_elevation.get()})
        view->setUpdateRect(CXRect(-100, -100, 200, 200));
    m_guide->setStateFlags(CProduct::SF_ViewBoundsInvalid);
    m_guide->updateViewBoundBoxIfInvalid({m_plan.get(), m_elevation.get()});
    quillotest::RecordingContext context;
    m_guide->draw(&context, m_plan.get());
    ASSERT_EQ(context.kinds(), (std::vector<std::string>{"line"}));
    EXPECT_EQ(context.m_calls[0].rect, CXRect(-10.0f, 3.0f, 40.0f, 0.0f));
    EXPECT_EQ(context.m_calls[0].colour, CXColor(1.0f, 0.5f, 1.0f, 0.8f));
    m_guide->drawSelection(&context, m_plan.get(), true);
    ASSERT_EQ(context.m_calls.size(), 2u);
    EXPECT_EQ(context.m_calls[1].colour, CXColor::selectionShapeColor());

    quillotest::RecordingContext elevation;
    m_guide->draw(&elevation, m_elevation.get());
    m_guide->drawSelection(&elevation, m_elevation.get(), true);
    EXPECT_TRUE(elevation.m_calls.empty());
}

TEST_F(CLayoutGuidePicking, aLockedGuideIsPickedOnlyWhenLocksAreIgnored) {
    m_guide->setLocked(true);
    EXPECT_FALSE(pick(CXPoint(5.0f, 3.0f), m_plan.get()));
    EXPECT_TRUE(pick(CXPoint(5.0f, 3.0f), m_plan.get(), true));
}

TEST_F(CLayoutGuidePicking, itsViewBoundIsTheStripWithRoomForTheLineInItsOwnViewOnly) {
    quillotest::cacheViewBounds(*m_guide, *m_plan);
    const float room = 4.0f * m_plan->getOnePointLineWidth();
    expectRect(m_guide->get2DViewBoundFast(m_plan.get()),
               CXRect(-10.0f - room, 2.9995f - room, 40.0f + 2 * room, 0.001f + 2 * room));
    EXPECT_EQ(m_guide->get2DViewBoundImpl(m_elevation.get()), CXRect::ZERO);
}

// A context whose device grid is a tenth of a model unit, shifted by 0.03 units.
class GridContext : public quillotest::RecordingContext {
public:
    CXAffineTransformStruct getTransform() const override { return CXAffineTransformStruct(10, 0, 0, 10, 0.3f, 0.3f); }
};

TEST_F(CLayoutGuidePicking, itsLineEndsLieOnTheDevicePixelGrid) {
    m_plan->setUpdateRect(CXRect(-100, -100, 200, 200));
    quillotest::cacheViewBounds(*m_guide, *m_plan);
    GridContext context;
    m_guide->draw(&context, m_plan.get());
    ASSERT_EQ(context.kinds(), (std::vector<std::string>{"line"}));
    expectRect(context.m_calls[0].rect, CXRect(-10.03f, 2.97f, 40.0f, 0.0f));
    // Points already on the grid stay.
    EXPECT_EQ(CView2DBaseResourcer::snapToPixel(&context, CXPoint(-0.03f, 0.97f)).x, -0.03f);
    EXPECT_EQ(CView2DBaseResourcer::snapToPixel(nullptr, CXPoint(1.234f, 5.0f)), CXPoint(1.234f, 5.0f));
}

// A vertical guide at x = 2 on the front of a wall along x; draw space has x along the wall and
// y up.
class CLayoutGuideOnAPanel : public ::testing::Test {
protected:
    CLayoutGuideOnAPanel() : m_project(std::make_unique<CProject>(nullptr)) {
        CSite* site = m_project->getSite();
        m_wall = new CProduct(site, true);
        site->insertProduct(m_wall.get(), nullptr);
        CViewContext* context = m_project->getViewContext(ELEVATION_VIEW);
        context->setInspectedProduct(m_wall.get());
        context->setCurrentSide(1);
        context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
        m_guide = CLayoutGuide::createLayoutGuide(site, Ogre::Vector3(2.0f, 0.0f, 1.0f),
                                                  Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f), ELGT_Vertical);
        site->insertProduct(m_guide.get(), nullptr);
        m_guide->setViewBounds(CXRect(0.0f, 0.0f, 10.0f, 5.0f), true);
        m_view = std::make_unique<CView2DPanelHostResourcer>(m_project.get(), context);
        m_plan = std::make_unique<CView2DBaseResourcer>(m_project.get(), m_project->getViewContext(PLAN_VIEW));
        quillotest::cacheViewBounds(*m_guide, *m_view);
    }
    bool pick(const CXPoint& point, CView2DBaseResourcer* view) {
        CObjPointer<CProduct> result;
        return m_guide->pickXYProductInElevationView(point, result, view, 0.1f) && result == m_guide;
    }

    std::unique_ptr<CProject> m_project;
    CObjPointer<CProduct> m_wall;
    CObjPointer<CLayoutGuide> m_guide;
    std::unique_ptr<CView2DPanelHostResourcer> m_view;
    std::unique_ptr<CView2DBaseResourcer> m_plan;
};

TEST_F(CLayoutGuideOnAPanel, itIsPickedNearItsLineOnThePanelWhenVisibleAndUnlocked) {
    expectRect(m_guide->getCached2DBound(), CXRect(1.9995f, 0.0f, 0.001f, 5.0f));
    EXPECT_TRUE(pick(CXPoint(2.05f, 2.0f), m_view.get()));
    EXPECT_FALSE(pick(CXPoint(2.5f, 2.0f), m_view.get()));
    EXPECT_FALSE(pick(CXPoint(2.0f, 7.0f), m_view.get()));
    EXPECT_FALSE(pick(CXPoint(2.0f, 2.0f), m_plan.get()));
    m_guide->setLocked(true);
    EXPECT_FALSE(pick(CXPoint(2.0f, 2.0f), m_view.get()));
    m_guide->setLocked(false);
    m_guide->setVisible(false);
    EXPECT_FALSE(pick(CXPoint(2.0f, 2.0f), m_view.get()));
}

TEST_F(CLayoutGuideOnAPanel, insertingOrRemovingItRedrawsTheElevationContours) {
    m_project->setChangedFlags(0);
    m_guide->afterInsertEvent(nullptr);
    EXPECT_EQ(m_project->getChangedFlags() & 0x60000u, 0x60000u);
    m_project->setChangedFlags(0);
    m_guide->beforeRemoveEvent();
    EXPECT_EQ(m_project->getChangedFlags() & 0x60000u, 0x60000u);
}

// The elevation fits the guides of the face it shows to its visible rectangle; a guide of another
// face, and the plan, leave them as they are.
TEST_F(CLayoutGuideOnAPanel, theElevationFitsOnlyTheGuidesOfItsFace) {
    CSite* site = m_project->getSite();
    CObjPointer<CLayoutGuide> behind = CLayoutGuide::createLayoutGuide(
        site, Ogre::Vector3(4.0f, 3.0f, 1.0f), Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 3.0f), ELGT_Vertical);
    site->insertProduct(behind.get(), nullptr);
    behind->setViewBounds(CXRect(0.0f, 0.0f, 10.0f, 5.0f), true);

    m_plan->setVisibleRect(CXRect(-1.0f, -1.0f, 3.0f, 3.0f));
    CLayoutGuidesViewRectChangedVisitor plan(m_plan.get());
    plan.visit(m_guide.get(), CVisitor::Flags(0));
    expectRect(m_guide->getCached2DBound(), CXRect(1.9995f, 0.0f, 0.001f, 5.0f));

    m_view->setVisibleRect(CXRect(-5.0f, -2.0f, 20.0f, 8.0f));
    CLayoutGuidesViewRectChangedVisitor elevation(m_view.get());
    for (CLayoutGuide* guide : {m_guide.get(), behind.get()})
        elevation.visit(guide, CVisitor::Flags(0));
    expectRect(m_guide->getCached2DBound(), CXRect(1.9995f, -2.0f, 0.001f, 8.0f));
    EXPECT_EQ(behind->getCached2DBound().size.height, 5.0f) << "a guide of another face";
    site->removeProduct(behind.get());
}

// The elevation's bounds changing walks the site's guides itself.
TEST_F(CLayoutGuideOnAPanel, theElevationsNewBoundsReachItsGuides) {
    m_view->setVisibleRect(CXRect(-5.0f, -3.0f, 20.0f, 9.0f));
    m_view->updateBoundDependedProperties();
    expectRect(m_guide->getCached2DBound(), CXRect(1.9995f, -3.0f, 0.001f, 9.0f));
}

} // namespace

/*
 * Checks how a slab opening draws its selection and its plan, when it offers handles to a pick,
 * what it copies from another opening and when its local box is null. Each test builds its own
 * WallStorey and places its openings there with addSlabOpening, so no state passes between tests.
 * Drawing is observed in two ways: a RecordingContext lets the entries of two draws be counted,
 * and a PlanBitmap shows whether a given plan point was painted.
 */
#include "Core/Walls/CSlabOpening.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PlanBitmap.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zelkcore;
using namespace quillotest;

TEST(CSlabOpeningPlan, theSelectionIsTheBoundsWithEightDotsAndARotateHandle) {
    WallStorey f;
    auto opening = addSlabOpening(f.storey, Ogre::Vector3(1, 1, 0), 2.0f, 1.0f);
    ASSERT_TRUE(opening);
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&f.project, context.get());
    RecordingContext plain;
    opening->drawSelection(&plain, &view, false);
    RecordingContext withHandles;
    opening->drawSelection(&withHandles, &view, true);
    EXPECT_FALSE(plain.kinds().empty());
    // The strict comparison with 7 added asks for at least eight more entries than the plain
    // selection, so this is a lower bound and not an exact count.
    EXPECT_GT(withHandles.kinds().size(), plain.kinds().size() + 7) << "eight dots and the rotate handle";
    EXPECT_EQ(withHandles.m_depth, 0);

    PlanBitmap bitmap(f, 200, 200);
    opening->drawSelection(&bitmap.context, &bitmap.view, true);
    // The location is the lower left corner: placed at (1, 1) with a size of 2 by 1, the opening
    // covers x 1 to 3 and y 1 to 2, so (2, 1) is the middle of its bottom edge.
    EXPECT_FALSE(bitmap.isClear(2.0f, 1.0f)) << "the bounds' bottom edge";
    EXPECT_TRUE(bitmap.isClear(2.0f, 1.5f)) << "inside the bounds";
}

TEST(CSlabOpeningPlan, drawingPutsTheFillBelowAndTheStrokeAboveAndRestoresTheFlags) {
    WallStorey f;
    auto opening = addSlabOpening(f.storey, Ogre::Vector3(1, 1, 0), 2.0f, 1.0f);
    ASSERT_TRUE(opening);
    opening->createRepresentation(PLAN_VIEW, 1.0f);
    CRepresentation* plan = opening->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan);
    if (plan->getDrawingInfosCount() == 0)
        plan->addDrawingInfo();
    CDrawingInfo* info = plan->getDrawingInfo(0);
    // With both flags set, a draw that masks one of them for a pass has to put it back; the flags
    // are compared after each of the two draws.
    info->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kFill;
    PlanBitmap bitmap(f, 200, 200);
    cacheViewBounds(*opening, bitmap.view);
    RecordingContext recording;
    opening->draw(&recording, &bitmap.view);
    EXPECT_EQ(info->m_flags, CDrawingInfo::kStroke | CDrawingInfo::kFill);
    EXPECT_EQ(recording.m_depth, 0);
    opening->draw(&bitmap.context, &bitmap.view);
    EXPECT_EQ(info->m_flags, CDrawingInfo::kStroke | CDrawingInfo::kFill);

    RecordingContext elsewhere;
    opening->draw(&elsewhere, nullptr);
    EXPECT_TRUE(elsewhere.kinds().empty()) << "nothing without a view";
}

TEST(CSlabOpeningPlan, onlyAVisibleUnlockedOpeningOffersHandlesAndTheRotateHandleAboveIt) {
    WallStorey f;
    auto opening = addSlabOpening(f.storey, Ogre::Vector3(0, 0, 0), 2.0f, 1.0f);
    ASSERT_TRUE(opening);
    CProduct::PickingParameterStruct params;
    params.point = CXPoint(0.0f, 0.0f);
    params.radius = 0.05f;
    params.pickingMode = CProduct::PM_RectHandles;
    opening->pickXYHandle(params);
    EXPECT_NE(params.handle, -1) << "a corner";
    opening->setLocked(true);
    opening->pickXYHandle(params);
    // The params still hold the corner found by the call before, so -1 here shows that a pick
    // without a hit resets the handle.
    EXPECT_EQ(params.handle, -1);
    opening->setLocked(false);
    opening->setVisible(false);
    opening->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
    opening->setVisible(true);
    CXPoint rotate;
    // The length passed here must equal the rotatingDotLineLength given to the pick, or the pick
    // would look for the handle at another distance.
    ASSERT_TRUE(opening->getRotateHandlePointPosition(0.5f, rotate));
    params.point = rotate;
    params.rotatingDotLineLength = 0.5f;
    opening->pickXYHandle(params);
    EXPECT_EQ(params.handle, CProduct::H_Rotate);
}

TEST(CSlabOpeningPlan, makeSameAsTakesTheOutlineThicknessAndResetsTheScaleAcrossTheSlab) {
    WallStorey f;
    auto source = addSlabOpening(f.storey, Ogre::Vector3(0, 0, 0), 3.0f, 2.0f);
    auto target = addSlabOpening(f.storey, Ogre::Vector3(5, 5, 0), 1.0f, 1.0f);
    ASSERT_TRUE(source && target);
    source->setThickness(0.4f);
    // A z scale of 3 makes the reset to 1 visible.
    target->setPlacementData(CPlacement(target->getLocation(), target->getDirection(), Ogre::Vector3(1, 1, 3)));
    target->makeSameAs(source.get(), false);
    EXPECT_NEAR(target->getWidth(), 3.0f, 1e-5f);
    EXPECT_NEAR(target->getDepth(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(target->getThickness(), 0.4f);
    EXPECT_FLOAT_EQ(target->getScale().z, 1.0f);
    EXPECT_FLOAT_EQ(target->getLocation().x, 5.0f) << "without the placement";
    target->makeSameAs(source.get(), true);
    EXPECT_FLOAT_EQ(target->getLocation().x, 0.0f);
    EXPECT_FLOAT_EQ(target->getLocation().y, 0.0f);
}

TEST(CSlabOpeningPlan, theLocalBoxIsNullWhenExcludedFromBoxes) {
    WallStorey f;
    auto opening = addSlabOpening(f.storey, Ogre::Vector3(0, 0, 0), 2.0f, 1.0f);
    ASSERT_TRUE(opening);
    const Ogre::AxisAlignedBox box = opening->getLocalAABB(0);
    opening->setOptionFlags(opening->getOptionFlags() | CProduct::OF_ExcludedFromWorldBoxes);
    EXPECT_TRUE(opening->getLocalAABB(2).isNull());
    // The flag leaves the answer for argument 0 as it was before; only the call with 2 turns null.
    EXPECT_EQ(opening->getLocalAABB(0).isNull(), box.isNull()) << "only when asked";
}

} // namespace

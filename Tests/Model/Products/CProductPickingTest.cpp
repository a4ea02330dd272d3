#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Model/Products/ProductDoubles.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

bool rectsNear(const CXRect& a, const CXRect& b, float tolerance = 1e-4f) {
    return std::fabs(a.origin.x - b.origin.x) <= tolerance && std::fabs(a.origin.y - b.origin.y) <= tolerance &&
           std::fabs(a.size.width - b.size.width) <= tolerance && std::fabs(a.size.height - b.size.height) <= tolerance;
}

::testing::AssertionResult sameRect(const CXRect& actual, const CXRect& expected) {
    if (rectsNear(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.origin.x << ", " << actual.origin.y << ", "
                                         << actual.size.width << ", " << actual.size.height << ")";
}

TEST(CProductResize, dragsKeepTheOppositeSideAndFlipOverIt) {
    TestProduct product(nullptr);
    const CXRect rect(0, 0, 4, 2);
    const CProduct::ResizeLimits limits{0.5f, 10.0f, 0.5f, 10.0f};
    struct Case {
        const char* name;
        int handle;
        CXPoint point;
        bool proportional;
        const CProduct::ResizeLimits* limits;
        CXRect expected;
        int answer;
    } cases[] = {
        {"corner 1 outward", 1, {5, 3}, false, nullptr, {0, 0, 5, 3}, 1},
        {"edge 5 changes the width only", 5, {6, 9}, false, nullptr, {0, 0, 6, 2}, 5},
        {"edge 4 changes the height only", 4, {-7, 3}, false, nullptr, {0, 0, 4, 3}, 4},
        {"corner 3 past the opposite corner flips", 3, {6, 5}, false, nullptr, {4, 2, 2, 3}, 1},
        {"corner 0 past the right side flips in x", 0, {5, 1}, false, nullptr, {4, 0, 1, 1}, 1},
        {"edge 7 past the right side becomes 5", 7, {6, 1}, false, nullptr, {4, 0, 2, 2}, 5},
        {"limits clamp each side", 2, {0.1f, -20}, false, &limits, {0, -8, 0.5f, 10}, 2},
        {"proportional corner moves along the diagonal", 1, {8, 4}, true, nullptr, {0, 0, 8, 4}, 1},
        {"proportional edge scales the other side about its middle", 5, {8, 1}, true, nullptr, {0, -1, 8, 4}, 5},
        // The height meets its minimum (0.5 of 2) before the width (0.5 of 4): the factor stops at
        // 0.25 and the width stays proportional.
        {"proportional limits stop at the first side's minimum", 1, {0.2f, 0.1f}, true, &limits, {0, 0, 1, 0.5f}, 1},
        {"proportional corner past the opposite one flips on its diagonal", 1, {-4, -2}, true, nullptr,
         {-4, -2, 4, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        product.setOptionFlags(c.proportional ? product.getOptionFlags() | CProduct::OF_KeepProportions
                                              : product.getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
        CXRect out;
        EXPECT_EQ(product.calculateResizedRectImpl(c.handle, rect, c.point, out, c.limits), c.answer);
        EXPECT_TRUE(sameRect(out, c.expected));
    }
    CXRect out;
    EXPECT_EQ(product.calculateResizedRectImpl(8, rect, CXPoint(1, 1), out, nullptr), -1);
}

// A rectangle product: a 4 x 2 plan bound at the origin, resized without limits.
class RectProduct : public TestProduct {
public:
    RectProduct() : TestProduct(nullptr) { setOptionFlags(getOptionFlags() & ~uint64_t(OF_KeepProportions)); }
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override {
        return view == PLAN_VIEW ? CXRect(0, 0, 4, 2) : CXRect();
    }
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override {
        return calculateResizedRectImpl(handle, rect, point, out, nullptr);
    }
};

::testing::AssertionResult samePoint(const CXPoint& actual, const CXPoint& expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ")";
}

TEST(CProductResize, aPredictedDragGivesTheRectangleAndItsDraggedAndFixedHandlesInTheView) {
    RectProduct product;
    // A quarter turn and a shift: local (x, y) is (10 - y, 20 + x) in the view.
    const CXAffineTransformStruct turned(0, 1, -1, 0, 10, 20);
    const auto view = [&](float x, float y) { return turned.transformPoint(CXPoint(x, y)); };
    struct Case {
        const char* name;
        int handle;
        CXPoint local;
        CXRect rect;
        int answer;
        CXPoint first, second;
    } cases[] = {
        {"corner", 1, {5, 3}, {0, 0, 5, 3}, 1, {5, 3}, {0, 0}},
        {"an edge handle follows the pointer along its edge", 5, {6, 9}, {0, 0, 6, 2}, 5, {6, 9}, {0, 1}},
        {"an edge dragged over the opposite one", 4, {-3, -1}, {0, -1, 4, 1}, 6, {-3, -1}, {2, 0}},
        {"a corner dragged over the opposite one", 3, {6, 5}, {4, 2, 2, 3}, 1, {6, 5}, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXPoint first, second;
        CXRect rect;
        ASSERT_EQ(product.calculatePredictedResizedRectPoints(view(c.local.x, c.local.y), c.handle, turned, PLAN_VIEW,
                                                              first, second, rect),
                  c.answer);
        EXPECT_TRUE(sameRect(rect, c.rect));
        EXPECT_TRUE(samePoint(first, view(c.first.x, c.first.y)));
        EXPECT_TRUE(samePoint(second, view(c.second.x, c.second.y)));
    }
    CXPoint first(7, 7), second(7, 7);
    CXRect rect;
    EXPECT_EQ(product.calculatePredictedResizedRectPoints(view(5, 3), 8, turned, PLAN_VIEW, first, second, rect), -1);
    EXPECT_EQ(product.calculatePredictedResizedRectPoints(view(5, 3), 1, turned, ELEVATION_VIEW, first, second, rect),
              -1)
        << "no bound in that view";
    EXPECT_EQ(product.calculatePredictedResizedRectPoints(CXPoint(NAN, 1), 1, turned, PLAN_VIEW, first, second, rect),
              -1);
    EXPECT_EQ(product.calculatePredictedResizedRectPoints(CXPoint(5, 3), 1, CXAffineTransformStruct(0, 0, 0, 0, 1, 1),
                                                          PLAN_VIEW, first, second, rect),
              -1)
        << "a flat transform";
    EXPECT_EQ(first, CXPoint(7, 7)) << "refusals leave the answers";
}

TEST(CProductResize, aSnappedDragPointGivesWholeIncrementsFromTheFixedSideWithinTheLimits) {
    ProjectWithTwoStoreys tree;
    TestViewResourcer view(tree.project.get(), tree.project->getViewContext(PLAN_VIEW));
    RectProduct product;
    const CXRect rect = product.getLocal2DBound(PLAN_VIEW);
    // Twice as wide in the view as in the local frame, shifted by 1 in x: the right side is at 9.
    const CXAffineTransformStruct stretched(2, 0, 0, 1, 1, 0);
    // The view's step: 0.75 of it rounds up to one whole step.
    double step = 0.0;
    for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
        if (std::fabs(view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x - guess) <
            1e-6f) {
            step = guess;
            break;
        }
    ASSERT_GT(step, 0.0);
    const float s = float(step);
    struct Case {
        const char* name;
        int handle;
        CXPoint pointer;
        CXPoint expected;
    } cases[] = {
        {"a corner snaps both sizes", 1, {9 + 0.3f * s, 2 + 0.6f * s}, {9, 2 + s}},
        {"an edge snaps its own size only", 6, {3.3f, -0.4f * s}, {3.3f, 0}},
        {"a side dragged over the fixed one keeps that side", 7, {9 + 1.2f * s, 1.7f}, {9 + s, 1.7f}},
        {"no size is below the minimum", 5, {1, 0.5f}, {1 + product.getMinResizedRectSize(), 0.5f}},
        {"nor above the maximum", 5, {501, 0.5f}, {1 + product.getMaxResizedRectSize(), 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXPoint out;
        ASSERT_TRUE(
            product.calculateResizedRectPointSnappedToBaseIncrement(c.handle, rect, c.pointer, stretched, &view, out));
        EXPECT_TRUE(samePoint(out, c.expected, 1e-3f * s));
    }
    CXPoint out(7, 7);
    EXPECT_FALSE(
        product.calculateResizedRectPointSnappedToBaseIncrement(1, rect, CXPoint(5, 3), stretched, nullptr, out));
    EXPECT_FALSE(
        product.calculateResizedRectPointSnappedToBaseIncrement(8, rect, CXPoint(5, 3), stretched, &view, out));
    EXPECT_FALSE(
        product.calculateResizedRectPointSnappedToBaseIncrement(1, rect, CXPoint(INFINITY, 3), stretched, &view, out));
    EXPECT_FALSE(
        product.calculateResizedRectPointSnappedToBaseIncrement(1, CXRect(), CXPoint(5, 3), stretched, &view, out));
    EXPECT_EQ(out, CXPoint(7, 7));
}

TEST(CProductResize, handleUnderThePointerIsTheNearestAndTheFirstOfEqualOnes) {
    const CXRect rect(0, 0, 4, 2);
    const CXAffineTransformStruct identity;
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(4.1f, 2.1f), rect, identity, 0.5f, 0, 0), 1);
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(2, 1), rect, identity, 0.5f, 0, 0), -1);
    // A square of side 0.5: the point between corner 3 and midpoint 7 of its left side is
    // equally near both; the lower number wins.
    const CXRect small(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(-0.1f, 0.125f), small, identity, 1, 0, 0), 3);
    // Turned a quarter, handles stand outward by the offset in the turned frame.
    CXAffineTransformStruct turned(0, 1, -1, 0, 0, 0);
    const CXPoint corner = CProduct::getHandlePointForRectRepresentationProduct(2, rect, turned);
    EXPECT_NEAR(corner.x, 0, 1e-5f);
    EXPECT_NEAR(corner.y, 4, 1e-5f);
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(1, 5), rect, turned, 0.1f, 1, 0), 2);
    EXPECT_EQ(CProduct::getHandlePointForRectRepresentationProduct(1, CXRect(0, 0, 0, 2), turned).x, 0.0f);
    // A rectangle that holds its handles apart has them where they are drawn, on its corners.
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(4, 2), rect, identity, 0.1f, 0.5f, 0), 1);
    EXPECT_EQ(CProduct::getHandleNumberForRectRepresentationProduct(CXPoint(4.5f, 2.5f), rect, identity, 0.1f, 0.5f, 0),
              -1);
}

TEST(CProductPicking, contourHandlesAreTheVerticesAndTheMidpointsBeforeThem) {
    CXBezierPath path;
    const CXPoint square[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    path.appendBezierPathWithPoints(square, 4);
    path.closePath();
    const CXAffineTransformStruct shift(1, 0, 0, 1, 10, 0);
    EXPECT_EQ(CProduct::getXYHandleLocationImpl(12, &path, shift), CXPoint(14, 2));
    EXPECT_EQ(CProduct::getXYHandleLocationImpl(1, &path, shift), CXPoint(14, 2)) << "top right of the bounds";
    EXPECT_EQ(CProduct::getXYHandleLocationImpl(30, &path, shift), CXPoint(0, 0));
    EXPECT_EQ(CProduct::getXYHandleLocationImpl(12, nullptr, shift), CXPoint(0, 0));

    struct Case {
        unsigned mode;
        CXPoint point;
        int handle;
    } cases[] = {
        {CProduct::PM_ContourVertices, {14.1f, 2}, 12},
        {CProduct::PM_ContourVertices, {12, 0}, -1},
        {CProduct::PM_ContourMidpoints, {12, 0.1f}, 11},      // between vertices 0 and 1
        {CProduct::PM_ContourMidpoints, {10, 1}, 14},         // the closing side, after the last vertex
        {CProduct::PM_RectHandles, {12, 2}, 4},
        {0, {14, 2}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CProduct::pickXYHandleImpl(c.point, &path, shift, c.mode, 0.25f, 0), c.handle)
            << c.mode << " at " << c.point.x << ", " << c.point.y;
    CXBezierPath empty;
    EXPECT_EQ(CProduct::pickXYHandleImpl(CXPoint(0, 0), &empty, shift, CProduct::PM_ContourVertices, 1, 0), -1);
}

TEST(CProductPicking, hitsTheBoundGrownByTheToleranceButNeverAHiddenProduct) {
    ProjectWithTwoStoreys tree;
    auto product = tree.add(tree.ground.get());
    givePlanItem(*product, CXRect(0, 0, 2, 1));
    place(*product, Ogre::Vector3(10, 10, 0));
    CObjPointer<CProduct> picked;
    EXPECT_TRUE(product->pickXYProduct(CXPoint(12.5f, 10.5f), 0.5f, picked, nullptr, nullptr, false)) << "on the edge";
    EXPECT_EQ(picked.get(), product.get());
    EXPECT_FALSE(product->pickXYProduct(CXPoint(12.6f, 10.5f), 0.5f, picked, nullptr, nullptr, false));
    EXPECT_FALSE(product->pickXYProduct(CXPoint(11, 10.5f), 0.5f, picked, nullptr, product.get(), false));
    product->setLocked(true);
    EXPECT_FALSE(product->pickXYProduct(CXPoint(11, 10.5f), 0.5f, picked, nullptr, nullptr, false));
    EXPECT_TRUE(product->pickXYProduct(CXPoint(11, 10.5f), 0.5f, picked, nullptr, nullptr, true));
    product->setVisible(false);
    EXPECT_FALSE(product->pickXYProduct(CXPoint(11, 10.5f), 0.5f, picked, nullptr, nullptr, true)) << "hidden";
}

// A selected product is picked on the outline of its bounds, not inside it nor while unselected.
TEST(CProductPicking, aSelectedProductIsPickedOnTheRectangleOfItsBounds) {
    ProjectWithTwoStoreys tree;
    auto product = tree.add(tree.ground.get());
    CXBezierPath path;
    path.appendBezierPathWithOvalInRect(CXRect(0, 0, 2, 1));
    CView2DBaseResourcer view(tree.project.get(), tree.project->getViewContext(PLAN_VIEW));
    EXPECT_FALSE(product->pickXYProductSelectionBound(CXPoint(2, 0.5f), &path, 0.05f, &view)) << "not selected";
    tree.project->getSelection()->selectProduct(product.get());
    EXPECT_TRUE(product->pickXYProductSelectionBound(CXPoint(2, 0.5f), &path, 0.05f, &view));
    EXPECT_TRUE(product->pickXYProductSelectionBound(CXPoint(0, 0), &path, 0.05f, &view)) << "a corner off the oval";
    EXPECT_FALSE(product->pickXYProductSelectionBound(CXPoint(1, 0.5f), &path, 0.05f, &view)) << "inside";
    EXPECT_FALSE(product->pickXYProductSelectionBound(CXPoint(1, 0.5f), nullptr, 0.05f, &view));
}

TEST(CProductRepresentations, planFlipsLocksAndImagesChangeOnlyWhatTheyName) {
    TestProduct product(nullptr);
    givePlanItem(product, CXRect(0, 0, 1, 1));
    CRepresentation* plan = product.getRepresentations().getFirstRepresentation(PLAN_VIEW);
    CObjPointer<CRepresentItem> automatic(new TestItem(CXRect(0, 0, 1, 1)));
    plan->setAutoRepresentItem(automatic);
    product.setPlanView2DFlips(true, false, true);
    EXPECT_EQ(product.getPlanView2DFlips(), 0x50u);
    EXPECT_EQ(automatic->getFlags() & 0x70u, 0u) << "the generated item is left alone";

    EXPECT_FALSE(product.isRepresentationLocked(PLAN_VIEW));
    EXPECT_TRUE(product.setRepresentationLocked(PLAN_VIEW, true));
    EXPECT_FALSE(product.setRepresentationLocked(PLAN_VIEW, true)) << "unchanged";
    EXPECT_FALSE(product.setRepresentationLocked(ELEVATION_VIEW, true)) << "no such representation";

    const size_t count = plan->getItems().size();
    product.change2DRepresentationImage(unsigned(count), "Symbol.SVG", CXRect(0, 0, 2, 2));
    ASSERT_EQ(plan->getItems().size(), count + 1);
    CRepresentItem* image = plan->getItems()[count].get();
    EXPECT_EQ(image->getRepresentType(), ERIT_VectorImage);
    EXPECT_EQ(image->getName(), "Symbol.SVG");
    product.change2DRepresentationImage(unsigned(count), "Symbol.SVG", CXRect(0, 0, 5, 5));
    EXPECT_EQ(plan->getItems()[count].get(), image) << "the same name changes nothing";
    EXPECT_EQ(image->get2DBounds().size.width, 2.0f);
}

// Pixels addressed as the drawing sees them: column x, row y counted up from the bottom edge.
uint32_t alphaAt(const CX2DContextNative& context, int x, int y) {
    const std::shared_ptr<CXPixelBuffer> pixels = context.getCGImage()->getNativeImage();
    return pixels->getPixel(x, pixels->getHeight() - 1 - y) >> 24;
}

TEST(CProductDrawing, lockedProductsAreDrawnAtFortyPercentAlphaWhileTheProjectFadesThem) {
    ProjectWithTwoStoreys tree;
    auto product = tree.add(tree.ground.get());
    CRepresentation* plan = product->createRepresentation(PLAN_VIEW, 1.0f);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 20, 10));
    CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_BezierPath);
    static_cast<CRepresentItemBezierPath*>(item.get())->setShape(shape);
    item->set2DBounds(shape->getBounds());
    plan->insertItemAt(item, 0);
    plan->addDrawingInfo();
    CDrawingInfo* info = plan->getDrawingInfo(0);
    info->m_flags = CDrawingInfo::kFill;
    info->m_fillColor = CXColor(1, 0, 0, 1);
    product->invalidate2DBoundBox();
    place(*product, Ogre::Vector3(10, 10, 0));

    CObjPointer<CViewContext> context = planContext(1.0f);
    TestViewResourcer view(nullptr, context.get());
    view.setUpdateRect(CXRect(0, 0, 64, 64));
    cacheViewBounds(*product, view);
    struct Case {
        bool locked, fade;
        uint32_t alpha;
    } cases[] = {{false, true, 255}, {true, true, 102}, {true, false, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "locked " << c.locked << " fade " << c.fade);
        product->setLocked(c.locked);
        tree.project->setFadeLockedObjectsIn2D(c.fade);
        CX2DContextNative bitmap(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        product->draw(&bitmap, &view);
        EXPECT_NEAR(double(alphaAt(bitmap, 20, 15)), double(c.alpha), 1.0);
        EXPECT_EQ(alphaAt(bitmap, 40, 15), 0u) << "outside";
    }

    // A fill colour below half an 8-bit step is not drawn even with the switch on.
    product->setLocked(false);
    info->m_fillColor = CXColor(1, 0, 0, 0.001f);
    CX2DContextNative bitmap(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    product->draw(&bitmap, &view);
    EXPECT_EQ(alphaAt(bitmap, 20, 15), 0u);
}

TEST(CProductElevation, twoFlipsAroundOnePointGiveBackTheStart) {
    ProjectWithTwoStoreys tree;
    auto host = tree.add(tree.ground.get());
    auto product = tree.add(tree.ground.get());
    CObjPointer<CViewContext> context(new CViewContext(ELEVATION_VIEW, 0.01f));
    context->setInspectedProduct(host.get());
    // Draw space: x along the face, y up, z out of it.
    Ogre::Matrix4 toDrawSpace = Ogre::Matrix4::IDENTITY;
    toDrawSpace.makeTransform(Ogre::Vector3(1, 2, 0), Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X));
    context->setDrawMatrix(toDrawSpace);
    CView2DPanelHostResourcer view(tree.project.get(), context.get());

    const Ogre::Quaternion direction(Ogre::Radian(0.4f), Ogre::Vector3::UNIT_Z);
    product->setPlacementData(CPlacement(Ogre::Vector3(3, 1, 0.5f), direction, Ogre::Vector3::UNIT_SCALE));
    const CXPoint centre(2, 1);
    product->flipDrawInSliceProductAroundPt(centre, &view);
    const Ogre::Vector3 once = product->getLocation();
    EXPECT_FALSE(once.positionEquals(Ogre::Vector3(3, 1, 0.5f), 1e-4f)) << "the first flip moves it";
    // The origin turned by a half turn about the centre in draw space.
    const Ogre::Vector3 drawn = toDrawSpace * once;
    const Ogre::Vector3 before = toDrawSpace * Ogre::Vector3(3, 1, 0.5f);
    EXPECT_NEAR(drawn.x, 2 * centre.x - before.x, 1e-4f);
    EXPECT_NEAR(drawn.y, 2 * centre.y - before.y, 1e-4f);
    EXPECT_NEAR(drawn.z, before.z, 1e-4f);

    product->flipDrawInSliceProductAroundPt(centre, &view);
    EXPECT_TRUE(product->getLocation().positionEquals(Ogre::Vector3(3, 1, 0.5f), 1e-4f));
    EXPECT_NEAR(std::fabs(product->getDirection().Dot(direction)), 1.0f, 1e-5f) << "the same rotation";

    // A flat draw matrix (a damaged view context) has no way back into the model: nothing moves.
    context->setDrawMatrix(Ogre::Matrix4::ZERO);
    product->flipDrawInSliceProductAroundPt(centre, &view);
    product->moveXYByInElevationView(CXPoint(1, 1), &view);
    EXPECT_TRUE(product->getLocation().positionEquals(Ogre::Vector3(3, 1, 0.5f), 1e-4f));
    context->setDrawMatrix(toDrawSpace);

    // Without a host there is no view plane: nothing moves.
    context->setInspectedProduct(nullptr);
    product->flipDrawInSliceProductAroundPt(centre, &view);
    EXPECT_TRUE(product->getLocation().positionEquals(Ogre::Vector3(3, 1, 0.5f), 1e-4f));
}

TEST(CProductElevation, anInfiniteBoxHasNoOutlineAndIsNeverPicked) {
    ProjectWithTwoStoreys tree;
    auto host = tree.add(tree.ground.get());
    auto product = tree.add(tree.ground.get());
    CObjPointer<CViewContext> context(new CViewContext(ELEVATION_VIEW, 0.01f));
    context->setInspectedProduct(host.get());
    CView2DPanelHostResourcer view(tree.project.get(), context.get());

    product->m_box = Ogre::AxisAlignedBox(Ogre::Vector3(0, 0, 0), Ogre::Vector3(2, 1, 3));
    CXRect rect;
    ASSERT_TRUE(product->project3DBoundToEV(rect, &view));
    EXPECT_TRUE(sameRect(rect, CXRect(0, 0, 2, 1)));
    product->m_box.setInfinite();
    EXPECT_FALSE(product->project3DBoundToEV(rect, &view));
    EXPECT_EQ(product->project3DBoundToEV(&view), nullptr);
    CObjPointer<CProduct> picked;
    EXPECT_FALSE(product->pickXYProductRectInElevationView(CXPoint(1, 1), 10.0f, picked, &view));
}

} // namespace
} // namespace quillotest

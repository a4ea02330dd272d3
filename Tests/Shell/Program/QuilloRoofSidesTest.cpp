/*
 * Checks that roof sides reach the screen by writing two documents, alike but for four hipped
 * sides, having the program draw each into a picture and counting pixels. The outline feeds a
 * sweep, the sweep yields the faces of each side, and each side carries its own plan colours,
 * which the pixel tests then look for. The picture without sides is the control: it must hold no
 * fill colour in the plan, and its 3D view must differ from the one with the roof.
 */
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CPolyHedronBuilder.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using Precise::Vector2;

// The outline, every edge rising at 45 degrees, as the sweep raises it.
struct Rectangle : CBasePolyHedronBuilder::BaseContour, CBasePolyHedronBuilder::BaseEdge {
    // Corners run clockwise seen from above. Edge k starts at corner k and ends at the next, so
    // edge 0 is the west side, 6 long, and edge 1 the north side, 10 long.
    std::vector<Vector2> ring{{-5, -3}, {-5, 3}, {5, 3}, {5, -3}};
    unsigned getContoursCount() const override { return 1; }
    unsigned getContourEdgeCount(unsigned) const override { return 4; }
    Vector2 getContourEdgePt0(unsigned, unsigned edge) const override { return ring[edge]; }
    bool areContourEdgeSidesSegmented() const override { return false; }
    // One object serves as the contour and as all four edges, so they share one slope.
    const BaseEdge* getContourEdge(unsigned, unsigned) const override { return this; }
    unsigned getSegmentsCount() const override { return 1; }
    // At one across for one up, the long sides meet over the middle at height 3, half the depth of
    // 6, far below the segment's height of 100.
    std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned) const override { return {1.0, 100.0}; }
};

// Four hipped sides over a 10 x 6 rectangle around the origin, each with the faces of its slab,
// filled, hatched and stroked in the plan.
std::string writeHippedRoof(const TemporaryFolder& folder, bool withSides) {
    const std::string path = (folder.path() / (withSides ? "roof.qlzd" : "empty.qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    // No library beside the plan: the plan is wide enough for the roof at a zoom where its
    // outline, fill and hatch lie pixels apart.
    settings.m_libraryVisible = false;
    // The settings were changed in a local copy, so they count only once handed back.
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    Rectangle outline;
    CSimplePolyHedronBuilder builder(outline, 0.0);
    builder.addBaseContour(0.0, 0);
    if (!builder.buildUpSegmentedSidesToElevation(100.0, true)) {
        // A fatal assertion can't be used in a function that returns a value; the empty path tells
        // the test to stop.
        ADD_FAILURE() << "the sweep failed";
        return std::string();
    }
    const std::vector<CRoofBuilder::Attributes> attributes(4, CRoofBuilder::Attributes{CRoofSideAttributes()});
    // Without sides the loop never runs, and the document is written with the same settings and
    // storey.
    for (unsigned k = 0; withSides && k < 4; ++k) {
        // The index wraps, so side 3 runs from (5, -3) back to corner 0.
        const Vector2 a = outline.ring[k], b = outline.ring[(k + 1) % 4];
        const Vector2 d = (b - a) * (1.0 / (b - a).length());
        // Roof space into the side's: the base start at the origin, X along the base.
        Ogre::Matrix4 placement;
        // For side 0 this is a quarter turn and a move to (-5, -3). Its inverse takes the base's
        // end (-5, 3) to (6, 0) and the roof's middle to (3, -5).
        placement.makeTransform(Ogre::Vector3(float(a.x), float(a.y), 0.0f), Ogre::Vector3::UNIT_SCALE,
                                Ogre::Quaternion(Ogre::Radian(std::atan2(float(d.y), float(d.x))), Ogre::Vector3::UNIT_Z));
        std::vector<CRoofFace> faces;
        if (!CRoofBuilder::RoofSide::getRoofFaces(faces, CRoofAttributes(), builder, attributes, k, placement.inverse())) {
            ADD_FAILURE() << "no faces for side " << k;
            return std::string();
        }
        CObjPointer<CRoofSide> side = CRoofSide::create(storey, false);
        // Start, direction and length must describe the same base as the placement above, since
        // the faces are given in that frame.
        side->setBaseInfo({Ogre::Vector3(float(a.x), float(a.y), 0), Ogre::Vector2(float(d.x), float(d.y)),
                           float((b - a).length()), int32_t(k)});
        side->setFaces(std::move(faces));
        storey->addProduct(side.get());
        CRepresentation* plan = side->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        CDrawingInfo* info = plan ? plan->getFirstDrawingInfo() : nullptr;
        if (!info) {
            ADD_FAILURE() << "the side has no plan drawing settings";
            return std::string();
        }
        info->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kFill | CDrawingInfo::kHatch;
        info->m_strokeColor = CXColor::blackColor();
        info->m_fillColor = CXColor(1.0f, 0.8f, 0.3f, 1.0f);
        info->m_hatchColor = CXColor::blackColor();
        info->m_hatchPattern = "ANSI31";
    }
    return writeZippedDocument(project, path);
}

// The fill set above comes to about (255, 204, 77) and passes; white fails on green and blue,
// black on red.
bool isFill(QRgb p) { return qRed(p) > 200 && qGreen(p) > 150 && qGreen(p) < 235 && qBlue(p) < 140; }
bool isDark(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) < 110; }

using Shot = ProgramShot;

TEST(QuilloRoofSides, hippedSidesAreFilledHatchedAndOutlinedInThePlanAndMeshedIn3D) {
    TemporaryFolder folder;
    const std::string roof = writeHippedRoof(folder, true);
    const std::string empty = writeHippedRoof(folder, false);
    ASSERT_FALSE(roof.empty());
    ASSERT_FALSE(empty.empty());
    const Shot with = grabProgram(folder, roof, "roof.png");
    const Shot without = grabProgram(folder, empty, "empty.png");
    ASSERT_FALSE(with.image.isNull());
    ASSERT_FALSE(without.image.isNull());
    ASSERT_TRUE(with.image.rect().contains(with.plan));
    ASSERT_TRUE(with.image.rect().contains(with.view3D));

    // In the plan: the fill colour inside, hatch lines over it, the outline around.
    int fill = 0, dark = 0, area = 0;
    // The bounds start crossed over, so the first fill pixel sets all four. They mean nothing
    // without one, hence the fatal check on the count below.
    int left = with.plan.right(), right = with.plan.left(), top = with.plan.bottom(), bottom = with.plan.top();
    for (int y = with.plan.top(); y <= with.plan.bottom(); ++y)
        for (int x = with.plan.left(); x <= with.plan.right(); ++x)
            if (isFill(with.image.pixel(x, y))) {
                ++fill;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(fill, 200) << "no filled roof in the plan";
    // Three pixels are left off at each border to keep the outline out of the count.
    for (int y = top + 3; y <= bottom - 3; ++y)
        for (int x = left + 3; x <= right - 3; ++x, ++area)
            dark += isDark(with.image.pixel(x, y));
    EXPECT_GT(dark, area / 50) << "no hatch or hips over the fill";
    EXPECT_LT(dark, area / 2) << "a dark roof, not a hatched one";
    // The box of the fill is the outline's, 10 by 6: wider than deep.
    EXPECT_GT(right - left, (bottom - top) * 4 / 3);
    // The stroke, smoothed over a pixel row or two, just outside the fill's top row.
    int outline = 0;
    for (int x = left; x <= right; ++x) {
        // A column counts once, however many of its three rows are dark. The limit of 170 is
        // looser than in isDark because smoothing lightens the line.
        bool stroke = false;
        for (int y = top - 3; y < top; ++y)
            stroke = stroke || std::max({qRed(with.image.pixel(x, y)), qGreen(with.image.pixel(x, y)),
                                         qBlue(with.image.pixel(x, y))}) < 170;
        outline += stroke;
    }
    EXPECT_GT(outline, (right - left) * 3 / 4) << "no outline along the roof's edge";
    for (int y = with.plan.top(); y <= with.plan.bottom(); ++y)
        for (int x = with.plan.left(); x <= with.plan.right(); ++x)
            ASSERT_FALSE(isFill(without.image.pixel(x, y))) << "fill colour in the plan without sides";

    // In 3D: the sides change a good part of the view.
    int changed = 0;
    for (int y = with.view3D.top(); y <= with.view3D.bottom(); y += 2)
        for (int x = with.view3D.left(); x <= with.view3D.right(); x += 2) {
            const QRgb a = with.image.pixel(x, y), b = without.image.pixel(x, y);
            // The three channel differences are summed before comparing: 10 on each is no change,
            // 11 on each is.
            changed += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 30;
        }
    // Every second pixel both ways is a quarter of the view, and one percent of those must change:
    // over 300 for a view of 400 by 300.
    EXPECT_GT(changed, with.view3D.width() * with.view3D.height() / 4 / 100) << "no roof meshed in the 3D view";
}

} // namespace
} // namespace quillotest

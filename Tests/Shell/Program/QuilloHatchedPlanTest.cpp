#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// The wall's strokes and hatch are black; the plan's coloured marks (the camera's field of view)
// are not.
bool isDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 110; }

// A document whose plan holds one straight wall, 0.3 m thick, hatched with the default pattern.
std::string writeHatchedWall(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "wall.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(-3.0f, 0.0f, 0.0f), 2.5f, 0.3f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(3.0f, 0.0f), false);
    CRepresentation* plan = wall->createRepresentation(PLAN_VIEW, 0.01f);
    if (!plan || !plan->getFirstDrawingInfo()) {
        ADD_FAILURE() << "the wall has no plan drawing settings";
        return std::string();
    }
    CDrawingInfo* info = plan->getFirstDrawingInfo();
    info->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kHatch;
    info->m_hatchPattern = "ANSI31";
    info->m_hatchColor = CXColor::blackColor();
    return writeZippedDocument(project, path);
}

TEST(QuilloHatchedPlan, theWallsHatchFillsItsOutlineAndNothingElse) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string document = writeHatchedWall(folder);
    ASSERT_FALSE(document.empty());
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    int status = -1;
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect plan = frameOf(output, "plan").adjusted(2, 2, -2, -2);
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.rect().contains(plan)) << output.toStdString();

    // The wall runs across the plan: its two long sides are the rows of the plan that are dark
    // over much of its width.
    std::vector<int> edges;
    for (int y = plan.top(); y <= plan.bottom(); ++y) {
        int dark = 0;
        for (int x = plan.left(); x <= plan.right(); ++x)
            dark += isDark(image.pixel(x, y));
        if (dark > plan.width() / 4)
            edges.push_back(y);
    }
    ASSERT_GE(edges.size(), 2u) << "no wall outline in the plan";
    const int top = edges.front(), bottom = edges.back();
    ASSERT_GT(bottom - top, 6) << "the wall is too thin on screen to see its hatch";

    // Between the sides, away from the strokes, the diagonal lines of the hatch; above and below
    // the wall not one of them.
    int left = plan.right(), right = plan.left();
    for (int x = plan.left(); x <= plan.right(); ++x)
        if (isDark(image.pixel(x, top)))
            left = std::min(left, x), right = std::max(right, x);
    const int inset = 3;
    int hatch = 0, inside = 0;
    for (int y = top + inset; y <= bottom - inset; ++y)
        for (int x = left + inset; x <= right - inset; ++x, ++inside)
            hatch += isDark(image.pixel(x, y));
    EXPECT_GT(hatch, inside / 50) << "no hatch inside the wall";
    EXPECT_LT(hatch, inside / 2) << "a filled wall, not a hatched one";
    int outside = 0;
    for (int y = plan.top(); y <= plan.bottom(); ++y) {
        if (y >= top - inset && y <= bottom + inset)
            continue;
        for (int x = left; x <= right; ++x)
            outside += isDark(image.pixel(x, y));
    }
    EXPECT_EQ(outside, 0) << "hatch lines outside the wall";
}

} // namespace
} // namespace quillotest

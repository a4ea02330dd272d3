// Shipped furniture in the running program's plan: each piece shows the outline its model casts
// seen from above, as the root window's pixels show it, not the crossed box that stands in for a
// piece without a mesh.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/Program/TestScreenshots.h"
#include "Tests/Support/ShippedLibraryItems.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// Goes by the brightest channel, so a pixel counts only when red, green and blue are all below
// 140: grey 139 is ink, while pure blue (0, 0, 255) is not.
bool isInk(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 140; }

// The test fills in category, name and point; the box stays empty until writePieces has placed the
// piece, and the pixel checks depend on it.
struct Piece {
    const char* category;
    const char* name;
    CXPoint at;
    CXRect box; // in the plan, once placed
};

// A document of shipped pieces, each standing at its point, the plan alone at zoom 1 over them.
std::string writePieces(const TemporaryFolder& folder, std::vector<Piece>& pieces) {
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    for (Piece& piece : pieces) {
        CObjPointer<CProduct> product = libraryProduct(storey, piece.category, piece.name);
        // The empty path returned here stops the test at its check of the document, before the
        // program is started.
        if (!product) {
            ADD_FAILURE() << piece.name << " is not in the shipped library";
            return std::string();
        }
        product->setPlacementData(CPlacement(Ogre::Vector3(piece.at.x, piece.at.y, 0.0f), Ogre::Quaternion::IDENTITY,
                                             Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(product.get(), nullptr);
        project.update(false, false, {});
        // The bound is marked invalid after the placement and the project update, so that the next
        // call works it out anew and the box read below belongs to the piece where it stands.
        product->setStateFlags(CProduct::SF_2DBoundInvalid);
        product->updateBoundBoxIfInvalid();
        piece.box = product->getCached2DBound();
    }
    return writeZippedDocument(project, (folder.path() / "pieces.qlzd").string());
}

TEST(QuilloFurniturePlan, shippedPiecesShowTheOutlineOfTheirTopViewNotACrossedBox) {
    TemporaryFolder folder;
    TemporaryFolder home;
    std::vector<Piece> pieces{{"Furnishing/Bedroom", "Bed", {-2.2f, 0.0f}, {}},
                              {"Furnishing/Living Room", "Sofa", {0.6f, 0.8f}, {}},
                              {"Furnishing/Lighting", "Lamp", {0.6f, -1.0f}, {}}};
    const std::string document = writePieces(folder, pieces);
    ASSERT_FALSE(document.empty());
    const PlanFrames frames = planFramesAtStart(folder, home, document);
    // The helper returns a value, so a failure inside it cannot end this test by itself; without
    // this check the loop would go on with unusable frames.
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QImage image(QString::fromStdString((folder.path() / "shot.png").string()));
    ASSERT_FALSE(image.isNull());
    keepScreenshot(image, "plan-furniture-after");
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        // In a box without extent every (u, v) would fall on the same point, and the checks below
        // would tell nothing about an outline.
        ASSERT_GT(piece.box.size.width, 0.1f);
        // Whether ink lies on the screen point of (u, v) of the piece's box, or up to two pixels from it.
        const auto inkedNear = [&](float u, float v) {
            const QPoint p = frames.at(piece.box.origin.x + u * piece.box.size.width,
                                       piece.box.origin.y + v * piece.box.size.height);
            // The 5 x 5 pixels absorb rounding to whole pixels. The plan's frame is tested before
            // the pixel is read, so ink beside the plan never counts.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (frames.plan.contains(p + QPoint(dx, dy)) && isInk(image.pixel(p + QPoint(dx, dy))))
                        return true;
            return false;
        };
        const auto inkedShare = [&](float u0, float v0, float u1, float v1) {
            constexpr int kSteps = 40;
            int inked = 0;
            for (int i = 0; i <= kSteps; ++i) {
                const float t = float(i) / kSteps;
                inked += inkedNear(u0 + (u1 - u0) * t, v0 + (v1 - v0) * t) ? 1 : 0;
            }
            // Both ends are sampled, which makes 41 points for 40 steps.
            return double(inked) / (kSteps + 1);
        };
        // Points outside the plan count as not inked, so a box that is cut off could miss a side,
        // or hide its diagonals from the last check.
        ASSERT_TRUE(frames.plan.contains(frames.at(piece.box.origin.x, piece.box.origin.y)) &&
                    frames.plan.contains(frames.at(piece.box.origin.x + piece.box.size.width,
                                                   piece.box.origin.y + piece.box.size.height)))
            << frames.output.toStdString();
        // One inked point out of 41 is enough, since a rounded outline may touch a side of its box
        // only briefly.
        for (const auto& [u0, v0, u1, v1] :
             {std::array<float, 4>{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}})
            EXPECT_GT(inkedShare(u0, v0, u1, v1), 0.0)
                << "no outline along the side from (" << u0 << ", " << v0 << ") to (" << u1 << ", " << v1 << ")";
        // Running from 0.2 to 0.8 keeps the samples away from the box's sides. A share above 0.95
        // takes at least 39 of the 41 points, and both diagonals must reach it, so a piece with a
        // single slanting line still passes.
        EXPECT_FALSE(inkedShare(0.2f, 0.2f, 0.8f, 0.8f) > 0.95 && inkedShare(0.2f, 0.8f, 0.8f, 0.2f) > 0.95)
            << "the diagonals of a crossed box";
    }
}

} // namespace
} // namespace quillotest

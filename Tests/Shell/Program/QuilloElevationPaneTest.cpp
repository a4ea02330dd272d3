// The elevation pane of a document saved in the elevation mode on a wall side: the face hatched,
// the window white inside it, the neighbours' end caps faded, and side 0 mirrored with its hatch
// keeping its slope.
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

CObjPointer<CWall> addWall(CBuildingStorey* storey, CXPoint from, CXPoint to) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, to, false);
    wall->addEmptyRepresentation(ELEVATION_VIEW);
    // Diagonal hatch lines show whether the hatch is mirrored with the face.
    if (CRepresentation* elevation = wall->getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        for (unsigned i = 0; i < elevation->getDrawingInfosCount(); ++i) {
            elevation->setHatchPattern("ANSI31", i);
            elevation->setHatchColor(CXColor::blackColor(), i);
        }
    return wall;
}

// Three joined walls: the middle one from (0, 0) to (6, 0) with a 1 by 1.2 window from x 1.5, the
// two others slanting from (-2, -3) and (8, -3) up to its ends, towards the viewer of its side 1;
// the document in view mode 4 showing the middle wall's side.
std::string writeElevation(const TemporaryFolder& folder, int side) {
    const std::string path = (folder.path() / ("elevation" + std::to_string(side) + ".qlzd")).string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    addWall(storey, CXPoint(-2, -3), CXPoint(0, 0));
    CObjPointer<CWall> middle = addWall(storey, CXPoint(0, 0), CXPoint(6, 0));
    addWall(storey, CXPoint(8, -3), CXPoint(6, 0));
    storey->invalidateWallConnections(EWT_StoreyWall);
    storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    CObjPointer<COpening> window = COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(1.5f, 0.0f, 1.0f), 0.3f);
    std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.2f));
    window->updateRepresentation(PLAN_VIEW);
    window->invalidateModel();
    storey->addProduct(window.get());
    middle->setPanelLinked(window.get(), true);
    CViewContext* context = project.getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view(&project, context);
    view.setPanelHost(middle.get(), side, -1);
    context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(middle.get(), side)));
    context->setZoomMode(CViewContext::EZM_Fit);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 4;
    project.setInterfaceSettings(settings);
    return writeZippedDocument(project, path);
}

struct Pane {
    QImage image;
    QRect frame;
    QRgb background = 0;
    QRect drawn; // the bounds of everything not the background

    bool isBackground(int x, int y) const { return image.pixel(x, y) == background; }
    // The pixel at a model point of draw space shown in the pane: what is drawn runs over the
    // model's x0 .. x1 and up from the ground at 0, at one scale on both axes.
    QPoint at(float x, float y, float x0, float x1) const {
        const float s = float(drawn.width()) / (x1 - x0);
        return QPoint(drawn.left() + int(std::lround((x - x0) * s)), drawn.bottom() - int(std::lround(y * s)));
    }
};

Pane grab(const std::string& document, const TemporaryFolder& folder, const TemporaryFolder& home) {
    Pane pane;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    QFile::remove(shot);
    int status = -1;
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    pane.frame = frameOf(output, "elevation").adjusted(2, 2, -2, -2);
    EXPECT_FALSE(pane.frame.isEmpty()) << output.toStdString();
    pane.image = QImage(shot);
    if (pane.image.isNull() || pane.frame.isEmpty() || !pane.image.rect().contains(pane.frame))
        return pane;
    pane.background = pane.image.pixel(pane.frame.topLeft());
    int left = pane.frame.right(), right = pane.frame.left(), top = pane.frame.bottom(), bottom = pane.frame.top();
    for (int y = pane.frame.top(); y <= pane.frame.bottom(); ++y)
        for (int x = pane.frame.left(); x <= pane.frame.right(); ++x)
            if (!pane.isBackground(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    pane.drawn = QRect(QPoint(left, top), QPoint(right, bottom));
    return pane;
}

bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }
bool isDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 110; }

// The mean shift of the dark runs of a row against those of the row `dy` pixels above: positive
// when the hatch lines lean right as they rise.
double hatchLean(const Pane& pane, int y, int dy, int x0, int x1) {
    const auto runs = [&](int row) {
        std::vector<int> starts;
        bool dark = false;
        for (int x = x0; x <= x1; ++x) {
            const bool d = isDark(pane.image.pixel(x, row));
            if (d && !dark)
                starts.push_back(x);
            dark = d;
        }
        return starts;
    };
    const std::vector<int> low = runs(y), high = runs(y - dy);
    double sum = 0;
    int count = 0;
    for (int a : low) {
        int best = 1 << 20;
        for (int b : high)
            if (std::abs(b - a) < std::abs(best))
                best = b - a;
        if (std::abs(best) <= dy) {
            sum += best;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

// What is drawn runs from the outer corner of one slanting neighbour's free end to the other's.
const float kReach = 2.0f + 0.3f / std::sqrt(13.0f);

TEST(QuilloElevationPane, showsTheSavedWallSideHatchedWithTheWindowWhiteAndSide0Mirrored) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const float x0 = -kReach, x1 = 6.0f + kReach;
    const Pane front = grab(writeElevation(folder, 1), folder, home);
    ASSERT_FALSE(front.image.isNull());
    ASSERT_GT(front.drawn.width(), 60) << "nothing drawn in the elevation pane";
    EXPECT_TRUE(isWhite(front.image.pixel(front.at(2.0f, 1.6f, x0, x1)))) << "the window";
    int hatch = 0;
    for (float x = 3.0f; x < 5.5f; x += 0.02f)
        hatch += isDark(front.image.pixel(front.at(x, 0.5f, x0, x1)));
    EXPECT_GT(hatch, 5) << "no hatch on the face";
    // The slanting neighbour beside the face: drawn, but fainter than the face's own hatch.
    int neighbour = 0, neighbourDark = 0;
    for (float x = -1.5f; x < -0.5f; x += 0.02f) {
        const QRgb pixel = front.image.pixel(front.at(x, 1.0f, x0, x1));
        neighbour += !isWhite(pixel) && pixel != front.background;
        neighbourDark += isDark(pixel);
    }
    EXPECT_GT(neighbour, 3) << "the neighbours' faces are missing";
    EXPECT_EQ(neighbourDark, 0) << "the neighbours' faces are not faded";
    const QPoint row = front.at(3.0f, 0.5f, x0, x1);
    const double frontLean = hatchLean(front, row.y(), 1, front.at(2.8f, 0, x0, x1).x(), front.at(5.5f, 0, x0, x1).x());

    // Side 0: mirrored, the window now right of the middle; the hatch leans as before.
    const Pane back = grab(writeElevation(folder, 0), folder, home);
    ASSERT_GT(back.drawn.width(), 60);
    const float b0 = -6.0f - kReach, b1 = kReach;
    EXPECT_TRUE(isWhite(back.image.pixel(back.at(-2.0f, 1.6f, b0, b1)))) << "the mirrored window";
    EXPECT_FALSE(isWhite(back.image.pixel(back.at(-4.0f, 1.6f, b0, b1))) &&
                 isWhite(back.image.pixel(back.at(-4.02f, 1.6f, b0, b1))) &&
                 isWhite(back.image.pixel(back.at(-4.04f, 1.6f, b0, b1))))
        << "the face where side 1 has its window";
    const QPoint backRow = back.at(-3.0f, 0.5f, b0, b1);
    const double backLean = hatchLean(back, backRow.y(), 1, back.at(-5.5f, 0, b0, b1).x(), back.at(-2.8f, 0, b0, b1).x());
    EXPECT_GT(frontLean, 0.0);
    EXPECT_GT(backLean, 0.0) << "the hatch turned with the mirrored face";
}

} // namespace
} // namespace quillotest

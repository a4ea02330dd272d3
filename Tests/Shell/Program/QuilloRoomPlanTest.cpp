// The program opens a document with four joined walls: the room they close gets its floor, drawn
// filled in the plan with its area caption inside, and its floor, ceiling and building slab in 3D,
// each told apart by its colour from eyes saved in the document. Each picture is compared with the
// same document without walls.
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quillotest {
namespace {

using namespace zelkcore;

const CXColor kFloorColour(0.9f, 0.75f, 0.47f, 1.0f);

// A document with plan and 3D view side by side; with walls, four of them round the square of
// side 4 about the origin, joined, with the room's floor and ceiling the room database made for
// them, the floor filled in the plan.
// Without a camera the 3D view starts from the default view; with one (only the 3D view shows
// then) from that eye, looking as turned from east.
struct Camera {
    Ogre::Vector3 eye;
    Ogre::Quaternion look;
};

// The slabs in plain colours of the catalog, so that each tells itself apart on screen: the floor
// blue, the ceiling red, the foundation's underside green and its edge yellow.
const char* const kBlue = "{e8c2340a-c535-48c4-a652-28ed34cd5c87}";
const char* const kRed = "{07cca836-666b-48e8-9f06-35a092c780ae}";
const char* const kGreen = "{9d6d4278-f234-4256-b63c-bcd3660802ae}";
const char* const kYellow = "{5398952f-6045-45c6-ba9c-6e0b6c59d51d}";

void paintSlabs(CBuildingStorey* storey) {
    for (const auto& product : storey->getProducts())
        if (product && product->isKindOf(ECI_RoomSlab)) {
            auto* slab = static_cast<CRoomSlab*>(product.get());
            for (unsigned i = 0; i < slab->getMaterialNamesCount(); ++i)
                slab->setMaterialNameAt(i, slab->getSlabType() == ERST_Floor ? kBlue : kRed);
        }
    if (CBuildingSlab* foundation = storey->getBuildingSlabBelowThis()) {
        foundation->setMaterialNameAt(0, kBlue);
        foundation->setMaterialNameAt(1, kYellow);
        foundation->setMaterialNameAt(2, kGreen);
    }
}

std::string writeDocument(const TemporaryFolder& folder, const char* name, bool walls,
                          const Camera* camera = nullptr, bool painted = false) {
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = camera ? 1 : 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    if (camera) {
        if (CViewContext* context = project.getViewContext(MODEL_VIEW))
            context->setCameraPositionAndOrientation(camera->eye, camera->look);
    }
    if (walls) {
        test.addWallRing(storey, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
        // The room's floor is drawn filled in the plan.
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_RoomSlab) &&
                static_cast<CRoomSlab*>(product.get())->getSlabType() == ERST_Floor) {
                CRepresentation* plan = product->createRepresentation(PLAN_VIEW, 0.01f);
                CDrawingInfo* info = plan ? plan->getFirstDrawingInfo() : nullptr;
                if (!info) {
                    ADD_FAILURE() << "the floor has no plan drawing settings";
                    return std::string();
                }
                info->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kFill;
                info->m_fillColor = kFloorColour;
            }
    }
    if (painted)
        paintSlabs(storey);
    return writeZippedDocument(project, path);
}

// The floor's warm colour, however transparent the plan draws it; the plan's greys, black and the
// camera's magenta are not.
bool isFloor(QRgb pixel) { return qRed(pixel) > 150 && qRed(pixel) - qBlue(pixel) > 30 && qGreen(pixel) > qBlue(pixel); }

using Shot = ProgramShot;

bool isDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 110; }

// The share of the rectangle's pixels that differ between the two pictures.
double changedShare(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++all)
            changed += pixelsDiffer(a.pixel(x, y), b.pixel(x, y));
    return all ? double(changed) / all : 0.0;
}

TEST(QuilloRoomPlan, fourJoinedWallsShowTheFloorWithItsAreaInThePlanAndTheSlabsIn3D) {
    TemporaryFolder folder;
    const std::string roomDocument = writeDocument(folder, "room.qlzd", true);
    const std::string empty = writeDocument(folder, "empty.qlzd", false);
    ASSERT_FALSE(roomDocument.empty() || empty.empty());
    const Shot with = grabProgram(folder, roomDocument, "room.png");
    const Shot without = grabProgram(folder, empty, "empty.png");
    ASSERT_FALSE(with.image.isNull() || without.image.isNull());
    ASSERT_EQ(with.plan, without.plan);
    ASSERT_EQ(with.view3D, without.view3D);

    // The floor's colour marks the room on screen; the empty document has none of it.
    QRect room;
    for (int y = with.plan.top(); y <= with.plan.bottom(); ++y)
        for (int x = with.plan.left(); x <= with.plan.right(); ++x)
            if (isFloor(with.image.pixel(x, y)))
                room |= QRect(x, y, 1, 1);
    ASSERT_GT(room.width(), 40) << "no floor fill in the plan";
    ASSERT_GT(room.height(), 40);
    int floorBefore = 0;
    for (int y = with.plan.top(); y <= with.plan.bottom(); ++y)
        for (int x = with.plan.left(); x <= with.plan.right(); ++x)
            floorBefore += isFloor(without.image.pixel(x, y));
    EXPECT_EQ(floorBefore, 0);
    // Filled all over, but for the caption in the middle.
    const QRect band = room.adjusted(room.width() / 8, room.height() / 8, -room.width() / 8, -room.height() * 5 / 8);
    int filled = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            filled += isFloor(with.image.pixel(x, y));
    EXPECT_GT(filled, band.width() * band.height() * 8 / 10) << "the floor is not filled";
    // The caption: dark text round the room's middle.
    const QPoint middle = room.center();
    const QRect caption(middle.x() - room.width() / 4, middle.y() - 12, room.width() / 2, 24);
    int text = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            text += isDark(with.image.pixel(x, y));
    EXPECT_GT(text, 20) << "no area caption in the room";

    // In 3D the room's slabs and walls stand where the empty document shows sky and ground.
    EXPECT_GT(changedShare(with.image, without.image, with.view3D), 0.05) << "nothing new in 3D";
}

enum class Hue { Red, Green, Blue, Yellow };

// The pixel's strongest channel clearly above the others, however the light shades it; yellow is
// red and green together above blue.
bool hasHue(QRgb pixel, Hue hue) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (hue) {
    case Hue::Red: return r > 60 && r > 2 * g && r > 2 * b;
    case Hue::Green: return g > 50 && g > r * 3 / 2 && g > b * 3 / 2;
    case Hue::Blue: return b > 60 && b > r * 3 / 2 && b > g * 3 / 2;
    case Hue::Yellow: return r > 90 && g > 70 && r + g > 4 * b;
    }
    return false;
}

double hueShare(const QImage& image, const QRect& rect, Hue hue) {
    int hits = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++all)
            hits += hasHue(image.pixel(x, y), hue);
    return all ? double(hits) / all : 0.0;
}

// Eyes that each see one slab of the room, and none of it in the empty document: inside the room
// looking down the floor, looking up the ceiling; below the ground looking up the foundation's
// underside, and beside it at its own height its edge.
TEST(QuilloRoomPlan, theFloorTheCeilingAndTheBuildingSlabAreToldApartIn3D) {
    TemporaryFolder folder;
    const Ogre::Quaternion down(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion up(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    const struct {
        const char* name;
        Camera camera;
        Hue hue;
    } cases[] = {
        {"floor", {Ogre::Vector3(0, 0, 1.5f), down}, Hue::Blue},
        {"ceiling", {Ogre::Vector3(0, 0, 1.0f), up}, Hue::Red},
        {"foundation", {Ogre::Vector3(0, 0, -3.0f), up}, Hue::Green},
        {"edge", {Ogre::Vector3(-2.6f, 0, -0.1f), Ogre::Quaternion::IDENTITY}, Hue::Yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name(c.name);
        const std::string room = writeDocument(folder, (name + "-room.qlzd").c_str(), true, &c.camera, true);
        const std::string empty = writeDocument(folder, (name + "-empty.qlzd").c_str(), false, &c.camera, true);
        ASSERT_FALSE(room.empty() || empty.empty());
        const Shot with = grabProgram(folder, room, (name + "-room.png").c_str());
        const Shot without = grabProgram(folder, empty, (name + "-empty.png").c_str());
        ASSERT_FALSE(with.image.isNull() || without.image.isNull());
        ASSERT_EQ(with.view3D, without.view3D);
        // The middle of the view, where the slab lies before the eye.
        const QRect middle = with.view3D.adjusted(with.view3D.width() / 3, with.view3D.height() / 3,
                                                  -with.view3D.width() / 3, -with.view3D.height() / 3);
        EXPECT_GT(changedShare(with.image, without.image, middle), 0.9) << "the " << name << " does not show";
        EXPECT_GT(hueShare(with.image, middle, c.hue), 0.8) << "the " << name << " shows in the wrong colour";
        EXPECT_EQ(hueShare(without.image, middle, c.hue), 0.0);
    }
}

} // namespace
} // namespace quillotest

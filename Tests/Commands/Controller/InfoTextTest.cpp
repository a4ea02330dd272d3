/*
 * Checks the text line that an info visitor builds for one product: a title, a gap of sixteen
 * spaces, then measures written as label and value. A test builds a product in a fresh project,
 * passes it through lineOf and compares the result with a string put together by the small format
 * helpers. Expected numbers come partly from fixed values and partly from the product's own
 * getters, so the tests pin down which measures appear, in what order and with what spacing. The
 * selection, the shown views and the inspected face are project state that changes the line, so
 * tests set them before asking for it.
 */
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CInfoTextCollectorVisitor.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CStairs.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillotest {
namespace {

// A base rather than a member: bases are built in the order listed, so the globals exist before
// CommandsTestProject creates its controller and project, and they outlive both on the way down.
// As a member of InfoProject they would be built after the project and destroyed before it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

struct InfoProject : WithGlobals, CommandsTestProject {
    // The visitor writes into the local string, so each call starts from an empty line. It reads
    // the project's current selection, so the same product can give another line after a selection
    // change.
    std::string lineOf(CProduct* product) {
        std::string out;
        CInfoTextCollectorVisitor visitor(METERS, DEFAULT_PRECISION, PLAN_VIEW, Ogre::Vector3::UNIT_Z, out,
                                          project->getSelection());
        product->visit(&visitor, CVisitor::kVisitAlone);
        return out;
    }
};

// Expected values go through the same formatter and precision as the visitor is given, so a test
// fails on a wrong number, unit or order, not on how digits are printed.
std::string len(double value) { return CMetrics::toMetricStr(value, METERS, DEFAULT_PRECISION, WITH_UNIT); }
// Takes degrees, not radians: a right angle is deg(90).
std::string deg(float value) { return CMetrics::toMetricStr(value, DEGREES, DEFAULT_PRECISION, WITH_UNIT); }
// The four closing spaces are part of the field, so joined fields need no separator and a line
// ending in a field ends in spaces. Lines that end without them are compared in another way.
std::string field(const char* label, const std::string& value) { return std::string(label) + " = " + value + "    "; }

std::string timeOf(double seconds) {
    char buffer[64];
    snprintf_time(buffer, sizeof(buffer), seconds);
    return buffer;
}

// Worked case: 100000 s is one day (86400) plus 13600 s, which is 3 h (10800), 46 min (2760) and
// 40 s. Hours are padded with a blank, hence the two spaces before the 3. Fractions are cut, not
// rounded: 59.9 stays 00:59 and does not become 01:00.
TEST(InfoText, durationsTakeTheirFormByLengthAndDamagedTimesShowZero) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {90, "01:30"},
        {0, "00:00"},
        {2.5 * 3600, " 2:30:00"},
        {100000, "1 day(s),  3:46:40"},
        {59.9, "00:59"},
        // A damaged camera path: no number, negative, or beyond the integers.
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {-5, "00:00"},
        {1e12, "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeOf(c.seconds), c.text) << c.seconds;
    // A buffer too short is never overrun.
    char small[5] = {'x', 'x', 'x', 'x', 'y'};
    // The size passed is one less than the array, which leaves small[4] as a marker just past the
    // allowed space. The full text 01:30 needs six bytes with its terminator, so this call has to
    // cut it.
    snprintf_time(small, 4, 90);
    EXPECT_EQ(small[4], 'y');
}

// The range is half open: a half turn shows as -180, not 180. So 3/2 pi is 270 - 360 = -90, and 5
// pi is 900 - 3 * 360 = -180. The tolerance absorbs float rounding but not a flipped sign, which
// would be 360 off.
TEST(InfoText, anglesAreShownInDegreesFromMinus180ToBelow180) {
    const struct {
        float radians;
        float degrees;
    } cases[] = {{0, 0}, {float(3 * M_PI / 2), -90}, {float(M_PI), -180}, {float(-M_PI / 2), -90},
                 {float(M_PI / 4), 45}, {float(5 * M_PI), -180}};
    for (const auto& c : cases)
        EXPECT_NEAR(CInfoTextCollectorVisitor::toShownDegrees(c.radians), c.degrees, 1e-3f) << c.radians;
}

TEST(InfoText, aWallShowsItsLengthThicknessAngleAndTheSelectedSidesArea) {
    InfoProject p;
    CObjPointer<CWall> wall = CWall::createEmptyWall(p.ground, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    p.ground->addProduct(wall.get());
    // Moves the wall's end to (0, 4) while its start stays at the origin, so it runs along y and
    // the expected angle is 90.
    wall->moveXYControlTo(2, CXPoint(0, 4), false);
    const std::string head = "Wall" + std::string(16, ' ') + field("Length", len(wall->getMinLength())) +
                             field("Thickness", len(0.2)) + field("Angle", deg(90));
    // Kept apart from the head because the area field goes between the angle and the triangles. A
    // wall's line closes with sixteen more spaces after its last field.
    const std::string tail = field("Triangles", std::to_string(wall->getTrianglesCount())) + std::string(16, ' ');
    EXPECT_EQ(p.lineOf(wall.get()), head + tail);

    // Only a selected side adds its area.
    p.select({wall.get()});
    // Selecting the wall as a whole must leave the line as it was; the area needs a side chosen as
    // the selected part.
    EXPECT_EQ(p.lineOf(wall.get()), head + tail);
    p.project->getSelection()->setSelProductPart(wall.get(), 1);
    const std::string area = CMetrics::toMetricStr(wall->getAreaForSide(1), METERS, DEFAULT_PRECISION,
                                                   WITH_UNIT | AREA | LARGE_UNITS);
    EXPECT_EQ(p.lineOf(wall.get()), head + field("Area", area) + tail);
}

TEST(InfoText, anOpeningWithOneDoorIsTitledByTheDoorWithTheOpeningsMeasures) {
    InfoProject p;
    CObjPointer<COpening> opening = addOpeningWithFilling(p.ground, ECI_Door, Ogre::Vector3(1, 0, 0));
    // A fatal check, since front() below is undefined on an empty list and the door title depends
    // on there being one filling.
    ASSERT_EQ(opening->getFillings().size(), 1u);
    const std::string expected = "Door" + std::string(16, ' ') + field("Width", len(opening->getWidth())) +
                                 field("Height", len(opening->getHeight())) +
                                 field("Elevation", len(opening->getElevation())) +
                                 field("Thickness", len(opening->getThickness())) + field("Angle", deg(0)) +
                                 field("Triangles", std::to_string(opening->getTrianglesCount()));
    EXPECT_EQ(p.lineOf(opening.get()), expected);
    // The door itself adds nothing; an empty opening has its own name.
    EXPECT_EQ(p.lineOf(opening->getFillings().front().get()), "");
    CObjPointer<COpening> empty = addOpening(p.ground, Ogre::Vector3(3, 0, 0));
    // The eighth character is the blank after the title, so a longer word that merely starts with
    // Opening would not pass.
    EXPECT_EQ(p.lineOf(empty.get()).substr(0, 8), "Opening ");
}

TEST(InfoText, aCompassReplacesTheLineAndAMovieTrackShowsItsDurationAtOneAndAHalfTimes) {
    InfoProject p;
    CObjPointer<CCompass> compass(new CCompass(p.project->getSite(), true));
    // Text is put in beforehand to show that the compass overwrites the string instead of
    // appending to it. Its line is the bare title, with no gap after it.
    std::string out = "earlier text";
    CInfoTextCollectorVisitor visitor(METERS, DEFAULT_PRECISION, PLAN_VIEW, Ogre::Vector3::UNIT_Z, out, nullptr);
    compass->visit(&visitor, CVisitor::kVisitAlone);
    EXPECT_EQ(out, "Compass");

    CObjPointer<CMovieTrack> track(new CMovieTrack(p.project->getSite(), true));
    track->getNodes().resize(2);
    track->getNodes()[1].m_time = 60.0f;
    // The expected 01:30 rests on this total: 60 s * 1.5 = 90 s.
    ASSERT_FLOAT_EQ(track->getTotalTime(), 60.0f);
    const std::string line = p.lineOf(track.get());
    // The search starts at 32 to skip the gap after the title: 11 characters plus 16 blanks put
    // the label at 27 and the value at 38. The first four blanks found from there are those that
    // close the duration at 43.
    EXPECT_EQ(line.substr(0, line.find("    ", 32)), "Movie Track" + std::string(16, ' ') + "Duration = 01:30");
    EXPECT_NE(line.find("Field Of View = "), std::string::npos);
    // The last field of a movie track has no closing spaces, unlike lines built wholly from
    // field().
    EXPECT_NE(line.back(), ' ');
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(InfoText, aUserCameraShowsItsProjectionRotationsAndElevation) {
    InfoProject p;
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(p.ground, Ogre::Vector3(1, 2, 1.6f));
    ASSERT_TRUE(camera);
    const std::string line = p.lineOf(camera.get());
    const std::string head = CProjectTreeHelper::getDefaultName(camera.get()) + std::string(16, ' ') +
                             "Projection Type: Perspective    Field Of View = " + deg(60) + "    Horizontal Rotation = ";
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_NE(line.find("    Vertical Rotation = "), std::string::npos);
    // The elevation ends the line without closing spaces and equals the z of 1.6 the camera was
    // created at.
    const std::string tail = "Elevation = " + len(1.6);
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    AdditionalCameraParameters orthographic;
    // Type 0 is the orthographic projection. The field of view then drops out, so the horizontal
    // rotation follows the projection type directly.
    orthographic.m_projectionType = 0;
    camera->setCameraParameters(orthographic);
    EXPECT_NE(p.lineOf(camera.get()).find("Projection Type: Orthographic    Horizontal"), std::string::npos);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(InfoText, aRoofSideOfOneSlopeShowsItsPitchAndSlopeAndEverySideItsOuterArea) {
    InfoProject p;
    CObjPointer<CRoofSide> side(new CRoofSide(p.ground, true));
    CRoofSideAttributes slope;
    slope.type = EST_Slope;
    // A slope of 1 rises as much as it runs: atan(1) is 45 degrees, and over a run of 12 inches it
    // climbs 12.
    slope.slope = 1.0f;
    side->setAttributes({slope});
    CRoofFace outer;
    outer.kind = 2;
    const CXPoint square[] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    outer.contour.add_contour(square, 4, 0);
    // The inner face has the same 2 by 3 outline. If both faces were counted the area would be 12
    // instead of the expected 6.
    CRoofFace inner = outer;
    inner.kind = 3;
    side->setFaces({outer, inner});
    const std::string area =
        "Area = " + CMetrics::toMetricStr(6.0, METERS, DEFAULT_PRECISION, WITH_UNIT | AREA | LARGE_UNITS) + "    ";
    const std::string name = CProjectTreeHelper::getDefaultName(side.get()) + std::string(16, ' ');
    // Read once after the faces are set and reused for the later cases, so changing the attributes
    // must not change the triangle count.
    const std::string triangles = "Triangles = " + std::to_string(side->getTrianglesCount()) + "    ";
    EXPECT_EQ(p.lineOf(side.get()), name + "Angle = " + deg(45) + " (Slope = 12\" : 12\")    " + area + triangles);

    // A hole stands upright: 90 degrees and no slope; two segments show the area alone.
    CRoofSideAttributes hole;
    hole.type = EST_Hole;
    side->setAttributes({hole});
    EXPECT_EQ(p.lineOf(side.get()), CProjectTreeHelper::getDefaultName(side.get()) + std::string(16, ' ') +
                                        "Angle = " + deg(90) + "    " + area + triangles);
    side->setAttributes({slope, slope});
    EXPECT_EQ(p.lineOf(side.get()),
              CProjectTreeHelper::getDefaultName(side.get()) + std::string(16, ' ') + area + triangles);
}

TEST(InfoText, columnsRoofsAndDormersShowTheirMeasuresAndStairsNothing) {
    InfoProject p;
    CObjPointer<CColumn> column(new CColumn(p.ground, true));
    const std::string columnLine = CProjectTreeHelper::getDefaultName(column.get()) + std::string(16, ' ') +
                                   field("Width", len(column->getWidth())) + field("Depth", len(column->getDepth())) +
                                   field("Height", len(column->getHeight())) + field("Angle", deg(0)) +
                                   field("Triangles", std::to_string(column->getTrianglesCount())) +
                                   std::string(16, ' ');
    // Like a wall, a column closes with sixteen extra spaces; the roof and the dormer below end
    // with their last field.
    EXPECT_EQ(p.lineOf(column.get()), columnLine);

    CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    ASSERT_TRUE(roof);
    EXPECT_EQ(p.lineOf(roof.get()), CProjectTreeHelper::getDefaultName(roof.get()) + std::string(16, ' ') +
                                        field("Triangles", std::to_string(roof->getTrianglesCount())));

    // Side angles are degrees as the dormer gives them: 90 + atan(tilt), a tilt of 1 making 135.
    CObjPointer<CRoofDormer> dormer =
        CRoofDormer::createRoofDormer(p.ground, Ogre::Vector3(0, 0, 2), 0.0f, 1.5f, 1.0f, 0.0f);
    ASSERT_TRUE(dormer);
    EXPECT_EQ(p.lineOf(dormer.get()), CProjectTreeHelper::getDefaultName(dormer.get()) + std::string(16, ' ') +
                                          field("Width", len(1.5)) + "Side Angles = ( " + deg(135) + ", " +
                                          deg(90) + " )    " + field("Elevation", len(dormer->getElevation())) +
                                          field("Triangles", std::to_string(dormer->getTrianglesCount())));

    CObjPointer<CStairs> stairs(new CStairs(p.ground, true));
    // Stairs give an empty string, without even a title.
    EXPECT_EQ(p.lineOf(stairs.get()), "");
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A guide tells its position only where it is seen: a plan guide while the plan shows, one of the
// elevation while the elevation shows a face it stands on, in that face's drawing space.
TEST(InfoText, aGuideShowsItsPositionOnlyInTheShownViewOfItsOwnFace) {
    InfoProject p;
    CSite* site = p.project->getSite();
    CObjPointer<CLayoutGuide> plan = CLayoutGuide::createLayoutGuide(p.ground, CXPoint(1.5f, 2.0f), ELGT_Vertical);
    p.ground->addProduct(plan.get());
    // A face along x seen from its front: draw space has x along it and y up.
    CObjPointer<CProduct> face(new CProduct(site, true));
    site->insertProduct(face.get(), nullptr);
    CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
    context->setInspectedProduct(face.get());
    context->setCurrentSide(1);
    // Maps a world point (x, y, z) to (x, z, -y). The guide at (2, 0, 1) lands on (2, 1, 0), so
    // its shown Y is 1.0, where the world y would have given 0.
    context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
    CObjPointer<CLayoutGuide> onFace = CLayoutGuide::createLayoutGuide(
        site, Ogre::Vector3(2.0f, 0.0f, 1.0f), Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f), ELGT_Horizontal);
    site->insertProduct(onFace.get(), nullptr);
    auto elevation = std::make_shared<CView2DPanelHostResourcer>(p.project.get(), context);
    p.controller->setView2DPanelHostResourcer(elevation);
    auto planView = std::make_shared<CView2DBaseResourcer>(p.project.get(), p.project->getViewContext(PLAN_VIEW));
    p.controller->setView2DPlanResourcer(planView);
    // The interface's view modes: 2 the plan, 4 the elevation.
    const auto show = [&](int32_t modes) {
        CInterfaceSettings settings = p.project->getInterfaceSettings();
        settings.m_viewsMode = modes;
        p.project->setInterfaceSettings(settings);
    };
    show(2);
    EXPECT_NE(p.lineOf(plan.get()).find(field("X", len(1.5))), std::string::npos);
    // Any measure is written with an equals sign between blanks, so finding none means no position
    // was given, whatever title remains.
    EXPECT_EQ(p.lineOf(onFace.get()).find(" = "), std::string::npos) << "the elevation is not shown";
    show(4);
    EXPECT_EQ(p.lineOf(plan.get()).find(" = "), std::string::npos) << "the plan is not shown";
    EXPECT_NE(p.lineOf(onFace.get()).find(field("Y", len(1.0))), std::string::npos) << p.lineOf(onFace.get());
    // The view mode is still the elevation here, so the missing face alone takes the position
    // away.
    context->setInspectedProduct(nullptr);
    EXPECT_EQ(p.lineOf(onFace.get()).find(" = "), std::string::npos) << "no face shown";
    // Both views were made with a plain pointer to the project. With the controller's references
    // dropped, they end with the local pointers, which are declared after p and so are destroyed
    // before it.
    p.controller->setView2DPanelHostResourcer(nullptr);
    p.controller->setView2DPlanResourcer(nullptr);
}

} // namespace
} // namespace quillotest

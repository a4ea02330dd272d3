// The elevation controller's host: draw-space matrices, refusals, side switches, the default
// elevation, re-initialisation from damaged contexts and the tools it makes.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Elevation/ElevationFixture.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace zelkcore;
using namespace quillotest;

constexpr float kPi = 3.14159265f;

// The state a refused or cleared host must leave behind: no product, -1 for side, roof index and
// view mode, and an exact identity matrix. The checks don't abort, so one failing field doesn't
// hide the others. Callers that loop over cases set a SCOPED_TRACE first, because a failure is
// reported at these lines.
void expectReset(const CViewContext& context) {
    EXPECT_EQ(context.getInspectedProduct(), nullptr);
    EXPECT_EQ(context.getCurrentSide(), -1);
    EXPECT_EQ(context.getCurrentRoofSideIndex(), -1);
    EXPECT_EQ(context.getDrawMatrix(), Ogre::Matrix4::IDENTITY);
    EXPECT_EQ(context.getViewMode(), -1);
}

// A wall side seen in draw space, computed from the wall's plan ends and thickness alone: x runs
// from the start along the wall, y is the height, and z is the distance off the shown face, which
// lies at z = 0 (towards the side's viewer on side 1, away from it on side 0, whose screen
// mirrors x).
Ogre::Vector3 oracle(const CXPoint& from, const CXPoint& to, float thickness, int side, const Ogre::Vector3& world) {
    // Both direction parts are divided by this length, so the two plan ends must differ.
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    const Ogre::Vector3 along((to.x - from.x) / length, (to.y - from.y) / length, 0.0f);
    // The plan direction turned a quarter clockwise: for a wall running along +x this is -y, the
    // side whose viewer sees side 1.
    const Ogre::Vector3 right(along.y, -along.x, 0.0f);
    const Ogre::Vector3 d = world - Ogre::Vector3(from.x, from.y, 0.0f);
    // Signed distance from the wall's centre line, positive to the right of its direction. For a
    // wall from (1, 2) to (6, 2), 0.3 thick, the point (3, 4, 1.5) gives d = (2, 2, 1.5) and off =
    // -2, so the result is (2, 1.5, -2.15) on side 1 and (2, 1.5, -1.85) on side 0.
    const float off = d.dotProduct(right);
    return Ogre::Vector3(d.dotProduct(along), d.z, side == 1 ? off - thickness / 2 : off + thickness / 2);
}

// Compares the controller's matrix with the oracle, which uses no code of the controller. The wall
// starts away from the origin, so a placement that is left out or applied twice shows up as an
// offset.
TEST(CView2DPanelHostResourcer, wallSideMatricesPutTheFaceOnTheDrawPlane) {
    // At 37 degrees sine and cosine are both non-zero and unequal, so swapped axes or a wrong sign
    // can't cancel out; 180 degrees reverses the wall and with it the face that side 1 means.
    for (const float degrees : {0.0f, 37.0f, 180.0f}) {
        for (int side : {0, 1}) {
            WallStorey fixture;
            const CXPoint from(1.0f, 2.0f);
            const float a = degrees * kPi / 180.0f;
            const CXPoint to(from.x + 5.0f * std::cos(a), from.y + 5.0f * std::sin(a));
            CObjPointer<CWall> wall = fixture.add(from, to, 0.3f);
            CViewContext* context = fixture.project.getViewContext(ELEVATION_VIEW);
            CView2DPanelHostResourcer view(&fixture.project, context);
            view.setPanelHost(wall.get(), side, -1);
            ASSERT_EQ(context->getInspectedProduct(), wall.get());
            // The draw matrix takes points in the host's own space, not in the world. The
            // right-hand factor, applied first, brings a world point into the wall's space.
            const Ogre::Matrix4 worldToDraw = context->getDrawMatrix() * CProduct::get3DTransform(nullptr, wall.get());
            // For the unturned wall these are its start point on the centre line, a point on the
            // left of it, and one on the right that lies before the start and so has a negative x.
            for (const Ogre::Vector3& p : {Ogre::Vector3(1, 2, 0), Ogre::Vector3(3, 4, 1.5f), Ogre::Vector3(-2, 0.5f, 2.5f)}) {
                const Ogre::Vector3 got = worldToDraw * p, want = oracle(from, to, 0.3f, side, p);
                EXPECT_NEAR(got.x, want.x, 1e-4f) << degrees << " side " << side;
                EXPECT_NEAR(got.y, want.y, 1e-4f) << degrees << " side " << side;
                EXPECT_NEAR(got.z, want.z, 1e-4f) << degrees << " side " << side;
            }
        }
    }
}

// A refused call must not leave the earlier host in place or half replaced: it ends in the state
// that expectReset describes.
TEST(CView2DPanelHostResourcer, setPanelHostRefusesWhatIsNoHostOrSideAndLeavesTheResetState) {
    ThreeWallsInElevation fixture;
    CObjPointer<CRoofSide> roof(new CRoofSide(fixture.storey, true));
    fixture.storey->addProduct(roof.get());
    roof->setAttributes(CRoofSide::Attributes(1));
    CRoofFace face;
    face.kind = 2;
    roof->setFaces({face});
    // What is passed to setPanelHost. The index matters for roof sides, where it picks the
    // segment; the wall cases pass -1.
    struct Case {
        const char* name;
        CProduct* host;
        int side, index;
    };
    const Case cases[] = {
        {"nothing", nullptr, 1, -1},
        {"the storey", fixture.storey, 1, -1},
        {"an opening", fixture.window.get(), 1, -1},
        {"side 2", fixture.middle.get(), 2, -1},
        {"side -1", fixture.middle.get(), -1, -1},
        {"a roof side without a face index", roof.get(), 0, -1},
        {"a roof side's missing face", roof.get(), 1, 0},
        {"a roof side's segment out of range", roof.get(), 0, 3},
    };
    for (const Case& c : cases) {
        // Shows the middle wall before each refusal, so the reset state has to come from the
        // refused call and can't be left over from the round before.
        fixture.show(1);
        fixture.view->setPanelHost(c.host, c.side, c.index);
        SCOPED_TRACE(c.name);
        expectReset(*fixture.context);
    }
    // The same roof side is accepted with side 0 and index 0. The three roof refusals above are
    // therefore due to the side or the index, not to the roof side itself.
    fixture.view->setPanelHost(roof.get(), 0, 0);
    EXPECT_EQ(fixture.context->getInspectedProduct(), roof.get());
    // Compares addresses: the view must hand out the face stored in the roof side, not a copy of
    // it.
    EXPECT_EQ(fixture.view->getCurrentRoofFace(), &roof->getFaces()[0]);
    // A flat face placement would give a matrix of NaNs: refused like a missing face.
    CRoofFace flat = face;
    // The second row is zero, so y is lost and the determinant is 0: the placement has no inverse
    // to build a draw matrix from.
    flat.transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    roof->setFaces({flat});
    // The roof side is still the shown host from the call above, so this refusal also has to clear
    // a host that was valid when it was set.
    fixture.view->setPanelHost(roof.get(), 0, 0);
    expectReset(*fixture.context);
}

TEST(CView2DPanelHostResourcer, aSideSwitchMirrorsTheCentreAndOtherSidesDoNothing) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    fixture.view->setVisibleRect(CXRect(2, 0, 4, 2));
    // This is the centre of the visible rectangle: a CXRect holds x, y, width and height, so (2,
    // 0, 4, 2) has its centre at (2 + 4/2, 0 + 2/2) = (4, 1).
    fixture.context->setLocation(CXPoint(4, 1));
    // Side 1 is the one already shown and the others are no wall sides. Mirroring on any of these
    // calls would move the centre to x = -4.
    for (int ignored : {1, 2, -1, 7}) {
        fixture.view->setCurrentSide(ignored);
        EXPECT_EQ(fixture.context->getCurrentSide(), 1) << ignored;
        EXPECT_EQ(fixture.context->getLocation(), CXPoint(4, 1)) << ignored;
    }
    fixture.view->setCurrentSide(0);
    EXPECT_EQ(fixture.context->getCurrentSide(), 0);
    // Only x changes sign. The back side is drawn mirrored, so the negated centre keeps the same
    // spot of the wall in the middle of the view.
    EXPECT_EQ(fixture.context->getLocation(), CXPoint(-4, 1));
    EXPECT_TRUE(fixture.view->isBackSide());
    EXPECT_EQ(fixture.context->getDrawMatrix(),
              CView2DPanelHostResourcer::findCurrentDrawSpaceMatrix(fixture.middle.get(), 0, nullptr));
    // The mirroring happens here and not in the draw matrix, whose x runs from the wall's start on
    // both sides.
    EXPECT_EQ(fixture.view->transformPoint(CXPoint(2, 3)), CXPoint(-2, 3));
    const CXRect mirrored = fixture.view->transformRect(CXRect(1, 2, 3, 4));
    // The rectangle covers x from 1 to 4, which mirrors to -4 to -1. The new left edge is the
    // negated old right edge, -(1 + 3), and the size stays positive.
    EXPECT_EQ(mirrored, CXRect(-4, 2, 3, 4));
}

TEST(CView2DPanelHostResourcer, theDefaultHostIsTheStoreySeenAlongY) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    fixture.view->setDefaultPanelHost(false);
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.storey);
    EXPECT_EQ(fixture.context->getCurrentSide(), 1);
    EXPECT_EQ(fixture.context->getViewMode(), 0);
    const Ogre::Matrix4 m = fixture.context->getDrawMatrix();
    // Storey +z is draw +y, storey +x stays draw +x.
    EXPECT_NEAR((m * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-6f);
    // The product with a whole matrix includes its translation, so this also requires that the
    // default elevation isn't shifted along draw x.
    EXPECT_NEAR((m * Ogre::Vector3::UNIT_X).x, 1.0f, 1e-6f);
    // A storey is shown but is no panel host, so this getter gives null while the context's
    // inspected product is set. Code that needs the storey asks for the spatial structure instead.
    EXPECT_EQ(fixture.view->getInspectedPanelHost(), nullptr);
    EXPECT_EQ(fixture.view->getCurrentSpatialStructure().get(), fixture.storey);
}

// Gives the first camera of the kind in the site's order, or null when the site has none.
const CCamera* predefinedCamera(CProject& project, CCamera::ECameraDefType kind) {
    for (const CCamera* camera : project.getSite()->getCameras())
        if (camera->getCameraDefType() == kind)
            return camera;
    return nullptr;
}

// The free elevation looks through a predefined side camera: with none selected the first one
// (looking along +y), its plane moved into the model to the depth the camera looks at; a selected
// side camera as it stands; a selected top camera gives the bare turn.
TEST(CView2DPanelHostResourcer, theDefaultElevationLooksThroughAPredefinedSideCamera) {
    ThreeWallsInElevation fixture;
    CSelection* selection = fixture.project.getSelection();
    fixture.view->setDefaultPanelHost(false);
    const CCamera* north = predefinedCamera(fixture.project, CCamera::ECDT_North);
    ASSERT_NE(north, nullptr);
    // Component 1 is y, the direction this camera looks along, so the value serves below as the y
    // of the elevation's plane.
    const float depth = north->getViewPointValue(1);
    EXPECT_GT(depth, -3.2f) << "the model lies between y = -3.1 and 0.1";
    EXPECT_LT(depth, 0.2f);
    Ogre::Matrix4 m = fixture.context->getDrawMatrix();
    // The plane has a constant y, so the x and z of this point are arbitrary; only a y equal to
    // the depth gives draw z = 0.
    EXPECT_NEAR((m * Ogre::Vector3(4.0f, depth, 2.0f)).z, 0.0f, 1e-4f);
    // A step of 1 m towards the viewer must raise draw z by 1, which fixes both the sign and the
    // scale of the depth axis.
    EXPECT_NEAR((m * Ogre::Vector3(1.0f, -1.0f, 0.0f)).z, (m * Ogre::Vector3(1.0f, 0.0f, 0.0f)).z + 1.0f, 1e-4f)
        << "the viewer stands at -y";
    // Here the matrix also carries the camera's offset. The linear part alone shows the turn,
    // without that translation.
    EXPECT_NEAR((m.linear() * Ogre::Vector3::UNIT_X).x, 1.0f, 1e-5f);
    EXPECT_NEAR((m.linear() * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-5f);

    const CCamera* south = predefinedCamera(fixture.project, CCamera::ECDT_South);
    ASSERT_NE(south, nullptr);
    selection->selectProduct(CObjPointer<CProduct>(const_cast<CCamera*>(south)));
    fixture.view->setDefaultPanelHost(true);
    m = fixture.context->getDrawMatrix();
    EXPECT_NEAR((m.linear() * Ogre::Vector3::UNIT_X).x, -1.0f, 1e-5f) << "seen from +y, x runs to the left";
    EXPECT_NEAR((m.linear() * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-5f);
    // Takes the camera's own origin into the storey's space and from there into draw space. Ending
    // at zero means the draw plane goes through the camera itself, unlike the plane above that was
    // moved into the model.
    const Ogre::Vector3 eye = m * (CProduct::get3DTransform(south, fixture.storey) * Ogre::Vector3::ZERO);
    EXPECT_NEAR(eye.length(), 0.0f, 1e-3f) << "a selected camera keeps its own place";
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.storey);
    EXPECT_EQ(fixture.context->getCurrentSide(), 1);
    EXPECT_EQ(fixture.context->getViewMode(), 0);

    selection->deselectAll();
    selection->selectProduct(CObjPointer<CProduct>(const_cast<CCamera*>(predefinedCamera(fixture.project, CCamera::ECDT_Top))));
    fixture.view->setDefaultPanelHost(true);
    m = fixture.context->getDrawMatrix();
    // The turn maps (x, y, z) to (x, z, -y) with no translation: (3, -5, 1.5) becomes (3, 1.5, 5).
    EXPECT_TRUE(CoreMath::areMatricesEqual(m, Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1), 1e-6f));
}

// An annotation of the site opens the face it was placed on, through the selection. A second wall
// stands in the plane of the middle wall's side 1, beyond its end: a text on that wall's face opens
// it whichever wall the search meets first; a layout guide or a text in the plane outside both
// outlines opens a side of that plane. In no wall's plane, a free elevation of the storey goes
// through the annotation's plane, on the side its binding names.
TEST(CView2DPanelHostResourcer, anAnnotationOpensTheFaceItWasPlacedOn) {
    // Draw space in the annotation's space: x along +x, y up, z towards the viewer at -y.
    const Ogre::Quaternion drawn(Ogre::Matrix3(1, 0, 0, 0, 0, -1, 0, 1, 0));
    // EitherWall is for places outside both outlines in the plane that the middle and the far wall
    // share: both are right answers, and the test must not depend on which one the search reaches
    // first.
    enum Opens { Far, EitherWall, Storey };
    struct Case {
        const char* what;
        bool guide;
        Ogre::Vector3 at;
        bool flipped;
        Opens opens;
        int side;
    } cases[] = {
        {"a text on the far wall's face", false, {12.0f, -0.1f, 1.5f}, false, Far, 1},
        {"a guide beyond both walls", true, {20.0f, -0.1f, 1.0f}, false, EitherWall, 1},
        {"a text beyond both walls", false, {20.0f, -0.1f, 1.0f}, false, EitherWall, 1},
        {"a text in front of every wall", false, {3.0f, -5.0f, 1.5f}, false, Storey, 1},
        {"a text seen from behind", false, {3.0f, -5.0f, 1.5f}, true, Storey, 0},
    };
    for (const Case& c : cases) {
        ThreeWallsInElevation fixture;
        // It runs on the same line y = 0 as the middle wall, so both have a face at y = -0.1, the
        // y of the first three cases.
        CObjPointer<CWall> far = fixture.add(CXPoint(10, 0), CXPoint(14, 0));
        far->addEmptyRepresentation(ELEVATION_VIEW);
        rebuild(fixture);
        CSite* site = fixture.project.getSite();
        CAuxProdViewBinding binding;
        binding.m_viewType = ELEVATION_VIEW;
        // The constant is 0 in all cases, so the annotation's position alone decides between the
        // walls' plane at y = -0.1 and the free one at y = -5. Flipping turns the normal towards
        // +y, and the expected side changes from 1 to 0.
        binding.m_viewPlane = Ogre::Plane(c.flipped ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
        binding.m_viewOrientation = drawn;
        binding.m_flipped = c.flipped;
        CObjPointer<CProduct> aux;
        // A guide gets its plane from the create call alone; a text is given the whole binding as
        // well, before it is inserted into the site.
        if (c.guide) {
            aux = CLayoutGuide::createLayoutGuide(site, c.at, binding.m_viewPlane, ELGT_Vertical);
        } else {
            CObjPointer<CText> text = CText::createEmptyText(site, c.at, binding.m_viewPlane, 1.0f);
            text->setViewBinding(binding);
            aux = text;
        }
        site->insertProduct(aux.get(), nullptr);
        fixture.project.getSelection()->selectProduct(aux);
        fixture.view->setPanelHostFromSelection(true);
        const CProduct* shown = fixture.context->getInspectedProduct();
        if (c.opens == EitherWall)
            EXPECT_TRUE(shown == fixture.middle.get() || shown == far.get()) << c.what;
        else
            EXPECT_EQ(shown, c.opens == Far ? static_cast<CProduct*>(far.get()) : fixture.storey) << c.what;
        EXPECT_EQ(fixture.context->getCurrentSide(), c.side) << c.what;
        if (c.opens == Storey) {
            const Ogre::Matrix4 m = fixture.context->getDrawMatrix();
            // The annotation's origin is taken into the storey's space first, because the shown
            // host is the storey and the draw matrix expects storey coordinates.
            const Ogre::Vector3 at = m * (CProduct::get3DTransform(aux.get(), fixture.storey) * Ogre::Vector3::ZERO);
            EXPECT_NEAR(at.z, 0.0f, 1e-4f) << c.what << ": the plane goes through the text";
            EXPECT_NEAR((m.linear() * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-5f) << c.what;
        }
        // Opening a face from the selection must leave the selection as it was, with the
        // annotation still the main product.
        EXPECT_EQ(fixture.project.getSelection()->getMainProduct(), aux.get()) << c.what;
        site->removeProduct(aux.get());
    }
}

// The mode belongs to one side: a hint on side 1 turns its mode from 0 to 1 and leaves side 0 at
// 0. The result -1 means that there is no such wall side.
TEST(CView2DPanelHostResourcer, viewModesFollowTheRoomHintsOfTheShownSide) {
    ThreeWallsInElevation fixture;
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(fixture.middle.get(), 1), 0);
    fixture.middle->setRoomHintForWallSide(1, 3);
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(fixture.middle.get(), 1), 1);
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(fixture.middle.get(), 0), 0);
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(fixture.middle.get(), 2), -1);
    // A storey gives -1 here although the default elevation stores mode 0 in the context, so that
    // 0 can't come from this function.
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(fixture.storey, 1), -1);
    EXPECT_EQ(CView2DPanelHostResourcer::determineElevationViewMode(nullptr, 1), -1);
}

TEST(CView2DPanelHostResourcer, reinitialisingADamagedContextFallsBackToTheDefaultElevation) {
    struct Case {
        const char* name;
        bool storey;
        int side;
        Ogre::Matrix4 matrix;
    };
    // A single NaN element is enough to make the matrix unusable.
    const Ogre::Matrix4 nan(NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Only x survives this matrix: the rows for y and z are zero, so it can't be inverted.
    const Ogre::Matrix4 flat(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    const Case cases[] = {
        {"a storey with a matrix that is no number", true, 1, nan},
        {"a storey with a flat matrix", true, 1, flat},
        {"a wall side 5", false, 5, Ogre::Matrix4::IDENTITY},
        {"a wall side -1", false, -1, Ogre::Matrix4::IDENTITY},
    };
    for (const Case& c : cases) {
        ThreeWallsInElevation fixture;
        // The context's setters store the values directly, without the checks of setPanelHost.
        // That is how a state which setPanelHost would refuse gets in. The cast gives both
        // branches of the conditional a common pointer type.
        fixture.context->setInspectedProduct(c.storey ? static_cast<CProduct*>(fixture.storey) : fixture.middle.get());
        fixture.context->setCurrentSide(c.side);
        fixture.context->setDrawMatrix(c.matrix);
        fixture.view->reinitPanelHost();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.storey);
        EXPECT_EQ(fixture.context->getCurrentSide(), 1);
        EXPECT_TRUE(std::isfinite(fixture.context->getDrawMatrix()[1][2]));
    }
    // A shown product of another class.
    ThreeWallsInElevation fixture;
    // An opening is no wall, roof side or storey, so even the valid side 1 doesn't save this
    // context.
    fixture.context->setInspectedProduct(fixture.window.get());
    fixture.context->setCurrentSide(1);
    fixture.view->reinitPanelHost();
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.storey);
    // A sound wall context keeps host, side and view mode and gets its matrix again.
    fixture.show(0);
    // Overwrites the right matrix with a wrong one, so the comparison below holds only if
    // reinitPanelHost computes it anew from the host and side.
    fixture.context->setDrawMatrix(Ogre::Matrix4::IDENTITY);
    fixture.view->reinitPanelHost();
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.middle.get());
    EXPECT_EQ(fixture.context->getCurrentSide(), 0);
    EXPECT_EQ(fixture.context->getDrawMatrix(),
              CView2DPanelHostResourcer::findCurrentDrawSpaceMatrix(fixture.middle.get(), 0, nullptr));
}

TEST(CView2DPanelHostResourcer, theMostSuitableHostKeepsAPlaneWithoutAHorizontalPart) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    // False reports that the host was left alone, true that another one was taken.
    EXPECT_FALSE(fixture.view->setMostSuitablePanelHost(false)) << "the host belongs to the current storey";
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.middle.get());
    // A free elevation looking straight down has no direction in the plan to keep.
    fixture.view->setDefaultPanelHost(false);
    // With the identity, draw z is the storey's z. The viewing direction is vertical and its part
    // in the plan is zero, so no wall plane can be matched to it.
    fixture.context->setDrawMatrix(Ogre::Matrix4::IDENTITY);
    fixture.storey->removeProduct(fixture.middle.get());
    EXPECT_FALSE(fixture.view->setMostSuitablePanelHost(true));
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.storey);
    EXPECT_EQ(fixture.context->getDrawMatrix(), Ogre::Matrix4::IDENTITY);
}

TEST(CView2DPanelHostResourcer, aFreeElevationFindsTheWallInItsPlane) {
    ThreeWallsInElevation fixture;
    fixture.view->setDefaultPanelHost(false);
    // The storey seen along +y through the plane y = -0.1: the middle wall's side 1.
    Ogre::Matrix4 draw = CView2DPanelHostResourcer::findCurrentDrawSpaceMatrix(fixture.middle.get(), 1, nullptr);
    // A storey's draw matrix takes storey coordinates, a wall's takes the wall's own. Using one
    // for the other relies on the middle wall's space coinciding with the storey's; if the fixture
    // moved or turned that wall, its placement would have to be multiplied in.
    fixture.context->setDrawMatrix(draw);
    // The neighbouring walls cross this plane but have no face in it, so the middle wall is the
    // one to find.
    EXPECT_TRUE(fixture.view->setMostSuitablePanelHost(true));
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.middle.get());
    EXPECT_EQ(fixture.context->getCurrentSide(), 1);
}

TEST(CView2DPanelHostResourcer, theToolTableMakesTheElevationsOwnToolsOnly) {
    ThreeWallsInElevation fixture;
    for (int tool : {38, 45, 1, 31, 58}) {
        // The caller owns the returned handler. Each one is destroyed at the end of its round,
        // while the view that made it still exists.
        std::unique_ptr<CInputHandler> handler(fixture.view->createInputHandler(E2DTool(tool)));
        EXPECT_EQ(handler, nullptr) << tool;
    }
    for (int tool : {0, 41, 42, 43, 44, 48, 49, 52, 53, 56, 57}) {
        std::unique_ptr<CInputHandler> handler(fixture.view->createInputHandler(E2DTool(tool)));
        EXPECT_NE(handler, nullptr) << tool;
    }
}

TEST(CView2DPanelHostResourcer, theShownHostSurvivesSavingAndReading) {
    ThreeWallsInElevation fixture;
    // Side 0 of a wall differs from the default elevation, which is side 1 of the storey, so a
    // reader that lost the host and fell back to the default would fail here.
    fixture.show(0);
    const Ogre::Matrix4 saved = fixture.context->getDrawMatrix();
    const std::string text = documentOf(fixture.project);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    auto read = std::make_unique<CProject>(nullptr);
    ASSERT_TRUE(read->loadDocument(*reader));
    CViewContext* context = read->getViewContext(ELEVATION_VIEW);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->getInspectedProduct(), nullptr);
    // The second project holds its own objects, so the wall is recognised by its GUID and not by
    // its address.
    EXPECT_EQ(context->getInspectedProduct()->getGUID(), fixture.middle->getGUID());
    EXPECT_EQ(context->getCurrentSide(), 0);
    EXPECT_TRUE(CoreMath::areMatricesEqual(context->getDrawMatrix(), saved, 1e-6f));
}

} // namespace

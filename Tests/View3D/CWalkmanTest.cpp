/*
 * Renders small known scenes off screen through CWalkman and judges the results by counting
 * coloured pixels, comparing buffers and reading back camera state. One fixture builds a project
 * with coloured squares at fixed places, the other a project with sky and lawn that can be swapped
 * for a shipped house. A typical test constructs a CWalkman on the fixture's project, places its
 * camera, asks for an image into a caller-owned byte buffer and then inspects that buffer. The
 * walkman borrows the project as a raw pointer, so it is a local of the test and is gone before
 * TearDown destroys the project. Progress, cancelling and failure are driven by a callback that
 * can be told at which report to stop or throw.
 */
#include "Core/View3D/CWalkman.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/CXVideoFrame.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/View3D/CLine3D.h"
#include "Core/View3D/CRenderingParameters.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/E3DViewDrawingState.h"
#include "Core/View3D/EnvRemap.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <FreeImage.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderTexture.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// Keeps each progress value it is given and can answer with a cancel or an exception at a chosen
// report, so a test can steer a render from inside its loop.
class RecordingProgress : public IProgressCallback {
public:
    bool shouldCancelWhileSetProgress(float progress) override {
        reports.push_back(progress);
        // The value is stored before this check, so the thresholds count earlier reports: with
        // throwAt 0 the first report makes the size 1, 1 > 0 holds, and the throw comes at once
        // with that report on record.
        if (throwAt >= 0 && int(reports.size()) > throwAt)
            throw std::runtime_error("progress sink failed");
        return cancelAt >= 0 && int(reports.size()) > cancelAt;
    }
    // A cancel reaches the renderer solely as the return value of the report above; code that
    // polled this method instead would go on rendering.
    bool wasCancelled() override { return false; }
    std::vector<float> reports;
    // A negative value turns the behaviour off; 0 acts on the first report, 1 on the second.
    int cancelAt = -1;
    int throwAt = -1;
};

// A project whose scene holds a red square left of centre and a blue one right of it, both in
// front of the renderer's camera, which looks along +X from the origin.
class Walkman : public EngineSuite {
protected:
    // The engine has to be up before a project can have a scene manager. If the assertion below
    // fails, SetUp returns with node still null, which TearDown allows for.
    void SetUp() override {
        EngineSuite::SetUp();
        project = std::make_unique<CProject>(nullptr);
        CXOgreLockGuard lock;
        CSceneManager* manager = project->getSceneManager();
        ASSERT_NE(manager, nullptr);
        // The plane's normal points to -X, back at a camera that looks along +X, and Z is its up
        // direction. It is 1 by 1 in a single segment, so its edges lie 0.5 from wherever its node
        // is put.
        square = Ogre::MeshManager::getSingleton().createPlane(
            "walkmanSquare", "Content", Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_X, 0.0f), 1, 1, 1, 1, true, 1, 1,
            1, Ogre::Vector3::UNIT_Z);
        // This one faces down. Its up vector is X because Ogre needs an up direction that is not
        // parallel to the normal, and Z would be.
        ceiling = Ogre::MeshManager::getSingleton().createPlane(
            "walkmanCeiling", "Content", Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Z, 0.0f), 1, 1, 1, 1, true, 1, 1,
            1, Ogre::Vector3::UNIT_X);
        node = manager->getRootSceneNode()->createChildSceneNode();
        // With Z up and the view along +X, left is +Y. Red covers y from 0.1 to 1.1 and blue from
        // -1.1 to -0.1, so neither touches the centre line and the tests may demand exactly zero
        // pixels on the wrong side.
        addSquare("walkmanRed", Ogre::ColourValue::Red, Ogre::Vector3(3, 0.6f, 0), square);
        addSquare("walkmanBlue", Ogre::ColourValue::Blue, Ogre::Vector3(3, -0.6f, 0), square);
        // Up and ahead, out of the plain view: only a panorama's upper face sees it.
        addSquare("walkmanGreen", Ogre::ColourValue::Green, Ogre::Vector3(1.5f, 0, 2.5f), ceiling);
    }
    // The order matters: nodes and entities go first, then the materials and meshes they use, and
    // the project last, because it provides the scene manager the first steps work on. The inner
    // block gives the Ogre lock back before the project is destroyed.
    void TearDown() override {
        {
            CXOgreLockGuard lock;
            if (node) {
                // Destroying the child nodes detaches the entities but does not delete them, which
                // is why the next call is needed as well.
                node->removeAndDestroyAllChildren();
                project->getSceneManager()->destroyAllEntities();
                project->getSceneManager()->destroySceneNode(node);
            }
            // Ogre refuses a second resource of the same name in a group, so these names must be
            // free again before the next test's SetUp creates them.
            for (const char* name : {"walkmanRed", "walkmanBlue", "walkmanGreen"})
                Ogre::MaterialManager::getSingleton().remove(name, "Content");
            square.reset();
            ceiling.reset();
            Ogre::MeshManager::getSingleton().remove("walkmanSquare", "Content");
            Ogre::MeshManager::getSingleton().remove("walkmanCeiling", "Content");
        }
        project.reset();
    }
    // Gives the mesh an unlit material of one constant colour and hangs it on its own child node.
    // Since neither light nor facing changes the result, the pixel thresholds in count() hold for
    // each view of a square.
    void addSquare(const char* material, const Ogre::ColourValue& colour, const Ogre::Vector3& where,
                   const Ogre::MeshPtr& mesh) {
        Ogre::MaterialPtr flat = Ogre::MaterialManager::getSingleton().create(material, "Content");
        Ogre::Pass* pass = flat->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->setCullingMode(Ogre::CULL_NONE);
        // LBX_SOURCE1 passes its first source through unchanged, and LBS_MANUAL makes that source
        // the given colour, so the stage puts out exactly this colour.
        pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                                            colour);
        Ogre::Entity* entity = project->getSceneManager()->createEntity(mesh);
        entity->setMaterialName(material, "Content");
        node->createChildSceneNode(where)->attachObject(entity);
    }
    // The identity orientation means a heading along +X here, not the -Z of a bare Ogre camera.
    // The assertion leaves just this helper when it fails; the calling test runs on.
    static void lookAlongX(CWalkman& walkman) {
        ASSERT_TRUE(walkman.setCamera(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, AdditionalCameraParameters(),
                                      false));
    }
    // Pixels of a BGR(A) image that are mostly red or mostly blue, per half.
    struct Colours {
        size_t redLeft = 0, redRight = 0, blueLeft = 0, blueRight = 0;
    };
    // The bytes must be in blue, green, red order, with 3 or 4 of them per pixel. For an odd width
    // the middle column belongs to the right half: at 375 the left half is columns 0 to 186.
    // Blended edge pixels such as (128, 0, 128) count as neither colour.
    static Colours count(const std::vector<unsigned char>& pixels, unsigned width, unsigned height, unsigned bytes) {
        Colours c;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const unsigned char* p = pixels.data() + (size_t(y) * width + x) * bytes;
                const bool left = x < width / 2;
                if (p[2] > 200 && p[0] < 60)
                    ++(left ? c.redLeft : c.redRight);
                if (p[0] > 200 && p[2] < 60)
                    ++(left ? c.blueLeft : c.blueRight);
            }
        return c;
    }
    // Counts the pixels of two 3-byte images whose channel differences add up to more than 24, so
    // slight rounding passes. Bytes beyond the shorter buffer are ignored, hence callers must
    // compare the sizes themselves.
    static size_t differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        size_t count = 0;
        for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
                ++count;
        return count;
    }

    std::unique_ptr<CProject> project;
    Ogre::MeshPtr square, ceiling;
    // Owned by the scene manager; TearDown has it destroyed there and uses null as the sign that
    // SetUp never got this far.
    Ogre::SceneNode* node = nullptr;
};

// Follows the kept render texture through four requests: 300 x 200 makes a 512 x 512 one, 100 x 50
// reuses it, a request with alpha needs a format that has alpha, and a width of 700 no longer fits
// in 512.
TEST_F(Walkman, aSmallRequestUsesTheCornerOfAKeptTextureWhateverItsFormat) {
    CWalkman walkman(project.get(), false);
    ASSERT_TRUE(walkman.isValid());
    lookAlongX(walkman);
    // Seven bytes match no image size, so the check for 180000 bytes below shows that the call
    // sizes the buffer itself.
    std::vector<unsigned char> pixels(7);
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, 300, 200, 1.0f, 0x10, EWF_None, nullptr));
    EXPECT_EQ(pixels.size(), size_t(300) * 200 * 3);
    const Ogre::TexturePtr texture = walkman.getRenderTexture();
    ASSERT_TRUE(texture);
    // rfind with start position 0 can match at the very beginning alone, which makes this a test
    // for the prefix.
    EXPECT_EQ(texture->getName().rfind("walkmanRttTex_", 0), 0u);
    EXPECT_EQ(texture->getWidth(), 512u);
    EXPECT_EQ(texture->getHeight(), 512u);
    const Colours colours = count(pixels, 300, 200, 3);
    EXPECT_GT(colours.redLeft, 1000u) << "red stands left of the view's centre";
    EXPECT_GT(colours.blueRight, 1000u);
    EXPECT_EQ(colours.redRight + colours.blueLeft, 0u);
    EXPECT_EQ(walkman.getWalkmanCamera()->getName().rfind("walkmanCamera_", 0), 0u);

    ASSERT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_RGB, 100, 50, 1.0f, 0x10, EWF_None, nullptr));
    EXPECT_EQ(walkman.getRenderTexture(), texture) << "the same size serves another format";
    EXPECT_EQ(pixels.size(), size_t(100) * 50 * 3);
    // An image with alpha cannot come from a texture without it: background 6 stays transparent.
    ASSERT_TRUE(
        walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, 100, 50, 1.0f, 0x16, EWF_KeepAlpha, nullptr));
    // Byte 3 is the alpha of the image's first pixel, a corner that the squares leave free.
    EXPECT_EQ(pixels[3], 0);
    EXPECT_TRUE(Ogre::PixelUtil::hasAlpha(walkman.getRenderTexture()->getFormat()));
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, 700, 100, 1.0f, 0x10, EWF_None, nullptr));
    EXPECT_EQ(walkman.getRenderTexture()->getWidth(), 700u);
    // The local pointer still keeps the old texture object alive, so its name can be read; what is
    // checked is that the manager no longer knows it.
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(texture->getName(), texture->getGroup()));
}

TEST_F(Walkman, aLargeImageIsRenderedInTilesThatMatchASingleRender) {
    CWalkman walkman(project.get(), false);
    lookAlongX(walkman);
    std::vector<unsigned char> single, tiled;
    // The reference has to be rendered before the side limits are lowered, since they apply to the
    // renders that follow.
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(single, Ogre::PF_BYTE_BGR, 375, 125, 0.6f, 0x10, EWF_None, nullptr));

    walkman.setRenderTargetSideLimits(128, 128);
    RecordingProgress progress;
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(tiled, Ogre::PF_BYTE_BGR, 375, 125, 0.6f, 0x10, EWF_None, &progress));
    EXPECT_EQ(walkman.getRenderTexture()->getWidth(), 128u);
    ASSERT_EQ(progress.reports.size(), 3u) << "tiles 128, 128 and 119 wide in one row";
    EXPECT_FLOAT_EQ(progress.reports[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(progress.reports[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(progress.reports[2], 1.0f);
    ASSERT_EQ(tiled.size(), single.size());
    // The image has 375 x 125 = 46875 pixels, so fewer than 468 may differ. The size check before
    // this matters because differing() would silently skip a missing tail.
    EXPECT_LT(differing(single, tiled), single.size() / 3 / 100) << "under 1 % of the pixels differ";
    const Colours colours = count(tiled, 375, 125, 3);
    EXPECT_GT(colours.redLeft, 1000u);
    EXPECT_GT(colours.blueRight, 1000u);

    // A cancel stops the tiles.
    RecordingProgress cancelling;
    // The very first report answers with a cancel. The call then returns false, and the single
    // recorded report shows that no further tile was reported.
    cancelling.cancelAt = 0;
    EXPECT_FALSE(
        walkman.createRawPixelsScreenshot(tiled, Ogre::PF_BYTE_BGR, 375, 125, 0.6f, 0x10, EWF_None, &cancelling));
    EXPECT_EQ(cancelling.reports.size(), 1u);
}

// Throws from the progress report of the first of several tiles. The exception must not leave the
// call, which answers false, and the state changed for tiling has to be undone on that path too.
TEST_F(Walkman, aFailureInsideTheTilesLeavesTheCamerasAndSceneManagerAsTheyWere) {
    CWalkman walkman(project.get(), false);
    lookAlongX(walkman);
    walkman.setRenderTargetSideLimits(128, 128);
    std::vector<unsigned char> pixels;
    RecordingProgress failing;
    failing.throwAt = 0;
    EXPECT_FALSE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, 300, 100, 1.0f, 0x10, EWF_None, &failing));
    // The camera to examine is the one the render target's viewport draws with, so it is fetched
    // from there and not through getWalkmanCamera().
    Ogre::Camera* render = walkman.getRenderTexture()->getBuffer()->getRenderTarget()->getViewport(0)->getCamera();
    EXPECT_FALSE(render->isCustomProjectionMatrixEnabled());
    EXPECT_EQ(render->getCullingFrustum(), nullptr);
    // This flag sits on the project's scene manager, not on the walkman, so a value left behind
    // would outlive the walkman and reach later renders of the same project.
    EXPECT_TRUE(project->getSceneManager()->getShadowUseInfiniteFarPlane());
    // The next render is whole again.
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, 300, 100, 1.0f, 0x10, EWF_None, nullptr));
    EXPECT_GT(count(pixels, 300, 100, 3).redLeft, 500u);
}

TEST_F(Walkman, stereoPairsRenderBothEyesAndPutTheCameraBack) {
    CWalkman walkman(project.get(), false);
    lookAlongX(walkman);
    // The eyes are offset by moving this node, so its position before and after shows whether the
    // camera was put back.
    Ogre::SceneNode* camera = walkman.getWalkmanCamera()->getParentSceneNode();
    const Ogre::Vector3 before = camera->getPosition();
    std::vector<unsigned char> pair;
    ASSERT_TRUE(
        walkman.createRawPixelsScreenshot(pair, Ogre::PF_BYTE_BGR, 200, 100, 1.0f, 0x10, EWF_StereoSideBySide, nullptr));
    EXPECT_EQ(camera->getPosition(), before);
    // Each eye is squeezed into its half: red left and blue right within both halves.
    std::vector<unsigned char> half(size_t(100) * 100 * 3);
    for (int eye = 0; eye < 2; ++eye) {
        // Cuts one eye out of the 200-pixel rows: 100 pixels are 300 bytes. For eye 1 and row 2
        // the copy starts at byte (400 + 100) * 3 = 1500 and lands at byte 600 of the half.
        for (int y = 0; y < 100; ++y)
            std::copy_n(pair.begin() + (size_t(y) * 200 + size_t(eye) * 100) * 3, 300, half.begin() + size_t(y) * 300);
        const Colours colours = count(half, 100, 100, 3);
        EXPECT_GT(colours.redLeft, 200u) << "eye " << eye;
        EXPECT_GT(colours.blueRight, 200u) << "eye " << eye;
    }
    // The two layouts exclude each other; asking for both is refused instead of one being
    // preferred.
    EXPECT_FALSE(walkman.createRawPixelsScreenshot(pair, Ogre::PF_BYTE_BGR, 200, 100, 1.0f, 0x10,
                                                   EWF_StereoSideBySide | EWF_StereoTopBottom, nullptr));

    std::vector<unsigned char> left, right, faces;
    // The size given is that of one eye. Two eyes of 64 x 32 stand side by side and give a frame
    // of 128 x 32.
    std::shared_ptr<CXVideoFrame> frame =
        walkman.createStereoCVPixelBufferScreenshot(left, right, 64, 32, 1.0f, EWF_None, nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 128u);
    EXPECT_EQ(frame->getHeight(), 32u);
    EXPECT_EQ(camera->getPosition(), before) << "the camera leaves the right eye's place";
    EnvRemap remap;
    // The panorama pair is stacked instead: two eyes 16 high make a frame 32 high. The face buffer
    // belongs to the caller and comes back filled, so it can serve the next frame.
    frame = walkman.createStereoCVPixelBufferScreenshot360(left, right, faces, remap, 32, 16, EWF_None, nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getHeight(), 32u);
    EXPECT_EQ(camera->getPosition(), before);
    EXPECT_FALSE(faces.empty()) << "movie frames keep the face buffer";
}

TEST_F(Walkman, refusesSizesOfZeroOrBeyondMemoryAndAlphaCorrectionWithoutAlpha) {
    CWalkman walkman(project.get(), false);
    std::vector<unsigned char> pixels(5, 1);
    // Each case must be turned down before anything is allocated. 70000 x 70000 is 4.9 billion
    // pixels, which in 32 bits would wrap to 605032704 and look affordable. The last case has a
    // valid size, but BGR has no alpha byte to correct.
    struct Case {
        unsigned width, height;
        Ogre::PixelFormat format;
        EWalkmanFlags flags;
    };
    const Case cases[] = {{0, 10, Ogre::PF_BYTE_BGR, EWF_None},
                          {10, 0, Ogre::PF_BYTE_BGR, EWF_None},
                          {70000, 70000, Ogre::PF_BYTE_BGRA, EWF_None},
                          {0xffffffffu, 2, Ogre::PF_BYTE_BGR, EWF_None},
                          {16, 16, Ogre::PF_BYTE_BGR, EWF_KeepAlphaOpaqueInterior}};
    for (const Case& c : cases)
        EXPECT_FALSE(walkman.createRawPixelsScreenshot(pixels, c.format, c.width, c.height, 1.0f, 0x10, c.flags,
                                                       nullptr))
            << c.width << " x " << c.height;
    EXPECT_EQ(walkman.getRenderTexture(), nullptr) << "nothing was rendered";
    EXPECT_FALSE(walkman.createCVPixelBufferScreenshot(pixels, 0, 0, 1.0f, EWF_None, nullptr));
    // This image would take no more than about 1.6 MB; a small total does not make up for a side
    // this long.
    EXPECT_FALSE(walkman.createCXImageScreenshot(40000, 10, 1.0f, 0x10, EWF_None, nullptr));

    // A walkman may be constructed without a project. It then reports itself invalid, and a render
    // answers false instead of reaching for the scene.
    CWalkman orphan(nullptr, false);
    EXPECT_FALSE(orphan.isValid());
    EXPECT_FALSE(orphan.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, 8, 8, 1.0f, 0x10, EWF_None, nullptr));
}

// Null tracks and cameras are answered with false or a duration of 0. Time 0 of a freshly created
// track is the point it was created at, which the camera has to take over.
TEST_F(Walkman, aMovieTrackPlacesTheCameraAtItsFrame) {
    CWalkman walkman(project.get(), false);
    CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(project->getSite(), Ogre::Vector3(1, 2, 1.6f), 0.5f);
    ASSERT_TRUE(track);
    EXPECT_FALSE(walkman.setCameraToTime(0.0f, nullptr));
    EXPECT_FALSE(walkman.setCameraToCamera(nullptr));
    EXPECT_EQ(walkman.getMovieDuration(nullptr), 0.0f);
    EXPECT_FALSE(walkman.isMovieInLoopMode(track.get()));
    ASSERT_TRUE(walkman.setCameraToTime(0.0f, track.get()));
    EXPECT_TRUE(walkman.getWalkmanCamera()->getDerivedPosition().positionEquals(Ogre::Vector3(1, 2, 1.6f), 1e-4f));
    // Without a plan view there is nothing to follow; the camera is placed all the same.
    EXPECT_EQ(walkman.getMovieDuration(track.get()), 0.0f);
}

TEST(WalkmanAlpha, interiorPixelsBecomeOpaqueWithoutEverLosingAlpha) {
    // The result is the truncated 80 a² / 255, never below a and never above 255. Alpha 10 gives
    // 8000 / 255 = 31 and 28 gives 245, while 29 would give 263 and is capped. Alpha 2 would give
    // 1 and therefore stays 2.
    struct Case {
        unsigned char alpha, expected;
    };
    // 80 a² / 255: small alphas grow a little, from 29 up they are opaque; none falls.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {10, 31}, {18, 101}, {28, 245}, {29, 255}, {128, 255},
                          {254, 255}, {255, 255}, {0, 0}};
    for (const Case& c : cases) {
        // A 3 x 3 block of opaque pixels with the case in the middle.
        std::vector<unsigned char> pixels(9 * 4, 255);
        // Pixel 4 is the middle of the 3 x 3 block and byte 3 its alpha. It is the one pixel here
        // that has neighbours on all sides.
        pixels[4 * 4 + 3] = c.alpha;
        CWalkman::correctInteriorAlpha(pixels.data(), 3, 3);
        EXPECT_EQ(pixels[4 * 4 + 3], c.expected) << int(c.alpha);
    }
    // At the silhouette's edge (a transparent neighbour) the alpha stays smooth.
    std::vector<unsigned char> edge(9 * 4, 255);
    edge[4 * 4 + 3] = 100;
    // Pixel 5 is the right-hand neighbour of the middle. Were the middle treated as interior, its
    // 100 would become 255.
    edge[5 * 4 + 3] = 0;
    CWalkman::correctInteriorAlpha(edge.data(), 3, 3);
    EXPECT_EQ(edge[4 * 4 + 3], 100);
}

// Walks through the panorama calls: the shapes they refuse, a cancel on the first report, the
// picture itself, the strip of six faces and the encoded stream with its metadata. After both a
// cancelled and a finished panorama the camera must have its old orientation.
TEST_F(Walkman, panoramasTurnRoundTheHeadingAndCarryTheirPacket) {
    CWalkman plain(project.get(), false);
    EXPECT_FALSE(plain.createDataStreamPanorama360(16, "jpg", EWF_None, nullptr, 0)) << "panorama mode only";

    CWalkman walkman(project.get(), true);
    lookAlongX(walkman);
    Ogre::SceneNode* camera = walkman.getWalkmanCamera()->getParentSceneNode();
    // Tilts the node away from a plain heading, so that a call which left it merely levelled or
    // turned would show in the comparison with this orientation.
    camera->pitch(Ogre::Radian(0.3f));
    const Ogre::Quaternion before = camera->getOrientation();
    std::vector<unsigned char> pixels, faces;
    EnvRemap remap;
    EXPECT_FALSE(walkman.createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, 60, 32, 0x10, EWF_None,
                                                      nullptr, true))
        << "the width must be twice the height";
    std::vector<unsigned char> strip;
    // The strip holds six square faces one below the other, so a width of 16 needs a height of 96,
    // and 95 is refused.
    EXPECT_FALSE(walkman.createRawPixelsScreenshot360Strip(strip, Ogre::PF_BYTE_BGR, 16, 95, 0x10, EWF_None, nullptr));

    RecordingProgress cancelAtOnce;
    // The range is state of the caller's callback. A panorama that narrows it for its parts has to
    // put it back even when it is cancelled on the way, as the checks below demand.
    cancelAtOnce.m_progressStart = 0.25f;
    cancelAtOnce.m_progressEnd = 0.75f;
    cancelAtOnce.cancelAt = 0;
    EXPECT_FALSE(walkman.createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, 64, 32, 0x10, EWF_None,
                                                      &cancelAtOnce, true));
    EXPECT_EQ(cancelAtOnce.reports.size(), 1u);
    EXPECT_FLOAT_EQ(cancelAtOnce.m_progressStart, 0.25f);
    EXPECT_FLOAT_EQ(cancelAtOnce.m_progressEnd, 0.75f);
    EXPECT_TRUE(camera->getOrientation().equals(before, Ogre::Radian(1e-5f)));

    // Red stands left of ahead and blue right of it: in the panorama both lie round its centre.
    RecordingProgress progress;
    ASSERT_TRUE(walkman.createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, 128, 64, 0x10, EWF_None,
                                                     &progress, true));
    EXPECT_TRUE(camera->getOrientation().equals(before, Ogre::Radian(1e-5f)));
    EXPECT_TRUE(faces.empty());
    ASSERT_EQ(pixels.size(), size_t(128) * 64 * 3);
    std::vector<unsigned char> middle;
    // Columns 48 to 79 of 128 cover the 90 degrees round the heading, at about 2.8 degrees a
    // column. Cutting them out lets count() split the view at the heading, column 64.
    for (unsigned y = 0; y < 64; ++y)
        middle.insert(middle.end(), pixels.begin() + (size_t(y) * 128 + 48) * 3, pixels.begin() + (size_t(y) * 128 + 80) * 3);
    const Colours colours = count(middle, 32, 64, 3);
    EXPECT_GT(colours.redLeft, 20u);
    EXPECT_GT(colours.blueRight, 20u);
    EXPECT_EQ(colours.redRight + colours.blueLeft, 0u);
    // The square up ahead lies on the centre column about 59 degrees up, never behind.
    size_t greenAhead = 0, greenBehind = 0;
    // At 64 rows for 180 degrees, 59 degrees up lies about 21 rows above the horizon at row 32, so
    // near row 11. Green found outside the window round that place counts as behind.
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 128; ++x) {
            const unsigned char* p = pixels.data() + (size_t(y) * 128 + x) * 3;
            if (p[1] > 200 && p[0] < 60 && p[2] < 60)
                ++((x > 48 && x < 80 && y > 4 && y < 20) ? greenAhead : greenBehind);
        }
    EXPECT_GT(greenAhead, 10u);
    EXPECT_EQ(greenBehind, 0u);
    ASSERT_GE(progress.reports.size(), 8u);
    EXPECT_FLOAT_EQ(progress.reports.front(), 0.0f);
    EXPECT_NEAR(progress.reports[6], 0.5f, 1e-5f) << "the faces take the first half";
    EXPECT_FLOAT_EQ(progress.reports.back(), 1.0f);

    // Because the faces are stacked, each is one contiguous run of 32 x 32 x 3 = 3072 bytes, and
    // slot 5 begins at byte 15360.
    ASSERT_TRUE(walkman.createRawPixelsScreenshot360Strip(strip, Ogre::PF_BYTE_BGR, 32, 192, 0x10, EWF_None, nullptr));
    // Slot 5 looks ahead: red left, blue right.
    std::vector<unsigned char> ahead(strip.begin() + 5 * 32 * 32 * 3, strip.begin() + 6 * 32 * 32 * 3);
    EXPECT_GT(count(ahead, 32, 32, 3).redLeft, 20u);

    Ogre::DataStreamPtr stream = walkman.createDataStreamPanorama360(16, "", EWF_None, nullptr, 0);
    auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(stream);
    ASSERT_TRUE(memory);
    FIMEMORY* file = FreeImage_OpenMemory(memory->getPtr(), DWORD(memory->size()));
    EXPECT_EQ(FreeImage_GetFileTypeFromMemory(file, 0), FIF_JPEG) << "JPEG without an extension";
    FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_JPEG, file, 0);
    // Loading has decoded the image into a bitmap of its own, so the memory handle can be closed
    // before the bitmap is used.
    FreeImage_CloseMemory(file);
    ASSERT_NE(bitmap, nullptr);
    // The first argument of the stream call is the side of a cube face; four faces round the
    // horizon give 4 x 16 = 64 columns.
    EXPECT_EQ(FreeImage_GetWidth(bitmap), 64u);
    FITAG* tag = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_XMP, bitmap, "XMLPacket", &tag));
    // The tag's text belongs to the bitmap, so it must be copied before the bitmap is unloaded.
    const std::string packet = static_cast<const char*>(FreeImage_GetTagValue(tag));
    FreeImage_Unload(bitmap);
    EXPECT_NE(packet.find("<GPano:FullPanoWidthPixels>64</GPano:FullPanoWidthPixels>"), std::string::npos);
    EXPECT_NE(packet.find("<GPano:PoseHeadingDegrees>"), std::string::npos);
}

TEST_F(Walkman, aSavedScreenshotReplacesTheFileOnlyWhenItSucceeds) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "shot.png").string();
    {
        // The inner block closes the stream, so the three bytes are on disk before the file's size
        // is compared.
        std::ofstream old(path);
        old << "old";
    }
    CWalkman walkman(project.get(), false);
    lookAlongX(walkman);
    // Extensions are matched in lower case; this name is refused, and the count of directory
    // entries further down shows that it left no file.
    EXPECT_FALSE(walkman.createAndSaveScreenshot((folder.path() / "shot.PNG").string(), 64, 48, 1.0f, 0x10, EWF_None, nullptr, 0));
    EXPECT_FALSE(walkman.createAndSaveScreenshot(path, 0, 48, 1.0f, 0x10, EWF_None, nullptr, 0));
    EXPECT_EQ(std::filesystem::file_size(path), 3u) << "a failed render leaves the old file";
    ASSERT_TRUE(walkman.createAndSaveScreenshot(path, 64, 48, 1.0f, 0x10, EWF_KeepAlpha, nullptr, 0));
    CXImage image;
    ASSERT_TRUE(image.initWithContentsOfFile(path));
    EXPECT_EQ(image.getSize().width, 64.0f);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file stays behind";

    std::shared_ptr<CXData> jpeg = walkman.createAndEncodeScreenshot("jpg", 64, 48, 1.0f, 0x10, EWF_None, nullptr, 90);
    ASSERT_TRUE(jpeg);
    // A JPEG stream starts with the marker bytes FF D8.
    EXPECT_EQ(static_cast<const unsigned char*>(jpeg->bytes())[0], 0xFF);
    EXPECT_FALSE(walkman.createAndEncodeScreenshot("JPG", 64, 48, 1.0f, 0x10, EWF_None, nullptr, 90));
}

TEST_F(Walkman, aCoreImageOfTheSceneNeedsNoWindow) {
    CWalkman walkman(project.get(), false);
    lookAlongX(walkman);
    std::shared_ptr<CXImage> image = walkman.createCXImageScreenshot(96, 64, 1.0f, 0x10, EWF_None, nullptr);
    ASSERT_TRUE(image && image->getNativeImage());
    EXPECT_EQ(image->getSize().width, 96.0f);
    EXPECT_EQ(image->getSize().height, 64.0f);
    // Pixels are packed as alpha, red, green, blue from the highest byte down. The two samples lie
    // 12 columns to either side of the centre column 48, inside the red and the blue square.
    const uint32_t left = image->getNativeImage()->getPixel(36, 32), right = image->getNativeImage()->getPixel(60, 32);
    EXPECT_EQ(left >> 24, 0xffu) << "opaque without an alpha flag";
    EXPECT_GT((left >> 16) & 0xff, 200u) << "red on the left";
    EXPECT_GT(right & 0xff, 200u) << "blue on the right";

    std::shared_ptr<CXImage> transparent =
        walkman.createCXImageScreenshot(32, 32, 1.0f, 0x16, EWF_KeepAlpha, nullptr);
    ASSERT_TRUE(transparent);
    EXPECT_EQ(transparent->getNativeImage()->getPixel(0, 0) >> 24, 0u) << "background 6 is transparent";
}

// A project with a sky and its lawn, seen from eye height over the open site.
class PanoramaOverLawn : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
        project->update(false, true, {});
    }
    void TearDown() override { project.reset(); }

    // A panorama of w by 2w pixels from eye height at `where`, heading `heading` radians left of +X.
    std::vector<unsigned char> panorama(const Ogre::Vector3& where, float heading, unsigned w, unsigned targetSide = 0) {
        // Brings the scene up to date with whatever the test changed since SetUp, such as the
        // shadow technique, before a walkman looks at it.
        project->update(false, true, {});
        CWalkman walkman(project.get(), true);
        EXPECT_TRUE(walkman.setCamera(where, Ogre::Quaternion(Ogre::Radian(heading), Ogre::Vector3::UNIT_Z),
                                      AdditionalCameraParameters(), false));
        if (targetSide)
            walkman.setRenderTargetSideLimits(1, targetSide);
        std::vector<unsigned char> pixels, faces;
        EnvRemap remap;
        EXPECT_TRUE(walkman.createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, w, w / 2, 0x10,
                                                         EWF_None, nullptr, true));
        return pixels;
    }

    // Opens a shipped template as a document is opened, in place of the open site.
    void openShippedTemplate(const std::string& name) {
        const std::string path =
            CXSettings::getApplicationResourcesPath() + "/Content/Content.bundle/Templates/" + name + ".qlzd";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The reader has to supply the document's resources before the new project loads from it,
        // and the after-load step and an update must follow before anything is rendered. A failed
        // assertion leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader);
        reader->readDocumentResources(path);
        // The new project is built completely before the assignment destroys the old one, so for a
        // moment both exist.
        project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
        ASSERT_TRUE(project->loadDocument(*reader));
        project->afterLoadEvent(IfcGeometricProjectionEnum(0));
        project->update(false, true, {});
    }

    std::unique_ptr<CProject> project;
};

// Across each face border of a BGR panorama of w by h pixels the lawn changes no more than it does
// from pixel to pixel within a face, both between the faces round the horizon and where the face
// below meets them.
void expectLawnWithoutStepAtFaceBorders(const std::vector<unsigned char>& pixels, unsigned w, unsigned h) {
    ASSERT_EQ(pixels.size(), size_t(w) * h * 3);
    // The mean of each channel over a block of pixels.
    auto mean = [&](unsigned x0, unsigned x1, unsigned y0, unsigned y1, int channel) {
        double sum = 0.0;
        for (unsigned y = y0; y < y1; ++y)
            for (unsigned x = x0; x < x1; ++x)
                sum += pixels[(size_t(y) * w + x) * 3 + size_t(channel)];
        return sum / double((x1 - x0) * (y1 - y0));
    };
    // Guards the comparisons below: a blank or grey picture has no steps at all and would pass
    // them.
    EXPECT_GT(mean(0, w, h / 2 + 8, h, 1), mean(0, w, h / 2 + 8, h, 2) + 20.0) << "the lower half is lawn";
    // Round the horizon: columns of the band between the horizon and the face below. The borders
    // lie at a pixel edge, an eighth of the width apart from the centre of each face.
    const unsigned top = h / 2 + h / 16, bottom = 3 * h / 4 - h / 16;
    // For h = 128 the band is rows 72 to 87, ending 33.75 degrees below the horizon. The lower
    // face reaches up to about 35 degrees at its corners, so the band stays within the side faces.
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<double> column(w);
        for (unsigned x = 0; x < w; ++x)
            column[x] = mean(x, x + 1, top, bottom, channel);
        double within = 0.0, across = 0.0;
        for (unsigned x = 1; x < w; ++x) {
            const double step = std::fabs(column[x] - column[x - 1]);
            // For w = 256 the borders are at x = 32, 96, 160 and 224; other steps go into the
            // yardstick. The wrap from the last column to the first is not compared, as it lies in
            // the middle of the rear face.
            double& largest = (x % (w / 4)) == w / 8 ? across : within;
            largest = std::max(largest, step);
        }
        EXPECT_LE(across, within + 2.0) << "channel " << channel;
    }
    // Below: at the centre of each side face the face below begins 45 degrees down, a pixel edge
    // at three quarters of the height; a row's mean is taken over 16 columns round it.
    for (unsigned centre = 0; centre < w; centre += w / 4) {
        for (int channel = 0; channel < 3; ++channel) {
            // Adding w before subtracting 8 keeps the unsigned sum from going below zero: for
            // centre 0 the columns are 248 to 255 and 0 to 7. The strip is narrow because the
            // border bends up towards the horizon away from the face's centre.
            auto row = [&](unsigned y) {
                double sum = 0.0;
                for (unsigned k = 0; k < 16; ++k)
                    sum += pixels[(size_t(y) * w + (centre + w - 8 + k) % w) * 3 + size_t(channel)];
                return sum / 16.0;
            };
            double within = 0.0;
            // For h = 128 the step from row 95 to row 96 is the border itself and is left out, or
            // it would raise the limit it is measured against.
            for (unsigned y = h / 2 + 4; y + 1 < h - 4; ++y)
                if (y + 1 != 3 * h / 4)
                    within = std::max(within, std::fabs(row(y + 1) - row(y)));
            const double across = std::fabs(row(3 * h / 4) - row(3 * h / 4 - 1));
            EXPECT_LE(across, within + 2.0) << "below the face at column " << centre << ", channel " << channel;
        }
    }
}

// The cube faces of a panorama meet without an edge, whether a face is drawn at once or in tiles,
// with shadow maps or with stencil shadows (which draw the lawn's texture in a stage of its own,
// after its light).
TEST_F(PanoramaOverLawn, theLawnRunsAcrossEveryFaceBorderWithoutAStep) {
    struct Case {
        const char* name;
        unsigned targetSide;
        bool shadowMaps;
    };
    const Case cases[] = {
        {"one render per face", 0, true}, {"faces drawn in tiles", 24, true}, {"under stencil shadows", 0, false}};
    constexpr unsigned w = 256;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before panorama(), whose update of the project precedes the render.
        project->switchShadowTechnique(c.shadowMaps);
        expectLawnWithoutStepAtFaceBorders(panorama(Ogre::Vector3(0, 0, 1.6f), 0.4f, w, c.targetSide), w, w / 2);
    }
}

// A shipped house seen from its garden under the default lighting: the faces that look away from
// the house, whose view meets none of its rooms, see the sun that comes into the rooms through the
// windows as well as the faces that look at it do.
TEST_F(PanoramaOverLawn, theLawnOfAShippedHouseRunsAcrossEveryFaceBorderWithoutAStep) {
    // From (-15, -15) a heading of 0.8 radians, about 46 degrees, looks towards the origin.
    for (const char* name : {"Houses/01_Cottage", "Houses/02_Family House"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(openShippedTemplate(name));
        // Far enough out that the house stands above the band of lawn that is compared.
        constexpr unsigned w = 256;
        expectLawnWithoutStepAtFaceBorders(panorama(Ogre::Vector3(-15, -15, 1.6f), 0.8f, w), w, w / 2);
    }
}

// Pictures never show the editing marks of the view: a house whose walls are all selected has
// their outlines in the main view's mask but not one of their yellow pixels in a picture.
TEST_F(PanoramaOverLawn, aPictureOfAHouseWithItsWallsSelectedShowsNoSelectionBox) {
    ASSERT_NO_FATAL_FAILURE(openShippedTemplate("Houses/01_Cottage"));
    std::vector<CObjPointer<CProduct>> walls;
    for (const auto& product : project->getCurrentBuildingStorey()->getProducts())
        if (product && product->isKindOf(ECI_Wall))
            walls.push_back(product);
    ASSERT_FALSE(walls.empty());
    CSelection& selection = *project->getSelection();
    selection.setSelectedProducts(walls);
    // The selection has just changed; this update comes before its box is asked for and the
    // picture is taken.
    project->update(false, true, {});
    const CLine3D* box = selection.getSelectionBox(walls.front().get());
    ASSERT_NE(box, nullptr);
    // Shows that the box would be drawn in the main view. Without it, a count of zero yellow
    // pixels could simply mean that there was no outline to hide.
    EXPECT_NE(box->getVisibilityFlags() &
                  CRenderingParameters(project.get(), E3DVDS_MainView, false, false).getVisibilityBits(),
              0u)
        << "the main view shows it";

    CWalkman walkman(project.get(), false);
    ASSERT_TRUE(walkman.setCamera(Ogre::Vector3(-6, -6, 1.6f), Ogre::Quaternion(Ogre::Radian(0.7f), Ogre::Vector3::UNIT_Z),
                                  AdditionalCameraParameters(), false));
    constexpr unsigned w = 256, h = 192;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGR, w, h, 1.0f, 0x10, EWF_None, nullptr));
    size_t yellow = 0, brick = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        const int b = pixels[i], g = pixels[i + 1], r = pixels[i + 2];
        // The comparison yields 0 or 1, which is added to the count. Strong red and green with
        // little blue is yellow; for brick, red must lead both other channels by more than 40.
        yellow += r > 200 && g > 170 && b < 100;
        brick += r > g + 40 && r > b + 40;
    }
    // At least a twentieth of the 49152 pixels, 2457, must be exceeded, so that the absence of
    // yellow is judged on a picture that really shows the walls.
    EXPECT_GT(brick, size_t(w * h / 20)) << "the house is in the picture";
    EXPECT_EQ(yellow, 0u);
}

} // namespace
} // namespace quillotest

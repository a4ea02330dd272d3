#include "Core/Library/C2DRepresentationUpdater.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/Auto2DRepresentationImageUpdater.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Library/ElementOfClass.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace {

using namespace zelkcore;
using namespace quillotest;
namespace fs = std::filesystem;

// Pixels of the picture that are drawn at all (alpha above half).
int coveredPixels(const CXImage& image) {
    const std::shared_ptr<CXPixelBuffer>& pixels = image.getNativeImage();
    int count = 0;
    for (int y = 0; pixels && y < pixels->getHeight(); ++y)
        for (int x = 0; x < pixels->getWidth(); ++x)
            if ((pixels->getPixel(x, y) >> 24) > 128)
                ++count;
    return count;
}

size_t roomBoundMeshes() {
    size_t count = 0;
    auto it = Ogre::MeshManager::getSingleton().getResourceIterator();
    while (it.hasMoreElements())
        if (it.getNext()->getName().rfind(C2DRepresentationUpdater::kRoomBoundMeshStem, 0) == 0)
            ++count;
    return count;
}

// A document with a box of 2 x 1 x 0.5 standing as furniture in its ground storey, from a mesh
// file of the user's.
class ProductPictures : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        writeMeshFile("picture_box.mesh", boxData({-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.5f}), true);
        box = CFurniture::create(p.ground, "picture_box.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
        ASSERT_TRUE(box);
        p.ground->addProduct(box.get());
        box->moveTo(Ogre::Vector3(5.0f, 3.0f, 0.0f), false);
        p.endPass();
    }
    void TearDown() override {
        box.reset();
        CXNamedImages::releaseUnreferenced();
        CXNamedBezierPathes::releaseUnreferenced();
        CXOgreLockGuard lock;
        if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(
                "picture_box.mesh", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
            Ogre::MeshManager::getSingleton().remove(mesh);
        fs::remove(userMeshPath("picture_box.mesh"));
    }
    // The camera the preview scene frames the product with, released with the scene.
    struct Framing {
        float width = 0, height = 0;
        Ogre::Vector3 position, look;
        bool orthographic = false;
    };
    static bool frame(CObjPointer<CProduct> product, const Ogre::Vector3& direction, Framing& out) {
        CObjPointer<CProject> project;
        std::unique_ptr<CWalkman> walkman;
        if (!C2DRepresentationUpdater::prepareSceneForScreenshot(product, true, direction, project, walkman) ||
            !walkman || !walkman->getWalkmanCamera())
            return false;
        const Ogre::Camera* camera = walkman->getWalkmanCamera();
        out.width = camera->getOrthoWindowWidth();
        out.height = camera->getOrthoWindowHeight();
        out.position = camera->getDerivedPosition();
        out.look = camera->getDerivedDirection();
        out.orthographic = camera->getProjectionType() == Ogre::PT_ORTHOGRAPHIC;
        CXOgreLockGuard lock;
        walkman.reset();
        project.reset();
        return true;
    }

    CommandsTestProject p;
    CObjPointer<CFurniture> box;
};

TEST_F(ProductPictures, theCameraFramesTheCopyAlongAnAxisByItsOwnBoundAndOtherwiseByItsBox) {
    box->setPlacementData(CPlacement(box->getLocation(), box->getDirection(), Ogre::Vector3(1.5f, 1.0f, 1.0f)));
    struct Case {
        Ogre::Vector3 direction;
        float width, height;
    };
    // Down on the plan the plan bound 2 x 1 times the scale; across, the copy's world box (3 x 1
    // at the origin), as the elevation along y gives the width and the height.
    for (const Case& c : {Case{Ogre::Vector3::UNIT_Z, 3.0f, 1.0f}, Case{Ogre::Vector3(0.6f, 0.8f, 0.0f), 3.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.direction);
        Framing framing;
        ASSERT_TRUE(frame(box.get(), c.direction, framing));
        EXPECT_TRUE(framing.orthographic);
        EXPECT_NEAR(framing.width, c.width, 1e-3f);
        EXPECT_NEAR(framing.height, c.height, 1e-3f);
        // The camera stands on the direction's side of the copy's centre and looks back at it.
        EXPECT_LT(framing.look.angleBetween(-c.direction).valueDegrees(), 0.1f);
        EXPECT_GT((framing.position - Ogre::Vector3(0, 0, 0.25f)).dotProduct(c.direction), 0.0f);
    }
    // The user's product stayed where it was, alone in its storey.
    EXPECT_EQ(box->getLocation(), Ogre::Vector3(5.0f, 3.0f, 0.0f));
    EXPECT_EQ(box->getParent(), p.ground);
    EXPECT_EQ(p.ground->getProducts().size(), 1u);
}

TEST_F(ProductPictures, aScreenshotIsARenderOfTheCopyRegisteredUnderItsNameOrWrittenAsAFile) {
    std::shared_ptr<CXImage> image;
    ASSERT_TRUE(C2DRepresentationUpdater::makeProductScreenshotImage(box.get(), true, "box_shot.png", CXSize(64, 32),
                                                                     Ogre::Vector3::UNIT_Z, &image));
    ASSERT_TRUE(image && image->getNativeImage());
    EXPECT_EQ(image->getSize(), CXSize(64, 32));
    EXPECT_EQ(CXNamedImages::find("box_shot.png"), image);
    // The box fills the frame, which has its proportions; the rest is clear.
    EXPECT_GT(coveredPixels(*image), 64 * 32 * 3 / 4);

    // A new picture under a registered name reaches whoever holds the registered one.
    std::shared_ptr<CXImage> again;
    ASSERT_TRUE(C2DRepresentationUpdater::makeProductScreenshotImage(box.get(), true, "box_shot.png", CXSize(16, 16),
                                                                     Ogre::Vector3::UNIT_Z, &again));
    EXPECT_EQ(again, image);
    EXPECT_EQ(image->getSize(), CXSize(16, 16));

    const std::string file = CResourceLocator::constructTempUserPath(CResourceLocator::Images, "box_shot_file.png");
    fs::remove(file);
    EXPECT_TRUE(C2DRepresentationUpdater::makeProductScreenshotImage(box.get(), true, "box_shot_file.png",
                                                                     CXSize(32, 32), Ogre::Vector3::UNIT_Z));
    CXImage read;
    EXPECT_TRUE(read.initWithContentsOfFile(file));
    EXPECT_EQ(read.getSize(), CXSize(32, 32));
    fs::remove(file);

    std::shared_ptr<CXData> data = C2DRepresentationUpdater::makeProductScreenshotAsData(
        box.get(), true, "unused", CXSize(24, 24), Ogre::Vector3::NEGATIVE_UNIT_Y);
    ASSERT_TRUE(data);
    ASSERT_GT(data->length(), 8u);
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()) + 1, 3), "PNG");
}

TEST_F(ProductPictures, sizesOfNoPixelsNotANumberOrBeyondTheLimitMakeNoPicture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const CXSize size : {CXSize(0, 64), CXSize(64, 0), CXSize(nan, 64), CXSize(64, nan), CXSize(4097, 16),
                              CXSize(16, 5000), CXSize(-8, 8)}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        std::shared_ptr<CXImage> image;
        EXPECT_FALSE(C2DRepresentationUpdater::makeProductScreenshotImage(box.get(), true, "refused.png", size,
                                                                          Ogre::Vector3::UNIT_Z, &image));
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(C2DRepresentationUpdater::makeProductScreenshotAsData(box.get(), true, "refused", size,
                                                                        Ogre::Vector3::UNIT_Z),
                  nullptr);
        CObjPointer<CProject> project;
        EXPECT_EQ(C2DRepresentationUpdater::makeProduct2DPreviewImage(project, box.get(), 0.0f, size), nullptr);
    }
    EXPECT_EQ(CXNamedImages::find("refused.png"), nullptr);
    // The largest side allowed is made.
    EXPECT_TRUE(C2DRepresentationUpdater::isPictureSize(CXSize(4096, 1)));
}

TEST_F(ProductPictures, classesWithoutAPreviewCopyGetNoPictureAndLeaveTheProjectAsItWas) {
    for (const EClassIdentification classId : {ECI_Wall, ECI_Element, ECI_Sprite}) {
        SCOPED_TRACE(classId);
        CObjPointer<ElementOfClass> product(new ElementOfClass(classId, p.ground));
        p.ground->addProduct(product.get());
        std::shared_ptr<CXImage> image = std::make_shared<CXImage>();
        EXPECT_FALSE(C2DRepresentationUpdater::makeProductScreenshotImage(product.get(), true, "other.png",
                                                                          CXSize(16, 16), Ogre::Vector3::UNIT_Z,
                                                                          &image));
        EXPECT_EQ(image, nullptr);
        CObjPointer<CProduct> shown(product.get());
        CObjPointer<CProject> project;
        std::unique_ptr<CWalkman> walkman;
        EXPECT_FALSE(
            C2DRepresentationUpdater::prepareSceneForScreenshot(shown, true, Ogre::Vector3::UNIT_Z, project, walkman));
        EXPECT_EQ(shown, product.get());
        EXPECT_EQ(product->getParent(), p.ground);
        p.ground->removeProduct(product.get());
    }
    EXPECT_EQ(CXNamedImages::find("other.png"), nullptr);
    EXPECT_FALSE(C2DRepresentationUpdater::makeProductScreenshotImage(nullptr, true, "none.png", CXSize(8, 8),
                                                                      Ogre::Vector3::UNIT_Z));
    EXPECT_FALSE(C2DRepresentationUpdater::makeProductScreenshotImage(box.get(), true, "", CXSize(8, 8),
                                                                      Ogre::Vector3::UNIT_Z));
    EXPECT_EQ(p.ground->getProducts().size(), 1u);
}

TEST_F(ProductPictures, aRoomSlabIsShownAsATexturedQuadOfItsSizeWhichGoesWithThePicture) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 3, 2));
    CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3::ZERO, shape);
    ASSERT_TRUE(slab);
    p.ground->addProduct(slab.get());
    const size_t before = roomBoundMeshes();

    CObjPointer<CProduct> shown(slab.get());
    CObjPointer<CProject> project;
    std::unique_ptr<CWalkman> walkman;
    ASSERT_TRUE(C2DRepresentationUpdater::prepareSceneForScreenshot(shown, true, Ogre::Vector3::UNIT_Z, project,
                                                                    walkman));
    ASSERT_TRUE(shown && shown.get() != slab.get());
    EXPECT_EQ(shown->getClassId(), ECI_Furniture);
    const CRepresentation* model = shown->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    ASSERT_TRUE(model && !model->getItems().empty());
    const Ogre::MeshPtr quad = model->getItems().front()->get3DMesh();
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->getName().rfind("roomBound", 0), 0u);
    EXPECT_EQ(quad->getBounds().getSize(), Ogre::Vector3(3.0f, 2.0f, 0.0f));
    EXPECT_EQ(model->getItems().front()->getFlags() & 0x4u, 0u);
    EXPECT_EQ(roomBoundMeshes(), before + 1);
    {
        CXOgreLockGuard lock;
        walkman.reset();
        project.reset();
    }
    C2DRepresentationUpdater::removeSubstituteMesh(shown.get());
    EXPECT_EQ(roomBoundMeshes(), before);

    // Every picture of a slab takes its quad away again.
    std::shared_ptr<CXImage> image;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(C2DRepresentationUpdater::makeProductScreenshotImage(slab.get(), true, "slab_shot.png",
                                                                         CXSize(30, 20), Ogre::Vector3::UNIT_Z,
                                                                         &image));
    EXPECT_EQ(roomBoundMeshes(), before);
    EXPECT_GT(coveredPixels(*image), 30 * 20 * 3 / 4);

    // A slab outside any structure has nothing to stand its quad in.
    CObjPointer<CRoomSlab> loose = CRoomSlab::createSlabFromShape(nullptr, ERST_Floor, Ogre::Vector3::ZERO, shape);
    ASSERT_TRUE(loose);
    loose->setParent(nullptr);
    CObjPointer<CProduct> looseShown(loose.get());
    EXPECT_FALSE(C2DRepresentationUpdater::prepareSceneForScreenshot(looseShown, true, Ogre::Vector3::UNIT_Z, project,
                                                                     walkman));
    EXPECT_EQ(roomBoundMeshes(), before);
    p.ground->removeProduct(slab.get());
}

TEST_F(ProductPictures, thePlanPreviewDrawsACopyAloneInAPreviewProjectTheCallerMayKeep) {
    CObjPointer<CProject> project;
    std::shared_ptr<CXImage> image =
        C2DRepresentationUpdater::makeProduct2DPreviewImage(project, box.get(), 0.0f, CXSize(40, 20));
    ASSERT_TRUE(image && image->getNativeImage());
    ASSERT_TRUE(project);
    EXPECT_EQ(image->getSize(), CXSize(40, 20));
    EXPECT_GT(coveredPixels(*image), 0);
    CProject* kept = project.get();
    // With a margin the symbol takes less of the same picture; the project is used again.
    std::shared_ptr<CXImage> wider =
        C2DRepresentationUpdater::makeProduct2DPreviewImage(project, box.get(), 0.5f, CXSize(40, 20));
    ASSERT_TRUE(wider);
    EXPECT_EQ(project.get(), kept);
    EXPECT_TRUE(project->getCurrentSpatialStructurePtr(PLAN_VIEW)->getProducts().empty());
    EXPECT_EQ(box->getParent(), p.ground);
    EXPECT_EQ(p.ground->getProducts().size(), 1u);
    CXOgreLockGuard lock;
    project.reset();
}

TEST_F(ProductPictures, theVectorOutlineOfTheMeshIsRegisteredUnderItsName) {
    std::shared_ptr<CXBezierPath> outline =
        C2DRepresentationUpdater::makeProduct2DVectorRepresentation(box.get(), "box_outline.svg");
    ASSERT_TRUE(outline && !outline->isEmpty());
    EXPECT_EQ(CXNamedBezierPathes::find("box_outline.svg"), outline);
    const CXRect bounds = outline->getBounds();
    EXPECT_NEAR(bounds.size.width, 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.size.height, 1.0f, 1e-3f);
    CObjPointer<ElementOfClass> other(new ElementOfClass(ECI_Wall));
    EXPECT_EQ(C2DRepresentationUpdater::makeProduct2DVectorRepresentation(other.get(), "none.svg"), nullptr);
    EXPECT_EQ(C2DRepresentationUpdater::makeProduct2DVectorRepresentation(nullptr, "none.svg"), nullptr);
}

// The automatic raster picture of a product is now rendered: its item shows a picture of the
// size asked for.
TEST_F(ProductPictures, theAutomaticRasterPictureIsRenderedIntoItsItem) {
    CRepresentation* plan = box->createRepresentation(PLAN_VIEW, 1.0f);
    ASSERT_NE(plan, nullptr);
    CRepresentItem* item = plan->getAutoRepresentItem(ERIT_Image, false, true);
    ASSERT_NE(item, nullptr);
    item->setName("box_auto.png");
    auto* raster = dynamic_cast<CRepresentItemImage*>(item);
    ASSERT_NE(raster, nullptr);
    Auto2DRepresentationImageUpdater* updater = p.project->get2DRepresentationImageUpdater();
    ASSERT_NE(updater, nullptr);
    ASSERT_TRUE(updater->updateRepresentationItem(item, box.get(), CXSize(48, 24), PLAN_VIEW, Ogre::Vector3::UNIT_Z));
    const std::shared_ptr<CXImage> image = raster->get2DImage();
    ASSERT_TRUE(image && image->getNativeImage());
    EXPECT_EQ(image->getSize(), CXSize(48, 24));
    EXPECT_GT(coveredPixels(*image), 48 * 24 * 3 / 4);
    EXPECT_TRUE(box->hasStateFlags(0x80000));
}

} // namespace

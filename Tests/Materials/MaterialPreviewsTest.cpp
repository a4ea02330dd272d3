// Material previews: the flat preview element's grid, the preview files and their queue, and the
// chain that renders one material a pass of the main loop.
#include <OgreEntity.h>
#include <OgreHardwareBuffer.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialRenderingElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Support/EngineSuite.h"

namespace fs = std::filesystem;
using zelkcore::CMaterialOrganizer;
using zelkcore::CMaterialRenderingElement;
using zelkcore::CObjPointer;
using zelkcore::CProject;
using zelkcore::CRepresentItem3D;
using zelkcore::CXEventCenter;
using zelkcore::MODEL_VIEW;
using zelkcore::PLAN_VIEW;

namespace {

// Checks the material organizer from three sides: the geometry of the flat element, the names and
// queue of preview files, and the pictures that come out. A fixture object owns a main loop and
// borrows the organizer, whose queue outlasts a single call, so the queue is emptied again after a
// test. Queued materials are rendered while that loop runs, which is why a test that wants
// pictures has to call runUntil. The static scene and render functions work without queue or loop.
// Materials come from one helper, so a picture can be judged by its colour.
class MaterialPreviews : public quillotest::EngineSuite {
protected:
    void SetUp() override {
        // The base class goes first, since the organizer is asked for only once the engine suite
        // is set up.
        EngineSuite::SetUp();
        organizer = CMaterialOrganizer::getOrganizer();
        ASSERT_TRUE(organizer);
    }
    void TearDown() override {
        // The null check matters because gtest calls TearDown even when the assertion in SetUp has
        // failed. Whatever a test left queued would otherwise count in the next test's queue
        // sizes.
        while (organizer && organizer->getPreviewQueueSize() != 0)
            organizer->popFromPreviewQueue();
        // Chains started by a test end on the main queue of its loop.
        main.runUntil([] { return false; }, std::chrono::milliseconds(60));
        CXEventCenter::removeObserver(this);
    }
    // A lit one-pass material of a colour, unknown to the catalog's tree.
    static Ogre::MaterialPtr colour(const std::string& name, const Ogre::ColourValue& value) {
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        // Creating a second material under a taken name makes Ogre throw, so an existing one is
        // handed back. It keeps the colour it was first made with, and the value passed now is
        // ignored; a different colour needs a different name.
        if (Ogre::MaterialPtr old = materials.getByName(name, "Content"))
            return old;
        const Ogre::MaterialPtr material = materials.create(name, "Content");
        // A material fresh from the manager already has one technique with one pass, so index 0 is
        // valid for both.
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // With lighting off, the picture does not depend on the lamps of a scene. The same value
        // goes into ambient, diffuse and self-illumination, so it makes no difference which of the
        // three is drawn.
        pass->setLightingEnabled(false);
        pass->setAmbient(value);
        pass->setDiffuse(value);
        pass->setSelfIllumination(value);
        return material;
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so TearDown can still
    // run it to let chains finish.
    quillotest::ScopedMainLoop main;
    // Borrowed from getOrganizer and not deleted here; null until SetUp has run.
    CMaterialOrganizer* organizer = nullptr;
};

// The grid's vertices, read back from the mesh: position, normal, texture coordinates.
std::vector<float> vertexFloats(const Ogre::MeshPtr& mesh) {
    // Reads binding 0 of the shared vertex data, so the mesh must have shared vertices. The whole
    // buffer is copied: 25 vertices of 32 bytes are 800 bytes, or 200 floats, eight to a vertex.
    const Ogre::HardwareVertexBufferSharedPtr buffer = mesh->sharedVertexData->vertexBufferBinding->getBuffer(0);
    std::vector<float> values(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), values.data());
    return values;
}

// Takes the indices of the first submesh as 16-bit values, so a mesh with 32-bit indices would be
// misread. The length comes from indexCount, and reading starts at the beginning of the buffer: 96
// indices are 192 bytes.
std::vector<uint16_t> indexValues(const Ogre::MeshPtr& mesh) {
    const Ogre::HardwareIndexBufferSharedPtr buffer = mesh->getSubMesh(0)->indexData->indexBuffer;
    std::vector<uint16_t> values(mesh->getSubMesh(0)->indexData->indexCount);
    buffer->readData(0, values.size() * sizeof(uint16_t), values.data());
    return values;
}

} // namespace

// Builds the element twice in a real structure, then reads its buffers back from the hardware.
// Both the stored normals and the winding of the triangles are checked, because lighting uses the
// first and culling the second, and either can be wrong alone.
TEST_F(MaterialPreviews, theFlatElementIsAFiveByFiveGridFacingMinusY) {
    auto project = std::make_unique<CProject>(nullptr);
    zelkcore::CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    ASSERT_TRUE(structure);
    CObjPointer<CMaterialRenderingElement> flat(new CMaterialRenderingElement(structure, true));
    structure->insertProduct(flat.get(), nullptr);
    // No material has been chosen yet, so the face answers with the name of Ogre's built-in white.
    EXPECT_EQ(flat->getMaterialNameAt(0), "BaseWhite");

    flat->updateRepresentation(MODEL_VIEW);
    Ogre::Entity* first = flat->getEntity(0);
    ASSERT_TRUE(first);
    flat->updateRepresentation(PLAN_VIEW);
    // Comparing the entity pointer shows that nothing was rebuilt; an equal but new entity would
    // fail.
    EXPECT_EQ(flat->getEntity(0), first) << "a plan kind leaves the element as it was";
    flat->updateRepresentation(MODEL_VIEW);
    zelkcore::CRepresentation* model = flat->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    ASSERT_TRUE(model);
    // The second model rebuild has to replace the first item. Had it been appended, there would be
    // two items here and two overlapping grids in the view.
    ASSERT_EQ(model->getItems().size(), 1u) << "two rebuilds leave one item";
    const auto* item = dynamic_cast<const CRepresentItem3D*>(model->getItems().front().get());
    ASSERT_TRUE(item && item->get3DMesh());
    const Ogre::MeshPtr mesh = item->get3DMesh();
    EXPECT_EQ(mesh->getGroup(), "MREs");
    ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
    EXPECT_TRUE(mesh->getSubMesh(0)->useSharedVertices);
    ASSERT_EQ(mesh->sharedVertexData->vertexCount, 25u);
    // Three floats of position, three of normal and two of texture coordinates make 8 * 4 = 32
    // bytes. The stride of 8 floats in the index sums below rests on this layout.
    EXPECT_EQ(mesh->sharedVertexData->vertexDeclaration->getVertexSize(0), 32u);
    EXPECT_EQ(flat->getEntitiesCount(), 1);

    const std::vector<float> v = vertexFloats(mesh);
    // Rows run along z and columns along x in steps of a quarter. u follows x, while the other
    // coordinate is 1 - z, so the top of an image lands at z = 1. The last entry is an inner
    // vertex, which catches a grid with right corners but uneven steps.
    const struct {
        int row, column;
        float x, z, u, vCoordinate;
    } corners[] = {{0, 0, 0.0f, 0.0f, 0.0f, 1.0f}, {0, 4, 1.0f, 0.0f, 1.0f, 1.0f}, {4, 0, 0.0f, 1.0f, 0.0f, 0.0f},
                   {4, 4, 1.0f, 1.0f, 1.0f, 0.0f}, {2, 1, 0.25f, 0.5f, 0.25f, 0.5f}};
    for (const auto& c : corners) {
        // Vertices are stored row by row. Row 2, column 1 is vertex 11 and starts at float 88; row
        // 4, column 4 is vertex 24 and starts at 192, the last eight of the 200 floats.
        const float* p = &v[size_t(5 * c.row + c.column) * 8];
        EXPECT_FLOAT_EQ(p[0], c.x);
        EXPECT_FLOAT_EQ(p[1], 0.0f);
        EXPECT_FLOAT_EQ(p[2], c.z);
        EXPECT_FLOAT_EQ(p[6], c.u) << c.row << "," << c.column;
        EXPECT_FLOAT_EQ(p[7], c.vCoordinate) << c.row << "," << c.column;
    }
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(Ogre::Vector3(v[i * 8 + 3], v[i * 8 + 4], v[i * 8 + 5]), Ogre::Vector3::NEGATIVE_UNIT_Y);

    const std::vector<uint16_t> indices = indexValues(mesh);
    // Four by four cells of two triangles with three indices each: 16 * 2 * 3 = 96.
    ASSERT_EQ(indices.size(), 96u) << "32 triangles";
    for (size_t t = 0; t < indices.size(); t += 3) {
        // Maps a place in the index list to the position of its vertex, skipping the normal and
        // texture coordinates by the stride of 8.
        auto at = [&](size_t k) { return Ogre::Vector3(v[indices[k] * 8], v[indices[k] * 8 + 1], v[indices[k] * 8 + 2]); };
        // The cross product of two edges gives the side from which the corners run
        // counter-clockwise. For (0,0,0), (1,0,0), (0,0,1) it is (0,-1,0). A triangle without area
        // gives zero and fails the strict comparison too.
        const Ogre::Vector3 normal = (at(t + 1) - at(t)).crossProduct(at(t + 2) - at(t));
        EXPECT_LT(normal.y, 0.0f) << "triangle " << t / 3 << " faces -Y";
    }
    // The element is taken out while the project that the structure was obtained from is still
    // alive. The local reference also goes first, since flat is declared after project.
    structure->removeProduct(flat.get());
}

// An empty expected path stands for a refused name. Material suffixes are cut from the end, even
// two in a row, as in Oak/0/_reflection. Two dots are refused where they are a path step of their
// own, but stay legal inside a name such as a..b.
TEST_F(MaterialPreviews, previewFilesAreNamedWithoutSuffixesAndStayInsideTheFolder) {
    const std::string folder = CMaterialOrganizer::getPreviewsPath();
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"Bricks/Red", folder + "/Bricks/Red.png"},
        {"{6ea97e2d-867d-714d-80b5-b8885ce48512}/no_cull", folder + "/{6ea97e2d-867d-714d-80b5-b8885ce48512}.png"},
        {"Oak/0/_reflection", folder + "/Oak.png"},
        {"a..b", folder + "/a..b.png"},
        {"../escape", ""},
        {"Bricks/../../escape", ""},
        {"/etc/passwd", ""},
        {"back\\slash", ""},
        {"line\nbreak", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMaterialOrganizer::getPreviewPathName(c.name), c.path) << c.name;

    // A refused name is never queued.
    organizer->queueMaterialForPreviewGeneration(colour("../escape", Ogre::ColourValue::Red), true, false);
    // The call above asks for force, so a preview that already exists cannot be the reason why the
    // queue stayed empty.
    EXPECT_EQ(organizer->getPreviewQueueSize(), 0u);
}

// The loop is not run here, so the sizes change through the calls alone. Red, red and blue without
// duplicates give two entries; red once more with duplicates allowed gives three.
TEST_F(MaterialPreviews, theQueueHoldsAMaterialOnceUnlessDuplicatesAreAllowed) {
    const Ogre::MaterialPtr red = colour("MaterialPreviews/queueRed", Ogre::ColourValue::Red);
    const Ogre::MaterialPtr blue = colour("MaterialPreviews/queueBlue", Ogre::ColourValue::Blue);
    // Without force a material is queued only while its preview file is missing, so the counts
    // below need a folder without files for these two names.
    organizer->queueMaterialForPreviewGeneration(red, false, false);
    organizer->queueMaterialForPreviewGeneration(red, false, false);
    organizer->queueMaterialForPreviewGeneration(blue, false, false);
    EXPECT_EQ(organizer->getPreviewQueueSize(), 2u);
    organizer->queueMaterialForPreviewGeneration(red, false, true);
    EXPECT_EQ(organizer->getPreviewQueueSize(), 3u);
    // Reading the front takes nothing off the queue; the size is still three further down.
    EXPECT_EQ(organizer->frontOfPreviewQueue(), red);

    // The same type again keeps the queue and the folder.
    fs::create_directories(CMaterialOrganizer::getPreviewsPath());
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // type is set.
    std::ofstream(CMaterialOrganizer::getPreviewsPath() + "/keep.png") << "x";
    organizer->setPreviewType(organizer->getPreviewType());
    EXPECT_EQ(organizer->getPreviewQueueSize(), 3u);
    EXPECT_TRUE(fs::exists(CMaterialOrganizer::getPreviewsPath() + "/keep.png"));

    // A preview that exists is not queued again without force.
    while (organizer->getPreviewQueueSize() != 0)
        organizer->popFromPreviewQueue();
    const std::string path = CMaterialOrganizer::getPreviewPathName(red->getName());
    // The material's name contains a slash, so its file lies in a subfolder, and an output stream
    // does not create folders.
    fs::create_directories(fs::path(path).parent_path());
    // The content is no picture on purpose: the file's existence alone decides whether the
    // material is queued.
    std::ofstream(path) << "not rendered";
    organizer->queueMaterialForPreviewGeneration(red, false, false);
    EXPECT_EQ(organizer->getPreviewQueueSize(), 0u);
    organizer->queueMaterialForPreviewGeneration(red, true, false);
    EXPECT_EQ(organizer->getPreviewQueueSize(), 1u);
    organizer->popFromPreviewQueue();
    // A file left behind would make a later run in the same folder skip red at its first calls and
    // count one entry instead of two.
    fs::remove(path);
}

// The flat preview type renders two materials one pass of the loop at a time, each notified once
// with its name, into 256-pixel PNG files that show the material.
TEST_F(MaterialPreviews, oneChainRendersTheQueueOneMaterialAPass) {
    // The type is set before anything is rendered, because changing it deletes the finished
    // previews, as the end of this test shows.
    organizer->setPreviewType(zelkcore::MPT_Flat);
    const Ogre::MaterialPtr red = colour("MaterialPreviews/renderRed", Ogre::ColourValue::Red);
    const Ogre::MaterialPtr green = colour("MaterialPreviews/renderGreen", Ogre::ColourValue::Green);
    std::vector<std::string> notified;
    // A notification without the key is noted as a question mark and fails the comparison of
    // names, whereas a bare at would throw inside the callback.
    CXEventCenter::addUserInfoObserver(
        this, [&](const CXEventCenter::UserInfo& info) { notified.push_back(info.count("MaterialId") ? info.at("MaterialId") : "?"); },
        "Material Preview Generated");

    organizer->queueMaterialForPreviewGeneration(red, true, false);
    organizer->queueMaterialForPreviewGeneration(green, true, false);
    // Stops as soon as one material has left the queue. Its notification must have arrived by
    // then, and the second one must not, which tells one material a pass from a loop over the
    // whole queue.
    ASSERT_TRUE(main.runUntil([&] { return organizer->getPreviewQueueSize() == 1; }));
    EXPECT_EQ(notified, std::vector<std::string>{red->getName()}) << "one material, not the whole queue";
    ASSERT_TRUE(main.runUntil([&] { return organizer->getPreviewQueueSize() == 0; }));
    // The condition is never true, so the loop runs for the whole time given. A repeated or late
    // notification would show up in the list compared next.
    main.runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(notified, (std::vector<std::string>{red->getName(), green->getName()}));

    // The number is the index into the colour value: 0 is red and 1 is green.
    for (const auto& [material, channel] : {std::pair{red, 0}, std::pair{green, 1}}) {
        const std::string path = CMaterialOrganizer::getPreviewPathName(material->getName());
        ASSERT_TRUE(fs::exists(path)) << path;
        Ogre::Image image;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The stream reads the string's own memory and is told not to free it, so bytes must
        // outlive the stream; being declared earlier, it does.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size(), false));
        image.load(stream, "png");
        EXPECT_EQ(image.getWidth(), 256u);
        EXPECT_EQ(image.getHeight(), 256u);
        const Ogre::ColourValue centre = image.getColourAt(128, 128, 0);
        EXPECT_GT(centre[channel], 0.8f) << material->getName() << " shows its colour in the middle";
        // Low blue rules out a white picture, which would pass the check of the material's own
        // channel.
        EXPECT_LT(centre[2], 0.2f);
        EXPECT_TRUE(organizer->getMaterialPreview(material, false, false)) << "the file loads as a preview";
    }
    organizer->setPreviewType(zelkcore::MPT_Sphere);
    EXPECT_FALSE(fs::exists(CMaterialOrganizer::getPreviewPathName(red->getName()))) << "a new type drops the previews";
}

// Every preview type shows the material in the middle of its picture: the sphere, the turned cube
// and the flat square, each a scene of its own in a fresh project.
TEST_F(MaterialPreviews, everyPreviewTypeShowsTheMaterialInTheMiddle) {
    const Ogre::MaterialPtr red = colour("MaterialPreviews/typesRed", Ogre::ColourValue::Red);
    for (zelkcore::EMaterialPreviewType type : {zelkcore::MPT_Sphere, zelkcore::MPT_Cube, zelkcore::MPT_Flat}) {
        // A fresh project for each type keeps the shape of the previous round out of the picture;
        // exactly one product is expected in it.
        auto project = std::make_unique<CProject>(nullptr);
        ASSERT_TRUE(CMaterialOrganizer::setupMaterialPreviewScene(project.get(), type)) << type;
        ASSERT_EQ(project->getCurrentSpatialStructurePtr(PLAN_VIEW)->getProducts().size(), 1u) << type;
        const std::string path = CMaterialOrganizer::getPreviewPathName(red->getName());
        // Removing an older file first means that a file read below was written by this very call.
        fs::remove(path);
        ASSERT_TRUE(CMaterialOrganizer::generatePreviewForMaterial(project.get(), red)) << type;
        Ogre::Image image;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size(), false));
        image.load(stream, "png");
        ASSERT_EQ(image.getWidth(), 256u);
        const Ogre::ColourValue centre = image.getColourAt(128, 128, 0);
        EXPECT_GT(centre.r, 0.8f) << "type " << type;
        EXPECT_LT(centre.g, 0.2f) << "type " << type;
        // The picture keeps an alpha channel, and the shape must leave the corner free even for
        // the flat square.
        EXPECT_LT(image.getColourAt(2, 2, 0).a, 0.1f) << "type " << type << ": the corner is background";
        fs::remove(path);
    }
    // Without a project both functions report failure through their result.
    EXPECT_FALSE(CMaterialOrganizer::setupMaterialPreviewScene(nullptr, zelkcore::MPT_Flat));
    EXPECT_FALSE(CMaterialOrganizer::generatePreviewForMaterial(nullptr, red));
}

// The base materials that images and colours become materials from ship with the effects: an
// opaque one with a texture unit for the image, and a blending one.
TEST_F(MaterialPreviews, theOpaqueAndTheTransparentBaseMaterialsShipWithTheEffects) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const Ogre::MaterialPtr opaque =
        materials.getByName("fx/PreviewMaterial", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    ASSERT_TRUE(opaque);
    const Ogre::Pass* pass = opaque->getTechnique(0)->getPass(0);
    EXPECT_TRUE(pass->getLightingEnabled());
    EXPECT_TRUE(pass->getDepthWriteEnabled());
    // Ogre answers this from the blend factors of the pass, not from the alpha of its colours or
    // texture.
    EXPECT_FALSE(pass->isTransparent());
    EXPECT_EQ(pass->getNumTextureUnitStates(), 1u);
    const Ogre::MaterialPtr transparent =
        materials.getByName("fx/MaterialWithTransparency", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    ASSERT_TRUE(transparent);
    EXPECT_TRUE(transparent->getTechnique(0)->getPass(0)->isTransparent());
}

// The materials elements give their faces by name: a wall's top and joints, a slab's pane and the
// stand-in of a missing mesh. Were one missing, the engine would draw those faces plain white.
TEST_F(MaterialPreviews, theMaterialsElementsNameForTheirFacesShipWithTheEffects) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (const char* name : {"fx/9001_cream_matte_paint", "fx/clean_glass", "fx/ElementMissingMaterial"}) {
        // Puts the material's name into any failure message of this round, since the checks below
        // do not print it.
        SCOPED_TRACE(name);
        const Ogre::MaterialPtr material =
            materials.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        ASSERT_TRUE(material);
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        EXPECT_TRUE(pass->getLightingEnabled());
        // Only the pane lets the rooms under it show.
        EXPECT_EQ(pass->isTransparent(), std::string(name) == "fx/clean_glass");
    }
}

// The editors' scratch copy: a clone of the chosen material with its names, replaced by the next
// choice, kept when the choice does not exist.
TEST_F(MaterialPreviews, theScratchCopyClonesTheChosenMaterialWithItsNames) {
    const Ogre::MaterialPtr red = colour("MaterialPreviews/scratchRed", Ogre::ColourValue::Red);
    const Ogre::MaterialPtr blue = colour("MaterialPreviews/scratchBlue", Ogre::ColourValue::Blue);
    // The quotation marks belong to the stored values, so the copy has to return them unchanged.
    zelkcore::CMaterialAttributes names;
    names.m_fullNames = "\"Paint/Red\"";
    names.m_legacyNames = "\"Red paint\"";
    names.m_flags = zelkcore::CMaterialAttributes::kReadOnly;
    zelkcore::CMaterialAttributes::set(red.get(), names);

    ASSERT_TRUE(organizer->initPreviewMaterialFromMaterial(red->getName()));
    Ogre::MaterialPtr scratch = organizer->getPreviewMaterial();
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->getName(), "preview/mat01");
    EXPECT_NE(scratch, red);
    // The ambient colour serves as the mark of the material that was cloned.
    EXPECT_EQ(scratch->getTechnique(0)->getPass(0)->getAmbient(), Ogre::ColourValue::Red);
    EXPECT_EQ(zelkcore::CMaterialAttributes::get(scratch.get()).m_fullNames, "\"Paint/Red\"");
    EXPECT_EQ(zelkcore::CMaterialAttributes::get(scratch.get()).m_legacyNames, "\"Red paint\"");

    ASSERT_TRUE(organizer->initPreviewMaterialFromMaterial(blue->getName()));
    // The copy is fetched again because a new choice replaces it; the pointer held so far may
    // still lead to the red clone.
    scratch = organizer->getPreviewMaterial();
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->getTechnique(0)->getPass(0)->getAmbient(), Ogre::ColourValue::Blue);
    // Blue was given no attributes, so names found here could only have been left over from red.
    EXPECT_TRUE(zelkcore::CMaterialAttributes::get(scratch.get()).m_fullNames.empty()) << "no names of the earlier one";

    EXPECT_FALSE(organizer->initPreviewMaterialFromMaterial("MaterialPreviews/none"));
    // A name that does not exist is turned down before the current copy is touched, so an editor
    // keeps what it was showing.
    EXPECT_EQ(organizer->getPreviewMaterial(), scratch);
    organizer->removePreviewMaterial();
    EXPECT_FALSE(organizer->getPreviewMaterial());
}

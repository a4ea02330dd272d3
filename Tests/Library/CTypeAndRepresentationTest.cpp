/*
 * Checks the model behind the type and representation dialog, from picking the product out of the
 * selection to applying or cancelling the edits, along with the rotation slider and the preview
 * scene helpers. The chair tests follow one path: addChair writes a mesh file and selects the
 * furniture made from it, openModel builds the model on that selection, changed fields and
 * flipAxis stand for the user's edits, and apply followed by endPass makes the undo step. Results
 * are compared as document text, file bytes or bounding boxes.
 */
#include "Core/Library/CTypeAndRepresentation.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CCommonPreviewUtils.h"
#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRotator.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/View3D/CColorLine3D.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/Walls/CWindow.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>
#include <pplx/pplxtasks.h>

#include <cmath>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace zelkcore;
using namespace quillotest;
namespace fs = std::filesystem;

TEST(CRotator, slidersSnapToQuarterTurnsWithinTwoDegrees) {
    // Slider value s stands for pi * (1 - 2s), so 0 is pi, 0.5 is 0 and 1 is -pi. 0.255 gives 88.2
    // degrees, 1.8 from a quarter turn, and snaps to it; 0.26 gives 86.4, 3.6 away, and stays.
    EXPECT_FLOAT_EQ(CRotator::slider2radians(0.255f), float(M_PI / 2.0));
    EXPECT_NEAR(CRotator::slider2radians(0.26f), 0.48 * M_PI, 1e-5);
    EXPECT_FLOAT_EQ(CRotator::slider2radians(0.0f), float(M_PI));
    EXPECT_FLOAT_EQ(CRotator::slider2radians(7.0f), float(-M_PI)) << "clamped to the slider's end";
    EXPECT_TRUE(std::isfinite(CRotator::slider2radians(NAN)));
    EXPECT_NEAR(CRotator::radians2slider(float(M_PI)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(CRotator::radians2slider(0.0f), 0.5f);
    const CRotator up(Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE((up.getQuaternion() * Ogre::Vector3::UNIT_Y).positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f));
}

TEST(CTypeAndRepresentation, boxSidesAndTheOriginTheyKeep) {
    const Ogre::AxisAlignedBox box(-0.5f, 0.0f, 0.0f, 0.5f, 1.0f, 2.0f);
    // Two bits per axis tell which sides the point lies at: 1 and 2 for the lower and upper x
    // side, 4 and 8 for y, 16 and 32 for z. The origin is midway in x but on the lower y and z
    // sides, hence 4 | 16.
    EXPECT_EQ(CTypeAndRepresentation::getBoxSideMask({0, 0, 0}, box, 0.1f), 4 | 16);
    EXPECT_EQ(CTypeAndRepresentation::getBoxSideMask({0.5f, 1.0f, 2.0f}, box, 0.1f), 2 | 8 | 32);
    EXPECT_EQ(CTypeAndRepresentation::getBoxSideMask({0, 0, 0}, box, 0.5f), 0) << "a half is too much";
    EXPECT_EQ(CTypeAndRepresentation::getBoxSideMask({0, 0, 0}, Ogre::AxisAlignedBox::BOX_INFINITE, 0.1f), 0);
    EXPECT_EQ(CTypeAndRepresentation::getBoxSideMask({0.25f, 0.5f, 0.5f}, Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1), 0.25f), 0)
        << "comparisons are strict";

    CTypeAndRepresentation model(nullptr, nullptr);
    struct Case {
        int mask, origin;
    };
    // The origins fit a 3 by 3 by 3 grid counted as x + 3y + 9z, with 0 for lower, 1 for middle
    // and 2 for upper. Mask 4 | 16 is 1 + 0 + 0 = 1, mask 8 is 1 + 6 + 9 = 16, and 2 | 8 | 32 is 2
    // + 6 + 18 = 26. Two opposite sides give 4, the middle of the bottom, and no side at all gives
    // -1.
    for (const Case c : {Case{0, -1}, Case{16 | 32, 4}, Case{1 | 2, 4}, Case{4 | 16, 1}, Case{2 | 8 | 32, 26}, Case{8, 16}}) {
        model.m_glueMask = c.mask;
        EXPECT_EQ(model.getCCenteringCompatibleOrigin(), c.origin) << c.mask;
    }
}

TEST(CTypeAndRepresentation, aLodRequestForTheCurrentSettingStartsNothingAndANewOneCancelsTheOlder) {
    quillotest::ScopedMainLoop loop;
    auto model = std::make_shared<CTypeAndRepresentation>(nullptr, nullptr);
    model->m_enable3DControls = true;
    model->m_item3D = CObjPointer<CRepresentItem3D>(new CRepresentItem3D());
    // This equals the setting the model starts with, so the task is finished on return and nothing
    // is pending.
    EXPECT_TRUE(model->_setLod0Value({ELM_None, -1.0f}).is_done());
    EXPECT_EQ(model->m_lodPending, 0);
    EXPECT_TRUE(model->_setLod0Value({ELM_Manual, NAN}).is_done());
    EXPECT_EQ(model->m_currentLod0.first, ELM_None) << "no number, no request";

    pplx::task<void> older = model->_setLod0Value({ELM_Manual, 0.5f});
    pplx::task<void> newer = model->_setLod0Value({ELM_Manual, 0.3f});
    // Two requests were made but one counts as pending, since the second supersedes the first. The
    // older task still completes, so a caller waiting on it isn't left hanging.
    EXPECT_EQ(model->m_lodPending, 1);
    ASSERT_TRUE(loop.runUntil([&] { return newer.is_done(); }));
    EXPECT_TRUE(older.is_done()) << "requests run one after another";
    EXPECT_EQ(model->m_lodPending, 0);

    // A request outliving its model does nothing.
    pplx::task<void> orphan = model->_setLod0Value({ELM_Manual, 0.2f});
    model.reset();
    EXPECT_TRUE(loop.runUntil([&] { return orphan.is_done(); }));
}

// A project with a chair of a mesh file of the user's, for driving the model as its dialog does.
class TypeAndRepresentation : public EngineSuite {
protected:
    void TearDown() override {
        // The project goes first, so that its scene no longer uses the meshes removed below.
        m_project.reset();
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        // Ogre hands out a cached mesh by name, so a chair.mesh left here would be used by the
        // next test instead of the file it writes. Names that aren't loaded are skipped.
        for (const char* name : {"chair.mesh", "chair.mesh.lod", "chair.mesh.lod.flipX", "chair.mesh.flipX"})
            if (Ogre::MeshPtr mesh = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                meshes.remove(mesh);
        for (const char* name : {"chair.mesh", "chair.mesh.lod", "chair.mesh.lod0config"})
            fs::remove(userMeshPath(name));
    }
    // Makes the project with the chair selected and the undo stack empty, so later canUndo checks
    // speak of the test's own steps. The optional text goes into the lod0config file next to the
    // mesh before the chair is created.
    CObjPointer<CFurniture> addChair(const MeshData& data, const char* lod0config = nullptr) {
        writeMeshFile("chair.mesh", data, true);
        if (lod0config)
            std::ofstream(userMeshPath("chair.mesh.lod0config")) << lod0config;
        m_project = std::make_unique<CommandsTestProject>();
        CObjPointer<CFurniture> chair =
            CFurniture::create(m_project->ground, "chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
        // ASSERT_TRUE returns void and can't be used in a function with a result, so a failure is
        // recorded here and the caller asserts on the pointer again.
        EXPECT_TRUE(chair);
        if (!chair)
            return chair;
        m_project->ground->addProduct(chair.get());
        chair->moveTo(Ogre::Vector3(3.0f, 2.0f, 0.0f), false);
        m_project->select({chair.get()});
        m_project->endPass();
        m_project->stack().removeAllActions();
        return chair;
    }
    // Takes the product from the selection as the dialog does, so something has to be selected
    // first; addChair sees to that.
    std::shared_ptr<CTypeAndRepresentation> openModel() {
        return std::make_shared<CTypeAndRepresentation>(
            m_project->project.get(),
            CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(m_project->project.get()));
    }
    // Reads raw bytes, so files can be compared exactly; a missing file reads as an empty string.
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<CommandsTestProject> m_project;
};

TEST_F(TypeAndRepresentation, aChairFlippedTurnedAndMadeAWindowBecomesAnOpeningWhereItStoodAndUndoGivesItBack) {
    CObjPointer<CFurniture> chair = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(chair);
    // The origin is at a lower corner of the 0.5 by 0.4 box, so the chair at (3, 2) has its centre
    // at (3.25, 2.2). A flip in x about the origin alone would bring it to (2.75, 2.2); the new
    // placement has to make up for that, which the centre comparison below checks.
    const Ogre::Vector3 centre = chair->getGlobalAABB(0).getCenter();
    const std::string before = documentOf(*m_project->project);
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    ASSERT_EQ(model->m_product.get(), chair.get());
    ASSERT_TRUE(model->m_item3D);
    EXPECT_TRUE(model->m_meshSize.positionEquals(Ogre::Vector3(0.5f, 0.4f, 0.9f), 1e-4f));
    EXPECT_EQ(model->m_glueMask, 1 | 4 | 16) << "glued by the sides at its origin";
    EXPECT_FALSE(model->is3DPlacementModified());

    // Applying an unedited model leaves nothing to undo, and the same model can still be edited
    // afterwards.
    model->apply();
    m_project->endPass();
    EXPECT_FALSE(m_project->stack().canUndo()) << "nothing changed, no step";

    ASSERT_TRUE(model->flipAxis(1));
    model->m_rotator.m_angleZ = float(M_PI / 2.0);
    // Flip, quarter turn and new type are collected in the model and take effect together in one
    // apply, hence the single undo at the end.
    model->m_productType = CTypeAndRepresentation::PT_Window;
    EXPECT_TRUE(model->is3DPlacementModified());
    EXPECT_LT(model->get3DPlacementWithFlips(true).m_scale.x, 0.0f) << "an odd flip mirrors the placement";
    model->apply();
    m_project->endPass();

    // The chair has left the storey but lives on through the test's pointer; its replacement is
    // found through the selection, which apply has moved to it.
    EXPECT_EQ(chair->getParent(), nullptr);
    CProduct* made = m_project->project->getSelection()->getMainProduct();
    ASSERT_TRUE(made && made->isKindOf(ECI_SlabOpening));
    const auto* opening = static_cast<CSlabOpening*>(made);
    ASSERT_EQ(opening->getFillings().size(), 1u);
    EXPECT_TRUE(opening->getFillings()[0]->isKindOf(ECI_Window));
    EXPECT_EQ(made->getParent(), m_project->ground);
    const Ogre::Vector3 madeCentre = opening->getFillings()[0]->getGlobalAABB(0).getCenter();
    EXPECT_NEAR(madeCentre.x, centre.x, 0.02f);
    EXPECT_NEAR(madeCentre.y, centre.y, 0.02f);
    const std::string after = documentOf(*m_project->project);
    // Without a difference here, the equality after the undo would prove nothing.
    EXPECT_NE(firstDifference(before, after), "");

    // The dialog of the new opening sees a window.
    EXPECT_EQ(CTypeAndRepresentation::getProductType(made), CTypeAndRepresentation::PT_Window);
    EXPECT_EQ(CTypeAndRepresentation::getRepresentationProduct(made), opening->getFillings()[0].get());

    ASSERT_TRUE(m_project->stack().canUndo());
    m_project->stack().undo();
    EXPECT_EQ(chair->getParent(), m_project->ground);
    EXPECT_EQ(firstDifference(before, documentOf(*m_project->project)), "");
}

TEST_F(TypeAndRepresentation, theLodSliderChangesTheMeshFilesOnlyOnApply) {
    CObjPointer<CFurniture> chair = addChair(sheetData(120, 120), "0.5\n");
    ASSERT_TRUE(chair);
    // After this load chair.mesh.lod exists on disk; its bytes are the reference for both the
    // cancel and the apply below.
    ASSERT_TRUE(CRepresentItem3D::loadMesh("chair.mesh", CRepresentItem::kUseLodMesh));
    ASSERT_TRUE(fs::exists(userMeshPath("chair.mesh.lod")));
    const std::string lodBefore = fileText(userMeshPath("chair.mesh.lod"));
    quillotest::ScopedMainLoop loop;

    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    ASSERT_EQ(model->m_initialLod0, Lod0Setting(ELM_Manual, 0.5f));
    // Each request is waited for before the next is made, so none is superseded, and the last one,
    // 0.3, is in effect.
    for (float value : {0.45f, 0.4f, 0.3f}) {
        pplx::task<void> request = model->_setLod0Value({ELM_Manual, value});
        ASSERT_TRUE(loop.runUntil([&] { return request.is_done(); }));
    }
    EXPECT_EQ(model->m_lodPending, 0);
    EXPECT_LT(model->m_usedVertexCount, model->m_fullVertexCount);
    EXPECT_FLOAT_EQ(model->_getEffectiveLod0Value(), 0.3f);
    // Cancel leaves both files in the 0.5 state, so the second dialog starts from 0.5 again.
    model->cancel();
    EXPECT_EQ(fileText(userMeshPath("chair.mesh.lod0config")), "0.5\n");
    EXPECT_EQ(fileText(userMeshPath("chair.mesh.lod")), lodBefore);

    model = openModel();
    pplx::task<void> request = model->_setLod0Value({ELM_Manual, 0.3f});
    ASSERT_TRUE(loop.runUntil([&] { return request.is_done(); }));
    EXPECT_EQ(fileText(userMeshPath("chair.mesh.lod0config")), "0.5\n") << "the preview writes nothing";
    // The files change at this call: the config goes from 0.5 to 0.3 and the reduced mesh is
    // written anew. The chair itself isn't replaced, so no undo step appears.
    model->apply();
    EXPECT_EQ(fileText(userMeshPath("chair.mesh.lod0config")), "0.3\n");
    ASSERT_TRUE(fs::exists(userMeshPath("chair.mesh.lod")));
    EXPECT_NE(fileText(userMeshPath("chair.mesh.lod")), lodBefore);
    m_project->endPass();
    EXPECT_FALSE(m_project->stack().canUndo()) << "a reduction alone replaces nothing";
}

TEST_F(TypeAndRepresentation, thePreviewShowsACopyCentredOnTheOriginWithItsAxesAndTheEditedFlips) {
    CObjPointer<CFurniture> chair = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(chair);
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    ASSERT_TRUE(model->m_previewProject);
    ASSERT_TRUE(model->m_previewProduct);
    EXPECT_NE(model->m_previewProduct.get(), chair.get());
    EXPECT_EQ(model->m_previewProject->getCurrentSpatialStructurePtr(PLAN_VIEW)->getProducts().size(), 1u);
    EXPECT_EQ(model->m_axes.size(), 3u);
    const Ogre::AxisAlignedBox box = model->m_previewProduct->getGlobalAABB(0);
    // The mesh spans 0 to its size from its own origin, so the copy has to stand at (-0.25, -0.2,
    // -0.45) to be centred. After the flip in x it covers -0.5 to 0 and needs +0.25 there instead,
    // which is why the centre is checked again.
    EXPECT_LT(box.getCenter().length(), 1e-4f);
    EXPECT_NEAR(box.getSize().z, 0.9f, 1e-4f);
    // The user's chair is where it was and in no preview.
    EXPECT_EQ(chair->getLocation(), Ogre::Vector3(3.0f, 2.0f, 0.0f));

    ASSERT_TRUE(model->flipAxis(1));
    EXPECT_EQ(model->m_previewProduct->getScale(), Ogre::Vector3(-1.0f, 1.0f, 1.0f));
    EXPECT_LT(model->m_previewProduct->getGlobalAABB(0).getCenter().length(), 1e-4f);
    // The model's own reset, called through the arrow, takes back the edits; it is not
    // shared_ptr's, which would drop the model. The counts after it show that the preview has not
    // gained a second copy or more axes.
    model->reset();
    EXPECT_EQ(model->m_previewProduct->getScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_EQ(model->m_previewProject->getCurrentSpatialStructurePtr(PLAN_VIEW)->getProducts().size(), 1u);
    EXPECT_EQ(model->m_axes.size(), 3u);
}

// A lamp replaced by its flipped copy keeps its light, mirrored with the mesh.
TEST_F(TypeAndRepresentation, aFlippedLampKeepsItsLightMirrored) {
    CObjPointer<CFurniture> lamp = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(lamp);
    CObjPointer<CLight> bulb(new CLight);
    // Off centre in x, so a light copied without mirroring would show: 0.1 has to become -0.1
    // while y and z stay.
    bulb->setPosition(Ogre::Vector3(0.1f, 0.2f, 0.8f));
    lamp->addLight(bulb.get());
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    ASSERT_TRUE(model->flipAxis(1));
    model->apply();
    m_project->endPass();
    CFurniture* made = nullptr;
    for (const auto& product : m_project->ground->getProducts())
        if (product && product->getClassId() == ECI_Furniture)
            made = static_cast<CFurniture*>(product.get());
    // The test's pointers still hold the old lamp and bulb, so the new objects can't share their
    // addresses.
    ASSERT_TRUE(made && made != lamp.get());
    ASSERT_EQ(made->getLightsCount(), 1u);
    EXPECT_NE(made->getLightAt(0), bulb.get()) << "a light of its own";
    EXPECT_TRUE(made->getLightAt(0)->getPosition().positionEquals(Ogre::Vector3(-0.1f, 0.2f, 0.8f), 1e-5f))
        << made->getLightAt(0)->getPosition();
}

TEST_F(TypeAndRepresentation, theAutomaticSymbolsAreAPictureFromAboveAndTheTracedOutline) {
    CObjPointer<CFurniture> chair = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(chair);
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    EXPECT_EQ(model->getSelected2DRepresentationName(), "shared_square.svg");
    // The application's own symbols are not the object's source; a user's symbol file is, an SVG
    // as a vector path and a raster file as an image path.
    CTypeAndRepresentation::Representation2D source;
    model->getSource2DRepresentation(source);
    EXPECT_TRUE(source.m_name.empty());
    // The files hold just an x, so the choice between the two paths rests on the name, and .SVG in
    // capitals counts as vector. Name and flips are set on the model directly, and the flips 0x10
    // come back unchanged.
    for (const char* name : {"chair_symbol.SVG", "chair_symbol.png"}) {
        const std::string file = CResourceLocator::constructUserPath(CResourceLocator::Images, name);
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "x";
        model->m_initial2DName = name;
        model->m_initial2DFlips = 0x10;
        CTypeAndRepresentation::Representation2D entry;
        model->getSource2DRepresentation(entry);
        EXPECT_EQ(entry.m_name, name);
        EXPECT_EQ(entry.m_flips, 0x10);
        EXPECT_EQ(fs::path(entry.m_vectorPath.empty() ? entry.m_imagePath : entry.m_vectorPath).filename(), name);
        EXPECT_EQ(entry.m_vectorPath.empty(), std::string(name).ends_with(".png"));
        fs::remove(file);
    }
    model->m_initial2DName = "shared_square.svg";
    model->m_initial2DFlips = 0;

    const size_t productsBefore = m_project->ground->getProducts().size();
    std::vector<CTypeAndRepresentation::Representation2D> automatic;
    // Two entries in a fixed order: the picture with usage 1, held as PNG bytes in memory, and the
    // outline with usage 2, an SVG file on disk that the test has to delete.
    model->loadAutoRepresentations(automatic);
    ASSERT_EQ(automatic.size(), 2u);
    EXPECT_EQ(automatic[0].m_usage, 1);
    EXPECT_EQ(fs::path(automatic[0].m_name).extension(), ".png");
    ASSERT_TRUE(automatic[0].m_imageData);
    // A PNG starts with the byte 0x89 and then the letters PNG, so the comparison begins one byte
    // in.
    EXPECT_EQ(std::string(static_cast<const char*>(automatic[0].m_imageData->bytes()) + 1, 3), "PNG");
    EXPECT_EQ(automatic[1].m_usage, 2);
    EXPECT_EQ(fs::path(automatic[1].m_name).extension(), ".svg");
    EXPECT_TRUE(fs::exists(automatic[1].m_vectorPath));
    EXPECT_NE(fileText(automatic[1].m_vectorPath).find("<svg"), std::string::npos);
    fs::remove(automatic[1].m_vectorPath);
    // The temporary product and its copies never joined the user's storey.
    EXPECT_EQ(m_project->ground->getProducts().size(), productsBefore);
    EXPECT_FALSE(CTypeAndRepresentation::createVectorRepresentation(chair.get(), ""));
    EXPECT_FALSE(CTypeAndRepresentation::createVectorRepresentation(nullptr, "x.svg"));
}

TEST_F(TypeAndRepresentation, inDevelopmentModeTheEditedTurnCanBeBakedIntoTheMeshFile) {
    CObjPointer<CFurniture> chair = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(chair);
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    // Development mode and the key are both on while createProduct runs, which then turns the mesh
    // file itself. They are put back before the product is asserted, because a failed ASSERT
    // leaves the test at once and later tests would inherit them.
    settings->APSetDevelopmentMode(true);
    CXSettings::setBoolValueForKey(true, "APApplyTROriginToMesh");
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    model->m_rotator.m_angleZ = float(M_PI / 2.0);
    const std::string before = fileText(userMeshPath("chair.mesh"));
    CObjPointer<CProduct> made = model->createProduct(true);
    settings->APSetDevelopmentMode(false);
    CXSettings::removeValueForKey("APApplyTROriginToMesh");
    ASSERT_TRUE(made);
    const CRepresentation* modelView = made->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    ASSERT_TRUE(modelView && !modelView->getItems().empty());
    const auto* item = dynamic_cast<const CRepresentItem3D*>(modelView->getItems().front().get());
    ASSERT_NE(item, nullptr);
    // The turn must not count twice: with the mesh itself turned, the item's orientation is back
    // to none.
    EXPECT_TRUE(item->getOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.01f)));
    // The quarter turn is in the mesh now: its box is 0.4 wide and 0.5 deep.
    ASSERT_TRUE(item->get3DMesh());
    const Ogre::Vector3 size = item->get3DMesh()->getBounds().getSize();
    EXPECT_NEAR(size.x, 0.4f, 0.01f);
    EXPECT_NEAR(size.y, 0.5f, 0.01f);
    EXPECT_NE(fileText(userMeshPath("chair.mesh")), before);

    // Without the setting the mesh file is left alone.
    const std::string baked = fileText(userMeshPath("chair.mesh"));
    // A half turn with both switches off still gives a product, but the file's bytes don't change.
    model->m_rotator.m_angleZ = float(M_PI);
    EXPECT_TRUE(model->createProduct(true));
    EXPECT_EQ(fileText(userMeshPath("chair.mesh")), baked);
}

TEST(CTypeAndRepresentationStatistic, theFullCountsShowOnlyWhereTheMeshInUseIsReduced) {
    CommandsTestProject p;
    CTypeAndRepresentation model(p.project.get(), nullptr);
    // The counts are set by hand, so no mesh is needed. Equal numbers print one value, 120;
    // differing ones print used and full, 60 / 120.
    model.m_usedVertexCount = model.m_fullVertexCount = 120;
    model.m_usedTriangleCount = model.m_fullTriangleCount = 200;
    EXPECT_EQ(model.getLodStatistic(), "Vertices: 120\nTriangles: 200");
    model.m_usedVertexCount = 60;
    model.m_usedTriangleCount = 90;
    EXPECT_EQ(model.getLodStatistic(), "Vertices: 60 / 120\nTriangles: 90 / 200");
}

TEST_F(TypeAndRepresentation, theDialogsProductOfASelection) {
    m_project = std::make_unique<CommandsTestProject>();
    CObjPointer<COpening> doorOpening = addOpeningWithFilling(m_project->ground, ECI_Door, {1, 0, 0});
    CObjPointer<COpening> twoFillings = addOpeningWithFilling(m_project->ground, ECI_Window, {4, 0, 0});
    CObjPointer<CSlabOpening> extra = CSlabOpening::createOpeningWithFilling(m_project->ground, ECI_Window, "", CPlacement(), "", 1.0f, false);
    ASSERT_TRUE(extra && !extra->getFillings().empty());
    twoFillings->addFilling(extra->getFillings()[0], false);
    ASSERT_EQ(twoFillings->getFillings().size(), 2u);
    CSelection* selection = m_project->project->getSelection();
    CProject* project = m_project->project.get();

    // Selecting the door itself leads to the opening around it. With two fillings there is no
    // single one to represent, so the dialog gets no product and the opening stands for itself.
    selection->selectProduct(doorOpening->getFillings()[0].get());
    EXPECT_EQ(CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(project).get(), doorOpening.get());
    EXPECT_EQ(CTypeAndRepresentation::getProductType(doorOpening.get()), CTypeAndRepresentation::PT_Door);
    selection->deselectAll();
    selection->selectProduct(twoFillings.get());
    EXPECT_FALSE(CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(project));
    EXPECT_EQ(CTypeAndRepresentation::getRepresentationProduct(twoFillings.get()), twoFillings.get());
    EXPECT_EQ(CTypeAndRepresentation::getControlsEnablingFlagsByProdType(twoFillings.get()), 3);
    EXPECT_EQ(CTypeAndRepresentation::getControlsEnablingFlagsByProdType(nullptr), 0);
    EXPECT_EQ(CTypeAndRepresentation::getControlsEnablingFlagsByProdType(m_project->ground), 1);
}

} // namespace

namespace {

// Needs the engine but no chair or open dialog, so each test makes its own CProject.
class PreviewScene : public EngineSuite {};

TEST_F(PreviewScene, aBackBoxIsSixPlanesBuiltOnceWithSegmentsByItsSize) {
    struct Case {
        float halfSize;
        int segments;
    };
    // The cases fit four segments per unit of half size, held between 1 and 32: 2.0 gives 8, 10.0
    // would give 40 and stops at 32, 0.1 would give 0.4 and is raised to 1. NaN also gives 1, so a
    // plane can still be made.
    for (const Case c : {Case{10.0f, 32}, Case{2.0f, 8}, Case{0.1f, 1}, Case{NAN, 1}})
        EXPECT_EQ(CCommonPreviewUtils::boxPlaneSegments(c.halfSize), c.segments) << c.halfSize;
    {
        CXOgreLockGuard lock;
        Ogre::MeshPtr small = CCommonPreviewUtils::createBoxPlane(0, 0.1f, Ogre::Quaternion::IDENTITY, "probe", "General");
        ASSERT_TRUE(small);
        EXPECT_EQ(small->sharedVertexData->vertexCount, 4u) << "one segment each way";
        EXPECT_TRUE(small->getBounds().contains(Ogre::Vector3::ZERO));
        Ogre::MeshManager::getSingleton().remove(small);
    }

    CProject project(nullptr);
    Ogre::SceneNode* node = nullptr;
    std::vector<Ogre::Entity*> planes;
    ASSERT_TRUE(CCommonPreviewUtils::createBackBox(&project, node, planes, 2.0f, ""));
    ASSERT_TRUE(node);
    EXPECT_EQ(planes.size(), 6u);
    EXPECT_EQ(node->getName(), project.getGUIDstring() + "BackBoxNode");
    Ogre::SceneNode* first = node;
    // With a node already there, the call returns false and touches neither the node nor the
    // planes; false here means that nothing was built.
    EXPECT_FALSE(CCommonPreviewUtils::createBackBox(&project, node, planes, 2.0f, ""));
    EXPECT_EQ(node, first);
    EXPECT_EQ(planes.size(), 6u);
    // A plane of n segments each way has (n + 1) squared vertices: 8 segments give 81, as one
    // segment gave 4 above.
    EXPECT_EQ(planes[0]->getMesh()->sharedVertexData->vertexCount, 81u) << "8 segments each way";
    // Node and planes are passed by reference and come back null and empty, so no pointer to a
    // destroyed object is left with the caller.
    CCommonPreviewUtils::destroyBackBox(&project, node, planes);
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(planes.empty());
    EXPECT_FALSE(CCommonPreviewUtils::createBackBox(nullptr, node, planes, 2.0f, ""));
}

TEST_F(PreviewScene, axesOnTheirOwnNodeKeepTheirLengthUnderAScaledParentAndLeaveWithIt) {
    CProject project(nullptr);
    CXOgreLockGuard lock;
    Ogre::SceneNode* parent = project.getRootSceneNode()->createChildSceneNode();
    parent->setScale(2.0f, 2.0f, 2.0f);
    std::vector<CColorLine3D*> axes;
    ASSERT_TRUE(CCommonPreviewUtils::initAndAttachAxes(axes, project.getSceneManager(), parent, 1.5f, true));
    ASSERT_EQ(axes.size(), 3u);
    Ogre::SceneNode* own = axes[0]->getParentSceneNode();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getName(), CCommonPreviewUtils::kAxesNodeName);
    EXPECT_EQ(own->getParentSceneNode(), parent);
    // The parent's 2 times 0.5 is 1, so axes asked for at 1.5 are shown 1.5 long.
    EXPECT_EQ(own->getScale(), Ogre::Vector3(0.5f, 0.5f, 0.5f));
    CCommonPreviewUtils::detachAndRemoveAxes(axes, &project);
    EXPECT_TRUE(axes.empty());
    EXPECT_EQ(parent->numChildren(), 0u);
    // Ogre needs node names to be unique within a scene manager, so kAxesNodeName must be free
    // again before other axes get a node of their own.
    EXPECT_FALSE(project.getSceneManager()->hasSceneNode(CCommonPreviewUtils::kAxesNodeName));

    // Without their own node they hang on the parent itself.
    ASSERT_TRUE(CCommonPreviewUtils::initAndAttachAxes(axes, project.getSceneManager(), parent, 1.0f, false));
    EXPECT_EQ(axes[2]->getParentSceneNode(), parent);
    CCommonPreviewUtils::detachAndRemoveAxes(axes, &project);
    // Without a node of their own just the axes go and the parent stays, so the test destroys it
    // at the end.
    EXPECT_EQ(parent->numAttachedObjects(), 0u);
    EXPECT_FALSE(CCommonPreviewUtils::initAndAttachAxes(axes, nullptr, parent, 1.0f, true));
    EXPECT_FALSE(CCommonPreviewUtils::initAndAttachAxes(axes, project.getSceneManager(), nullptr, 1.0f, true));
    project.getSceneManager()->destroySceneNode(parent);
}

} // namespace

namespace {

TEST_F(TypeAndRepresentation, theSymbolListPutsTheOutlineThenThePictureAfterTheCurrentSymbol) {
    std::vector<CTypeAndRepresentation::Representation2D> shared;
    CTypeAndRepresentation::loadDefault2DRepresentations(shared);
    ASSERT_GE(shared.size(), 15u) << "the shipped furniture symbols";
    for (const auto& entry : shared)
        EXPECT_NE(entry.m_name.find("shared_"), std::string::npos) << entry.m_name;

    CObjPointer<CFurniture> chair = addChair(boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}));
    ASSERT_TRUE(chair);
    std::shared_ptr<CTypeAndRepresentation> model = openModel();
    ASSERT_EQ(model->m_initial2DName, "shared_square.svg");
    CTypeAndRepresentation::Representation2D picture, outline;
    picture.m_name = "auto.png";
    picture.m_usage = 1;
    outline.m_name = "auto.svg";
    outline.m_usage = 2;
    std::vector<CTypeAndRepresentation::Representation2D> list;
    // The picture is passed first yet must come out second: with shared_square.svg at index k, the
    // outline lands at k + 1 and the picture at k + 2. The size shows that the current symbol
    // isn't listed twice.
    model->loadAll2DRepresentations(list, {picture, outline});
    ASSERT_EQ(list.size(), shared.size() + 2);
    size_t square = 0;
    while (square < list.size() && list[square].m_name != "shared_square.svg")
        ++square;
    // Also fails if the symbol wasn't found, when square equals the size, and so guards the two
    // reads below.
    ASSERT_LT(square + 2, list.size());
    EXPECT_EQ(list[square + 1].m_name, "auto.svg");
    EXPECT_EQ(list[square + 2].m_name, "auto.png");
}

} // namespace

namespace {

// Cancelled after an import, the dialog takes away the meshes the import wrote.
TEST(CTypeAndRepresentationSprite, aCancelAfterAnImportRemovesWhatTheImportWrote) {
    CommandsTestProject p;
    CObjPointer<CSprite> sprite(new CSprite(p.ground, true));
    p.ground->addProduct(sprite.get());
    const std::string mesh = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "imported.mesh");
    std::filesystem::create_directories(std::filesystem::path(mesh).parent_path());
    std::ofstream(mesh) << "x";
    CBaseImporterExtras extras;
    extras.importedMeshNames = {"imported.mesh"};
    auto model = std::make_shared<CTypeAndRepresentation>(p.project.get(), CObjPointer<CProduct>(sprite.get()), true,
                                                          &extras);
    // Emptied before cancel, so the name to delete can come from the model alone.
    extras.importedMeshNames.clear();
    ASSERT_TRUE(std::filesystem::exists(mesh));
    model->cancel();
    EXPECT_FALSE(std::filesystem::exists(mesh)) << "the dialog keeps its own copy of the extras";
}

// A symbol file picked in the dialog goes among the user's temporary images on apply, under its
// own name.
TEST(CTypeAndRepresentationSprite, aPickedSymbolFileMovesAmongTheTemporaryImagesOnApply) {
    CommandsTestProject p;
    CObjPointer<CSprite> sprite(new CSprite(p.ground, true));
    p.ground->addProduct(sprite.get());
    sprite->createRepresentation(PLAN_VIEW, 1.0f);
    sprite->change2DRepresentationImage(0, "shared_circle.svg", CXRect(0, 0, 1, 1));
    const fs::path picked = fs::path(CResourceLocator::constructUserPath(CResourceLocator::Images, "x")).parent_path()
                                .parent_path() / "picked" / "my_symbol.svg";
    fs::create_directories(picked.parent_path());
    std::ofstream(picked) << "<svg/>";
    auto model = std::make_shared<CTypeAndRepresentation>(p.project.get(), CObjPointer<CProduct>(sprite.get()));
    model->m_pending2DFile = picked.string();
    // The file arrives as my_symbol.svg and not under the edited name set here.
    model->m_edited2DName = "shared_square.svg";
    model->apply();
    EXPECT_FALSE(fs::exists(picked));
    EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Images, "my_symbol.svg")));
    EXPECT_TRUE(model->m_pending2DFile.empty());
}

TEST(CTypeAndRepresentationSprite, aSpriteChangesOnlyItsSymbolAsOneStep) {
    CommandsTestProject p;
    CObjPointer<CSprite> sprite(new CSprite(p.ground, true));
    p.ground->addProduct(sprite.get());
    sprite->createRepresentation(PLAN_VIEW, 1.0f);
    sprite->change2DRepresentationImage(0, "shared_circle.svg", CXRect(0, 0, 1, 1));
    p.select({sprite.get()});
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);

    auto model = std::make_shared<CTypeAndRepresentation>(
        p.project.get(), CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(p.project.get()));
    ASSERT_EQ(model->m_product.get(), sprite.get());
    EXPECT_EQ(model->m_initialProductType, CTypeAndRepresentation::PT_Sprite);
    // A sprite is edited by its symbol alone, so the 3D controls are off and flipAxis refuses.
    EXPECT_FALSE(model->m_enable3DControls);
    EXPECT_FALSE(model->flipAxis(1));
    EXPECT_EQ(model->m_initial2DName, "shared_circle.svg");
    model->apply();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo()) << "nothing chosen, nothing changed";

    // A chosen symbol is changed in the sprite itself, unlike the chair's flip, which replaces the
    // product: the parent is the same and the plan still has one item.
    model->m_edited2DName = "shared_square.svg";
    model->apply();
    p.endPass();
    EXPECT_EQ(sprite->getParent(), p.ground) << "the sprite itself stays";
    const CRepresentation* plan = sprite->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan && plan->getItems().size() == 1);
    EXPECT_EQ(plan->getItems()[0]->getName(), "shared_square.svg");
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "");
}

} // namespace

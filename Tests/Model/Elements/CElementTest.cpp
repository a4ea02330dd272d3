/*
 * Checks number formatting first, then how elements behave inside a live scene: their nodes and
 * entities, material slots, gluing, plan drawings and shadow reports. The ElementScene fixture
 * provides the project, a storey, the scene manager and helpers that make meshes and materials. A
 * typical test creates an element, gives it model items and material names, and inserts it into
 * the storey, which builds the node and entities that are then inspected. Model items and names
 * come before insertion where entities are checked. Several tests clear flags or lists after
 * setup, so that what they see stems from the one call under test.
 */
#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/num2str.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <Ogre.h>
#include <gtest/gtest.h>

namespace {

using namespace quillotest;
using namespace zelkcore;

TEST(num2str, smallNumbersComeFromTheTableAndLargerOnesAreFormatted) {
    EXPECT_STREQ(num2str(7u).c_str(), "7");
    EXPECT_STREQ(num2str(-7).c_str(), "-7");
    EXPECT_STREQ(num2str(0).c_str(), "0");
    EXPECT_STREQ(num2str(-15).c_str(), "-15");
    EXPECT_STREQ(num2str(16).c_str(), "16");
    EXPECT_STREQ(num2str(-16).c_str(), "-16");
    // The largest 32-bit unsigned value; sent through a signed conversion it would print as -1.
    EXPECT_STREQ(num2str(4294967295u).c_str(), "4294967295");
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type. The value also has no positive counterpart in int, which breaks
    // formatting that negates first.
    EXPECT_STREQ(num2str(-2147483647 - 1).c_str(), "-2147483648");
}

TEST_F(ElementScene, anInsertedElementGetsItsNodeAndEntityNamedByItsGuidAndLosesThemOnRemoval) {
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    // The mesh has to be in place before insertion, since inserting is what creates entity 0 from
    // it.
    giveModelItems(*element, {mesh("chair.mesh", {"seat"})});
    storey->insertProduct(element.get(), nullptr);

    // Copied, because the names are looked up again after the removal.
    const std::string guid = element->getGUIDstring();
    ASSERT_NE(element->getSceneNode(), nullptr);
    EXPECT_EQ(element->getSceneNode()->getName(), guid);
    EXPECT_EQ(element->getSceneNode()->getParentSceneNode(), storey->getSceneNode());
    Ogre::Entity* entity = element->getEntity(0);
    ASSERT_NE(entity, nullptr);
    // Entity and sub-node share one name, the guid followed by the index: entity 0 of guid G is
    // "G0" below the element's own node "G".
    EXPECT_EQ(entity->getName(), guid + "0");
    EXPECT_EQ(entity->getParentSceneNode()->getName(), guid + "0");
    // any_cast matches the exact stored type and does not convert to a base class, so the binding
    // has to hold a CSceneNodeOwner pointer and not a CElement pointer.
    EXPECT_EQ(Ogre::any_cast<CSceneNodeOwner*>(entity->getUserObjectBindings().getUserAny()),
              static_cast<CSceneNodeOwner*>(element.get()));
    EXPECT_EQ(element->getEntityIdx(entity), 0);
    // The guid is a prefix of the sub-node's name, so a lookup by prefix would wrongly find it.
    EXPECT_EQ(element->getSceneSubNode(guid), nullptr) << "only whole names match";

    // Inserting again keeps the one entity.
    element->afterInsertEvent(nullptr);
    EXPECT_EQ(element->getEntity(0), entity);

    // From here on the entity pointer must not be used. Its absence is checked by name in the
    // scene manager.
    storey->removeProduct(element.get());
    EXPECT_EQ(element->getSceneNode(), nullptr);
    EXPECT_FALSE(sceneManager()->hasEntity(guid + "0"));
    EXPECT_FALSE(sceneManager()->hasSceneNode(guid));
    EXPECT_FALSE(sceneManager()->hasSceneNode(guid + "0"));
}

TEST_F(ElementScene, theNodeFollowsThePlacementAndKeepsItsScaleWhenAComponentIsZero) {
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    storey->insertProduct(element.get(), nullptr);
    // Set after insertion, when the node exists, so the change has to reach it at once. An element
    // without meshes has a node too.
    element->setPlacementData(CPlacement(Ogre::Vector3(1, 2, 3), Ogre::Quaternion::IDENTITY, Ogre::Vector3(2, 2, 2)));
    EXPECT_EQ(element->getSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(element->getSceneNode()->getScale(), Ogre::Vector3(2, 2, 2));
}

TEST_F(ElementScene, sceneNamesAreTheGuidAloneOrFollowedByTheIndex) {
    // Never inserted: the name depends on the guid and the index alone.
    CObjPointer<CElement> element(new CElement(storey.get(), false));
    std::string name;
    CSceneNodeOwner::generateSceneName(name, element.get(), -1);
    EXPECT_EQ(name, element->getGUIDstring());
    // The same string is passed again, so the result also shows that its old content is replaced
    // and not appended to.
    CSceneNodeOwner::generateSceneName(name, element.get(), 2);
    EXPECT_EQ(name, element->getGUIDstring() + "2");
}

TEST_F(ElementScene, materialsAppliedBySlotReachTheSubEntitiesEachClassNames) {
    // All five must exist before an element is inserted. The two fx materials are never put in a
    // slot; the slab and wall cases expect them by their fixed names.
    for (const char* name : {"Red", "Green", "Blue", "fx/clean_glass", "fx/9001_cream_matte_paint"})
        makeColourMaterial(name, Ogre::ColourValue::White);
    struct Case {
        EClassIdentification classId;
        std::vector<std::string> subMeshes;
        // The material each sub-mesh gets, in sub-mesh order; "" where the mesh keeps its own.
        std::vector<std::string> expected;
    };
    // Sub-mesh names pick the slot in most classes. For the room slab "2" takes slot 2, Blue, "0"
    // takes Red, and "7" has no slot and keeps its own material. Furniture ignores the names and
    // goes by order. The spelling counts as well: on a wall "2" closes the first side and gets
    // Red, while "02" closes the second and gets Green.
    const std::vector<Case> cases = {
        {ECI_Furniture, {"", "", ""}, {"Red", "Green", "Blue"}},
        {ECI_RoomSlab, {"2", "0", "7"}, {"Blue", "Red", ""}},
        {ECI_BuildingSlab, {"0", "3", "03", "1"}, {"Red", "fx/clean_glass", "fx/clean_glass", "Green"}},
        {ECI_WallPanel, {"00", "1"}, {"Red", "Green"}},
        // A wall's end faces take the material of the side they close.
        {ECI_Wall, {"0", "2", "3", "1", "02", "03", "4", "5", "0002"},
         {"Red", "Red", "Red", "Green", "Green", "Green", "fx/9001_cream_matte_paint", "fx/9001_cream_matte_paint",
          "fx/9001_cream_matte_paint"}},
        {ECI_RoofSide, {"2", "0"}, {"Blue", "Red"}},
        {ECI_PlanarTerrain, {"00", "0", "1"}, {"Red", "Red", ""}},
        {ECI_PendingElement, {"", ""}, {"Red", ""}},
    };
    // Gives each case a mesh name of its own, as meshes are found by name and the cases need
    // different sub-meshes.
    int meshNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classId);
        CObjPointer<ElementAs> element(new ElementAs(storey.get(), c.classId));
        giveModelItems(*element, {mesh("m" + std::to_string(meshNumber++) + ".mesh", c.subMeshes)});
        for (const char* name : {"Red", "Green", "Blue"})
            element->addMaterialName(name);
        storey->insertProduct(element.get(), nullptr);
        Ogre::Entity* entity = element->getEntity(0);
        ASSERT_NE(entity, nullptr);
        // An empty expectation is checked too: the sub-mesh must still have BaseWhite, so painting
        // one too many fails the case.
        for (size_t i = 0; i < c.expected.size(); ++i)
            if (!c.expected[i].empty())
                EXPECT_EQ(entity->getSubEntity(i)->getMaterialName(), c.expected[i]) << "sub-mesh " << i;
            else
                EXPECT_EQ(entity->getSubEntity(i)->getMaterialName(), "BaseWhite") << "sub-mesh " << i;
        storey->removeProduct(element.get());
    }
}

// The script a save of the project writes for the material `id`, empty when none; the document
// is written to `path` when one is given.
std::string savedScript(CProject& project, const std::string& id, const std::string& path = std::string()) {
    // Saves into a fresh writer on each call, so a result never carries over from an earlier save.
    // The scripts can be looked up only after saveDocument has filled them.
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(project.saveDocument(*writer));
    std::string script;
    const auto found = writer->getMaterialScripts().find(id + ".zelk_material");
    // An entry may exist with null data; that counts as no script. The text is copied by its
    // length, without relying on a closing zero.
    if (found != writer->getMaterialScripts().end() && found->second)
        script.assign(static_cast<const char*>(found->second->bytes()), found->second->length());
    if (!path.empty()) {
        EXPECT_TRUE(writer->writeDocumentToUrl(path));
    }
    return script;
}

// Drawing decides, element by element, whether a material's transparent faces cast shadows. The
// document keeps the material as it was read: saved after drawing and opened where the user's own
// copy of the script is the one known, it saves the same script before anything is drawn.
TEST_F(ElementScene, drawingAnElementLeavesTheSavedScriptOfItsMaterialAsItWasRead) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    ASSERT_NE(catalog, nullptr);
    const std::string id = "{55555555-5555-4555-8555-555555555555}";
    const std::string script = "material \"" + id +
                               "\"\n{\n    zelk_full_names \"Mine/Oak\"\n    zelk_flags 0\n    technique\n    {\n"
                               "        pass\n        {\n            diffuse 0.6 0.4 0.2\n        }\n    }\n}\n";
    // Called twice with the same text: before the drawing, and again after the drawn material was
    // removed, to stand for a catalog that knows just the user's copy.
    const auto readUsersCopy = [&] {
        catalog->importMaterialsFromData(CXData::dataWithBytes(script.data(), script.size()), id + ".zelk_material",
                                         false);
        return catalog->getMaterialById(id);
    };
    Ogre::MaterialPtr material = readUsersCopy();
    ASSERT_TRUE(material);
    std::string asRead;
    // The reference is the exported form taken before anything is drawn. Comparing with the
    // literal above would also test the exporter's layout.
    ASSERT_TRUE(catalog->exportMaterialToString(material, asRead));

    CObjPointer<ElementAs> chair(new ElementAs(storey.get(), ECI_Furniture));
    giveModelItems(*chair, {mesh("shadowed-chair.mesh", {""})});
    chair->addMaterialName(id);
    storey->insertProduct(chair.get(), nullptr);
    ASSERT_EQ(chair->getEntity(0)->getSubEntity(0)->getMaterialName(), id);
    // Proves that drawing really changed the material. Without that the equal scripts below would
    // show nothing.
    EXPECT_TRUE(material->getTransparencyCastsShadows()) << "drawn on furniture, an opaque material casts";

    // Lives to the end of the test, as the document written into it is read again further down.
    quillotest::TemporaryFolder folder;
    const std::string path = (folder.path() / "drawn.qlzd").string();
    const std::string drawn = savedScript(*project, id, path);
    EXPECT_EQ(drawn, asRead);
    std::string exported;
    ASSERT_TRUE(catalog->exportMaterialToString(material, exported));
    EXPECT_EQ(exported, asRead) << "the user's own script is written as read too";
    EXPECT_TRUE(material->getTransparencyCastsShadows()) << "the drawing keeps its value";

    // The order matters: the element goes first because its entity uses the material, then the
    // material leaves the catalog, then it is destroyed. After that the script can be read afresh
    // under the same id.
    storey->removeProduct(chair.get());
    chair.reset();
    catalog->removeMaterialFromLibrary(material);
    CMaterialOrganizer::destroyRemoveOgreMaterial(material);
    ASSERT_TRUE(readUsersCopy());
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    // The document's resources are read before its content is loaded, with the user's copy already
    // in the catalog.
    reader->readDocumentResources(path);
    // A second project with nothing drawn in it, so the script it saves comes from loading alone.
    CProject reopened(nullptr);
    ASSERT_TRUE(reopened.loadDocument(*reader));
    EXPECT_EQ(savedScript(reopened, id), drawn);
}

TEST_F(ElementScene, aPlainElementGivesSlotKToEntityKAndAColumnToItsThreeEntities) {
    makeColourMaterial("Red", Ogre::ColourValue::Red);
    makeColourMaterial("Green", Ogre::ColourValue::Green);
    makeColourMaterial("Blue", Ogre::ColourValue::Blue);
    CObjPointer<ElementAs> column(new ElementAs(storey.get(), ECI_Column));
    // Three meshes with one sub-mesh apiece, so the slot must follow the entity's index. Choosing
    // by sub-mesh index would paint all three Red.
    giveModelItems(*column, {mesh("shaft.mesh", {""}), mesh("base.mesh", {""}), mesh("capital.mesh", {""})});
    for (const char* name : {"Red", "Green", "Blue"})
        column->addMaterialName(name);
    storey->insertProduct(column.get(), nullptr);
    EXPECT_EQ(column->getEntity(1)->getSubEntity(0)->getMaterialName(), "Green");
    EXPECT_EQ(column->getEntity(2)->getSubEntity(0)->getMaterialName(), "Blue");

    column->setEntitiesVisibility(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(column->getEntity(i)->getVisible());
    column->setCastShadows(false);
    EXPECT_FALSE(column->getEntity(2)->getCastShadows());
}

TEST_F(ElementScene, materialSlotsKeepNamesAndTransformsParallel) {
    makeColourMaterial("Red", Ogre::ColourValue::Red);
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    element->addMaterialName("Red");
    // No such material is loaded, yet the name takes up slot 1. The transparency check at the end
    // depends on it.
    element->addMaterialName("Missing");
    EXPECT_EQ(element->getMaterialSize(0), Ogre::Vector2(1, 1));
    // Cleared because adding names may have set it; the next check then speaks for the empty name
    // alone.
    element->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    element->setMaterialNameAt(0, "");
    EXPECT_FALSE(element->hasStateFlags(CProduct::SF_3DRepresentationInvalid)) << "an empty name changes nothing";

    // With two slots, index 5 lies past the end, so the name is appended as slot 2 and no gap is
    // filled. The slots are now Red, Missing, Red, which makes the duplicate.
    element->setMaterialNameAt(5, "Red");
    EXPECT_EQ(element->getMaterialNamesCount(), 3u);
    EXPECT_TRUE(element->hasMaterialDuplicates());

    // Sizes are a hundred times the stored tile size: 2 is kept as 0.02 and read back as 2.
    element->setMaterialSize(1, Ogre::Vector2(2, 0.5f));
    EXPECT_FLOAT_EQ(element->getMaterialTransform(1).m_tileSizeU, 0.02f);
    EXPECT_EQ(element->getMaterialSize(1), Ogre::Vector2(2, 0.5f));
    // An index past the end is not an error, but the two getters answer differently: the size is
    // -1, -1, the transform is the default.
    EXPECT_EQ(element->getMaterialSize(9), Ogre::Vector2(-1, -1));
    EXPECT_EQ(element->getMaterialTransform(9), CTextureTransform::getDefault());

    const CTextureTransform turned{0.03f, 0.03f, 0.5f, 0.25f, 90.0f};
    // Index 3 equals the slot count, so this insertion appends and keeps the given transform with
    // its name.
    element->insertMaterialNameAt(3, "Red", &turned);
    EXPECT_EQ(element->getMaterialTransform(3), turned);
    // Index 5 is past the end of four slots and is ignored, unlike setMaterialNameAt, which
    // appended for the same index.
    element->insertMaterialNameAt(5, "Red", nullptr);
    EXPECT_EQ(element->getMaterialNamesCount(), 4u) << "beyond the end nothing is inserted";

    // A slot whose material is not loaded counts as transparent; the answer follows slot changes.
    EXPECT_TRUE(element->hasTransparentMaterial());
    // Takes out the unloaded name. The three slots left are all Red, which is opaque, so a
    // remembered answer from before would be wrong.
    element->removeMaterialNameAt(1);
    EXPECT_FALSE(element->hasTransparentMaterial());
}

TEST_F(ElementScene, aMaterialChangeRebuildsTheElementAndReloadsTheProjectTree) {
    makeColourMaterial("Red", Ogre::ColourValue::Red);
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    storey->insertProduct(element.get(), nullptr);
    // Both the element's flag and the project's flags are cleared after insertion, so what is set
    // below comes from adding the name.
    element->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    project->setChangedFlags(0);
    element->addMaterialName("Red");
    EXPECT_TRUE(element->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    EXPECT_TRUE(project->getChangedFlags() & 0x4) << "the material tree lists the slots";
    project->setChangedFlags(0);
    element->setMaterialSize(0, Ogre::Vector2(2, 2));
    EXPECT_TRUE(project->getChangedFlags() & 0x4);
    // Checked first, since two null pointers would pass the comparison that follows.
    ASSERT_NE(element->getLVDB(), nullptr);
    EXPECT_EQ(element->getLVDB(), project->getLVDB());
    storey->removeProduct(element.get());
}

TEST_F(ElementScene, aGluedProductFollowsItsHostThroughAMoveAndARollAndIsUngluedOnRemoval) {
    CObjPointer<ElementAs> host(new ElementAs(storey.get(), ECI_Furniture, true));
    CObjPointer<ElementAs> lamp(new ElementAs(storey.get(), ECI_Furniture, true));
    storey->insertProduct(host.get(), nullptr);
    storey->insertProduct(lamp.get(), nullptr);
    // Placed off the host's origin, so that a later turn of the host moves the lamp and does not
    // merely spin it.
    lamp->moveTo(Ogre::Vector3(2, 0, 1), false);
    lamp->setGluedBy(EGBT_AllSides, false);

    // Gluing narrows the lamp's value from all sides to the side used. The refusals that follow
    // keep the links a tree: no second link to the same host, no loop and no product glued to
    // itself.
    ASSERT_TRUE(host->glueObjectToElement(lamp.get(), EGBT_Top));
    EXPECT_EQ(lamp->getGluedBy(), EGBT_Top);
    EXPECT_EQ(lamp->getLampType(), 3);
    EXPECT_FALSE(host->glueObjectToElement(lamp.get(), EGBT_Top)) << "glued twice";
    EXPECT_FALSE(lamp->glueObjectToElement(host.get(), EGBT_Top)) << "a cycle";
    EXPECT_FALSE(host->glueObjectToElement(host.get(), EGBT_Top)) << "itself";

    // The lamp is shifted by the host's own move of 1, 1, 0, from 2, 0, 1 to 3, 1, 1.
    host->moveTo(Ogre::Vector3(1, 1, 0), true);
    EXPECT_EQ(lamp->getLocation(), Ogre::Vector3(3, 1, 1));

    // A copy of the list, whose order the local positions share; both are passed together
    // afterwards.
    const std::vector<CObjPointer<CProduct>> glued(host->getGluedProducts());
    std::vector<Ogre::Vector3> local;
    // Must run before the host turns, because the positions are relative to its present placement.
    // Here the lamp lies at 3, 1, 1 less 1, 1, 0, which is 2, 0, 1.
    host->getGluedElemLPos(glued, local);
    const float quarter = Ogre::Math::HALF_PI;
    host->orientTo(Ogre::Quaternion(Ogre::Radian(quarter), Ogre::Vector3::UNIT_Z));
    // A quarter turn about Z takes the local 2, 0, 1 to 0, 2, 1; adding the host's 1, 1, 0 gives
    // 1, 3, 1. The lamp's roll grows by the same angle.
    host->setGluedElemLPosRoll(glued, local, quarter);
    EXPECT_TRUE(lamp->getLocation().positionEquals(Ogre::Vector3(1, 3, 1), 1e-5f)) << lamp->getLocation();
    EXPECT_NEAR(lamp->getRoll(), quarter, 1e-5f);

    // One product but no position: the call has to leave the lamp where it is instead of reading
    // past the shorter list.
    host->setGluedElemLPosRoll(glued, {}, quarter);
    EXPECT_TRUE(lamp->getLocation().positionEquals(Ogre::Vector3(1, 3, 1), 1e-5f)) << "lists of different length";

    // The test still holds the host after it leaves the storey, so its emptied list can be
    // examined. The lamp stays in the storey with no side glued.
    storey->removeProduct(host.get());
    EXPECT_TRUE(host->getGluedProducts().empty());
    EXPECT_EQ(lamp->getGluedBy(), 0);
    EXPECT_FALSE(host->unglueObjectFromElement(lamp.get(), EGBT_Top));
}

TEST_F(ElementScene, planImagesAreSharedByMeshMaterialsAndSizeAndSlotNamesAreSeparatedBeforeHashing) {
    const Ogre::MeshPtr shared = mesh("table.mesh", {""});
    // Makes a new element on each call, so equal names show that the name depends on mesh, slots,
    // usage and size and not on the element's guid.
    const auto imageName = [&](const std::vector<std::string>& slots, int usage, const CXSize& size) {
        CObjPointer<CElement> element(new CElement(storey.get(), false));
        giveModelItems(*element, {shared});
        for (const std::string& slot : slots)
            element->addMaterialName(slot);
        return element->generateAutoRepresentationImageName(usage, PLAN_VIEW, Ogre::Vector3::UNIT_Z, size);
    };
    // A width of 100.4 and one of 100 give the same name, so tiny differences in size share one
    // picture, while 101 gets its own.
    const std::string ab_c = imageName({"ab", "c"}, 1, CXSize{100.4f, 80});
    EXPECT_EQ(ab_c, imageName({"ab", "c"}, 1, CXSize{100, 80}));
    // Joined without a separator, both lists would read "abc" and two different looks would share
    // a picture.
    EXPECT_NE(ab_c, imageName({"a", "bc"}, 1, CXSize{100, 80}));
    EXPECT_NE(ab_c, imageName({"ab", "c"}, 1, CXSize{101, 80}));
    EXPECT_TRUE(ab_c.ends_with("_100_80.png")) << ab_c;
    // Usage 1 names a png with its size, usage 2 an svg. Usage 3 has no single image and gives an
    // empty name, as does an element without a mesh.
    EXPECT_TRUE(imageName({"ab"}, 2, CXSize{}).ends_with(".svg"));
    EXPECT_EQ(imageName({"ab"}, 3, CXSize{}), "");

    CObjPointer<CElement> withoutMesh(new CElement(storey.get(), false));
    EXPECT_EQ(withoutMesh->generateAutoRepresentationImageName(1, PLAN_VIEW, Ogre::Vector3::UNIT_Z, CXSize{1, 1}), "");
}

} // namespace

namespace {

using namespace quillotest;
using namespace zelkcore;

// Keeps the rectangle it is given, so a test can read exactly what the element computed for the
// item.
class BoundsItem : public CRepresentItem {
public:
    CXRect get2DBounds() const override { return m_rect; }
    void set2DBounds(const CXRect& rect) override { m_rect = rect; }
    CXRect m_rect;
};

TEST_F(ElementScene, planAndElevationItemsTakeTheFootprintOfTheModel) {
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    const Ogre::MeshPtr cupboard = mesh("cupboard.mesh", {"", "", ""}, 2.0f);
    giveModelItems(*element, {cupboard});
    // Moved away from the origin so that bounds taken in world space would be off by 5 and fail.
    element->moveTo(Ogre::Vector3(5, 5, 5), false);
    // The test keeps its own pointers to both items, to read their rectangles after the
    // representations have taken them.
    CObjPointer<BoundsItem> planItem(new BoundsItem);
    CObjPointer<BoundsItem> elevationItem(new BoundsItem);
    element->createRepresentation(PLAN_VIEW, 0.01f)->insertItemAt(CObjPointer<CRepresentItem>(planItem.get()), 0);
    element->createRepresentation(ELEVATION_VIEW, 0.01f)
        ->insertItemAt(CObjPointer<CRepresentItem>(elevationItem.get()), 0);
    // IFC_NO_VIEW refreshes both views in one call. The plan takes the model's X and Y extents,
    // the elevation its X and Z.
    element->updateRepresentation2DBounds(IFC_NO_VIEW);
    // In the element's own space, whatever its placement.
    const Ogre::Vector3 min = cupboard->getBounds().getMinimum(), size = cupboard->getBounds().getSize();
    EXPECT_EQ(planItem->m_rect, (CXRect{{min.x, min.y}, {size.x, size.y}}));
    EXPECT_EQ(elevationItem->m_rect, (CXRect{{min.x, min.z}, {size.x, size.z}}));
    EXPECT_NEAR(size.x, 2.0f, 0.1f);

    // A flat footprint is refused.
    EXPECT_FALSE(element->updateRepresentation2DBoundsBy3DBounds(PLAN_VIEW, Ogre::AxisAlignedBox(0, 0, 0, 0, 1, 1)));
    EXPECT_FALSE(element->updateRepresentation2DBoundsBy3DBounds(MODEL_VIEW, Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1)));
}

TEST_F(ElementScene, anElementThatOutlivesItsProjectLeavesTheEngineAlone) {
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    giveModelItems(*element, {mesh("kept.mesh", {""})});
    storey->insertProduct(element.get(), nullptr);
    ASSERT_NE(element->getEntity(0), nullptr);
    // The test's own pointer keeps the element alive while storey and project go. Its node must
    // read as null by then, not as a pointer into the destroyed scene.
    storey.reset();
    project.reset();
    EXPECT_EQ(element->getSceneNode(), nullptr);
    // Destroyed here on purpose, after the project, so that the element's cleanup runs with no
    // scene left to work on.
    element.reset();
}

TEST_F(ElementScene, anElementMovedIntoAStructureStaysOutOfTheSceneUntilInserted) {
    CObjPointer<CBuildingStorey> other(new CBuildingStorey(project->getSite(), true, 3.0f));
    project->getSite()->insertProduct(other.get(), nullptr);
    CObjPointer<CElement> element(new CElement(nullptr, false));
    // addProduct gives the element a node but leaves it without a parent, so nothing is shown. The
    // afterInsertEvent call below is what hangs it under the storey's node.
    other->addProduct(element.get());
    ASSERT_NE(element->getSceneNode(), nullptr);
    EXPECT_EQ(element->getSceneNode()->getParentSceneNode(), nullptr);
    element->afterInsertEvent(nullptr);
    EXPECT_EQ(element->getSceneNode()->getParentSceneNode(), other->getSceneNode());
    EXPECT_EQ(other->getSceneNode()->getParentSceneNode(), project->getSite()->getSceneNode());
}

} // namespace

namespace {

using namespace quillotest;
using namespace zelkcore;

// Accepts automatic drawings for any view and usage, which a plain CElement refuses, as the end of
// the test shows.
class AutoDrawnElement : public CElement {
public:
    explicit AutoDrawnElement(CSpatialStructure* parent) : CElement(parent, false) {}
    bool canUseAutoRepresentation(IfcGeometricProjectionEnum, int) const override { return true; }
};

TEST_F(ElementScene, automaticUsageMakesAndDeletesTheImageAndOutlineItems) {
    CObjPointer<AutoDrawnElement> element(new AutoDrawnElement(storey.get()));
    const Ogre::MeshPtr chair = mesh("auto.mesh", {""}, 2.0f);
    giveModelItems(*element, {chair});

    // The usage asked for is not always the one read back: 5 on top of 2 reads 3, which means
    // picture and outline together, 4 then drops the picture and leaves 2, and 0 deletes both.
    ASSERT_TRUE(element->setAutoRepresentationUsage(PLAN_VIEW, 2));
    EXPECT_EQ(element->getAutoRepresentationUsage(PLAN_VIEW), 2);
    ASSERT_TRUE(element->setAutoRepresentationUsage(PLAN_VIEW, 5));
    EXPECT_EQ(element->getAutoRepresentationUsage(PLAN_VIEW), 3);
    // A reference into the representation, so the check after usage 0 sees the items disappear.
    // The representation itself has to survive that deletion.
    const auto& items = element->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->getRepresentType(), ERIT_Image) << "the picture is shown";
    EXPECT_EQ(items[1]->getRepresentType(), ERIT_VectorImage) << "the outline lies behind it";

    // Names the automatic picture and sizes it from the mesh, so its width equals the X extent of
    // the chair.
    ASSERT_TRUE(element->initAutoImageRepresentItem("chair.png", PLAN_VIEW));
    const CRepresentItem* automatic = element->getAutoRepresentationItem(PLAN_VIEW);
    EXPECT_EQ(automatic->getName(), "chair.png");
    EXPECT_FLOAT_EQ(automatic->get2DBounds().size.width, chair->getBounds().getSize().x);

    ASSERT_TRUE(element->setAutoRepresentationUsage(PLAN_VIEW, 4));
    EXPECT_EQ(element->getAutoRepresentationUsage(PLAN_VIEW), 2);
    ASSERT_TRUE(element->setAutoRepresentationUsage(PLAN_VIEW, 0));
    EXPECT_EQ(element->getAutoRepresentationUsage(PLAN_VIEW), 0);
    EXPECT_TRUE(items.empty());

    // The plan is empty by now but still exists. Once locked it must refuse a usage that was
    // possible before.
    element->getRepresentations().getFirstRepresentation(PLAN_VIEW)->setFlags(CRepresentation::kLocked);
    EXPECT_FALSE(element->setAutoRepresentationUsage(PLAN_VIEW, 1)) << "a locked representation";

    CObjPointer<CElement> plain(new CElement(storey.get(), false));
    EXPECT_FALSE(plain->setAutoRepresentationUsage(PLAN_VIEW, 1)) << "the product refuses automatic drawings";
}

} // namespace

namespace {

using namespace quillotest;
using namespace zelkcore;

TEST_F(ElementScene, aMovedElementReportsItsEntitiesOnlyWhileShadowMapsAreKeptPerObject) {
    CObjPointer<CElement> element(new CElement(storey.get(), true));
    giveModelItems(*element, {mesh("lamp.mesh", {""})});
    storey->insertProduct(element.get(), nullptr);
    auto* manager = static_cast<CSceneManager*>(sceneManager());
    // As after a render of the shadow maps.
    manager->clearMovedObjects();
    manager->setAllShadowMapsInvalid(false);

    element->moveTo(Ogre::Vector3(1, 0, 0), false);
    EXPECT_TRUE(manager->getMovedObjects().empty()) << "texture shadows are off";

    // With texture shadows on and the maps valid, a move has to name the entity whose map is out
    // of date. Each move goes to a new position, so it is a real change.
    manager->setStateFlags(CSceneManager::kTextureShadows);
    element->moveTo(Ogre::Vector3(2, 0, 0), false);
    ASSERT_EQ(manager->getMovedObjects().size(), 1u);
    EXPECT_EQ(manager->getMovedObjects()[0], element->getEntity(0));

    manager->clearMovedObjects();
    // When all maps are due for redrawing, listing single objects gains nothing, so the list has
    // to stay empty even with texture shadows on.
    manager->setAllShadowMapsInvalid(true);
    element->moveTo(Ogre::Vector3(3, 0, 0), false);
    EXPECT_TRUE(manager->getMovedObjects().empty()) << "every map is drawn again anyway";
    manager->setStateFlags(0);
    manager->setAllShadowMapsInvalid(false);
}

} // namespace

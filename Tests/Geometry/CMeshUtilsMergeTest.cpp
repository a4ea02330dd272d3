#include "Core/Geometry/CMeshUtils.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Tests/Geometry/StoredMeshes.h"
#include "Tests/Support/LightSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace quillotest;
using namespace zelkcore;
using Ogre::RenderOperation;

// An element answering for another class, with lamps when it stands for furniture.
class ElementOfClass : public CElement, public CLightOwner {
public:
    explicit ElementOfClass(EClassIdentification classId) : CElement(nullptr, false), m_classId(classId) {}
    EClassIdentification getClassId() const override { return m_classId; }
    bool isKindOf(EClassIdentification id) const override { return id == m_classId || CElement::isKindOf(id); }
    CLightOwner* asLightOwner() override { return this; }
    const CLightOwner* asLightOwner() const override { return this; }

private:
    EClassIdentification m_classId;
};

class MeshMerging : public StoredMeshesTest {
protected:
    // An element showing one mesh of `subMeshes` unit squares at heights 0, 1, ...
    static CObjPointer<ElementOfClass> makeElement(const std::string& meshName, unsigned subMeshes,
                                                   const std::vector<std::string>& materials,
                                                   EClassIdentification classId = ECI_Furniture) {
        Ogre::MeshPtr mesh = makeEmptyMesh(meshName);
        for (unsigned i = 0; i < subMeshes; ++i) {
            const float z = float(i);
            addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 0, 2, 3}, "BaseWhite",
                       {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
        }
        mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, float(subMeshes - 1)), false);
        CObjPointer<ElementOfClass> element(new ElementOfClass(classId));
        for (const std::string& material : materials) {
            ensureMaterial(material);
            element->addMaterialName(material);
        }
        CRepresentation* model = element->getRepresentations().createRepresentation(MODEL_VIEW, 1.0f);
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
        item->set3DMesh(mesh);
        model->insertItemAt(CObjPointer<CRepresentItem>(item.get()), 0);
        return element;
    }
    static std::string storedPath(const std::string& name) {
        return CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name);
    }
};

TEST_F(MeshMerging, mergedMeshesCarryTheirPlacementsAndMaterialsWithBaseWhiteForTheRest) {
    auto a = makeElement("a", 2, {"Red"});
    auto b = makeElement("b", 1, {"Green", "Unused"});
    b->moveTo(Ogre::Vector3(2, 0, 0), false);
    const CMeshUtils::ElementMatrixArray pairs = {{a.get(), Ogre::Matrix4::IDENTITY},
                                                  {b.get(), Ogre::Affine3(Ogre::Vector3(0, 0, 5), Ogre::Quaternion::IDENTITY)}};
    for (bool optimize : {false, true}) {
        Ogre::Vector3 offset(9, 9, 9);
        bool reused = true;
        const std::string name = CMeshUtils::mergeMeshes(pairs, offset, "../up/chair", optimize, false, reused);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos) << "the base name's file-safe form is used";
        EXPECT_EQ(name.rfind(".mesh"), name.size() - 5);
        EXPECT_EQ(offset, Ogre::Vector3::ZERO);
        EXPECT_FALSE(reused);
        ASSERT_TRUE(std::filesystem::exists(storedPath(name)));
        EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT)) << "released";

        Ogre::MeshPtr stored = loadStoredMesh(storedPath(name), "stored");
        ASSERT_TRUE(stored);
        std::vector<std::string> materials;
        for (size_t i = 0; i < stored->getNumSubMeshes(); ++i)
            materials.push_back(stored->getSubMesh(i)->getMaterialName());
        EXPECT_EQ(materials, (std::vector<std::string>{"Red", "BaseWhite", "Green"})) << optimize;
        // The optimizer pads the bounds a little.
        EXPECT_TRUE(stored->getBounds().getMinimum().positionEquals(Ogre::Vector3(0, 0, 0), 0.1f)) << optimize;
        EXPECT_TRUE(stored->getBounds().getMaximum().positionEquals(Ogre::Vector3(3, 1, 5), 0.1f)) << optimize;
        Ogre::MeshManager::getSingleton().remove(stored);
    }
}

TEST_F(MeshMerging, mergingEqualMeshesAgainReusesTheStoredFile) {
    auto a = makeElement("a", 1, {"Blue"});
    a->moveTo(Ogre::Vector3(0, 7, 0), false);
    const CMeshUtils::ElementMatrixArray pairs = {{a.get(), Ogre::Matrix4::IDENTITY}};
    Ogre::Vector3 offset;
    bool reused = true;
    const std::string first = CMeshUtils::mergeMeshes(pairs, offset, "table", true, false, reused);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(reused);
    const std::string second = CMeshUtils::mergeMeshes(pairs, offset, "table", true, false, reused);
    EXPECT_TRUE(reused);
    EXPECT_EQ(second, first);
}

TEST_F(MeshMerging, centringStandsTheMergedMeshOnItsOrigin) {
    auto a = makeElement("a", 3, {"Red"});
    a->moveTo(Ogre::Vector3(4, 2, 1), false);
    Ogre::Vector3 offset;
    bool reused = false;
    const std::string name =
        CMeshUtils::mergeMeshes({{a.get(), Ogre::Matrix4::IDENTITY}}, offset, "centred", false, true, reused);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(offset, Ogre::Vector3(4.5f, 2.5f, 1.0f));
    Ogre::MeshPtr stored = loadStoredMesh(storedPath(name), "stored");
    EXPECT_EQ(stored->getBounds(), Ogre::AxisAlignedBox(-0.5f, -0.5f, 0, 0.5f, 0.5f, 2));
}

TEST_F(MeshMerging, sharedVerticesAppendAndTheirIndicesRiseAndWidenPast65535) {
    const uint32_t count = 40000;
    std::vector<Ogre::Vector3> points;
    for (uint32_t i = 0; i < count; ++i)
        points.emplace_back(float(i % 200), float(i / 200), 0.0f);
    Ogre::MeshPtr source = makeEmptyMesh("shared source");
    source->sharedVertexData = makeVertexData(points);
    addSubMesh(*source, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 200, count - 1, count - 2, count - 3}, "BaseWhite");
    Ogre::MeshPtr target = makeEmptyMesh("shared target");
    ensureMaterial("Red");

    Ogre::AxisAlignedBox box;
    CMeshUtils::addMesh(source.get(), Ogre::Matrix4::IDENTITY, {"Red"}, target.get(), box);
    Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
    mirror[0][0] = -1.0f;
    CMeshUtils::addMesh(source.get(), mirror, {}, target.get(), box);
    ASSERT_EQ(target->sharedVertexData->vertexCount, 2 * count);
    ASSERT_EQ(target->getNumSubMeshes(), 2u);
    EXPECT_EQ(target->getSubMesh(0)->getMaterialName(), "Red");
    EXPECT_EQ(target->getSubMesh(1)->getMaterialName(), "BaseWhite");
    EXPECT_EQ(target->getSubMesh(0)->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);
    EXPECT_EQ(target->getSubMesh(1)->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_32BIT);
    auto second = IndexDataVariant::create(target->getSubMesh(1)->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
    ASSERT_TRUE(second);
    // Raised by the first copy's vertices, and reversed because the mirror flips the winding.
    EXPECT_EQ(second->at(0), count + 200);
    EXPECT_EQ(second->at(2), count + 0);
    EXPECT_FLOAT_EQ(box.getMinimum().x, -199.0f);
    EXPECT_FLOAT_EQ(box.getMaximum().x, 199.0f);
}

TEST_F(MeshMerging, furnitureLightsAreCopiedIntoWorldSpace) {
    auto lamp = makeElement("lamp", 1, {});
    lamp->moveTo(Ogre::Vector3(1, 0, 0), false);
    CObjPointer<CLight> light(new CLight);
    light->setPosition(Ogre::Vector3(0, 0, 2));
    light->setDirection(Ogre::Vector3(1, 0, 0));
    lamp->addLight(light.get());
    auto block = makeElement("block", 1, {}, ECI_PathBasedBlock);
    block->addLight(light.get());

    Ogre::Matrix4 turn = Ogre::Affine3(Ogre::Vector3(0, 5, 0), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    CMeshUtils::Lights lights;
    CMeshUtils::getLights({{lamp.get(), turn}, {block.get(), Ogre::Matrix4::IDENTITY}}, lights);
    ASSERT_EQ(lights.size(), 1u) << "only furniture carries lights";
    EXPECT_NE(lights[0].get(), light.get()) << "a copy";
    EXPECT_TRUE(lights[0]->getPosition().positionEquals(Ogre::Vector3(0, 6, 2), 1e-5f));
    EXPECT_TRUE(lights[0]->getDirection().positionEquals(Ogre::Vector3(0, 1, 0), 1e-5f));
    EXPECT_EQ(light->getPosition(), Ogre::Vector3(0, 0, 2)) << "the furniture's own light stays";
}

TEST_F(MeshMerging, aMergedLampKeepsEverySettingOfItsLight) {
    auto lamp = makeElement("lamp", 1, {});
    CObjPointer<CLight> light(new CLight);
    giveEverySetting(*light);
    lamp->addLight(light.get());
    CMeshUtils::Lights lights;
    CMeshUtils::getLights({{lamp.get(), Ogre::Matrix4::IDENTITY}}, lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_NE(lights[0]->getGUIDstring(), light->getGUIDstring()) << "a light of its own";
    expectSameSettings(*light, *lights[0]);
}

TEST_F(MeshMerging, mergedProductsBecomeOneFurnitureStandingOnTheirBottomCentreWithTheirLights) {
    auto lamp = makeElement("lamp", 2, {"Red"});
    lamp->moveTo(Ogre::Vector3(2, 2, 1), false);
    lamp->setDetailsURL("https://example.org/lamp");
    CObjPointer<CLight> light(new CLight);
    light->setPosition(Ogre::Vector3(0.5f, 0.5f, 3));
    lamp->addLight(light.get());
    auto text = makeElement("text", 1, {}, ECI_Text);

    for (bool forImporter : {false, true}) {
        bool reused = true;
        std::string meshName;
        CObjPointer<CProduct> merged = CMeshUtils::mergeProducts({lamp.get(), text.get()}, nullptr, "merged", true,
                                                                 forImporter, true, reused, &meshName);
        ASSERT_TRUE(merged);
        EXPECT_TRUE(merged->isKindOf(ECI_Furniture));
        EXPECT_FALSE(meshName.empty());
        EXPECT_TRUE(std::filesystem::exists(storedPath(meshName)));
        EXPECT_EQ(merged->getLocation(), Ogre::Vector3(2.5f, 2.5f, 1)) << "the bottom centre of the lamp's box";
        const auto* furniture = static_cast<const CElement*>(merged.get());
        EXPECT_EQ(furniture->getDetailsURL(), "https://example.org/lamp");
        const CLightOwner* owner = merged->asLightOwner();
        ASSERT_TRUE(owner);
        ASSERT_EQ(owner->getLightsCount(), 1u);
        // The light keeps its world position: (2.5, 2.5, 4) is (0, 0, 3) from the new origin.
        EXPECT_TRUE(owner->getLightAt(0)->getPosition().positionEquals(Ogre::Vector3(0, 0, 3), 1e-5f));
    }

    bool reused = true;
    std::string meshName = "x";
    EXPECT_FALSE(CMeshUtils::mergeProducts({text.get()}, nullptr, "merged", true, false, true, reused, &meshName))
        << "nothing to merge";
    EXPECT_TRUE(meshName.empty());
}

TEST_F(MeshMerging, nestedGroupsGiveTheirTransformsAndOtherProductsAreLeftOut) {
    CObjPointer<CGroup> outer(new CGroup(nullptr, false));
    CObjPointer<CGroup> inner(new CGroup(outer.get(), false));
    outer->addProduct(inner.get());
    outer->moveTo(Ogre::Vector3(10, 0, 0), false);
    inner->moveTo(Ogre::Vector3(0, 3, 0), false);
    auto chair = makeElement("chair", 1, {});
    auto column = makeElement("column", 1, {}, ECI_Column);
    auto wall = makeElement("wall", 1, {}, ECI_Wall);
    inner->addProduct(chair.get());
    inner->addProduct(wall.get());
    chair->setDetailsURL("https://example.org/chair");

    CMeshUtils::ElementMatrixArray pairs;
    CMeshUtils::productsToElementMatrixArray({outer.get(), column.get()}, pairs, Ogre::Matrix4::IDENTITY);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first.get(), chair.get());
    EXPECT_TRUE((pairs[0].second * Ogre::Vector3::ZERO).positionEquals(Ogre::Vector3(10, 3, 0)));
    EXPECT_EQ(pairs[1].first.get(), column.get());

    auto other = makeElement("other", 1, {});
    EXPECT_EQ(CMeshUtils::getDetailsURLForProducts({outer.get()}), "https://example.org/chair");
    other->setDetailsURL("https://example.org/other");
    EXPECT_EQ(CMeshUtils::getDetailsURLForProducts({outer.get(), other.get()}), "");

    inner->removeAllProducts();
    outer->removeAllProducts();
}

} // namespace

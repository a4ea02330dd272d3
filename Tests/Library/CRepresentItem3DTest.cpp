#include "Core/Environment/CGlobals.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/LodMeshLoader.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemorySerializer.h"
#include "Core/Serialization/CRootSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace zelkcore;
using namespace quillotest;

class MeshItem : public EngineSuite {
protected:
    void TearDown() override {
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        for (const char* name : {"box.mesh", "box.mesh.flipX", "box.mesh.lod", "box.mesh.lod.flipX", "bad.mesh",
                                 "big.mesh", "small.mesh"})
            if (Ogre::MeshPtr mesh = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                meshes.remove(mesh);
    }
    static CObjPointer<CRepresentItem3D> itemNamed(const std::string& name, uint32_t flags = 0) {
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
        item->setName(name);
        item->setFlags(flags);
        return item;
    }
};

// Every triangle's winding normal points away from the centre of its mesh's box.
void expectFacesOutward(const Ogre::MeshPtr& mesh) {
    CMeshUtils::MeshProperties properties;
    CMeshUtils::parseOgreMesh(mesh.get(), CMeshUtils::SubmeshTriangles, properties, false);
    const Ogre::Vector3 centre = mesh->getBounds().getCenter();
    int checked = 0;
    for (const auto& sub : properties.submeshes)
        for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
            const auto at = [&](size_t k) {
                const float* p = sub.vertices[size_t(sub.indices[i + k])].position;
                return Ogre::Vector3(p[0], p[1], p[2]);
            };
            const Ogre::Vector3 n = (at(1) - at(0)).crossProduct(at(2) - at(0));
            EXPECT_GT(n.dotProduct((at(0) + at(1) + at(2)) / 3.0f - centre), 0.0f) << mesh->getName();
            ++checked;
        }
    EXPECT_EQ(checked, 12);
}

TEST_F(MeshItem, LoadsItsVariantsByFlags) {
    writeMeshFile("box.mesh", boxData({0, 0, 0}, {2, 1, 1}), true);
    EXPECT_FALSE(CRepresentItem3D::loadMesh("", 0x10)) << "an empty name";
    EXPECT_FALSE(CRepresentItem3D::loadMesh("../Meshes/box.mesh", 0)) << "a name with a folder part";

    Ogre::MeshPtr plain = CRepresentItem3D::loadMesh("box.mesh", 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getGroup(), CGlobals::getContentGroupName());
    EXPECT_TRUE(plain->isManuallyLoaded() && plain->isReloadable()) << "filled by the loader";

    Ogre::MeshPtr mirrored = CRepresentItem3D::loadMesh("box.mesh", 0x10);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->getName(), "box.mesh.flipX");
    EXPECT_EQ(CRepresentItem3D::loadMesh("box.mesh", 0x10), mirrored) << "the clone is made and baked once";
    EXPECT_TRUE(mirrored->getBounds().getMinimum().positionEquals({-2, 0, 0}, 1e-4f));
    expectFacesOutward(plain);
    expectFacesOutward(mirrored);

    Ogre::MeshPtr reducedMirrored = CRepresentItem3D::loadMesh("box.mesh", 0x14);
    ASSERT_TRUE(reducedMirrored);
    EXPECT_EQ(reducedMirrored->getName(), "box.mesh.lod.flipX");
    EXPECT_TRUE(reducedMirrored->isReloadable()) << "through the loader";
    EXPECT_TRUE(reducedMirrored->getBounds().getMaximum().positionEquals({0, 1, 1}, 1e-4f));
    expectFacesOutward(reducedMirrored);
}

TEST_F(MeshItem, DamagedFilesMarkTheItemMissing) {
    const std::string path = userMeshPath("bad.mesh");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (const std::string& content : {std::string("not a mesh at all"), std::string("\x1f\x8b\x08\x00garbagegarbagegarbage", 25)}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        CObjPointer<CRepresentItem3D> item = itemNamed("bad.mesh");
        EXPECT_FALSE(item->loadExternal());
        EXPECT_TRUE(item->isMissing3DMesh());
        EXPECT_FALSE(Ogre::MeshManager::getSingleton().getByName("bad.mesh", CGlobals::getContentGroupName()))
            << "a failed mesh is read again next time";
    }
    // A truncated gzip mesh.
    writeMeshFile("bad.mesh", boxData({0, 0, 0}, {1, 1, 1}), true);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    EXPECT_FALSE(CRepresentItem3D::loadMesh("bad.mesh", 0));
}

// A mesh that cannot be found is shown as the placeholder; the item keeps the mesh's name and the
// document's box, names no mesh resource, and takes the mesh once its file is there.
TEST_F(MeshItem, AMissingMeshIsStoodInForByThePlaceholderUntilItsFileIsThere) {
    quillotest::MemorySerializer reader(CRootSerializer::SM_Reader, {{"mesh3Dname", "box.mesh"},
                                                                     {"location", "0,0,0"},
                                                                     {"direction", "0,0,0,1"},
                                                                     {"scale", "1,1,1"},
                                                                     {"aabb", "0,0,0,2,1,1"}});
    CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
    item->serialize(reader);
    std::filesystem::remove(userMeshPath("box.mesh"));
    EXPECT_FALSE(item->loadExternal());
    EXPECT_TRUE(item->isMissing3DMesh());
    ASSERT_TRUE(item->get3DMesh());
    EXPECT_EQ(item->get3DMesh()->getName(), CRepresentItem3D::kPlaceholderMeshName);
    EXPECT_EQ(item->getName(), "box.mesh");
    // Flipped, it stays the placeholder.
    item->flipOuterX(false);
    EXPECT_TRUE(item->isMissing3DMesh());
    EXPECT_EQ(item->get3DMesh()->getName(), CRepresentItem3D::kPlaceholderMeshName);
    item->flipOuterX(false);
    EXPECT_EQ(item->extract2DShape("missing-box-outline", Ogre::Vector3::UNIT_Z, false, nullptr), nullptr)
        << "the placeholder's outline is not the mesh's";

    quillotest::MemorySerializer writer(0);
    item->serialize(writer);
    EXPECT_EQ(writer.values().at("mesh3Dname"), "box.mesh");
    Ogre::AxisAlignedBox written;
    ASSERT_TRUE(quillotest::MemorySerializer(CRootSerializer::SM_Reader, writer.values()).loadValue("aabb", written));
    EXPECT_TRUE(written.getMaximum().positionEquals({2, 1, 1}, 1e-5f)) << "the document's box, not the placeholder's";
    EXPECT_TRUE(writer.getMeshNames().empty()) << "no mesh resource to write";

    writeMeshFile("box.mesh", boxData({0, 0, 0}, {2, 1, 1}), false);
    EXPECT_TRUE(item->loadExternal());
    EXPECT_FALSE(item->isMissing3DMesh());
    EXPECT_EQ(item->get3DMesh()->getName(), "box.mesh");
}

TEST_F(MeshItem, FlippingSwitchesToTheMirroredMeshAndBack) {
    writeMeshFile("box.mesh", boxData({0, 0, 0}, {2, 1, 1}), false);
    CObjPointer<CRepresentItem3D> item = itemNamed("box.mesh");
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_Z);
    item->setPlacement({1, 2, 3}, turn, {1, 2, 1});
    ASSERT_TRUE(item->loadExternal());
    const Ogre::AxisAlignedBox before = item->get3DBounds();
    for (bool y : {false, true}) {
        y ? item->flipOuterY(false) : item->flipOuterX(false);
        EXPECT_EQ(item->getFlags(), CRepresentItem::kMirrorX);
        EXPECT_EQ(item->get3DMesh()->getName(), "box.mesh.flipX");
        EXPECT_GT(item->getScale().x, 0.0f) << "no negative scale";
        y ? item->flipOuterY(false) : item->flipOuterX(false);
        EXPECT_EQ(item->getFlags(), 0u);
        EXPECT_EQ(item->get3DMesh()->getName(), "box.mesh");
        EXPECT_TRUE(item->getPosition().positionEquals({1, 2, 3}, 1e-5f));
        EXPECT_TRUE(item->getOrientation().equals(turn, Ogre::Radian(1e-2f)) ||
                    item->getOrientation().equals(-turn, Ogre::Radian(1e-2f)));
        EXPECT_TRUE(item->get3DBounds().getMinimum().positionEquals(before.getMinimum(), 1e-4f));
    }
    // About its box's middle, the mirrored item keeps its box.
    item->flipOuterX(true);
    EXPECT_TRUE(item->get3DBounds().getMinimum().positionEquals(before.getMinimum(), 1e-4f));
    EXPECT_TRUE(item->get3DBounds().getMaximum().positionEquals(before.getMaximum(), 1e-4f));
}

TEST_F(MeshItem, AGeneratedMeshKeepsItsMirrorInTheScale) {
    CObjPointer<CRepresentItem3D> item = itemNamed("small.mesh");
    item->setGenerated(true);
    Ogre::MeshPtr mesh = makeMesh("small.mesh", squareGridData(1, 1));
    item->set3DMesh(mesh);
    item->flipOuterX(false);
    EXPECT_EQ(item->get3DMesh(), mesh) << "its product builds it; there is no mirrored variant";
    EXPECT_EQ(item->getFlags(), 0u);
    EXPECT_LT(item->getScale().x, 0.0f);
    item->flipOuterX(false);
    EXPECT_GT(item->getScale().x, 0.0f);
    item->destroy();
}

TEST_F(MeshItem, ComplexityFollowsTheVertexCountAndTheOrigin) {
    struct Case {
        int columns, rows;
        bool compatible;
    };
    for (const Case& c : {Case{32767, 1, true}, Case{32768, 1, false}}) {
        MeshData data;
        for (int i = 0; i < c.columns; ++i)
            data.positions.emplace_back(float(i), float(i % 2), 0.0f);
        for (int i = 0; i + 2 < c.columns; i += 3)
            data.triangles.push_back({uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
        Ogre::MeshPtr mesh = makeMesh("big.mesh", data);
        EXPECT_EQ(CRepresentItem3D::isVolumeShadowCompatible(mesh), c.compatible) << c.columns;
        EXPECT_EQ(CRepresentItem3D::isTooComplex(mesh), !c.compatible) << c.columns;
        if (c.compatible) {
            mesh->_notifyOrigin("suspiciousLOD");
            EXPECT_TRUE(CRepresentItem3D::isTooComplex(mesh)) << "reduced without a setting";
        }
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    EXPECT_FALSE(CRepresentItem3D::isTooComplex(Ogre::MeshPtr()));
    EXPECT_FALSE(CRepresentItem3D::isVolumeShadowCompatible(Ogre::MeshPtr()));
}

TEST_F(MeshItem, FlatMeshBoxHasAThickness) {
    CObjPointer<CRepresentItem3D> item = itemNamed("small.mesh");
    item->set3DMesh(makeMesh("small.mesh", squareGridData(1, 1)));
    const Ogre::AxisAlignedBox box = item->calculate3DBounds(nullptr);
    EXPECT_NEAR(box.getSize().z, 0.001f, 1e-6f);
    const Ogre::AxisAlignedBox kept = item->get3DBounds();
    item->set3DMesh(Ogre::MeshPtr());
    item->set3DMesh(makeMesh("small.mesh.2", squareGridData(1, 1)));
    Ogre::MeshManager::getSingleton().remove("small.mesh.2", "General");
    EXPECT_TRUE(kept.getMinimum().positionEquals(box.getMinimum(), 1e-3f));
}

TEST_F(MeshItem, PadIsRemovedFromBounds) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const float old = meshes.getBoundsPaddingFactor();
    meshes.setBoundsPaddingFactor(0.01f);
    Ogre::AxisAlignedBox box({-1.02f, 0.0f, 0.0f}, {1.02f, 1.02f, 0.0f});
    CRepresentItem3D::removePadFromBounds(box);
    meshes.setBoundsPaddingFactor(old);
    EXPECT_TRUE(box.getMinimum().positionEquals({-1.0f, 0.01f, 0.0f}, 1e-4f));
    EXPECT_TRUE(box.getMaximum().positionEquals({1.0f, 1.01f, 0.0f}, 1e-4f));
}

TEST_F(MeshItem, DestroyReleasesOnlyAnUnsharedMesh) {
    writeMeshFile("box.mesh", boxData({0, 0, 0}, {1, 1, 1}), false);
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    CObjPointer<CRepresentItem3D> first = itemNamed("box.mesh", CRepresentItem::kMirrorX);
    CObjPointer<CRepresentItem3D> second = itemNamed("box.mesh", CRepresentItem::kMirrorX);
    ASSERT_TRUE(first->loadExternal() && second->loadExternal());
    first->destroy();
    EXPECT_FALSE(first->get3DMesh());
    EXPECT_TRUE(meshes.getByName("box.mesh.flipX", CGlobals::getContentGroupName())) << "the second item shows it";
    second->destroy();
    EXPECT_FALSE(meshes.getByName("box.mesh.flipX", CGlobals::getContentGroupName()));
}

} // namespace

#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"

namespace {

using namespace zelkcore;

// Items written before mirrors were a mesh variant kept them as negative scales.
TEST(CRepresentItem3DRecord, aNegativeScaleIsReadAsTheMirroredVariant) {
    struct Case {
        const char* flags;
        const char* scale;
        uint32_t expectedFlags;
        Ogre::Quaternion expectedOrientation;
    };
    const Ogre::Quaternion halfTurnZ(0, 0, 0, 1);
    for (const Case& c : {Case{"0", "-1,2,1", CRepresentItem::kMirrorX, Ogre::Quaternion::IDENTITY},
                          Case{"0", "1,-2,1", CRepresentItem::kMirrorX, halfTurnZ},
                          Case{"0", "-1,-2,1", 0u, halfTurnZ},
                          Case{"16", "-1,2,1", 0u, Ogre::Quaternion::IDENTITY},
                          Case{"16", "1,2,1", CRepresentItem::kMirrorX, Ogre::Quaternion::IDENTITY}}) {
        SCOPED_TRACE(std::string(c.flags) + " " + c.scale);
        quillotest::MemorySerializer reader(CRootSerializer::SM_Reader, {{"flags", c.flags},
                                                                         {"mesh3Dname", "chair.mesh"},
                                                                         {"location", "1,2,3"},
                                                                         {"direction", "0,0,0,1"},
                                                                         {"scale", c.scale}});
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
        item->serialize(reader);
        EXPECT_EQ(item->getFlags(), c.expectedFlags);
        EXPECT_TRUE(item->getScale().positionEquals({1, 2, 1}, 1e-6f));
        EXPECT_TRUE(item->getOrientation().equals(c.expectedOrientation, Ogre::Radian(1e-3f))) << item->getOrientation();
        EXPECT_TRUE(item->getPosition().positionEquals({1, 2, 3}, 1e-6f));
    }
}

} // namespace

namespace {

using namespace zelkcore;

class PlaceholderMesh : public quillotest::EngineSuite {};

// The placeholder comes with the application: a unit box on the origin, fit for outlines.
TEST_F(PlaceholderMesh, isInTheApplicationsMeshesAndCanBeTraced) {
    Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh(CRepresentItem3D::kPlaceholderMeshName, 0);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->getBounds().getMinimum().positionEquals({-0.5f, -0.5f, 0.0f}, 0.01f));
    EXPECT_TRUE(mesh->getBounds().getMaximum().positionEquals({0.5f, 0.5f, 1.0f}, 0.01f));
    EXPECT_TRUE(CRepresentItem3D::isVolumeShadowCompatible(mesh));
}

} // namespace

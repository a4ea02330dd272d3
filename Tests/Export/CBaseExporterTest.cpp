/*
 * Checks what concrete writers rely on in CBaseExporter: the static format table, the registry of
 * factories, the ordering of mesh keys, and the helpers that merge vertex data and list entities.
 * The first three tests call it without a scene; the registry keeps its state between calls, so
 * the test that fills it empties it again. The later tests run on ExportScene, build small vertex
 * buffers with known numbers and compare the merged floats with a written-out list. The merges run
 * while a CXOgreLockGuard is held.
 */
#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Tests/Export/ExportFixture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace quillotest;
using namespace zelkcore;

// Rows stand in the order of the ids, so a new format needs its row at the matching index. An id
// without a format, such as 5, has an empty extension and is neither single nor writable.
TEST(CBaseExporter, theFormatTableGivesEveryIdItsExtensionAndSingleFileRule) {
    struct Row {
        const char* extension;
        bool single;
        bool writable;
    };
    const Row rows[17] = {{"skp", true, false}, {"wrl", false, true},  {"x3d", false, true},  {"rib", false, false},
                          {"dae", false, true}, {"", false, false},    {"3ds", false, true},  {"obj", false, true},
                          {"zip", true, true},  {"fbx", true, true},   {"fbx", false, false}, {"zip", true, true},
                          {"zae", true, true},  {"scn", true, false},  {"scnz", true, false}, {"usdz", true, true},
                          {"", false, false}};
    for (uint32_t id = 0; id <= 16; ++id) {
        SCOPED_TRACE(id);
        const auto format = EExportFormatType(id);
        EXPECT_STREQ(CBaseExporter::getFileExtension(format), rows[id].extension);
        EXPECT_EQ(CBaseExporter::isSingleFileFormat(format), rows[id].single);
        // The same rule as a bit mask, where bit id tells whether the format is one file: 0xFB01
        // has bits 0, 8, 9 and 11 to 15 set. Ids 9 and 10 share the extension fbx, yet only 9 is a
        // single file.
        EXPECT_EQ(CBaseExporter::isSingleFileFormat(format), id < 16 && ((0xFB01u >> id) & 1u));
        EXPECT_EQ(CBaseExporter::isFormatWritableHere(format), rows[id].writable);
    }
    EXPECT_STREQ(CBaseExporter::getFormatDescription(FORMAT_OBJ_ZIP), "Wavefront OBJ Zipped (*.zip)");
    EXPECT_STREQ(CBaseExporter::getFormatDescription(EExportFormatType(5)), "");
}

TEST(CBaseExporter, onlyRegisteredFormatsThatCanBeWrittenHereMakeWriters) {
    int made = 0;
    const CBaseExporter::Factory factory = [&](CObjPointer<CProject>, const std::string&, CBaseExporter::Options,
                                               EExportFormatType) {
        ++made;
        return std::make_shared<CBaseExporter>();
    };
    // A refused factory is not stored, so the format stays unavailable and createExporter answers
    // null instead of calling it.
    EXPECT_FALSE(CBaseExporter::registerFactory(FORMAT_SKP, factory));
    EXPECT_FALSE(CBaseExporter::registerFactory(FORMAT_SCN, factory));
    EXPECT_FALSE(CBaseExporter::registerFactory(EExportFormatType(10), factory));
    EXPECT_EQ(CBaseExporter::createExporter(FORMAT_SKP, nullptr, "/x.skp", 0), nullptr);
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_SKP));

    ASSERT_TRUE(CBaseExporter::registerFactory(FORMAT_WRL, factory));
    EXPECT_TRUE(CBaseExporter::isFormatAvailable(FORMAT_WRL));
    std::shared_ptr<CBaseExporter> writer = CBaseExporter::createExporter(FORMAT_WRL, nullptr, "/x/x.wrl", 0);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(writer->doExport(CBaseExporter::SOURCE_PROJECT)) << "the base writes nothing";

    // An empty factory takes the registration back. Without this the registry would keep a lambda
    // that refers to the local counter after the test has ended.
    CBaseExporter::registerFactory(FORMAT_WRL, {});
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_WRL));
    EXPECT_EQ(CBaseExporter::createExporter(FORMAT_WRL, nullptr, "/x/x.wrl", 0), nullptr);
}

TEST(CBaseExporter, namesAndMeshKeysCompareAsTheWritersNeed) {
    // Spaces at both ends are dropped and an inner one becomes its own underscore, so the two
    // between the words give two.
    EXPECT_EQ(CBaseExporter::replaceWhiteSpaces("  my  room "), "my__room");
    EXPECT_EQ(CBaseExporter::replaceWhiteSpaces(""), "");

    // The mesh name decides first, then the material list entry by entry. The list {"", "b"} sorts
    // before {"a"} although it is longer, because its empty first entry already decides.
    const CBaseExporter::lessKeyComp less;
    const CBaseExporter::MeshMaterialInfo a{"chair.mesh", {"a"}}, ab{"chair.mesh", {"a", "b"}};
    const CBaseExporter::MeshMaterialInfo prefix{"chair", {"z"}}, unknown{"chair.mesh", {"", "b"}};
    EXPECT_TRUE(less(a, ab));
    EXPECT_FALSE(less(ab, a));
    EXPECT_FALSE(less(a, a));
    EXPECT_TRUE(less(prefix, a)) << "a name that is a prefix comes first";
    EXPECT_TRUE(less(unknown, a)) << "an unknown material is an empty entry, not a missing one";
    // Equal content must find the same slot though the key is another object: the second access
    // raises 1 to 2, while the key with two materials opens a second slot.
    std::map<CBaseExporter::MeshMaterialInfo, int, CBaseExporter::lessKeyComp> shared;
    shared[a] = 1;
    shared[CBaseExporter::MeshMaterialInfo{"chair.mesh", {"a"}}] += 1;
    shared[ab] = 1;
    EXPECT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[a], 2);
}

class CBaseExporterMeshes : public ExportScene {
protected:
    // A vertex data of `count` vertices with the listed elements, each vertex's floats from `fill`.
    static Ogre::VertexData* vertexData(size_t count, bool normals, Ogre::VertexElementType colour, bool textures,
                                        float base) {
        // The caller owns the result: a test wraps it in a unique_ptr or hands it to a mesh, which
        // deletes it.
        auto* data = new Ogre::VertexData;
        data->vertexCount = count;
        Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
        // The offset grows with the elements and ends as the stride. With normals, a four-float
        // colour and texture coordinates it is 12 + 12 + 16 + 8 = 48 bytes.
        size_t offset = declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        if (normals)
            offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        // VET_FLOAT1 is the caller's way to ask for no colour element.
        if (colour != Ogre::VET_FLOAT1)
            offset += declaration->addElement(0, offset, colour, Ogre::VES_DIFFUSE).getSize();
        if (textures)
            offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();
        // The last argument asks for a shadow copy in main memory, from which a write-only buffer
        // can still be read, as the merge has to do.
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        std::vector<uint8_t> bytes(offset * count);
        for (size_t v = 0; v < count; ++v) {
            // The fields must be written in the order in which the declaration added them, or the
            // later elements would be read from the wrong bytes.
            uint8_t* out = bytes.data() + v * offset;
            const float position[3] = {base + float(v), 0, 0};
            std::memcpy(out, position, 12);
            out += 12;
            if (normals) {
                const float n[3] = {0, 1, 0};
                std::memcpy(out, n, 12);
                out += 12;
            }
            if (colour == Ogre::VET_COLOUR_ABGR) {
                // Red 255, green 0, blue 51, alpha 102 as the engine packs them.
                const uint32_t packed = 255u | (0u << 8) | (51u << 16) | (102u << 24);
                std::memcpy(out, &packed, 4);
                out += 4;
            } else if (colour == Ogre::VET_FLOAT4) {
                const float c[4] = {0.25f, 0.5f, 0.75f, 1};
                std::memcpy(out, c, 16);
                out += 16;
            }
            // Texture coordinates are the last element, so the pointer needs no further step.
            if (textures) {
                const float t[2] = {0.5f, 0.25f};
                std::memcpy(out, t, 8);
            }
        }
        buffer->writeData(0, bytes.size(), bytes.data(), true);
        data->vertexBufferBinding->setBinding(0, buffer);
        return data;
    }
    // Takes the whole of binding 0 as floats, so it suits merged data, where a packed colour has
    // already become four floats.
    static std::vector<float> floatsOf(const Ogre::VertexData* data) {
        const auto& buffer = data->vertexBufferBinding->getBuffer(0);
        std::vector<float> floats(buffer->getSizeInBytes() / sizeof(float));
        buffer->readData(0, buffer->getSizeInBytes(), floats.data());
        return floats;
    }
};

TEST_F(CBaseExporterMeshes, theMergeFillsWhatASourceLacksWithTheDefaults) {
    // Declared first and so destroyed last: the vertex data below is freed while the lock is still
    // held.
    CXOgreLockGuard lock;
    // Beside the position this source has normals only and the next one colours and coordinates
    // only, so the merged vertex needs the union of 12 floats. The gaps are filled with a zero
    // normal, opaque white and the coordinates (0, 0).
    std::unique_ptr<Ogre::VertexData> plain(vertexData(1, true, Ogre::VET_FLOAT1, false, 10));
    std::unique_ptr<Ogre::VertexData> rich(vertexData(1, false, Ogre::VET_FLOAT4, true, 20));
    std::unique_ptr<Ogre::VertexData> merged(CBaseExporter::createCombinedOgreVertexData({plain.get(), rich.get()}));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->vertexCount, 2u);
    EXPECT_EQ(merged->vertexDeclaration->getVertexSize(0), (3 + 3 + 4 + 2) * sizeof(float));
    const std::vector<float> expected = {10, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0,
                                         20, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 0.5f, 0.25f};
    EXPECT_EQ(floatsOf(merged.get()), expected);
    EXPECT_EQ(CBaseExporter::createCombinedOgreVertexData({}), nullptr);
}

TEST_F(CBaseExporterMeshes, aPackedColourIsMergedAsFourFloats) {
    CXOgreLockGuard lock;
    std::unique_ptr<Ogre::VertexData> packed(vertexData(2, false, Ogre::VET_COLOUR_ABGR, false, 0));
    std::unique_ptr<Ogre::VertexData> merged(CBaseExporter::createCombinedOgreVertexData({packed.get()}));
    ASSERT_NE(merged, nullptr);
    const std::vector<float> floats = floatsOf(merged.get());
    // Two vertices of three position and four colour floats make 14, and the loop steps by 7. The
    // packed bytes are divided by 255, so 51 becomes 0.2 and 102 becomes 0.4.
    ASSERT_EQ(floats.size(), 14u);
    for (int v = 0; v < 2; ++v) {
        EXPECT_FLOAT_EQ(floats[v * 7 + 3], 1.0f);
        EXPECT_FLOAT_EQ(floats[v * 7 + 4], 0.0f);
        EXPECT_FLOAT_EQ(floats[v * 7 + 5], 0.2f);
        EXPECT_FLOAT_EQ(floats[v * 7 + 6], 0.4f);
    }
}

TEST_F(CBaseExporterMeshes, sharedVerticesComeFirstInAMeshMerge) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("merge-shared.mesh", "General");
    // The mesh and its sub-mesh own the vertex data given to them, so nothing here frees it.
    mesh->sharedVertexData = vertexData(2, false, Ogre::VET_FLOAT1, false, 100);
    Ogre::SubMesh* own = mesh->createSubMesh();
    own->useSharedVertices = false;
    own->vertexData = vertexData(1, false, Ogre::VET_FLOAT1, false, 7);
    // This sub-mesh brings no vertices of its own; the shared pair must still appear only once in
    // the result.
    mesh->createSubMesh()->useSharedVertices = true;
    std::unique_ptr<Ogre::VertexData> merged(CBaseExporter::combineOgreVertexData(mesh.get()));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(floatsOf(merged.get()), (std::vector<float>{100, 0, 0, 101, 0, 0, 7, 0, 0}));
    Ogre::MeshManager::getSingleton().remove(mesh);
}

TEST_F(CBaseExporterMeshes, entitiesListEverySubMeshAndNothingForHiddenProducts) {
    makeColourMaterial("ExportRed", Ogre::ColourValue::Red);
    auto chair = element("entity-chair.mesh", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
                         Ogre::Vector3(1, 2, 0), {"ExportRed"});
    std::vector<CBaseExporter::EntityInfo> list;
    CBaseExporter::getEntityList(chair.get(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].meshName, "entity-chair.mesh");
    // The second sub-mesh keeps the mesh's own material: it is known and still has its entry.
    ASSERT_EQ(list[0].materialIds.size(), 2u);
    EXPECT_EQ(list[0].materialIds[0], "ExportRed");

    chair->setVisible(false);
    // Emptied so that the check sees what the next call adds and not the entry of the first.
    list.clear();
    CBaseExporter::getEntityList(chair.get(), list);
    EXPECT_TRUE(list.empty());
    chair->setVisible(true);
    // The chair itself is visible again, so an empty list can only come from its hidden parent.
    ground->setVisible(false);
    CBaseExporter::getEntityList(chair.get(), list);
    EXPECT_TRUE(list.empty()) << "inside a hidden storey";
    ground->setVisible(true);

    // Outside any scene the materials are unknown: one empty entry a sub-mesh all the same.
    CObjPointer<ElementAs> loose(new ElementAs(nullptr, ECI_Furniture));
    // The chair's mesh serves again, so two sub-meshes must give two entries here as well.
    giveModelItems(*loose, {Ogre::MeshManager::getSingleton().getByName("entity-chair.mesh", "General")});
    CBaseExporter::getEntityList(loose.get(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].materialIds, (std::vector<std::string>{"", ""}));
}

} // namespace

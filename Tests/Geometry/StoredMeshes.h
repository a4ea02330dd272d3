#pragma once

// A headless engine whose application data folder is a temporary folder of the test process, with
// helpers to make small closed meshes and to read stored mesh files back.
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreMeshSerializer.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quillotest {

class StoredMeshesTest : public OgreHeadlessTest {
protected:
    static void SetUpTestSuite() {
        OgreHeadlessTest::SetUpTestSuite();
        // The application data folder is fixed at its first use in the process.
        if (!s_dataHome) {
            s_dataHome = new TemporaryFolder;
            setenv("XDG_DATA_HOME", s_dataHome->path().c_str(), 1);
        }
    }
    // The application data folder lives as long as the process, so each test empties its mesh
    // folders first: what an earlier test stored must not be found again as a duplicate.
    void SetUp() override {
        const std::string data = zelkcore::CXSettings::getApplicationDataPath();
        std::error_code ignored;
        for (const char* folder : {"/Temp/Meshes", "/Meshes"})
            std::filesystem::remove_all(data + folder, ignored);
    }
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    const TemporaryFolder& folder() const { return m_folder; }

    // Two triangles of a square of side `size` in the z = 0 plane, on shared vertices, bounded.
    static Ogre::MeshPtr makeBoxMesh(const std::string& name, float size) {
        Ogre::MeshPtr mesh = makeEmptyMesh(name);
        mesh->sharedVertexData = makeVertexData({{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}});
        addSubMesh(*mesh, Ogre::RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 0, 2, 3}, "BaseWhite");
        mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, size, size, 0), false);
        mesh->_setBoundingSphereRadius(size * 1.5f);
        return mesh;
    }

    // Inflated with zlib itself, so that the check does not lean on the writer's own stream.
    static Ogre::MeshPtr loadStoredMesh(const std::string& path, const std::string& name) {
        gzFile file = gzopen(path.c_str(), "rb");
        if (!file)
            return Ogre::MeshPtr();
        std::vector<unsigned char> bytes;
        unsigned char chunk[4096];
        int read = 0;
        while ((read = gzread(file, chunk, sizeof chunk)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        gzclose(file);
        Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
        Ogre::MeshPtr mesh = makeEmptyMesh(name);
        Ogre::MeshSerializer().importMesh(stream, mesh.get());
        return mesh;
    }

private:
    TemporaryFolder m_folder;
    static inline TemporaryFolder* s_dataHome = nullptr;
};

} // namespace quillotest

#pragma once

// A project with its engine scene for the exporters: the building's ground storey is current, and
// elements get meshes made in the test, so that every written number is known beforehand.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Export/CBaseExporter.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"
#include "Tests/Support/ShippedLibraryItems.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestFiles.h"
#include "Tests/Support/ToolReports.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// A manual mesh of one sub-mesh a list of points; every three points make a triangle, and each
// vertex has a normal (0, 0, 1) and, when given, the texture coordinates of the same index.
inline Ogre::MeshPtr makePointsMesh(const std::string& name, const std::vector<std::vector<Ogre::Vector3>>& subMeshes,
                                    const std::vector<Ogre::Vector2>& textureCoordinates = {}) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::AxisAlignedBox box;
    for (const auto& points : subMeshes) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = false;
        sub->vertexData = new Ogre::VertexData;
        sub->vertexData->vertexCount = points.size();
        Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
        size_t offset = declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        const bool textured = !textureCoordinates.empty();
        if (textured)
            offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();
        std::vector<float> data;
        for (size_t i = 0; i < points.size(); ++i) {
            data.insert(data.end(), {points[i].x, points[i].y, points[i].z, 0, 0, 1});
            if (textured)
                data.insert(data.end(), {textureCoordinates[i % textureCoordinates.size()].x,
                                         textureCoordinates[i % textureCoordinates.size()].y});
            if (!points[i].isNaN())
                box.merge(points[i]);
        }
        auto vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, points.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        vertices->writeData(0, data.size() * sizeof(float), data.data(), true);
        sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
        std::vector<uint16_t> indices;
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            indices.insert(indices.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
        sub->indexData->indexCount = indices.size();
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, std::max<size_t>(1, indices.size()),
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        if (!indices.empty())
            sub->indexData->indexBuffer->writeData(0, indices.size() * 2, indices.data(), true);
    }
    mesh->_setBounds(box.isNull() ? Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1) : box);
    mesh->_setBoundingSphereRadius(10);
    mesh->load();
    return mesh;
}

// A mesh of `vertices` points on a grid of `step` and `faces` triangles over consecutive ones, with
// 32-bit indices.
inline Ogre::MeshPtr makeLargeMesh(const std::string& name, size_t vertices, size_t faces, float step = 1.0f) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = vertices;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    std::vector<float> points;
    for (size_t i = 0; i < vertices; ++i)
        points.insert(points.end(), {float(i % 100) * step, float(i / 100) * step, float(i % 7) * step});
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, vertices, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    buffer->writeData(0, points.size() * 4, points.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    std::vector<uint32_t> indices;
    for (size_t f = 0; f < faces; ++f)
        indices.insert(indices.end(), {uint32_t(f % vertices), uint32_t((f + 1) % vertices), uint32_t((f + 2) % vertices)});
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, indices.size() * 4, indices.data(), true);
    const float high = float(vertices / 100 + 1) * step;
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 100 * step, high, 7 * step));
    mesh->_setBoundingSphereRadius(high + 100 * step);
    mesh->load();
    return mesh;
}

// The lines of the text that start with the prefix.
inline std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A shell command's exit status as pclose gives it (-1 when it did not run) and what it printed,
// errors included.
struct CommandOutput {
    int status = -1;
    std::string output;
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

// What `assimp info` says of a model file: its exit status, counts (-1 where not said) and text.
struct AssimpInfo {
    int status = -1;
    int meshes = -1, materials = -1, faces = -1;
    std::string output;
    bool missing() const { return status != 0 && output.find("not found") != std::string::npos; }
};

inline AssimpInfo assimpInfo(const std::string& path) {
    const CommandOutput run = runCommand("assimp info '" + path + "'");
    AssimpInfo info;
    info.status = run.status;
    info.output = run.output;
    info.meshes = countAfter(info.output, "Meshes");
    info.materials = countAfter(info.output, "Materials");
    info.faces = countAfter(info.output, "Faces");
    return info;
}

// The small house document of the export tests opened in a new project with its scene, as the
// program opens a document and its window's first pass brings the scene up; `storey` is its
// current storey.
inline void openExportHouse(CObjPointer<CProject>& project, CBuildingStorey*& storey) {
    std::string path = QUILLO_SOURCE_DIR;
    path += "/Tests/Data/Export/house.qlzd";
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    reader->readDocumentResources(path);
    project = CObjPointer<CProject>(new CProject(nullptr, CProject::SKY_None));
    ASSERT_TRUE(project->loadDocument(*reader));
    project->afterLoadEvent(IfcGeometricProjectionEnum(0));
    project->update(false, true, {});
    storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
}

// The house's two chairs, in the storey's order.
inline std::vector<CObjPointer<CProduct>> houseChairs(const CBuildingStorey& storey) {
    std::vector<CObjPointer<CProduct>> chairs;
    for (const auto& product : storey.getProducts())
        if (product->getClassId() == ECI_Furniture && product->getTitleName() == "Chair")
            chairs.push_back(product);
    return chairs;
}

class ExportScene : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        project = CObjPointer<CProject>(new CProject(nullptr, CProject::SKY_None));
        ground = project->getCurrentBuildingStorey();
        ASSERT_NE(ground, nullptr);
        project->setCurrentSpatialStructure(ground);
    }
    void TearDown() override {
        project.reset();
        for (const std::string& name : m_meshes)
            Ogre::MeshManager::getSingleton().remove(name, "General");
    }

    // An element of the class with one mesh item, placed in the structure (the ground storey by
    // default) at `location`, wearing the materials slot by slot.
    CObjPointer<ElementAs> element(const std::string& meshName, const std::vector<std::vector<Ogre::Vector3>>& subMeshes,
                                   const Ogre::Vector3& location = Ogre::Vector3::ZERO,
                                   const std::vector<std::string>& materials = {},
                                   const std::vector<Ogre::Vector2>& textureCoordinates = {},
                                   CSpatialStructure* parent = nullptr, EClassIdentification classId = ECI_Furniture) {
        if (!parent)
            parent = ground;
        m_meshes.push_back(meshName);
        Ogre::MeshPtr mesh = makePointsMesh(meshName, subMeshes, textureCoordinates);
        CObjPointer<ElementAs> made(new ElementAs(parent, classId));
        giveModelItems(*made, {mesh});
        for (const std::string& material : materials)
            made->addMaterialName(material);
        made->setPlacementData(CPlacement(location, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        parent->insertProduct(made.get(), nullptr);
        return made;
    }
    void select(const std::vector<CProduct*>& products) {
        std::vector<CObjPointer<CProduct>> list;
        for (CProduct* product : products)
            list.emplace_back(product);
        project->getSelection()->setSelectedProducts(list);
    }

    CObjPointer<CProject> project;
    CBuildingStorey* ground = nullptr;
    TemporaryFolder folder;

private:
    std::vector<std::string> m_meshes;
};

} // namespace quillotest

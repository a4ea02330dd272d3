#pragma once

// A hand-made room for walking tests: a floor slab, four walls with a doorway in the east wall
// (x = 4.8 to 5), and whatever boxes a test adds (steps, tables, doors). Every piece is an element
// whose one mesh is a closed box with outward faces.
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Rooms/CStairs.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"

#include <Ogre.h>

#include <string>
#include <vector>

namespace quillotest {

// A closed box mesh between the corners, its twelve triangles repeated `repeat` times (so that a
// product can be made as detailed as a test needs without changing its shape).
inline Ogre::MeshPtr makeBoxMesh(const std::string& name, const Ogre::Vector3& low, const Ogre::Vector3& high,
                                 int repeat = 1) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = 8;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    std::vector<float> positions;
    for (int i = 0; i < 8; ++i) {
        positions.push_back(i & 1 ? high.x : low.x);
        positions.push_back(i & 2 ? high.y : low.y);
        positions.push_back(i & 4 ? high.z : low.z);
    }
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 8, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertices->writeData(0, positions.size() * sizeof(float), positions.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    const uint16_t box[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                            2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    std::vector<uint16_t> indexes;
    for (int r = 0; r < repeat; ++r)
        indexes.insert(indexes.end(), std::begin(box), std::end(box));
    sub->indexData->indexCount = indexes.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indexes.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, indexes.size() * sizeof(uint16_t), indexes.data(), true);
    mesh->_setBounds(Ogre::AxisAlignedBox(low, high), false);
    mesh->_setBoundingSphereRadius((high - low).length());
    mesh->load();
    return mesh;
}

class CollisionRoom : public ElementScene {
protected:
    // The document's controller of the room's project; none unless a suite gives one.
    virtual UIController* makeController() { return nullptr; }
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        project = std::make_unique<CProject>(makeController());
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->insertProduct(storey.get(), nullptr);
        add(ECI_BuildingElement, {-5, -5, -0.2f}, {5, 5, 0});
        add(ECI_BuildingElement, {-5, -5, 0}, {-4.8f, 5, 2.5f});
        add(ECI_BuildingElement, {-5, -5, 0}, {5, -4.8f, 2.5f});
        add(ECI_BuildingElement, {-5, 4.8f, 0}, {5, 5, 2.5f});
        // The east wall with a doorway 1 m wide and 2 m high about y = 0.
        add(ECI_BuildingElement, {4.8f, -5, 0}, {5, -0.5f, 2.5f});
        add(ECI_BuildingElement, {4.8f, 0.5f, 0}, {5, 5, 2.5f});
        add(ECI_BuildingElement, {4.8f, -0.5f, 2}, {5, 0.5f, 2.5f});
    }
    void TearDown() override {
        m_elements.clear();
        m_stairs.clear();
        ElementScene::TearDown();
        for (const std::string& name : m_boxes)
            Ogre::MeshManager::getSingleton().remove(name, "General");
    }
    CObjPointer<ElementAs> add(EClassIdentification classId, const Ogre::Vector3& low, const Ogre::Vector3& high,
                               int repeat = 1) {
        const std::string name = "collisionBox" + std::to_string(m_boxes.size()) + ".mesh";
        m_boxes.push_back(name);
        CObjPointer<ElementAs> element(new ElementAs(storey.get(), classId));
        giveModelItems(*element, {makeBoxMesh(name, low, high, repeat)});
        element->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(element.get(), nullptr);
        m_elements.push_back(element);
        return element;
    }

    // A stairs product whose mesh is the box between the corners.
    CObjPointer<CStairs> addStairs(const Ogre::Vector3& low, const Ogre::Vector3& high) {
        const std::string name = "collisionBox" + std::to_string(m_boxes.size()) + ".mesh";
        m_boxes.push_back(name);
        CObjPointer<CStairs> stairs(new CStairs(storey.get(), true));
        giveModelItems(*stairs, {makeBoxMesh(name, low, high)});
        stairs->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(stairs.get(), nullptr);
        m_stairs.push_back(stairs);
        return stairs;
    }

private:
    std::vector<CObjPointer<CStairs>> m_stairs;
    std::vector<std::string> m_boxes;
    std::vector<CObjPointer<ElementAs>> m_elements;
};

} // namespace quillotest

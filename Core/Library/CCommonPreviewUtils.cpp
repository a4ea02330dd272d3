/*
 * Builds and tears down two kinds of helper geometry in an Ogre scene: a box of six planes around
 * an object, and three axis lines. The caller holds the state of the box, a node pointer and an
 * entity list, which createBackBox fills and destroyBackBox empties; a non-null node means that a
 * box exists. Between those two calls positionBoxByGluing can shift the node to suit a product's
 * bounds. The axis lines are raw pointers in the caller's vector from initAndAttachAxes until
 * detachAndRemoveAxes deletes them.
 */
#include "Core/Library/CCommonPreviewUtils.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/View3D/CColorLine3D.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgrePlane.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

int CCommonPreviewUtils::boxPlaneSegments(float halfSize) {
    if (!std::isfinite(halfSize) || halfSize <= 0.0f)
        return 1;
    // The cap at 1000 comes before the conversion because a huge float does not fit an int. The
    // product is truncated: 0.2 gives 0 and is raised to 1, 3 gives 12, and 8 or more gives 32.
    return std::max(1, std::min(int(4.0f * std::min(halfSize, 1000.0f)), 32));
}

Ogre::MeshPtr CCommonPreviewUtils::createBoxPlane(int side, float halfSize, const Ogre::Quaternion& orientation,
                                                 const std::string& namePrefix, const std::string& resourceGroup) {
    static const char* const kSides[] = {"Front", "Back", "Left", "Right", "Up", "Down"};
    if (side < 0 || side > 5)
        return Ogre::MeshPtr();
    static const Ogre::Vector3 kNormals[] = {Ogre::Vector3::UNIT_Z,          Ogre::Vector3::NEGATIVE_UNIT_Z,
                                             Ogre::Vector3::UNIT_X,          Ogre::Vector3::NEGATIVE_UNIT_X,
                                             Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Y};
    // The up vector must not be parallel to the plane's normal, so the two sides whose normal runs
    // along Y take one along Z instead.
    const Ogre::Vector3 up = side < 4 ? Ogre::Vector3::UNIT_Y : side == 4 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Plane plane(orientation * kNormals[side], halfSize);
    const std::string name = namePrefix + "BoxPlane_" + kSides[side];
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // Ogre refuses a second mesh of the same name in a group. destroyBackBox leaves the meshes
    // registered, so a box built again with the same prefix meets its earlier ones here.
    if (Ogre::MeshPtr old = meshes.getByName(name, resourceGroup))
        meshes.remove(old);
    const int segments = boxPlaneSegments(halfSize);
    // The tile counts equal the side length, so the texture repeats once per unit: a half size of
    // 3 gives a plane 6 wide with 6 repeats.
    Ogre::MeshPtr mesh = meshes.createPlane(name, resourceGroup, plane, 2.0f * halfSize, 2.0f * halfSize, segments,
                                            segments, true, 1, 2.0f * halfSize, 2.0f * halfSize, orientation * up,
                                            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    // Each plane's bounds reach the box centre, so the box is never culled from inside.
    Ogre::AxisAlignedBox bounds = mesh->getBounds();
    bounds.merge(Ogre::Vector3::ZERO);
    mesh->_setBounds(bounds, false);
    return mesh;
}

bool CCommonPreviewUtils::createBackBox(CProject* project, Ogre::SceneNode*& boxNode,
                                        std::vector<Ogre::Entity*>& entities, float halfSize,
                                        const std::string& materialName) {
    if (!project || boxNode || !project->getSceneManager() || !project->getRootSceneNode())
        return false;
    CXOgreLockGuard lock;
    Ogre::SceneManager* scene = project->getSceneManager();
    // The project's GUID keeps mesh names apart between projects, since the mesh manager is shared
    // by all scenes.
    const std::string prefix = project->getGUIDstring();
    boxNode = scene->createSceneNode(prefix + "BackBoxNode");
    project->getRootSceneNode()->addChild(boxNode);
    const std::string material = materialName.empty() ? kDefaultBackBoxMaterial : materialName;
    entities.clear();
    for (int side = 0; side < 6; ++side) {
        Ogre::MeshPtr mesh = createBoxPlane(side, halfSize, Ogre::Quaternion::IDENTITY, prefix, CGlobals::getContentGroupName());
        Ogre::Entity* entity = scene->createEntity(prefix + "BackBoxPlane" + std::to_string(side), mesh);
        entity->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        boxNode->attachObject(entity);
        entities.push_back(entity);
    }
    return true;
}

void CCommonPreviewUtils::destroyBackBox(CProject* project, Ogre::SceneNode*& boxNode,
                                         std::vector<Ogre::Entity*>& entities) {
    if (!project || !boxNode)
        return;
    CXOgreLockGuard lock;
    // The entities leave the node before they are destroyed, so it never holds a dangling object.
    boxNode->detachAllObjects();
    if (Ogre::SceneManager* scene = project->getSceneManager())
        for (Ogre::Entity* entity : entities)
            scene->destroyEntity(entity);
    entities.clear();
    if (Ogre::SceneNode* parent = boxNode->getParentSceneNode())
        parent->removeChild(boxNode);
    if (Ogre::SceneManager* scene = project->getSceneManager())
        scene->destroySceneNode(boxNode);
    // A null node is what lets createBackBox build again.
    boxNode = nullptr;
}

bool CCommonPreviewUtils::initAndAttachAxes(std::vector<CColorLine3D*>& lines, CSceneManager* sceneManager,
                                            Ogre::SceneNode* parent, float length, bool ownNode) {
    if (!sceneManager || !parent)
        return false;
    // Earlier pointers are dropped here, not deleted, so lines from a previous call must go
    // through detachAndRemoveAxes first.
    lines.clear();
    CColorLine3D* made[3] = {nullptr, nullptr, nullptr};
    for (CColorLine3D*& line : made) {
        line = new CColorLine3D(sceneManager);
        lines.push_back(line);
    }
    CColorLine3D::createXYZAxis(made, std::isfinite(length) ? length : 1.0f);
    Ogre::SceneNode* holder = parent;
    // A parent that is itself the axes node takes the lines directly, without a nested node of the
    // same name.
    if (ownNode && parent->getName() != kAxesNodeName) {
        try {
            Ogre::SceneNode* node = parent->createChildSceneNode(kAxesNodeName);
            const Ogre::Vector3 scale = parent->_getDerivedScale();
            // The child inherits the parent's scale, so it gets the reciprocal: (2, 4, 1) is
            // undone by (0.5, 0.25, 1). A zero component has no reciprocal, and the node then
            // keeps its own scale of one.
            if (scale != Ogre::Vector3::UNIT_SCALE && scale != Ogre::Vector3::ZERO && scale.x != 0.0f &&
                scale.y != 0.0f && scale.z != 0.0f)
                node->setScale(Ogre::Vector3::UNIT_SCALE / scale);
            holder = node;
        } catch (const Ogre::Exception&) {
            // A node of that name in the scene already: the axes go onto the parent.
            holder = parent;
        }
    }
    for (CColorLine3D* line : lines)
        holder->attachObject(line);
    return true;
}

void CCommonPreviewUtils::detachAndRemoveAxes(std::vector<CColorLine3D*>& lines, CProject* project) {
    Ogre::SceneNode* lastParent = nullptr;
    for (CColorLine3D* line : lines) {
        if (!line)
            continue;
        if (Ogre::SceneNode* node = line->getParentSceneNode()) {
            // Remembered before the line is deleted, because the node can no longer be reached
            // through it afterwards.
            lastParent = node;
            node->detachObject(line);
        }
        delete line;
    }
    lines.clear();
    // The name check spares a parent that held the lines directly, as happens without ownNode or
    // after the fallback in initAndAttachAxes.
    if (lastParent && lastParent->getName() == kAxesNodeName) {
        if (Ogre::SceneNode* above = lastParent->getParentSceneNode())
            above->removeChild(lastParent);
        if (CSceneManager* manager = project ? project->getSceneManager() : nullptr)
            manager->destroySceneNode(lastParent);
    }
}

void CCommonPreviewUtils::positionBoxByGluing(const CProduct* product, Ogre::SceneNode* boxNode, float halfSize) {
    const CGlueableObject* glue = product ? product->asGlueableObject() : nullptr;
    if (!boxNode || !glue)
        return;
    const Ogre::AxisAlignedBox box = product->getGlobalAABB(0);
    // A product without finite bounds has no usable centre, so the box stays where it is.
    if (!box.isFinite())
        return;
    Ogre::Vector3 target = box.getCenter();
    const uint16_t options = glue->getGlueOptions();
    if (!(options & CGlueableObject::kGluingOff)) {
        // On each axis the box is shifted by its half size so that one side meets the product's
        // bound. With z from 0 to 2 and a half size of 5, bit 0x02 puts the centre at -3, and the
        // box spans -8 to 2. If both bits of an axis are set, the maximum side wins.
        if (options & 0x02)
            target.z = box.getMaximum().z - halfSize;
        else if (options & 0x04)
            target.z = box.getMinimum().z + halfSize;
        if (options & 0x10)
            target.x = box.getMaximum().x - halfSize;
        else if (options & 0x08)
            target.x = box.getMinimum().x + halfSize;
        if (options & 0x20)
            target.y = box.getMaximum().y - halfSize;
        else if (options & 0x40)
            target.y = box.getMinimum().y + halfSize;
    }
    // This adds to the node's present position, so the target is met only from the parent's
    // origin, where createBackBox leaves the node.
    boxNode->translate(target, Ogre::Node::TS_PARENT);
}

} // namespace zelkcore

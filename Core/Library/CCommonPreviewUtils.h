#pragma once

#include <OgreMesh.h>
#include <OgreQuaternion.h>

#include <string>
#include <vector>

namespace Ogre {
class Entity;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

class CProject;

// Decorations of the private preview projects of the object dialogs: a back box of six
// inward-facing planes around the previewed object, made in the preview project's own scene.
class CCommonPreviewUtils {
public:
    // The box of six planes at `halfSize` from the centre; nothing, and false, for a null project
    // or when `boxNode` is set already. An empty material name takes the shipped back-box material.
    static bool createBackBox(CProject* project, Ogre::SceneNode*& boxNode, std::vector<Ogre::Entity*>& entities,
                              float halfSize, const std::string& materialName);
    static void destroyBackBox(CProject* project, Ogre::SceneNode*& boxNode, std::vector<Ogre::Entity*>& entities);
    // Side 0 front, 1 back, 2 left, 3 right, 4 up, 5 down; the plane's bounds reach the centre.
    static Ogre::MeshPtr createBoxPlane(int side, float halfSize, const Ogre::Quaternion& orientation,
                                        const std::string& namePrefix, const std::string& resourceGroup);
    // Segments of a plane each way: four a unit, at most 32, and at least one for small boxes.
    static int boxPlaneSegments(float halfSize);

    static constexpr const char* kDefaultBackBoxMaterial = "{02c573d5-2bb6-634b-91e8-59c10beed3eb}";
};

} // namespace zelkcore

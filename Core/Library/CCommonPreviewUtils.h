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

class CColorLine3D;
class CProduct;
class CProject;
class CSceneManager;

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

    // Three axis lines of `length` (x red, y green, z blue) made in the scene manager and put under
    // `parent`; with `ownNode` on a node of their own, "_preview_axes_node", that undoes the
    // parent's scale so that the axes keep their length. False without a scene manager or parent.
    static bool initAndAttachAxes(std::vector<CColorLine3D*>& lines, CSceneManager* sceneManager,
                                  Ogre::SceneNode* parent, float length, bool ownNode);
    // Takes the lines out of the scene and deletes them, with the axes' own node.
    static void detachAndRemoveAxes(std::vector<CColorLine3D*>& lines, CProject* project);
    // Moves the box so that the sides the product glues by lie on its own box, the box's centre
    // elsewhere; nothing without a node or a product that glues.
    static void positionBoxByGluing(const CProduct* product, Ogre::SceneNode* boxNode, float halfSize);

    static constexpr const char* kAxesNodeName = "_preview_axes_node";
    static constexpr const char* kDefaultBackBoxMaterial = "{02c573d5-2bb6-634b-91e8-59c10beed3eb}";
};

} // namespace zelkcore

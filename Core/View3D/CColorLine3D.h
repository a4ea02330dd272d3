#pragma once

#include "Core/View3D/CLine3D.h"

#include <OgreColourValue.h>
#include <OgreMaterial.h>

namespace zelkcore {

// Lines of one colour drawn over the scene, for the gizmos of the preview scenes: axis arrows,
// light markers and spot cones. Each object has a material of its own that ignores depth.
class CColorLine3D : public CLine3D {
public:
    explicit CColorLine3D(CSceneManager* sceneManager);
    ~CColorLine3D() override;

    void setColor(const Ogre::ColourValue& colour);

    // Arrows of that length along x, y and z into the non-null lines, coloured red, green and blue.
    static void createXYZAxis(CColorLine3D* lines[3], float length);
    // Sixteen rays from the origin in the three axis planes, carried by the matrix.
    static void append6x3RayStar(CColorLine3D* line, float length, const Ogre::Matrix4& transform);
    // Six rays of a cone of that full angle along +x and a seventh along its axis.
    static void appendSpotDirCone(CColorLine3D* line, float length, float angle, const Ogre::Matrix4& transform);

private:
    Ogre::MaterialPtr m_material;
};

} // namespace zelkcore

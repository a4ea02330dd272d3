/*
 * Gives a line object its own depth-free material and builds gizmo shapes from plain points and
 * lines. The constructor prepares the material, setColor tints it, and the static helpers fill
 * line objects handed to them, skipping null ones. If the engine is not alive at construction no
 * material exists, and setColor and the destructor then do nothing. Material changes are made
 * under the Ogre lock.
 */
#include "Core/View3D/CColorLine3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include <cmath>

namespace zelkcore {

CColorLine3D::CColorLine3D(CSceneManager* sceneManager) : CLine3D(sceneManager) {
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    _GUID guid;
    // Material names must be unique in the manager, hence the GUID. Cloning keeps the pass changes
    // below off the base material.
    ZelkCreateGuid(&guid);
    char text[32];
    const std::string name = std::string("colorLine_") + getString64FromGuid(guid, text, sizeof text);
    const Ogre::MaterialPtr& base = getMaterial();
    m_material = base ? base->clone(name)
                      : Ogre::MaterialManager::getSingleton().create(
                            name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::Pass* pass = m_material->getTechnique(0)->getPass(0);
    pass->setDepthCheckEnabled(false);
    pass->setDepthWriteEnabled(false);
    // The result is line + background * (1 - background): a black or white background adds
    // nothing, and a 0.5 grey adds 0.25, so the line colour dominates on dark and bright scenes
    // alike.
    pass->setSceneBlending(Ogre::SBF_ONE, Ogre::SBF_ONE_MINUS_DEST_COLOUR);
    pass->setDiffuse(Ogre::ColourValue::Black);
    pass->setSpecular(Ogre::ColourValue::Black);
    m_material->compile();
    setMaterial(m_material);
}

CColorLine3D::~CColorLine3D() {
    if (m_material && isOgreAlive()) {
        CXOgreLockGuard lock;
        Ogre::MaterialManager::getSingleton().remove(m_material);
    }
}

void CColorLine3D::setColor(const Ogre::ColourValue& colour) {
    if (!m_material)
        return;
    CXOgreLockGuard lock;
    m_material->setAmbient(colour);
    m_material->setSelfIllumination(colour);
    m_material->compile();
}

void CColorLine3D::createXYZAxis(CColorLine3D* lines[3], float length) {
    static const Ogre::ColourValue colours[3] = {Ogre::ColourValue::Red, Ogre::ColourValue::Green,
                                                 Ogre::ColourValue::Blue};
    // For length 40 the shaft runs to 40 and the arrowhead is a hexagon of radius 1 at 36, joined
    // to the tip. The last step ends at 360 degrees, which closes the ring.
    const float e = length / 40.0f;
    for (int axis = 0; axis < 3; ++axis) {
        CColorLine3D* line = lines[axis];
        if (!line)
            continue;
        // (along, across 1, across 2) into the axis' own order.
        auto point = [axis](float along, float a, float b) {
            return axis == 0 ? Ogre::Vector3(along, a, b) : axis == 1 ? Ogre::Vector3(a, along, b)
                                                                       : Ogre::Vector3(a, b, along);
        };
        const Ogre::Vector3 tip = point(length, 0, 0);
        line->addPoint(Ogre::Vector3::ZERO);
        line->addPoint(tip);
        for (int k = 0; k < 6; ++k) {
            const float a0 = Ogre::Math::PI / 3.0f * float(k), a1 = Ogre::Math::PI / 3.0f * float(k + 1);
            line->addPoint(point(0.9f * length, e * std::cos(a0), e * std::sin(a0)));
            line->addPoint(point(0.9f * length, e * std::cos(a1), e * std::sin(a1)));
            line->addPoint(tip);
        }
        line->generateVertexData();
        line->setColor(colours[axis]);
    }
}

void CColorLine3D::append6x3RayStar(CColorLine3D* line, float r, const Ogre::Matrix4& transform) {
    if (!line)
        return;
    // These are the cosine and sine of 60 degrees times r. Three planes of six rays would make 18,
    // but the two along x are shared, leaving 16.
    const float h = 0.5f * r, s = 0.8660254f * r;
    const Ogre::Vector3 rays[16] = {{r, 0, 0},  {h, s, 0},   {-h, s, 0},  {-r, 0, 0}, {-h, -s, 0}, {h, -s, 0},
                                    {h, 0, s},  {-h, 0, s},  {-h, 0, -s}, {h, 0, -s}, {0, r, 0},   {0, h, s},
                                    {0, -h, s}, {0, -r, 0},  {0, -h, -s}, {0, h, -s}};
    const Ogre::Vector3 origin = transform * Ogre::Vector3::ZERO;
    for (const Ogre::Vector3& ray : rays)
        line->addLine(origin, transform * ray);
}

void CColorLine3D::appendSpotDirCone(CColorLine3D* line, float length, float angle, const Ogre::Matrix4& transform) {
    if (!line)
        return;
    // The angle is in radians and halved, so the edge rays keep the full length: 60 degrees and
    // length 10 give s = 5 and c = 8.66, with an axis ray of 15.
    const float s = length * std::sin(angle / 2.0f), c = length * std::cos(angle / 2.0f);
    const Ogre::Vector3 origin = transform * Ogre::Vector3::ZERO;
    for (int k = 0; k < 6; ++k) {
        const float a = Ogre::Math::PI / 3.0f * float(k);
        line->addLine(origin, transform * Ogre::Vector3(c, s * std::cos(a), s * std::sin(a)));
    }
    line->addLine(origin, transform * Ogre::Vector3(3.0f * s, 0, 0));
}

} // namespace zelkcore

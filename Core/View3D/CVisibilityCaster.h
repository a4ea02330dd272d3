#pragma once

#include "Core/Rooms/ERoomSlabType.h"

#include <OgrePlane.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreVector.h>

#include <vector>

namespace Ogre {
class MovableObject;
} // namespace Ogre

namespace zelkcore {

class CBuildingStorey;
class CPolyContour;
class CProduct;

// One light or camera as the visibility tracing sees it: where visibility starts, the region it
// covers at all (its base volumes), and which elements let it through: hidden or transparent
// walls and slabs, slab and wall openings whose fillings let light pass, and anything a camera is
// passing through.
class CVisibilityCaster {
public:
    // A caster with its position and base volumes given; a perspective camera's near rectangle
    // lets it open portals it stands in.
    CVisibilityCaster(const Ogre::MovableObject* caster, const Ogre::Vector3& position,
                      std::vector<Ogre::PlaneBoundedVolume> volumes, std::vector<Ogre::Vector3> nearPoints = {});

    const Ogre::MovableObject* getCaster() const { return m_pCaster; }
    const Ogre::Vector3& getPosition() const { return m_position; }
    const std::vector<Ogre::PlaneBoundedVolume>& getVolumes() const { return m_volumes; }

    // Whether the element lets the caster through; false for elements that are no portal.
    bool isOpenPortal(const CProduct* element) const;
    // Only a camera with a four-sided volume and a near rectangle: the portal is in front of it
    // and the near rectangle crosses the portal's plane.
    bool isPortalOpenDueProximity(const CProduct* element) const;
    // The element's plane in world space: normal -Y of walls, wall openings and wall panels, +Z of
    // slabs and other panels; the zero plane for other elements.
    static Ogre::Plane getPortalPlane(const CProduct* element);
    // The four world corners of the portal, in order around it: a wall's plan extent by its
    // height, a building slab's contour bounds (of `clip` when given), the face shape of wall
    // openings and panels, the plan shape of slabs; false without one.
    static bool getPortalBoundRect(const CProduct* element, Ogre::Vector3 corners[4], const CPolyContour* clip = nullptr);
    // A room slab of the type (floor or ceiling) of the storey is an open portal.
    bool hasStoreyVisibilityPortalsOfType(const CBuildingStorey* storey, ERoomSlabType type) const;
    // Lights and cameras.
    static bool isVisibilityCaster(const Ogre::MovableObject* object);

private:
    const Ogre::MovableObject* m_pCaster;
    Ogre::Vector3 m_position;
    std::vector<Ogre::PlaneBoundedVolume> m_volumes;
    std::vector<Ogre::Vector3> m_nearPoints;
};

} // namespace zelkcore

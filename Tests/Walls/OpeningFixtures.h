#pragma once

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWindow.h"

#include <string>

namespace quillotest {

using namespace zelkcore;

// Gives an opening or a wall panel a rectangular outline from its local origin, as the elevation
// tools leave it.
template <class Panel> void setElevationRect(Panel& panel, float width, float height) {
    std::shared_ptr<CXBezierPath> shape = panel.getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, height));
    panel.updateRepresentation(PLAN_VIEW);
    panel.invalidateModel();
}

// An empty opening of 1 by 2 at the position, in the structure.
inline CObjPointer<COpening> addOpening(CSpatialStructure* structure, const Ogre::Vector3& position,
                                        float thickness = 0.3f) {
    CObjPointer<COpening> opening = COpening::createEmptyOpening(structure, 1.0f, position, thickness);
    setElevationRect(*opening, 1.0f, 2.0f);
    structure->addProduct(opening.get());
    return opening;
}

// An opening holding one new filling of the class, 1 by 2, at the position.
inline CObjPointer<COpening> addOpeningWithFilling(CSpatialStructure* structure, EClassIdentification fillingClass,
                                                   const Ogre::Vector3& position) {
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(structure, fillingClass, std::string(), CPlacement(),
                                                                               std::string(), 1.0f, false);
    CObjPointer<COpening> opening(static_cast<COpening*>(made.get()));
    opening->moveTo(position, false);
    setElevationRect(*opening, 1.0f, 2.0f);
    structure->addProduct(opening.get());
    return opening;
}

// A slab opening with a rectangular outline of width by depth from its origin at the position, in
// the structure; null when it could not be made.
inline CObjPointer<CSlabOpening> addSlabOpening(CSpatialStructure* structure, const Ogre::Vector3& position,
                                                float width, float depth) {
    CObjPointer<CSlabOpening> opening = CSlabOpening::createEmptySlabOpening(structure, position);
    if (!opening)
        return opening;
    std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, depth));
    opening->invalidateModel();
    structure->addProduct(opening.get());
    return opening;
}

} // namespace quillotest

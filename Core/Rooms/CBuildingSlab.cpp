#include "Core/Rooms/CBuildingSlab.h"

#include "Core/Commands/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreMesh.h>

#include <cmath>

namespace zelkcore {

CBuildingSlab::CBuildingSlab(CSpatialStructure* parent, bool create, EBuildingSlabType type, float elevation)
    : CBuildingElement(parent, create), m_slabType(type) {
    setElevation(elevation);
}

CBuildingSlab::~CBuildingSlab() = default;

bool CBuildingSlab::isKindOf(EClassIdentification classId) const {
    return classId == ECI_BuildingSlab || CBuildingElement::isKindOf(classId);
}

EClassIdentification CBuildingSlab::getClassId() const { return ECI_BuildingSlab; }

void CBuildingSlab::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

float CBuildingSlab::getThickness() const { return m_thickness; }

void CBuildingSlab::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_slabThickness, m_thickness);
        return;
    }
    float thickness = m_thickness;
    if (serializer.loadValue(key_slabThickness, thickness) && std::isfinite(thickness) && thickness > 0.0f)
        m_thickness = thickness;
}

bool CBuildingSlab::setThickness(float thickness) {
    // Not a number would pass a plain "not above 0" test, and become the project's thickness.
    if (!std::isfinite(thickness) || thickness <= 0.0f)
        return false;
    if (thickness != m_thickness) {
        m_thickness = thickness;
        invalidateModel();
    }
    if (getParent() && getParent()->isKindOf(ECI_Building))
        static_cast<CBuilding*>(getParent())->repairBuilding();
    CProject* project = getProject();
    if (!project)
        return true;
    setProjectChangedFlags(0x20);
    project->setDefaultSlabThickness(thickness);
    CBuildingStorey* above = getBuildingStoreyAboveThis();
    CBuildingStorey* below = getBuildingStoreyBelowThis();
    if (below) {
        CStoreyHeightChangedVisitor visitor(below, below->getHeight());
        below->visitHierarchy(&visitor, CVisitor::Behaviour(31), -1);
    }
    const CCommands* commands = project->getCommands(true);
    if (!commands || !commands->isUndoingOrRedoing()) {
        if (above)
            above->updateRoomSlabThicknesses(true, false, true);
        if (below)
            below->updateRoomSlabThicknesses(false, true, true);
    }
    return true;
}

void CBuildingSlab::setElevation(float elevation) { moveTo(Ogre::Vector3(0.0f, 0.0f, elevation), false); }

void CBuildingSlab::onPlacementChanged() {
    const CPlacement lift(Ogre::Vector3(0.0f, 0.0f, getLocation().z), Ogre::Quaternion::IDENTITY,
                          Ogre::Vector3::UNIT_SCALE);
    if (getLocation() != lift.m_location || getDirection() != lift.m_direction || getScale() != lift.m_scale)
        setPlacementData(lift);
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

CPolyContour* CBuildingSlab::getContourImpl() const { return nullptr; }

void CBuildingSlab::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createBuildingSlabMesh(mesh, this);
}

bool CBuildingSlab::isSemiTransparentSlab() const {
    if (!getBuildingStoreyBelowThis())
        return false;
    const CBuildingStorey* above = getBuildingStoreyAboveThis();
    return !above || !above->isVisible();
}

void CBuildingSlab::setDerivedContours(std::unique_ptr<CPolyContour> totalArea, std::unique_ptr<CPolyContour> visibleTop,
                                       std::unique_ptr<CPolyContour> visibleBottom) const {
    m_totalAreaContour = std::move(totalArea);
    m_visibleTopContour = std::move(visibleTop);
    m_visibleBottomContour = std::move(visibleBottom);
}

void CBuildingSlab::setSlabType(EBuildingSlabType type) {
    if (type == m_slabType)
        return;
    m_slabType = type;
    setStateFlags(SF_3DRepresentationInvalid);
}

CBuildingStorey* CBuildingSlab::getBuildingStoreyAboveThis() const {
    const CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<const CBuilding*>(parent)->findStoreyAboveSlab(this)
                                                    : nullptr;
}

CBuildingStorey* CBuildingSlab::getBuildingStoreyBelowThis() const {
    const CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<const CBuilding*>(parent)->findStoreyBelowSlab(this)
                                                    : nullptr;
}

} // namespace zelkcore

#include "Core/Model/Annotations/CCamera.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CUserCamera.h"

#include <cmath>

#include <OgreMath.h>

namespace zelkcore {

CCamera::CCamera(CSpatialStructure* parent, ECameraDefType type, bool newGuid) : CProduct(parent, newGuid) {
    setCameraDefType(type);
}

CCamera::~CCamera() = default;

bool CCamera::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Camera || CProduct::isKindOf(classId);
}

EClassIdentification CCamera::getClassId() const { return ECI_Camera; }

void CCamera::serialize(CRootSerializer& serializer) {
    CProduct::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_cameraType, int(m_defType));
        serializer.storeValue(key_cameraProjection, short(m_parameters.m_projectionType));
        serializer.storeValue(key_cameraFOV, m_parameters.m_fovY);
        serializer.storeValue(key_cameraOrthoHeight, m_parameters.m_orthoHeight);
        serializer.storeValue(key_cameraOrthoNearClip, m_parameters.m_orthoNearClip);
        return;
    }
    int type = m_defType;
    if (serializer.loadValue(key_cameraType, type))
        m_defType = type >= ECDT_None && type <= ECDT_Bottom ? ECameraDefType(type) : ECDT_None;
    short projection = short(m_parameters.m_projectionType);
    if (serializer.loadValue(key_cameraProjection, projection))
        m_parameters.m_projectionType = projection;
    const auto loadFinite = [&](const char* key, float& value) {
        float read = value;
        if (serializer.loadValue(key, read) && std::isfinite(read))
            value = read;
    };
    loadFinite(key_cameraFOV, m_parameters.m_fovY);
    loadFinite(key_cameraOrthoHeight, m_parameters.m_orthoHeight);
    loadFinite(key_cameraOrthoNearClip, m_parameters.m_orthoNearClip);
    // Older documents kept cameras with their up axis along the view; today's look along +X with
    // +Z up.
    if (serializer.getSerializeVersion() <= 130 && std::fabs((getDirection() * Ogre::Vector3::UNIT_Y).z) > 0.01f)
        orientTo(getDirection() * Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X));
}

void CCamera::eq(const CProduct* other) {
    CProduct::eq(other);
    if (const auto* camera = dynamic_cast<const CCamera*>(other)) {
        m_defType = camera->m_defType;
        m_parameters = camera->m_parameters;
        m_viewPoint[0] = camera->m_viewPoint[0];
        m_viewPoint[1] = camera->m_viewPoint[1];
    }
}

CObjPointer<CProduct> CCamera::clone() const {
    CObjPointer<CCamera> copy(new CCamera(getParent(), ECDT_None, true));
    copy->eq(this);
    return copy;
}

void CCamera::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CCamera::onPlacementChanged() {
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
    const CSelection* selection = getProjectSelection();
    if (selection && selection->isSelectedProduct(this) && selection->getSingleSelectedWithClassId(ECI_Camera) == this)
        setProjectChangedFlags(0x400);
}

Ogre::Quaternion CCamera::getDefTypeOrientation(ECameraDefType type) {
    const Ogre::Quaternion quarterUp(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    switch (type) {
    case ECDT_North: return quarterUp;
    case ECDT_South: return Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    case ECDT_West: return Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z);
    case ECDT_Top: return Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X) * quarterUp;
    case ECDT_Bottom: return Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X) * quarterUp;
    case ECDT_East:
    default: return Ogre::Quaternion::IDENTITY;
    }
}

void CCamera::setCameraDefType(ECameraDefType type) {
    m_defType = type;
    if (type < ECDT_North || type > ECDT_Bottom)
        return;
    setLocked(true);
    orientTo(getDefTypeOrientation(type));
}

Ogre::Vector3 CCamera::getViewDirection() const { return getDirection() * Ogre::Vector3::UNIT_X; }

CObjPointer<CUserCamera> CCamera::createUserCamera(CSpatialStructure* structure, const Ogre::Vector3& position) {
    if (!structure)
        return {};
    const CSite* site = structure->isKindOf(ECI_Site) ? static_cast<const CSite*>(structure) : structure->getSite();
    const std::string base = CXLocalizedString("User Camera") + " ";
    for (int number = 1; number <= 999; ++number) {
        const std::string name = base + std::to_string(number);
        if (site && site->getCameraWithName(name))
            continue;
        CObjPointer<CUserCamera> camera(new CUserCamera(structure, true));
        camera->moveTo(position, true);
        camera->setCustomName(name);
        return camera;
    }
    return {};
}

} // namespace zelkcore

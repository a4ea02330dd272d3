#include "Core/Model/Project/CViewContext.h"

#include "Core/Model/Products/CProduct.h"

#include <OgreMath.h>


namespace zelkcore {

namespace {

IfcGeometricProjectionEnum validKind(IfcGeometricProjectionEnum kind) {
    switch (kind) {
    case IFC_NO_VIEW:
    case MODEL_VIEW:
    case PLAN_VIEW:
    case ELEVATION_VIEW:
        return kind;
    default:
        return PLAN_VIEW;
    }
}

} // namespace

CViewContext::CViewContext(IfcGeometricProjectionEnum kind, float scale)
    : CTargetContext(validKind(kind), scale > 0.0f ? scale : 0.01f) {
    _init();
}

CViewContext::~CViewContext() = default;

void CViewContext::setInspectedProduct(CProduct* product) { m_inspectedProduct = product; }

void CViewContext::copyEVData(const CViewContext* other) {
    if (!other || other == this || other->getViewKind() != ELEVATION_VIEW)
        return;
    m_inspectedProduct = other->m_inspectedProduct;
    m_currentSide = other->m_currentSide;
    m_currentRoofSideIndex = other->m_currentRoofSideIndex;
    m_drawMatrix = other->m_drawMatrix;
    m_viewMode = other->m_viewMode;
}

void CViewContext::_init() {
    m_zoomMode = EZM_Fit;
    m_zoom = 1.0f;
    m_location = CXPoint(0.0f, 0.0f);
    m_flag = false;
    m_cameraPosition = Ogre::Vector3(1.0f, 1.0f, 1.65f);
    m_cameraOrientation = Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI / 4.0f), Ogre::Vector3::UNIT_Z);
    m_cameraUntouched = true;
    m_cameraProjection = 1;
    m_fieldOfView = 1.0471976f;
    m_orthoNearClip = 0.1f;
    m_orthoHeight = 10.0f;
    m_currentSide = -1;
    m_currentRoofSideIndex = -1;
    m_drawMatrix = Ogre::Matrix4::IDENTITY;
    m_viewMode = -1;
}

void CViewContext::setCameraPositionAndOrientation(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    m_cameraPosition = position.isNaN() ? Ogre::Vector3::ZERO : position;
    m_cameraOrientation = orientation.isNaN() ? Ogre::Quaternion::IDENTITY : orientation;
}

AdditionalCameraParameters CViewContext::getAdditionalCameraParameters() const {
    AdditionalCameraParameters parameters;
    parameters.m_projectionType = m_cameraProjection;
    parameters.m_fovY = m_fieldOfView;
    parameters.m_orthoNearClip = m_orthoNearClip;
    parameters.m_orthoHeight = m_orthoHeight;
    return parameters;
}

void CViewContext::setAdditionalCameraParameters(const AdditionalCameraParameters& parameters) {
    m_cameraProjection = parameters.m_projectionType;
    if (parameters.m_projectionType == 1) {
        m_fieldOfView = parameters.m_fovY;
    } else {
        m_orthoNearClip = parameters.m_orthoNearClip;
        m_orthoHeight = parameters.m_orthoHeight;
    }
}

} // namespace zelkcore

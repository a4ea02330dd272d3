// A view context's item of the project's "views" list.

#include "Core/Model/Project/CViewContext.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 25.0f;

const char* zoomModeText(CViewContext::EZoomMode mode) {
    switch (mode) {
    case CViewContext::EZM_Fit:
        return "fit";
    case CViewContext::EZM_FitWidth:
        return "fit width";
    case CViewContext::EZM_FitHeight:
        return "fit height";
    default:
        return nullptr;
    }
}

// "zoom" and "location" of a plan or elevation context.
void serializeZoomAndCenter(CViewContext* context, CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        if (context->getZoomMode() == CViewContext::EZM_Explicit)
            serializer.storeValue(key_zoom, context->getZoom() > 0.0f ? context->getZoom() : 1.0f);
        else if (const char* text = zoomModeText(context->getZoomMode()))
            serializer.storeValue(key_zoom, text);
        serializer.storeValue(key_location, context->getLocation());
        return;
    }
    float zoom = 0.0f;
    if (serializer.loadValue(key_zoom, zoom)) {
        if (!std::isnan(zoom)) {
            context->setZoomMode(CViewContext::EZM_Explicit);
            context->setZoom(zoom <= kMinZoom ? kMinZoom : (zoom >= kMaxZoom ? kMaxZoom : zoom));
        }
    } else {
        char text[16] = {};
        unsigned length = sizeof text;
        if (serializer.loadValue(key_zoom, text, length)) {
            for (CViewContext::EZoomMode mode :
                 {CViewContext::EZM_Fit, CViewContext::EZM_FitWidth, CViewContext::EZM_FitHeight}) {
                if (std::strcmp(text, zoomModeText(mode)) == 0) {
                    context->setZoomMode(mode);
                    context->setZoom(1.0f);
                }
            }
        }
    }
    CXPoint location;
    if (serializer.loadValue(key_location, location) && std::isfinite(location.x) && std::isfinite(location.y))
        context->setLocation(location);
}

} // namespace

void CViewContext::serialize(CRootSerializer& serializer) {
    const IfcGeometricProjectionEnum view = getViewKind();
    if (!serializer.isReading()) {
        serializer.storeValue(key_viewType, static_cast<unsigned short>(view));
        serializer.storeValue(key_scale, getTargetScale());
        if (m_inspectedProduct)
            serializer.storeValue(key_contextInspectingProd, m_inspectedProduct->getGUID());
        if (view == MODEL_VIEW) {
            serializer.storeValue(key_cameraPosition, m_cameraPosition);
            serializer.storeValue(key_cameraOrientation, m_cameraOrientation);
            serializer.storeValue(key_contextCameraProjection, static_cast<unsigned short>(m_cameraProjection));
            serializer.storeValue(key_contextCameraFOV, m_fieldOfView);
            serializer.storeValue(key_contextCameraOrthoHeight, m_orthoHeight);
            serializer.storeValue(key_contextCameraOrthoNearClip, m_orthoNearClip);
        } else if (view == PLAN_VIEW) {
            serializeZoomAndCenter(this, serializer);
        } else if (view == ELEVATION_VIEW && m_inspectedProduct) {
            serializeZoomAndCenter(this, serializer);
            serializer.storeValue(key_contextCurSide, m_currentSide);
            serializer.storeValue(key_contextCurRoofSideIndex, m_currentRoofSideIndex);
            serializer.storeValue(key_contextDrawMatrix, m_drawMatrix);
            serializer.storeValue(key_contextViewMode, static_cast<short>(m_viewMode));
        }
        return;
    }
    _GUID guid;
    if (serializer.loadValue(key_contextInspectingProd, guid))
        serializer.addProductReference(IfcGloballyUniqueId(guid), &m_inspectedProduct, this);
    if (view == MODEL_VIEW) {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        if (serializer.loadValue(key_cameraPosition, position) && serializer.loadValue(key_cameraOrientation, orientation) &&
            !position.isNaN() && !orientation.isNaN()) {
            setCameraPositionAndOrientation(position, orientation);
            m_cameraUntouched = false;
        }
        unsigned short projection = 0;
        if (serializer.loadValue(key_contextCameraProjection, projection))
            m_cameraProjection = projection;
        float value = 0.0f;
        if (serializer.loadValue(key_contextCameraFOV, value) && std::isfinite(value))
            m_fieldOfView = value;
        if (serializer.loadValue(key_contextCameraOrthoHeight, value) && std::isfinite(value))
            m_orthoHeight = value;
        if (serializer.loadValue(key_contextCameraOrthoNearClip, value) && std::isfinite(value))
            m_orthoNearClip = value;
    } else if (view == PLAN_VIEW) {
        serializeZoomAndCenter(this, serializer);
    } else if (view == ELEVATION_VIEW) {
        serializeZoomAndCenter(this, serializer);
        serializer.loadValue(key_contextCurSide, m_currentSide);
        serializer.loadValue(key_contextCurRoofSideIndex, m_currentRoofSideIndex);
        Ogre::Matrix4 matrix;
        if (serializer.loadValue(key_contextDrawMatrix, matrix))
            m_drawMatrix = matrix;
        short mode = 0;
        if (serializer.loadValue(key_contextViewMode, mode))
            m_viewMode = mode;
    }
}

} // namespace zelkcore

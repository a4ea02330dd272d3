#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRefCounter.h"
#include "Core/Model/Project/CTargetContext.h"

#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>

namespace zelkcore {

class CProduct;
class CRootSerializer;

// What one kind of view shows and how: its kind and drawing scale (the target context), the
// product it looks at, its zoom state, the camera of the 3D view and the drawing plane of the
// elevation view. The project owns one per view kind.
class CViewContext : public CRefCounter, public CTargetContext {
public:
    enum EZoomMode : int32_t {
        EZM_Explicit = 0,
        EZM_Fit = 1,
        EZM_FitWidth = 2,
        EZM_FitHeight = 3,
    };

    // A kind other than 0, 3, 4 and 7 gives the plan (4); a scale that is not above 0 gives 0.01.
    CViewContext(IfcGeometricProjectionEnum kind, float scale);
    ~CViewContext() override;

    // Resets the zoom state, the camera and the elevation members; kind, scale and the inspected
    // product stay.
    void _init();

    // A position with a NaN component becomes the origin, an orientation with one the identity.
    void setCameraPositionAndOrientation(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    AdditionalCameraParameters getAdditionalCameraParameters() const;
    // The projection kind; for a perspective also the field of view, else the orthographic near
    // clip and height.
    void setAdditionalCameraParameters(const AdditionalCameraParameters& parameters);

    // The current spatial structure of the plan and 3D views, the edited panel host (or storey) of
    // the elevation view.
    CProduct* getInspectedProduct() const { return m_inspectedProduct.get(); }
    void setInspectedProduct(CProduct* product);

    // Takes the other elevation context's inspected product, side, roof side, drawing plane and
    // view mode; nothing from itself or from a context of another kind.
    void copyEVData(const CViewContext* other);
    // One item of the project's "views" list after its kind and scale: the inspected product,
    // then the camera of a 3D context or the zoom and centre of a plan or elevation context.
    virtual void serialize(CRootSerializer& serializer);

    EZoomMode getZoomMode() const { return m_zoomMode; }
    void setZoomMode(EZoomMode mode) { m_zoomMode = mode; }
    float getZoom() const { return m_zoom; }
    void setZoom(float zoom) { m_zoom = zoom; }
    // The view's centre.
    const CXPoint& getLocation() const { return m_location; }
    void setLocation(const CXPoint& location) { m_location = location; }

    // The camera of the 3D view.
    const Ogre::Vector3& getCameraPosition() const { return m_cameraPosition; }
    void setCameraPosition(const Ogre::Vector3& position) { m_cameraPosition = position; }
    const Ogre::Quaternion& getCameraOrientation() const { return m_cameraOrientation; }
    void setCameraOrientation(const Ogre::Quaternion& orientation) { m_cameraOrientation = orientation; }
    // True while the 3D camera stands where a new context puts it: no document gave it a place
    // and the 3D view has not yet shown it. Never stored.
    bool isCameraUntouched() const { return m_cameraUntouched; }
    void setCameraUntouched(bool untouched) { m_cameraUntouched = untouched; }
    int32_t getCameraProjection() const { return m_cameraProjection; }
    void setCameraProjection(int32_t projection) { m_cameraProjection = projection; }
    float getFieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float fieldOfView) { m_fieldOfView = fieldOfView; }
    float getOrthoNearClip() const { return m_orthoNearClip; }
    void setOrthoNearClip(float nearClip) { m_orthoNearClip = nearClip; }
    float getOrthoHeight() const { return m_orthoHeight; }
    void setOrthoHeight(float height) { m_orthoHeight = height; }

    // Which side of the inspected product the elevation view shows: 0 or 1, -1 when none.
    int32_t getCurrentSide() const { return m_currentSide; }
    void setCurrentSide(int32_t side) { m_currentSide = side; }
    // The elevation view's matrix from the inspected product's space into its drawing space.
    const Ogre::Matrix4& getDrawMatrix() const { return m_drawMatrix; }
    void setDrawMatrix(const Ogre::Matrix4& matrix) { m_drawMatrix = matrix; }
    // Which side of a roof the elevation view shows, -1 when none.
    int32_t getCurrentRoofSideIndex() const { return m_currentRoofSideIndex; }
    void setCurrentRoofSideIndex(int32_t index) { m_currentRoofSideIndex = index; }
    int16_t getViewMode() const { return m_viewMode; }
    void setViewMode(int16_t mode) { m_viewMode = mode; }

private:
    CObjPointer<CProduct> m_inspectedProduct;
    EZoomMode m_zoomMode = EZM_Fit;
    float m_zoom = 1.0f;
    CXPoint m_location;
    bool m_flag = false;
    int32_t m_currentSide = -1;
    int32_t m_currentRoofSideIndex = -1;
    Ogre::Matrix4 m_drawMatrix = Ogre::Matrix4::IDENTITY;
    int16_t m_viewMode = -1;
    bool m_cameraUntouched = true;
    Ogre::Vector3 m_cameraPosition{1.0f, 1.0f, 1.65f};
    Ogre::Quaternion m_cameraOrientation;
    int32_t m_cameraProjection = 1;
    float m_fieldOfView = 1.0471976f;
    float m_orthoNearClip = 0.1f;
    float m_orthoHeight = 10.0f;
};

} // namespace zelkcore

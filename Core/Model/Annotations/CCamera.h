#pragma once

#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreQuaternion.h>

namespace zelkcore {

class CUserCamera;

// A camera product: a view the 3D view can look through, looking along its local +X with +Z up.
// Every site has the predefined ones (four side views and a top view), kept locked and placed
// around the model; user cameras derive from it.
class CCamera : public CProduct {
public:
    enum ECameraDefType : int {
        ECDT_None = 0,
        // Looking along +Y, -Y, +X, -X, straight down and straight up.
        ECDT_North = 1,
        ECDT_South = 2,
        ECDT_East = 3,
        ECDT_West = 4,
        ECDT_Top = 5,
        ECDT_Bottom = 6,
    };

    CCamera(CSpatialStructure* parent, ECameraDefType type, bool newGuid);
    ~CCamera() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The product, then the type and projection. Missing values keep the current ones; an
    // upright camera of a document of version 130 or older is turned into today's frame.
    void serialize(CRootSerializer& serializer) override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Redraws and, when it is the one selected camera, tells the platform to follow it.
    void onPlacementChanged() override;

    ECameraDefType getCameraDefType() const { return m_defType; }
    bool isPredefined() const { return m_defType != ECDT_None; }
    // A predefined type locks the camera and turns it to its fixed view; other values only store
    // the type.
    void setCameraDefType(ECameraDefType type);
    // The orientation of a predefined type; identity for any other value.
    static Ogre::Quaternion getDefTypeOrientation(ECameraDefType type);
    // The direction the camera looks in, in its parent's space.
    Ogre::Vector3 getViewDirection() const;
    // A new user camera of the structure at the position, named "User Camera" and the first number
    // from 1 that no camera of the site bears yet; the caller inserts it. Null without a
    // structure or when every number up to 999 is taken.
    static CObjPointer<CUserCamera> createUserCamera(CSpatialStructure* structure, const Ogre::Vector3& position);

    // Where a predefined camera looks at the model, as the site last placed it: its distance from
    // the model's centre, then the depth of that centre along the view direction. An elevation
    // through the camera's view passes through that depth.
    float getViewPointValue(unsigned index) const { return index < 2 ? m_viewPoint[index] : 0.0f; }
    void setViewPointValues(float distance, float depth) {
        m_viewPoint[0] = distance;
        m_viewPoint[1] = depth;
    }

    const AdditionalCameraParameters& getCameraParameters() const { return m_parameters; }
    void setCameraParameters(const AdditionalCameraParameters& parameters) { m_parameters = parameters; }

private:
    ECameraDefType m_defType = ECDT_None;
    AdditionalCameraParameters m_parameters;
    float m_viewPoint[2] = {0.0f, 0.0f};
};

} // namespace zelkcore

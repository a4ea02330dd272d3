#pragma once

#include "Core/Rooms/CRoof.h"

#include <OgreVector.h>

namespace zelkcore {

class CRoofSide;

// A dormer standing on a roof: a small roof whose three sides (the cheek at the right end of the
// front, the front, the cheek at its left end) are cut into the host roof when that roof is
// rebuilt. The dormer keeps where it stands, its width and the tilts of its cheeks; its sides
// carry the segments and the windows placed in them. Moving it slides it over the roof below and
// hands it to another roof, or to the storey, when it is dropped there.
class CRoofDormer : public CRoof {
public:
    CRoofDormer(CSpatialStructure* parent, bool newGuid);
    ~CRoofDormer() override;

    // A new dormer at `position` in `parent`, turned by `angle` about the vertical, with its three
    // sides (the front a gable); not yet a child of `parent`.
    static CObjPointer<CRoofDormer> createRoofDormer(CSpatialStructure* parent, const Ogre::Vector3& position,
                                                     float angle, float width, float leftTilt, float rightTilt);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void serialize(CRootSerializer& serializer) override;

    float getWidth() const override { return m_width; }
    // At least 0.001; a width that is not finite becomes 1.
    bool _setWidth(float width) override;
    float getLeftTilt() const { return m_leftTilt; }
    float getRightTilt() const { return m_rightTilt; }
    // Tilts that are not finite become 0.
    void setTilts(float leftTilt, float rightTilt);
    // The angle in degrees between a cheek's base line and the front: 90 + atan(tilt).
    float getLeftSideAngle() const;
    float getRightSideAngle() const;

    void onPlacementChanged() override;
    // The host roof is rebuilt around the dormer's new place, unless it is being moved.
    void invalidateDependentModels() override;
    void beginOper(int oper, COperationData* data) override;
    // While moved in the plan or in 3D, the dormer rides on the roof surface below it.
    bool gluingSnapToElement(float distance, bool flag, Ogre::Vector3* offset) override;
    // At the end of a move the dormer belongs to the roof under it, or to the storey.
    void endOper(COperationData* data) override;

    // The host side whose outer slope lies under the dormer and the segment of that slope; null
    // when the parent is no roof or no side lies under it.
    CRoofSide* getDormerHost(int* segment = nullptr) const;

    // The roof surface under the dormer, searched from its parent roof, then the storey's other
    // roofs: the roof found, the position in that roof's plan, the height on its outer slope and
    // the angle facing down the slope.
    struct SnapResult {
        CRoof* roof = nullptr;
        Ogre::Vector2 position = Ogre::Vector2::ZERO;
        float elevation = 0.0f;
        float angle = 0.0f;
    };
    SnapResult findRoofSurface() const;

private:
    float m_width = 1.0f;
    float m_leftTilt = 0.0f;
    float m_rightTilt = 0.0f;
};

} // namespace zelkcore

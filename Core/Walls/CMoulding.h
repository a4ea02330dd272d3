#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Project/CDefaultMoulding.h"
#include "Core/Walls/CMouldingDefs.h"

#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zelkcore {

class CWall;
class CXBezierPath;

// A profiled strip along one side of a wall: a base moulding at the foot of the side or a crown
// moulding under its top. Its mesh sweeps a fixed profile along the side between the side's
// joints, interrupted where hosted openings and panels cross it; the placement's y and z scales
// size the profile. Role and side are bits of the product's option flags, so they are stored with
// them.
class CMoulding : public CBuildingElement {
public:
    enum EMouldingRole : uint64_t {
        EMR_Base = 0x10000,
        EMR_Crown = 0x20000,
        // Only made by cloning a moulding that has neither role.
        EMR_Other = 0x40000,
    };
    // The side bit: set on the wall's left side (+Y), clear on its right side.
    static constexpr uint64_t kLeftSide = 0x80000;
    static constexpr uint64_t kRoleAndSideMask = 0xF0000;

    // Takes the slot's role and side; any other slot value leaves the flags as they are.
    CMoulding(CSpatialStructure* parent, EMouldingSlot slot, int shape, bool newGuid);
    // Profile -1: the first profile of the role, shown only while the side faces a room.
    CMoulding(CSpatialStructure* parent, EMouldingRole role, bool left, bool newGuid);
    ~CMoulding() override;

    // The profile tables.
    static int getBaseMouldingShapeCount() { return kMouldingProfilesPerRole; }
    static int getCrownMouldingShapeCount() { return kMouldingProfilesPerRole; }
    // Null outside rows 0 to 6.
    static const char* getBaseMouldingShapeName(int row);
    static const char* getCrownMouldingShapeName(int row);
    // The row's points closed down to y = 0; null outside rows 0 to 6.
    static std::shared_ptr<CXBezierPath> getBaseMouldingShape(int row);
    static std::shared_ptr<CXBezierPath> getCrownMouldingShape(int row);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The building element's record and "mouldingType".
    void serialize(CRootSerializer& serializer) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    // The building element's values and, from another moulding, its profile number.
    void eq(const CProduct* other) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    int getInstanceSortingWeight() const override;
    // Moving or editing a moulding operates on its wall.
    CProduct* getOperationRoot() override;
    const CProduct* getOperationRoot() const override;
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    bool isVisible() const override;
    bool isLocked() const override;
    float getWidth() const override;
    float getHeight() const override;
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    void createEntities(bool withShadows) override;
    void destroyEntities() override;
    void loadResource(Ogre::Resource* resource) override;

    bool isBase() const { return (getOptionFlags() & EMR_Base) != 0; }
    bool isCrown() const { return (getOptionFlags() & EMR_Crown) != 0; }
    bool isLeftSide() const { return (getOptionFlags() & kLeftSide) != 0; }
    // The slot the role and side bits name; a moulding of neither role counts as a base.
    EMouldingSlot getSlot() const;
    // Moves the moulding to the wall's other side; its role stays.
    void toggleSide();

    CWall* getWall() const { return m_wall; }
    // Binds the moulding to a wall and places it there; none unbinds it and drops its entities.
    void setWallProvider(const CObjPointer<CWall>& wall);
    // Onto its wall's side: on the face, at the foot (base) or under the higher end (crown).
    void autoLocate();

    int getMouldingShape() const { return m_mouldingShape; }
    // Refuses 0, the current value and numbers beyond the role's table.
    bool setMouldingShape(int shape);
    // The profile shown: 0 for an automatic profile while the side faces no room.
    int getEffectiveMouldingShape() const;
    // The effective profile's points in its role's table; null for none.
    const CXPoint* getMouldingContour(int& count) const;
    // The effective profile in metres, x signed by side; false without one.
    bool getContourPoints(std::vector<CXPoint>& points) const;
    // The profile's extent in metres; false (both 0) without points.
    bool calcMouldingOriginalWidthHeight(float* width, float* height) const;

    // The sweep in the moulding's local frame: pairs of cut points per profile point and run,
    // each run closed by its face pair, and the triangles of the end faces and the strips.
    void collectVertexesAndFaces(std::vector<Ogre::Vector3>& vertices, std::vector<uint16_t>& indices) const;

    static const CMouldingDef m_saBaseDefs[kMouldingProfilesPerRole];
    static const CMouldingDef m_saCrownDefs[kMouldingProfilesPerRole];
    static const CXPoint m_saBaseMouldingContours[kMouldingContourCapacity];
    static const CXPoint m_saCrownMouldingContours[kMouldingContourCapacity];

private:
    static const char* defaultMaterialFor(uint64_t flags);
    // The role's table, or null for a moulding of neither role.
    const CMouldingDef* roleDefs() const;
    const CXPoint* rolePoints() const;
    void createMesh(Ogre::Mesh* mesh, const std::vector<Ogre::Vector3>& vertices,
                    const std::vector<uint16_t>& indices) const;

    int32_t m_mouldingShape = 0;
    // A back link: the wall owns its mouldings and unbinds each before it goes.
    CWall* m_wall = nullptr;
};

} // namespace zelkcore

#pragma once

#include "Core/Model/Structure/CSpatialStructure.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CBuilding;
class CBuildingSlab;
class CPolyContour;
class CRoof;
class CRoomDatabase;
class CRoomSlab;
class CSlabOpening;
class CXBezierPath;

// One level of a building: the structure that holds the walls, rooms, openings and furniture of
// that level. It knows its height, its level hint (0 the ground storey, positive above, negative
// below) and the default name derived from it, and its neighbours in the building's stack.
class CBuildingStorey : public CSpatialStructure {
public:
    // The option bit that marks a loft storey, set by the storey commands.
    static constexpr uint64_t OF_LoftStorey = 0x10000;

    // The height is the project's default storey height, 3 without a project.
    CBuildingStorey(CSpatialStructure* parent, bool create, float elevation);
    ~CBuildingStorey() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The structure's record and the storey height; a stored height out of range keeps the
    // current one.
    void serialize(CRootSerializer& serializer) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void deleteRootEvent(CRoot* root) override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    // The site's compass, cameras and camera paths that stand in the storey's slice, drawn over
    // the storey's plan (or their selection, in the selection pass).
    void drawExternal(CX2DContext* context, CView2DBaseResourcer* view, bool selectionPass);
    // The storeys below and above as thin silver outlines under this storey's plan, as far as the
    // project shows them, and always the slab openings of the storey below.
    void drawTopAndBottomStoreysPlans(CX2DContext* context, CView2DBaseResourcer* view);
    // A storey shows no selection of its own.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    CBuildingStorey* getMyBuildingStorey() const override;
    float getHeight() const override;
    // Refused outside [0.0095, 100]. What follows the storey height takes the new one first; then
    // the building re-stacks its storeys and the project takes it as its default storey height.
    bool _setHeight(float height) override;
    // A storey only ever moves up and down.
    void onPlacementChanged() override;
    void invalidateModel() override;
    void invalidateDependentModels() override;
    int removeProduct(CProduct* product) override;

    bool isLoft() const { return (getOptionFlags() & OF_LoftStorey) != 0; }
    // The storey's automatic roof (the first roof without a contour of its own); null for none.
    CRoof* getRoof() const;
    // Whether that roof exists and is locked.
    bool hasLockedRoof() const;

    // Stores the level and names the storey after it, in the project's storey naming mode.
    void setLevelHint(int level);
    int getLevelHint() const { return m_levelHint; }
    // "Ground Storey", "1st Storey", "1st Basement Storey", … for a level, without naming mode.
    static std::string getLocalizedLevelName(int level);
    // The name made by `setLevelHint`; "Loft" for a loft storey with no storey above it.
    std::string getDefaultLevelName() const;

    // The building holding the storey, and its neighbours in the building's stack; null outside a
    // building and at the ends of the stack.
    CBuilding* getMyBuilding() const;
    CBuildingStorey* getBuildingStoreyAboveThis() const;
    CBuildingStorey* getBuildingStoreyBelowThis() const;
    CBuildingSlab* getBuildingSlabAboveThis() const;
    CBuildingSlab* getBuildingSlabBelowThis() const;

    // How low and how high a product of this storey may stand, relative to the storey: down
    // through the slab below, up through the slab above (openings and wall panels stop at the
    // storey's top); 100 beyond an end of the stack.
    float getProductMinElevation(const CProduct* product) const;
    float getProductMaxElevation(const CProduct* product) const;

    // Drops both cached level plans because of that product (a wall panel changes none).
    void invalidateLevelPlanDueTo(const CProduct* product);
    // The outline of what occupies the storey's floor level, built on first use and cached; unless
    // `thisStoreyOnly`, the holes of the slab openings of the storey below are part of it. The two
    // variants are cached apart.
    std::shared_ptr<CXBezierPath> getLevelPlan(bool thisStoreyOnly);
    bool hasCachedLevelPlan(bool thisStoreyOnly) const { return m_levelPlans[thisStoreyOnly ? 1 : 0] != nullptr; }

    // The joints of the storey's walls (of that wall type) are rebuilt at the next update.
    void invalidateWallConnections(int wallType);
    // The automatic floors and ceilings are matched to the rooms again at the next update.
    void invalidateAutoSlabs();
    // The union of the plan contours of the visible slab openings of the storey; null for none.
    std::unique_ptr<CPolyContour> createAllSlabOpeningsContour() const;
    // The union of the plan contours of the visible floors or ceilings, leaving out automatic ones
    // when asked, and each without its holes when asked; null for none. The union is kept and made
    // again only once a slab it is made of has a new contour, or the slabs it takes are others.
    std::unique_ptr<CPolyContour> createAllRoomSlabsOfType(int slabType, bool skipAutomatic, bool withoutHoles) const;
    // The automatic floors (0) or ceilings (1) of the storey, shown or hidden, in its order.
    std::vector<CRoomSlab*> getAutomaticRoomSlabs(int slabType) const;
    // How many times a union of the storey's floors or ceilings was actually made.
    std::size_t getRoomSlabUnionsMade() const { return m_roomSlabUnionsMade; }
    // While one lives, the unions of the user's own floors or ceilings (automatic ones left out)
    // are taken as kept without walking the storey's products: for work that changes only
    // automatic slabs, each of which asks for that union.
    class UserSlabUnionsHeld {
    public:
        explicit UserSlabUnionsHeld(const CBuildingStorey* storey) : m_storey(storey) {
            if (m_storey)
                ++m_storey->m_userSlabUnionsHeld;
        }
        ~UserSlabUnionsHeld() {
            if (m_storey)
                --m_storey->m_userSlabUnionsHeld;
        }
        UserSlabUnionsHeld(const UserSlabUnionsHeld&) = delete;
        UserSlabUnionsHeld& operator=(const UserSlabUnionsHeld&) = delete;

    private:
        const CBuildingStorey* m_storey;
    };
    // Clamps the thickness of the floors and/or ceilings again to what the storey and its building
    // slabs allow, through the undoable or the plain command object.
    void updateRoomSlabThicknesses(bool floors, bool ceilings, bool undoable);
    CRoomDatabase* getRoomDatabase() const { return m_roomDatabase.get(); }
    // Each brings the room database up to date, then answers its contour of all walls, of the
    // storey walls, or the outer outline of the storey walls; null when it knows none.
    const CPolyContour* getAllWallsContour();
    const CPolyContour* getStoreyWallsContour();
    const CPolyContour* getStoreyWallsExternalContour();

private:
    float m_height;
    int32_t m_levelHint = 0;
    std::string m_defaultLevelName;
    std::unique_ptr<CRoomDatabase> m_roomDatabase;
    // Indexed by this-storey-only.
    std::shared_ptr<CXBezierPath> m_levelPlans[2];

    // One kept union of floors or ceilings: the slabs it was made of with the generations of
    // their contours, in the storey's order.
    struct RoomSlabsUnion {
        int slabType = 0;
        bool skipAutomatic = false;
        bool withoutHoles = false;
        std::vector<std::pair<const CRoomSlab*, std::uint64_t>> members;
        std::unique_ptr<CPolyContour> contour;
    };
    // The visible slab openings and the visible floors and ceilings of the storey, in its order,
    // picked once for as long as no list of products, no option flags and no slab type changed:
    // every slab asks for them while its contour is made.
    struct PickedSlabs {
        bool made = false;
        std::uint64_t generation = 0;
        std::vector<const CSlabOpening*> openings;
        // By slab type: every visible slab, and the user's own among them; and every automatic
        // slab, shown or hidden.
        std::vector<const CRoomSlab*> all[2];
        std::vector<const CRoomSlab*> user[2];
        std::vector<CRoomSlab*> automatic[2];
    };
    const PickedSlabs& pickedSlabs() const;
    mutable PickedSlabs m_pickedSlabs;
    mutable std::vector<RoomSlabsUnion> m_roomSlabUnions;
    mutable std::size_t m_roomSlabUnionsMade = 0;
    mutable int m_userSlabUnionsHeld = 0;
};

} // namespace zelkcore

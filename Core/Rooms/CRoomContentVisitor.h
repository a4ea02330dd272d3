#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CObjPointer.h"

#include <vector>

namespace zelkcore {

class CPanel;
class CProduct;
class CSpatialStructure;

// Collects what belongs to one room of a storey: its walls, floor and ceiling, slab openings, wall
// panels and openings, the room objects standing in it and the dimension lines that measure only
// these. It reads the room hints the room database writes, so the caller brings the database up to
// date first. The exterior (room 0) and unknown rooms have no content.
class CRoomContentVisitor : public CFallbackVisitor {
public:
    CRoomContentVisitor(CSpatialStructure* structure, int roomIndex);
    // The room on the wall's side: that side's room when it is one, else the larger room of the
    // wall's two sides; without any room, unknown (-1) for sides above 1 or the side's own hint.
    CRoomContentVisitor(CSpatialStructure* structure, const CObjPointer<CWall>& wall, unsigned side);

    void findRoomContent(CSpatialStructure* structure);

    void visit(CWall* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void fallbackVisit(CProduct* product, Flags flags) override;

    // Whether a wall panel or an opening belongs to the room through every wall hosting it.
    bool doesPanelBelongToRoom(const CPanel* panel) const;

    const std::vector<CObjPointer<CProduct>>& getContent() const { return m_content; }
    int getRoomIndex() const { return m_roomIndex; }

private:
    void add(CProduct* product);
    bool contains(const CProduct* product) const;
    void visitSlabPanel(CPanel* panel);

    std::vector<CObjPointer<CProduct>> m_content;
    int m_roomIndex = -1;
};

} // namespace zelkcore

/*
 * Gathers a room's products by walking the storey's hierarchy with itself as the visitor. Both
 * constructors settle the room index and then run the search at once, so the content is ready when
 * construction ends. During the walk the visit methods compare stored room hints with the index
 * and pass matches to one duplicate-free list. Measurements are picked in a second pass, because
 * they are judged by whether the products they measure are already in that list.
 */
#include "Core/Rooms/CRoomContentVisitor.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>

namespace zelkcore {

namespace {

// A room object standing in exactly the one room.
bool standsOnlyIn(const CRoomObject* object, int room) {
    if (!object)
        return false;
    const std::vector<ERoomHint>& hints = object->getRoomHints();
    // An object with hints {2, 3} straddles two rooms and counts for neither; negative hints never
    // match, even when the room is negative too.
    return hints.size() == 1 && hints[0] >= 0 && hints[0] == room;
}

} // namespace

CRoomContentVisitor::CRoomContentVisitor(CSpatialStructure* structure, int roomIndex) : m_roomIndex(roomIndex) {
    findRoomContent(structure);
}

// With wall hints {0, 3}, side 0 faces the exterior, so the index becomes 3. A null wall leaves it
// at -1, which yields no content.
CRoomContentVisitor::CRoomContentVisitor(CSpatialStructure* structure, const CObjPointer<CWall>& wall, unsigned side) {
    if (wall) {
        const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
        if (side < 2 && wall->getRoomHint(side) > 0)
            m_roomIndex = wall->getRoomHint(side);
        else if (h0 > 0 || h1 > 0)
            m_roomIndex = std::max(h0, h1);
        else if (side < 2)
            m_roomIndex = wall->getRoomHint(side);
    }
    findRoomContent(structure);
}

void CRoomContentVisitor::findRoomContent(CSpatialStructure* structure) {
    m_content.clear();
    if (!structure || m_roomIndex <= 0)
        return;
    // When called from a constructor, this reaches the overrides of this class only, not those of
    // a class derived from it.
    structure->visitHierarchy(this, Behaviour(0x3A), -1);
    if (m_content.empty())
        return;
    for (const CObjPointer<CProduct>& product : structure->getAuxiliaryProducts()) {
        if (!product || product->getClassId() != ECI_Measurement)
            continue;
        const CMeasurement* measurement = static_cast<const CMeasurement*>(product.get());
        // Unbound limits are skipped: one bound end inside the room is enough, but a measurement
        // with no bound end is left out.
        bool bound = false, inside = true;
        for (size_t i = 0; i < 2; ++i) {
            const CMeasurementLimit* limit = measurement->getLimit(i);
            if (!limit || !limit->isBound())
                continue;
            bound = true;
            inside = inside && contains(limit->getProduct().get());
        }
        if (bound && inside)
            add(product.get());
    }
}

void CRoomContentVisitor::add(CProduct* product) {
    if (product && !contains(product))
        m_content.emplace_back(product);
}

bool CRoomContentVisitor::contains(const CProduct* product) const {
    return std::any_of(m_content.begin(), m_content.end(), [product](const CObjPointer<CProduct>& p) { return p.get() == product; });
}

void CRoomContentVisitor::visit(CWall* wall, Flags) {
    if (!wall)
        return;
    const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
    // A negative hint on either side rules the wall out, even if its other side faces the room.
    if (h0 < 0 || h1 < 0 || (h0 != m_roomIndex && h1 != m_roomIndex))
        return;
    add(wall);
    // Only a wall with the exterior on one side goes on to its glued products.
    if (h0 != 0 && h1 != 0)
        return;
    // Things hung on the outside face of the room's outer walls belong to the room.
    std::vector<CObjPointer<CProduct>> glued;
    wall->collectAllGluedProducts(glued);
    for (const CObjPointer<CProduct>& product : glued)
        if (product && standsOnlyIn(product->asRoomObject(), 0))
            add(product.get());
}

void CRoomContentVisitor::visitSlabPanel(CPanel* panel) {
    const int hint = panel->getRoomHintForSide(0);
    if (hint >= 0 && hint == m_roomIndex)
        add(panel);
}

void CRoomContentVisitor::visit(CRoomSlab* product, Flags) {
    if (product)
        visitSlabPanel(product);
}

void CRoomContentVisitor::visit(CSlabOpening* product, Flags) {
    if (product)
        visitSlabPanel(product);
}

void CRoomContentVisitor::visit(CWallPanel* product, Flags) {
    if (product && doesPanelBelongToRoom(product))
        add(product);
}

void CRoomContentVisitor::visit(COpening* product, Flags) {
    if (product && doesPanelBelongToRoom(product))
        add(product);
}

void CRoomContentVisitor::fallbackVisit(CProduct* product, Flags) {
    if (!product)
        return;
    const CRoomObject* object = product->asRoomObject();
    const CSpatialStructure* parent = product->getParent();
    if (!object || !parent || parent->getClassId() == ECI_Group)
        return;  // members of groups are represented by their group
    if (standsOnlyIn(object, m_roomIndex))
        add(product);
}

// Every host must be a wall under the panel's own parent, and one failing host normally rejects
// the panel.
bool CRoomContentVisitor::doesPanelBelongToRoom(const CPanel* panel) const {
    if (!panel)
        return false;
    const EClassIdentification id = panel->getClassId();
    const std::vector<CObjPointer<CProduct>>& hosts = panel->getPanelHosts();
    // Without the check for empty hosts, the loop would be skipped and a panel with no host would
    // be accepted.
    if ((id != ECI_WallPanel && id != ECI_Opening) || hosts.empty())
        return false;
    for (const CObjPointer<CProduct>& host : hosts) {
        const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
        if (!panelHost || host->getClassId() != ECI_Wall || host->getParent() != panel->getParent())
            return false;
        std::vector<int> hints;
        panelHost->getRoomHintsForPanel(panel, &hints);
        // The class check above makes this cast valid.
        const CWall* wall = static_cast<const CWall*>(host.get());
        // A panel on the outer face of the room's wall.
        if (id == ECI_WallPanel && hosts.size() == 1 && hints == std::vector<int>{0} &&
            (wall->getRoomHint(0) == m_roomIndex || wall->getRoomHint(1) == m_roomIndex))
            return true;
        // An opening whose hints are {0} fails here for room 3, while a wall panel with the same
        // hints on a single wall with sides {0, 3} was accepted above.
        if (std::find(hints.begin(), hints.end(), m_roomIndex) == hints.end())
            return false;
    }
    return true;
}

} // namespace zelkcore

#include "Core/Commands/CCommands.h"

#include "Core/Commands/CUndoAction.h"
#include "Core/Commands/CUndoActionRebuildSlabShape.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <memory>
#include <vector>

namespace zelkcore {

namespace {

// Element by element, with the same codes and numbers within 0.01 mm: a shape taken into the
// slab's own plan and back may differ from the given one in the last bit.
bool samePath(const CXBezierPath& a, const CXBezierPath& b) {
    if (a.getElementCount() != b.getElementCount())
        return false;
    for (int i = 0; i < a.getElementCount(); ++i) {
        const float* fa = nullptr;
        const float* fb = nullptr;
        const CXBezierPathElement code = a.elementAtIndex(i, &fa);
        if (code != b.elementAtIndex(i, &fb))
            return false;
        const int count = CXBezierPath::floatsPerElement(code);
        for (int k = 0; k < count && fa && fb; ++k)
            if (!(std::fabs(fa[k] - fb[k]) <= 1e-5f))
                return false;
    }
    return true;
}

} // namespace

namespace {

// Puts the placement back; running it records the placement it replaces, so undoing files the
// redo.
class CPlacementUndo : public CUndoAction {
public:
    CPlacementUndo(CCommands& commands, CProduct* product)
        : m_commands(commands), m_product(product),
          m_placement(product->getLocation(), product->getDirection(), product->getScale()) {}
    void Invoke() override {
        m_commands.createUndoForProductPlacement(m_product.get(), false);
        m_product->setPlacementData(m_placement);
        m_product->onPlacementChanged();
    }

private:
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    CPlacement m_placement;
};

class CThicknessUndo : public CUndoAction {
public:
    CThicknessUndo(CCommands& commands, CProduct* product)
        : m_commands(commands), m_product(product), m_thickness(product->getThickness()) {}
    void Invoke() override {
        m_commands.createUndoForProductThickness(m_product.get());
        m_product->setThickness(m_thickness);
    }

private:
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    float m_thickness;
};

// Makes the link or unlink undone by running the opposite command.
class CPanelLinkUndo : public CUndoAction {
public:
    CPanelLinkUndo(CCommands& commands, CPanel* panel, CProduct* host, bool relink)
        : m_commands(commands), m_panel(panel), m_host(host), m_relink(relink) {}
    void Invoke() override {
        if (m_relink)
            m_commands.insertPanelIntoHost(m_panel.get(), m_host.get());
        else
            m_commands.removePanelFromHost(m_panel.get(), m_host.get());
    }

private:
    CCommands& m_commands;
    CObjPointer<CPanel> m_panel;
    CObjPointer<CProduct> m_host;
    bool m_relink;
};

} // namespace

void CCommands::createUndoForProductThickness(CProduct* product) {
    if (product)
        registerUndo(std::make_shared<CThicknessUndo>(*this, product));
}

bool CCommands::insertPanelIntoHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host) {
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panel || !panelHost || !panelHost->setPanelLinked(panel.get(), true))
        return false;
    registerUndo(std::make_shared<CPanelLinkUndo>(*this, panel.get(), host.get(), false));
    return true;
}

bool CCommands::removePanelFromHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host) {
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    // The host may hold the last reference to the panel.
    const CObjPointer<CPanel> holder(panel);
    if (!holder || !panelHost || !panelHost->setPanelLinked(holder.get(), false))
        return false;
    registerUndo(std::make_shared<CPanelLinkUndo>(*this, holder.get(), host.get(), true));
    return true;
}

bool CCommands::removePanelFromAllPanelHosts(const CObjPointer<CPanel>& panel) {
    if (!panel)
        return false;
    // The panel's own list mirrors the hosts' lists; it is copied, since every unlink changes it.
    const std::vector<CObjPointer<CProduct>> hosts(panel->getPanelHosts());
    bool removed = false;
    for (const auto& host : hosts)
        removed |= removePanelFromHost(panel, host);
    return removed;
}

void CCommands::removeAllPanelsFromPanelHost(const CObjPointer<CProduct>& host) {
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panelHost)
        return;
    const std::vector<CObjPointer<CPanel>> panels(panelHost->getPanels());
    for (const auto& panel : panels)
        removePanelFromHost(panel, host);
}

bool CCommands::snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, bool in3D) {
    if (!panel || in3D)
        return false;
    const EClassIdentification classId = panel->getClassId();
    CSpatialStructure* parent = panel->getParent();
    if ((classId != ECI_Opening && classId != ECI_WallPanel) || !parent || parent->getProducts().size() < 2)
        return false;
    const CObjPointer<CProduct> host = CPanelHost::findNearestPanelHost(panel.get(), nullptr);
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panelHost)
        return false;
    const CPanelHost::PanelSnapInfo snap = panelHost->getPanelSnapInfo(panel.get(), nullptr);
    createUndoForProductPlacement(panel.get(), false);
    panel->setPlacementData(CPlacement(snap.position, snap.orientation, panel->getScale()));
    panel->onPlacementChanged();
    return insertPanelIntoHost(panel, host) || panelHost->isPanelLinked(panel.get());
}

bool CCommands::snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, const CView2DPanelHostResourcer* view) {
    if (!panel || !view)
        return false;
    const EClassIdentification classId = panel->getClassId();
    CSpatialStructure* parent = panel->getParent();
    if ((classId != ECI_Opening && classId != ECI_WallPanel) || !parent || parent->getProducts().size() < 2)
        return false;
    // A panel edited in the elevation view stays on the face shown there: it goes back into the
    // host the view shows, or, when that is no host, into the one the plan search finds.
    const CObjPointer<CProduct> shown(view->getCurrentPanelHost());
    CPanelHost* panelHost = shown ? shown->asPanelHost() : nullptr;
    if (!panelHost)
        return snapAndInsertPanelIntoHost(panel, false);
    return insertPanelIntoHost(panel, shown) || panelHost->isPanelLinked(panel.get());
}

void CCommands::findAndInsertPanelsIntoWall(const CObjPointer<CWall>& wall) {
    CSpatialStructure* parent = wall ? wall->getParent() : nullptr;
    if (!parent)
        return;
    const CXRect bound = wall->get2DBound();
    const CSpatialStructure::Products products(parent->getProducts());
    for (const auto& product : products) {
        if (!product || !product->isKindOf(ECI_Panel))
            continue;
        auto* panel = static_cast<CPanel*>(product.get());
        const EClassIdentification classId = panel->getClassId();
        if ((classId != ECI_Opening && classId != ECI_WallPanel) || wall->isPanelLinked(panel) ||
            !panel->get2DBound().intersects(bound))
            continue;
        // The panel lies on the wall when the wall is the host it belongs to.
        if (CPanelHost::findNearestPanelHost(panel, nullptr).get() == wall.get())
            insertPanelIntoHost(panel, CObjPointer<CProduct>(wall));
    }
}

bool CCommands::insertPanelIntoAllPanelHosts(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}

bool CCommands::insertPanelIntoHosts(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}

CObjPointer<CProduct> CCommands::snapPanelIntoHost(const CObjPointer<CPanel>&, const CXPoint*, bool) {
    return nullptr;
}

CObjPointer<CProduct> CCommands::snapPanelIntoHostIn3D(const CObjPointer<CPanel>&, bool& intoAll) {
    intoAll = false;
    return nullptr;
}

void CCommands::adjustPanelPosition(const CObjPointer<CPanel>&) {}

bool CCommands::insertProductIntoAppropriateBuildingStorey(CProduct*) {
    return false;
}

void CCommands::insertPanelIntoAppropriateBuildingStorey(const CObjPointer<CPanel>&) {}

void CCommands::resnapAllPanelsIntoHosts(const CObjPointer<CProduct>&) {}

void CCommands::rebuildSlabFromShape(const CObjPointer<CRoomSlab>& slab, const std::shared_ptr<CXBezierPath>& shape,
                                     const Ogre::Vector3& location) {
    std::shared_ptr<CXBezierPath> previous = slab ? slab->getGlobalShape(PLAN_VIEW) : nullptr;
    if (!previous || !shape)
        return;
    const Ogre::Vector3 previousLocation = slab->getLocation();
    // A reshape to what the slab already is records nothing: the room database reshapes every
    // matched slab on each update, and a step recorded then would drop the redo of an undone edit.
    // The plan origin follows the shape, so only the height of the location is compared.
    if (previousLocation.z == location.z && samePath(*previous, *shape))
        return;
    slab->moveTo(location, false);
    slab->rebuildSlabFromShape(shape);
    registerUndo(std::make_shared<CUndoActionRebuildSlabShape>(m_pProject, slab.get(), std::move(previous),
                                                               previousLocation));
}

bool CCommands::canDistributePanels() const {
    return false;
}

bool CCommands::distributePanels(EDistributePanelsMode) {
    return false;
}

bool CCommands::distributePanelsImpl(EDistributePanelsMode, Products&, const CObjPointer<CProduct>&, bool) {
    return false;
}

bool CCommands::removePanelAutodimensionsAfterHostChanged(const CObjPointer<CPanel>&, const Products&) {
    return false;
}


} // namespace zelkcore

#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoActionRebuildSlabShape.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Walls/CWall.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CAllPanelHostsFinderVisitor.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"

#include <algorithm>
#include <iterator>
#include <limits>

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

// Makes the link or unlink undone by running the opposite command; an unlinked panel is linked
// again at the place its host listed it.
class CPanelLinkUndo : public CUndoAction {
public:
    CPanelLinkUndo(CCommands& commands, CPanel* panel, CProduct* host, bool relink, size_t index)
        : m_commands(commands), m_panel(panel), m_host(host), m_relink(relink), m_index(index) {}
    void Invoke() override {
        if (!m_relink) {
            m_commands.removePanelFromHost(m_panel.get(), m_host.get());
            return;
        }
        CPanelHost* host = m_host ? m_host->asPanelHost() : nullptr;
        if (host && host->setPanelLinked(m_panel.get(), true, m_index))
            m_commands.registerUndo(std::make_shared<CPanelLinkUndo>(m_commands, m_panel.get(), m_host.get(), false, 0));
    }

private:
    CCommands& m_commands;
    CObjPointer<CPanel> m_panel;
    CObjPointer<CProduct> m_host;
    bool m_relink;
    size_t m_index;
};

// Hosts are looked for over copies of the child lists, without the auxiliary products, mouldings
// and fillings.
constexpr CVisitor::Behaviour kHostBehaviour =
    CVisitor::Behaviour(CVisitor::kAfterChildren | CVisitor::kWalkCopies | CVisitor::kSkipAuxiliaryProducts |
                        CVisitor::kSkipMouldings | CVisitor::kSkipFillings);

// An opening or wall panel among other products of its parent: a lone panel has nothing to snap to.
bool isSnappablePanel(const CObjPointer<CPanel>& panel) {
    const CSpatialStructure* parent = panel ? panel->getParent() : nullptr;
    if (!parent || parent->getProducts().size() < 2)
        return false;
    return panel->isKindOf(ECI_Opening) || panel->isKindOf(ECI_WallPanel);
}

bool hostHolds(const CObjPointer<CProduct>& host, const CObjPointer<CPanel>& panel) {
    const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    return panelHost && panelHost->isPanelLinked(panel.get());
}

// Key 50: the location and orientation, the scale left as it is.
bool setPlacementKey(CCommands& commands, CPanel* panel, const Ogre::Vector3& location,
                     const Ogre::Quaternion& orientation) {
    const float record[10] = {location.x,    location.y,    location.z,    orientation.w, orientation.x,
                              orientation.y, orientation.z, 0.0f,          0.0f,          0.0f};
    return commands.setDataForKey(panel, kKeyPlacement, record, sizeof(record));
}

// The panel's thickness set again, so that it and its new hosts fit each other (an opening takes
// its host's thickness). Recorded without a title: the gesture that moved the panel keeps its own.
void reapplyThickness(CCommands& commands, CPanel* panel) {
    if (!panel || panel->isLocked())
        return;
    commands.createUndoForProductThickness(panel);
    panel->setThickness(panel->getThickness());
}

// The thickness set again, recorded only when the hosts change it: a roof rebuilt from an
// unchanged contour must not record a step (it would drop the redo of an undone edit).
void reapplyThicknessIfChanged(CCommands& commands, CPanel* panel) {
    if (!panel || panel->isLocked())
        return;
    const float before = panel->getThickness();
    auto undo = std::make_shared<CThicknessUndo>(commands, panel);
    panel->setThickness(before);
    if (panel->getThickness() != before)
        commands.registerUndo(undo);
}

bool samePlacement(const CProduct* product, const Ogre::Vector3& location, const Ogre::Quaternion& orientation) {
    return product->getLocation().positionEquals(location, 1e-5f) &&
           product->getDirection().equals(orientation, Ogre::Radian(1e-5f));
}

// The hosts of the building that list the panel.
struct CHostsOfPanelCollector : CFallbackVisitor {
    explicit CHostsOfPanelCollector(const CPanel* panel) : m_panel(panel) {}
    void fallbackVisit(CProduct* product, Flags) override {
        const CPanelHost* host = product ? product->asPanelHost() : nullptr;
        if (host && host->isPanelLinked(m_panel))
            m_hosts.emplace_back(product);
    }
    const CPanel* m_panel;
    std::vector<CObjPointer<CProduct>> m_hosts;
};

CXPoint apply2D(const Ogre::Matrix3& m, const CXPoint& p) {
    CXPoint out = p;
    CAxis2Placement::transform2D(m, &out, 1);
    return out;
}

// The walls of the panel's storey whose body the panel's base crosses and that run along it (the
// panel lies in their side plane), then the roof sides of the building in whose face plane the
// panel lies and whose body it meets.
std::vector<CObjPointer<CProduct>> findAllPanelHosts(const CPanel* panel) {
    std::vector<CObjPointer<CProduct>> hosts;
    CBuildingStorey* storey = panel ? panel->getMyBuildingStorey() : nullptr;
    if (!storey || !(panel->isKindOf(ECI_Opening) || panel->isKindOf(ECI_WallPanel)))
        return hosts;
    struct Walls : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (product && product->isKindOf(ECI_Wall))
                walls.emplace_back(product);
        }
        std::vector<CObjPointer<CProduct>> walls;
    } collect;
    storey->visitHierarchy(&collect, kHostBehaviour, -1);
    const Ogre::Matrix3 toStorey = CProduct::get2DTransform(panel, storey);
    const float width = panel->getLocal2DBound(PLAN_VIEW).size.width;
    const float half = 0.5f * panel->getThickness();
    // The base line and the two faces, each drawn in a little so a face that only touches a
    // neighbouring wall does not claim it.
    const float ys[3] = {-std::max(0.0f, half - 0.002f), 0.0f, std::max(0.0f, half - 0.002f)};
    const Ogre::Vector3 axis = toStorey * Ogre::Vector3(1.0f, 0.0f, 0.0f);
    for (const auto& wall : collect.walls) {
        const CPanelHost* host = wall->asPanelHost();
        Ogre::Matrix3 toHost;
        if (!host || !CProduct::get2DTransform(wall.get(), storey).Inverse(toHost, 1e-6f))
            continue;
        if ((toHost * axis).crossProduct(Ogre::Vector3::UNIT_X).squaredLength() > 1e-4f)
            continue;
        for (float y : ys) {
            const CXPoint ends[2] = {apply2D(toHost, apply2D(toStorey, CXPoint(0.0f, y))),
                                     apply2D(toHost, apply2D(toStorey, CXPoint(width, y)))};
            if (host->getPanelHostPriority(ends, 2, 0.001f) > 0) {
                hosts.push_back(wall);
                break;
            }
        }
    }
    const CAllPanelHostsFinderVisitor finder{CObjPointer<CProduct>(const_cast<CPanel*>(panel))};
    for (const auto& found : finder.getFoundHosts())
        if (found && found->getClassId() == ECI_RoofSide)
            hosts.push_back(found);
    return hosts;
}

} // namespace

void CCommands::createUndoForProductThickness(CProduct* product) {
    if (product)
        registerUndo(std::make_shared<CThicknessUndo>(*this, product));
}

bool CCommands::insertPanelIntoHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host) {
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panel || !panelHost || !panelHost->setPanelLinked(panel.get(), true))
        return false;
    registerUndo(std::make_shared<CPanelLinkUndo>(*this, panel.get(), host.get(), false, 0));
    return true;
}

bool CCommands::removePanelFromHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host) {
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    // The host may hold the last reference to the panel.
    const CObjPointer<CPanel> holder(panel);
    const size_t index = panelHost ? panelHost->getPanelIndex(holder.get()) : 0;
    if (!holder || !panelHost || !panelHost->setPanelLinked(holder.get(), false))
        return false;
    registerUndo(std::make_shared<CPanelLinkUndo>(*this, holder.get(), host.get(), true, index));
    // A panel that leaves a roof's side goes back to its storey, where the plan keeps it; it came
    // into the roof with the side.
    CSpatialStructure* parent = holder->getParent();
    CBuildingStorey* storey = holder->getMyBuildingStorey();
    if (storey && parent && parent != storey && (parent->isKindOf(ECI_Roof) || parent->isKindOf(ECI_RoofDormer)) &&
        !isUndoingOrRedoing())
        changeProductParent(holder.get(), CObjPointer<CSpatialStructure>(storey), true);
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
    if (!isSnappablePanel(panel))
        return false;
    std::vector<CObjPointer<CProduct>> holding;
    if (CBuilding* building = m_pProject ? m_pProject->getCurrentBuilding() : nullptr) {
        CHostsOfPanelCollector collect(panel.get());
        building->visitHierarchy(&collect, kHostBehaviour, -1);
        holding = std::move(collect.m_hosts);
    } else {
        holding = panel->getPanelHosts();
    }
    insertPanelIntoAppropriateBuildingStorey(panel);
    bool intoAll = false;
    const CObjPointer<CProduct> host = in3D ? snapPanelIntoHostIn3D(panel, intoAll) : snapPanelIntoHost(panel, nullptr, true);
    // The panel leaves the hosts it no longer lies in; one it stays in keeps it where it lists it,
    // so that a panel moved along its wall is not listed anew.
    std::vector<CObjPointer<CProduct>> staying = findAllPanelHosts(panel.get());
    if (staying.empty() && host)
        staying.push_back(host);
    for (const auto& each : holding)
        if (std::find(staying.begin(), staying.end(), each) == staying.end())
            removePanelFromHost(panel, each);
    const bool inserted =
        !host || intoAll ? insertPanelIntoAllPanelHosts(panel, host) : insertPanelIntoHosts(panel, host);
    if (!inserted)
        return false;
    reapplyThickness(*this, panel.get());
    adjustPanelPosition(panel);
    return true;
}

bool CCommands::snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, const CView2DPanelHostResourcer* view) {
    if (!view || !isSnappablePanel(panel))
        return false;
    const CViewContext* context = view->getViewContext();
    CProduct* inspected = context ? context->getInspectedProduct() : nullptr;
    // The panel leaves every host of the building, then finds the ones it now lies in.
    bool wasOnShown = false;
    if (CBuilding* building = m_pProject ? m_pProject->getCurrentBuilding() : nullptr) {
        CHostsOfPanelCollector collect(panel.get());
        building->visitHierarchy(&collect, kHostBehaviour, -1);
        for (const auto& host : collect.m_hosts) {
            wasOnShown = wasOnShown || host.get() == inspected;
            removePanelFromHost(panel, host);
        }
    }
    insertPanelIntoAppropriateBuildingStorey(panel);
    CObjPointer<CProduct> host;
    bool intoAll = false;
    const CBuildingStorey* storey = panel->getMyBuildingStorey();
    const CAllPanelHostsFinderVisitor finder{CObjPointer<CProduct>(panel.get())};
    for (const auto& candidate : finder.getFoundHosts())
        if (candidate && candidate->getMyBuildingStorey() == storey) {
            host = candidate;
            break;
        }
    // A panel higher than its storey (a roof window once a storey is built above, an opening high
    // in a gable wall) was just given the storey of its height; a host it lies in on another
    // storey takes it back, onto the host's storey.
    if (!host)
        for (const auto& candidate : finder.getFoundHosts())
            if (candidate && candidate->asPanelHost()) {
                host = candidate;
                break;
            }
    if (!host) {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        host = CPanelHost::findNearestPanelHostIn3D(panel, CPanelHost::ETRZT_Top, position, orientation);
        intoAll = host && host->isKindOf(ECI_Wall);
    }
    // Without a 3D view to search in, a panel the shown host held stays on it.
    if (!host && wasOnShown && inspected->asPanelHost())
        host = CObjPointer<CProduct>(inspected);
    if (!host || !host->asPanelHost())
        return false;
    // Only a host in the elevation's slice takes the panel.
    if (host.get() != inspected) {
        std::vector<CObjPointer<CProduct>> sliced;
        if (inspected && context)
            CElevationIntersectionVisitor(inspected, context->getDrawMatrix(), context->getCurrentSide(),
                                          CElevationIntersectionVisitor::EWM_MainProductAndPanels, sliced);
        if (std::find(sliced.begin(), sliced.end(), host) == sliced.end())
            return false;
    }
    CPanelHost::PanelSnapInfo snap = host->asPanelHost()->getPanelSnapInfo(panel.get(), nullptr);
    snap.position.z = panel->getElevation();
    setPlacementKey(*this, panel.get(), snap.position, snap.orientation);
    if (!(intoAll ? insertPanelIntoAllPanelHosts(panel, host) : insertPanelIntoHosts(panel, host)))
        return false;
    const bool thickness = setValueForKey(panel.get(), 88, panel->getThickness());
    adjustPanelPosition(panel);
    return thickness;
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

bool CCommands::insertPanelIntoAllPanelHosts(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& fallback) {
    if (!panel || !panel->getParent())
        return false;
    bool any = false;
    for (const auto& host : findAllPanelHosts(panel.get()))
        any = (setValueForKey(host.get(), panel.get(), kKeyPanelLinked, 1) || hostHolds(host, panel)) || any;
    if (!any && fallback)
        return setValueForKey(fallback.get(), panel.get(), kKeyPanelLinked, 1) || hostHolds(fallback, panel);
    return any;
}

bool CCommands::insertPanelIntoHosts(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host) {
    if (panel && host && host->getParent() && panel->getParent() != host->getParent())
        changeProductParent(panel.get(), CObjPointer<CSpatialStructure>(host->getParent()), true);
    return insertPanelIntoAllPanelHosts(panel, host);
}

CObjPointer<CProduct> CCommands::snapPanelIntoHost(const CObjPointer<CPanel>& panel, const CXPoint* point,
                                                   bool takeHostHeight) {
    if (!isSnappablePanel(panel))
        return nullptr;
    const CObjPointer<CProduct> host = CPanelHost::findNearestPanelHost(panel.get(), point);
    const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (!panelHost)
        return nullptr;
    CPanelHost::PanelSnapInfo snap = panelHost->getPanelSnapInfo(panel.get(), point);
    if (!takeHostHeight)
        snap.position.z = panel->getElevation();
    setPlacementKey(*this, panel.get(), snap.position, snap.orientation);
    return host;
}

CObjPointer<CProduct> CCommands::snapPanelIntoHostIn3D(const CObjPointer<CPanel>& panel, bool& intoAll) {
    if (!isSnappablePanel(panel))
        return nullptr;
    Ogre::Vector3 position = panel->getLocation();
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    CObjPointer<CProduct> host = CPanelHost::findNearestPanelHostIn3D(panel, CPanelHost::ETRZT_Bottom, position, orientation);
    if (!host)
        host = CPanelHost::findNearestPanelHostIn3D(panel, CPanelHost::ETRZT_ParentFloor, position, orientation);
    if (!host) {
        host = CPanelHost::findNearestPanelHostIn3D(panel, CPanelHost::ETRZT_Top, position, orientation);
        intoAll = host && host->isKindOf(ECI_Wall);
    }
    if (!host)
        return nullptr;
    setPlacementKey(*this, panel.get(), position, orientation);
    return host;
}

void CCommands::adjustPanelPosition(const CObjPointer<CPanel>& panel) {
    if (!panel || !panel->isKindOf(ECI_Opening) || panel->getPanelHosts().size() < 2)
        return;
    const float thickness = panel->getThickness();
    CProduct* host = nullptr;
    for (const auto& each : panel->getPanelHosts()) {
        const CPanelHost* panelHost = each ? each->asPanelHost() : nullptr;
        if (panelHost && panelHost->getThicknessForPanelWithElevation(panel.get()) == thickness) {
            host = each.get();
            break;
        }
    }
    if (!host)
        return;
    const int segment = host->asPanelHost()->getSegmentForPanelWithElevation(panel.get());
    const Ogre::Matrix4 toPanel = CProduct::get3DTransform(host, panel.get());
    float y = 0.0f;
    if (host->getClassId() == ECI_RoofSide) {
        const auto* side = static_cast<const CRoofSide*>(host);
        const CRoofFace* face = segment >= 0 ? side->getFace(1, unsigned(segment)) : nullptr;
        if (!face)
            return;
        const auto& attributes = side->getAttributes();
        const float half =
            size_t(segment) < attributes.size() ? 0.5f * attributes[size_t(segment)].thickness : 0.075f;
        y = (toPanel * face->transform * Ogre::Vector3(0.0f, 0.0f, half)).y;
    } else {
        y = (toPanel * Ogre::Vector3::ZERO).y;
    }
    const Ogre::Vector3 location = panel->getPlacement().LVtoGV(Ogre::Vector3(0.0f, y, 0.0f));
    if (!samePlacement(panel.get(), location, panel->getDirection()))
        setPlacementKey(*this, panel.get(), location, panel->getDirection());
}

bool CCommands::insertProductIntoAppropriateBuildingStorey(CProduct* product) {
    CSpatialStructure* parent = product ? product->getParent() : nullptr;
    if (!parent || !parent->isKindOf(ECI_BuildingStorey))
        return false;
    const EClassIdentification classId = product->getClassId();
    if (classId != ECI_WallPanel && classId != ECI_Opening && classId != ECI_Furniture &&
        classId != ECI_PathBasedBlock && classId != ECI_Column && classId != ECI_Group)
        return false;
    const CObjPointer<CBuildingStorey> storey = findProductAppropriateBuildingStorey(CObjPointer<CProduct>(product));
    if (!storey || storey.get() == parent)
        return false;
    return changeProductParent(product, CObjPointer<CSpatialStructure>(storey.get()), true);
}

void CCommands::insertPanelIntoAppropriateBuildingStorey(const CObjPointer<CPanel>& panel) {
    insertProductIntoAppropriateBuildingStorey(panel.get());
}

void CCommands::resnapAllPanelsIntoHosts(const CObjPointer<CProduct>& structure) {
    if (!structure)
        return;
    struct Hosts : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (product && (product->isKindOf(ECI_Wall) || product->getClassId() == ECI_RoofSide) &&
                product->asPanelHost())
                hosts.emplace_back(product);
        }
        Products hosts;
    } collect;
    structure->visitHierarchy(&collect, kHostBehaviour, -1);
    for (const auto& host : collect.hosts) {
        const std::vector<CObjPointer<CPanel>> panels(host->asPanelHost()->getPanels());
        for (const auto& panel : panels) {
            if (!panel)
                continue;
            reapplyThicknessIfChanged(*this, panel.get());
            if (panel->getPanelHosts().size() < 2) {
                const CPanelHost::PanelSnapInfo snap = host->asPanelHost()->getPanelSnapInfo(panel.get(), nullptr);
                if (!samePlacement(panel.get(), snap.position, snap.orientation))
                    setPlacementKey(*this, panel.get(), snap.position, snap.orientation);
            } else {
                adjustPanelPosition(panel);
                panel->invalidateModel();
            }
        }
    }
}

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

namespace {

bool isDistributable(const CProduct* product) {
    return product && (product->getClassId() == ECI_Opening || product->getClassId() == ECI_WallPanel);
}

// The panels of one host segment, in selection order.
struct PanelsGroup {
    CObjPointer<CProduct> host;
    int segment = -1;
    int count = 0;
    bool sideUndetermined = true;
    bool side = false;
    CCommands::Products panels;
};

// Groups the selected openings and wall panels by host and host segment. A wall panel on the
// other face than the earlier ones of its group makes the group invalid and ends the gathering;
// `stopAtThree` answers as soon as some group could be distributed.
enum class EGathering { Done, Distributable, MixedFaces };

EGathering gatherPanelGroups(const CProject* project, std::vector<PanelsGroup>& groups, bool forCheck) {
    const CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection)
        return EGathering::Done;
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    for (const auto& product : selected) {
        if (!isDistributable(product.get()))
            continue;
        auto* panel = static_cast<CPanel*>(product.get());
        CProduct* host = panel->getPanelHost();
        const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
        if (!panelHost)
            continue;
        if (forCheck && host->isKindOf(ECI_Wall) && selection->isSelectedProduct(host))
            return EGathering::Distributable;
        const int segment = panelHost->getSegmentForPanelWithElevation(panel);
        const bool isWallPanel = product->getClassId() == ECI_WallPanel;
        const bool side = isWallPanel && static_cast<const CWallPanel*>(panel)->isPanelOnHostSide(0, host);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const PanelsGroup& g) { return g.host.get() == host && g.segment == segment; });
        if (group == groups.end()) {
            PanelsGroup made;
            made.host = host;
            made.segment = segment;
            groups.push_back(made);
            group = std::prev(groups.end());
        }
        if (isWallPanel) {
            if (group->sideUndetermined) {
                group->sideUndetermined = false;
                group->side = side;
            } else if (group->side != side) {
                group->count = -1;
                group->panels.clear();
                return EGathering::MixedFaces;
            }
        }
        ++group->count;
        group->panels.push_back(product);
        if (forCheck && group->count >= 3)
            return EGathering::Distributable;
    }
    return EGathering::Done;
}

// Measures of a product along the local X axis of a reference product.
class CDistributePanelsComparator {
public:
    // The reference's frame is taken once: a reference that is itself distributed must not carry
    // the axis along with its move.
    CDistributePanelsComparator(const CProduct* reference, bool useMin)
        : m_worldToReference(CProduct::get3DTransform(nullptr, reference)), m_useMin(useMin) {}

    // Over all eight corners of the box: a box on a turned host is not aligned with the axis.
    float getMin(const CProduct* product) const { return extent(product, false); }
    float getMax(const CProduct* product) const { return extent(product, true); }
    float getMid(const CProduct* product) const {
        Ogre::Matrix4 toReference;
        const Ogre::AxisAlignedBox box = boxOf(product, toReference);
        return (toReference * (box.isFinite() ? box.getCenter() : Ogre::Vector3::ZERO)).x;
    }
    bool operator()(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b) const {
        return m_useMin ? getMin(a.get()) < getMin(b.get()) : getMid(a.get()) < getMid(b.get());
    }

private:
    // The box and the matrix that carries it into the reference's frame. A panel's box is its plan
    // outline in its own frame: its 3D box comes from a mesh that may not be built yet, or was
    // built for another place.
    Ogre::AxisAlignedBox boxOf(const CProduct* product, Ogre::Matrix4& toReference) const {
        const CXRect plan = product->getLocal2DBound(PLAN_VIEW);
        if (product->isKindOf(ECI_Panel) && plan.size.width > 0.0f) {
            toReference = m_worldToReference * CProduct::get3DTransform(product, nullptr);
            return Ogre::AxisAlignedBox(plan.origin.x, plan.origin.y, 0.0f, plan.getMaxX(), plan.getMaxY(),
                                        std::max(0.0f, product->getHeight()));
        }
        toReference = m_worldToReference * CProduct::get3DTransform(product->getParent(), nullptr);
        return product->getGlobalAABB(EAABB_None);
    }
    float extent(const CProduct* product, bool maximum) const {
        Ogre::Matrix4 toReference;
        const Ogre::AxisAlignedBox box = boxOf(product, toReference);
        if (!box.isFinite())
            return (toReference * Ogre::Vector3::ZERO).x;
        float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
        for (const Ogre::Vector3& corner : box.getAllCorners()) {
            const float x = (toReference * corner).x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        return maximum ? high : low;
    }

    Ogre::Matrix4 m_worldToReference;
    bool m_useMin;
};

} // namespace

bool CCommands::canDistributePanels() const {
    std::vector<PanelsGroup> groups;
    return gatherPanelGroups(m_pProject, groups, true) == EGathering::Distributable;
}

bool CCommands::distributePanels(EDistributePanelsMode mode) {
    std::vector<PanelsGroup> groups;
    gatherPanelGroups(m_pProject, groups, false);
    // The order of the hosts decides only the order of the records.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PanelsGroup& a, const PanelsGroup& b) { return a.host.get() < b.host.get(); });
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    bool distributed = false;
    for (PanelsGroup& group : groups) {
        const bool hostSelected =
            group.host->isKindOf(ECI_Wall) && selection && selection->isSelectedProduct(group.host.get());
        if (group.count > 2 || (group.count > 0 && hostSelected))
            distributed = distributePanelsImpl(mode, group.panels, group.host, hostSelected);
    }
    return distributed;
}

bool CCommands::distributePanelsImpl(EDistributePanelsMode mode, Products& panels, const CObjPointer<CProduct>& host,
                                     bool hostSelected) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    COperationData* data = controller ? controller->getOperationData() : nullptr;
    if (!data || !host || int(mode) < 0 || int(mode) > 1 || panels.empty())
        return false;
    const bool spacing = int(mode) == 0;
    const CProduct* reference = panels.front().get();
    float start = 0.0f, end = 0.0f;
    if (hostSelected) {
        const auto* wall = dynamic_cast<const CWall*>(host.get());
        if (!wall)
            return false;
        reference = wall;
        const CWallConnection& first = wall->getConnection(false);
        const CWallConnection& last = wall->getConnection(true);
        start = first.hasNeighbour() ? std::max(first.leftPoint.x, first.rightPoint.x) : 0.0f;
        end = last.hasNeighbour() ? std::min(last.leftPoint.x, last.rightPoint.x)
                                  : std::fabs(wall->getControlVertex(2).x - wall->getControlVertex(0).x);
    }
    const float referenceRoll = reference->getRoll();
    const CDistributePanelsComparator comparator(reference, spacing);
    std::stable_sort(panels.begin(), panels.end(), comparator);
    const size_t n = panels.size();
    float minimum = std::numeric_limits<float>::max(), maximum = -std::numeric_limits<float>::max(), sum = 0.0f;
    for (const auto& panel : panels) {
        if (spacing) {
            minimum = std::min(minimum, comparator.getMin(panel.get()));
            maximum = std::max(maximum, comparator.getMax(panel.get()));
            sum += comparator.getMax(panel.get()) - comparator.getMin(panel.get());
        } else {
            minimum = std::min(minimum, comparator.getMid(panel.get()));
            maximum = std::max(maximum, comparator.getMid(panel.get()));
        }
    }
    if ((hostSelected && n == 0) || (!hostSelected && n < 3))
        return false;
    const float span = hostSelected ? end - start : maximum - minimum;
    const float gap = (span - sum) / float(n - 1 + (hostSelected ? 2 : 0));
    if (!std::isfinite(gap))
        return false;
    float cursor = start;
    int counter = hostSelected ? 1 : 0;
    for (const auto& panel : panels) {
        data->beginOperation({panel}, EOper_PlanMove, EOB_None, false, nullptr);
        const std::vector<CObjPointer<CProduct>> operated(data->getOperatedProducts());
        Ogre::Vector3 offset = Ogre::Vector3::ZERO;
        for (const auto& product : operated) {
            if (!product->isKindOf(ECI_Panel) || product->getCurrentOper() != EOper_PlanMove)
                continue;
            if (++counter < 2)
                continue;
            float x = cursor - (spacing ? comparator.getMin(product.get()) : comparator.getMid(product.get())) + gap;
            // A panel turned the other way along the axis moves along its own axis the other way.
            if (std::cos(referenceRoll - product->getRoll()) < 0.0f)
                x = -x;
            offset = product->getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f)) - product->getLocation();
        }
        for (const auto& product : operated) {
            createUndoForProductPlacement(product.get(), false);
            product->moveBy(offset);
            if (product.get() == panel.get())
                cursor = spacing ? comparator.getMax(product.get()) : comparator.getMid(product.get());
        }
        data->endOperation();
    }
    setActionName(spacing ? "Openings & Panels Spaces Distribution" : "Openings & Panels Centers Distribution");
    return true;
}

bool CCommands::removePanelAutodimensionsAfterHostChanged(const CObjPointer<CPanel>& panel, const Products& oldHosts) {
    CSpatialStructure* parent = panel ? panel->getParent() : nullptr;
    if (!parent || isUndoingOrRedoing())
        return false;
    const Products& hosts = panel->getPanelHosts();
    Products left;
    for (const auto& host : oldHosts)
        if (host && (hosts.empty() || !isProductArrayHasProductId(hosts, host)))
            left.push_back(host);
    if (left.empty())
        return false;
    const Products others(parent->getAuxiliaryProducts());
    for (const auto& product : others) {
        const auto* dimension = dynamic_cast<const CMeasurement*>(product.get());
        if (!dimension || !(dimension->getOptionFlags() & CMeasurement::OF_AutomaticDimension) ||
            dimension->getMeasurementLimits().size() < 2)
            continue;
        const CObjPointer<CProduct>& first = dimension->getMeasurementLimits()[0].getProduct();
        const CObjPointer<CProduct>& second = dimension->getMeasurementLimits()[1].getProduct();
        const bool firstIsPanel = first && first->getGUID() == panel->getGUID();
        const bool secondIsPanel = second && second->getGUID() == panel->getGUID();
        if (firstIsPanel == secondIsPanel)
            continue;
        const CObjPointer<CProduct>& other = firstIsPanel ? second : first;
        if (!other || !isProductArrayHasProductId(left, other))
            continue;
        // At most one dimension goes per call.
        if (!setValueForKey(parent, product.get(), 209, 0))
            return false;
        setActionName("");
        return true;
    }
    return false;
}


} // namespace zelkcore

/*
 * Keeps a wall's control vertices, thickness, type, side flags and end connections, and marks the
 * mesh, the contours and the storey's joints stale when they change. A wall comes from project
 * defaults, from a master through clone and eq, or from serialize, after which afterLoadEvent
 * rebuilds the plan and gives each moulding its wall. Edits of thickness or placement store the
 * new values first, then update the plan, then invalidate what was derived from it. Walls joined
 * at an end point at each other through m_connections, so the delete and remove events have to
 * clear those links.
 */
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWall3DModeller.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CGuide.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CPanel.h"

#include <atomic>
#include <cmath>

namespace zelkcore {

namespace {

// An absolute tolerance, equal to the step between 1 and the next float. From 2 upwards
// neighbouring floats lie further apart than this, so there any change of value counts as a
// difference.
constexpr float kFloatEpsilon = 1.1920929e-7f;
const char* const kFirstSideMaterial = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";
const char* const kSecondSideMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";

bool differs(float a, float b) { return std::fabs(a - b) > kFloatEpsilon; }

// Gives each wall constructed in this run its own rising number, starting at 1. Relaxed order is
// enough because the counter guards no other data.
uint64_t nextCreationOrder() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

CWall::CWall(CSpatialStructure* parent, bool newGuid)
    : CBuildingElement(parent, newGuid), m_creationOrder(nextCreationOrder()) {
    // Ogre's default vector constructor leaves the components unset, so they are zeroed here.
    for (auto& vertex : m_controlVertexes)
        vertex = Ogre::Vector3::ZERO;
    // On a wall the bit a product is born with means unlinked end heights; a new wall's are linked.
    setOptionFlags(getOptionFlags() & ~uint64_t(OF_HeightsUnlinked));
    // The four slots work in pairs: side 0 uses slot 0 or 2, side 1 uses slot 1 or 3.
    // getRealMaterialIndexFromVirtual makes the choice, so this order must stay.
    addMaterialName(kFirstSideMaterial);
    addMaterialName(kFirstSideMaterial);
    addMaterialName(kSecondSideMaterial);
    addMaterialName(kSecondSideMaterial);
}

CWall::~CWall() {
    removeAllMouldings();
    releaseNeighbours();
}

// Drops only this wall's own pointers. A neighbour's pointer back to it is not touched here;
// beforeRemoveEvent goes through disconnectWithAllWalls for that.
void CWall::releaseNeighbours() {
    for (auto& connection : m_connections) {
        connection.leftWall = nullptr;
        connection.rightWall = nullptr;
    }
}

// Of the control vertices only the heights are set here. A negative thickness is refused by
// setThickness, and the constructor's value then stays.
CObjPointer<CWall> CWall::createEmptyWall(CSpatialStructure* parent, const Ogre::Vector3& position, float height,
                                          float thickness) {
    CObjPointer<CWall> wall(new CWall(parent, true));
    wall->setThickness(thickness);
    wall->moveTo(position, false);
    for (auto& vertex : wall->m_controlVertexes)
        vertex.z = height;
    wall->updateWallPlan(false, false);
    return wall;
}

CObjPointer<CWall> CWall::createWallForResourcer(CSpatialStructure* parent, const Ogre::Vector3& position, float height,
                                                 CView2DBaseResourcer* view) {
    if (!view)
        return nullptr;
    const CViewContext* context = view->getViewContext();
    // Without a view context the scale falls back to 0.01, that is 1:100.
    return createWallForProject(parent, position, height, view->getProject(), view->getViewKind(),
                                context ? context->getTargetScale() : 0.01f);
}

CObjPointer<CWall> CWall::createWallForProject(CSpatialStructure* parent, const Ogre::Vector3& position, float height,
                                               CProject* project, IfcGeometricProjectionEnum kind, float scale) {
    if (!parent || !project)
        return nullptr;
    CObjPointer<CWall> wall = createEmptyWall(parent, position, height, project->getDefaultWallThickness());
    // Slots 0 and 1 take the project's first material and slots 2 and 3 its second, matching the
    // pairs set up in the constructor.
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, project->getDefWallMaterialName(slot < 2 ? 0 : 1));
    const int type = project->getCurrentDefaultWallType();
    // The project's type is a plain int, so it is checked against the enum's range before the
    // cast; a value outside gives a storey wall.
    wall->setWallType(type >= EWT_StoreyWall && type <= EWT_LoftWall ? EWallType(type) : EWT_StoreyWall);
    for (int slot = EMS_LeftCrown; slot <= EMS_RightBase; ++slot) {
        const CDefaultMoulding* defaults = project->getDefMoulding(EMouldingSlot(slot));
        // Type 0 stands for no moulding in this slot.
        if (!defaults || defaults->m_type == 0)
            continue;
        // A new wall's mouldings show only where a room is found.
        const CObjPointer<CMoulding> moulding = wall->setMoulding(defaults->getSlot(), -std::abs(defaults->m_type));
        if (!moulding)
            continue;
        moulding->setMaterialNameAt(0, defaults->m_materialName);
        moulding->setMaterialSize(0, Ogre::Vector2(defaults->m_materialSize.width, defaults->m_materialSize.height));
        // A default size of zero or less is not applied, and the moulding keeps the size it
        // already has.
        if (defaults->m_size.width > 0.0f)
            moulding->_setWidth(defaults->m_size.width);
        if (defaults->m_size.height > 0.0f)
            moulding->_setHeight(defaults->m_size.height);
    }
    wall->addEmptyRepresentation(ELEVATION_VIEW);
    wall->createRepresentation(kind, scale);
    wall->updateRepresentation(kind);
    return wall;
}

// The clone is born under the master's parent and is moved to the new parent afterwards. The kind
// is checked first because the static_cast below would not notice a wrong one.
CObjPointer<CWall> CWall::createWallFromMaster(const CObjPointer<CWall>& master, CSpatialStructure* parent,
                                               const Ogre::Vector3& position) {
    if (!master)
        return nullptr;
    CObjPointer<CProduct> copy = master->clone();
    if (!copy || !copy->isKindOf(ECI_Wall))
        return nullptr;
    CObjPointer<CWall> wall(static_cast<CWall*>(copy.get()));
    wall->setParent(parent);
    wall->moveTo(position, false);
    return wall;
}

const std::shared_ptr<CXColor>& CWall::defaultWallFillColor() {
    // Created on the first call and shared by all callers, so changing the colour through this
    // pointer would change it for each of them.
    static const std::shared_ptr<CXColor> colour = std::make_shared<CXColor>(0.75f, 0.5f);
    return colour;
}

bool CWall::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Wall || CBuildingElement::isKindOf(classId);
}

EClassIdentification CWall::getClassId() const { return ECI_Wall; }

void CWall::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// The type is the sorting weight, which is why setWallType asks the parent to sort its products
// again.
int CWall::getInstanceSortingWeight() const { return m_wallType; }

// The base part is copied from any product, the wall's fields only from another wall. The
// connections and the creation order are not taken over here, so copying does not join the wall to
// the master's neighbours.
void CWall::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    if (!other || other == this || !other->isKindOf(ECI_Wall))
        return;
    const auto* wall = static_cast<const CWall*>(other);
    for (int i = 0; i < 3; ++i)
        m_controlVertexes[i] = wall->m_controlVertexes[i];
    m_thickness = wall->m_thickness;
    m_wallType = wall->m_wallType;
    m_arcRadius = wall->m_arcRadius;
    // A copy of an arc segment stays a segment of the same arc, so it keeps the precision too.
    m_arcPrecision = wall->m_arcPrecision;
    m_creationTool = wall->m_creationTool;
    mouldingsClone(wall);
    // Comes last, when the fields the plan is derived from are all in place.
    updateWallPlan(false, true);
}

CObjPointer<CProduct> CWall::clone() const {
    // The true asks for a new GUID, so the copy does not share its identity with this wall.
    CObjPointer<CWall> copy(new CWall(getParent(), true));
    copy->eq(this);
    return copy;
}

void CWall::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    if (serializer.isReading()) {
        int type = EWT_StoreyWall;
        // A missing or out-of-range type leaves the current one in place.
        if (serializer.loadValue("wallType", type) && type >= EWT_StoreyWall && type <= EWT_LoftWall)
            m_wallType = static_cast<EWallType>(type);
        float thickness = m_thickness;
        // A damaged thickness keeps the constructor's.
        if (serializer.loadValue("thickness", thickness) && std::isfinite(thickness) && thickness >= 0.0f)
            m_thickness = thickness;
        const char* keys[3] = {"control0", "control1", "control2"};
        for (int i = 0; i < 3; ++i) {
            // Starting from zero means that a missing key, like a vertex with NaN in it, ends as
            // the zero vector.
            Ogre::Vector3 vertex = Ogre::Vector3::ZERO;
            serializer.loadValue(keys[i], vertex);
            m_controlVertexes[i] = vertex.isNaN() ? Ogre::Vector3::ZERO : vertex;
        }
        serializer.loadValue("creationTool", m_creationTool);
        // The arc values are stored only for tool 2, so the tool has to be read before them. For
        // any other tool both members keep what they had.
        if (m_creationTool == 2) {
            serializer.loadValue("arcRadius", m_arcRadius);
            serializer.loadValue("arcPrecision", m_arcPrecision);
        }
        // Data up to version 207 carries this flag in another bit. It is moved rather than copied,
        // so the old bit does not stay set.
        if (serializer.getSerializeVersion() <= 207 && (getOptionFlags() & OF_LegacyJustDuplicated))
            setOptionFlags((getOptionFlags() & ~uint64_t(OF_LegacyJustDuplicated)) | OF_JustDuplicated);
    } else {
        serializer.storeValue("wallType", static_cast<int>(m_wallType));
        serializer.storeValue("thickness", m_thickness);
        serializer.storeValue("control0", m_controlVertexes[0]);
        serializer.storeValue("control1", m_controlVertexes[1]);
        serializer.storeValue("control2", m_controlVertexes[2]);
        serializer.storeValue("creationTool", m_creationTool);
        if (m_creationTool == 2) {
            serializer.storeValue("arcRadius", m_arcRadius);
            serializer.storeValue("arcPrecision", m_arcPrecision);
        }
    }
    // From here on reading and writing share the same calls, which keeps the order of the blocks
    // equal in both directions. Connection 0 is the wall's start and connection 1 its end.
    serializePanelReferences(serializer, panelsForSerialization());
    m_connections[0].serialize(serializer, false, this);
    m_connections[1].serialize(serializer, true, this);
    serializeMouldings(serializer);
}

void CWall::afterLoadEvent(IfcGeometricProjectionEnum view) {
    updateWallPlan(true, true);
    const CObjPointer<CWall> self(this);
    // The loop runs over a copy, so a moulding's handler may change m_mouldings without upsetting
    // it. Each moulding learns its wall before its own load event.
    for (const auto& moulding : Mouldings(m_mouldings)) {
        if (!moulding)
            continue;
        moulding->setWallProvider(self);
        moulding->afterLoadEvent(view);
    }
    addEmptyRepresentation(ELEVATION_VIEW);
    CPanelHost::afterLoadEvent();
    CBuildingElement::afterLoadEvent(view);
}

// Tells three cases apart. For an unrelated root the wall drops its links to it and passes the
// event on. When the wall itself or its parent goes, the panels are released and the mouldings are
// told as well.
void CWall::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    if (root == this) {
        releaseNeighbours();
    } else if (root != getParent()) {
        bool cleared = false;
        for (auto& connection : m_connections) {
            if (static_cast<CRoot*>(connection.leftWall.get()) == root) {
                connection.leftWall = nullptr;
                cleared = true;
            }
            if (static_cast<CRoot*>(connection.rightWall.get()) == root) {
                connection.rightWall = nullptr;
                cleared = true;
            }
        }
        // A roof can shape the wall without being linked to it, so any deleted roof makes the mesh
        // stale.
        if (cleared || root->isKindOf(ECI_Roof))
            setStateFlags(SF_3DRepresentationInvalid);
        CPanelHost::deleteRootEvent(root);
        CBuildingElement::deleteRootEvent(root);
        return;
    }
    // The panels survive their host: each drops the wall from its own list when told.
    clearPanels();
    for (const auto& moulding : Mouldings(m_mouldings)) {
        if (!moulding)
            continue;
        moulding->deleteRootEvent(root);
        // When the parent goes the wall goes with it, so the mouldings hear of both.
        if (root == getParent())
            moulding->deleteRootEvent(this);
    }
    setStateFlags(SF_3DRepresentationInvalid);
    CBuildingElement::deleteRootEvent(root);
}

// Handles a whole set in one pass, so the mesh is marked once however many neighbours are in it.
void CWall::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    bool cleared = false;
    for (auto& connection : m_connections) {
        for (CObjPointer<CWall>* neighbour : {&connection.leftWall, &connection.rightWall}) {
            // A connection may name this wall itself; that entry is kept even when the wall is in
            // the set.
            if (*neighbour && neighbour->get() != this && roots.count(neighbour->get())) {
                *neighbour = nullptr;
                cleared = true;
            }
        }
    }
    // Its shape may have depended on any of them: a neighbour joined it, a roof cut it.
    if (cleared || !roots.empty())
        setStateFlags(SF_3DRepresentationInvalid);
    CPanelHost::deleteRootsEvent(roots);
    CBuildingElement::deleteRootsEvent(roots);
}

void CWall::beforeRemoveEvent() {
    CBuildingElement::beforeRemoveEvent();
    CCommands* commands = getCommands(true);
    // There are three situations: with commands at rest the links are cut and recorded, without
    // commands they are cut only, and during an undo or redo this block leaves them alone.
    const bool record = commands && !commands->isUndoingOrRedoing();
    // The neighbours let go of the wall even without undo: they must not join a wall that is gone.
    if (record)
        commands->removeAllPanelsFromPanelHost(this);
    if (record || !commands) {
        // Filled with both connections of each affected wall as they were before the cut.
        std::vector<CWallConnectChange> changes;
        disconnectWithAllWalls(&changes);
        // The wall's own ends are recorded too: undoing the removal puts the wall back first, and
        // these records then join it to its neighbours again.
        for (const CWallConnectChange& change : changes) {
            if (!change.wall)
                continue;
            for (bool end : {false, true}) {
                const CWallConnection& before = end ? change.endConnection : change.startConnection;
                // Only an end that really changed gets a record. A neighbour joined at its start
                // alone adds one for its start and none for its end.
                if (record && change.wall->getConnection(end).differsFrom(before))
                    commands->createUndoForWallConnection(change.wall.get(), before, end);
            }
            // The neighbours need a new plan now that their joint is gone; this wall is leaving
            // and needs none.
            if (change.wall != this)
                change.wall->updateWallPlan(true, true);
        }
    }
    invalidateWallConnections();
    invalidateEVDrawingContoursList(true, false);
}

// Handles 0 to 2 are control vertices, which are stored relative to the placement and so are
// mapped through it. Any other handle gives the wall's location.
CXPoint CWall::getXYHandleLocation(int handle) const {
    if (handle >= 0 && handle <= 2) {
        const Ogre::Vector3& vertex = m_controlVertexes[handle];
        return getPlacement().LPtoGP(CXPoint(vertex.x, vertex.y));
    }
    return CXPoint(getLocation().x, getLocation().y);
}

int CWall::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    return moveXYControlTo(handle, point, false);
}

int CWall::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*, bool alternate) {
    return moveXYControlTo(handle, point, alternate);
}

bool CWall::setThickness(float thickness) {
    // Written as a negation so that NaN is refused along with negative values. An unchanged
    // thickness counts as success and returns before anything is marked stale.
    if (!(thickness >= 0.0f))
        return false;
    if (thickness == m_thickness)
        return true;
    const float previous = m_thickness;
    // Products glued to a side move with that side, away from the wall's axis.
    const float d = 0.5f * (thickness - m_thickness);
    // Going from 0.2 to 0.3 gives d = 0.05, so a product 0.1 from the axis ends 0.15 from it, on
    // the same side.
    const CGuide axis = getCentralGuide();
    // Works on a copy of the list, since moving a product may change what is glued.
    for (const CObjPointer<CProduct>& product : std::vector<CObjPointer<CProduct>>(getGluedProducts())) {
        if (!product)
            continue;
        const CXPoint at(product->getLocation().x, product->getLocation().y);
        const CXPoint foot = axis.getPointOrthoProjection(at);
        const float length = std::hypot(at.x - foot.x, at.y - foot.y);
        // A product exactly on the axis belongs to neither side and stays; dividing by its zero
        // length would also give no direction.
        if (length > 0.0f)
            product->moveBy(Ogre::Vector3((at.x - foot.x) / length * d, (at.y - foot.y) / length * d, 0.0f));
    }
    m_thickness = thickness;
    // The rooms are marked first: what fitting the openings changes is then settled with the
    // rooms' rebuild rather than dropping every light's volumes.
    invalidateWallConnections();
    // The hosted openings take the host's thickness, so they are fitted once it is the new one.
    fitPanelsToThickness(previous);
    updateWallPlan(true, false);
    invalidateModel();
    invalidateWallConnections();
    return true;
}

// Has an effect on a free wall only. It moves by the difference, so x and y stay as they are.
void CWall::setElevation(float elevation) {
    if (m_wallType != EWT_FreeWall)
        return;
    const float delta = elevation - getElevation();
    if (delta != 0.0f)
        moveBy(Ogre::Vector3(0.0f, 0.0f, delta));
}

bool CWall::isElevationLocked() const {
    if (m_wallType == EWT_FreeWall)
        return (getOptionFlags() & OF_ElevationLocked) != 0;
    return CBuildingElement::isElevationLocked();
}

// Any height that changes makes the mesh and the plan caches stale, also when the new height
// happens to equal the other end's.
bool CWall::setMaxHeight(float height) {
    // Only the ends are compared; the setters for a single end keep the middle vertex at their
    // mean.
    const bool changed = differs(height, m_controlVertexes[0].z) || differs(height, m_controlVertexes[2].z);
    for (auto& vertex : m_controlVertexes)
        vertex.z = height;
    m_plan.startHeight = height;
    m_plan.endHeight = height;
    if (changed)
        invalidateModel();
    return true;
}

// A wall that is not free ignores the call and still returns true. With linked heights the whole
// wall takes the new height; otherwise only the start changes, and for a start of 3 and an end of
// 2 the middle becomes 2.5.
bool CWall::setStartHeight(float height) {
    if (m_wallType != EWT_FreeWall)
        return true;
    if (!(getOptionFlags() & OF_HeightsUnlinked))
        return setMaxHeight(height);
    if (differs(height, m_controlVertexes[0].z)) {
        m_controlVertexes[0].z = height;
        m_plan.startHeight = height;
        m_controlVertexes[1].z = 0.5f * (m_controlVertexes[0].z + m_controlVertexes[2].z);
        invalidateModel();
    }
    return true;
}

// Mirrors setStartHeight for the other end, with the same rules for linked heights and other wall
// types.
bool CWall::setEndHeight(float height) {
    if (m_wallType != EWT_FreeWall)
        return true;
    if (!(getOptionFlags() & OF_HeightsUnlinked))
        return setMaxHeight(height);
    if (differs(height, m_controlVertexes[2].z)) {
        m_controlVertexes[2].z = height;
        m_plan.endHeight = height;
        m_controlVertexes[1].z = 0.5f * (m_controlVertexes[0].z + m_controlVertexes[2].z);
        invalidateModel();
    }
    return true;
}

bool CWall::setWallType(EWallType type) {
    if (type == m_wallType)
        return true;
    // The storey's joints of the old type lose this wall.
    invalidateWallConnections();
    m_wallType = type;
    if (CSpatialStructure* parent = getParent())
        parent->resortProducts();
    // The same call as above, but m_wallType is now the new type, so this time the joints of that
    // type are marked.
    invalidateWallConnections();
    invalidateModel();
    return true;
}

void CWall::getWallPlacementAndControls(CWallPlacementAndControls& out) const {
    out.location = getLocation();
    out.orientation = getDirection();
    out.scale = getScale();
    for (int i = 0; i < 3; ++i)
        out.controls[i] = m_controlVertexes[i];
}

// Puts back a state taken by getWallPlacementAndControls. Controls and placement must both be in
// before the plan is rebuilt, and the mouldings are relocated after that.
void CWall::setWallPlacementAndControls(const CWallPlacementAndControls& in) {
    for (int i = 0; i < 3; ++i)
        m_controlVertexes[i] = in.controls[i];
    setPlacementData(CPlacement(in.location, in.orientation, in.scale));
    updateWallPlan(true, false);
    invalidateModel();
    invalidateWallConnections();
    relocateMouldings();
    onHandleMoved();
}

// Each side has two bits, one per forced material. Any side other than 0 is treated as side 1, so
// callers check the range first.
unsigned CWall::sideFlags(unsigned side, bool first) const {
    if (side == 0)
        return first ? OF_Side0ForcedFirst : OF_Side0ForcedSecond;
    return first ? OF_Side1ForcedFirst : OF_Side1ForcedSecond;
}

void CWall::setRoomHintForWallSide(unsigned side, int hint) {
    if (side > 1 || m_roomHint[side] == hint)
        return;
    // An automatic side's material depends only on whether the hint is 0. Going from 3 to 5
    // changes nothing visible, while 3 to 0 switches the slot.
    const bool toOrFromRoom0 = m_roomHint[side] == 0 || hint == 0;
    m_roomHint[side] = hint;
    if (toOrFromRoom0 && isAutomaticSide(side))
        onMaterialChanged();
    // An automatic profile shows only while its side faces a room.
    if (toOrFromRoom0)
        for (const auto& moulding : m_mouldings)
            if (moulding && moulding->getMouldingShape() < 0)
                moulding->setStateFlags(SF_3DRepresentationInvalid);
    // A hosted panel faces the room of the wall side it lies against; a wall panel's face on the
    // wall (its side 0) faces no room.
    for (const auto& panel : getPanels()) {
        if (!panel)
            continue;
        // A panel turned round against its host has its sides swapped: wall side 0 then meets
        // panel side 1.
        const unsigned panelSide = isPanelRevertedToHost(panel.get(), this) ? 1 - side : side;
        const bool facesRoom = panelSide == 1 || panel->getClassId() == ECI_Opening;
        panel->setRoomHintForSide(panelSide, facesRoom ? hint : -1);
    }
}

// A side is automatic while neither of its bits is set.
bool CWall::isAutomaticSide(unsigned side) const {
    if (side > 1)
        return false;
    return (getOptionFlags() & (sideFlags(side, true) | sideFlags(side, false))) == 0;
}

void CWall::setAutomaticSide(unsigned side, bool automatic, bool first) {
    if (side > 1)
        return;
    // Both bits are cleared first, so at most one of them is set afterwards. When the side becomes
    // automatic, the argument first has no effect.
    uint64_t flags = getOptionFlags() & ~uint64_t(sideFlags(side, true) | sideFlags(side, false));
    if (!automatic)
        flags |= sideFlags(side, first);
    setOptionFlags(flags);
}

// Indices 0 and 1 name the sides, and higher ones skip the second pair, so 2 becomes 4. A forced
// bit wins over the hint: side 1 with hint 5 uses slot 3 when automatic, but slot 1 when forced to
// the first.
unsigned CWall::getRealMaterialIndexFromVirtual(unsigned index) const {
    if (index > 1)
        return index + 2;
    const uint64_t flags = getOptionFlags();
    if (flags & sideFlags(index, true))
        return index;
    if (flags & sideFlags(index, false))
        return index + 2;
    return m_roomHint[index] == 0 ? index : index + 2;
}

void CWall::onPlacementChanged() {
    invalidateModel();
    updateSceneNodePlacement();
    relocateMouldings();
    onHandleMoved();
}

// Drops the wall's own derived data, namely the modeller, the elevation contours and the plan
// contour, before the base class handles the rest.
void CWall::invalidateModel() {
    invalidateWall3DModeller();
    invalidateEVDrawingContoursList(true, false);
    invalidateContour();
    CBuildingElement::invalidateModel();
}

void CWall::invalidateDependentModels() {
    if (isJustDuplicated())
        return;
    CSpatialStructure* parent = getParent();
    // While an operation is under way the storey is not told, so a running edit does not
    // invalidate it at every step.
    if (parent && parent->isKindOf(ECI_BuildingStorey) && getCurrentOper() == EOper_None)
        parent->invalidateModel();
}

// Can be const because the marks are kept by the storey, not by the wall. Only joints of this
// wall's current type are marked, hence the two calls in setWallType.
void CWall::invalidateWallConnections() const {
    if (isJustDuplicated())
        return;
    CSpatialStructure* parent = getParent();
    if (parent && parent->isKindOf(ECI_BuildingStorey))
        static_cast<CBuildingStorey*>(parent)->invalidateWallConnections(m_wallType);
}

// Allocates a new contour on each call, and the caller has to take ownership of it. The outline is
// built in the wall's own coordinates and then carried through the placement.
CPolyContour* CWall::getContourImpl() const {
    auto* contour = new CPolyContour();
    getLidContour(*contour);
    contour->apply_transform(getPlacement().getAffineTransform());
    return contour;
}

} // namespace zelkcore

/*
 * Keeps an opening, its outline and the fillings that stand in it consistent through loading,
 * copying, resizing, flipping and drawing. The opening holds its fillings by counted pointers and
 * each of them points back to it, so the code that adds, loads or clears fillings sets or drops
 * both links. The outline can be taken from the fillings; afterwards a new size or a flip goes
 * from the opening down to them. Changes to the model spread outwards through the invalidate
 * methods to visibility, rooms and neighbouring slabs. Wall openings share this code and are told
 * apart by class id, with their outline in the elevation view instead of the plan.
 */
#include "Core/Walls/CSlabOpening.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreMesh.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr const char* kOpeningMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
// Option bit that the constructor sets and createEmptySlabOpening takes away again, so that its
// outline can be drawn by hand.
constexpr uint64_t kGeometryLock = 0x8000;
// State bit: the material contour is to be rebuilt.
constexpr uint32_t kMaterialContourToRebuild = 0x80;
// Documents up to this version drew every wall opening with a filling filled in the plan.
constexpr uint32_t kLastVersionWithImplicitOpeningFill = 210;
// Below this the shape's bounds are degenerate on that axis.
constexpr float kDegenerateExtent = 1e-4f;

// The classes that serializeFillings agrees to create from a document.
bool isFillingClass(EClassIdentification classId) {
    return classId == ECI_OpenFilling || classId == ECI_Door || classId == ECI_Window || classId == ECI_Stairs;
}

// Whether the outline (the elevation shape of a wall opening, else the plan shape) encloses an area.
bool hasOutline(const CSlabOpening& opening) {
    const std::shared_ptr<CXBezierPath> outline =
        opening.getShape(opening.getClassId() == ECI_Opening ? ELEVATION_VIEW : PLAN_VIEW);
    if (!outline || outline->isEmpty())
        return false;
    // Both sides must exceed the limit, so an outline shrunk to a line or a point counts as
    // missing.
    const CXRect& bounds = outline->getBounds();
    return std::fabs(bounds.size.width) > kDegenerateExtent && std::fabs(bounds.size.height) > kDegenerateExtent;
}

// An opening stored without its outline (an object whose fillings were added without one) would
// stand as a point: it takes the outline its fillings' models give, as when they were first added,
// and loads once more with it.
void takeMissingOutlineFromFillings(CSlabOpening& opening, IfcGeometricProjectionEnum view) {
    // Works on a copy of the list, so the loops below stay valid even if a call changes the
    // opening's own fillings.
    const CSlabOpening::Fillings fillings = opening.getFillings();
    if (fillings.empty() || hasOutline(opening))
        return;
    const bool inWallSpace = opening.getClassId() == ECI_Opening;
    // The representation must exist before an outline can be written into it.
    if (!opening.getShape(inWallSpace ? ELEVATION_VIEW : PLAN_VIEW))
        opening.createRepresentation(inWallSpace ? ELEVATION_VIEW : PLAN_VIEW, 1.0f);
    bool merge = false;
    // The first filling replaces the outline and the later ones are merged into it. A null entry
    // does not count as the first.
    for (const auto& filling : fillings)
        if (filling) {
            opening.updateRepresentFromFilling(filling, merge, inWallSpace);
            merge = true;
        }
    // If the fillings' models gave nothing either, loading again would be pointless and the
    // opening stays as it was.
    if (!hasOutline(opening))
        return;
    opening.setStateFlags(CProduct::SF_Representation2DBoundsInvalid);
    opening.invalidate2DBoundBox();
    // The call names CPanel so that just the panel's part runs again. The virtual call would come
    // back through CSlabOpening::afterLoadEvent, which ends in this function.
    opening.CPanel::afterLoadEvent(view);
    for (const auto& filling : fillings)
        if (filling)
            filling->afterLoadEvent(view);
}

} // namespace

// New openings start with their geometry locked and marked as changed.
CSlabOpening::CSlabOpening(CSpatialStructure* parent, bool newGuid) : CPanel(parent, newGuid) {
    setOptionFlags(getOptionFlags() | kGeometryLock);
    setStateFlags(SF_ChangedForUpdate);
    addMaterialName(kOpeningMaterial);
}

// Fillings can be held elsewhere and outlive the opening, so their links to it must be gone before
// it is.
CSlabOpening::~CSlabOpening() { clearFillings(); }

void CSlabOpening::clearFillings() {
    // The fillings point back at this opening: the cycle is broken on both sides.
    const Fillings fillings(std::move(m_fillings));
    // The list is emptied before any filling is touched, so code reached from setOpeningProvider
    // finds no fillings here. The explicit clear is there because the language does not promise
    // that a moved-from container is empty.
    m_fillings.clear();
    // A filling that already belongs to another opening keeps its link there.
    for (const auto& filling : fillings)
        if (filling && filling->getOpeningProvider() == this)
            filling->setOpeningProvider(nullptr);
}

// Starts an opening for drawing by hand: with the lock and the fixed proportions lifted, its
// outline can take any form. If the outline cannot be started the result is null and the new
// object is released with its pointer.
CObjPointer<CSlabOpening> CSlabOpening::createEmptySlabOpening(CSpatialStructure* parent, const Ogre::Vector3& position) {
    CObjPointer<CSlabOpening> opening(new CSlabOpening(parent, true));
    opening->setOptionFlags(opening->getOptionFlags() & ~(kGeometryLock | OF_KeepProportions));
    opening->moveTo(position, false);
    opening->createRepresentation(PLAN_VIEW, 1.0f);
    if (!startEmptyOutline(opening->getShape(PLAN_VIEW)))
        return nullptr;
    return opening;
}

// Null means that no opening could be made. If just the filling fails, because its class is
// unknown or is no filling, the opening is still returned, empty, so callers should look at the
// fillings before relying on them.
CObjPointer<CSlabOpening> CSlabOpening::createOpeningWithFilling(CSpatialStructure* parent,
                                                                 EClassIdentification fillingClass,
                                                                 const std::string& meshName,
                                                                 const CPlacement& meshPlacement,
                                                                 const std::string& planSymbol, float scale, bool update) {
    if (!parent)
        return nullptr;
    // Stairs pass through a slab and get a slab opening, drawn in the plan alone. Other fillings
    // get a wall opening, which needs an elevation outline as well.
    const bool stairs = fillingClass == ECI_Stairs;
    CObjPointer<CProduct> made = parent->createNewProduct(stairs ? ECI_SlabOpening : ECI_Opening, true);
    if (!made || !made->isKindOf(ECI_SlabOpening))
        return nullptr;
    CObjPointer<CSlabOpening> opening(static_cast<CSlabOpening*>(made.get()));
    CObjPointer<CProduct> product = parent->createNewProduct(fillingClass, true);
    if (!product || !product->isKindOf(ECI_OpenFilling))
        return opening;
    CObjPointer<COpenFilling> filling(static_cast<COpenFilling*>(product.get()));
    // The filling gets its representations before addFilling is called, because with update set
    // the opening takes its outline from them.
    filling->initRepresentations(meshName, meshPlacement, planSymbol, scale);
    opening->createRepresentation(PLAN_VIEW, scale);
    if (!stairs) {
        if (CRepresentation* elevation = filling->createRepresentation(ELEVATION_VIEW, scale))
            filling->initRepresentItem2D(elevation, std::string());
        opening->createRepresentation(ELEVATION_VIEW, scale);
    }
    opening->addFilling(filling, update);
    if (update) {
        // The first outline and meshes are built the fast way.
        const EMeshGenerationMode mode = opening->getMeshGenerationMode();
        // The caller's mode is put back once the meshes are built. The plan goes first, as it
        // places the fillings before the model view builds meshes.
        opening->setMeshGenerationMode(EMGM_Fast);
        opening->updateRepresentation(PLAN_VIEW);
        opening->updateRepresentation(MODEL_VIEW);
        opening->setMeshGenerationMode(mode);
    }
    return opening;
}

bool CSlabOpening::isKindOf(EClassIdentification classId) const {
    return classId == ECI_SlabOpening || CPanel::isKindOf(classId);
}

EClassIdentification CSlabOpening::getClassId() const { return ECI_SlabOpening; }

void CSlabOpening::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// A depth of 0 visits the opening alone, a positive depth is counted down on the way to the
// fillings, and a negative one is passed on unchanged and so sets no limit.
void CSlabOpening::visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) {
    if (!visitor)
        return;
    if (depth == 0) {
        visit(visitor, CVisitor::kVisitAtDepthLimit);
        return;
    }
    if ((behaviour & CVisitor::kSkipFillings) || m_fillings.empty()) {
        visit(visitor, CVisitor::kVisitNothingToWalk);
        return;
    }
    if (behaviour & CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitBeforeChildren);
    visitor->visitCollectionHierarchically(m_fillings, behaviour, depth > 0 ? depth - 1 : depth);
    // The opening is visited after its fillings unless the caller asked for the visit before them
    // and nothing else. With neither flag it is visited once, afterwards; with both flags, twice.
    if ((behaviour & (CVisitor::kBeforeChildren | CVisitor::kAfterChildren)) != CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitAfterChildren);
}

// ---- Record ------------------------------------------------------------------------------------

void CSlabOpening::serialize(CRootSerializer& serializer) {
    CPanel::serialize(serializer);
    serializeFillings(serializer);
}

void CSlabOpening::serializeFillings(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        // An opening without fillings writes no group. The size given is one entry for each
        // filling and one for the count.
        if (m_fillings.empty() || !serializer.beginGroup(key_openingFillings, unsigned(m_fillings.size()) + 1))
            return;
        unsigned written = 0;
        // Items are numbered by what was really written, so a null entry or a refused group leaves
        // no gap: null, A, B are stored as 0 and 1 with a count of 2. The reader depends on this,
        // as it walks from 0 to the count.
        for (const auto& filling : m_fillings) {
            if (!filling)
                continue;
            const std::string item = serializer.ikey2str(int(written));
            if (!serializer.beginGroup(item.c_str(), 8))
                continue;
            // The class is written ahead of the filling's own data because the reader needs it to
            // create the object.
            serializer.storeValue(serializer.wkey2str(WKK_Class), filling->getClassId());
            filling->serialize(serializer);
            serializer.endGroup(item.c_str());
            ++written;
        }
        serializer.storeValue(serializer.wkey2str(WKK_Count), written);
        serializer.endGroup(key_openingFillings);
        return;
    }
    // New fillings are created through the parent, so without one nothing is read. If the group is
    // absent the present fillings stay as they are.
    CSpatialStructure* parent = getParent();
    if (!parent || !serializer.beginGroup(key_openingFillings, 0))
        return;
    const unsigned count = serializer.loadListCount();
    Fillings read;
    for (unsigned i = 0; i < count; ++i) {
        const std::string item = serializer.ikey2str(int(i));
        if (!serializer.beginGroup(item.c_str(), 0))
            continue;
        EClassIdentification classId = ECI_Root;
        if (serializer.loadValue(serializer.wkey2str(WKK_Class), classId)) {
            CObjPointer<COpenFilling> filling;
            // A filling of the same class at the same index is read into again rather than
            // replaced, so pointers held to it elsewhere stay good.
            if (i < m_fillings.size() && m_fillings[i] && m_fillings[i]->getClassId() == classId) {
                filling = m_fillings[i];
            } else if (isFillingClass(classId)) {
                // Only fillings stand in an opening: any other class a damaged document names is
                // skipped, not bound to the opening.
                CObjPointer<CProduct> product = parent->createNewProduct(classId, false);
                if (product && product->isKindOf(ECI_OpenFilling))
                    filling = static_cast<COpenFilling*>(product.get());
            } else {
                CXLogMessage(0, "CSlabOpening: an item of class %d is no filling and is skipped", int(classId));
            }
            // The search keeps a filling from entering the list twice.
            if (filling && std::find(read.begin(), read.end(), filling) == read.end()) {
                filling->serialize(serializer);
                read.push_back(filling);
            }
        }
        serializer.endGroup(item.c_str());
    }
    serializer.endGroup(key_openingFillings);
    // Fillings that were not read again lose their link to this opening. This has to happen before
    // the list is replaced, as afterwards they could no longer be found from here.
    for (const auto& old : m_fillings)
        if (old && std::find(read.begin(), read.end(), old) == read.end() && old->getOpeningProvider() == this)
            old->setOpeningProvider(nullptr);
    m_fillings = std::move(read);
    // The new links are set once the list is complete, for reused and new fillings alike.
    const CObjPointer<CSlabOpening> self(this);
    for (const auto& filling : m_fillings)
        filling->setOpeningProvider(self);
    // Comes last because it depends on whether any filling was read. A wall opening from version
    // 210 still gets the fill bit; one from 211 keeps the flags it was stored with.
    if (serializer.getSerializeVersion() <= kLastVersionWithImplicitOpeningFill && getClassId() == ECI_Opening &&
        !m_fillings.empty())
        if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
            if (CDrawingInfo* info = plan->getDrawingInfo(0))
                info->m_flags |= CDrawingInfo::kFill;
}

// ---- Events ------------------------------------------------------------------------------------

void CSlabOpening::afterLoadEvent(IfcGeometricProjectionEnum view) {
    // The panel is loaded first, then the fillings, and the outline is looked at last, because a
    // missing one is built from the fillings' loaded models.
    CPanel::afterLoadEvent(view);
    const CObjPointer<CSlabOpening> self(this);
    // The loop runs over a temporary copy, which lives until the loop ends, so a filling that
    // changes the opening's list does not break the iteration. The other loops written this way do
    // it for the same reason.
    for (const auto& filling : Fillings(m_fillings)) {
        if (!filling)
            continue;
        filling->setOpeningProvider(self);
        filling->afterLoadEvent(view);
    }
    takeMissingOutlineFromFillings(*this, view);
}


void CSlabOpening::afterInsertEvent(CViewResourcer* view) {
    CPanel::afterInsertEvent(view);
    invalidateAllVisibilityVolumes();
    const CObjPointer<CSlabOpening> self(this);
    for (const auto& filling : Fillings(m_fillings)) {
        if (!filling)
            continue;
        // The link is renewed before the filling handles the event, so it can reach its opening
        // from there.
        filling->setOpeningProvider(self);
        filling->afterInsertEvent(view);
    }
}

void CSlabOpening::beforeRemoveEvent() {
    // Done before the panel's own part of the removal runs.
    invalidateAllVisibilityVolumes();
    CPanel::beforeRemoveEvent();
}

void CSlabOpening::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    // Dropping links may release the last reference to this opening, so one is held until the
    // method returns. At a count of zero no pointer is taken: letting it go would bring the count
    // back to zero and delete the object a second time.
    const CObjPointer<CSlabOpening> keep(getRefCount() > 0 ? this : nullptr);
    CPanel::deleteRootEvent(root);
    const Fillings fillings(m_fillings);
    // When the opening or its parent goes, the fillings are told about both, so they drop the link
    // to this opening even if just the parent was named.
    if (root == this || root == getParent()) {
        for (const auto& filling : fillings) {
            if (!filling)
                continue;
            filling->deleteRootEvent(this);
            filling->deleteRootEvent(root);
        }
        return;
    }
    // Any other product that goes may be glued to a filling: the fillings drop their links to it
    // as every element of the structure does.
    for (const auto& filling : fillings)
        if (filling)
            filling->deleteRootEvent(root);
}

void CSlabOpening::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    // Held for the same reason as in deleteRootEvent.
    const CObjPointer<CSlabOpening> keep(getRefCount() > 0 ? this : nullptr);
    CPanel::deleteRootsEvent(roots);
    const Fillings fillings(m_fillings);
    for (const auto& filling : fillings)
        if (filling)
            filling->deleteRootsEvent(roots);
}

// Fillings belong to the same structure as their opening and have to follow it.
void CSlabOpening::setParent(CSpatialStructure* parent) {
    CPanel::setParent(parent);
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->setParent(parent);
}

void CSlabOpening::destroyScene() {
    // The fillings leave the scene before the opening does.
    for (const auto& filling : m_fillings)
        if (filling)
            filling->destroyScene();
    CPanel::destroyScene();
}

// ---- Copies ------------------------------------------------------------------------------------

void CSlabOpening::eq(const CProduct* other) {
    CPanel::eq(other);
    // The test against itself matters: clearing the fillings first would destroy the very list
    // about to be copied.
    if (other && other != this && other->isKindOf(ECI_SlabOpening)) {
        clearFillings();
        for (const auto& filling : static_cast<const CSlabOpening*>(other)->m_fillings) {
            if (!filling)
                continue;
            // Fillings are cloned, not shared, as each one points back to a single opening. They
            // are added without an outline update, so the outline that the panel's own copy left
            // is not merged with theirs.
            CObjPointer<CProduct> copy = filling->clone();
            if (copy && copy->isKindOf(ECI_OpenFilling))
                addFilling(CObjPointer<COpenFilling>(static_cast<COpenFilling*>(copy.get())), false);
        }
    }
    invalidateModel();
}

// The copy is built as a CSlabOpening with a new identifier and the same parent; eq then fills it
// in.
CObjPointer<CProduct> CSlabOpening::clone() const {
    CObjPointer<CSlabOpening> copy(new CSlabOpening(getParent(), true));
    copy->eq(this);
    return copy;
}

// ---- Fillings ----------------------------------------------------------------------------------

void CSlabOpening::addFilling(const CObjPointer<COpenFilling>& filling, bool updateOutline) {
    // Null and repeated fillings are ignored, so a filling stands in the list at most once.
    if (!filling || std::find(m_fillings.begin(), m_fillings.end(), filling) != m_fillings.end())
        return;
    m_fillings.push_back(filling);
    if (updateOutline) {
        // A second filling grows the outline the first one gave.
        updateRepresentFromFilling(filling, m_fillings.size() > 1, getClassId() == ECI_Opening);
        setStateFlags(SF_Representation2DBoundsInvalid);
        invalidate2DBoundBox();
    }
    filling->setOpeningProvider(CObjPointer<CSlabOpening>(this));
}

void CSlabOpening::updateFillingsPlacement() {
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->autoLocate();
}

void CSlabOpening::updateFillingsRepresentation(IfcGeometricProjectionEnum view) {
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->updateRepresentation(view);
}

void CSlabOpening::updateFillingsRepresentations() {
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->updateAllRepresentation();
}

void CSlabOpening::updateFillingsStretchedCoordinates() {
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->rememberLocationInOpening();
}

// The factor multiplies the scale axis by axis: (2, 1, 1) doubles the x scale and leaves the
// others. Location and direction are kept; placing the fillings again is left to
// updateFillingsPlacement.
void CSlabOpening::applyAdditionalScaleToFillings(const Ogre::Vector3& factor) {
    for (const auto& filling : Fillings(m_fillings)) {
        if (!filling)
            continue;
        const CAxis2Placement& placement = filling->getPlacement();
        filling->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale * factor));
        filling->onPlacementChanged();
        filling->invalidateModel();
    }
}

// No central position is given at this level: the argument stays untouched and the answer is
// false.
bool CSlabOpening::getFillingCentralPos(Ogre::Vector3&) const { return false; }

// Expresses a global point relative to the outline's bounds: 0 at the centre and -1 or 1 at the
// edges, so the value keeps its meaning when the opening is resized. With bounds from x = 1 and
// width 4, local x = 4 gives (4 - 3) * 2 / 4 = 0.5. A degenerate axis gives 0 instead of dividing
// by almost nothing. Points outside go beyond 1.
CXPoint CSlabOpening::getStretchedCoordinatesFromGlobal(const CXPoint& point) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || shape->isEmpty())
        return CXPoint(0.0f, 0.0f);
    const CXRect& b = shape->getBounds();
    const CXPoint local = getPlacement().GPtoLP(point);
    const float w = b.size.width, h = b.size.height;
    const float sx = std::fabs(w) <= kDegenerateExtent ? 0.0f : (local.x - (b.origin.x + 0.5f * w)) * 2.0f / w;
    const float sy = std::fabs(h) <= kDegenerateExtent ? 0.0f : (local.y - (b.origin.y + 0.5f * h)) * 2.0f / h;
    return CXPoint(sx, sy);
}

// The way back: for bounds from x = 1 and width 4, 0.5 gives 1 + 1.5 * 0.5 * 4 = 4. Without an
// outline the opening's own origin is returned in global space.
CXPoint CSlabOpening::getGlobalCoordinatesFromStretched(const CXPoint& point) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    CXPoint local(0.0f, 0.0f);
    if (shape && !shape->isEmpty()) {
        const CXRect& b = shape->getBounds();
        local = CXPoint(b.origin.x + (point.x + 1.0f) * 0.5f * b.size.width,
                        b.origin.y + (point.y + 1.0f) * 0.5f * b.size.height);
    }
    return getPlacement().LPtoGP(local);
}

// ---- Geometry ----------------------------------------------------------------------------------

CPolyContour* CSlabOpening::getContourImpl() const {
    const std::shared_ptr<CXBezierPath> shape = getGlobalShape(PLAN_VIEW);
    // Two elements or fewer cannot enclose an area, so there is no contour and callers must expect
    // null.
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    return createContourFromBezierPath(shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()),
                                       EPCD_CounterClockwiseHoles);
}

void CSlabOpening::loadResource(Ogre::Resource* resource) {
    // Resources other than meshes are ignored.
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createSlabOpeningMesh(mesh, this);
}

// The sign tells whether there is a visible slab above: 0.3 for a visible one, -0.3 for the same
// slab hidden. If no slab is found the project's default thickness is returned as negative, or
// -0.2 without a project. Callers that need just the size have to take the absolute value.
float CSlabOpening::getSignedThicknessFromTopSlab() const {
    if (const auto* storey = dynamic_cast<const CBuildingStorey*>(getParent()))
        if (const CBuilding* building = storey->getMyBuilding())
            if (const CBuildingSlab* slab = building->findSlabAboveStorey(storey))
                return slab->isVisible() ? slab->getThickness() : -slab->getThickness();
    const CProject* project = getProject();
    return project ? -project->getDefaultSlabThickness() : -0.2f;
}

bool CSlabOpening::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents, int) const {
    std::vector<const CBuildingSlab*> slabs;
    for (const CObjPointer<CProduct>& dependent : dependents) {
        if (!dependent)
            continue;
        const EClassIdentification id = dependent->getClassId();
        // Another slab opening or a wall panel among the dependents settles the answer at once,
        // without comparing outlines.
        if (id == ECI_SlabOpening || id == ECI_WallPanel)
            return true;
        if (const auto* slab = dynamic_cast<const CBuildingSlab*>(dependent.get()))
            slabs.push_back(slab);
    }
    const CPolyContour* own = getContour();
    if (slabs.empty() || !own)
        return false;
    for (const CBuildingSlab* slab : slabs) {
        // Called for its effect alone, before the total area contour is asked for; the result is
        // dropped.
        slab->getContour();
        const CPolyContour* outline = slab->getTotalAreaContour();
        if (!outline)
            continue;
        // Simplifying and transforming change the contour in place, so they are done on a copy and
        // the slab keeps its own.
        CPolyContour local(*outline);
        local.simplify(0.003, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        local.apply_transform(slab->getPlacement().getAffineInverseTransform());
        CPolyContour outside;
        // What remains is the part of the opening that the slab does not cover. Simplifying it
        // drops slivers, so an opening flush with the edge does not count as crossing it. An
        // opening wholly inside leaves nothing, and one wholly beyond fails the intersection test
        // below.
        own->polygon_oper(GPC_DIFF, local, outside);
        outside.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        // Partly over the slab and partly beyond its edge.
        if (!outside.isEmpty() && own->intersects(local))
            return true;
    }
    return false;
}

CXRect CSlabOpening::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    CXRect bound = CPanel::getLocal2DBound(view);
    for (const auto& filling : m_fillings) {
        if (!filling)
            continue;
        const CXRect own = filling->getLocal2DBound(view);
        // Skipped only if both sides are empty; a flat bound, such as one of width 0 and height 1,
        // still counts.
        if (own.size.width <= 0.0f && own.size.height <= 0.0f)
            continue;
        // Each filling has its own placement, so its bound goes through global space into the
        // opening's space before the two are united.
        bound = bound.unionRect(getPlacement().AABoundGRtoLR(filling->getPlacement().AABoundLRtoGR(own)), true);
    }
    return bound;
}

bool CSlabOpening::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                 CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    // An excluded opening is not reached through its fillings either.
    if (excluded == this)
        return false;
    if (CPanel::pickXYProduct(point, tolerance, result, view, nullptr, pickLocked))
        return true;
    for (const auto& filling : Fillings(m_fillings)) {
        CObjPointer<CProduct> hit;
        if (filling && filling->pickXYProduct(point, tolerance, hit, view, nullptr, pickLocked)) {
            // A hit on a filling is reported as the opening, so the two are picked as one.
            result = this;
            return true;
        }
    }
    return false;
}

// The absolute value keeps the width positive when the opening is mirrored by a negative scale.
float CSlabOpening::getWidth() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    return shape ? shape->getBounds().size.width * std::fabs(getScale().x) : 0.0f;
}

float CSlabOpening::getDepth() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    return shape ? shape->getBounds().size.height * std::fabs(getScale().y) : 0.0f;
}

// Writes the new size into the shape and sets the scale on that axis to 1. For a shape 2 wide at
// scale 1.5 the current width is 3; asked for 6, the ratio is 2, the fillings double along their
// axis, and the shape becomes 6 wide at scale 1. The current size must be read before the shape is
// changed.
bool CSlabOpening::resizeShape(IfcGeometricProjectionEnum view, bool alongX, float size,
                               const Ogre::Vector3& fillingAxis, int scaleAxis) {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!shape)
        return false;
    const float current = alongX ? shape->getBounds().size.width * std::fabs(getScale().x)
                                 : (scaleAxis == 1 ? getDepth() : getHeight());
    // A zero size on either side keeps the ratio at 1, which avoids a division by zero and
    // fillings scaled down to nothing.
    const float ratio = size == 0.0f || current == 0.0f ? 1.0f : size / current;
    applyAdditionalScaleToFillings(Ogre::Vector3::UNIT_SCALE + fillingAxis * (ratio - 1.0f));
    if (alongX)
        shape->setWidth(size);
    else
        shape->setHeight(size);
    const CAxis2Placement& placement = getPlacement();
    Ogre::Vector3 scale = placement.m_scale;
    // The shape now holds the full size, so a scale left at 1.5 would be applied on top of it and
    // turn 6 into 9.
    scale[scaleAxis] = 1.0f;
    setPlacementData(CPlacement(placement.m_location, placement.m_direction, scale));
    setStateFlags(kMaterialContourToRebuild);
    onPlacementChanged();
    return true;
}

bool CSlabOpening::_setWidth(float width) {
    return resizeShape(PLAN_VIEW, true, width, Ogre::Vector3::UNIT_X, 0);
}

bool CSlabOpening::_setDepth(float depth) {
    return resizeShape(PLAN_VIEW, false, depth, Ogre::Vector3::UNIT_Y, 1);
}

// Mirrors about the middle of the bounds, so the outline stays where it was: with bounds from 1 to
// 5, x becomes 2 * 1 + 4 - x, which takes 1 to 5 and 5 to 1. The material contour is flipped with
// it so the two keep matching.
bool CSlabOpening::mirrorShape(IfcGeometricProjectionEnum view, bool inX) {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    if (inX)
        shape->transformUsingAffineTransform(
            CXAffineTransformStruct(-1.0f, 0.0f, 0.0f, 1.0f, 2.0f * b.origin.x + b.size.width, 0.0f));
    else
        shape->transformUsingAffineTransform(
            CXAffineTransformStruct(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 2.0f * b.origin.y + b.size.height));
    flipMaterialContour(inX ? EAC_Width : EAC_Depth);
    return true;
}

bool CSlabOpening::flipX() {
    if (!mirrorShape(PLAN_VIEW, true))
        return false;
    // The fillings are flipped after the placement change has been announced, and not at all if
    // there was no shape to mirror.
    onPlacementChanged();
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->flipX();
    return true;
}

bool CSlabOpening::flipY() {
    if (!mirrorShape(PLAN_VIEW, false))
        return false;
    onPlacementChanged();
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->flipY();
    return true;
}

bool CSlabOpening::flipSides() {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    Ogre::Vector3 location = getLocation();
    if (box.isFinite()) {
        const Ogre::Vector3 a = box.getMinimum(), b = box.getMaximum();
        // The turn below is about the opening's own origin and would swing an off-centre box to
        // the other side. Moving by the sum of both corners, twice the centre, brings it back: a
        // box from 0 to 2 along x moves by 2. Without a finite box it simply turns about its
        // origin.
        location += getDirection() * Ogre::Vector3(a.x + b.x, a.y + b.y, 0.0f);
    }
    const Ogre::Quaternion q = getDirection();
    // These components are the direction multiplied on the right by a half turn about z, so the
    // turn is about the opening's local z axis.
    setPlacementData(CPlacement(location, Ogre::Quaternion(-q.z, q.y, -q.x, q.w), getScale()));
    onPlacementChanged();
    return true;
}

// ---- Operations and invalidation ---------------------------------------------------------------

void CSlabOpening::beginOper(int oper, COperationData* data) {
    CPanel::beginOper(oper, data);
    // When the opening itself is moved, its fillings are just carried along and begin a dependent
    // operation instead of a move of their own. Other operations are passed on as they are.
    const bool carried = oper == EOper_PlanMove || oper == EOper_Move3D || oper == EOper_Dependent;
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->beginOper(carried ? EOper_Dependent : oper, nullptr);
}

void CSlabOpening::endOper(COperationData* data) {
    CPanel::endOper(data);
    for (const auto& filling : Fillings(m_fillings))
        if (filling)
            filling->endOper(data);
}

// If a rebuild will settle the change anyway, it is enough to forget the room hints; otherwise the
// visibility volumes are invalidated too. In both cases the fillings are placed again afterwards.
void CSlabOpening::invalidateModel() {
    CPanel::invalidateModel();
    if (CRoomDatabase::isChangeSettledByRebuild(this))
        forgetRoomHints();
    else
        invalidatePortal();
    updateFillingsPlacement();
}

void CSlabOpening::invalidatePortal() {
    invalidateAllVisibilityVolumes();
    forgetRoomHints();
}

// Only a plain slab opening resets its hints for both sides; derived classes with another class id
// keep theirs.
void CSlabOpening::forgetRoomHints() {
    if (getClassId() == ECI_SlabOpening) {
        setRoomHintForSide(0, kRoomHintUnknown);
        setRoomHintForSide(1, kRoomHintUnknown);
    }
}

namespace {

// A null storey is accepted, so the caller can pass the result of a search for the storey above
// without testing it.
void invalidateRoomSlabsOfType(CBuildingStorey* storey, ERoomSlabType type) {
    if (!storey)
        return;
    for (const auto& product : storey->getProducts())
        if (auto* slab = dynamic_cast<CRoomSlab*>(product.get()); slab && slab->getSlabType() == type)
            slab->invalidateModel();
}

} // namespace

void CSlabOpening::invalidateDependentModels() {
    // A wall opening's hosts rebuild with it; the panel re-subtracts what its outline cuts.
    CPanel::invalidateDependentModels();
    // Openings edited in elevation are left out here. The second argument is true only while no
    // operation is running on the opening.
    if (!isEditedInElevation())
        if (CProject* project = getProject())
            project->invalidateSubtractedProduct(this, getCurrentOper() == EOper_None);
    auto* storey = dynamic_cast<CBuildingStorey*>(getParent());
    if (!storey)
        return;
    // A slab opening touches what lies between two storeys: the ceilings of its own, the building
    // slab above and the floors of the storey over it. Outside a storey none of these can be
    // found, so the method has ended before this.
    invalidateRoomSlabsOfType(storey, ERST_Ceiling);
    if (CBuilding* building = storey->getMyBuilding()) {
        if (CBuildingSlab* slab = building->findSlabAboveStorey(storey))
            slab->invalidateModel();
        invalidateRoomSlabsOfType(building->findStoreyAboveStorey(storey), ERST_Floor);
    }
}

// Another opening passes on its panel properties, its representations if the class is the same,
// and its fillings pair by pair. Any other product can shape just the first filling, and the
// opening then keeps a unit scale.
void CSlabOpening::makeSameAs(const CProduct* other, bool withPlacement) {
    if (!other || other == this)
        return;
    const bool fromOpening = other->isKindOf(ECI_SlabOpening);
    const bool wallOpening = isKindOf(ECI_Opening);
    if (fromOpening) {
        CPanel::makeSameAs(other, withPlacement);
    } else {
        if (!m_fillings.empty() && m_fillings.front() && other->isKindOf(ECI_Element))
            m_fillings.front()->makeSameAs(other, false);
        if (withPlacement)
            setPlacementData(CPlacement(other->getLocation(), other->getDirection(), other->getScale()));
    }
    // The scale across the thickness is set back to 1: y for a wall opening, z for a slab opening.
    Ogre::Vector3 scale = getScale();
    (wallOpening ? scale.y : scale.z) = 1.0f;
    if (!fromOpening)
        scale = Ogre::Vector3::UNIT_SCALE;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    if (fromOpening) {
        const auto* source = static_cast<const CSlabOpening*>(other);
        const bool sameClass = source->getClassId() == getClassId();
        if (sameClass) {
            // The scene entities were built from the old representations and go before these are
            // replaced.
            destroyEntities();
            getRepresentations().copyFromRepresentations(source->getRepresentations());
        }
        const Fillings& theirs = source->m_fillings;
        // Fillings are matched by index, so this is done only when both openings have the same
        // number of them.
        if (!m_fillings.empty() && m_fillings.size() == theirs.size()) {
            float width = 0.0f, height = 0.0f, depth = 0.0f;
            for (size_t i = 0; i < m_fillings.size(); ++i) {
                if (!m_fillings[i] || !theirs[i])
                    continue;
                m_fillings[i]->makeSameAs(theirs[i].get(), withPlacement);
                // Between different classes the outlines lie in different views and cannot be
                // copied; the size then comes from the largest filling on each axis.
                if (!sameClass) {
                    width = std::max(width, theirs[i]->getWidth());
                    height = std::max(height, theirs[i]->getHeight());
                    depth = std::max(depth, theirs[i]->getDepth());
                }
            }
            // A zero means that no filling gave a size, as happens between openings of the same
            // class, and the source's own size is used.
            _setWidth(width != 0.0f ? width : source->getWidth());
            if (wallOpening)
                _setHeight(height != 0.0f ? height : source->getHeight());
            else
                _setDepth(depth != 0.0f ? depth : source->getDepth());
        }
    }
    invalidateModel();
}

Ogre::AxisAlignedBox CSlabOpening::getLocalAABB(unsigned flags) const {
    Ogre::AxisAlignedBox box = CPanel::getLocalAABB(flags);
    // A default box is null in Ogre, so merging it into a larger box adds nothing.
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    // For a plain slab opening the fillings extend the box in height alone, so stairs that reach
    // far out do not widen it. Their global heights are brought down by the elevation: at
    // elevation 3, a filling from 3 to 6 adds 0 to 3. A slab opening whose own box is null takes
    // the path below instead.
    if (getClassId() == ECI_SlabOpening && !box.isNull()) {
        const float elevation = getElevation();
        for (const auto& filling : m_fillings) {
            if (!filling)
                continue;
            const Ogre::AxisAlignedBox theirs = filling->getGlobalAABB(flags);
            if (theirs.isNull() || theirs.isInfinite())
                continue;
            Ogre::Vector3 minimum = box.getMinimum(), maximum = box.getMaximum();
            minimum.z = std::min(minimum.z, theirs.getMinimum().z - elevation);
            maximum.z = std::max(maximum.z, theirs.getMaximum().z - elevation);
            box.setExtents(minimum, maximum);
        }
        return box;
    }
    for (const auto& filling : m_fillings) {
        if (!filling)
            continue;
        const Ogre::AxisAlignedBox theirs = filling->getLocalAABB(flags);
        // Null and infinite boxes have no usable corners and must be left out before these are
        // asked for.
        if (theirs.isNull() || theirs.isInfinite())
            continue;
        const Ogre::Matrix4 toOpening = get3DTransform(filling.get(), this);
        // All the corners are carried over, as a turned filling's minimum and maximum alone would
        // not bound it in the opening's space.
        for (const Ogre::Vector3& corner : theirs.getAllCorners())
            box.merge(toOpening * corner);
    }
    return box;
}

void CSlabOpening::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW || !view->shouldDrawFilter(*this))
        return;
    CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return;
    // Without drawing settings there are no layers to separate, so the panel draws itself once and
    // the fillings are not drawn here.
    CDrawingInfo* info = plan->getFirstDrawingInfo();
    if (!info) {
        CPanel::draw(context, view);
        return;
    }
    const uint16_t flags = info->m_flags;
    // Draws in layers: the opening's fill, then the fillings, then its outline on top. The panel
    // reads the flags while drawing, so they are masked for each pass and put back at once;
    // leaving them masked would lose the stroke or the fill for later drawing.
    if (flags & (CDrawingInfo::kFill | CDrawingInfo::kHatch)) {
        info->m_flags = uint16_t(flags & ~CDrawingInfo::kStroke);
        CPanel::draw(context, view);
        info->m_flags = flags;
    }
    for (const auto& filling : Fillings(m_fillings))
        if (filling && filling->isVisible())
            filling->draw(context, view);
    if (flags & CDrawingInfo::kStroke) {
        info->m_flags = uint16_t(flags & ~(CDrawingInfo::kFill | CDrawingInfo::kHatch));
        CPanel::draw(context, view);
        info->m_flags = flags;
    }
}

void CSlabOpening::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!context || !view || !shape)
        return;
    const bool active = handles && isVisible() && !view->areHandlesHidden() &&
                        view->getCurrent2DTool() == E2DT_Selection && getCurrentOper() == EOper_None;
    const CXRect b = shape->getBounds();
    // Written as a negated test so that sizes that are not a number are refused along with zero
    // and negative ones.
    if (!(b.size.width > 0.0f && b.size.height > 0.0f))
        return;
    const bool sizeLocked = (getSizeLock() & (EAC_Width | EAC_Depth)) != 0;
    // Style 0 is used when no handles are wanted, 1 for free handles and 2 for those of a locked
    // opening or one with a locked width or depth.
    const int style = active ? (isLocked() || sizeLocked ? 2 : 1) : 0;
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    CXPoint rotate;
    const bool hasRotate = active && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    drawRectSelection(context, view, b, transform, view->getBuildingElementsLineWidthPt(), style,
                      hasRotate ? &rotate : nullptr, isLocked() ? 2 : 1);
}

void CSlabOpening::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (!isVisible() || isLocked())
        return;
    CPanel::pickXYHandle(params);
    // The rotation handle comes last, so where handles overlap the panel's own win. It is offered
    // only while rectangle handles are being picked.
    if (params.handle == H_None && (params.pickingMode & PM_RectHandles))
        params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
}

// The model view rebuilds the opening's mesh and then those of its fillings. The plan only places
// the fillings again, and other views need nothing here.
void CSlabOpening::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        rebuild3DMeshImpl(true);
        updateFillingsRepresentation(MODEL_VIEW);
    } else if (view == PLAN_VIEW) {
        updateFillingsPlacement();
    }
}

} // namespace zelkcore

/*
 * Makes a set of products act as one: operations and details addresses are handed from the group
 * down to its children, and nested groups repeat the step for their own. An operation enters
 * through beginOper, which puts the members into a dependent operation, and leaves through
 * endOper, which settles the group's origin, storey and glue before it releases them. Picking runs
 * the other way, from the member hit back to the group to report, and sort heights climb from
 * members to parent groups. Loops that act on or hit-test children run over a copy of the product
 * list, so a change to the list during a call cannot upset the iteration.
 */
#include "Core/Model/Structure/CGroup.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CCentering.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The operation during which a group offers dimension points.
constexpr int kRotateOperation = 4;
// The operation the members of an operated group take part in.
constexpr int kMemberOperation = 12;

// The edges count as inside. Callers inset the rectangle by a negative tolerance, which grows it:
// a span of 0 to 4 with tolerance 0.5 accepts -0.5 to 4.5.
bool contains(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y <= rect.origin.y + rect.size.height;
}

} // namespace

CGroup::CGroup(CSpatialStructure* parent, bool create) : CSpatialStructure(parent, create) {}

CGroup::~CGroup() = default;

CObjPointer<CGroup> CGroup::create(CSpatialStructure* parent) { return CObjPointer<CGroup>(new CGroup(parent, true)); }

// Each group met on the way up replaces the one before, and the first parent that is not a group
// ends the walk. For a chair in group B, itself in group A on a storey, the answer is A; for A
// itself it is null.
CGroup* CGroup::findRootGroup(const CProduct* product) {
    CGroup* root = nullptr;
    for (CSpatialStructure* p = product ? product->getParent() : nullptr; p && p->isKindOf(ECI_Group); p = p->getParent())
        root = static_cast<CGroup*>(p);
    return root;
}

bool CGroup::isGroupAContentsGroupB(const CProduct* a, const CProduct* b, const CProduct* stop) {
    if (!a || !b)
        return false;
    // The walk begins at the parent of `b`, so a product does not contain itself. `stop` is tested
    // before the comparison, so passing the same product as `a` and `stop` gives false.
    for (const CProduct* p = b->getParent(); p && p != stop; p = p->getParent())
        if (p == a)
            return true;
    return false;
}

bool CGroup::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Group || CSpatialStructure::isKindOf(classId);
}

EClassIdentification CGroup::getClassId() const { return ECI_Group; }

void CGroup::eq(const CProduct* other) {
    if (!other || other == this)
        return;
    // The group has two bases with state to copy, and the glue part is copied only when the other
    // product is glueable too.
    CSpatialStructure::eq(other);
    if (const CGlueableObject* glueable = other->asGlueableObject())
        CGlueableObject::eq(glueable);
}

// The copy is constructed with the same parent pointer as this group, and eq then fills it.
CObjPointer<CProduct> CGroup::clone() const {
    CObjPointer<CProduct> copy(new CGroup(getParent(), true));
    copy->eq(this);
    return copy;
}

void CGroup::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

bool CGroup::canRotate() const { return true; }

bool CGroup::canBeGrouped() const { return true; }

bool CGroup::canBeGlued() const { return true; }

bool CGroup::hasHandles() const { return true; }

// Both bases begin the operation first. For the operations listed in the switch the members then
// begin the member operation, without operation data; any other operation stays with the group.
// The member operation is itself in the list, so a nested group passes it on to its own members at
// every depth.
void CGroup::beginOper(int oper, COperationData* data) {
    CSpatialStructure::beginOper(oper, data);
    CGlueableObject::beginOper(oper, data);
    switch (oper) {
    case 2:
    case 3:
    case 4:
    case 6:
    case kMemberOperation:
        break;
    default:
        return;
    }
    for (const Products* list : {&getAuxiliaryProducts(), &getProducts()})
        for (const auto& child : Products(*list))
            if (child)
                child->beginOper(kMemberOperation, nullptr);
}

// The order matters: origin, storey, glue, storey again, then the structure's own end, and the
// members last. Nested groups are ended with null data, so they have no view here and skip the
// storey step; only the group that received the data looks for a new storey.
void CGroup::endOper(COperationData* data) {
    const CView2DBaseResourcer* view = data ? data->getOperatedViewResourcer() : nullptr;
    CProject* project = getProject();
    // The members may have moved: the group's origin follows them, with its record. That waits
    // for the end of the whole operation, which ends the outermost group once (a member ending on
    // its own is not the end: a copy may still be reading the members' places), and a collection
    // for a copy moves nothing, so it leaves the document as it is.
    const bool memberEnded = getCurrentOper() == EOper_GroupOfMember;
    if (project && !memberEnded && !(data && data->getOperation() == EOper_DataCollection))
        project->getCommands(true)->recalculateGroupPlacement(CObjPointer<CGroup>(this));
    const bool inElevationView = project && view && view->getViewKind() == ELEVATION_VIEW;
    if (inElevationView)
        project->getCommands(true)->insertProductIntoAppropriateBuildingStorey(this);
    CGlueableObject::endOper(data);
    // Gluing may have moved the group again.
    if (inElevationView)
        project->getCommands(true)->insertProductIntoAppropriateBuildingStorey(this);
    CSpatialStructure::endOper(data);
    // Only children still in the member operation are ended, so one that has already finished, or
    // that is busy with an operation of its own, is left alone.
    for (const Products* list : {&getAuxiliaryProducts(), &getProducts()})
        for (const auto& child : Products(*list))
            if (child && child->getCurrentOper() == kMemberOperation)
                child->endOper(nullptr);
}

// Lets the structure find the product hit, then decides whether to report it or the group.
// `pickLocked` overrides the lock but not invisibility.
bool CGroup::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                           CView2DBaseResourcer* view, CProduct* previous, bool pickLocked) {
    if ((isLocked() && !pickLocked) || !isVisible())
        return false;
    if (!CSpatialStructure::pickXYProduct(point, tolerance, result, view, previous, pickLocked) || !result)
        return false;
    // The user reaches inside the group by clicking again on it or beside the product picked last.
    const CSpatialStructure* holder = result->getParent();
    // With a chair and a table directly in group G, a first click on the chair has no previous
    // pick and gives G. Clicking again with G as the previous pick gives the chair, and a click on
    // the table after that gives the table, because the chair shares its parent.
    const bool inside = previous && (previous == holder || previous->getParent() == holder);
    if (!inside)
        result = this;
    return true;
}

bool CGroup::findParentOfPickedProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                       CView2DBaseResourcer* view) {
    if (isLocked() || !isVisible() || !view)
        return false;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    // The plan hands the point down in each group's own space; the elevation view picks in its
    // drawing space throughout.
    CXPoint inner = point;
    if (kind == PLAN_VIEW) {
        // The bound is tested before the conversion because it lies in the same space as the
        // incoming point; the children need the point in this group's local space.
        if (!contains(get2DBound().insetRect(-tolerance, -tolerance), point))
            return false;
        inner = getPlacement().GPtoLP(point);
    } else if (kind == ELEVATION_VIEW) {
        CXRect bound;
        if (!get2DBoundInEV(bound, view) || !contains(bound.insetRect(-tolerance, -tolerance), point))
            return false;
    } else {
        return false;
    }
    for (const auto& child : Products(getProducts())) {
        if (!child)
            continue;
        // A nested group is only searched, not picked as a product. When it finds nothing, because
        // it is locked, hidden or missed, the search goes on with the next child.
        if (child->isKindOf(ECI_Group)) {
            if (static_cast<CGroup*>(child.get())->findParentOfPickedProduct(inner, tolerance, result, view))
                return true;
            continue;
        }
        CObjPointer<CProduct> picked;
        const bool hit = kind == PLAN_VIEW ? child->pickXYProduct(inner, tolerance, picked, view, nullptr, false)
                                           : child->pickXYProductInElevationView(inner, picked, view, tolerance);
        if (hit) {
            // The member's direct parent is the answer; this group stands in when the hit names no
            // product or one without a parent.
            result = picked && picked->getParent() ? picked->getParent() : static_cast<CProduct*>(this);
            return true;
        }
    }
    return false;
}

bool CGroup::getRotatingCenterPosition(CXPoint& point) const {
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones. `point` is left untouched then.
    if (!(bound.size.width > 0.0f) || !(bound.size.height > 0.0f))
        return false;
    point = getPlacement().LPtoGP(
        CXPoint(bound.origin.x + bound.size.width * 0.5f, bound.origin.y + bound.size.height * 0.5f));
    return true;
}

void CGroup::invalidateAutoRepresentation(bool invalid) {
    for (const auto& child : Products(getProducts()))
        if (child && (child->isKindOf(ECI_Furniture) || child->isKindOf(ECI_Group)))
            child->invalidateAutoRepresentation(invalid);
}

void CGroup::setDetailsURL(const std::string& url) {
    for (const auto& child : Products(getProducts()))
        if (child)
            child->setDetailsURL(url);
}

// `url` and `found` are shared through the whole recursion, so furniture in different nested
// groups is compared with the same first address. `found`, not the text, tells whether there is a
// reference yet, so a piece with an empty address counts as well. The first difference ends the
// search.
bool CGroup::isDetailsURLEqual(std::string& url, bool& found) const {
    for (const auto& child : getProducts()) {
        if (!child)
            continue;
        if (child->isKindOf(ECI_Group)) {
            if (!static_cast<const CGroup*>(child.get())->isDetailsURLEqual(url, found))
                return false;
        } else if (const auto* furniture = dynamic_cast<const CElement*>(child.get());
                   furniture && child->isKindOf(ECI_Furniture)) {
            const std::string& address = furniture->getDetailsURL();
            if (!found) {
                url = address;
                found = true;
            } else if (address != url) {
                return false;
            }
        }
    }
    return true;
}

bool CGroup::doesProductHaveRectDots(IfcGeometricProjectionEnum view) const { return view == PLAN_VIEW; }

int CGroup::getMeasurementPointsCount() const { return getCurrentOper() == kRotateOperation ? 8 : 0; }

int CGroup::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    return getCurrentOper() == kRotateOperation && view == ELEVATION_VIEW ? 0 : -1;
}

int CGroup::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return getCurrentOper() == kRotateOperation && view == ELEVATION_VIEW ? 7 : -1;
}

Ogre::Vector3 CGroup::getMeasurementPointAt(int index) const {
    // Outside a rotation the count is 0, so this check refuses every index and the box is not
    // measured.
    if (index < 0 || index >= getMeasurementPointsCount())
        return Ogre::Vector3::ZERO;
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (!box.isFinite())
        return Ogre::Vector3::ZERO;
    return box.getCorner(static_cast<Ogre::AxisAlignedBox::CornerEnum>(index));
}

int CGroup::getMeasurementBind(CObjPointer<CProduct>&, float, const Ogre::Vector3&, CMeasurement*, float&) {
    return -1;
}

bool CGroup::isEVProduct(int subType) const { return (subType & 0x2) != 0; }

bool CGroup::isProductDrawingInEV() const { return true; }

// Must stay in step with adjustOriginToType: the same box, the same anchor and the same exact
// comparison with zero. A box that is empty or infinite counts as already in place, since
// adjusting would leave that group alone too.
bool CGroup::isOriginAtType(short type) const {
    for (const auto& child : getProducts())
        if (child && child->isKindOf(ECI_Group) && !static_cast<const CGroup*>(child.get())->isOriginAtType(type))
            return false;
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    return !box.isFinite() || CCentering(type, box.getMinimum(), box.getMaximum()).getPoint() == Ogre::Vector3::ZERO;
}

// Shifts the members back by the anchor and the group forward to where the anchor stood, so the
// two moves cancel out. With the anchor at (2, 1, 1), a member at (3, 1, 0) goes to (1, 0, -1) and
// the group's origin goes to the old place of (2, 1, 1). Nested groups are settled before this
// group's box is measured.
void CGroup::adjustOriginToType(short type) {
    for (const auto& child : Products(getProducts()))
        if (child && child->isKindOf(ECI_Group))
            static_cast<CGroup*>(child.get())->adjustOriginToType(type);
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (!box.isFinite())
        return;
    const Ogre::Vector3 anchor = CCentering(type, box.getMinimum(), box.getMaximum()).getPoint();
    if (anchor == Ogre::Vector3::ZERO)
        return;
    // Where the anchor stands in the parent, before anything moves.
    const Ogre::Vector3 origin = getPlacement().get3DTransform() * anchor;
    // Auxiliary products move as well; left out, they would be carried off by the group's own move
    // below.
    for (const Products* list : {&getProducts(), &getAuxiliaryProducts()})
        for (const auto& child : Products(*list))
            if (child)
                child->moveTo(child->getLocation() - anchor, false);
    moveTo(origin, false);
}

void CGroup::updateSortHeight() {
    // The new height is worked out and stored inside the callback, so the whole change of the sort
    // key happens within changeSortKey. The maximum starts at 0, so members below the group's
    // origin cannot make it negative. Members at 0.5 with height 1 and at 1 with height 0.2 give
    // 1.5.
    changeSortKey([this] {
        float height = 0.0f;
        for (const auto& product : getProducts())
            if (product)
                height = std::max(height, product->getElevation() + product->getSortHeight());
        setSortHeight(height);
    });
    // The parent comes after the new height is stored, because it reads this group's sort height
    // for its own maximum. The climb ends at the first parent that is not a group.
    if (getParent() && getParent()->isKindOf(ECI_Group))
        static_cast<CGroup*>(getParent())->updateSortHeight();
}

void CGroup::serialize(CRootSerializer& serializer) {
    // Reading and writing share this order of the two base records, followed by the sort height;
    // change it for both directions or for neither.
    CSpatialStructure::serialize(serializer);
    CGlueableObject::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_sortHeight, getSortHeight());
        return;
    }
    float height = 0.0f;
    // A missing or non-finite stored height leaves the current one in place, which keeps NaN out
    // of the sort key.
    if (serializer.loadValue(key_sortHeight, height) && std::isfinite(height))
        setSortHeight(height);
}

} // namespace zelkcore

/*
 * Runs one interactive change of a set of products, from beginning them to ending them. Two
 * parallel vectors hold the state: a product and its start record share an index, so code that
 * adds to or erases from one does the same to the other. beginOperation filters the requested
 * products and calls their beginOper, and the products list themselves through
 * beginOperateWithProduct. A drag recomputes placements from the start records, first for the
 * products that a view moves, then for their dependents, which read where their master stands by
 * then. endOperation walks copies, because products leave the lists as they end, and resets the
 * state last.
 */
#include "Core/Commands/Selection/COperationData.h"

#include "Core/Commands/Command/CCommands.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"

#include <OgreMatrix3.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The kinds of a product that is being moved by a view.
constexpr int kOper2DMove = 4;
constexpr int kOper3DMove = 5;
constexpr int kOperCopy = 8;

// Bits of the glued-by word: the faces across which a glued product may not move.
constexpr uint16_t kGluedAlongX = 0x08 | 0x10;
constexpr uint16_t kGluedAlongY = 0x20 | 0x40;
constexpr uint16_t kGluedAlongZ = 0x02 | 0x04;

// True for a turn about the z axis alone, because the x and y parts of the quaternion are then
// zero. A quarter turn about z is about (w 0.707, 0, 0, 0.707) and passes; a half turn about x has
// x = 1 and fails.
bool isUpright(const Ogre::Quaternion& q) { return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f; }

// The turn of a matrix that may also scale.
Ogre::Quaternion rotationOf(const Ogre::Matrix4& matrix) {
    Ogre::Matrix3 q;
    Ogre::Vector3 d, u;
    // The decomposition splits the matrix into a rotation q, a scale d and a shear u, and the last
    // two are dropped. A quaternion built straight from scaled axes would not describe a pure
    // turn.
    matrix.linear().QDUDecomposition(q, d, u);
    Ogre::Quaternion rotation(q);
    rotation.normalise();
    return rotation;
}

Ogre::Matrix4 transformOf(const CPlacement& placement) { return CAxis2Placement(placement).get3DTransform(); }

bool isOperatedByView(int oper) { return oper == kOper2DMove || oper == kOper3DMove; }

} // namespace

// Equal parents, including two nulls for the world, leave both matrices at identity and the flag
// clear. The matrices are taken here once and stay those of the start, even if the product changes
// parent during the operation.
COperationData::AdditionalInfo::AdditionalInfo(const CPlacement& start, const CProduct* parent, const CProduct* structure)
    : startPlacement(start) {
    if (parent == structure)
        return;
    parentToStructure = CProduct::get3DTransform(parent, structure);
    structureToParent = CProduct::get3DTransform(structure, parent);
    flags |= kHasTransforms;
}

COperationData::COperationData() = default;

COperationData::~COperationData() = default;

CView2DBaseResourcer* COperationData::getOperatedViewResourcer() const { return nullptr; }

// Gives -1 for a product that is not listed. The same index addresses the product's entry in
// m_startRecords.
int COperationData::indexOfOperatedProduct(const CProduct* product) const {
    for (size_t i = 0; i < m_operatedProducts.size(); ++i)
        if (m_operatedProducts[i].get() == product)
            return int(i);
    return -1;
}

// A product that is begun twice keeps its first start record, so a repeated call in the middle of
// a drag does not shift the origin from which the drag is measured. The project is marked in
// progress in either case.
void COperationData::beginOperateWithProduct(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    if (CView2DBaseResourcer* view = getOperatedViewResourcer())
        view->invalidateRect(product.get(), false, EDCT_None);
    if (indexOfOperatedProduct(product.get()) < 0) {
        m_operatedProducts.push_back(product);
        const CPlacement start(product->getLocation(), product->getDirection(), product->getScale());
        m_startRecords.emplace_back(start, product->getParent(), m_operationStructure.get());
    }
    if (CProject* project = getProject())
        project->setOperationInProgress(true);
}

void COperationData::endOperateWithProduct(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    if (CView2DBaseResourcer* view = getOperatedViewResourcer())
        view->invalidateRect(product.get(), false, EDCT_All);
    // Entries behind the erased one move down by one in both lists, so an index kept from before
    // this call is stale. The project's mark stays set, since other products may still be
    // operated; endOperation clears it.
    const int index = indexOfOperatedProduct(product.get());
    if (index < 0)
        return;
    m_operatedProducts.erase(m_operatedProducts.begin() + index);
    if (size_t(index) < m_startRecords.size())
        m_startRecords.erase(m_startRecords.begin() + index);
}

// With an empty list nothing is running and the project's mark is left as it is. The lists
// themselves are not cleared here; beginOperation does that right after this call.
void COperationData::endUnfinishedOperation() {
    if (m_operatedProducts.empty())
        return;
    // Ending a product may end others (an element ends its glued products), so a copy is walked.
    const std::vector<CObjPointer<CProduct>> products(m_operatedProducts);
    // The kind is read again for each product just before it is ended, so one that was already
    // ended through an earlier product is not ended twice.
    for (const auto& product : products)
        if (product && product->getCurrentOper() != EOper_None)
            product->endOper(this);
    if (CProject* project = getProject())
        project->setOperationInProgress(false);
}

void COperationData::beginProductOfOperation(CProduct* product, EOper oper, uint32_t behaviour, bool flag) {
    // The operation acts on the root that the product names, so two parts of one root begin it
    // once: the second finds the root already listed. The same test drops a product that has
    // joined as a dependent of an earlier one.
    CProduct* root = product->getOperationRoot();
    if (!root || indexOfOperatedProduct(root) >= 0)
        return;
    // With a structure given, a root that it does not hold directly or indirectly is left out. A
    // root whose direct parent is some other group is left out as well, so members of a nested
    // group are not begun singly.
    if (CSpatialStructure* structure = m_operationStructure.get()) {
        if (!structure->isIndirectParent(root))
            return;
        const CSpatialStructure* parent = root->getParent();
        if (parent && parent->isKindOf(ECI_Group) && parent != structure)
            return;
    }
    // A copy takes locked products whatever the behaviour bits say; the other kinds need
    // EOB_IncludeLocked for them.
    if (oper != kOperCopy && root->isLocked() && !(behaviour & EOB_IncludeLocked))
        return;
    // No wall is joined to another until walls keep their end connections.
    const bool joined = false;
    if ((behaviour & EOB_SkipJoinedWalls) && joined)
        return;
    if (oper == kOperCopy && (root->isKindOf(ECI_Compass) || root->isKindOf(ECI_LayoutGuide)))
        return;
    const int kind = joined && (behaviour & EOB_JoinedWallsAsJoined) ? (flag ? 3 : 2) : int(oper);
    // Holds the root while its beginOper runs, which calls back into this object.
    const CObjPointer<CProduct> keep(root);
    // A panel moved by a view may leave its hosts: the end of the operation compares.
    const bool keepsHosts = isOperatedByView(int(oper)) && product->isKindOf(ECI_Panel);
    std::vector<CObjPointer<CProduct>> hosts;
    if (keepsHosts)
        hosts = static_cast<const CPanel*>(product)->getPanelHosts();
    root->beginOper(kind, this);
    // The hosts belong to the record of the panel itself, not of its root. If the panel was not
    // listed during beginOper the index is -1 and the hosts read above are dropped.
    const int index = keepsHosts ? indexOfOperatedProduct(product) : -1;
    if (index >= 0 && size_t(index) < m_startRecords.size())
        m_startRecords[size_t(index)].startHosts = std::move(hosts);
}

bool COperationData::beginOperation(const std::vector<CObjPointer<CProduct>>& products, EOper oper,
                                    uint32_t behaviour, bool flag, const CObjPointer<CSpatialStructure>& structure) {
    // The old products have to be ended while they are still listed, so this precedes the
    // clearing. The structure is in turn set before a product begins, because
    // beginOperateWithProduct reads it to build the start record.
    endUnfinishedOperation();
    m_operatedProducts.clear();
    m_startRecords.clear();
    m_operationStructure = structure;
    m_behaviour = behaviour;
    m_operation = oper;

    // Products glued to others come second, after the products they may be glued to, so that they
    // are begun as those products' dependents rather than on their own.
    for (const bool gluedPass : {false, true}) {
        // The second pass goes through the whole input again; roots begun in the first are turned
        // away by the list test in beginProductOfOperation.
        for (const auto& product : products) {
            if (!product)
                continue;
            if (!gluedPass) {
                const CProduct* root = product->getOperationRoot();
                const CGlueableObject* glueable = root ? root->asGlueableObject() : nullptr;
                // The lowest bit does not postpone a product: a glued-by word of 0x01 masks to 0
                // and begins in the first pass, while 0x21 masks to 0x20 and waits for the second.
                if (glueable && (glueable->getGluedBy() & ~uint16_t(1)))
                    continue;
            }
            beginProductOfOperation(product.get(), oper, behaviour, flag);
        }
    }

    // A panel of a dormer moves with its dormer.
    if (oper == kOper2DMove || oper == EOper_Dependent) {
        // Walking backwards keeps the indices still to be visited valid while entries are erased.
        // The record goes with its product so that the two lists stay aligned.
        for (size_t i = m_operatedProducts.size(); i-- > 0;) {
            const CProduct* product = m_operatedProducts[i].get();
            const CSpatialStructure* parent = product ? product->getParent() : nullptr;
            if (product && product->isKindOf(ECI_Panel) && parent && parent->isKindOf(ECI_RoofDormer) &&
                indexOfOperatedProduct(parent) >= 0) {
                m_operatedProducts.erase(m_operatedProducts.begin() + std::ptrdiff_t(i));
                m_startRecords.erase(m_startRecords.begin() + std::ptrdiff_t(i));
            }
        }
    }
    return !m_operatedProducts.empty();
}

void COperationData::endOperation() {
    if (CView2DBaseResourcer* view = getOperatedViewResourcer())
        view->removeAllMeasurementsAndGuides();
    CProject* project = getProject();
    if (project)
        project->updateSceneGraph();
    for (const auto& product : m_operatedProducts)
        if (product && product->isJustDuplicated() &&
            (product->isKindOf(ECI_Wall) || product->isKindOf(ECI_RoomSlab)))
            product->update3DRepresentationIfInvalid();

    // Ending may change the lists (a product may leave the operation), so copies are walked.
    const std::vector<CObjPointer<CProduct>> products(m_operatedProducts);
    const std::vector<AdditionalInfo> records(m_startRecords);
    CObjPointer<CGroup> rootGroup;
    for (size_t i = 0; i < products.size(); ++i) {
        CProduct* product = products[i].get();
        if (!product)
            continue;
        product->endOper(this);
        if (product->canBeGlued() && i < records.size()) {
            const Ogre::Quaternion& before = records[i].startPlacement.m_direction;
            const Ogre::Quaternion& now = product->getDirection();
            const bool uprightBefore = isUpright(before), uprightNow = isUpright(now);
            // The 2D bounds are renewed when the product tipped into or out of the upright
            // position, or when it is upright and was turned about z. A plain shift leaves the
            // direction equal and does not come in here.
            if (uprightBefore != uprightNow || (uprightBefore && uprightNow && before != now)) {
                product->setStateFlags(CProduct::SF_Representation2DBoundsInvalid);
                product->invalidate2DBoundBox();
            }
        }
        // The automatic dimension that tied a panel to a host it left goes with the move.
        if (project && i < records.size() && !records[i].startHosts.empty() && product->isKindOf(ECI_Panel))
            if (CCommands* commands = project->getCommands(true))
                commands->removePanelAutodimensionsAfterHostChanged(CObjPointer<CPanel>(static_cast<CPanel*>(product)),
                                                                    records[i].startHosts);
        // The search ends with the first product that yields a group, so one root group is
        // refreshed for the whole operation.
        if (!rootGroup) {
            const CSpatialStructure* parent = product->getParent();
            if (parent && parent->isKindOf(ECI_Group))
                rootGroup = CGroup::findRootGroup(product);
        }
    }
    // The outermost group of a moved member refreshes its own state once.
    if (rootGroup) {
        rootGroup->beginOper(kOper2DMove, this);
        rootGroup->endOper(this);
    }

    // Cleared after the group's short operation, so that whatever it listed is forgotten too.
    m_operatedProducts.clear();
    m_startRecords.clear();
    m_operationStructure.reset();
    if (project)
        project->setOperationInProgress(false);
}

std::shared_ptr<CXData> COperationData::dataForOperatedProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                                EOper oper, uint32_t behaviour) {
    if (!beginOperation(products, oper, behaviour, false, CObjPointer<CSpatialStructure>()))
        return nullptr;
    // Product documents cannot be written yet, so there is nothing to hand out.
    std::shared_ptr<CXData> data;
    endOperation();
    return data;
}

void COperationData::changePlacementForOperatedProducts(const Ogre::Matrix4& change,
                                                        const Ogre::Matrix4& translationChange,
                                                        IfcGeometricProjectionEnum view) {
    const CProduct* structure = m_operationStructure.get();
    for (size_t i = 0; i < m_operatedProducts.size() && i < m_startRecords.size(); ++i) {
        const CObjPointer<CProduct> product = m_operatedProducts[i];
        if (!product || !isOperatedByView(product->getCurrentOper()))
            continue;
        const AdditionalInfo& record = m_startRecords[i];
        const CProduct* parent = product->getParent();
        Ogre::Vector3 p0 = record.startPlacement.m_location;
        Ogre::Quaternion q0 = record.startPlacement.m_direction;
        // The product may have changed parent since it was begun: its start is carried into the
        // current parent.
        if ((record.flags & AdditionalInfo::kHasTransforms) || parent != structure) {
            // Read from right to left: from the parent at the start into the structure, then into
            // the parent of now. For an unchanged parent the two steps cancel out.
            const Ogre::Matrix4 m = CProduct::get3DTransform(structure, parent) * record.parentToStructure;
            if (m != Ogre::Matrix4::IDENTITY) {
                p0 = m * p0;
                q0 = rotationOf(m) * q0;
            }
        }
        const CPlacement start(p0, q0, record.startPlacement.m_scale);

        // In an elevation the product's own elevation rule decides. In other views a product that
        // was tilted at the start gets the change without the turn, even if it can rotate.
        const bool turns = view == ELEVATION_VIEW ? product->canRotateInEV() : product->canRotate() && isUpright(q0);
        const Ogre::Matrix4& chosen = turns ? change : translationChange;
        // The change is given in world space but placements are stored in the parent's space, so
        // it is wrapped: parent to world, change, world to parent. With an unturned parent at (10,
        // 0) and a quarter turn about the world origin, the local point (0, 0) goes to (10, 0),
        // then (0, 10), and back to (-10, 10).
        const Ogre::Matrix4 local =
            CProduct::get3DTransform(nullptr, parent) * chosen * CProduct::get3DTransform(parent, nullptr);
        CPlacement placement(local * p0, rotationOf(local) * q0, Ogre::Vector3::ZERO);
        // Restores the height of the start, measured in the current parent, before the gluing rule
        // is applied.
        if (product->isElevationLocked())
            placement.m_location.z = p0.z;
        adjustPlacementForGluedProduct(product, start, placement);
        product->setPlacementData(placement);
        if (view == MODEL_VIEW)
            product->gluingSnapToElement(0.15f, true, nullptr);
    }
    // A separate pass, because a dependent is computed from the current placement of its master,
    // which has to be final for this step.
    for (size_t i = 0; i < m_operatedProducts.size(); ++i) {
        const CObjPointer<CProduct> product = m_operatedProducts[i];
        CPlacement placement;
        if (calculatePlacementForDependentProduct(product, placement))
            product->setPlacementData(placement);
    }
}

bool COperationData::calculatePlacementForDependentProduct(const CObjPointer<CProduct>& product,
                                                           CPlacement& out) const {
    if (!product || product->getCurrentOper() != EOper_Dependent)
        return false;
    const int index = indexOfOperatedProduct(product.get());
    if (index < 0 || size_t(index) >= m_startRecords.size())
        return false;
    // The master is the nearest earlier entry that is not itself dependent, so the order of the
    // list carries the relation. In the list A, a1, a2, B, b1 with small letters for dependents,
    // a2 at index 2 passes over a1 and finds A, and b1 at index 4 finds B. Reordering the list
    // would attach dependents to the wrong master.
    int masterIndex = index - 1;
    while (masterIndex >= 0 &&
           (!m_operatedProducts[size_t(masterIndex)] ||
            m_operatedProducts[size_t(masterIndex)]->getCurrentOper() == EOper_Dependent))
        --masterIndex;
    if (masterIndex < 0)
        return false;
    const CProduct* master = m_operatedProducts[size_t(masterIndex)].get();
    const int masterOper = master->getCurrentOper();
    // A wall also leads its dependents when it was begun as a joined wall, kind 2 or 3; other
    // products lead theirs for kinds 4 and 5.
    const bool moving = master->isKindOf(ECI_Wall) ? masterOper >= 2 && masterOper <= 5 : isOperatedByView(masterOper);
    if (!moving)
        return false;

    const CProduct* structure = m_operationStructure.get();
    const AdditionalInfo& masterRecord = m_startRecords[size_t(masterIndex)];
    const AdditionalInfo& record = m_startRecords[size_t(index)];
    // Structure space into the master's local space at the start ...
    Ogre::Matrix4 fromStructure = transformOf(masterRecord.startPlacement).inverse();
    if (masterRecord.flags & AdditionalInfo::kHasTransforms)
        fromStructure = fromStructure * masterRecord.structureToParent;
    // ... and back out of its local space as it stands now.
    Ogre::Matrix4 toStructure = master->getPlacement().get3DTransform();
    if (master->getParent() != structure)
        toStructure = CProduct::get3DTransform(master->getParent(), structure) * toStructure;
    // Carries a point from where it was relative to the master at the start to the same relative
    // spot now. With a master moved from x = 2 to x = 5, a dependent that started at x = 3 is 1
    // away from it and lands at x = 6. An unmoved master gives the identity.
    Ogre::Matrix4 motion = toStructure * fromStructure;
    if (record.flags & AdditionalInfo::kHasTransforms)
        motion = motion * record.parentToStructure;
    // Applied last, on the left, because the result has to be expressed in the parent the
    // dependent has now.
    if (product->getParent() != structure)
        motion = CProduct::get3DTransform(structure, product->getParent()) * motion;
    out = CPlacement(motion * record.startPlacement.m_location,
                     rotationOf(motion) * record.startPlacement.m_direction, Ogre::Vector3::ZERO);
    return true;
}

bool COperationData::adjustPlacementForGluedProduct(const CObjPointer<CProduct>& product, const CPlacement& start,
                                                    CPlacement& placement) {
    const CGlueableObject* glueable = product ? product->asGlueableObject() : nullptr;
    if (!glueable || !product->canBeGlued())
        return false;
    const uint16_t gluedBy = glueable->getGluedBy();
    const CAxis2Placement startPlacement(start);
    // In the axes of the start placement the components are the distances moved, so zeroing one
    // cancels the move along that axis. With an unturned start at (5, 2, 0), a wanted (7, 3, 0)
    // and the bit 0x20, local (2, 1, 0) becomes (2, 0, 0) and the result is (7, 2, 0). Start and
    // placement must be in the same parent space.
    Ogre::Vector3 local = startPlacement.GVtoLV(placement.m_location);
    if (gluedBy & kGluedAlongX)
        local.x = 0.0f;
    if (gluedBy & kGluedAlongY)
        local.y = 0.0f;
    if (gluedBy & kGluedAlongZ)
        local.z = 0.0f;
    placement.m_location = startPlacement.LVtoGV(local);
    // Gluing along z alone does not come in here, so such a product may still turn.
    if (gluedBy & (kGluedAlongX | kGluedAlongY))
        placement.m_direction = start.m_direction;
    return true;
}

} // namespace zelkcore

/*
 * Keeps a filling tied to the opening that holds it. Setting the opening or refreshing the
 * representations runs autoLocate, which takes rotation, width, height and position from the
 * opening and overwrites the filling's own. Visibility, locking, the operation root and data
 * collection turn to the opening as well and fall back on the filling alone when there is none.
 * The counted reference to the opening is the state these methods share, and the delete events
 * release it after the base class has handled the deletion.
 */
#include "Core/Walls/COpenFilling.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CSlabOpening.h"

#include <OgreAxisAlignedBox.h>

#include <cmath>

namespace zelkcore {

namespace {

// Below this extent a box axis is flat and keeps scale 1.
constexpr float kFlatExtent = 1.1920929e-7f;

} // namespace

COpenFilling::COpenFilling(CSpatialStructure* parent, bool newGuid) : CFurniture(parent, newGuid) {
    setGlueOptions(1);
}

COpenFilling::~COpenFilling() { m_openingProvider.reset(); }

bool COpenFilling::isKindOf(EClassIdentification classId) const {
    return classId == ECI_OpenFilling || CFurniture::isKindOf(classId);
}

EClassIdentification COpenFilling::getClassId() const { return ECI_OpenFilling; }

void COpenFilling::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void COpenFilling::serialize(CRootSerializer& serializer) {
    CFurniture::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_openingOffset, m_openingOffset);
        return;
    }
    // The member changes if a value was found and holds no NaN; otherwise it keeps what it had.
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    if (serializer.loadValue(key_openingOffset, offset) && !offset.isNaN())
        m_openingOffset = offset;
}

// Compares the exact class through the virtual getClassId. While this class's constructor runs the
// answer is therefore false, even for an object that is going to be a door.
bool COpenFilling::isDoorOrWindow() const {
    const EClassIdentification classId = getClassId();
    return classId == ECI_Door || classId == ECI_Window;
}

void COpenFilling::addElevationRepresentationIfMissing() {
    CProductRepresentation& representations = getRepresentations();
    if (representations.getFirstRepresentation(ELEVATION_VIEW))
        return;
    if (const CRepresentation* plan = representations.getFirstRepresentation(PLAN_VIEW))
        createRepresentation(ELEVATION_VIEW, plan->getScale());
}

void COpenFilling::afterLoadEvent(IfcGeometricProjectionEnum view) {
    // Done before the base handler, so that it already meets the added representation.
    if (isDoorOrWindow())
        addElevationRepresentationIfMissing();
    CFurniture::afterLoadEvent(view);
}

// Deleting the opening counts as deleting the filling: the base handler runs for the root and then
// again for this object. The qualified call goes past this override and so does not recurse. The
// reference is dropped last, which keeps the opening alive through the base calls.
void COpenFilling::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    CFurniture::deleteRootEvent(root);
    CRoot* provider = m_openingProvider.get();
    if (provider && root == provider)
        CFurniture::deleteRootEvent(this);
    if (root == this || (provider && root == provider))
        m_openingProvider.reset();
}

void COpenFilling::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    CFurniture::deleteRootsEvent(roots);
    if (m_openingProvider && roots.count(m_openingProvider.get())) {
        CFurniture::deleteRootEvent(this);
        m_openingProvider.reset();
    }
}

void COpenFilling::eq(const CProduct* other) {
    CFurniture::eq(other);
    if (other && other != this && other->isKindOf(ECI_OpenFilling))
        m_openingOffset = static_cast<const COpenFilling*>(other)->m_openingOffset;
}

// Stricter than eq, which takes the offset from any kind of filling: here a door does not take
// over a window's offset.
void COpenFilling::makeSameAs(const CProduct* other, bool withPlacement) {
    CFurniture::makeSameAs(other, withPlacement);
    if (other && other != this && other->getClassId() == getClassId())
        m_openingOffset = static_cast<const COpenFilling*>(other)->m_openingOffset;
}

CObjPointer<CProduct> COpenFilling::clone() const { return nullptr; }

CProduct* COpenFilling::getOperationRoot() {
    return m_openingProvider ? static_cast<CProduct*>(m_openingProvider.get()) : this;
}

const CProduct* COpenFilling::getOperationRoot() const {
    return m_openingProvider ? static_cast<const CProduct*>(m_openingProvider.get()) : this;
}

bool COpenFilling::isVisible() const {
    if (getOptionFlags() & OF_Hidden)
        return false;
    return m_openingProvider ? m_openingProvider->isVisible() : true;
}

// Climbs through nested groups and reads the lock flag of the outermost one, or of the filling
// itself when it is in no group. For a filling in group A inside group B, B's flag counts and A's
// is not read. After that the opening decides.
bool COpenFilling::isLocked() const {
    const CProduct* outermost = this;
    while (outermost->getParent() && outermost->getParent()->isKindOf(ECI_Group))
        outermost = outermost->getParent();
    if (outermost->getOptionFlags() & OF_Locked)
        return true;
    return m_openingProvider ? m_openingProvider->isLocked() : false;
}

void COpenFilling::beginOper(int oper, COperationData* data) {
    if (oper == EOper_DataCollection && data && m_openingProvider) {
        m_openingProvider->beginOper(oper, data);
        return;
    }
    CFurniture::beginOper(oper, data);
}

void COpenFilling::updateAllRepresentation() {
    autoLocate();
    invalidateAutoRepresentation(true);
}

// A null provider detaches the filling and leaves its placement as it stands, because autoLocate
// then returns at once.
void COpenFilling::setOpeningProvider(const CObjPointer<CSlabOpening>& provider) {
    m_openingProvider = provider;
    autoLocate();
}

void COpenFilling::autoLocate() {
    if (!m_openingProvider)
        return;
    CAxis2Placement placement = getPlacement();
    placement.m_direction = m_openingProvider->getDirection();
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    Ogre::Vector3 scale = placement.m_scale;
    if (box.isFinite()) {
        const Ogre::Vector3 size = box.getSize();
        // The quotient replaces the old scale and is not multiplied into it, so repeated calls do
        // not add up. A model 80 wide and 200 high in an opening of 100 by 210 gets x = 1.25 and z
        // = 1.05. The y scale is kept, and without a finite box x and z are kept too.
        scale.x = std::fabs(size.x) <= kFlatExtent ? 1.0f : m_openingProvider->getWidth() / size.x;
        scale.z = std::fabs(size.z) <= kFlatExtent ? 1.0f : m_openingProvider->getHeight() / size.z;
    }
    // An opening of zero width or height would leave the filling without a body to invert.
    if (scale.x == 0.0f)
        scale.x = 1.0f;
    if (scale.z == 0.0f)
        scale.z = 1.0f;
    setPlacementData(CPlacement(placement.m_location, placement.m_direction, scale));
    Ogre::Vector3 position;
    if (m_openingProvider->getFillingCentralPos(position))
        moveTo(position, getCurrentOper() == EOper_JoinedFollower);
    onPlacementChanged();
}

// The result tells whether the model loaded; the plan symbol is set up either way. The model comes
// first because, for a door or window, initRepresentItem2D looks at the model item to see whether
// its mesh is missing.
bool COpenFilling::initRepresentations(const std::string& meshName, const CPlacement& meshPlacement,
                                       const std::string& planSymbol, float scale) {
    bool loaded = false;
    if (CRepresentation* model = createRepresentation(MODEL_VIEW, 1.0f)) {
        loaded = initRepresentItem3D(model, meshName, Ogre::MeshPtr(), meshPlacement, true);
        if (loaded)
            setMaterials();
    }
    if (CRepresentation* plan = createRepresentation(PLAN_VIEW, scale))
        initRepresentItem2D(plan, planSymbol);
    return loaded;
}

void COpenFilling::rememberLocationInOpening() {}

bool COpenFilling::isOpenedOrTransparent() const { return true; }

bool COpenFilling::setOpenedOrTransparent(bool) { return false; }

} // namespace zelkcore

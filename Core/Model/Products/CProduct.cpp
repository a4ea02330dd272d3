#include "Core/Model/Products/CProduct.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

CProduct::CProduct(CSpatialStructure* parent, bool newGuid) : CRoot(newGuid), m_pParent(parent) {}

CProduct::~CProduct() { m_pParent = nullptr; }

bool CProduct::isKindOf(EClassIdentification classId) const { return classId == ECI_Product || CRoot::isKindOf(classId); }

EClassIdentification CProduct::getClassId() const { return ECI_Product; }

// ---- Tree and identity -----------------------------------------------------------------------

void CProduct::setParent(CSpatialStructure* parent) { m_pParent = parent; }

void CProduct::eq(const CProduct* other) {
    if (!other || other == this)
        return;
    setParent(other->m_pParent);
    m_2DBound = other->m_2DBound;
    m_viewBounds[0] = other->m_viewBounds[0];
    m_viewBounds[1] = other->m_viewBounds[1];
    makeSameAs(other, true);
    m_representations.copyFromRepresentations(other->m_representations);
}

void CProduct::makeSameAs(const CProduct* other, bool withPlacement) {
    if (!other || other == this)
        return;
    if (withPlacement) {
        m_placement.m_location = other->m_placement.m_location;
        m_placement.m_direction = other->m_placement.m_direction;
        m_placement.m_scale = other->m_placement.m_scale;
        noteGeometryChange();
    }
    m_optionFlags = other->m_optionFlags;
    noteMembershipChange();
    m_customName = other->m_customName;
    m_image2DOpacity = other->m_image2DOpacity;
    m_representations.copyDrawingParamsFromRepresentations(other->m_representations);
    m_representations.copyPersistentFlagsFromRepresentations(other->m_representations);
}

CObjPointer<CProduct> CProduct::clone() const {
    CObjPointer<CProduct> copy(new CProduct(m_pParent, true));
    copy->eq(this);
    return copy;
}

void CProduct::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CProduct::visitHierarchy(CVisitor* visitor, CVisitor::Behaviour, int) { visit(visitor, CVisitor::kVisitAlone); }

int CProduct::getInstanceSortingWeight() const { return 0; }

bool CProduct::skipWhileExport() const { return false; }

// ---- Roles -----------------------------------------------------------------------------------

CLightOwner* CProduct::asLightOwner() { return nullptr; }
const CLightOwner* CProduct::asLightOwner() const { return nullptr; }
CPanelHost* CProduct::asPanelHost() { return nullptr; }
const CPanelHost* CProduct::asPanelHost() const { return nullptr; }
CRoomObject* CProduct::asRoomObject() { return nullptr; }
const CRoomObject* CProduct::asRoomObject() const { return nullptr; }
CGlueableObject* CProduct::asGlueableObject() { return nullptr; }
const CGlueableObject* CProduct::asGlueableObject() const { return nullptr; }
CProduct* CProduct::getOperationRoot() { return this; }
const CProduct* CProduct::getOperationRoot() const { return this; }

// ---- Events ----------------------------------------------------------------------------------

void CProduct::afterInsertEvent(CViewResourcer*) {
    invalidateModel();
    m_representations.loadExternalResources();
}

void CProduct::beforeRemoveEvent() {
    invalidateDependentModels();
    if (m_pParent && getRefCount() > 0 && (isKindOf(ECI_Element) || isKindOf(ECI_SpatialStructure)))
        m_pParent->reconnectBoundMeasurements(CObjPointer<CProduct>(this));
}

void CProduct::setupViewContextEvent(CViewContext*) {}
void CProduct::destroyScene() {}
void CProduct::removeAllLights() {}

// ---- Placement queries that refuse -----------------------------------------------------------

bool CProduct::hasSameAdditionalTransformForViews() const { return true; }
int CProduct::moveXYControlTo(int, const CXPoint&, CView2DBaseResourcer*) { return -1; }
int CProduct::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view, bool) {
    return moveXYControlTo(handle, point, view);
}
bool CProduct::forceIndependentRotation() const { return false; }
bool CProduct::canRotate() const { return false; }
bool CProduct::canPitch() const { return false; }
bool CProduct::canRotateInEV() const { return false; }
bool CProduct::canFlipXY() const { return false; }
bool CProduct::flipX() { return false; }
bool CProduct::flipY() { return false; }
bool CProduct::canFlipSides() const { return false; }
bool CProduct::flipSides() { return false; }

// ---- Representations -------------------------------------------------------------------------

CRepresentation* CProduct::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = m_representations.createRepresentation(view, scale);
    if (!representation)
        return nullptr;
    // Their elevations draw each of their two sides (or, for a roof side, its outer and inner
    // faces) by settings of its own.
    if (view == ELEVATION_VIEW && (isKindOf(ECI_Opening) || isKindOf(ECI_Wall) || isKindOf(ECI_RoofSide)))
        while (representation->getDrawingInfosCount() < 2)
            representation->addDrawingInfo();
    redefineInitialDrawSettings(view);
    return representation;
}

void CProduct::updateRepresentation(IfcGeometricProjectionEnum) {}
void CProduct::updateAllRepresentation() {}

bool CProduct::get2DRepresentationItem(Representation2DItem& record) const {
    const CRepresentation* plan = m_representations.getFirstRepresentation(PLAN_VIEW);
    if (!plan || record.index >= plan->getItems().size() || !plan->getItems()[record.index])
        return false;
    record.item = plan->getItems()[record.index];
    return true;
}

bool CProduct::set2DRepresentationItem(const Representation2DItem& record) {
    CRepresentation* plan = m_representations.getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return false;
    plan->removeItemAt(record.index, false);
    plan->insertItemAt(record.item, record.index);
    invalidate2DBoundBox();
    return true;
}

void CProduct::setPlanView2DFlips(uint32_t flips) {
    constexpr uint32_t mirrors = CRepresentItem::kMirrorX | CRepresentItem::kMirrorY | CRepresentItem::kSwapXY;
    if (const CRepresentation* plan = m_representations.getFirstRepresentation(PLAN_VIEW))
        for (const auto& item : plan->getItems())
            if (item && !item->isAutomatic())
                item->setFlags((item->getFlags() & ~mirrors) | (flips & mirrors));
    setStateFlags(SF_PlanDrawingChanged);
}

int CProduct::getLabelMode() const { return -1; }
bool CProduct::setLabelMode(int) { return false; }

// ---- Operations ------------------------------------------------------------------------------

void CProduct::beginOper(int oper, COperationData* data) {
    if (data && getRefCount() > 0) {
        // The data keeps its own reference; this one only spans the two calls.
        const CObjPointer<CProduct> self(this);
        if (oper == EOper_Dependent && m_currentOper != EOper_Dependent)
            data->endOperateWithProduct(self);
        data->beginOperateWithProduct(self);
    }
    if (m_currentOper != EOper_Dependent) {
        setStateFlags(SF_OperationStateChanged);
        m_currentOper = oper;
    }
    setAutoOperForBindedMeasurement(true);
    if (m_currentOper != EOper_None && m_pParent && m_pParent->isKindOf(ECI_Group) &&
        m_pParent->getCurrentOper() == EOper_None)
        m_pParent->beginOper(EOper_GroupOfMember, nullptr);
}

void CProduct::endOper(COperationData*) {
    setStateFlags(SF_OperationStateChanged);
    m_currentOper = EOper_None;
    setAutoOperForBindedMeasurement(false);
    if (m_pParent && m_pParent->isKindOf(ECI_Group) && m_pParent->getCurrentOper() == EOper_GroupOfMember)
        m_pParent->endOper(nullptr);
    setStateFlags(SF_PlanDrawingChanged);
}

void CProduct::setAutoOperForBindedMeasurement(bool begin) {
    if (!m_pParent)
        return;
    // Each step may change the list, so it is read again by index.
    for (size_t i = 0; i < m_pParent->getAuxiliaryProducts().size(); ++i) {
        const CObjPointer<CProduct> product = m_pParent->getAuxiliaryProducts()[i];
        if (!product || product.get() == this || !product->isKindOf(ECI_Measurement))
            continue;
        const int oper = product->getCurrentOper();
        if ((begin && oper != EOper_None) || (!begin && oper != EOper_ByBoundMeasurement))
            continue;
        auto* measurement = static_cast<CMeasurement*>(product.get());
        if (measurement->getOptionFlags() & CMeasurement::OF_OperationDimension)
            continue;
        bool bound = false;
        for (const CMeasurementLimit& limit : measurement->getMeasurementLimits())
            bound = bound || limit.getProduct().get() == this;
        if (!bound)
            continue;
        if (begin)
            measurement->beginOper(EOper_ByBoundMeasurement, nullptr);
        else
            measurement->endOper(nullptr);
    }
}

// ---- Plan ------------------------------------------------------------------------------------

void CProduct::drawLabels(CX2DContext*, CView2DBaseResourcer*) {}

void CProduct::pickXYHandle(PickingParameterStruct& params) { params.handle = -1; }
int CProduct::pickXYContourNearestHandle(const CXPoint&, float, CView2DBaseResourcer*) { return -1; }
int CProduct::insertXYControlTo(int, const CXPoint&) { return -1; }
void CProduct::removeXYControl(int) {}

CXPoint CProduct::getXYHandleLocation(int) const { return CXPoint(getLocation().x, getLocation().y); }

bool CProduct::gluingSnapToElement(float distance, bool force, Ogre::Vector3* offset) {
    if (CGlueableObject* glueable = asGlueableObject())
        return glueable->gluingSnapToElement(distance, force, offset);
    if (offset)
        *offset = Ogre::Vector3::ZERO;
    return false;
}

bool CProduct::collectStartPointsForSnapingToBaseMetric(int, CView2DBaseResourcer*, std::vector<CXPoint>&) {
    return false;
}

bool CProduct::getRotateHandlePointPosition(float lineLength, CXPoint& point) const {
    if (!canRotate() || isKindOf(ECI_Panel))
        return false;
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    if (!(bound.size.width > 0.0f) || !(bound.size.height > 0.0f))
        return false;
    point = m_placement.LPtoGP(
        CXPoint(bound.origin.x + bound.size.width / 2.0f, bound.origin.y + bound.size.height + lineLength));
    return true;
}

bool CProduct::getRotatingCenterPosition(CXPoint& point) const {
    if (!canRotate() || isKindOf(ECI_Panel))
        return false;
    point = CXPoint(getLocation().x, getLocation().y);
    return true;
}

// ---- Grouping, gluing, resize types ----------------------------------------------------------

bool CProduct::canBeGrouped() const { return false; }
bool CProduct::canBeGlued() const { return false; }
bool CProduct::hasIndirectlyGluedElement() const { return false; }
Ogre::Vector3 CProduct::getAdjusted3DMoveDelta(const Ogre::Vector3& delta) { return delta; }
int CProduct::getLampType() const { return 0; }

EResizeType CProduct::getLengthResizeType() const {
    return static_cast<EResizeType>((m_optionFlags & OF_LengthResizeTypeMask) >> 13);
}

void CProduct::setLengthResizeType(EResizeType type) {
    m_optionFlags = (m_optionFlags & ~uint64_t(OF_LengthResizeTypeMask)) |
                    ((static_cast<uint64_t>(type) << 13) & OF_LengthResizeTypeMask);
    invalidate2DBoundBox();
}

EThicknessResizeType CProduct::getThicknessResizeType() const {
    return static_cast<EThicknessResizeType>((m_optionFlags & OF_ThicknessResizeTypeMask) >> 21);
}

void CProduct::setThicknessResizeType(EThicknessResizeType type) {
    m_optionFlags = (m_optionFlags & ~uint64_t(OF_ThicknessResizeTypeMask)) |
                    ((static_cast<uint64_t>(type) << 21) & OF_ThicknessResizeTypeMask);
    invalidate2DBoundBox();
}

// ---- Visibility and look ---------------------------------------------------------------------

bool CProduct::isVisible() const {
    if (m_optionFlags & OF_Hidden)
        return false;
    return m_pParent ? m_pParent->isVisible() : true;
}

bool CProduct::isLocked() const {
    const CProduct* outermost = this;
    while (outermost->m_pParent && outermost->m_pParent->isKindOf(ECI_Group))
        outermost = outermost->m_pParent;
    if (outermost->m_optionFlags & OF_Locked)
        return true;
    return outermost->m_pParent ? outermost->m_pParent->isLocked() : false;
}

void CProduct::setLocked(bool locked) {
    if (m_pParent && m_pParent->isKindOf(ECI_Group)) {
        m_pParent->setLocked(locked);
    } else if (((m_optionFlags & OF_Locked) != 0) != locked) {
        m_optionFlags ^= OF_Locked;
        noteMembershipChange();
        setProjectChangedFlags(0x4);
    }
    if (const CProject* project = getProject(); project && project->getFadeLockedObjectsIn2D())
        setStateFlags(SF_PlanDrawingChanged);
}

bool CProduct::isCullingOff() const { return false; }
bool CProduct::setCullingOff(bool) { return false; }
bool CProduct::canDrawShape() const { return true; }
bool CProduct::canHatchShape() const { return false; }
CXText* CProduct::getText() { return nullptr; }
void CProduct::onTextChanged() { setStateFlags(SF_PlanDrawingChanged); }
void CProduct::bindMeasurement(CMeasurement*) {}

// ---- Elevation view --------------------------------------------------------------------------

bool CProduct::pickXYProductInElevationView(const CXPoint&, CObjPointer<CProduct>&, CView2DBaseResourcer*, float) {
    return false;
}
int CProduct::moveXYControlToInElevationView(int, const CXPoint&, CView2DBaseResourcer*) { return -1; }
CXPoint CProduct::getXYHandleLocationInElevationView(int, CView2DBaseResourcer*) const { return CXPoint(0.0f, 0.0f); }
int CProduct::pickXYHandleInElevationView(PickingParameterStruct&, CView2DBaseResourcer*) { return -1; }
bool CProduct::selectByBoundsInElevationView(const CXRect&, const CXPoint&, CView2DBaseResourcer*) { return false; }
void CProduct::flipAroundPt(const CXPoint&, CView2DBaseResourcer*) {}
void CProduct::updateViewBindingPlane(CView2DBaseResourcer*) {}

// ---- Automatic representation ----------------------------------------------------------------

CRepresentItem* CProduct::getAutoRepresentationItem(IfcGeometricProjectionEnum) { return nullptr; }
int CProduct::getAutoRepresentationUsage(IfcGeometricProjectionEnum) const { return 0; }
bool CProduct::setAutoRepresentationUsage(IfcGeometricProjectionEnum, int) { return false; }
bool CProduct::drawAutoRepresentationItem(CX2DContext*, CView2DBaseResourcer*) { return false; }
bool CProduct::canUseAutoRepresentation(IfcGeometricProjectionEnum, int usage) const { return usage == 0; }

// ---- Project links ---------------------------------------------------------------------------

CProject* CProduct::getProject() const {
    const CProduct* top = this;
    while (top->m_pParent)
        top = top->m_pParent;
    return top == this ? nullptr : top->getProject();
}

CBuildingStorey* CProduct::getMyBuildingStorey() const { return m_pParent ? m_pParent->getMyBuildingStorey() : nullptr; }

CSite* CProduct::getSite() const {
    const CProduct* top = this;
    while (top->m_pParent)
        top = top->m_pParent;
    return top->isKindOf(ECI_Site) ? static_cast<CSite*>(const_cast<CProduct*>(top)) : nullptr;
}

CSelection* CProduct::getProjectSelection() const {
    CProject* project = getProject();
    return project ? project->getSelection() : nullptr;
}

CCommands* CProduct::getCommands(bool undoable) const {
    const CProject* project = getProject();
    return project ? project->getCommands(undoable) : nullptr;
}

CSceneManager* CProduct::getSceneManager() const {
    const CProject* project = getProject();
    return project ? project->getSceneManager() : nullptr;
}

Ogre::SceneManager* CProduct::getOgreSceneManager() const {
    const CProject* project = getProject();
    return project ? project->getOgreSceneManager() : nullptr;
}

CLightVisibilityDatabase* CProduct::getLVDB() const {
    const CProject* project = getProject();
    return project ? project->getLVDB() : nullptr;
}

void CProduct::invalidateAllVisibilityVolumes() {
    if (CProject* project = getProject())
        project->invalidateAllVisibilityVolumes();
}

float CProduct::getMyStoreyHeight() const {
    if (const CBuildingStorey* storey = getMyBuildingStorey())
        return storey->getHeight();
    if (const CProject* project = getProject())
        return project->getDefaultStoreyHeight();
    return 3.0f;
}

void CProduct::setProjectChangedFlags(uint32_t bits) const {
    if (CProject* project = getProject())
        project->addChangedFlags(bits);
}

bool CProduct::isIndirectParent(const CProduct* product) const {
    for (const CProduct* p = product ? product->m_pParent : nullptr; p; p = p->m_pParent)
        if (p == this)
            return true;
    return false;
}

bool CProduct::isSiteOnly() const {
    return isKindOf(ECI_Compass) || isKindOf(ECI_Camera) || isKindOf(ECI_MovieTrack);
}

// ---- Dimensions ------------------------------------------------------------------------------

void CProduct::addOperMeasurements(CView2DBaseResourcer*, int) {}

void CProduct::addOperMeasureForPoints(int first, int second, float distance, CView2DBaseResourcer* view) {
    CSpatialStructure* structure = getParent();
    const int count = getMeasurementPointsCount();
    if (!view || !structure || first < 0 || second < 0 || first >= count || second >= count)
        return;
    const Ogre::Vector3 at = get3DTransform(this, structure) * getMeasurementPointAt(first);
    const CViewContext* context = view->getViewContext();
    // Without a context the dimension is laid out for the common 1:100 plan.
    const float scale = context && context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(structure, CXPoint(at.x, at.y), scale, PLAN_VIEW);
    if (!dimension || !dimension->getLimit(0) || !dimension->getLimit(1))
        return;
    dimension->getLimit(0)->setProductBinding(this, first);
    dimension->getLimit(1)->setProductBinding(this, second);
    if (structure->hasMeasurementWithPoints(dimension.get()))
        return;
    dimension->updateSpatialPoints(true);
    dimension->setDistToLine(distance);
    dimension->setOperationalColors();
    dimension->updateText(view);
    view->addOperMeasurement(dimension);
}
void CProduct::addAutoMeasurements(CView2DBaseResourcer*) {}
void CProduct::addAutoMeasurementsInEV(CView2DBaseResourcer*) {}

int CProduct::canHasAutoMeasurment() const {
    if (isKindOf(ECI_Wall))
        return 1;
    if (isKindOf(ECI_Opening))
        return 3;
    return 0;
}

int CProduct::getMeasurementPointsCount() const { return 0; }
int CProduct::getFirstBindingIndex(IfcGeometricProjectionEnum) const { return -1; }
int CProduct::getLastBindingIndex(IfcGeometricProjectionEnum) const { return -1; }
Ogre::Vector3 CProduct::getMeasurementPointAt(int) const { return Ogre::Vector3::ZERO; }
bool CProduct::isEVAuxProduct() const { return false; }
bool CProduct::isEVProduct(int) const { return false; }
bool CProduct::isProductDrawingInEV() const { return false; }
bool CProduct::isMovedOrResizedByMeasurement() const { return getMeasurementPointsCount() > 0; }

// ---- Gluing and contour editing --------------------------------------------------------------

bool CProduct::collectSelfAndAllGluedProducts(std::vector<CObjPointer<CProduct>>& products) {
    for (const auto& product : products)
        if (product.get() == this)
            return false;
    products.emplace_back(this);
    return true;
}

void CProduct::createContourEditorHelper(CView2DBaseResourcer*) {}
void CProduct::destroyContourEditorHelper() {}
float CProduct::getContourFlatnessHeight() const { return -1.0f; }
float CProduct::getContourFlatnessAngle() const { return -1.0f; }
float CProduct::getContourFlatnessKoef() const { return -1.0f; }
void CProduct::setContourFlatnessKoef(float) {}
void CProduct::updateDependentProperties() {}
void CProduct::redefineInitialDrawSettings(IfcGeometricProjectionEnum) {}
int CProduct::calculateResizedRect(int, const CXRect&, const CXPoint&, CXRect&) { return -1; }

// ---- Names -----------------------------------------------------------------------------------

void CProduct::setCustomName(const std::string& name) {
    changeSortKey([&] { m_customName = name; });
    if (isKindOf(ECI_Text))
        onTextChanged();
    setProjectChangedFlags(0x4);
}

std::string CProduct::getTitleName() const { return m_customName; }

void CProduct::changeSortKey(const std::function<void()>& change) {
    // A product nothing holds is in no list, and a reference taken here would delete it.
    CSpatialStructure* parent = m_pParent;
    if (!parent || getRefCount() == 0) {
        change();
        return;
    }
    const CObjPointer<CProduct> self(this);
    const bool wasListed = parent->tmpRemoveProduct(self);
    change();
    if (wasListed)
        parent->tmpInsertProduct(self);
}

// ---- State changes ---------------------------------------------------------------------------

void CProduct::setVisible(bool visible) {
    if (((m_optionFlags & OF_Hidden) == 0) == visible)
        return;
    m_optionFlags ^= OF_Hidden;
    noteMembershipChange();
    CVisibilityChangedVisitor visitor;
    visitHierarchy(&visitor, CVisitor::kAfterChildren, -1);
    invalidateDependentModels();
    setProjectChangedFlags(0x4);
}

void CProduct::setJustDuplicated(bool mark) {
    if (!isKindOf(ECI_Wall) && !isKindOf(ECI_RoomSlab))
        return;
    if (mark == isJustDuplicated())
        return;
    m_optionFlags ^= OF_JustDuplicated;
    noteMembershipChange();
    invalidateDependentModels();
}

void CProduct::onSelectionChanged(bool selected) {
    if (!selected && isJustDuplicated() && (isKindOf(ECI_Wall) || isKindOf(ECI_RoomSlab)) && m_currentOper == EOper_None)
        if (const CProject* project = getProject(); project && !project->isOperationInProgress())
            setProjectChangedFlags(0x100);
    if (selected)
        setStateFlags(SF_Selected | SF_ChangedForUpdate);
    else {
        clearStateFlags(SF_Selected | SF_ClearedBySelectionChange | SF_ViewBoundsInvalid);
        setStateFlags(SF_ChangedForUpdate);
    }
    clearStateFlags(SF_ClearedBySelectionChange);
    setStateFlags(SF_ViewBoundsInvalid);
    markEnclosingGroupsChanged();
}

void CProduct::onChildPlacementChanged() {
    if (hasStateFlags(SF_Selected))
        markEnclosingGroupsChanged();
}

void CProduct::onHandleMoved() {
    if (hasStateFlags(SF_Selected) && hasHandles())
        setProjectChangedFlags(0x200);
}

void CProduct::markEnclosingGroupsChanged() {
    for (CSpatialStructure* p = m_pParent; p && p->isKindOf(ECI_Group); p = p->getParent())
        p->setStateFlags(SF_ChangedForUpdate);
}

void CProduct::invalidate3DSelectionBoxForSelf() {
    if (!hasStateFlags(SF_Selected))
        return;
    if (CSelection* selection = getProjectSelection())
        selection->invalidate3DSelectionBoxFor(this);
}

void CProduct::markAutoRepresentationAsValid() { clearStateFlags(SF_3DRepresentationInvalid); }

unsigned CProduct::getTrianglesCount() {
    class TriangleCounter : public CFallbackVisitor {
    public:
        void fallbackVisit(CProduct* product, Flags) override {
            if (const CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item)
                        m_count += item->getTrianglesCount();
        }
        unsigned m_count = 0;
    } counter;
    visitHierarchy(&counter, CVisitor::kAfterChildren | CVisitor::kSkipAuxiliaryProducts, -1);
    return counter.m_count;
}

// ---- Sizes -----------------------------------------------------------------------------------

float CProduct::getWidth() const { return get2DBound().size.width; }
float CProduct::getHeight() const { return 0.0f; }
float CProduct::getDepth() const { return get2DBound().size.height; }
float CProduct::getSortHeight() const { return m_sortHeight; }
bool CProduct::_setWidth(float) { return false; }
bool CProduct::_setHeight(float) { return false; }
bool CProduct::_setDepth(float) { return false; }
float CProduct::getThickness() const { return 0.0f; }
bool CProduct::setThickness(float) { return false; }
float CProduct::getElevation() const { return getLocation().z; }
void CProduct::setElevation(float) {}
bool CProduct::isElevationLocked() const { return (m_optionFlags & OF_ElevationLocked) != 0; }

unsigned CProduct::getSizeLock() const {
    unsigned axes = EAC_None;
    if (!(m_optionFlags & OF_WidthMayChange))
        axes |= EAC_Width;
    if (!(m_optionFlags & OF_DepthMayChange))
        axes |= EAC_Depth;
    if (!(m_optionFlags & OF_HeightMayChange))
        axes |= EAC_Height;
    return axes;
}

void CProduct::setSizeLock(unsigned axes) {
    const auto apply = [&](unsigned axis, uint64_t mayChange) {
        if (axes & axis)
            m_optionFlags &= ~mayChange;
        else
            m_optionFlags |= mayChange;
    };
    apply(EAC_Width, OF_WidthMayChange);
    apply(EAC_Depth, OF_DepthMayChange);
    apply(EAC_Height, OF_HeightMayChange);
    setStateFlags(SF_PlanDrawingChanged);
}

unsigned CProduct::getComponentsAffectedByChange(unsigned axes) const {
    if (isLocked())
        return EAC_None;
    unsigned affected = axes;
    if (m_optionFlags & OF_KeepProportions) {
        unsigned group = EAC_None;
        switch (getClassId()) {
        case ECI_RoomSlab:
        case ECI_Column:
        case ECI_SlabOpening:
        case ECI_Image: group = EAC_Width | EAC_Depth; break;
        case ECI_Opening:
        case ECI_WallPanel:
        case ECI_Sprite: group = EAC_Width | EAC_Height; break;
        case ECI_Furniture:
        case ECI_PathBasedBlock: group = EAC_All; break;
        default: break;
        }
        if (group & axes)
            affected = group;
    }
    const unsigned locked = getSizeLock();
    return (affected & locked) ? EAC_None : affected;
}

bool CProduct::setWidth(float width) { return setSize(EAC_Width, width); }
bool CProduct::setHeight(float height) { return setSize(EAC_Height, height); }
bool CProduct::setDepth(float depth) { return setSize(EAC_Depth, depth); }

bool CProduct::setSize(unsigned axis, float size) {
    // A size that is not a number would spread through the ratio to the other axes.
    if (!std::isfinite(size))
        return false;
    const unsigned affected = getComponentsAffectedByChange(axis);
    if (affected == EAC_None)
        return false;
    const auto get = [this](unsigned a) {
        return a == EAC_Width ? getWidth() : a == EAC_Depth ? getDepth() : getHeight();
    };
    const auto set = [this](unsigned a, float value) {
        return a == EAC_Width ? _setWidth(value) : a == EAC_Depth ? _setDepth(value) : _setHeight(value);
    };
    const float old = get(axis);
    if (std::fabs(size - old) <= 0.0001f)
        return true;
    if (!set(axis, size))
        return false;
    if (axis == EAC_Width)
        m_optionFlags &= ~uint64_t(OF_LastSizeChangeNotWidth);
    else
        m_optionFlags |= OF_LastSizeChangeNotWidth;
    const float ratio = std::fabs(old) <= 0.00001f ? 1.0f : size / old;
    // The other axes follow in the order width, depth, height.
    for (unsigned other : {unsigned(EAC_Width), unsigned(EAC_Depth), unsigned(EAC_Height)})
        if (other != axis && (affected & other))
            set(other, get(other) * ratio);
    return true;
}

bool CProduct::scaleWithRatio(float ratio, unsigned axes) {
    const unsigned affected = getComponentsAffectedByChange(axes);
    bool changed = false;
    if (affected & EAC_Width)
        changed |= _setWidth(getWidth() * ratio);
    if (affected & EAC_Depth)
        changed |= _setDepth(getDepth() * ratio);
    if (affected & EAC_Height)
        changed |= _setHeight(getHeight() * ratio);
    return changed;
}

// ---- Change handling -------------------------------------------------------------------------

void CProduct::onPlacementChanged() {
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
    onHandleMoved();
}

void CProduct::updateSceneNodePlacement() {}
bool CProduct::hasHandles() const { return false; }

void CProduct::invalidateModel() {
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
}

void CProduct::invalidateDependentModels() {}

void CProduct::invalidateAutoRepresentation(bool invalid) {
    if (invalid)
        setStateFlags(SF_AutoRepresentationInvalid | SF_PlanDrawingChanged);
    else
        clearStateFlags(SF_AutoRepresentationInvalid);
}

void CProduct::invalidateLevelPlan() {
    if (CBuildingStorey* storey = getMyBuildingStorey())
        storey->invalidateLevelPlanDueTo(this);
}

void CProduct::updateRepresentation2DBounds(IfcGeometricProjectionEnum) {}
void CProduct::setDetailsURL(const std::string&) {}

bool CProduct::get2DBoundInEV(CXRect&, CView2DBaseResourcer*) const { return false; }
bool CProduct::doesProductHaveRectDots(IfcGeometricProjectionEnum) const { return false; }
bool CProduct::doesProductHaveContourDots(IfcGeometricProjectionEnum) const { return false; }
float CProduct::getMinResizedRectSize() const { return 0.0095f; }
float CProduct::getMaxResizedRectSize() const { return 100.0f; }

} // namespace zelkcore

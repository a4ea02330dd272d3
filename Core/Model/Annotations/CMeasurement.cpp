#include "Core/Model/Annotations/CMeasurement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <cmath>

namespace zelkcore {

namespace {

// A copy that edits of the original do not reach.
std::shared_ptr<CXText> copyText(const CXText& text) {
    auto copy = std::make_shared<CXText>();
    copy->setAttributedString(text.getAttributedString());
    copy->setTextContainerSize(text.getTextContainerSize());
    return copy;
}

} // namespace

CMeasurement::CMeasurement(CSpatialStructure* parent, bool newGuid)
    : CScaleDependentProduct(parent, newGuid), m_limits(2), m_text(std::make_shared<CXText>()) {
    setOption(OF_ShowValueLabel | OF_ShowTextNote, true);
    m_text->setAttributedString(CXAttributedString(" ", getDefTextAttributes()));
    if (const CProject* project = getProject()) {
        setOption(OF_ShortExtensionLines, !project->getMeasurementDefDimensionLine());
        setOption(OF_Arrows, project->getMeasurementDefArrow());
    }
}

CMeasurement::~CMeasurement() = default;

CObjPointer<CMeasurement> CMeasurement::createEmptyMeasurement(CSpatialStructure* parent, const Ogre::Vector3& point,
                                                               float targetScale, IfcGeometricProjectionEnum view) {
    CObjPointer<CMeasurement> measurement(new CMeasurement(parent, true));
    measurement->setCurrentTargetScale(targetScale);
    for (CMeasurementLimit& limit : measurement->m_limits)
        limit.setProductBinding(point);
    // Dimensions live in the plan or on a panel of the elevation view only.
    const IfcGeometricProjectionEnum kind = view == ELEVATION_VIEW ? ELEVATION_VIEW : PLAN_VIEW;
    measurement->m_viewBinding.m_viewType = kind;
    measurement->createRepresentation(kind, 1.0f);
    measurement->invalidate2DBoundBox();
    return measurement;
}

CObjPointer<CMeasurement> CMeasurement::createEmptyMeasurement(CSpatialStructure* parent, const CXPoint& point,
                                                               float targetScale, IfcGeometricProjectionEnum view) {
    return createEmptyMeasurement(parent, Ogre::Vector3(point.x, point.y, 0.0f), targetScale, view);
}

bool CMeasurement::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Measurement || CScaleDependentProduct::isKindOf(classId);
}

EClassIdentification CMeasurement::getClassId() const { return ECI_Measurement; }

void CMeasurement::afterLoadEvent(IfcGeometricProjectionEnum view) {
    createRepresentation(m_viewBinding.m_viewType, 1.0f);
    CScaleDependentProduct::afterLoadEvent(view);
    updateText(nullptr);
}

void CMeasurement::eq(const CProduct* other) {
    CScaleDependentProduct::eq(other);
    if (!other || other == this || !other->isKindOf(ECI_Measurement))
        return;
    const auto* measurement = static_cast<const CMeasurement*>(other);
    // A copy measures the same points, but its ends are its own: bindings are not shared.
    m_limits.clear();
    for (const CMeasurementLimit& limit : measurement->m_limits) {
        CMeasurementLimit copy;
        copy.setProductBinding(limit.getPoint());
        m_limits.push_back(copy);
    }
    if (measurement->m_text)
        m_text = copyText(*measurement->m_text);
    m_textNote = measurement->m_textNote ? copyText(*measurement->m_textNote) : nullptr;
    m_distanceToLine = measurement->m_distanceToLine;
    m_offset = measurement->m_offset;
    m_outsideExtension = measurement->m_outsideExtension;
    m_labelsOutside = measurement->m_labelsOutside;
    m_measurementBehaviour = measurement->m_measurementBehaviour;
    m_viewBinding = measurement->m_viewBinding;
    invalidateShapes();
    invalidate2DBoundBox();
}

CObjPointer<CProduct> CMeasurement::clone() const {
    CObjPointer<CProduct> copy(new CMeasurement(getParent(), true));
    copy->eq(this);
    return copy;
}

void CMeasurement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CMeasurement::deleteRootEvent(CRoot* root) {
    CScaleDependentProduct::deleteRootEvent(root);
    if (!root)
        return;
    const bool all = root == this || root == getParent();
    // A freed end stays where its product last put it.
    for (CMeasurementLimit& limit : m_limits)
        if (limit.isBound() && (all || limit.getProduct().get() == root))
            limit.setProductBinding(limit.getPoint());
    invalidateShapes();
}

void CMeasurement::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    CScaleDependentProduct::deleteRootsEvent(roots);
    for (CMeasurementLimit& limit : m_limits)
        if (limit.isBound() && roots.count(limit.getProduct().get()))
            limit.setProductBinding(limit.getPoint());
    invalidateShapes();
}

void CMeasurement::afterInsertEvent(CViewResourcer* view) {
    CScaleDependentProduct::afterInsertEvent(view);
    invalidateShapes();
}

void CMeasurement::beforeRemoveEvent() {
    CScaleDependentProduct::beforeRemoveEvent();
    invalidateShapes();
}

// ---- Moving ----------------------------------------------------------------------------------

void CMeasurement::moveTo(const Ogre::Vector3& location, bool) {
    // The placement follows the ends only in the update pass, so the current one is computed.
    CAxis2Placement placement;
    CXRect bound;
    if (!updatePlacementAnd2DBound(placement, bound))
        placement = getPlacement();
    moveBy(location - placement.m_location);
}

void CMeasurement::moveBy(const Ogre::Vector3& delta) {
    for (CMeasurementLimit& limit : m_limits)
        limit.setProductBinding(limit.getPoint() + delta);
    invalidateShapes();
    onHandleMoved();
    invalidate2DBoundBox();
    clearAutoFlagWithUndo();
}

void CMeasurement::orientTo(const Ogre::Quaternion& direction) {
    if (m_limits.size() < 2)
        return;
    const Ogre::Vector3 first = m_limits[0].getPoint();
    const float length = (m_limits[1].getPoint() - first).length();
    m_limits[1].setProductBinding(first + direction * Ogre::Vector3::UNIT_X * length);
    invalidateShapes();
    invalidate2DBoundBox();
}

void CMeasurement::updateDependentProperties() { recalculatePlacement(); }

void CMeasurement::endOper(COperationData* data) {
    m_lastMovedHandle = -1;
    m_handleGuide.reset();
    m_handleFrame = CXAffineTransformStruct::IDENTITY;
    CScaleDependentProduct::endOper(data);
    updateText(data ? data->getOperatedViewResourcer() : nullptr);
}

// ---- Values ----------------------------------------------------------------------------------

void CMeasurement::setOption(uint64_t bit, bool on) {
    const uint64_t flags = getOptionFlags();
    const uint64_t wanted = on ? flags | bit : flags & ~bit;
    if (wanted == flags)
        return;
    setOptionFlags(wanted);
    invalidateShapes();
    invalidate2DBoundBox();
}

void CMeasurement::addMeasurementLimit(const CMeasurementLimit& limit) {
    m_limits.push_back(limit);
    invalidateShapes();
    invalidate2DBoundBox();
}

const CMeasurementLimit* CMeasurement::getLimit(size_t index) const {
    if (m_limits.empty())
        return nullptr;
    return &m_limits[index < m_limits.size() ? index : 0];
}

CMeasurementLimit* CMeasurement::getLimit(size_t index) {
    if (m_limits.empty())
        return nullptr;
    return &m_limits[index < m_limits.size() ? index : 0];
}

void CMeasurement::setDistToLine(float distance) {
    if (!std::isfinite(distance) || distance == m_distanceToLine)
        return;
    m_distanceToLine = distance;
    const float limit = std::fabs(distance);
    if (m_offset > limit) {
        CCommands* commands = getCommands(true);
        if (!commands)
            // Without a project there is no command to go through, and the offset must still
            // stay within the line's distance.
            m_offset = limit;
        else if (!commands->isUndoingOrRedoing())
            commands->setValueForKey(this, EPropertyKey(kOffsetKey), limit);
    }
    invalidateShapes();
    invalidate2DBoundBox();
    clearAutoFlagWithUndo();
}

void CMeasurement::setOffset(float offset) {
    if (!std::isfinite(offset))
        offset = 0.0f;
    m_offset = std::max(0.0f, std::min(std::fabs(m_distanceToLine), offset));
    invalidateShapes();
    invalidate2DBoundBox();
    clearAutoFlagWithUndo();
}

void CMeasurement::setMeasurementBehaviour(int32_t behaviour) {
    // Only an elevation dimension measures within its plane.
    if (behaviour < EMB_Horizontal || behaviour > EMB_WithinElevationPlane ||
        (behaviour == EMB_WithinElevationPlane && !isElevationDimension()))
        behaviour = EMB_Horizontal;
    if (behaviour == m_measurementBehaviour)
        return;
    m_measurementBehaviour = behaviour;
    invalidate2DBoundBox();
}

float CMeasurement::getSizeValue() const {
    const CMeasurementLimit* first = getLimit(0);
    const CMeasurementLimit* second = getLimit(1);
    if (!first)
        return 0.0f;
    const Ogre::Vector3 a = first->getPoint(), b = second->getPoint();
    switch (m_measurementBehaviour) {
    case EMB_Spatial:
        return (b - a).length();
    case EMB_WithinElevationPlane: {
        if (!isElevationDimension())
            return 0.0f;
        const Ogre::Plane& plane = m_viewBinding.m_viewPlane;
        const auto project = [&](const Ogre::Vector3& p) {
            return plane.normal.isZeroLength() ? p : p - plane.getDistance(p) * plane.normal;
        };
        return (project(b) - project(a)).length();
    }
    default:
        return Ogre::Vector2(b.x - a.x, b.y - a.y).length();
    }
}

float CMeasurement::getMeasuredDistanceForPlane(const Ogre::Vector3& normal, float* normalLength) const {
    const float length = normal.length();
    if (normalLength)
        *normalLength = length;
    const CMeasurementLimit* first = getLimit(0);
    if (!first || !(length > 0.0f))
        return 0.0f;
    const Ogre::Vector3 delta = getLimit(1)->getPoint() - first->getPoint();
    return delta.crossProduct(normal).length() / length;
}

// ---- Labels ----------------------------------------------------------------------------------

CXText* CMeasurement::getText() { return m_text.get(); }

int CMeasurement::getLabelMode() const {
    return (hasOption(OF_LabelsOnOtherSide) ? ELM_OtherSide : 0) + (hasOption(OF_ShowTextNote) ? ELM_TextNote : 0) +
           (hasOption(OF_ShowValueLabel) ? ELM_ValueLabel : 0);
}

bool CMeasurement::setLabelMode(int mode) {
    setOption(OF_ShowValueLabel, (mode & ELM_ValueLabel) != 0);
    setOption(OF_ShowTextNote, (mode & ELM_TextNote) != 0);
    setOption(OF_LabelsOnOtherSide, (mode & ELM_OtherSide) != 0);
    onTextChanged();
    return true;
}

void CMeasurement::onTextChanged() {
    for (CXText* text : {m_text.get(), m_textNote.get()})
        if (text)
            layoutLabel(*text, nullptr);
    invalidate2DBoundBox();
    clearAutoFlagWithUndo();
}

CXText* CMeasurement::getTextNote() {
    if (!m_textNote)
        m_textNote = std::make_shared<CXText>();
    return m_textNote.get();
}

std::string CMeasurement::getTextNoteString() const {
    return m_textNote ? m_textNote->getAttributedString().getUTF8string() : std::string();
}

void CMeasurement::setTextNoteString(const std::string& text) {
    if (text.empty()) {
        if (!m_textNote)
            return;
        m_textNote.reset();
        onTextChanged();
        return;
    }
    const CXTextAttributes attributes = m_text && m_text->getAttributedString().getLength() > 0
                                            ? m_text->getAttributedString().attributesAtIndex(0)
                                            : CXTextAttributes::captionAttributes(ECI_Measurement);
    getTextNote()->setAttributedString(CXAttributedString(text, attributes));
    onTextChanged();
}

float CMeasurement::getLabelFontSize() const {
    if (m_text && m_text->getAttributedString().getLength() > 0)
        return m_text->getAttributedString().getFontSize(0);
    return getDefTextAttributes().getFontSize();
}

void CMeasurement::setLabelFontSize(float size) {
    for (CXText* text : {m_text.get(), m_textNote.get()})
        if (text)
            text->editAttributedString().setFontSize(size);
    onTextChanged();
}

CXColor CMeasurement::getLabelFontColor() const {
    if (m_text && m_text->getAttributedString().getLength() > 0)
        return m_text->getAttributedString().getForegroundColor(0);
    return getDefTextAttributes().getColor();
}

void CMeasurement::setLabelFontColor(const CXColor& colour) {
    for (CXText* text : {m_text.get(), m_textNote.get()})
        if (text)
            text->editAttributedString().setForegroundColor(colour);
    onTextChanged();
}

void CMeasurement::setOperationalColors() {
    // A temporary dimension of a drag is not the user's edit: it keeps its automatic flag.
    for (CXText* text : {m_text.get(), m_textNote.get()})
        if (text)
            text->editAttributedString().setForegroundColor(CXColor::operationShapeColor());
}

CXTextAttributes CMeasurement::getDefTextAttributes() const {
    if (const CProject* project = getProject())
        return project->getMeasurementTextAttributes();
    return CXTextAttributes::captionAttributes(ECI_Measurement);
}

void CMeasurement::setDefTextAttributes(const CXTextAttributes& attributes) {
    if (CProject* project = getProject())
        project->setMeasurementTextAttributes(attributes);
}

// ---- Bindings --------------------------------------------------------------------------------

bool CMeasurement::isBoundToAnyProduct() const {
    for (const CMeasurementLimit& limit : m_limits)
        if (limit.isBound())
            return true;
    return false;
}

bool CMeasurement::hasSameBinding(const CMeasurement* other) const {
    if (!other || other->m_limits.size() != m_limits.size() || m_limits.size() < 2)
        return false;
    const auto& a = m_limits;
    const auto& b = other->m_limits;
    return (a[0].isEq(b[0]) && a[1].isEq(b[1])) || (a[0].isEq(b[1]) && a[1].isEq(b[0]));
}

bool CMeasurement::isInvalidated() const {
    if (hasStateFlags(SF_2DBoundInvalid))
        return true;
    const CProject* project = getProject();
    const bool hostsChanged = isElevationDimension() && project && (project->getChangedFlags() & 0x10020) != 0;
    for (const CMeasurementLimit& limit : m_limits) {
        const CProduct* product = limit.getProduct().get();
        if (!product)
            continue;
        if (product->hasStateFlags(SF_2DBoundInvalid) || (hostsChanged && product->asPanelHost()))
            return true;
    }
    return false;
}

void CMeasurement::updateSpatialPoints(bool absolute) {
    invalidateShapes();
    const CSpatialStructure* parent = getParent();
    for (CMeasurementLimit& limit : m_limits) {
        const CProduct* product = limit.getProduct().get();
        const int index = limit.getBindingIndex();
        if (!product || index < 0 || index >= product->getMeasurementPointsCount())
            continue;
        if (absolute) {
            limit.updateSpatialPoint(parent);
            continue;
        }
        // The first bound end carries the whole dimension along.
        const Ogre::Vector3 moved = get3DTransform(product, parent) * product->getMeasurementPointAt(index);
        const Ogre::Vector3 delta = moved - limit.getPoint();
        for (CMeasurementLimit& each : m_limits)
            each.setPoint(each.getPoint() + delta);
        break;
    }
    if (!isElevationDimension())
        return;
    const CProject* project = getProject();
    const CViewContext* context = project ? project->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context)
        return;
    // The drawing plane of the elevation view, in the parent's space.
    const Ogre::Matrix4 toParent = get3DTransform(context->getInspectedProduct(), parent) *
                                   context->getDrawMatrix().inverse();
    const Ogre::Vector3 normal = (toParent.linear() * Ogre::Vector3::UNIT_Z).normalisedCopy();
    const Ogre::Plane plane(normal, toParent * Ogre::Vector3::ZERO);
    for (const CMeasurementLimit& limit : m_limits)
        if (std::fabs(plane.getDistance(limit.getPoint())) >= 0.001f)
            return;
    m_viewBinding.m_viewPlane = plane;
    Ogre::Quaternion orientation(toParent.linear());
    orientation.normalise();
    m_viewBinding.m_viewOrientation = orientation;
    // The binding's flag says that the view is not seen from behind.
    m_viewBinding.m_flipped = context->getCurrentSide() != 0;
}

void CMeasurement::updateText(CView2DBaseResourcer* view) {
    updateSpatialPoints(true);
    validateTextPosition(view);
    invalidate2DBoundBox();
    setStateFlags(SF_ViewBoundsInvalid);
}

void CMeasurement::clearAutoFlagWithUndo() {
    if (!hasOption(OF_AutomaticDimension))
        return;
    CCommands* commands = getCommands(true);
    if (commands && !commands->isUndoingOrRedoing())
        commands->setValueForKey(this, nullptr, EPropertyKey(kAutomaticFlagKey), 0);
}

void CMeasurement::invalidateShapes() {
    m_shape.reset();
    m_pickingShape.reset();
}

void CMeasurement::setCurrentTargetScale(float scale) {
    CScaleDependentProduct::setCurrentTargetScale(scale);
    invalidateShapes();
}

bool CMeasurement::isEVAuxProduct() const { return isElevationDimension(); }
bool CMeasurement::isProductDrawingInEV() const { return isElevationDimension(); }
bool CMeasurement::hasHandles() const { return true; }

void CMeasurement::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    // New dimensions are black lines without a fill.
    if (CDrawingInfo* info = representation->getDrawingInfo(0)) {
        info->m_flags = (info->m_flags | CDrawingInfo::kStroke) & ~CDrawingInfo::kFill;
        info->m_strokeColor = CXColor::blackColor();
    }
    setStateFlags(SF_PlanDrawingChanged);
}

} // namespace zelkcore

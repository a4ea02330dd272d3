/*
 * Gathers what the inspector panes show for 2D drawings, buildings and cameras, merging each
 * property into a CMultiValue that ends up empty, single or mixed. A pane starts at
 * visitForInspector, which first stores the context the walk depends on (view kind, project) and
 * then sends the visitor over the selection or the project. The visit overloads add values product
 * by product, and a property that a product lacks is left out rather than added as a default. The
 * status getters at the end pair a gathered value with the gathered lock, so a control with
 * nothing behind it comes out disabled.
 */
#include "Core/Model/Products/CInspectorVisitors.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"

#include <OgreQuaternion.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The on/off state merges every product; the colour merges only the products with the feature
// on, but until one has it on, the colours of those without it, which the first product with it
// on then replaces.
void mergeFeature(bool on, const CXColor& colour, CMultiValue<bool>& onState, CMultiValue<CXColor>& colours) {
    // Read before addValue below, which changes the answer. Mixed counts as on, since it takes at
    // least one true to get there. Example: off/red, on/blue, off/green. Red is added, then blue
    // resets the colours and replaces it, then green is skipped because the state is now mixed.
    // The result is a mixed state with the single colour blue.
    const bool anyOnBefore = onState.isMixed() || (onState.isSingle() && onState.getValue());
    onState.addValue(on);
    if (on && !anyOnBefore) {
        colours.reset();
        colours.addValue(colour);
    } else if (on || !anyOnBefore) {
        colours.addValue(colour);
    }
}

// Gives the position of the first pattern with this name, or -1 without a manager or a match. Null
// entries are skipped but still count, so the index fits the manager's own list. Two different
// unknown names both give -1 and therefore merge as equal.
int hatchPatternIndex(const std::string& name) {
    const CHatchPatternManager* manager = CHatchPatternManager::getManager();
    if (!manager)
        return -1;
    const auto& patterns = manager->getHatchPatterns();
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] && patterns[i]->getName() == name)
            return int(i);
    return -1;
}

} // namespace

// --- Text attributes ---

void CTextAttributesMultiValue::visitTextAttributes(const CXTextAttributes& attributes) {
    // One call adds one run of text, so a single text with two fonts already turns the family
    // mixed.
    m_fontFamily.addValue(attributes.getFontFamily());
    m_fontFace.addValue(attributes.getFont().m_faceName);
    m_fontSize.addValue(attributes.getFontSize());
    m_color.addValue(attributes.getColor());
    m_bold.addValue(attributes.getTextFormatEffect(CXTextAttributes::ETFE_Bold));
    m_italic.addValue(attributes.getTextFormatEffect(CXTextAttributes::ETFE_Italic));
    m_underline.addValue(attributes.isUnderline());
    m_strikethrough.addValue(attributes.isStrikethrough());
    m_alignment.addValue(int(attributes.getAlignment()));
}

CMultiValue<bool> CTextAttributesMultiValue::getTextFormatEffect(int effect) const {
    switch (effect) {
    case CXTextAttributes::ETFE_Bold: return m_bold;
    case CXTextAttributes::ETFE_Italic: return m_italic;
    case CXTextAttributes::ETFE_Underline: return m_underline;
    case CXTextAttributes::ETFE_Strikethrough: return m_strikethrough;
    // An unknown effect gives an empty multi-value, which CControlValue reports as not enabled.
    default: return {};
    }
}

// --- 2D drawing ---

void C2DDrawingInfoCollectorVisitor::addDrawing(CProduct* product) {
    m_locked.addValue(product->isLocked());
    // Only true is ever added here, so the value is either empty or a single true: it tells that
    // at least one building element was seen and cannot become mixed.
    if (product->isKindOf(ECI_BuildingElement))
        m_isBuildingElement.addValue(true);
    // A product that cannot rotate adds nothing, so it does not turn the angle of the others
    // mixed.
    if (product->canRotate())
        m_rotation.addValue(inspectorRotationDegrees(product->getRoll()));
    if (!product->isKindOf(ECI_RoomSlab))
        m_representationLocked.addValue(product->isRepresentationLocked(m_viewKind));
    if (product->isKindOf(ECI_Furniture) || product->isKindOf(ECI_RoomSlab) || product->isKindOf(ECI_PathBasedBlock)) {
        m_representedLocked.addValue(product->isLocked());
        const int usage = product->getAutoRepresentationUsage(m_viewKind);
        // Bit 1 wins over bit 2: usage 3 gives type 1, usage 2 gives type 2, and a usage with
        // neither bit gives 0. The same 1 and 2 are passed to canUseAutoRepresentation below.
        const int type = (usage & 1) ? 1 : (usage & 2) ? 2 : 0;
        m_representationType.addValue(type);
        m_canAutoPicture.addValue(product->canUseAutoRepresentation(m_viewKind, 1));
        m_canAutoVector.addValue(product->canUseAutoRepresentation(m_viewKind, 2));
        // Opacity is gathered from type 1 products only, as a percentage: 0.5 becomes 50.
        if (type == 1)
            m_representationOpacity.addValue(product->getImage2DOpacity() * 100.0f);
    }
    // From here on only shapes that can be drawn or hatched count. Anything else leaves the
    // stroke, fill and hatch values untouched.
    if (!product->canDrawShape() && !product->canHatchShape())
        return;
    const CRepresentation* representation = product->getRepresentations().getFirstRepresentation(m_viewKind);
    const CDrawingInfo* info = representation ? representation->getDrawingInfo(0) : nullptr;
    if (!info)
        return;
    // Kept apart from m_locked because only products with drawing info reach this line. With a
    // locked shape and an unlocked product that has no shape, m_locked is mixed but m_shapeLocked
    // is a single true, so the colour controls are disabled.
    m_shapeLocked.addValue(product->isLocked());
    mergeFeature((info->m_flags & CDrawingInfo::kStroke) != 0, info->m_strokeColor, m_strokeOn, m_strokeColor);
    // Which kinds take a fill depends on the view. A product outside the list adds no on/off state
    // either, so it does not count as one with its fill off.
    const bool fillable = m_viewKind == ELEVATION_VIEW
                              ? product->isKindOf(ECI_Text) || product->isKindOf(ECI_Furniture) ||
                                    product->isKindOf(ECI_Column)
                              : product->isKindOf(ECI_Element) || product->isKindOf(ECI_SpatialStructure) ||
                                    product->isKindOf(ECI_Text);
    if (fillable)
        mergeFeature((info->m_flags & CDrawingInfo::kFill) != 0, info->m_fillColor, m_fillOn, m_fillColor);
    if (product->canHatchShape()) {
        const bool hatched = (info->m_flags & CDrawingInfo::kHatch) != 0;
        // Taken before mergeFeature adds to m_hatchOn; read afterwards, it would already include
        // this product. The pattern then follows the same rule as the colour: the first hatched
        // product throws away the patterns of the unhatched ones before it, and later unhatched
        // ones are ignored.
        const bool anyBefore = m_hatchOn.isMixed() || (m_hatchOn.isSingle() && m_hatchOn.getValue());
        mergeFeature(hatched, info->m_hatchColor, m_hatchOn, m_hatchColor);
        if (hatched && !anyBefore)
            m_hatchPattern.reset();
        if (hatched || !anyBefore)
            m_hatchPattern.addValue(hatchPatternIndex(info->m_hatchPattern));
    }
}

void C2DDrawingInfoCollectorVisitor::visit(CProduct* product, Flags) {
    addDrawing(product);
}

// Drawing values are gathered for every text visited; the text attributes only when
// visitForInspector has set m_collectTexts.
void C2DDrawingInfoCollectorVisitor::visit(CText* text, Flags) {
    addDrawing(text);
    if (!m_collectTexts)
        return;
    m_textLocked.addValue(text->isLocked());
    // The text is listed before its content is checked, so m_texts can hold one that has no
    // CXText.
    m_texts.emplace_back(text);
    const CXText* content = text->getText();
    if (!content)
        return;
    const CXAttributedString& string = content->getAttributedString();
    const uint32_t length = string.getLength();
    // An empty string has no runs to walk, but its attributes at index 0 are still read so that
    // the font controls have something to show.
    if (length == 0) {
        m_text.visitTextAttributes(string.attributesAtIndex(0));
        return;
    }
    // Steps from run to run instead of character by character. With length 10 and runs 0 to 4 and
    // 4 to 10, index goes 0, 4, 10 and the attributes are added twice.
    for (uint32_t index = 0; index < length;) {
        CXRange run;
        m_text.visitTextAttributes(string.attributesAtIndex(index, &run));
        // A run that does not move on would loop: take the next character instead.
        index = run.location + run.length > index ? run.location + run.length : index + 1;
    }
}

// Without an active 2D view and its context nothing is gathered, and the values stay as they were.
void C2DDrawingInfoCollectorVisitor::visitForInspector(CProject* project) {
    UIController* controller = project ? project->getUIController() : nullptr;
    const CView2DBaseResourcer* view = controller ? controller->getActiveView2DResourcer() : nullptr;
    if (!view || !view->getViewContext())
        return;
    // Must be set before the walk: addDrawing picks the representation and the fillable kinds by
    // it.
    m_viewKind = view->getViewKind();
    m_collectTexts = true;
    visitSelection(project);
}

// One locked and one unlocked shape make the lock mixed, and the colour stays editable. With no
// shape at all, both the lock and the colour are empty.
CControlValue<CXColor> C2DDrawingInfoCollectorVisitor::strokeColorStatus() const {
    return {m_strokeColor, m_shapeLocked.lockDisables()};
}

// A shape that cannot be filled adds its lock but no colour, so the fill can be disabled by its
// empty value even though the lock does not disable it. The hatch colour below works the same way.
CControlValue<CXColor> C2DDrawingInfoCollectorVisitor::fillColorStatus() const {
    return {m_fillColor, m_shapeLocked.lockDisables()};
}

CControlValue<CXColor> C2DDrawingInfoCollectorVisitor::hatchColorStatus() const {
    return {m_hatchColor, m_shapeLocked.lockDisables()};
}

CControlValue<std::string> C2DDrawingInfoCollectorVisitor::getFontFamily() const {
    // m_textLocked is filled only while texts are collected, and an empty lock counts as
    // disabling. Testing m_collectTexts first keeps that empty lock from deciding; the control
    // then depends on the gathered value alone. The two getters below do the same.
    return {m_text.m_fontFamily, m_collectTexts && m_textLocked.lockDisables()};
}

CControlValue<std::string> C2DDrawingInfoCollectorVisitor::getFontSubfamily() const {
    return {m_text.m_fontFace, m_collectTexts && m_textLocked.lockDisables()};
}

CControlValue<CXColor> C2DDrawingInfoCollectorVisitor::getTextColor() const {
    return {m_text.m_color, m_collectTexts && m_textLocked.lockDisables()};
}

// --- Buildings and storeys ---

void CBuildingInfoCollectorVisitor::visit(CBuilding* building, Flags flags) {
    // The walk can call this before and after the children; the second call would add the building
    // twice.
    if (flags == kVisitAfterChildren)
        return;
    // Read before the new entry is added. Every building gets an entry with its plan bound, but
    // the lock, elevation and basement thickness come from the first one only.
    const bool first = m_buildings.empty();
    m_buildings.emplace_back();
    m_buildings.back().planBounds = building->get2DBound();
    m_pBuilding = building;
    if (!first)
        return;
    m_locked.addValue(building->isLocked());
    m_elevation.addValue(building->getElevation());
    if (const CProduct* basement = building->findBasementSlab())
        m_basementSlabThickness.addValue(basement->getThickness());
}

// Relies on a building being visited before its storeys: the storey goes into the last entry, and
// only if its parent is the building that entry was made for.
void CBuildingInfoCollectorVisitor::visit(CBuildingStorey* storey, Flags flags) {
    if (flags == kVisitAfterChildren || !m_pBuilding || storey->getParent() != m_pBuilding || m_buildings.empty())
        return;
    BuildingEntry& entry = m_buildings.back();
    // Taken before the push_backs, so it is the storey's position in all three lists, which must
    // grow together. The third storey gets 2.
    const int index = int(entry.storeyTitles.size());
    entry.storeyTitles.push_back(storey->getTitleName());
    entry.levelPlans.push_back(storey->getLevelPlan(true));
    entry.levelHints.push_back(storey->getLevelHint());
    // If several storeys have the hint 0, the last one visited is kept.
    if (storey->getLevelHint() == 0)
        entry.groundStoreyIndex = index;
    if (m_pProject && m_pProject->getCurrentBuildingStorey() == storey) {
        entry.currentStoreyIndex = index;
        m_storeyLocked.addValue(storey->isLocked());
        m_storeyHeight.addValue(storey->getHeight());
        // Without a slab above, the thickness stays empty.
        if (const CBuildingSlab* above = m_pBuilding->findSlabAboveStorey(storey))
            m_slabAboveThickness.addValue(above->getThickness());
    }
}

void CBuildingInfoCollectorVisitor::visitForInspector(CProject* project) {
    m_pProject = project;
    if (!project)
        return;
    project->visitAll(this, Behaviour(57), 3);
    // The pointer serves only to match storeys to their building during the walk; the gathered
    // entries remain.
    m_pBuilding = nullptr;
}

// --- Camera controls ---

namespace {

float degrees(Ogre::Radian angle) {
    return float(angle.valueDegrees());
}

// Adds position and angles for a camera, a track node or the view's own camera alike. The pitch is
// the turn about y with its sign reversed: 30 degrees is gathered as -30.
void addCameraPose(CCameraControlsInfoCollectorVisitor& c, const Ogre::Vector3& position,
                          const Ogre::Quaternion& orientation) {
    c.m_elevation.addValue(position.z);
    const Ogre::Radian pitch = orientation.getYaw();
    c.m_pitch.addValue(-degrees(pitch));
    // The turn about z of the orientation with its pitch taken out.
    const Ogre::Quaternion unpitched = orientation * Ogre::Quaternion(-pitch, Ogre::Vector3::UNIT_Y);
    c.m_rotation.addValue(degrees(unpitched.getRoll()));
}

void addCameraParameters(CCameraControlsInfoCollectorVisitor& c, const CProject* project,
                                const AdditionalCameraParameters& parameters, const Ogre::Vector3& position,
                                const Ogre::Quaternion& orientation) {
    // Any type other than 1 is gathered as 0. Type 1 fills the field of view and leaves both ortho
    // values empty; the other types do the opposite.
    c.m_projection.addValue(parameters.m_projectionType == 1 ? 1 : 0);
    if (parameters.m_projectionType == 1) {
        c.m_fieldOfView.addValue(float(Ogre::Radian(parameters.m_fovY).valueDegrees()));
        return;
    }
    // The ortho limits are calculated by the project, so without one neither slider value can be
    // given.
    if (!project)
        return;
    // Places a value between its limits as 0 to 1: 15 within 10 to 20 gives 0.5, and 25 is clamped
    // to 1. An empty or not-a-number range gives 0 instead of dividing by zero.
    const auto fraction = [](float value, float minimum, float maximum) {
        if (!(maximum > minimum))
            return 0.0f;
        return (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum);
    };
    float minimum = 0.0f, maximum = 0.0f;
    project->calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    // Turned round, so the smallest height gives 1: a height of 15 within 10 to 30 gives 0.75. The
    // limits are then overwritten for the near clip, so this must be finished first.
    c.m_orthoHeight.addValue(1.0f - fraction(parameters.m_orthoHeight, minimum, maximum));
    project->calculateMinMaxOrthoCameraNearClip(position, orientation, minimum, maximum);
    c.m_orthoNearClip.addValue(fraction(parameters.m_orthoNearClip, minimum, maximum));
}

} // namespace

void CCameraControlsInfoCollectorVisitor::visit(CCamera* camera, Flags) {
    addCameraPose(*this, camera->getLocation(), camera->getDirection());
    addCameraParameters(*this, m_pProject, camera->getCameraParameters(), camera->getLocation(),
                        camera->getDirection());
}

void CCameraControlsInfoCollectorVisitor::visit(CUserCamera* camera, Flags flags) {
    // The cast selects the CCamera overload; without it this method would call itself without end.
    visit(static_cast<CCamera*>(camera), flags);
    const bool locked = camera->isLocked();
    // One locked camera is enough to disable these for the whole selection, unlike a gathered
    // lock, which stays editable when mixed.
    m_positionDisabled |= locked;
    m_rotationDisabled |= locked;
    m_projectionDisabled |= locked;
    m_fieldOfViewDisabled |= locked;
}

void CCameraControlsInfoCollectorVisitor::visit(CMovieTrack* track, Flags) {
    const AdditionalCameraParameters& parameters = track->getCameraParameters();
    m_projection.addValue(parameters.m_projectionType == 1 ? 1 : 0);
    if (parameters.m_projectionType == 1)
        m_fieldOfView.addValue(float(Ogre::Radian(parameters.m_fovY).valueDegrees()));
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    // -1 stands for no selected node, and the index is checked against the node count before use.
    const int64_t node = selection ? int64_t(selection->getSelMovieOpt(track)) : -1;
    if (node >= 0 && node < int64_t(track->getNodesCount())) {
        const CMovieNode& selected = track->getNodes()[size_t(node)];
        // The pose comes from the node, while projection and field of view were read from the
        // track as a whole; both are disabled while a node is selected.
        addCameraPose(*this, selected.m_position, selected.getAbsoluteLookRotation());
        m_projectionDisabled = true;
        m_fieldOfViewDisabled = true;
    }
}

void CCameraControlsInfoCollectorVisitor::visitForInspector(CProject* project) {
    m_pProject = project;
    if (!project)
        return;
    CSelection* selection = project->getSelection();
    const int count = selection->selectionCount();
    // The count test is needed because an empty selection would also satisfy 0 == 0.
    const bool allUserCameras =
        count > 0 && int(selection->getAllSelectedWithClassId(ECI_UserCamera, false).size()) == count;
    const bool oneCameraOrTrack = count == 1 && (!selection->getAllSelectedWithClassId(ECI_Camera, false).empty() ||
                                                 !selection->getAllSelectedWithClassId(ECI_MovieTrack, false).empty());
    // Several user cameras are merged, but another camera or a track counts only when it is
    // selected alone. Any other selection, such as two tracks, falls through to the camera of the
    // model view.
    if (allUserCameras || oneCameraOrTrack) {
        visitSelection(project);
        return;
    }
    const CViewContext* context = project->getViewContext(MODEL_VIEW);
    if (!context)
        return;
    // Set only once a context exists; it marks the values as the view's own, not those of a
    // selected product.
    m_fromViewContext = true;
    addCameraPose(*this, context->getCameraPosition(), context->getCameraOrientation());
    addCameraParameters(*this, project, context->getAdditionalCameraParameters(), context->getCameraPosition(),
                        context->getCameraOrientation());
}

} // namespace zelkcore

/*
 * Takes units, precision and label settings over into a project, rounds its default sizes to the
 * unit system, and sets up view cameras from the extent of the site. Loading the settings fixes
 * the metric first and adjusts the still undrawn buildings afterwards, because the rounding reads
 * the metric just set. The display setters store their value and then mark the products concerned,
 * notify them through a visitor or raise a change flag, and several also ask the interface to
 * update. The camera setup takes its limits for parallel projection from two helpers that measure
 * the site's box.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/Auto2DRepresentationImageUpdater.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Model/Units/CMetrics.h"

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Runs `action` on every product of the project that answers true to `wanted`.
template <class Wanted, class Action> void forEachProduct(CProject& project, Wanted wanted, Action action) {
    struct Visitor : CFallbackVisitor {
        Visitor(Wanted w, Action a) : m_wanted(w), m_action(a) {}
        void fallbackVisit(CProduct* product, Flags) override {
            if (m_wanted(*product))
                m_action(*product);
        }
        Wanted m_wanted;
        Action m_action;
    } visitor(wanted, action);
    project.visitAll(&visitor, CVisitor::kAfterChildren | CVisitor::kWalkCopies, -1);
}

// The command properties of the defaults that follow the unit system.
constexpr int kDefaultWallThicknessKey = 18;
constexpr int kStoreyHeightKey = 86;
constexpr int kSlabThicknessKey = 88;
constexpr int kBuildingElevationKey = 91;

// Looks at the products the storey itself lists and stops at the first wall; null entries are
// skipped. A storey with an empty list counts as one without walls.
bool hasWalls(const CSpatialStructure& storey) {
    for (const auto& product : storey.getProducts())
        if (product && product->isKindOf(ECI_Wall))
            return true;
    return false;
}

} // namespace

// Without a settings object the units and default lengths stay as they are, but the description
// and author are still cleared and the buildings still adjusted. With keepUnits the metric cannot
// change here, so the conversion of the default lengths is skipped, while precision and area label
// type are taken over all the same.
void CProject::initDefaultsFromGlobalSettings(bool keepUnits) {
    const CSettings* settings = CSettings::getSingleton();
    if (settings) {
        // The old metric is kept for comparison because setDefaultMetricIndex may leave m_metric
        // alone, for instance when just the suppression of units changes. The default lengths are
        // then not rounded again.
        const EMetric before = m_metric;
        if (!keepUnits)
            setDefaultMetricIndex(settings->APGetMeasurementUnits(), settings->APGetSuppressUnits());
        m_formattingPrecision = static_cast<EMetricPrecision>(settings->APGetFormattingPrecision());
        setDefaultAreaLabelType(settings->APGetAreaLabelType());
        if (m_metric != before) {
            m_defaultStoreyHeight = CMetrics::adjustSizeToBaseMetric(m_defaultStoreyHeight, m_metric, ADJUSTED_THICKNESS);
            m_defaultSlabThickness = CMetrics::adjustSizeToBaseMetric(m_defaultSlabThickness, m_metric, ADJUSTED_THICKNESS);
            m_defaultWallThickness = CMetrics::adjustSizeToBaseMetric(m_defaultWallThickness, m_metric, ADJUSTED_THICKNESS);
            for (float& length : m_defaultLengths)
                length = CMetrics::adjustSizeToBaseMetric(length, m_metric, ADJUSTED_THICKNESS);
        }
    }
    m_description.clear();
    // The platform does not tell the user's full name to the core, so a new project has no author.
    m_author.clear();
    adjustDefaultsToCurrentMetric(false);
}

void CProject::adjustDefaultsToCurrentMetric(bool undoable) {
    CCommands* commands = getCommands(undoable);
    if (!m_site || !commands)
        return;
    // Each value is set through the command object, and only when the unit system rounds it to
    // something else.
    const auto adjust = [this, commands](CProduct* product, int key, float value, EAdjustedSizeType kind) {
        // The comparison is exact: if the rounding turned 3.0 into 3.05, the command object would
        // get 3.05, and if it gave 3.0 back, no command would be issued.
        const float adjusted = CMetrics::adjustSizeToBaseMetric(value, m_metric, kind);
        if (adjusted != value)
            commands->setValueForKey(product, key, adjusted);
    };
    for (size_t i = 0; i < m_site->getBuildingsCount(); ++i) {
        CBuilding* building = m_site->findBuilding(i);
        // Exactly one storey is required. With two storeys, or when no building is found at the
        // index, the pointer is null and the loop goes on to the next building.
        CBuildingStorey* storey = building && building->getStoreysCount() == 1 ? building->findStorey(0) : nullptr;
        // Only a building the user has not started drawing in takes the new sizes.
        if (!storey || hasWalls(*storey))
            continue;
        adjust(storey, kStoreyHeightKey, storey->getHeight(), ADJUSTED_ELEVATION);
        for (CProduct* slab : {static_cast<CProduct*>(building->findSlabAboveStorey(storey)), building->findBasementSlab()})
            if (slab)
                adjust(slab, kSlabThicknessKey, slab->getThickness(), ADJUSTED_THICKNESS);
        adjust(building, kBuildingElevationKey, building->getLocation().z, ADJUSTED_ELEVATION);
        // No product is passed because the default wall thickness is a value of the project, not
        // of a building. This step is reached when a building has passed the test above.
        adjust(nullptr, kDefaultWallThicknessKey, m_defaultWallThickness, ADJUSTED_THICKNESS);
    }
}

// A metric beyond LAST_LENGTH_METRIC is ignored, and an unchanged pair of values causes no walk.
// Both members are stored before the visit, so a product that asks the project for its units
// meanwhile gets the new ones.
void CProject::setDefaultMetricIndex(EMetric metric, bool suppressUnits) {
    if (int(metric) > int(LAST_LENGTH_METRIC) || (metric == m_metric && suppressUnits == m_suppressUnits))
        return;
    m_metric = metric;
    m_suppressUnits = suppressUnits;
    CMetricChangedVisitor visitor;
    visitAll(&visitor, CVisitor::kAfterChildren, -1);
}

// The label type decides the text getFormattedArea returns, so the products are notified with the
// same visitor as after a change of units.
void CProject::setDefaultAreaLabelType(int type) {
    if (type == m_areaLabelType)
        return;
    m_areaLabelType = type;
    CMetricChangedVisitor visitor;
    visitAll(&visitor, CVisitor::kAfterChildren, -1);
}

// The label type picks the area, the two side lengths or both; any other type gives an empty text.
// For a size of 4 by 3, EALT_AreaAndSize yields the area, a slash, then the width 4 and the height
// 3 with a multiplication sign between them. Suppressed units drop just the WITH_UNIT flag, so the
// value is still formatted in large units.
std::string CProject::getFormattedArea(float area, const CXSize& size) const {
    const EMetricFlags unit = m_suppressUnits ? NO_METRIC_FLAGS : WITH_UNIT;
    const EMetricPrecision precision = m_formattingPrecision;
    const auto length = [&](float value) { return CMetrics::toMetricStr(value, m_metric, precision, unit | LARGE_UNITS); };
    const std::string areaText = CMetrics::toMetricStr(area, m_metric, precision, unit | AREA | LARGE_UNITS);
    const std::string sizeText = length(size.width) + " \u00d7 " + length(size.height);
    switch (m_areaLabelType) {
    case EALT_Area: return areaText;
    case EALT_Size: return sizeText;
    case EALT_AreaAndSize: return areaText + " / " + sizeText;
    default: return std::string();
    }
}

std::string CProject::getDefWallMaterialName(size_t index) const {
    return index < m_defaultWallMaterials.size() ? m_defaultWallMaterials[index].first : std::string();
}

// There are two entries, index 0 and 1, and a higher index is refused. The list grows on demand:
// setting index 1 on an empty list also creates entry 0, whose name is empty. Name and size share
// an entry, so setting one leaves the other as it was.
bool CProject::setDefWallMaterialName(size_t index, const std::string& name) {
    if (index > 1)
        return false;
    if (m_defaultWallMaterials.size() <= index)
        m_defaultWallMaterials.resize(index + 1);
    m_defaultWallMaterials[index].first = name;
    return true;
}

CXSize CProject::getDefWallMaterialSize(size_t index) const {
    return index < m_defaultWallMaterials.size() ? m_defaultWallMaterials[index].second : CXSize(0.0f, 0.0f);
}

bool CProject::setDefWallMaterialSize(size_t index, const CXSize& size) {
    if (index > 1)
        return false;
    if (m_defaultWallMaterials.size() <= index)
        m_defaultWallMaterials.resize(index + 1);
    m_defaultWallMaterials[index].second = size;
    return true;
}

// The result points into m_defaultMouldings, or is null when the slot has no default. Do not hold
// it across setDefMoulding, which may overwrite that entry or add to the list.
const CDefaultMoulding* CProject::getDefMoulding(EMouldingSlot slot) const {
    for (const CDefaultMoulding& moulding : m_defaultMouldings)
        if (moulding.getSlot() == slot)
            return &moulding;
    return nullptr;
}

// Keeps one moulding for each slot by replacing the entry with the same slot. Because of this
// getDefMoulding can stop at its first match.
void CProject::setDefMoulding(const CDefaultMoulding& moulding) {
    for (CDefaultMoulding& existing : m_defaultMouldings)
        if (existing.getSlot() == moulding.getSlot()) {
            existing = moulding;
            return;
        }
    m_defaultMouldings.push_back(moulding);
}

void CProject::setShowSlabLabels(bool show) {
    m_showSlabLabels = show;
    forEachProduct(
        *this, [](const CProduct& p) { return p.isKindOf(ECI_RoomSlab); },
        [](CProduct& p) { p.invalidate2DBoundBox(); });
    if (m_pUIController)
        m_pUIController->updateUserInterface(true, false);
}

// The lamps affected are furniture with at least one light and lamp type 3. The owner is tested
// before its lights are counted, since asLightOwner may give null.
void CProject::setShowCeilingLamps(bool show) {
    m_showCeilingLamps = show;
    forEachProduct(
        *this,
        [](const CProduct& p) {
            const CLightOwner* owner = p.asLightOwner();
            return p.isKindOf(ECI_Furniture) && owner && owner->getLightsCount() > 0 && p.getLampType() == 3;
        },
        [](CProduct& p) { p.invalidate2DBoundBox(); });
    if (m_pUIController)
        m_pUIController->updateUserInterface(true, false);
}

// No product is marked here; the change is recorded as a flag on the project itself.
void CProject::setShowEVProductsInSlice(bool show) {
    m_showEVProductsInSlice = show;
    addChangedFlags(0x100000);
    if (m_pUIController)
        m_pUIController->updateUserInterface(true, false);
}

// The early return matters because a change invalidates the 3D representation of every slab, wall
// and opening the test names. The products are just flagged here, and no mesh is built during the
// walk.
void CProject::setMeshGenerationMode(int mode) {
    if (mode == m_meshGenerationMode)
        return;
    m_meshGenerationMode = mode;
    forEachProduct(
        *this,
        [](const CProduct& p) {
            for (EClassIdentification id : {ECI_BuildingSlab, ECI_Wall, ECI_RoomSlab, ECI_SlabOpening, ECI_Opening})
                if (p.isKindOf(id))
                    return true;
            return false;
        },
        [](CProduct& p) { p.setStateFlags(CProduct::SF_3DRepresentationInvalid); });
}

void CProject::setThumbnailMode(int mode) {
    m_previewMethod = mode;
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetThumbnailMode(mode);
}

void CProject::endRedrawAfterOpening() {
    // A document counts as opened only once its automatic pictures are drawn: one that hangs
    // while drawing them stays on the settings' list of documents that failed to open.
    if (!m_openingPath.empty() && m_pUIController && (!m_imageUpdater || m_imageUpdater->getQueueSize() == 0)) {
        if (CSettings* settings = CSettings::getSingleton())
            settings->endOpenProjectPath(m_openingPath);
        m_openingPath.clear();
    }
    m_redrawAfterOpening = !m_openingPath.empty();
}

// With modelFrame the orientation follows the model's axes and is turned into the engine's;
// otherwise it is taken as an engine orientation already. Projection type 1 is perspective with
// the field of view in radians, and any other value gives a parallel projection whose height and
// near distance are kept within limits measured from the site.
void CProject::setupViewParametersForCamera(Ogre::Camera* camera, const Ogre::Vector3& position,
                                            const Ogre::Quaternion& orientation,
                                            const AdditionalCameraParameters& parameters, bool modelFrame) const {
    if (!camera)
        return;
    // Model cameras look along +X with +Z up; the engine's look along -Z with +Y up.
    Ogre::Quaternion toEngine;
    // FromAxes takes the images of X, Y and Z. The engine's right, +X, becomes the model's -Y, its
    // up, +Y, becomes +Z, and its backward +Z becomes -X, so that its viewing direction -Z lands
    // on +X.
    toEngine.FromAxes(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X);
    // Cameras stand in the scene through their node; a camera on no node keeps where it is.
    if (Ogre::SceneNode* node = camera->getParentSceneNode()) {
        node->setPosition(position);
        node->setOrientation(modelFrame ? orientation * toEngine : orientation);
    }
    if (parameters.m_projectionType == 1) {
        camera->setProjectionType(Ogre::PT_PERSPECTIVE);
        camera->setFOVy(Ogre::Radian(parameters.m_fovY));
        camera->setNearClipDistance(0.1f);
        camera->setFarClipDistance(1000.0f);
        return;
    }
    camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    float minimum = 0.0f, maximum = 0.0f;
    calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    camera->setOrthoWindowHeight(std::clamp(parameters.m_orthoHeight, minimum, maximum));
    Ogre::Quaternion modelOrientation = orientation;
    if (!modelFrame) {
        // This is the inverse of toEngine. The near clip helper takes +X of the orientation as the
        // viewing direction, so an engine orientation must be brought back to the model frame
        // first.
        Ogre::Quaternion toModel;
        toModel.FromAxes(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y);
        modelOrientation = orientation * toModel;
    }
    calculateMinMaxOrthoCameraNearClip(position, modelOrientation, minimum, maximum);
    camera->setNearClipDistance(std::clamp(parameters.m_orthoNearClip, minimum, maximum));
    camera->setFarClipDistance(parameters.m_orthoNearClip + 1000.0f);
}

// The range 1 to 100 is set first and stays in force when there is no site or its box is empty or
// infinite. Otherwise a diagonal of 30 gives heights from 0.3 to 30. The minimum never exceeds the
// maximum, as std::clamp in the caller requires.
void CProject::calculateMinMaxOrthoCameraProjectionHeight(float& minimum, float& maximum) const {
    minimum = 1.0f;
    maximum = 100.0f;
    if (!m_site)
        return;
    const Ogre::AxisAlignedBox box = m_site->getGlobalAABB(1);
    if (!box.isFinite())
        return;
    // A model without extent (a single point) would leave no range and no height to show it with.
    const float diagonal = box.getSize().length();
    // Written as a negated comparison so that a diagonal that is not a number is turned away too.
    if (!(diagonal > 0.0f) || !std::isfinite(diagonal))
        return;
    minimum = 0.01f * diagonal;
    maximum = diagonal;
}

// Measures how far the eight corners of the site's box lie along the viewing direction, and
// returns the nearest and farthest as limits. The orientation must be in the model frame, where +X
// looks forward.
void CProject::calculateMinMaxOrthoCameraNearClip(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                                  float& minimum, float& maximum) const {
    minimum = 0.1f;
    maximum = 10.0f;
    if (!m_site)
        return;
    const Ogre::AxisAlignedBox box = m_site->getGlobalAABB(1);
    if (!box.isFinite())
        return;
    const Ogre::Vector3 direction = (orientation * Ogre::Vector3::UNIT_X).normalisedCopy();
    const Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
    float nearest = 0.0f, farthest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // Corners behind the camera give negative distances, which are raised to 0.01 so that the
        // near plane stays in front of it.
        const float distance = std::max(0.01f, (corners[i] - position).dotProduct(direction));
        nearest = i == 0 ? distance : std::min(nearest, distance);
        farthest = i == 0 ? distance : std::max(farthest, distance);
    }
    minimum = nearest;
    // With the whole box behind the camera both distances are 0.01, and the range becomes 0.01 to
    // 0.1 instead of shrinking to a point.
    maximum = std::max(farthest, 0.1f);
}

} // namespace zelkcore

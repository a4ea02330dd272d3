/*
 * Replaces a wall, or a chain of walls forming an arc, with straight segments laid along a
 * recomputed arc. The start step takes the base points, thickness and precision from the selection
 * and removes the old walls inside an open undo group. Each value then goes through
 * constructArcWall, which turns the base points into m_points, and the end step builds one wall
 * between each pair of neighbouring points. m_started ties the steps together: continuing, ending
 * or abandoning does nothing unless a start succeeded. Each successful start needs one end or
 * abandon, since those close the group.
 */
#include "Core/Commands/Command/ArcWallModificator.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Limits of m_precision. The segmentation value is mapped onto this range, and precisions read
// from a wall or passed in are clamped to it.
constexpr float kMinPrecision = 0.0075f;
constexpr float kMaxPrecision = 0.075f;

} // namespace

ArcWallModificator::ArcWallModificator(CProject* project, ModificationType type, bool showPreview)
    : m_pProject(project), m_modificationType(type), m_showPreview(showPreview) {}

ArcWallModificator::~ArcWallModificator() = default;

// Closes the group without committing, which brings the removed walls back. After a finished or
// refused edit it does nothing, so it may be called at any time.
void ArcWallModificator::abandonModificationOperation() {
    if (!m_started || !m_pProject)
        return;
    m_started = false;
    m_pProject->setOperationInProgress(false);
    m_pProject->getCommands(true)->endUndoGrouping(false);
    m_pPreviewPath.reset();
    m_pMasterWall = nullptr;
    m_points.clear();
}

// Refuses silently when there is no controller, the document is read-only or the selection does
// not fit. Callers learn of it through isStarted(). The checks come before the group is opened, so
// a refusal leaves nothing to close.
void ArcWallModificator::startModificationOperation() {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    if (!controller || m_modificationType == None || controller->isReadOnly())
        return;
    CSelection* selection = m_pProject->getSelection();
    if (!selection->areAllSelectedOf(ECI_Wall))
        return;
    // Several walls are accepted only as an arc selection; any other selection must be exactly one
    // wall.
    const bool arcSelection = selection->getSelectionKind() == CSelection::ESK_ArcWall;
    if (!arcSelection && selection->selectionCount() != 1)
        return;
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    if (selected.empty() || !selected.front() || !selected.front()->isKindOf(ECI_Wall))
        return;
    CObjPointer<CWall> wall(static_cast<CWall*>(selected.front().get()));

    m_points.clear();
    if (m_showPreview)
        m_pPreviewPath = std::make_shared<CXBezierPath>();
    // The segments are made from a copy, because the wall itself is about to be removed from its
    // structure.
    CObjPointer<CProduct> master = wall->clone();
    m_pMasterWall = CObjPointer<CWall>(static_cast<CWall*>(master.get()));
    m_thickness = wall->getThickness();
    m_angleStep = 0.017453292f;

    std::vector<CObjPointer<CProduct>> walls;
    if (arcSelection && CalculateArcWall::findArcWalls(wall, walls, false, &m_basePoints)) {
        m_radius = wall->getArcRadius();
        m_precision = wall->getArcPrecision();
    } else {
        // Reached for a single straight wall, and also when no chain is found for an arc
        // selection; then just the first selected wall is replaced. Handles 0 and 2 supply the two
        // ends, and a zero angle supplies the starting height point.
        const CXPoint s = wall->getXYHandleLocation(0), e = wall->getXYHandleLocation(2);
        m_basePoints = {s, e, CalculateArcWall::findArcWallHeightPt(s, e, 0.0f)};
        m_radius = 0.0f;
        m_precision = 0.03f;
        walls = {CObjPointer<CProduct>(wall.get())};
    }
    // A precision outside the editable range (an old or damaged record) would give no sensible
    // segment count.
    if (!(m_precision >= kMinPrecision && m_precision <= kMaxPrecision))
        m_precision = std::clamp(std::isnan(m_precision) ? 0.03f : m_precision, kMinPrecision, kMaxPrecision);
    // Has to follow the clamp above, as the limit is computed from the final precision.
    m_segmentsNumber =
        CalculateArcWall::findMaxSegmentsNumber(m_basePoints.m_startPt, m_basePoints.m_endPt, m_precision, m_thickness);

    selection->deselectAll();
    m_pProject->setOperationInProgress(true);
    CCommands* commands = m_pProject->getCommands(true);
    // The group must be open before the first removal, otherwise a rollback could not restore the
    // walls.
    commands->beginUndoGrouping();
    for (const auto& product : walls)
        commands->removeProductFromSpatialStructure(product.get(), false);
    m_started = true;
}

void ArcWallModificator::continueModificationOperation(float value) {
    if (!m_started)
        return;
    m_continued = true;
    m_value = value;
    // Comes before the preview checks, so the points are up to date for the end step even when no
    // plan view is visible.
    constructArcWall();
    if (!m_showPreview || !m_pPreviewPath)
        return;
    UIController* controller = m_pProject->getUIController();
    if (!controller || !controller->getView2DPlanResourcer() || !controller->is2DPlanViewVisible())
        return;
    // The outline is kept for the plan view to show while the operation runs.
    CalculateArcWall::constructArcWallRepresentation(m_points, m_thickness, m_pPreviewPath);
    controller->updateUserInterface(true, false);
}

// Recomputes m_points and m_radius from the fixed end points and the last value. The points are
// cleared first, so a value that cannot be used leaves none from the previous call.
void ArcWallModificator::constructArcWall() {
    m_points.clear();
    // A value that is not a number gives no arc: the end step then makes nothing and the edit
    // is rolled back.
    if (!m_continued || std::isnan(m_value))
        return;
    const CXPoint& s = m_basePoints.m_startPt;
    const CXPoint& e = m_basePoints.m_endPt;
    if (m_modificationType == ChangeArcWallSegmentation) {
        const float fraction = std::clamp(m_value, 0.0f, 1.0f);
        // Linear between the limits: 0 gives 0.0075, 1 gives 0.075 and 0.5 gives 0.04125. The
        // height point is untouched, so the arc keeps its shape while its division changes.
        m_precision = (1.0f - fraction) * kMinPrecision + kMaxPrecision * fraction;
        m_segmentsNumber = CalculateArcWall::findMaxSegmentsNumber(s, e, m_precision, m_thickness);
    } else {
        // Here the value is an angle, and only the height point moves. MakeArcWall keeps the
        // segment limit set by the start step or setArcWallPrecision; EditArcWallGeometry computes
        // it again.
        m_basePoints.m_heightPt = CalculateArcWall::findArcWallHeightPt(s, e, m_value);
        if (m_modificationType == EditArcWallGeometry)
            m_segmentsNumber = CalculateArcWall::findMaxSegmentsNumber(s, e, m_precision, m_thickness);
    }
    const CalculateArcWall arc(m_basePoints, m_precision, m_thickness, m_angleStep, m_segmentsNumber);
    m_points = arc.m_points;
    m_radius = arc.m_radius;
}

// Call it after the start step, which overwrites the precision and supplies the base points used
// here. It does not recompute the points; the next value does. NaN is replaced first because
// std::clamp would pass it through: NaN gives 0.03, while 0.2 gives 0.075.
void ArcWallModificator::setArcWallPrecision(float precision) {
    m_precision = std::clamp(std::isnan(precision) ? 0.03f : precision, kMinPrecision, kMaxPrecision);
    m_segmentsNumber =
        CalculateArcWall::findMaxSegmentsNumber(m_basePoints.m_startPt, m_basePoints.m_endPt, m_precision, m_thickness);
}

void ArcWallModificator::endModificationOperation() {
    if (!m_started)
        return;
    if (m_points.empty())
        constructArcWall();
    UIController* controller = m_pProject->getUIController();
    m_pProject->setOperationInProgress(false);

    CCommands* commands = m_pProject->getCommands(true);
    CSelection* selection = m_pProject->getSelection();
    std::vector<CObjPointer<CProduct>> made;
    CSpatialStructure* structure = m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW);
    // The copy's parent must still be the current plan structure. If it is not, or there are fewer
    // than two points, nothing is made and the group below is rolled back.
    if (m_points.size() >= 2 && structure && m_pMasterWall && m_pMasterWall->getParent() == structure) {
        selection->deselectAll();
        // Five points give four arc segments; two points give one straight wall, which is stored
        // with radius 0.
        const bool arc = m_points.size() > 2;
        for (size_t i = 0; i + 1 < m_points.size(); ++i) {
            const CXPoint& p = m_points[i];
            CObjPointer<CWall> wall =
                CWall::createWallFromMaster(m_pMasterWall, structure, Ogre::Vector3(p.x, p.y, 0.0f));
            if (!wall)
                continue;
            wall->setCreationTool(arc ? 2 : 0);
            if (arc)
                wall->setArcParameters(m_radius, std::clamp(m_precision, kMinPrecision, kMaxPrecision));
            else
                wall->setArcParameters(0.0f, wall->getArcPrecision());
            commands->addProductToSpatialStructure(wall.get(), structure, false);
            // The wall was created at point i; moving its control 2 to point i + 1 makes each
            // segment end where the next one starts.
            wall->moveXYControlTo(2, m_points[i + 1], false);
            made.emplace_back(wall.get());
        }
        if (!made.empty()) {
            // The segments are joined now, inside the edit's group, so that the arc is found
            // again from them.
            if (structure->isKindOf(ECI_BuildingStorey)) {
                auto* storey = static_cast<CBuildingStorey*>(structure);
                storey->invalidateWallConnections(m_pMasterWall->getWallType());
                if (CRoomDatabase* rooms = storey->getRoomDatabase())
                    rooms->updateWallConnectionsIfRequired();
            }
            if (controller)
                controller->updateUserInterface(true, true);
            commands->retileMaterialsForJustCreatedArcWall(made);
            std::vector<CObjPointer<CProduct>> chain;
            // A single wall is selected as it is. An arc is selected only if its chain is found
            // again from the joined segments; otherwise no new selection is set.
            if (m_points.size() == 2)
                selection->setSelectedProducts(made);
            else if (CalculateArcWall::findArcWallsAfterConnection(made, chain))
                selection->setSelectedProductsAsArcWallSelection(chain);
            if (controller)
                controller->updateUserInterface(true, true);
        }
    }
    // Indexed by ModificationType, so the order must match the enum; the clamp keeps the index
    // inside the array.
    static const char* const titles[] = {"", "Make Arc Wall", "Edit Arc Wall Geometry", "Change Arc Wall Segmentation"};
    commands->setActionName(titles[std::clamp(int(m_modificationType), 0, 3)]);
    // Without new walls the group is not committed, which undoes the removal made by the start
    // step.
    commands->endUndoGrouping(!made.empty());
    m_pPreviewPath.reset();
    m_pMasterWall = nullptr;
    m_points.clear();
    m_started = false;
}

void ArcWallModificator::createArcWallFromWall(CProject* project, const CObjPointer<CWall>& wall, float angle,
                                               float precision) {
    if (!project || !wall)
        return;
    CSelection* selection = project->getSelection();
    selection->deselectAll();
    // The start step reads its wall from the selection, so the caller's selection is replaced here
    // and left empty at the end.
    selection->selectProduct(CObjPointer<CProduct>(wall.get()));
    ArcWallModificator modificator(project, MakeArcWall, false);
    modificator.startModificationOperation();
    // Must stand between start and continue: start would overwrite the precision, and continue
    // already uses it. If start refused, this changes only the local object and the next two calls
    // return at once.
    modificator.setArcWallPrecision(precision);
    modificator.continueModificationOperation(angle);
    modificator.endModificationOperation();
    selection->deselectAll();
}

} // namespace zelkcore

// The wall page's conversions between straight walls and arc walls, each one named undo step.
#include "UI/Qt/Pages/IPWallController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <numbers>

namespace quillo {

using namespace zelkcore;

namespace {

// The segment count, the arc and the parameters stored on the segments have to agree on the
// spacing, so they share this constant.
constexpr float kArcSpacing = 0.03f;
constexpr int kArcSegmentTool = 2;

} // namespace

// Appends the segments to arcWalls and leaves removing the old wall and adding the new ones to the
// caller, which does both through the command object. Entries already in arcWalls stay.
bool IPWallController::makeArcWallsFromMasterWall(const CObjPointer<CWall>& wall, std::vector<CObjPointer<CProduct>>& arcWalls) {
    // The parent is handed on to every new segment, so a wall without one is refused.
    if (!wall || !wall->getParent())
        return false;
    CalculateArcWall::AcrWallBasePoints points;
    // Handles 0 and 2 are taken as the wall's two ends; moveXYControlTo below uses the same index
    // 2 for a segment's far end.
    points.m_startPt = wall->getXYHandleLocation(0);
    points.m_endPt = wall->getXYHandleLocation(2);
    // The flattest arc over the wall.
    points.m_heightPt = CalculateArcWall::findArcWallMinimalHeightPt(points.m_startPt, points.m_endPt);
    const float thickness = wall->getThickness();
    const int count = CalculateArcWall::findMaxSegmentsNumber(points.m_startPt, points.m_endPt, kArcSpacing, thickness);
    const CalculateArcWall arc(points, kArcSpacing, thickness, std::numbers::pi_v<float> / 180.0f, count);
    // The list may not be empty on entry: with 3 walls in it, the result is true from the fourth
    // on.
    const size_t before = arcWalls.size();
    // Five points give four segments. Writing i + 1 < size() keeps an empty point list from
    // wrapping the unsigned size.
    for (size_t i = 0; i + 1 < arc.m_points.size(); ++i) {
        const CXPoint& start = arc.m_points[i];
        CObjPointer<CWall> segment =
            CWall::createWallFromMaster(wall, wall->getParent(), Ogre::Vector3(start.x, start.y, 0.0f));
        if (!segment)
            continue;
        segment->setCreationTool(kArcSegmentTool);
        segment->setArcParameters(arc.m_radius, kArcSpacing);
        // The segment was created with its start point alone; its far end now goes to the next
        // point, so neighbours meet: P0, P1, P2 give P0-P1 and P1-P2.
        segment->moveXYControlTo(2, arc.m_points[i + 1], false);
        arcWalls.emplace_back(segment.get());
    }
    return arcWalls.size() > before;
}

// With close false the undo group stays open and unnamed, and the caller has to end it. The early
// returns come before the group is opened, so they leave nothing to end.
void IPWallController::makeArcWallsFromSelectedWalls(bool close) {
    CProject* project = inspectingProject();
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection)
        return;
    // A copy: the selection changes as the walls are replaced.
    const std::vector<CObjPointer<CProduct>> walls = selection->getAllSelectedWithClassId(ECI_Wall, false);
    if (walls.empty())
        return;
    CSpatialStructure* target = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    CCommands* commands = project->getCommands(true);
    commands->beginUndoGrouping();
    // Stays set while walls are swapped and joined, and is cleared before the interface refresh. A
    // return added in between would leave it set and the group open.
    project->setOperationInProgress(true);
    std::vector<CObjPointer<CProduct>> made;
    for (const CObjPointer<CProduct>& product : walls) {
        CObjPointer<CWall> wall(static_cast<CWall*>(product.get()));
        std::vector<CObjPointer<CProduct>> arc;
        // The wall is removed only after its arc exists, so one that yields no segments stays
        // where it is. Without a target every wall is skipped.
        if (!target || !makeArcWallsFromMasterWall(wall, arc))
            continue;
        commands->removeProductFromSpatialStructure(wall.get(), false);
        for (const CObjPointer<CProduct>& segment : arc)
            commands->addProductToSpatialStructure(segment.get(), target, false);
        made.insert(made.end(), arc.begin(), arc.end());
    }
    // The segments are joined now, inside the step, so that each arc is found again from them.
    if (!made.empty() && target->isKindOf(ECI_BuildingStorey)) {
        // The target cannot be null here, since without one the loop makes nothing; isKindOf has
        // just confirmed the cast.
        auto* storey = static_cast<CBuildingStorey*>(target);
        // Runs over the walls selected at the start, removed ones included, whose pointers the
        // copied list still holds. It has to come before the room database updates the
        // connections.
        for (const CObjPointer<CProduct>& product : walls)
            storey->invalidateWallConnections(static_cast<CWall*>(product.get())->getWallType());
        if (CRoomDatabase* rooms = storey->getRoomDatabase())
            rooms->updateWallConnectionsIfRequired();
    }
    // Every new arc stays selected, not only the last one made.
    if (!made.empty())
        selection->setSelectedProductsAsArcWallSelection(made);
    project->setOperationInProgress(false);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    if (close) {
        commands->setActionName("Create Arc Wall");
        // One converted wall is enough for true: of three selected walls, two may have been
        // skipped.
        commands->endUndoGrouping(!made.empty());
    }
}

// Works from the first selected wall: findArcWalls collects the segments of its arc and the arc's
// ends, and one straight wall takes their place. Unlike the way to an arc, it ends its undo group
// itself.
void IPWallController::makeLineWallFromSelectedArcWalls() {
    CProject* project = inspectingProject();
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection || !selection->areAllSelectedOf(ECI_Wall))
        return;
    CSpatialStructure* target = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    CCommands* commands = project->getCommands(true);
    commands->beginUndoGrouping();
    const CObjPointer<CProduct> first = selection->getFirstInspectingProduct();
    std::vector<CObjPointer<CProduct>> arc;
    CalculateArcWall::AcrWallBasePoints ends;
    bool made = false;
    // The order matters: the product is tested for null and for its class before the cast, and the
    // empty check protects arc.front() below. If any test fails, made stays false and the group
    // ends with that.
    if (first && first->isKindOf(ECI_Wall) && target &&
        CalculateArcWall::findArcWalls(CObjPointer<CWall>(static_cast<CWall*>(first.get())), arc, true, &ends) &&
        !arc.empty()) {
        CObjPointer<CWall> master(static_cast<CWall*>(arc.front().get()));
        CObjPointer<CWall> line =
            CWall::createWallFromMaster(master, target, Ogre::Vector3(ends.m_startPt.x, ends.m_startPt.y, 0.0f));
        if (line) {
            line->setCreationTool(0);
            // Both parameters are set together, so the precision is read back and passed unchanged
            // while the radius becomes 0.
            line->setArcParameters(0.0f, line->getArcPrecision());
            line->moveXYControlTo(2, ends.m_endPt, false);
            // The segments go only once the line exists; if it could not be created, the arc stays
            // whole.
            for (const CObjPointer<CProduct>& segment : arc)
                commands->removeProductFromSpatialStructure(segment.get(), false);
            commands->addProductToSpatialStructure(line.get(), target, false);
            selection->setSelectedProducts({CObjPointer<CProduct>(line.get())});
            made = true;
        }
    }
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    commands->setActionName("Remove Arc From Wall");
    commands->endUndoGrouping(made);
}

} // namespace quillo

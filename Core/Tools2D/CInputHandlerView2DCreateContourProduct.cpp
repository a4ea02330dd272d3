/*
 * Turns a growing list of clicked plan points into floors, ceilings, slab openings, roofs or
 * blocks, all inside one undo group. beginContour makes the products at the first point, opens the
 * group and inserts them; afterContourChanged rebuilds their shapes from the points; endContour
 * tests their area and closes the group as kept or rolled back. Filled m_products mean that
 * beginContour succeeded, so the later steps use m_project without testing it. The static
 * functions map tool numbers to kinds and texts and need no handler instance.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateContourProduct.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CSlabOpening.h"

#include <array>
#include <cmath>

namespace zelkcore {

namespace {

// Per product kind: cursor, undo name, the help texts while idle and while an outline is drawn,
// and the help pages.
struct KindInfo {
    int cursor;
    const char* actionName;
    const char* idleHelpKey;
    const char* drawingHelpKey;
    const char* contourPage;
    const char* rectPage;
};

// Indexed directly by EProductKind, so the rows must keep the enum's order: row 3 is the slab
// opening, row 4 the roof. A new kind needs its row here and a larger size in the text arrays
// below.
constexpr std::array<KindInfo, 6> kKinds = {{
    {20, "Insert Floor", "tool_floor_helpstr", "tool_floor_endpoint_helpstr", "tool_floor", "tool_floor_rect"},
    {19, "Insert Ceiling", "tool_ceiling_helpstr", "tool_ceiling_endpoint_helpstr", "tool_ceiling", "tool_ceiling_rect"},
    {21, "Insert Floor+Ceiling", "tool_floor_and_ceiling_helpstr", "tool_floor_and_ceiling_endpoint_helpstr",
     "tool_floor_and_ceiling", "tool_floor_and_ceiling_rect"},
    {22, "Insert Slab Opening", "tool_slab_opening_helpstr", "tool_slab_opening_endpoint_helpstr",
     "tool_slab_opening", "tool_slab_opening_rect"},
    {33, "Insert Roof", "tool_roof_helpstr", "tool_roof_endpoint_helpstr", "tool_custom_roof", "tool_roof_rect"},
    {34, "Insert Block", "tool_block_helpstr", "tool_block_endpoint_helpstr", "tool_block", "tool_block_rect"},
}};

std::string localized(const std::string& key) { return CXLocalizedString(key.c_str(), key.c_str()); }

// The result is always positive and finite: a missing view or context, zero, a negative value, NaN
// and infinity all become 0.01.
float scaleOf(const CView2DBaseResourcer* view) {
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    const float scale = context ? context->getTargetScale() : 0.0f;
    return scale > 0.0f && std::isfinite(scale) ? scale : 0.01f;
}

} // namespace

bool CInputHandlerView2DCreateContourProduct::Products::empty() const { return !floor && !ceiling && !roof && !block; }

void CInputHandlerView2DCreateContourProduct::Products::reset() {
    floor.reset();
    ceiling.reset();
    roof.reset();
    block.reset();
}

// One product with an area is enough, so a floor with its ceiling counts as soon as either has
// one. NaN, infinite and negative areas count as none.
bool CInputHandlerView2DCreateContourProduct::Products::hasArea() const {
    const auto positive = [](double area) { return std::isfinite(area) && area > 0.0; };
    return (floor && positive(floor->getContourTriangulatedArea())) ||
           (ceiling && positive(ceiling->getContourTriangulatedArea())) ||
           (block && positive(block->getContourTriangulatedArea())) || (roof && positive(roof->getCustomRoofArea()));
}

// The products share one path object, so a floor and its ceiling follow the same outline.
void CInputHandlerView2DCreateContourProduct::Products::setShape(const std::shared_ptr<CXBezierPath>& path) {
    if (floor)
        floor->rebuildShapeFromGShape(path);
    if (ceiling)
        ceiling->rebuildShapeFromGShape(path);
    if (roof)
        roof->rebuildShapeFromGShape(path);
    if (block)
        block->rebuildShapeFromGShape(path);
}

// The order floor, ceiling, roof, block is the one in which insertProducts inserts the products
// and endContour ends their operations. Null members are left out, so callers use each entry
// without a test.
std::vector<CObjPointer<CProduct>> CInputHandlerView2DCreateContourProduct::Products::all() const {
    std::vector<CObjPointer<CProduct>> products;
    if (floor)
        products.emplace_back(floor.get());
    if (ceiling)
        products.emplace_back(ceiling.get());
    if (roof)
        products.emplace_back(roof.get());
    if (block)
        products.emplace_back(block.get());
    return products;
}

CInputHandlerView2DCreateContourProduct::CInputHandlerView2DCreateContourProduct(CView2DBaseResourcer* view,
                                                                                 E2DTool tool)
    : CInputHandlerView2DCreateContourBase(view), m_tool(tool) {}

CInputHandlerView2DCreateContourProduct::~CInputHandlerView2DCreateContourProduct() = default;

CInputHandlerView2DCreateContourProduct::EProductKind CInputHandlerView2DCreateContourProduct::productKindOf(int tool) {
    // The range test must come before the division, which rounds towards zero: with the first
    // number 8, tools 5 to 7 would otherwise become kind 0 instead of none. Inside the range, tool
    // 17 gives (17 - 8) / 4 = 2, a floor with its ceiling.
    if (tool < E2DT_FirstContourProduct || tool > E2DT_LastContourProduct)
        return EPK_None;
    return EProductKind((tool - E2DT_FirstContourProduct) / 4);
}

// In each group of four the upper two numbers are the rectangle tools. Tool 18 gives (18 - 8) / 2
// = 5, which is odd, so a rectangle; tool 17 gives 4, so a contour.
bool CInputHandlerView2DCreateContourProduct::isRectangleTool(int tool) {
    return productKindOf(tool) != EPK_None && ((tool - E2DT_FirstContourProduct) / 2) % 2 == 1;
}

ECursorType CInputHandlerView2DCreateContourProduct::cursorOf(int tool) {
    const EProductKind kind = productKindOf(tool);
    // EPK_None is -1 and must not reach the table as an index.
    return kind == EPK_None ? ECT_Arrow : ECursorType(kKinds[kind].cursor);
}

const char* CInputHandlerView2DCreateContourProduct::actionNameOf(int tool) {
    const EProductKind kind = productKindOf(tool);
    return kind == EPK_None ? "" : kKinds[kind].actionName;
}

// The result is a reference, so the strings are static: built at the first call and kept for later
// ones. A number with no page gets an empty string.
const std::string& CInputHandlerView2DCreateContourProduct::helpPageOf(int tool) {
    static const std::array<std::string, 6> contour = {kKinds[0].contourPage, kKinds[1].contourPage,
                                                       kKinds[2].contourPage, kKinds[3].contourPage,
                                                       kKinds[4].contourPage, kKinds[5].contourPage};
    static const std::array<std::string, 6> rect = {kKinds[0].rectPage, kKinds[1].rectPage, kKinds[2].rectPage,
                                                    kKinds[3].rectPage, kKinds[4].rectPage, kKinds[5].rectPage};
    // The elevation view's outlines drawn point by point: openings, wall panels, niches.
    static const std::string opening = "tool_create_opening", panel = "tool_create_wall_panel",
                             niche = "tool_create_niche", none;
    const EProductKind kind = productKindOf(tool);
    if (kind != EPK_None)
        return isRectangleTool(tool) ? rect[kind] : contour[kind];
    switch (tool) {
    case 46:
    case 47:
        return opening;
    case 50:
    case 51:
        return panel;
    case 54:
    case 55:
        return niche;
    default:
        return none;
    }
}

ECursorType CInputHandlerView2DCreateContourProduct::getCursor(const CXPoint*) const { return cursorOf(m_tool); }

const std::string& CInputHandlerView2DCreateContourProduct::getHelpString() const {
    // Per kind the text while idle, then the text while a contour is drawn.
    static const std::array<std::array<std::string, 2>, 6> texts = [] {
        // The twelve texts are looked up once, at the first call; later calls return references
        // into this array.
        std::array<std::array<std::string, 2>, 6> out;
        for (size_t i = 0; i < kKinds.size(); ++i)
            out[i] = {localized(kKinds[i].idleHelpKey), localized(kKinds[i].drawingHelpKey)};
        return out;
    }();
    static const std::string none;
    const EProductKind kind = productKindOf(m_tool);
    if (kind == EPK_None)
        return none;
    // Active means every state but idle and finished, so the drawing text already shows while a
    // touch is pressed and no point is committed.
    return texts[kind][isActive() ? 1 : 0];
}

const std::string& CInputHandlerView2DCreateContourProduct::getHelpInstructorStringID() const {
    return helpPageOf(m_tool);
}

bool CInputHandlerView2DCreateContourProduct::createProducts(EProductKind kind, CView2DBaseResourcer* view,
                                                             CSpatialStructure* structure, const CXPoint& point,
                                                             Products& products) {
    // Emptied first, so that products left from an earlier call do not survive a failure.
    products.reset();
    CProject* project = view ? view->getProject() : nullptr;
    if (!structure || !project || kind == EPK_None || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const float scale = scaleOf(view);
    const float height = structure->getMyStoreyHeight();
    const bool autoPicture = project->getUseAutoRepresentations() != 0;
    const Ogre::Vector3 ground(point.x, point.y, 0.0f);
    // Ceilings and slab openings start at the storey height, the other kinds at zero. A height
    // that is not finite counts as zero.
    const Ogre::Vector3 top(point.x, point.y, std::isfinite(height) ? height : 0.0f);
    switch (kind) {
    case EPK_Floor:
    case EPK_FloorAndCeiling:
        products.floor = CRoomSlab::createEmptySlab(structure, ERST_Floor, scale, ground, autoPicture).get();
        if (!products.floor)
            return false;
        // A floor alone stops here; a floor with its ceiling goes on to make the ceiling as well.
        if (kind == EPK_Floor)
            break;
        [[fallthrough]];
    case EPK_Ceiling:
        products.ceiling = CRoomSlab::createEmptySlab(structure, ERST_Ceiling, scale, top, false);
        break;
    case EPK_SlabOpening:
        // The opening is stored in floor, so the shape, area and selection steps written for a
        // floor serve it too.
        products.floor = CSlabOpening::createEmptySlabOpening(structure, top).get();
        break;
    case EPK_Roof:
        products.roof = CRoof::createCustomRoof(structure, ground);
        break;
    case EPK_Block:
        products.block = CPathBasedBlock::createEmptyBlock(structure, scale, ground, autoPicture);
        break;
    default:
        break;
    }
    // For the pair both halves must exist, as empty() alone would accept a floor whose ceiling
    // could not be made. The reset then drops the half that was made, before it is inserted
    // anywhere.
    const bool complete = kind == EPK_FloorAndCeiling ? products.floor && products.ceiling : !products.empty();
    if (!complete)
        products.reset();
    return complete;
}

void CInputHandlerView2DCreateContourProduct::insertProducts(CView2DBaseResourcer* view, CSpatialStructure* structure,
                                                             Products& products) {
    CCommands* commands = view && view->getProject() ? view->getProject()->getCommands(true) : nullptr;
    if (!commands || !structure)
        return;
    // Each product is inserted before its operation begins. beginContour calls this with its undo
    // group already open, so a roll-back of the group takes the insertions out again.
    for (const CObjPointer<CProduct>& product : products.all()) {
        commands->addProductToSpatialStructure(product.get(), structure, false);
        product->beginOper(EOper_NewProducts, nullptr);
    }
}

bool CInputHandlerView2DCreateContourProduct::moveRoofOverStoreyWalls(CProject* project, const CObjPointer<CRoof>& roof,
                                                                      const std::vector<CXPoint>& outline) {
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    // Fewer than three points enclose nothing, so such an outline cannot meet the walls. A test
    // that fails before the removal leaves the roof in its present storey.
    if (!commands || !storey || !roof || outline.size() < 3)
        return false;
    const CPolyContour* walls = storey->getStoreyWallsExternalContour();
    if (!walls || walls->isEmpty())
        return false;
    CPolyContour polygon;
    polygon.add_contour(outline.data(), int(outline.size()), 0);
    if (polygon.isEmpty() || !walls->intersects(polygon))
        return false;
    const CObjPointer<CBuildingStorey> holder(storey);
    CBuildingStorey* above = storey->getBuildingStoreyAboveThis();
    // The insert command reports only success or failure, so the new storey is found by asking
    // again.
    if (!above) {
        if (!commands->insertStoreyAboveSpecified(storey, false, true))
            return false;
        above = storey->getBuildingStoreyAboveThis();
    }
    // The roof leaves its old storey before it joins the new one, so it does not belong to both.
    if (!above || !commands->removeProductFromSpatialStructure(roof.get(), false))
        return false;
    // Inserted with its events: the roof left the scene with its old storey and joins the new
    // storey's there, so that the 3D views draw it and the sides it is given.
    commands->addProductToSpatialStructure(roof.get(), above, true);
    commands->setCurrentSpatialStructure(CObjPointer<CProduct>(above));
    return true;
}

// The points include the active one, so the path reaches to the pointer while drawing. A single
// point P becomes P, P, P, and two points P, Q become P, Q, Q. The early return is needed because
// front() and back() of an empty vector are undefined.
std::shared_ptr<CXBezierPath> CInputHandlerView2DCreateContourProduct::contourPath() const {
    auto path = std::make_shared<CXBezierPath>();
    if (m_points.empty())
        return path;
    path->moveToPoint(m_points.front());
    for (size_t i = 1; i < m_points.size(); ++i)
        path->lineToPoint(m_points[i]);
    // The outlines start as three points: a contour of one or two points stays that long.
    while (path->getElementCount() < 3)
        path->lineToPoint(m_points.back());
    return path;
}

bool CInputHandlerView2DCreateContourProduct::beginContour() {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    Products products;
    // What can fail is tested, and the products are made, before the undo group opens, so this
    // return has no group to close. The products are still local here and m_products stays empty,
    // which makes endContour skip its closing steps. m_points must already hold the first point.
    if (!controller || controller->isReadOnly() || !commands || !structure || m_points.empty() ||
        !createProducts(productKindOf(m_tool), m_view, structure.get(), m_points.front(), products)) {
        m_state = ES_Finished;
        return false;
    }
    // Opened before the insertion so that the insertion is part of the undo step. endContour
    // closes the group, or the roof assistant does.
    commands->beginUndoGrouping();
    m_project->setOperationInProgress(true);
    if (m_view->isSnapEnabled()) {
        m_view->removeAllGuides();
        m_view->setWallDrawing(true);
    }
    // Filled before any shape update, as afterContourChanged does nothing while the products are
    // empty.
    m_products = products;
    insertProducts(m_view, structure.get(), m_products);
    m_actionName = actionNameOf(m_tool);
    return CInputHandlerView2DCreateContourBase::beginContour();
}

void CInputHandlerView2DCreateContourProduct::afterContourChanged() {
    if (m_products.empty())
        return;
    // The whole outline is rebuilt from m_points at every change, so a point taken back needs no
    // step of its own.
    m_products.setShape(contourPath());
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

CXPoint CInputHandlerView2DCreateContourProduct::snapPointToBaseMetric(const CXPoint& point) const {
    // The products are asked in turn, each getting the point as the one before left it: with a
    // floor and its ceiling, the ceiling snaps the floor's result.
    CXPoint snapped = point;
    // The ceiling counts as the floor does: a ceiling alone snaps too.
    for (CProduct* product : {static_cast<CProduct*>(m_products.floor.get()),
                              static_cast<CProduct*>(m_products.ceiling.get()),
                              static_cast<CProduct*>(m_products.roof.get()),
                              static_cast<CProduct*>(m_products.block.get())}) {
        if (product)
            m_view->snapPointToBaseMetric(snapped, product, getLastHandleIdx(), 0.0f);
    }
    return snapped;
}

// Follows the number of points, the active one included: three points give 12, and a point taken
// back gives 11.
int CInputHandlerView2DCreateContourProduct::getLastHandleIdx() const { return int(m_points.size()) + 9; }

void CInputHandlerView2DCreateContourProduct::endContour() {
    const bool drawing = m_state == ES_OpenPointerUp || m_state == ES_Committed || m_state == ES_ActivePoint;
    // Without products beginContour opened no undo group, so the closing steps must not run.
    if (drawing && !m_products.empty()) {
        CCommands* commands = m_project->getCommands(true);
        UIController* controller = m_project->getUIController();
        CSelection* selection = m_view->selection();
        // A ceiling alone is kept as a floor is.
        const bool keep = m_products.hasArea();
        // keep is decided once, before the operations end, and then steers the selection, the
        // roof's move and the undo group alike.
        if (keep && selection)
            selection->deselectAll();
        // Only a product with a running operation is ended, so one that has already stopped is not
        // ended twice.
        for (const CObjPointer<CProduct>& product : m_products.all())
            if (product->getCurrentOper() != EOper_None)
                product->endOper(m_view->operationData());
        // What rolls back is not left selected.
        if (keep && selection) {
            // The roof is not in this list because it is selected further down, after it may have
            // moved to another storey.
            for (CProduct* product : {static_cast<CProduct*>(m_products.floor.get()),
                                      static_cast<CProduct*>(m_products.ceiling.get()),
                                      static_cast<CProduct*>(m_products.block.get())})
                if (product)
                    selection->selectProduct(CObjPointer<CProduct>(product));
        }
        m_view->removeAllOperMeasurements();
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_view->setWallDrawing(false);
        m_project->setOperationInProgress(false);
        // Runs while the undo group is still open, so a storey made for the roof belongs to the
        // same step. The roof is selected whether it moved or not.
        if (m_products.roof && keep) {
            moveRoofOverStoreyWalls(m_project, m_products.roof, m_points);
            if (selection)
                selection->selectProduct(CObjPointer<CProduct>(m_products.roof.get()));
        }
        if (controller)
            controller->updateUserInterface(true, true);
        if (commands) {
            // Named before the group closes, whichever of the two ways below closes it.
            commands->setActionName(m_actionName.c_str());
            // The roof assistant is offered only a roof that stays; it may close the group itself.
            const bool assistantClosed =
                m_products.roof && keep && controller && controller->showRoofAssistantAndCloseUndoGroup(false);
            // After the assistant has closed the group, a second close would have no matching
            // begin in this drawing. In all other cases the group closes here.
            if (!assistantClosed)
                commands->endUndoGrouping(keep);
        }
    }
    // Reached also when nothing was drawn. With the products emptied, a second call skips the
    // block above.
    m_products.reset();
    notifyHelpContextChanged();
    // Comes last because it forgets the points and changes the state, and both are read above.
    CInputHandlerView2DCreateContourBase::endContour();
}

} // namespace zelkcore

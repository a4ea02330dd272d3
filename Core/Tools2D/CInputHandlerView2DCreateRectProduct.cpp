/*
 * Turns the base class's two-corner drag into products in the current spatial structure, relying
 * on the contour tool for product kinds, creation, insertion and names. The start checks that
 * drawing is allowed and marks an operation in progress; moves snap the second corner and refresh
 * the band and the live dimensions; the end clears those, makes the products in an undo group and
 * closes it. m_keep and m_madeRoof carry the outcome from createProductsInRect to
 * endRectToolOperation, which resets them before and after use.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateRectProduct.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourProduct.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelkcore {

namespace {

using ContourTool = CInputHandlerView2DCreateContourProduct;

// The zero rectangle stands for "no rectangle": calculateCurrentRect returns it when both corners
// are (0, 0), as they are after a discard.
bool isZero(const CXRect& rect) { return rect == CXRect(); }

} // namespace

CInputHandlerView2DCreateRectProduct::CInputHandlerView2DCreateRectProduct(CView2DBaseResourcer* view, E2DTool tool)
    : CInputHandlerView2DCreateRectToolBase(view), m_tool(tool) {}

CInputHandlerView2DCreateRectProduct::~CInputHandlerView2DCreateRectProduct() = default;

ECursorType CInputHandlerView2DCreateRectProduct::getCursor(const CXPoint*) const {
    return ContourTool::cursorOf(m_tool);
}

// Returns a reference, so each text, even the empty one, is a static that outlives the call. They
// are localized once, on the first call, and kept from then on.
const std::string& CInputHandlerView2DCreateRectProduct::getHelpString() const {
    static const std::array<std::string, 6> texts = [] {
        // The product kind is used directly as an index into this list, so the keys must stay in
        // the order of the contour tool's kinds, and a new kind needs both a key and a larger
        // array.
        const char* keys[] = {"tool_floor_rect_helpstr",        "tool_ceiling_rect_helpstr",
                              "tool_floor_and_ceiling_rect_helpstr", "tool_slab_opening_rect_helpstr",
                              "tool_roof_rect_helpstr",         "tool_block_rect_helpstr"};
        std::array<std::string, 6> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = CXLocalizedString(keys[i], keys[i]);
        return out;
    }();
    // The elevation view's rectangles of the same kind: openings and niches.
    static const std::string opening = CXLocalizedString("tool_opening_rect_helpstr", "tool_opening_rect_helpstr");
    static const std::string niche = CXLocalizedString("tool_niche_rect_helpstr", "tool_niche_rect_helpstr");
    static const std::string none;
    // EPK_None has to be ruled out before indexing; the tools tested after it have no product
    // kind.
    const ContourTool::EProductKind kind = ContourTool::productKindOf(m_tool);
    if (kind != ContourTool::EPK_None)
        return texts[kind];
    if (m_tool == 48 || m_tool == 49)
        return opening;
    if (m_tool == 56 || m_tool == 57)
        return niche;
    return none;
}

const std::string& CInputHandlerView2DCreateRectProduct::getHelpInstructorStringID() const {
    return ContourTool::helpPageOf(m_tool);
}

// On refusal the state becomes ES_Finished, which the base end keeps, so the tool reports itself
// done. Nothing has been switched on by then, and since the state is not ES_Dragging, the end has
// nothing to switch off.
bool CInputHandlerView2DCreateRectProduct::startRectToolOperation(const CPointerEventArgs& args) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    if (!controller || controller->isReadOnly() || !structure ||
        ContourTool::productKindOf(m_tool) == ContourTool::EPK_None) {
        m_state = ES_Finished;
        return false;
    }
    m_view->removeAllMeasurementsAndGuides();
    // Paired with the reset in endRectToolOperation, which runs only from ES_Dragging. The base
    // start called below sets that state, so both calls must stay on the same path.
    m_project->setOperationInProgress(true);
    m_view->setContourProductBandRect(CXRect(), true);
    CInputHandlerView2DCreateRectToolBase::startRectToolOperation(args);
    controller->updateUserInterface(true, false);
    return true;
}

bool CInputHandlerView2DCreateRectProduct::snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result,
                                                              float tolerance) {
    // Only the first corner is snapped here. The base start therefore calls this before it
    // switches to ES_Dragging; in the other order the corner would stay unsnapped.
    if (m_state != ES_Idle && m_state != ES_Pressed)
        return false;
    // The base start passes m_startPoint as both position and result, so the two may be the same
    // object. Without snapping, the result is still the plain position although false is returned.
    result = position;
    if (!snap)
        return false;
    m_view->snapRectToolPointToBaseMetric(result, nullptr, tolerance);
    return true;
}

void CInputHandlerView2DCreateRectProduct::moveActivePoint(const CPointerEventArgs& args) {
    m_activePoint = args.position;
    // Unlike the first corner, this one is snapped with the start point passed along and a
    // tolerance of zero.
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapRectToolPointToBaseMetric(m_activePoint, &m_startPoint, 0.0f);
    m_view->setContourProductBandRect(calculateCurrentRect(), true);
    updateAdditionalMeasurements();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerView2DCreateRectProduct::addAdditionalMeasurementsIfNeeded(bool rectangleExists) {
    const size_t wanted = rectangleExists ? 2 : 0;
    // Keeps the existing dimensions while the count is right, so they are not rebuilt on every
    // move. If creation stops halfway, the count stays wrong and the next move removes the
    // leftovers and tries again.
    if (m_view->getOperMeasurements().size() == wanted)
        return;
    m_view->removeAllOperMeasurements();
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    if (!structure)
        return;
    const CViewContext* context = m_view->getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    for (size_t i = 0; i < wanted; ++i) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(structure.get(), CXPoint(0.0f, 0.0f), scale, PLAN_VIEW);
        if (!dimension)
            return;
        dimension->setOperationalColors();
        m_view->addOperMeasurement(dimension);
    }
}

void CInputHandlerView2DCreateRectProduct::updateAdditionalMeasurements() {
    const CXRect rect = calculateCurrentRect();
    addAdditionalMeasurementsIfNeeded(!isZero(rect));
    // Read after the call above, which may have replaced the list. Fewer than two entries means
    // creation failed, and the drag goes on without dimensions.
    const std::vector<CObjPointer<CMeasurement>> dimensions = m_view->getOperMeasurements();
    if (isZero(rect) || dimensions.size() < 2)
        return;
    const float distance = m_view->getOperationMeasurementDist();
    // The width along the top side, the height along the left side, both outside the rectangle.
    auto measure = [&](CMeasurement* dimension, const CXPoint& a, const CXPoint& b) {
        if (!dimension->getLimit(0) || !dimension->getLimit(1))
            return;
        // Invalidated before and after the change, so that both the old and the new place of the
        // dimension are redrawn.
        m_view->invalidateRect(dimension, false, EDCT_Operated);
        dimension->getLimit(0)->setProductBinding(Ogre::Vector3(a.x, a.y, 0.0f));
        dimension->getLimit(1)->setProductBinding(Ogre::Vector3(b.x, b.y, 0.0f));
        dimension->setDistToLine(-distance);
        dimension->updateSpatialPoints(true);
        dimension->updateText(m_view);
        m_view->invalidateRect(dimension, false, EDCT_Operated);
    };
    // For corners (1, 2) and (4, 6) the width runs from (1, 6) to (4, 6) and the height from (1,
    // 2) to (1, 6). In both directions of travel the outside lies on the same hand, so one
    // negative distance serves both; swapping the ends of one would put it inside.
    measure(dimensions[0].get(), CXPoint(rect.origin.x, rect.getMaxY()), CXPoint(rect.getMaxX(), rect.getMaxY()));
    measure(dimensions[1].get(), CXPoint(rect.origin.x, rect.origin.y), CXPoint(rect.origin.x, rect.getMaxY()));
}

bool CInputHandlerView2DCreateRectProduct::createProductsInRect(const CXRect& rect) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CCommands* commands = m_project->getCommands(true);
    // All failures return before beginUndoGrouping. A true result leaves the group open, even when
    // m_keep is false, and the caller must close it.
    ContourTool::Products products;
    if (!structure || !commands ||
        !ContourTool::createProducts(ContourTool::productKindOf(m_tool), m_view, structure.get(), rect.origin,
                                     products))
        return false;
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(rect);
    products.setShape(path);
    CSelection* selection = m_view->selection();
    if (selection)
        selection->deselectAll();
    commands->beginUndoGrouping();
    ContourTool::insertProducts(m_view, structure.get(), products);
    // Insertion may leave a product in an operation; it is ended here, before the area is checked
    // and the product selected.
    for (const CObjPointer<CProduct>& product : products.all())
        if (product->getCurrentOper() != EOper_None)
            product->endOper(m_view->operationData());
    // A roof that refuses the outline has no area: the step rolls back.
    m_keep = products.hasArea();
    if (products.roof && m_keep)
        ContourTool::moveRoofOverStoreyWalls(m_project, products.roof,
                                             {rect.origin, CXPoint(rect.origin.x, rect.getMaxY()),
                                              CXPoint(rect.getMaxX(), rect.getMaxY()),
                                              CXPoint(rect.getMaxX(), rect.origin.y)});
    // Products about to be rolled back are not selected.
    if (selection && m_keep)
        for (const CObjPointer<CProduct>& product : products.all())
            selection->selectProduct(product);
    // Whether the roof is offered to the assistant is decided by the caller, once the group has
    // its name.
    m_madeRoof = products.roof != nullptr;
    return true;
}

// Also runs for a discard, a refused start and a touch that never became a drag. Only a drag with
// a large enough rectangle makes products, but every drag gets its band, dimensions and progress
// flag cleared.
void CInputHandlerView2DCreateRectProduct::endRectToolOperation() {
    bool made = false;
    m_madeRoof = false;
    m_keep = false;
    // The rectangle and the state are read first, because the base end zeroes the corners and
    // changes the state.
    const CXRect rect = calculateCurrentRect();
    const bool dragging = m_state == ES_Dragging;
    // The band and its live dimensions go first: a roof may make another storey current, and the
    // dimensions stand in the one shown now.
    if (dragging) {
        m_view->setContourProductBandRect(CXRect(), true);
        m_view->removeAllMeasurementsAndGuides();
    }
    // The smaller side decides: 3 by 0.005 gives 0.005, below the default 0.01, and makes nothing,
    // while 3 by 0.01 passes.
    if (dragging && !isZero(rect) && std::min(rect.size.width, rect.size.height) >= m_minimumSide)
        made = createProductsInRect(rect);
    if (dragging)
        m_project->setOperationInProgress(false);
    UIController* controller = m_project->getUIController();
    if (dragging && controller)
        controller->updateUserInterface(true, true);
    if (made) {
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName(ContourTool::actionNameOf(m_tool));
        // The assistant is asked only for a roof that is kept. If it returns true, the group is
        // already closed and must not be ended again; otherwise it ends here, and a false m_keep
        // rolls it back.
        const bool assistantClosed = m_madeRoof && m_keep && controller && controller->showRoofAssistantAndCloseUndoGroup(false);
        if (!assistantClosed)
            commands->endUndoGrouping(m_keep);
    }
    m_madeRoof = false;
    m_keep = false;
    CInputHandlerView2DCreateRectToolBase::endRectToolOperation();
}

} // namespace zelkcore

/*
 * Turns the pointer's direction around a centre into an angle and applies it to the products of
 * the running operation, or to the project's north when the dragged product is a compass. The
 * start hook measures the geometry and opens an undo group, the moves change the model through a
 * second command object, and the end names and closes the group. Centre, radius and correction are
 * measured once at the start and stay fixed during the drag.
 */
#include "Core/Tools2D/CInputHandlerRotatingSelectionDot.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Tools2D/CInputHandlerMovingSelection.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kHalfPi = 1.5707963267948966f;
// The project's north direction.
constexpr unsigned kNorthKey = 10;

} // namespace

CInputHandlerRotatingSelectionDot::CInputHandlerRotatingSelectionDot(CView2DBaseResourcer* view,
                                                                     const CObjPointer<CProduct>& product)
    : CInputHandlerRotatingSelectionDotBase(view, product) {}

CInputHandlerRotatingSelectionDot::~CInputHandlerRotatingSelectionDot() = default;

// The centre is kept in the parent's plan, so the parent's transform applies here, not the
// product's own. m_rotationCenter must be filled first.
CXPoint CInputHandlerRotatingSelectionDot::calculateCenterPoint() const {
    return m_view->get2DTransformToViewSpace(m_product->getParent()).transformPoint(m_rotationCenter);
}

float CInputHandlerRotatingSelectionDot::calculateRotatingToolArcRadius() const {
    const float unit = m_view->getOnePointLineWidth();
    const float minimum = 20.0f * unit;
    CXRect bound = m_product->getLocal2DBound(PLAN_VIEW);
    // Negated comparisons let a NaN size take the plain minimum too.
    if (!(bound.size.width > 0.0f) || !(bound.size.height > 0.0f))
        return minimum;
    const CXAffineTransformStruct toView = m_view->get2DTransformToViewSpace(m_product.get());
    // Starting from the minimum gives a product with a bound at least 30 points: corners 12 points
    // away yield 20 + 10, corners 50 points away 50 + 10.
    float radius = minimum;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the x edge and bit 1 the y edge, so 0 to 3 visit the four corners.
        const CXPoint corner(i & 1 ? bound.getMaxX() : bound.origin.x, i & 2 ? bound.getMaxY() : bound.origin.y);
        const CXPoint p = toView.transformPoint(corner);
        radius = std::max(radius, std::hypot(p.x - m_center.x, p.y - m_center.y));
    }
    return radius + 10.0f * unit;
}

// Compares the direction in which the handle is seen from m_center with a quarter turn ahead of
// the roll. With a roll of 0 and the handle at 100 degrees the result is 10 degrees;
// rotatingSelectionDot subtracts it again, so a pointer at 100 degrees asks for 0.
float CInputHandlerRotatingSelectionDot::calculateCorrectionDeltaAngle() const {
    CXPoint handle;
    if (!m_product->getRotateHandlePointPosition(m_view->getRotatingDotLineLength(m_product.get()), handle))
        return 0.0f;
    const CXPoint p = m_view->get2DTransformToViewSpace(m_product->getParent()).transformPoint(handle);
    return std::atan2(p.y - m_center.y, p.x - m_center.x) - (m_product->getRoll() + kHalfPi);
}

float CInputHandlerRotatingSelectionDot::roundedAngle(float angle, uint32_t modifiers) {
    // This is an equality and not a bit test: Shift together with Command matches neither case and
    // rounds to 1 degree. Command alone returns the angle as it came, without the wrap below.
    if (modifiers == EKM_Command)
        return angle;
    const double step = modifiers == EKM_Shift ? 15.0 : 1.0;
    // Shifting by 180 before the remainder and back after it wraps the angle: 190 becomes 10 and
    // then -170. With the 15 degree step, 52 then gives 45 and 53 gives 60.
    double degrees = std::fmod(double(angle) * 180.0 / kPi - 180.0, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    degrees -= 180.0;
    return float(std::round(degrees / step) * step * kPi / 180.0);
}

bool CInputHandlerRotatingSelectionDot::startRotatingSelectionDotOperation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    COperationData* data = m_view ? m_view->operationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // getRotatingCenterPosition stands last because it fills m_rotationCenter, and the product
    // must be known to exist by then.
    if (!controller || controller->isReadOnly() || !data || !commands || !m_product || !m_product->getParent() ||
        !m_product->getRotatingCenterPosition(m_rotationCenter)) {
        m_state = ES_Done;
        return false;
    }
    m_compass = m_product->isKindOf(ECI_Compass);
    // The radius and the correction both read m_center, so the centre comes first.
    m_center = calculateCenterPoint();
    m_radius = calculateRotatingToolArcRadius();
    m_correction = calculateCorrectionDeltaAngle();
    m_view->removeAllMeasurementsAndGuides();
    // The group is opened before the undo records below are made, and m_groupOpen tells the end
    // hook that there is one to close.
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    keepGluedSides(m_project, {m_product});
    m_product->beginOper(EOper_PlanMove, data);
    // If beginOper left the operation without products, the dragged one is entered, so that the
    // loops here and in rotatingSelectionDot have something to work on.
    if (data->getOperatedProducts().empty())
        data->beginOperateWithProduct(m_product);
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
        // Dragging the compass writes the north direction and not a placement, so that value is
        // what undo has to hold.
        if (product->isKindOf(ECI_Compass))
            commands->createUndoForWorldOrientationAngle();
        else
            commands->createUndoForProductPlacement(product.get(), false);
    }
    return CInputHandlerRotatingSelectionDotBase::startRotatingSelectionDotOperation(args);
}

void CInputHandlerRotatingSelectionDot::rotatingSelectionDot(const CPointerEventArgs& args) {
    COperationData* data = m_view->operationData();
    CCommands* plain = m_project->getCommands(false);
    if (!data || !plain || !m_product)
        return;
    const float direction = std::atan2(args.position.y - m_center.y, args.position.x - m_center.x);
    const float angle = roundedAngle(direction - kHalfPi - m_correction, args.modifiers);
    // The loop runs over a copy, so a command that changes the operation's list cannot disturb the
    // iteration.
    const std::vector<CObjPointer<CProduct>> products = data->getOperatedProducts();
    for (const CObjPointer<CProduct>& product : products) {
        CProduct* p = product.get();
        const bool dragged = p == m_product.get();
        if (dragged && m_compass) {
            plain->setValueForKey(nullptr, EPropertyKey(kNorthKey), angle);
        } else if (!dragged || p->isKindOf(ECI_Panel) || p->isKindOf(ECI_Group) || p->isKindOf(ECI_Roof) ||
                   p->isKindOf(ECI_PathBasedBlock)) {
            // The delta is taken from the current roll at each move, so steps do not add up: at a
            // roll of 30 degrees a wanted 45 gives 15, and once the roll is 45 the same angle
            // gives 0.
            plain->rollByDeltaAroundPoint(p, angle - p->getRoll(), m_rotationCenter, false);
        } else {
            plain->setRoll(p, angle);
        }
    }
    // The base draws the protractor from the product's roll; the second call redraws it with the
    // pointer's angle, which for the compass went to the north key and not through setRoll.
    CInputHandlerRotatingSelectionDotBase::rotatingSelectionDot(args);
    showProtractor(angle);
}

void CInputHandlerRotatingSelectionDot::endRotatingSelectionDotOperation() {
    if (m_groupOpen) {
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_project->setOperationInProgress(false);
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName(m_compass ? "Set North Direction" : "Rotate");
        // m_changed decides whether the group is registered. discardEditing clears it before it
        // calls this method, so cancel and commit share one path.
        commands->endUndoGrouping(m_changed);
        m_groupOpen = false;
    }
    CInputHandlerRotatingSelectionDotBase::endRotatingSelectionDotOperation();
}

} // namespace zelkcore

/*
 * Rotation by a dot is computed from angles in draw space: the start stores the centre, the roll
 * and the angle of the grabbed point, and pointer moves set the roll to the stored one plus the
 * angle swept since. Working from the stored start values keeps rounding from adding up over a
 * long drag. The undo group opened at the start spans the moves and is closed at the end, or
 * discarded by the destructor if the drag is cut off. Whether it is kept depends on the final
 * roll, so turning back to the start leaves no step.
 */
#include "Core/Elevation/CInputHandlerPanelHostRotatingSelectionDot.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDot.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The angle from a to b, brought into -pi..pi.
float wrapped(double angle) {
    // fmod leaves a value between minus and plus one full turn, so one correction is enough. This
    // matters where atan2 jumps: from a start angle of 3.0 to a pointer angle of -3.0 the
    // difference is -6.0, which becomes a short turn of about 0.283.
    angle = std::fmod(angle, kTwoPi);
    if (angle > kTwoPi / 2)
        angle -= kTwoPi;
    else if (angle < -kTwoPi / 2)
        angle += kTwoPi;
    return float(angle);
}

} // namespace

CInputHandlerPanelHostRotatingSelectionDot::CInputHandlerPanelHostRotatingSelectionDot(
    CView2DPanelHostResourcer* view, const CObjPointer<CProduct>& product, const CXPoint& pressPoint)
    : CInputHandlerRotatingSelectionDotBase(view, product), m_panelHostView(view), m_pressPoint(pressPoint) {}

CInputHandlerPanelHostRotatingSelectionDot::~CInputHandlerPanelHostRotatingSelectionDot() {
    if (m_groupOpen)
        discardEditing();
}

CXAffineTransformStruct CInputHandlerPanelHostRotatingSelectionDot::localToDrawSpace() const {
    if (const auto* text = dynamic_cast<const CText*>(m_product.get()))
        return text->localToEVDrawSpaceMatrix(m_view);
    const Ogre::Matrix4 m = m_panelHostView->productToDrawSpace(m_product.get());
    // Ogre matrices act on column vectors, so the first two columns are the images of the local x
    // and y axes and the fourth is the translation. The depth row is dropped.
    return CXAffineTransformStruct(float(m[0][0]), float(m[1][0]), float(m[0][1]), float(m[1][1]), float(m[0][3]),
                                   float(m[1][3]));
}

CXPoint CInputHandlerPanelHostRotatingSelectionDot::calculateCenterPoint() const {
    const CXAffineTransformStruct toDraw = localToDrawSpace();
    // The centre is the image of the product's local origin, not the middle of its bound.
    return m_panelHostView->transformPoint(CXPoint(toDraw.tx, toDraw.ty));
}

float CInputHandlerPanelHostRotatingSelectionDot::calculateRotatingToolArcRadius() const {
    const float unit = m_view->getOnePointLineWidth();
    const float minimum = 20.0f * unit;
    const CXRect bound = m_product->getLocal2DBound(ELEVATION_VIEW);
    // Written as negated comparisons so that a NaN size ends here too, as well as an empty bound.
    if (!(bound.size.width > 0.0f) || !(bound.size.height > 0.0f))
        return minimum;
    // A text's bound is in its local space and needs the matrix; that of another product is used
    // as draw-space coordinates directly.
    const CXAffineTransformStruct toDraw = m_product->isKindOf(ECI_Text) ? localToDrawSpace()
                                                                         : CXAffineTransformStruct::IDENTITY;
    const CXPoint center = calculateCenterPoint();
    float radius = minimum;
    for (int i = 0; i < 4; ++i) {
        // The two low bits of i pick the corner: 0 is minimum x and y, 1 maximum x, 2 maximum y, 3
        // both.
        const CXPoint corner(i & 1 ? bound.getMaxX() : bound.origin.x, i & 2 ? bound.getMaxY() : bound.origin.y);
        const CXPoint p = m_panelHostView->transformPoint(toDraw.transformPoint(corner));
        radius = std::max(radius, std::hypot(p.x - center.x, p.y - center.y));
    }
    // With a unit of 0.5, a farthest corner at 50 gives 50 + 5 = 55, and one at 4 gives the
    // minimum 10 + 5 = 15.
    return radius + 10.0f * unit;
}

bool CInputHandlerPanelHostRotatingSelectionDot::startRotatingSelectionDotOperation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    COperationData* data = m_view ? m_view->operationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!controller || controller->isReadOnly() || !m_product || !m_product->canRotateInEV() || !data || !commands ||
        !m_panelHostView) {
        m_state = ES_Done;
        return false;
    }
    m_center = calculateCenterPoint();
    m_radius = calculateRotatingToolArcRadius();
    // m_center is in view space; a second transformPoint mirrors it back into draw space, where
    // the angles are measured.
    m_centerInDrawSpace = m_panelHostView->transformPoint(m_center);
    const CXAffineTransformStruct toDraw = localToDrawSpace();
    // A negative determinant means a mirrored local space: a = -1, d = 1, b = c = 0 gives -1, so
    // the sweep counts the other way.
    m_direction = toDraw.a * toDraw.d - toDraw.b * toDraw.c < 0.0f ? -1.0f : 1.0f;
    m_rollAtStart = m_product->getRoll();
    // The press point is preferred because the pointer may have moved before the drag starts;
    // measuring from the later position would lose that part of the turn.
    const CXPoint grabbed = m_panelHostView->transformPoint(finite(m_pressPoint) ? m_pressPoint : args.position);
    m_angleAtStart = std::atan2(grabbed.y - m_centerInDrawSpace.y, grabbed.x - m_centerInDrawSpace.x);
    m_turned = false;
    m_view->removeAllOperMeasurements();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    m_product->beginOper(EOper_PlanMove, data);
    // beginOper may leave the operated list empty. The product is then added itself, since the
    // loop below records the placement of what is in the list.
    if (data->getOperatedProducts().empty())
        data->beginOperateWithProduct(m_product);
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
        commands->createUndoForProductPlacement(product.get(), false);
    return CInputHandlerRotatingSelectionDotBase::startRotatingSelectionDotOperation(args);
}

void CInputHandlerPanelHostRotatingSelectionDot::rotatingSelectionDot(const CPointerEventArgs& args) {
    CCommands* plain = m_project->getCommands(false);
    if (!plain || !m_product || !finite(args.position))
        return;
    const CXPoint pointer = m_panelHostView->transformPoint(args.position);
    // At the centre itself the pointer has no direction, and atan2 would return 0 and make the
    // product jump.
    if (pointer.x == m_centerInDrawSpace.x && pointer.y == m_centerInDrawSpace.y)
        return;
    const float swept =
        wrapped(std::atan2(pointer.y - m_centerInDrawSpace.y, pointer.x - m_centerInDrawSpace.x) - m_angleAtStart);
    // The direction turns the sweep into a change of roll: from a roll of 1.0, a sweep of 0.3 with
    // direction -1 gives 0.7 before rounding.
    const float angle =
        CInputHandlerRotatingSelectionDot::roundedAngle(m_rollAtStart + m_direction * swept, args.modifiers & 0x0F);
    m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
    plain->setRoll(m_product.get(), angle);
    m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
    // The roll is read back and compared with the start, wrapped, so a full turn counts as none.
    // The small tolerance absorbs float noise.
    m_turned = std::fabs(wrapped(double(m_product->getRoll()) - m_rollAtStart)) > 1e-6f;
    CInputHandlerRotatingSelectionDotBase::rotatingSelectionDot(args);
}

void CInputHandlerPanelHostRotatingSelectionDot::endRotatingSelectionDotOperation() {
    if (m_groupOpen) {
        m_groupOpen = false;
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_project->setOperationInProgress(false);
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Rotate");
        // Both flags are needed: m_turned comes from the roll comparison above, m_changed from the
        // base class.
        const bool keep = m_turned && m_changed;
        commands->endUndoGrouping(keep);
        if (!keep && controller)
            controller->updateUserInterface(true, true);
    }
    CInputHandlerRotatingSelectionDotBase::endRotatingSelectionDotOperation();
}

} // namespace zelkcore

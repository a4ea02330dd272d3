// The wall page's mouldings: the profiles as pop-up icons and in the section preview, and the
// edits of each corner's shape and size.
#include "UI/Qt/Pages/IPWallController.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Walls/CMoulding.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Pages/IMouldingPopUpButton.h"
#include "UI/Qt/Pages/IWallPreviewImageView.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// Must stay negative: 0 is "None", the shapes count up from 1, and setPlinth ignores tags below 0.
constexpr int kConflictTag = -2;
const QColor kProfileColour = QColor::fromRgbF(0.6f, 0.7f, 1.0f);

// Copies the elements without turning them, so the result is still y up; makeImageByPath does the
// turning for the icons.
QPainterPath painterPath(const CXBezierPath& path) {
    QPainterPath result;
    for (int i = 0; i < path.getElementCount(); ++i) {
        const float* f = nullptr;
        switch (path.elementAtIndex(i, &f)) {
        case CXBezierMoveTo:
            result.moveTo(f[0], f[1]);
            break;
        case CXBezierLineTo:
            result.lineTo(f[0], f[1]);
            break;
        case CXBezierCurveTo:
            // A curve element holds six numbers: two control points, then the end point.
            result.cubicTo(f[0], f[1], f[2], f[3], f[4], f[5]);
            break;
        case CXBezierArcTo: {
            // Profiles have no arcs; one is drawn as the chord to its end.
            CXPoint end;
            // An arc whose end cannot be found adds nothing, and the next element goes on from the
            // previous point.
            if (path.getElementEndPoint(i, end))
                result.lineTo(end.x, end.y);
            break;
        }
        case CXBezierClosePath:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

} // namespace

QComboBox* IPWallController::newMouldingPopUp() {
    // Its list never offers the "several" row, which the last refresh shows where the corners differ.
    return new IMouldingPopUpButton;
}

// Paints in real pixels at twice the size and marks the pixmap as double density at the end: side
// 16 gives 32 by 32 pixels shown as 16 points. The transforms apply to the profile in reverse
// order of the calls, so the last translate acts first.
QPixmap IPWallController::makeImageByPath(const QPainterPath& path, float scale, bool flip, const QColor& colour,
                                          int side) {
    QPixmap image(2 * side, 2 * side);
    // A new QPixmap has undefined contents, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The profile is y up.
    painter.translate(0, 2 * side);
    painter.scale(1, -1);
    if (flip) {
        // The origin moves to the right edge before x is negated, or the mirrored profile would
        // fall left of the image. With side 16 and scale 16, x = 0 lands on pixel 32 and x = 1 on
        // pixel 0.
        painter.translate(2 * side, 0);
        painter.scale(-2 * scale, 2 * scale);
    } else {
        painter.scale(2 * scale, 2 * scale);
    }
    // Qt's topLeft is the smallest x and y, which in a y-up profile is the lower left corner; this
    // brings it to the origin.
    painter.translate(-path.boundingRect().topLeft());
    painter.fillPath(path, colour);
    painter.end();
    // Set after painting: a painter on a pixmap that already had this ratio would double the
    // coordinates once more.
    image.setDevicePixelRatio(2.0);
    return image;
}

// Can be called again, as both lists are emptied first. The scale it finds is for the section
// preview; the pop-up icons work out their own.
void IPWallController::loadPlinths() {
    m_fPlinthScale = 50.0f;
    m_basePlinths.clear();
    m_crownPlinths.clear();
    for (int i = 0; i < CMoulding::getBaseMouldingShapeCount(); ++i) {
        const std::shared_ptr<CXBezierPath> shape = CMoulding::getBaseMouldingShape(i);
        // A missing shape still takes a place as an empty path, so that list positions keep
        // matching the shape numbers.
        m_basePlinths.push_back(shape ? painterPath(*shape) : QPainterPath());
    }
    for (int i = 0; i < CMoulding::getCrownMouldingShapeCount(); ++i) {
        const std::shared_ptr<CXBezierPath> shape = CMoulding::getCrownMouldingShape(i);
        m_crownPlinths.push_back(shape ? painterPath(*shape) : QPainterPath());
    }
    // Profiles in metres are drawn 50 points a metre; profiles in larger numbers are brought to
    // at most 20 points, so that the section keeps its size in the page.
    double largest = 0;
    for (const auto* list : {&m_basePlinths, &m_crownPlinths})
        for (const QPainterPath& path : *list)
            largest = std::max({largest, path.boundingRect().width(), path.boundingRect().height()});
    // A largest side of 0.2 gives 10 points and keeps the scale of 50; a side of 2 would give 100,
    // so the scale drops to 10. If every path is empty, largest is 0 and the division is not
    // reached.
    if (largest * m_fPlinthScale > 20)
        m_fPlinthScale = float(20 / largest);
}

// Builds the row order the other methods count on: row 0 is "None", row i + 1 is profile i, and
// "Conflict" is last. The pop-ups and the preview must exist by now.
void IPWallController::initPlinthControls() {
    loadPlinths();
    for (int c = 0; c < 4; ++c) {
        QComboBox* popup = m_plinthPopup[size_t(c)];
        popup->clear();
        // Corners 0 and 1 are the crown, 2 and 3 the base; the even ones are on the left and get
        // mirrored icons.
        const bool crown = c < 2;
        const bool left = c % 2 == 0;
        popup->addItem(QIcon(UIUtils::namedPixmap("no_moulding")), QString::fromStdString(CXLocalizedString("None")), 0);
        const std::vector<QPainterPath>& profiles = crown ? m_crownPlinths : m_basePlinths;
        for (size_t i = 0; i < profiles.size(); ++i) {
            const QRectF bounds = profiles[i].boundingRect();
            const double larger = std::max(bounds.width(), bounds.height());
            // Fits the larger side into 16 points: 0.08 by 0.04 gives a scale of 200 and an icon
            // of 16 by 8. An empty profile takes 1 to avoid dividing by zero.
            const float scale = larger > 0 ? float(16.0 / larger) : 1.0f;
            const char* name = crown ? CMoulding::getCrownMouldingShapeName(int(i)) : CMoulding::getBaseMouldingShapeName(int(i));
            popup->addItem(QIcon(makeImageByPath(profiles[i], scale, left, kProfileColour, 16)),
                           QString::fromStdString(CXLocalizedString(name ? name : "")), int(i) + 1);
        }
        popup->addItem(QIcon(UIUtils::namedPixmap("conflict")), QString::fromStdString(CXLocalizedString("Conflict")),
                       kConflictTag);
        // Hides the last row, so it has to follow directly after "Conflict" is added.
        UIUtils::setPopUpItemHidden(popup, popup->count() - 1, true);
    }
    // Passes the addresses of the member lists and the scale, so it has to come after loadPlinths.
    m_pWallImageView->setPlinthPaths(&m_crownPlinths, &m_basePlinths, m_fPlinthScale);
    m_pWallImageView->setAction([this] { selectWallSide(); });
}

// The collector arrives as a bare pointer and the cast cannot check it: the caller must pass a
// CWallInfoCollectorVisitor.
void IPWallController::updateMouldingControls(const void* data, CProject* project) {
    const auto& collector = *static_cast<const CWallInfoCollectorVisitor*>(data);
    const bool anyWall = collector.hasVisitedWalls();
    for (int c = 0; c < 4; ++c) {
        UIUtils::updateMouldingPopUpControl(m_plinthPopup[size_t(c)], collector.mldShapeStatus(c));
        const CWallInfoCollectorVisitor::MouldingSlot& slot = collector.m_mouldings[size_t(c)];
        // No moulding at a corner: its shape is none there.
        CMultiValue<bool> noMoulding;
        // Reduces the shapes to whether there is no moulding. Where no shape was collected,
        // noMoulding stays empty, which disables the sizes if walls were visited.
        if (slot.shape.isSingle())
            noMoulding.addValue(slot.shape.getValue() == 0);
        else if (slot.shape.isMixed()) {
            // Differing shapes count as both answers even when none of them is "None", as with 1
            // and 3, so the sizes remain editable.
            noMoulding.addValue(true);
            noMoulding.addValue(false);
        }
        // Without a visited wall the sizes stay open, for the defaults of the next wall; they then
        // depend on the project alone.
        const bool sizeDisabled = anyWall && (noMoulding.isEmpty() || (noMoulding.isSingle() && noMoulding.getValue()));
        UIUtils::updateSizeControl(m_plinthWidth[size_t(c)], m_plinthWidthStepper[size_t(c)],
                                   CControlValue<float>{slot.width, sizeDisabled || !project}, project);
        UIUtils::updateSizeControl(m_plinthHeight[size_t(c)], m_plinthHeightStepper[size_t(c)],
                                   CControlValue<float>{slot.height, sizeDisabled || !project}, project);
        for (IStepper* stepper : {m_plinthWidthStepper[size_t(c)], m_plinthHeightStepper[size_t(c)]})
            stepper->setRange(0.01, 1.0);
        // Enabled in the same cases as the size fields; the two conditions have to change
        // together.
        m_plinthDefault[size_t(c)]->setEnabled(
            project && (!anyWall || noMoulding.isMixed() || (noMoulding.isSingle() && !noMoulding.getValue())));
    }
}

// Reads the pop-ups and not the walls, so they have to be up to date before this is called.
void IPWallController::updatePlinthPreview() {
    int indexes[4];
    for (int c = 0; c < 4; ++c) {
        const int i = m_plinthPopup[size_t(c)]->currentIndex();
        const int shapes = int((c < 2 ? m_crownPlinths : m_basePlinths).size());
        // With five shapes, rows 1 to 5 become 0 to 4. "None", the "Conflict" row 6 and an empty
        // selection of -1 all become -1.
        indexes[c] = i >= 1 && i <= shapes ? i - 1 : -1;
    }
    m_pWallImageView->setSelectedPlinthsIndexes(indexes);
}

// Takes the shape numbers and the -1 of setPlinthDefaultSize; the argument's type chooses between
// the two overloads.
bool IPWallController::applyMoulding(int value, EPropertyKey key) {
    return CWallInfoCollectorVisitor::applyMouldingCommand(inspectingProject(), value, key);
}

// Takes the sizes. The setters cast their double to float because a double would fit both
// overloads equally and not compile.
bool IPWallController::applyMoulding(float value, EPropertyKey key) {
    return CWallInfoCollectorVisitor::applyMouldingCommand(inspectingProject(), value, key);
}

void IPWallController::setPlinth(int corner) {
    QComboBox* popup = m_plinthPopup[size_t(corner)];
    const QVariant tag = popup->currentData();
    // "None" is 0 and the shapes count from 1; every negative tag ("Conflict" among them) is a
    // row that names no shape and is never applied.
    if (!tag.isValid() || tag.toInt() < 0 || !inspectingProject())
        return;
    // The corner is part of the key, so one property number serves all four: 130 for the shape,
    // 132 for the width, 133 for the height and 134 for the default size.
    const EPropertyKey key = makePropertyKey(130, unsigned(corner));
    // The row can stand for the tag because initPlinthControls gives "None" and the shapes tags
    // equal to their rows.
    const bool done = applyMoulding(popup->currentIndex(), key);
    updateDocumentViewsAfterProducts(EMI_ReferencedMouldings, key, done);
}

// Serves both the text field and its stepper, told apart by the sender's type. If the control's
// value cannot be converted, nothing is applied.
void IPWallController::setPlinthWidth(int corner, QWidget* sender) {
    double value = 0;
    if (!inspectingProject() || !controlValueToNativeUnits(sender, &value))
        return;
    // A stepper's value is rounded to its increment; a typed one is only kept from falling below
    // 0.0051, so 0 becomes 0.0051 and 0.02 stays.
    if (auto* stepper = dynamic_cast<IStepper*>(sender))
        value = IStepper::roundedToIncrement(value, stepper->increment());
    else
        value = std::max(value, 0.0051);
    const EPropertyKey key = makePropertyKey(132, unsigned(corner));
    updateDocumentViewsAfterProducts(EMI_ReferencedMouldings, key, applyMoulding(float(value), key));
}

// Follows the same path as setPlinthWidth under key 133; a change to the rounding or the lower
// limit belongs in both.
void IPWallController::setPlinthHeight(int corner, QWidget* sender) {
    double value = 0;
    if (!inspectingProject() || !controlValueToNativeUnits(sender, &value))
        return;
    if (auto* stepper = dynamic_cast<IStepper*>(sender))
        value = IStepper::roundedToIncrement(value, stepper->increment());
    else
        value = std::max(value, 0.0051);
    const EPropertyKey key = makePropertyKey(133, unsigned(corner));
    updateDocumentViewsAfterProducts(EMI_ReferencedMouldings, key, applyMoulding(float(value), key));
}

void IPWallController::setPlinthDefaultSize(int corner) {
    if (!inspectingProject())
        return;
    const EPropertyKey key = makePropertyKey(134, unsigned(corner));
    // The views are told the outcome even when the command reports false, as in the other moulding
    // setters.
    updateDocumentViewsAfterProducts(EMI_ReferencedMouldings, key, applyMoulding(-1, key));
}

} // namespace quillo

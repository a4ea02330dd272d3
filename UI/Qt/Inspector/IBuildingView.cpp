/*
 * Draws a building's storeys as a stack of overlapping cards and lets the pointer leaf through
 * them. setLevelPlans renders one face per plan, renderCards composes each face with its shadow
 * and background, and a repaint only maps those pictures through cardTransform. The layout
 * functions are static and depend on nothing but their arguments, so painting and hit testing
 * agree as long as both pass the same m_hoverPhase. Pointer moves choose a target phase, the
 * animation walks m_hoverPhase towards it, and a click changes the current storey and runs the
 * action.
 */
#include "UI/Qt/Inspector/IBuildingView.h"

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The plan as a painter path; arcs are flattened first (5 degrees a step), curves kept.
QPainterPath painterPath(const CXBezierPath& source) {
    // Keeps the flattened copy alive while path points at it; declared inside the if block it
    // would be gone before the loop.
    std::shared_ptr<CXBezierPath> flat;
    const CXBezierPath* path = &source;
    if (source.hasArcs()) {
        flat = source.getFlattenedPath(0.0f, 0.0872665f);
        if (!flat)
            return QPainterPath();
        path = flat.get();
    }
    QPainterPath result;
    for (int i = 0; i < path->getElementCount(); ++i) {
        const float* f = nullptr;
        switch (path->elementAtIndex(i, &f)) {
        case CXBezierMoveTo:
            result.moveTo(f[0], f[1]);
            break;
        case CXBezierLineTo:
            result.lineTo(f[0], f[1]);
            break;
        case CXBezierCurveTo:
            result.cubicTo(f[0], f[1], f[2], f[3], f[4], f[5]);
            break;
        // An arc still in the path becomes a straight line to its end point; one whose end point
        // can't be had adds nothing.
        case CXBezierArcTo: {
            CXPoint end;
            if (path->getElementEndPoint(i, end))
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

QImage namedImage(const char* name) { return UIUtils::namedPixmap(name).toImage(); }

const char* backgroundName(bool current, bool ground) {
    // The combined case has to come first, or a current ground storey would get the plain selected
    // picture.
    if (current && ground)
        return "inspector_storey_bgv3_selected_ground";
    if (current)
        return "inspector_storey_bgv3_selected";
    if (ground)
        return "inspector_storey_bgv3_ground";
    return "inspector_storey_bgv3";
}

} // namespace

// --- Geometry ---

double IBuildingView::storeyCentre(int k, int n, double h) { return (k + 0.5 - n / 2.0) * kSpacing + h / 2.0; }

// A phase is measured from the view's middle, so it equals storeyCentre less h / 2 and holds when
// the view is resized. Three storeys have the phases -40, 0 and 40.
double IBuildingView::bestHoverPhase(int k, int n) {
    if (n <= 0)
        return 0.0;
    return (k + 0.5 - n / 2.0) * kSpacing;
}

std::vector<int> IBuildingView::drawingOrder(int n, double h, double phase) {
    const double f = phase + h / 2.0;
    // A storey counts as below when its centre plus half a spacing is under the line. With three
    // storeys at phase 0 only storey 0 is, so the order is 0, 2, 1 and storey 1 is painted last.
    int below = 0;
    while (below < n && storeyCentre(below, n, h) + kSpacing / 2.0 < f)
        ++below;
    std::vector<int> order;
    order.reserve(size_t(std::max(n, 0)));
    for (int k = 0; k < below; ++k)
        order.push_back(k);
    for (int k = n - 1; k >= below; --k)
        order.push_back(k);
    return order;
}

IBuildingView::Card IBuildingView::cardGeometry(int v, int n, double h, double phase) {
    Card card;
    const double c = storeyCentre(v, n, h);
    // Distance from the hover line in half spacings, positive above it. Tilt is full from 1.2 of
    // them, 24 units, so with the line on one storey's centre its neighbours, 40 units away, are
    // fully tilted.
    const double w = (c - (phase + h / 2.0)) / (kSpacing / 2.0);
    double tilt = std::min(std::fabs(w) / 1.2, 1.0);
    if (w < 0)
        tilt = -tilt;
    // The end cards never tilt outwards, away from the stack.
    if ((v == 0 && tilt > 0) || (v == n - 1 && tilt < 0))
        tilt = 0;
    card.tilt = tilt;
    // Full tilt means 60 degrees, a scale of 0.85, and the edge facing the hover line narrowed to
    // 0.8 of the opposite one.
    const double alpha = tilt * kPi / 3.0;
    const double s = std::cos(tilt * kPi / 2.0) * 0.15 + 0.85;
    const double q = (std::cos(alpha) - 1.0) * 0.4 + 1.0;
    const double halfWidth = kCardWidth / 2.0 * s;
    card.bottomHalfWidth = alpha >= 0 ? q * halfWidth : halfWidth;
    card.topHalfWidth = alpha >= 0 ? halfWidth : q * halfWidth;
    // A flat card reaches 80 units to either side of c. Fully tilted above the line, its bottom
    // edge comes up to c itself while its top lies at c + 68.
    card.bottom = c + (2.0 - 4.0 * std::cos(std::clamp(alpha, 0.0, 2.0))) * kSpacing * s;
    card.top = c + (4.0 * std::cos(std::clamp(alpha, -2.0, 0.0)) - 2.0) * kSpacing * s;
    card.border = (card.top - card.bottom) * kBorder / kPlanHeight;
    return card;
}

int IBuildingView::storeyAt(double pointerY, int n, double h, double phase) {
    int found = -1;
    // Cards overlap, so the loop goes on after a hit: the last match is the one painted on top.
    // The border does not count, and a pointer exactly on an edge misses.
    for (const int v : drawingOrder(n, h, phase)) {
        const Card card = cardGeometry(v, n, h, phase);
        if (card.bottom < pointerY && pointerY < card.top)
            found = v;
    }
    return found;
}

double IBuildingView::phaseTowards(double y, int k, int n) {
    const double p = bestHoverPhase(k, n);
    // With p = 0, a y of 80 gives r = 0 and the phase stays; 100 gives ceil(2.5) - 2 = 1 and the
    // phase 40; -130 gives r = 2 and the phase -80.
    const double d = y - p;
    const double r = std::max(0.0, std::ceil(std::fabs(d) / kSpacing) - 2.0);
    return p + r * kSpacing * (d > 0 ? 1.0 : -1.0);
}

double IBuildingView::horizontalFit(double w) { return std::min(1.0, w / (kCardWidth + 4.0)); }

QTransform IBuildingView::cardTransform(const Card& card, double w, double h) {
    const double m = w / 2.0;
    // A view narrower than a card narrows every card about the middle, so none is cut at the sides.
    const double fit = horizontalFit(w);
    // Subtracting from h turns the y-up edges into widget coordinates. The border is added outside
    // both edges because the card picture includes it.
    const double bottom = h - (card.bottom - card.border);
    const double top = h - (card.top + card.border);
    const QPolygonF source(QRectF(0, 0, kCardWidth, kCardHeight));
    QPolygonF quad;
    quad << QPointF(m - fit * card.topHalfWidth, top) << QPointF(m + fit * card.topHalfWidth, top)
         << QPointF(m + fit * card.bottomHalfWidth, bottom) << QPointF(m - fit * card.bottomHalfWidth, bottom);
    // QRectF's polygon closes itself with a fifth point; the quads are the first four.
    QPolygonF from;
    // Both polygons run top left, top right, bottom right, bottom left; a different order in one
    // would twist or mirror the picture.
    from << source[0] << source[1] << source[2] << source[3];
    QTransform transform;
    if (!QTransform::quadToQuad(from, quad, transform))
        return QTransform();
    return transform;
}

// Three storeys need 3 * 40 + 190 = 310; a taller viewport wins, so the view fills it.
int IBuildingView::heightForStoreys(int n, int visible) { return std::max(n * kSpacing + kCardHeight, visible); }

// --- The view ---

IBuildingView::IBuildingView(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this)) {
    setObjectName("BuildingView");
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // leaf through the stack.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHoverPhase(value.toDouble()); });
}

IBuildingView::~IBuildingView() = default;

void IBuildingView::setLevelPlans(const std::vector<LevelPlan>& plans, int currentIdx, int groundIdx,
                                  const CXRect& bounds) {
    m_currentStoreyIdx = currentIdx;
    m_groundStoreyIdx = groundIdx;
    m_rect = bounds;
    const int n = int(plans.size());
    // In a scroll area the direct parent is the viewport and the area is one level further up.
    // Anywhere else the height is left alone.
    if (auto* area = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr) {
        const int height = heightForStoreys(n, area->viewport()->height());
        setMinimumHeight(n * kSpacing + kCardHeight);
        if (this->height() != height)
            resize(width(), height);
    }

    QFont font = this->font();
    font.setFamily("Sans");
    font.setPointSizeF(9);
    const QColor titleColour = QColor::fromRgbF(0.3f, 0.3f, 0.3f);
    const QColor planColour = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // The plan area measured y up, as the plans are.
    const CXAffineTransformStruct fit = CXAffineTransformStruct::FitRectInRect(m_rect, CXRect{{30, 30}, {210, 124}});
    // Qt applies the left factor first: fit, then flip. The area from 30 to 154 above the card's
    // bottom lands between 36 and 160 from its top, under the title's baseline at 30.
    const QTransform toCard = QTransform(fit.a, fit.b, fit.c, fit.d, fit.tx, fit.ty) *
                              QTransform(1, 0, 0, -1, 0, kCardHeight);
    std::vector<QImage> faces;
    faces.reserve(plans.size());
    for (const LevelPlan& plan : plans) {
        QImage face(kCardWidth, kCardHeight, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(titleColour);
        const QString title = QString::fromStdString(plan.title);
        const double textWidth = painter.fontMetrics().horizontalAdvance(title);
        painter.drawText(QPointF(30 + (210 - textWidth) / 2.0, kCardHeight - 160), title);
        if (plan.plan && !plan.plan->isEmpty()) {
            painter.setPen(QPen(planColour, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(toCard.map(painterPath(*plan.plan)));
        }
        painter.end();
        faces.push_back(std::move(face));
    }
    m_faces = std::move(faces);
    ++m_facesRendered;
    renderCards();
    // Stopped before the phase is set, or a running animation would overwrite it on its next step.
    m_animation->stop();
    m_hoverPhase = bestHoverPhase(m_currentStoreyIdx, n);
    update();
}

void IBuildingView::clearLevelPlans() { setLevelPlans({}, -1, -1, CXRect::ZERO); }

// Works from the stored faces, so moving the current mark redraws no plan. Both storey indexes
// must be set before the call.
void IBuildingView::renderCards() {
    const QImage shadow = namedImage("inspector_storey_bgv3_shadow");
    const QRect extent(0, 0, kCardWidth, kCardHeight);
    std::vector<QImage> cards;
    cards.reserve(m_faces.size());
    for (size_t k = 0; k < m_faces.size(); ++k) {
        QImage card(kCardWidth, kCardHeight, QImage::Format_ARGB32_Premultiplied);
        card.fill(Qt::transparent);
        QPainter painter(&card);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Pictures of another extent are fitted to the face's.
        if (!shadow.isNull())
            painter.drawImage(extent, shadow);
        const QImage background =
            namedImage(backgroundName(int(k) == m_currentStoreyIdx, int(k) == m_groundStoreyIdx));
        if (!background.isNull())
            painter.drawImage(extent, background);
        painter.drawImage(0, 0, m_faces[k]);
        painter.end();
        cards.push_back(std::move(card));
    }
    m_cards = std::move(cards);
}

void IBuildingView::setHoverPhase(double phase) {
    if (phase == m_hoverPhase)
        return;
    m_hoverPhase = phase;
    update();
}

double IBuildingView::targetHoverPhase() const {
    return m_animation->state() == QAbstractAnimation::Running ? m_animation->endValue().toDouble() : m_hoverPhase;
}

void IBuildingView::animateHoverPhaseTo(double phase) {
    // The comparison is with the target, not the present phase; otherwise each small pointer move
    // towards the same target would restart the animation.
    if (phase == targetHoverPhase())
        return;
    m_animation->stop();
    m_animation->setStartValue(m_hoverPhase);
    m_animation->setEndValue(phase);
    m_animation->start();
}

void IBuildingView::drawCards(QPainter& painter) {
    const int n = int(m_cards.size());
    const double w = width(), h = height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // After the pointer has left, m_mousePt is the origin, which rect() contains, so underMouse()
    // has to decide as well.
    const bool inside = rect().contains(m_mousePt.toPoint()) && underMouse();
    const double pointerY = h - m_mousePt.y();
    // Found anew on each paint, because the cards move under a resting pointer while the animation
    // runs.
    int hovered = -1;
    for (const int v : drawingOrder(n, h, m_hoverPhase)) {
        const Card card = cardGeometry(v, n, h, m_hoverPhase);
        if (inside && card.bottom < pointerY && pointerY < card.top)
            hovered = v;
        painter.setTransform(cardTransform(card, w, h));
        painter.drawImage(0, 0, m_cards[size_t(v)]);
    }
    painter.resetTransform();
    m_hoverStoreyIdx = hovered;
}

void IBuildingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_cards.empty())
        return;
    drawCards(painter);
}

void IBuildingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void IBuildingView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Qt goes on sending moves from outside the widget while a button is held; they are treated as
    // leaving.
    if (!rect().contains(at.toPoint())) {
        pointerOutside();
        return;
    }
    if (at == m_mousePt)
        return;
    m_mousePt = at;
    const int n = storeysCount();
    const double h = height();
    // The card under the pointer as the last frame drew it.
    m_hoverStoreyIdx = storeyAt(h - at.y(), n, h, m_hoverPhase);
    // Over no card, the current storey serves as the anchor.
    const int k = m_hoverStoreyIdx >= 0 ? m_hoverStoreyIdx : m_currentStoreyIdx;
    animateHoverPhaseTo(phaseTowards((h - at.y()) - h / 2.0, k, n));
}

void IBuildingView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    pointerOutside();
}

void IBuildingView::pointerOutside() {
    m_mousePt = QPointF();
    m_hoverStoreyIdx = -1;
    animateHoverPhaseTo(bestHoverPhase(m_currentStoreyIdx, storeysCount()));
}

void IBuildingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double h = height();
    m_hoverStoreyIdx = storeyAt(h - event->position().y(), storeysCount(), h, m_hoverPhase);
    if (m_hoverStoreyIdx >= 0 && m_hoverStoreyIdx != m_currentStoreyIdx) {
        m_currentStoreyIdx = m_hoverStoreyIdx;
        renderCards();
        update();
        // Runs last, when currentStoreyIdx() and the cards already show the new storey. A right
        // press gets here too; a press on the current storey or beside the cards does not.
        if (m_action)
            m_action();
    }
    event->accept();
}

} // namespace quillo

/*
 * Draws a small cross-section of a wall with up to four moulding profiles and turns left clicks
 * into a choice of wall side. The setters store their input and ask for a repaint; paintEvent()
 * then puts the profiles, in a y-up frame, over a cached background. Picking flips the pointer's y
 * into that same frame, so painting and hit testing share wallRectForBoundRect(). The profile
 * lists are held by pointer and must stay alive while the view can paint.
 */
#include "UI/Qt/Pages/IWallPreviewImageView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillo {

namespace {

const QColor kMouldingColour = QColor::fromRgbF(0.6f, 0.7f, 1.0f);

// A null list, -1 for no moulding or an index past the end of a shorter list gives false, and that
// corner is left bare.
bool validIndex(const std::vector<QPainterPath>* list, int index) {
    return list && index >= 0 && index < int(list->size());
}

} // namespace

// The size is fixed, which lets prepareBackground() draw its pixmap once and keep it.
IWallPreviewImageView::IWallPreviewImageView(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void IWallPreviewImageView::setPlinthPaths(const std::vector<QPainterPath>* crown,
                                           const std::vector<QPainterPath>* base, float scale) {
    m_crownPlinths = crown;
    m_basePlinths = base;
    m_fPlinthScale = scale;
    update();
}

// Reads four ints from the array. They are not checked against the lists here, since the lists may
// be set later; paintEvent() checks them.
void IWallPreviewImageView::setSelectedPlinthsIndexes(const int* indexes) {
    if (!indexes)
        return;
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        if (m_indexes[i] != indexes[i]) {
            m_indexes[i] = indexes[i];
            changed = true;
        }
    if (changed)
        update();
}

void IWallPreviewImageView::setSelectedSide(int side) {
    if (side != m_selectedSide) {
        m_selectedSide = side;
        update();
    }
}

// For the 80 by 60 view the inset is (1, 2, 78, 56) with its middle at x = 40, so the strip is
// (30, 2, 20, 56).
QRectF IWallPreviewImageView::wallRectForBoundRect(const QRectF& bounds) {
    const QRectF inset = bounds.adjusted(1, 2, -1, -2);
    return QRectF(float(inset.x() + inset.width() / 2) - 10, inset.y(), 20, inset.height());
}

void IWallPreviewImageView::prepareBackground() {
    if (!m_imgPlinthBackground.isNull())
        return;
    ++m_backgroundBuilds;
    m_imgPlinthBackground = QPixmap(size());
    m_imgPlinthBackground.fill(Qt::transparent);
    QPainter painter(&m_imgPlinthBackground);
    // The wall strip is symmetric top to bottom, so y-down drawing gives the same picture.
    const QRectF w = wallRectForBoundRect(QRectF(rect()));
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawLine(QPointF(w.x() - w.width(), w.top()), QPointF(w.x() + 2 * w.width(), w.top()));
    painter.drawLine(QPointF(w.x() - w.width(), w.bottom()), QPointF(w.x() + 2 * w.width(), w.bottom()));
    painter.fillRect(w, QColor::fromRgbF(0.88f, 0.88f, 0.88f));
    painter.drawRect(w);
}

void IWallPreviewImageView::paintEvent(QPaintEvent*) {
    prepareBackground();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_imgPlinthBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    // The profiles are y up: draw in a y-up frame of the view.
    painter.translate(0, height());
    painter.scale(1, -1);
    const QRectF w = wallRectForBoundRect(QRectF(rect()));
    const float s = m_fPlinthScale;
    const auto draw = [&](const QPainterPath& path, QPointF at, float sx, float sy) {
        painter.save();
        painter.translate(at);
        painter.scale(sx, sy);
        painter.fillPath(path, kMouldingColour);
        painter.restore();
    };
    const double top = w.y() + w.height();
    // Crowns hang from the top: with top = 58, a profile 10 high at scale 0.5 has its origin at y
    // = 53. The negative x scale mirrors the left one so that it points away from the wall.
    if (validIndex(m_crownPlinths, m_indexes[0])) {
        const QPainterPath& p = (*m_crownPlinths)[size_t(m_indexes[0])];
        draw(p, QPointF(w.x(), top - s * p.boundingRect().height()), -s, s);
    }
    if (validIndex(m_crownPlinths, m_indexes[1])) {
        const QPainterPath& p = (*m_crownPlinths)[size_t(m_indexes[1])];
        draw(p, QPointF(w.x() + w.width() + 1, top - s * p.boundingRect().height()), s, s);
    }
    if (validIndex(m_basePlinths, m_indexes[2]))
        draw((*m_basePlinths)[size_t(m_indexes[2])], QPointF(w.x(), w.y() + 1), -s, s);
    if (validIndex(m_basePlinths, m_indexes[3]))
        draw((*m_basePlinths)[size_t(m_indexes[3])], QPointF(w.x() + w.width() + 1, w.y() + 1), s, s);
    if (m_selectedSide == 0 || m_selectedSide == 1) {
        // The marker is 5 wide and centred on the wall's edge: 27.5 to 32.5 for the left edge at
        // 30, 47.5 to 52.5 for the right edge at 50.
        const double x = m_selectedSide == 0 ? w.x() - 2.5 : w.x() + w.width() - 2.5;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 255, 0, 102), 2));
        painter.drawRect(QRectF(x, w.y(), 5, w.height()));
    }
}

void IWallPreviewImageView::pickSideAt(const QPointF& point) {
    if (!isEnabled())
        return;
    const QRectF w = wallRectForBoundRect(QRectF(rect()));
    const QPointF p(point.x(), height() - point.y());
    const QRectF left(w.x(), w.y(), w.width() / 2, w.height());
    const QRectF right(w.x() + w.width() / 2, w.y(), w.width() / 2, w.height());
    int side = -1;
    if (left.contains(p))
        side = 0;
    else if (right.contains(p))
        side = 1;
    // A click outside the strip or on the side already chosen does not run the action.
    if (side < 0 || side == m_selectedSide)
        return;
    setSelectedSide(side);
    if (m_action)
        m_action();
}

void IWallPreviewImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pickSideAt(event->position());
}

} // namespace quillo

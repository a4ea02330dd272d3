#pragma once

#include "Core/Foundation/Geometry/CXRect.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QVariantAnimation;

namespace zelkcore {
class CXBezierPath;
} // namespace zelkcore

namespace quillo {

// The storeys of a building as a stack of plan cards, the lowest at the bottom. The card under the
// hover line lies flat; the others tilt away from it in perspective, so that moving the pointer
// over the stack leafs through the storeys. A click on a card makes it the current storey.
//
// The cards are drawn once per building update; a repaint only maps each prepared card onto its
// quad, so the hover animation never reads the model. The geometry below is measured with y up
// from the view's bottom, as the stack is built from the lowest storey.
class IBuildingView : public QWidget {
public:
    struct LevelPlan {
        std::string title;
        std::shared_ptr<zelkcore::CXBezierPath> plan;
    };

    static constexpr int kCardWidth = 270;
    static constexpr int kCardHeight = 190;
    static constexpr int kSpacing = 40;
    // Of the card's height, the plan area; the rest is border above and below.
    static constexpr double kPlanHeight = 162.0;
    static constexpr double kBorder = 14.0;
    static constexpr int kAnimationMs = 250;

    // Where one card lies: its bottom and top edges (y up) with their half widths about the
    // middle, and its tilt in -1..1.
    struct Card {
        double tilt = 0;
        double bottomHalfWidth = 0, topHalfWidth = 0;
        double bottom = 0, top = 0;
        // Added below and above for the card's border.
        double border = 0;
    };

    // --- Geometry of a stack of n storeys in a view of height h ---
    static double storeyCentre(int k, int n, double h);
    // The phase that puts the hover line on storey k's centre; 0 without storeys.
    static double bestHoverPhase(int k, int n);
    // The storeys wholly below the hover line upwards, then the others from the top down, so that
    // the card nearest the line from above lies on top.
    static std::vector<int> drawingOrder(int n, double h, double phase);
    static Card cardGeometry(int v, int n, double h, double phase);
    // The storey whose card spans the pointer's height (y up), the last drawn winning; -1 for none.
    static int storeyAt(double pointerY, int n, double h, double phase);
    // Where a pointer at `y` above the view's middle takes the phase: it stays on storey k while
    // the pointer is within two spacings of it, else follows in steps of the spacing.
    static double phaseTowards(double y, int k, int n);
    // The transform that maps a card picture of the card size onto the card's quad in widget
    // coordinates (y down) of a view of size w × h.
    static QTransform cardTransform(const Card& card, double w, double h);
    // How much the cards narrow in a view `w` wide: 1 where a card fits.
    static double horizontalFit(double w);
    // The height the view takes in a scroll area showing `visible` points.
    static int heightForStoreys(int n, int visible);

    explicit IBuildingView(QWidget* parent = nullptr);
    ~IBuildingView() override;

    // Keeps the indexes and the bounds every plan is fitted from, sizes the view, draws the cards
    // and puts the hover line on the current storey at once.
    void setLevelPlans(const std::vector<LevelPlan>& plans, int currentIdx, int groundIdx,
                       const zelkcore::CXRect& bounds);
    void clearLevelPlans();
    int storeysCount() const { return int(m_faces.size()); }
    int currentStoreyIdx() const { return m_currentStoreyIdx; }
    int groundStoreyIdx() const { return m_groundStoreyIdx; }
    int hoverStoreyIdx() const { return m_hoverStoreyIdx; }
    double hoverPhase() const { return m_hoverPhase; }
    void setHoverPhase(double phase);
    // The phase the running animation heads for, or the phase itself.
    double targetHoverPhase() const;
    // Runs when a click made another storey current.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // How often the card faces were drawn (once per building update).
    int facesRendered() const { return m_facesRendered; }
    const std::vector<QImage>& faces() const { return m_faces; }
    // The prepared card pictures (shadow, background and face), one per storey.
    const std::vector<QImage>& cards() const { return m_cards; }
    // Maps the prepared cards onto their quads, as a repaint does.
    void drawCards(QPainter& painter);

    QSize sizeHint() const override { return QSize(kCardWidth + 20, kCardHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void animateHoverPhaseTo(double phase);
    void pointerOutside();
    void renderCards();

    std::vector<QImage> m_faces;
    std::vector<QImage> m_cards;
    int m_currentStoreyIdx = -1;
    int m_groundStoreyIdx = -1;
    zelkcore::CXRect m_rect;
    QPointF m_mousePt;
    double m_hoverPhase = 0;
    int m_hoverStoreyIdx = -1;
    int m_facesRendered = 0;
    QVariantAnimation* m_animation;
    std::function<void()> m_action;
};

} // namespace quillo

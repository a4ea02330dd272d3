#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillo {

// The wall page's small section of a wall: floor and ceiling lines, the wall strip, the mouldings
// chosen for its four corners, and the wall side chosen for material editing. A click in the left
// or right half of the strip picks that side.
class IWallPreviewImageView : public QWidget {
public:
    explicit IWallPreviewImageView(QWidget* parent = nullptr);

    // The crown and base profiles (y up) and the scale they are drawn at.
    void setPlinthPaths(const std::vector<QPainterPath>* crown, const std::vector<QPainterPath>* base, float scale);
    // Top left, top right, bottom left, bottom right; -1 for none. Null is ignored.
    void setSelectedPlinthsIndexes(const int* indexes);
    const int* selectedPlinthsIndexes() const { return m_indexes; }
    int getSelectedSide() const { return m_selectedSide; }
    void setSelectedSide(int side);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The wall strip in bounds (y up): inset by 1 and 2, 20 wide about the middle.
    static QRectF wallRectForBoundRect(const QRectF& bounds);
    // How often the background was built (once, whatever happens later).
    int backgroundBuilds() const { return m_backgroundBuilds; }
    // A click at a point of the view (y down, as the pointer gives it).
    void pickSideAt(const QPointF& point);

    QSize sizeHint() const override { return QSize(80, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void prepareBackground();

    QPixmap m_imgPlinthBackground;
    int m_backgroundBuilds = 0;
    int m_selectedSide = -1;
    const std::vector<QPainterPath>* m_crownPlinths = nullptr;
    const std::vector<QPainterPath>* m_basePlinths = nullptr;
    int m_indexes[4] = {-1, -1, -1, -1};
    float m_fPlinthScale = 1.0f;
    std::function<void()> m_action;
};

} // namespace quillo

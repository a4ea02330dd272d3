#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace quillo {

class I2DViewBase;
class IMetricButtonView;
class IRulerView;
class IZoomView;

// The scroll view of a 2D view: the view is its viewport; the rulers sit in the viewport's margins
// with the unit button in their corner, and the zoom box at the end of the horizontal scroll bar.
// The scroll bars show and set the view's visible part of its document.
class IPanelComposerExtScrollView : public QAbstractScrollArea {
public:
    // Takes the view as its viewport (and child).
    explicit IPanelComposerExtScrollView(I2DViewBase* view, QWidget* parent = nullptr);
    ~IPanelComposerExtScrollView() override;

    I2DViewBase* documentView() const;
    IRulerView* horizontalRuler() const { return m_horizontalRuler; }
    IRulerView* verticalRuler() const { return m_verticalRuler; }
    IZoomView* zoomView() const { return m_zoomView; }
    IMetricButtonView* unitButton() const { return m_unitButton; }

    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool visible);
    // Places the rulers and the unit button.
    void tile();

    // The view's document or scale changed: the scroll bars follow.
    void documentChanged();
    void rulerUnitsChanged();
    // A wheel event the view did not use.
    void scrollWithWheel(QWheelEvent* event) { QAbstractScrollArea::wheelEvent(event); }

protected:
    // The view handles its own events; what it leaves goes to this scroll view as to any parent.
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void syncScrollBars();

    QPointer<I2DViewBase> m_view;
    IRulerView* m_horizontalRuler;
    IRulerView* m_verticalRuler;
    IMetricButtonView* m_unitButton;
    IZoomView* m_zoomView;
    bool m_rulersVisible = true;
    bool m_syncing = false;
};

} // namespace quillo

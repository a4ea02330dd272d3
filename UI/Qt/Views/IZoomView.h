#pragma once

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

namespace quillo {

class I2DViewBase;

// The zoom box at the end of a 2D scroll view's horizontal scroll bar: the zoom control (the
// factor, with the zoom menu) or, while a custom zoom is typed, the custom zoom field in percent.
class IZoomView : public QWidget {
public:
    explicit IZoomView(I2DViewBase* view, QWidget* parent = nullptr);

    QToolButton* zoomControl() const { return m_control; }
    QLineEdit* customZoomField() const { return m_field; }
    QMenu* zoomMenu() const { return m_menu; }
    bool isCustomZoomShown() const;

    void showCustomZoom();
    // Applies the field's percentage (0 or text that is no number changes nothing), then hides it.
    void setCustomZoom();
    void hideCustomZoom();
    // Shows the factor on the zoom control.
    void updateZoom(float zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    I2DViewBase* targetView() const;

    I2DViewBase* m_view;
    QToolButton* m_control;
    QLineEdit* m_field;
    QMenu* m_menu;
};

} // namespace quillo

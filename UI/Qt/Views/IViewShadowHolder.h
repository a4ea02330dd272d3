#pragma once

#include <QWidget>

namespace quillo {

// The pane that holds the 3D view. Its content is its first child widget, which fills it; when the
// content does not fill the holder a soft shadow is drawn around it once after each layout change.
class IViewShadowHolder : public QWidget {
public:
    explicit IViewShadowHolder(QWidget* parent = nullptr);

    QWidget* getFirstSubView() const;
    bool drawsShadow() const { return m_drawShadow; }
    void updateDrawShadow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawShadow = false;
};

} // namespace quillo

#pragma once

#include <QWidget>

namespace quillo {

// The window's right pane that receives the inspector's view: a plain background with a rule
// along its left edge.
class IInspectorContentView : public QWidget {
public:
    explicit IInspectorContentView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace quillo

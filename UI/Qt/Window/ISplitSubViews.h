#pragma once

#include <QWidget>

namespace quillo {

// A plain pane of a split view: it fills itself with the window's background, draws nothing else of
// its own and gives its one content the whole of its area.
class ISplitSubViews : public QWidget {
public:
    explicit ISplitSubViews(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace quillo

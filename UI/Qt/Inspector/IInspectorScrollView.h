#pragma once

#include <QScrollArea>
#include <QSize>

namespace quillo {

class IInspectorSubview;

// Scrolls one inspector pane: the pane keeps its own size and a vertical scroller takes over
// until the view is at least 3 points taller than the pane; then the pane fills the view.
class IInspectorScrollView : public QScrollArea {
public:
    explicit IInspectorScrollView(IInspectorSubview* pane, QWidget* parent = nullptr);

    IInspectorSubview* pane() const;
    QSize getMinContentSize() const { return m_minContentSize; }
    void setMinContentSize(const QSize& size);
    // The pane's size for a scroll view of that height, a visible area of that size and the
    // pane's own size.
    static QSize documentSizeFor(int scrollHeight, const QSize& visible, const QSize& minimum);
    void updateDocumentViewFrame();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_minContentSize;
};

} // namespace quillo

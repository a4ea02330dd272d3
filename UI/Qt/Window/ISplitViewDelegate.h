#pragma once

#include <optional>

class QSize;
class QWidget;

namespace quillo {

class ISplitView;

// What a split view asks of the controller that owns it. Every method is optional: the defaults
// answer "not implemented" (an empty optional, false), and the split view then does what it does
// without a delegate.
class ISplitViewDelegate {
public:
    virtual ~ISplitViewDelegate() = default;

    // True when the double click was taken; it then replaces dragging.
    virtual bool splitViewDidDoubleClickInDivider(ISplitView&, int divider) {
        (void)divider;
        return false;
    }
    virtual std::optional<float> splitViewConstrainMinCoordinate(ISplitView&, float proposed, int divider) {
        (void)proposed, (void)divider;
        return std::nullopt;
    }
    virtual std::optional<float> splitViewConstrainMaxCoordinate(ISplitView&, float proposed, int divider) {
        (void)proposed, (void)divider;
        return std::nullopt;
    }
    virtual bool splitViewCanCollapseSubview(ISplitView&, QWidget* subview) {
        (void)subview;
        return false;
    }
    virtual std::optional<float> splitViewConstrainSplitPosition(ISplitView&, float proposed, int divider) {
        (void)proposed, (void)divider;
        return std::nullopt;
    }
    virtual void splitViewDidFinishDragInDivider(ISplitView&, int divider) { (void)divider; }
    // True when the delegate laid the subviews out; false leaves it to the split view.
    virtual bool splitViewResizeSubviewsWithOldSize(ISplitView&, const QSize& oldSize) {
        (void)oldSize;
        return false;
    }

    // Called for the split view's notifications while this is its delegate.
    virtual void splitViewWillResizeSubviews(ISplitView&) {}
    virtual void splitViewDidResizeSubviews(ISplitView&) {}
    virtual void splitViewDidCollapseSubview(ISplitView&, QWidget* subview) { (void)subview; }
    virtual void splitViewDidExpandSubview(ISplitView&, QWidget* subview) { (void)subview; }
};

} // namespace quillo

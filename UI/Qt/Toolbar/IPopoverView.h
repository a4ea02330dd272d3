#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace quillo {

class IPopoverViewButton;

// The background of a tool popover, a popup window whose direct children are its entries. A click
// on the background closes the popover; a release elsewhere goes to the toolbar button that owns
// it, since a press on that button may open the popover and end over an entry.
class IPopoverView : public QWidget {
public:
    static constexpr int kEntryWidth = 64;
    static constexpr int kEntryHeight = 66;
    static constexpr int kMargin = 6;

    IPopoverView();

    // The layout of that name: one entry a tag of its list, in rows; null for an unknown name.
    static IPopoverView* createLayout(const std::string& name);

    std::vector<IPopoverViewButton*> entries() const;
    // The entry whose frame holds the global point; null for none.
    IPopoverViewButton* entryAt(const QPoint& globalPoint) const;

    // Called when the popup opens and closes.
    std::function<void()> onShow;
    std::function<void()> onHide;
    // A release that did not land on the background.
    std::function<void(const QPoint& globalPoint)> onRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace quillo

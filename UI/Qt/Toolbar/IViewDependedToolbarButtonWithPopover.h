#pragma once

#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"

#include <QPoint>
#include <QTimer>

#include <string>

namespace quillo {

class IPopoverView;

// The toolbar button of a whole tool table: it shows the tool used last from the table and starts
// it on a click, as a two-action button would. Held for 0.3 s, or pressed on its arrow, it opens a
// popover with one entry a tool; the press may end over an entry, which picks that tool.
class IViewDependedToolbarButtonWithPopover : public IToolbarButtonBase {
public:
    static constexpr int kHoldMs = 300;
    // The arrow zone: from this x to the right edge, the full height.
    static constexpr int kArrowZoneX = 31;

    // Null for fewer than two rows or a layout that does not exist.
    static IViewDependedToolbarButtonWithPopover* create(const std::string& layout, const IToolbarDoubleActionButtonInfo* rows,
                                                         int rowCount, IMainWindow* controller);
    ~IViewDependedToolbarButtonWithPopover() override;

    IPopoverView* popover() const { return m_popover; }
    bool isPopoverShown() const;
    void showPopover();
    void closePopover();

    int activeToolIndex() const { return m_activeToolIndex; }
    // Ignored out of range or unchanged; the row's tag, image and tool tip become the button's.
    void setActiveToolIndex(int index);
    const IToolbarDoubleActionButtonInfo& activeRow() const { return m_toolsInfo[m_activeToolIndex]; }
    int rowCount() const { return m_toolsInfoSize; }

    // Shows the tool of `tag`: the active row takes the state at once; another row becomes active
    // when forced, or when no separate button of the front window's active 2D kind shows it;
    // otherwise, and for a tag of no row, the button turns off.
    void activateToolByTag(int tag, bool doubleAction, bool forcedChange) override;
    bool drawBadgeImage() const override;
    QAction* menuRepresentationItem(QObject* parent) const override;

    // A release while the popover is shown: outside the button's bounds it goes to the entry
    // under it (through "ToolbarPopupMouseUpNotification"); inside, the popover stays.
    void popoverReleasedAt(const QPoint& globalPoint);
    QPoint lastReleasePoint() const { return m_lastRelease; }
    // Hands an action and the tool it sets to the controller.
    void sendToolAction(const char* action, int tool);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    IViewDependedToolbarButtonWithPopover(IPopoverView* popover, const IToolbarDoubleActionButtonInfo* rows, int rowCount,
                                          IMainWindow* controller);
    void setupPopoverViewButtons();
    void popoverWillShow();
    void clicked();

    IPopoverView* m_popover;
    const IToolbarDoubleActionButtonInfo* m_toolsInfo;
    int m_toolsInfoSize;
    int m_activeToolIndex = -1;
    QTimer m_holdTimer;
    QPoint m_lastRelease;
    char m_closeObserver = 0;
};

} // namespace quillo

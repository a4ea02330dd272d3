#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quillo {

class IViewDependedToolbarButtonWithPopover;
struct IToolbarDoubleActionButtonInfo;

// One entry of a tool popover: the tool's large image above its title, marked while on or mixed,
// ringed while the pointer is over it, and badged in the one-use state of a tool that has one.
// A release over it picks the tool, whether the press began on it or on the toolbar button.
class IPopoverViewButton : public QAbstractButton {
public:
    explicit IPopoverViewButton(QWidget* parent);
    ~IPopoverViewButton() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Binds the entry to its toolbar button and row: the image, title and tool tip come from the
    // row, the actions are the row's, and releases the button reports reach the entry.
    void setup(IViewDependedToolbarButtonWithPopover* mainButton, const IToolbarDoubleActionButtonInfo& row);
    IViewDependedToolbarButtonWithPopover* mainButton() const { return m_mainButton; }
    const IToolbarDoubleActionButtonInfo* row() const { return m_row; }

    bool mouseInside() const { return m_mouseInside; }
    void setMouseInside(bool inside);

    int state() const { return m_state; }
    // Off shows no mark, on and mixed the marked background; other values change nothing.
    void drawButtonState(int state);
    bool drawBadgeImage() const;

    // Posts the click that closes no popover, tells the toolbar button which tool it shows now and
    // sends the chosen action: the staying one for an entry in its one-use state, else the
    // one-use one, else the only one there is.
    void sendAppropriateAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The toolbar button's report of a release outside its own bounds.
    void childButtonWillBeClicked();

    IViewDependedToolbarButtonWithPopover* m_mainButton = nullptr;
    const IToolbarDoubleActionButtonInfo* m_row = nullptr;
    QPixmap m_image;
    int m_tag = 0;
    int m_state = 0;
    bool m_mouseInside = false;
};

} // namespace quillo

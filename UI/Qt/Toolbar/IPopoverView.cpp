/*
 * Builds tool popovers from a fixed table of named layouts and routes the mouse releases they
 * receive. createLayout places one entry per tag in a grid; at that point an entry carries only
 * its tag, and IPopoverViewButton::setup binds it to a tool. A release on bare background posts a
 * notification with the popover as its object, while any other release goes to the onRelease
 * callback. Showing and hiding call onShow and onHide after the base class has handled the event.
 */
#include "UI/Qt/Toolbar/IPopoverView.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "UI/Qt/Toolbar/IPopoverViewButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <map>

namespace quillo {

using namespace zelkcore;

namespace {

// The order of the tags fixes the cells: left to right, then down.
struct Layout {
    int columns;
    std::vector<int> tags;
};

const std::map<std::string, Layout>& layouts() {
    static const std::map<std::string, Layout> table = {
        {"ToolbarConstructTools", {5, {13, 1, 15, 16, 2, 17, 3, 18, 11, 19, 12, 20, 14, 21, 22}}},
        {"ToolbarAuxTools", {4, {5, 4, 6, 10}}},
        {"ToolbarElevationConstructTools", {3, {4, 5, 6, 1, 2, 3}}},
        {"ToolbarElevationAuxTools", {2, {7, 8}}},
        {"ToolbarCommonZoomTools", {2, {2, 3}}},
    };
    return table;
}

} // namespace

// The popover has no parent, so its creator owns it. Closing only hides it, and it can be shown
// again.
IPopoverView::IPopoverView() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName("ToolPopover");
}

IPopoverView* IPopoverView::createLayout(const std::string& name) {
    const auto found = layouts().find(name);
    if (found == layouts().end())
        return nullptr;
    const Layout& layout = found->second;
    auto* view = new IPopoverView;
    view->setObjectName(QString::fromStdString(name));
    const int count = int(layout.tags.size());
    // Rounds up so that a part-filled last row counts: 15 tags in 5 columns give (15 + 4) / 5 = 3
    // rows, hence a popover 12 + 320 = 332 wide and 12 + 198 = 210 high.
    const int rows = (count + layout.columns - 1) / layout.columns;
    for (int i = 0; i < count; ++i) {
        auto* entry = new IPopoverViewButton(view);
        entry->setTag(layout.tags[size_t(i)]);
        entry->setGeometry(kMargin + (i % layout.columns) * kEntryWidth, kMargin + (i / layout.columns) * kEntryHeight,
                           kEntryWidth, kEntryHeight);
    }
    view->resize(2 * kMargin + std::min(count, layout.columns) * kEntryWidth, 2 * kMargin + rows * kEntryHeight);
    return view;
}

std::vector<IPopoverViewButton*> IPopoverView::entries() const {
    const QList<IPopoverViewButton*> found = findChildren<IPopoverViewButton*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

// Hidden entries are skipped, so a closed popover gives null for every point.
IPopoverViewButton* IPopoverView::entryAt(const QPoint& globalPoint) const {
    for (IPopoverViewButton* entry : entries())
        if (entry->isVisible() && entry->rect().contains(entry->mapFromGlobal(globalPoint)))
            return entry;
    return nullptr;
}

void IPopoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void IPopoverView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (rect().contains(event->position().toPoint()) && !entryAt(global)) {
        CXEventCenter::postNotification("ToolbarPopupClickedNotification", this);
        return;
    }
    if (onRelease)
        onRelease(global);
}

void IPopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (onShow)
        onShow();
}

void IPopoverView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (onHide)
        onHide();
}

} // namespace quillo

/*
 * Makes a divider without thickness draggable through two small grab areas at its ends. Whenever
 * the base has computed the divider rectangles again, the areas are derived from the first divider
 * and an invisible handle is placed over each. A handle passes its mouse input to the split view,
 * whose hit test finds the same area through getCustomDividerAtCoord() and starts the drag. While
 * the settings say that the library floats, the handles are hidden and the hit test finds nothing.
 */
#include "UI/Qt/Window/ISplitViewLibrary.h"

#include "Core/Foundation/System/CSettings.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace quillo {

namespace {

bool libraryFloats() {
    // Without a settings object the library counts as attached.
    const zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    return settings && settings->APGetFloatingLibrary();
}

} // namespace

// An invisible widget over one grab area: its mouse input goes on to the split view in the split
// view's coordinates, so that the divider drags as if it had been hit.
class ISplitViewLibrary::CGrabHandle : public QWidget {
public:
    explicit CGrabHandle(ISplitViewLibrary* owner) : QWidget(owner), m_owner(owner) {
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::SplitHCursor);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QMouseEvent forwarded(mouse->type(), mapTo(m_owner, mouse->position()), mouse->globalPosition(),
                                  mouse->button(), mouse->buttons(), mouse->modifiers());
            // The split view passes the timestamp to its click counter, so the copy has to carry
            // it.
            forwarded.setTimestamp(mouse->timestamp());
            QCoreApplication::sendEvent(m_owner, &forwarded);
            // Input left unhandled would travel up to the parent, which is the split view, and
            // reach it twice.
            return true;
        }
        default:
            return QWidget::event(event);
        }
    }
    void paintEvent(QPaintEvent*) override {}

private:
    ISplitViewLibrary* m_owner;
};

ISplitViewLibrary::ISplitViewLibrary(QWidget* parent) : ISplitViewWorkspace(parent) {
    for (QWidget*& handle : m_handles) {
        // The handles are children of the split view but are not added as subviews, so the layout
        // leaves them alone.
        handle = new CGrabHandle(this);
        handle->hide();
    }
}

void ISplitViewLibrary::dividerRectsChanged() {
    for (int index : {0, 1}) {
        QWidget* handle = m_handles[size_t(index)];
        if (!handle)
            continue;
        QRectF area;
        if (libraryFloats() || !getDividerRect(index, area) || area.isEmpty()) {
            handle->hide();
            continue;
        }
        handle->setGeometry(area.toAlignedRect());
        handle->show();
        // Panes are siblings of the handle and would cover it if they were added later.
        handle->raise();
    }
}

// Both areas start at the first divider and reach to its right. For a divider at x 200, 600 high,
// the default sizes give (200, 0, 16, 22) and (200, 574, 16, 26).
bool ISplitViewLibrary::getDividerRect(int index, QRectF& out) const {
    out = QRectF();
    if ((index != 0 && index != 1) || dividerRects().empty())
        return false;
    const QRectF& divider = dividerRects().front();
    if (index == 0)
        out = QRectF(divider.x(), 0, divider.width() + m_topGrabSize.width(), m_topGrabSize.height());
    else
        out = QRectF(divider.x(), divider.y() + divider.height() - m_bottomGrabSize.height(),
                     divider.width() + m_bottomGrabSize.width(), m_bottomGrabSize.height());
    return true;
}

int ISplitViewLibrary::getCustomDividerAtCoord(const QPoint& point) const {
    if (libraryFloats())
        return kNotFound;
    for (int index : {0, 1}) {
        QRectF area;
        // The result is the index of the divider, not of the area: both areas drag divider 0.
        if (getDividerRect(index, area) && area.contains(point))
            return 0;
    }
    return kNotFound;
}

} // namespace quillo

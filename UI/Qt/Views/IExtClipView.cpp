/*
 * Listens for live scrolling for as long as the widget lives and has the 2D views directly under
 * it adjust to the scroll viewer.
 */
#include "UI/Qt/Views/IExtClipView.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Views/I2DViewBase.h"

namespace quillo {

using namespace zelkcore;

IExtClipView::IExtClipView(QWidget* parent) : QWidget(parent) {
    CXEventCenter::addObserver(
        &m_observer, [this] { callQtHandler("live scroll", [this] { adjustSubviewsToChangedBounds(); }); },
        kDidLiveScroll);
}

// The handler captures this, so it must be unregistered, by the same address, before the widget
// goes.
IExtClipView::~IExtClipView() { CXEventCenter::removeObserver(&m_observer); }

void IExtClipView::adjustSubviewsToChangedBounds() {
    for (QObject* child : children())
        if (auto* view = dynamic_cast<I2DViewBase*>(child))
            if (CView2DBaseResourcer* controller = view->getViewResourcer())
                controller->adjustToScrollViewer();
}

} // namespace quillo

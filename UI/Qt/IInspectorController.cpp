/*
 * Makes the inspector's view without a parent and, on destruction, deletes it only while it still
 * has none.
 */
#include "UI/Qt/IInspectorController.h"

#include <QWidget>

namespace quillo {

IInspectorController::IInspectorController() : m_view(new QWidget) {
    m_view->setObjectName("InspectorView");
}

IInspectorController::~IInspectorController() {
    if (m_view && !m_view->parent())
        delete m_view.data();
}

} // namespace quillo

/*
 * Opens the menu at the press position and keeps the button drawn as pressed until exec returns,
 * when the menu has closed.
 */
#include "UI/Qt/Controls/IMenuPopUpButton.h"

#include <QMenu>
#include <QMouseEvent>

namespace quillo {

IMenuPopUpButton::IMenuPopUpButton(QWidget* parent) : QToolButton(parent) {}

void IMenuPopUpButton::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint()) || !m_menu)
        return;
    setDown(true);
    m_menu->exec(event->globalPosition().toPoint());
    setDown(false);
}

} // namespace quillo

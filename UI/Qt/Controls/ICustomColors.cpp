/*
 * Maps interface roles to colours, reading the application palette afresh on each call and caching
 * nothing. A caller that keeps a colour must ask again after a theme change. The two fixed greys
 * of the preview and tab backgrounds are chosen by isDarkAppearance.
 */
#include "UI/Qt/Controls/ICustomColors.h"

#include <QApplication>
#include <QPalette>

namespace quillo {

bool ICustomColors::isDarkAppearance() { return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }

QColor ICustomColors::controlAccentColor() { return QApplication::palette().color(QPalette::Highlight); }

QColor ICustomColors::previewImageBackgroundColor() {
    return isDarkAppearance() ? QColor::fromRgbF(0.18f, 0.18f, 0.18f) : QColor::fromRgbF(0.96f, 0.96f, 0.96f);
}

QColor ICustomColors::previewsCatalogBackgroundColor() { return QApplication::palette().color(QPalette::Window); }

QColor ICustomColors::tabControlBackgroundColor() {
    return isDarkAppearance() ? QColor::fromRgbF(0.25f, 0.25f, 0.25f) : QColor::fromRgbF(0.85f, 0.85f, 0.85f);
}

QColor ICustomColors::textViewBackgroundColor() { return QApplication::palette().color(QPalette::Base); }

// The disabled case is tested first and so wins over a set state; any state other than 0, negative
// ones included, counts as set.
QColor ICustomColors::toolbarMarkColor(bool enabled, int state) {
    const QPalette palette = QApplication::palette();
    if (!enabled)
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    return state != 0 ? palette.color(QPalette::Button) : palette.color(QPalette::ButtonText);
}

// This grey is the same in light and dark themes, as it does not consult the palette.
QColor ICustomColors::selectedItemBackgroundColor() { return QColor::fromRgbF(0.762f, 0.762f, 0.762f); }

} // namespace quillo

#pragma once

#include <QColor>

namespace quillo {

// The named interface colours, from the application's palette so that they follow a dark
// desktop theme: the accent is the palette's highlight.
class ICustomColors {
public:
    ICustomColors() = delete;

    // Whether the desktop's theme is dark: a window colour lighter than half is a light theme.
    static bool isDarkAppearance();
    static QColor controlAccentColor();
    static QColor previewImageBackgroundColor();
    static QColor previewsCatalogBackgroundColor();
    static QColor tabControlBackgroundColor();
    static QColor textViewBackgroundColor();
    // A toolbar mark: disabled text when disabled, the control background for a set state, else
    // the control text.
    static QColor toolbarMarkColor(bool enabled, int state);
    static QColor selectedItemBackgroundColor();
};

} // namespace quillo

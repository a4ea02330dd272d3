/*
 * Draws one icon, looked up by number, over the whole of a small frameless window. The constructor
 * sets the window up through makeFloating, which is static so that other panels can share the
 * set-up. Changing the number only schedules a repaint; showing and hiding the panel is left to
 * the caller.
 */
#include "UI/Qt/Views/I3DOverlayAreaPanel.h"

#include "UI/Qt/Controls/UIUtils.h"

#include <QPainter>

namespace quillo {

namespace {

constexpr int kPanelSide = 40;

} // namespace

I3DOverlayAreaPanel::I3DOverlayAreaPanel(QWidget* window) : QWidget(window) {
    makeFloating(this, true);
    resize(kPanelSide, kPanelSide);
}

void I3DOverlayAreaPanel::makeFloating(QWidget* panel, bool transparentForInput) {
    // This replaces all window flags, so it must come before the single flag added below. Qt also
    // hides a visible widget when its window flags change, so such a panel has to be shown again.
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setFocusPolicy(Qt::NoFocus);
    if (transparentForInput) {
        // The attribute covers mouse events inside Qt, the flag covers input from the window
        // system.
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->setWindowFlag(Qt::WindowTransparentForInput);
    }
}

const char* I3DOverlayAreaPanel::imageNameOf(int icon) {
    static const char* const kImages[] = {
        "",
        "3d_mark_photo_camera",
        "3d_mark_movie_camera",
        "3d_mark_movie_track",
        "cursor3D_move_forward",
        "cursor3D_move_backward",
        "3d_mark_multitouch_up",
        "3d_mark_multitouch_down",
        "cursor3D_turn_left",
        "cursor3D_turn_right",
        "cursor3D_strafe_left",
        "cursor3D_strafe_right",
        "cursor3D_look_around",
        "3d_mark_multitouch_zoom",
        "3d_mark_multitouch_rotate",
        "3d_mark_ignore_collisions",
    };
    // Numbers 1 to 15 name an image; the result is never null, so paintEvent can test its first
    // character.
    return icon > 0 && icon < int(std::size(kImages)) ? kImages[icon] : "";
}

void I3DOverlayAreaPanel::setIconType(int icon) {
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void I3DOverlayAreaPanel::paintEvent(QPaintEvent*) {
    const char* name = imageNameOf(m_icon);
    if (!*name)
        return;
    const QPixmap image = UIUtils::namedPixmap(name);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), image);
}

} // namespace quillo

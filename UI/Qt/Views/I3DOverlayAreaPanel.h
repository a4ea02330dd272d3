#pragma once

#include <QWidget>

namespace quillo {

// A small floating panel over the 3D view showing one overlay icon, chosen by number (the
// `E3DOverlayAreaIcon` values and the gesture icons). It is a frameless tool window of the
// document window that never takes the focus nor the pointer: clicks go through to the view.
// Without a compositor a window cannot be see-through, so a panel with no icon is not shown.
class I3DOverlayAreaPanel : public QWidget {
public:
    explicit I3DOverlayAreaPanel(QWidget* window);

    // The image of an icon number; empty for 0 and numbers outside the list.
    static const char* imageNameOf(int icon);
    // Shows that icon; the same number again changes nothing.
    void setIconType(int icon);
    int iconType() const { return m_icon; }

    // The flags and attributes every floating panel over the 3D view takes.
    static void makeFloating(QWidget* panel, bool transparentForInput);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_icon = 0;
};

} // namespace quillo

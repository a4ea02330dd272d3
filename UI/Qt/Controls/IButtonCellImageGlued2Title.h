#pragma once

#include <QPushButton>
#include <QRect>
#include <QSize>

namespace quillo {

// A button whose image sits glued to the left of its centred title: image, a 4-point gap and the
// title form one centred group.
class IButtonCellImageGlued2Title : public QPushButton {
public:
    explicit IButtonCellImageGlued2Title(QWidget* parent = nullptr);

    // Where the image goes in the drawing rectangle for a title that wide; y is the frame's
    // minus one.
    static QRect imageRect(const QRect& drawing, const QSize& image, int titleWidth, int frameY);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo

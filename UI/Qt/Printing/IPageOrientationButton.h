#pragma once

#include <QAbstractButton>

namespace quillo {

// One half of the orientation switch: the left half rounds its left corners, the right half its
// right ones; the checked half is filled with the accent colour and shows a page upright or lying.
class IPageOrientationButton : public QAbstractButton {
public:
    explicit IPageOrientationButton(bool landscape, QWidget* parent = nullptr);

    bool isRightOriented() const { return m_isRightOriented; }
    void setIsRightOriented(bool right);
    QSize sizeHint() const override { return QSize(44, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isRightOriented = false;
    bool m_landscape;
};

} // namespace quillo

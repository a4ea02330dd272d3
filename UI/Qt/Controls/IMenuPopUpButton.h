#pragma once

#include <QToolButton>

namespace quillo {

// A button that pops its menu up as a context menu where it was pressed.
class IMenuPopUpButton : public QToolButton {
public:
    explicit IMenuPopUpButton(QWidget* parent = nullptr);

    void setPopUpMenu(QMenu* menu) { m_menu = menu; }
    QMenu* popUpMenu() const { return m_menu; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QMenu* m_menu = nullptr;
};

} // namespace quillo

#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace quillo {

// A colour swatch that opens the colour panel when clicked. The panel offers alpha except for
// wells that edit a text colour (text has no transparency).
class IColorWell : public QWidget {
public:
    explicit IColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& colour);
    void setEditsTextColor(bool text) { m_textColor = text; }
    bool editsTextColor() const { return m_textColor; }
    // Whether the panel shows its alpha slider for this well.
    bool panelShowsAlpha() const { return !m_textColor; }
    void setAction(std::function<void(IColorWell*)> action) { m_action = std::move(action); }
    // Takes a colour as the panel gives it and sends the action.
    void chooseColor(const QColor& colour);

    QSize sizeHint() const override { return QSize(44, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openPanel();

    QColor m_color = Qt::white;
    bool m_textColor = false;
    std::function<void(IColorWell*)> m_action;
};

} // namespace quillo

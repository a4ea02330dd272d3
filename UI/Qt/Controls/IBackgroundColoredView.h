#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

namespace quillo {

// A plain view filled with one colour; made in code it takes the control background, and a view
// without a colour draws nothing of its own.
class IBackgroundColoredView : public QWidget {
public:
    explicit IBackgroundColoredView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour);
    // Red in the low byte, then green, blue and alpha in the top byte.
    void setBackgroundColorInt(uint32_t colour);
    static QColor colorFromInt(uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};

} // namespace quillo

#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QPixmap;

namespace quillo {

// The lamp table's luminosity and switch cells. The luminosity is a slider on the log scale
// (-1.75 to 1.75 in steps of 0.01) that takes no focus; the switch is an image that a click
// toggles. The table keeps the sliders open as persistent editors.
class ILampTableDelegate : public QStyledItemDelegate {
public:
    static constexpr int kSliderScale = 100;
    static constexpr float kMinimumLog = -1.75f;
    static constexpr float kMaximumLog = 1.75f;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The row and the slider's new log value.
    std::function<void(int row, float value)> onLuminosity;
    // A click on the switch of the row.
    std::function<void(int row)> onToggle;
    // The switch's picture for the row and its state.
    std::function<QPixmap(int row, bool on)> toggleImage;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace quillo

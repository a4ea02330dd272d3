/*
 * Gives two table columns their own look and input: column 0 holds a slider, column 2 a picture
 * that works as a switch. setEditorData fills the slider from the model's edit role; the user's
 * moves go out through onLuminosity, and clicks on the picture through onToggle. Both callbacks
 * are optional and receive the row number.
 */
#include "UI/Qt/Inspector/ILampTableDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QSlider>

#include <cmath>

namespace quillo {

QWidget* ILampTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    if (index.column() != 0)
        return nullptr;
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName("LampLuminositySlider");
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setRange(int(std::lround(kMinimumLog * kSliderScale)), int(std::lround(kMaximumLog * kSliderScale)));
    slider->setSingleStep(1);
    slider->setPageStep(25);
    // A persistent index follows its row when others are inserted or removed, and turns invalid
    // once the row is gone, which silences the callbacks.
    const QPersistentModelIndex row(index);
    // Only the user's moves send: values put in from the model do not.
    connect(slider, &QSlider::actionTriggered, slider, [this, slider, row](int) {
        // actionTriggered fires before value() changes, so the new position has to come from
        // sliderPosition().
        if (row.isValid() && onLuminosity)
            onLuminosity(row.row(), float(slider->sliderPosition()) / kSliderScale);
    });
    connect(slider, &QSlider::sliderMoved, slider, [this, row](int position) {
        if (row.isValid() && onLuminosity)
            onLuminosity(row.row(), float(position) / kSliderScale);
    });
    return slider;
}

void ILampTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* slider = qobject_cast<QSlider*>(editor);
    // A model refresh during a drag must not pull the handle from under the mouse.
    if (!slider || slider->isSliderDown())
        return;
    const float value = index.data(Qt::EditRole).toFloat();
    // The logarithm of zero is minus infinity, which lround cannot convert; the slider then keeps
    // its old position.
    if (std::isfinite(value)) {
        const QSignalBlocker quiet(slider);
        slider->setValue(int(std::lround(value * kSliderScale)));
    }
}

void ILampTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(2, 0, -2, 0));
}

void ILampTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.column() != 2) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    plain.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    plain.text.clear();
    // The invalid index stops the base class from reading the text and check mark back from the
    // model.
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QPixmap image = toggleImage ? toggleImage(index.row(), on) : QPixmap();
    if (image.isNull())
        return;
    // Leaves two pixels on each side: a square picture in a 40 x 24 cell becomes 20 x 20.
    const QSize size = image.size().scaled(option.rect.size() - QSize(4, 4), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(option.rect.center());
    painter->drawPixmap(target, image);
}

bool ILampTableDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // Presses return false, leaving the view to handle them; only the release toggles.
    if (index.column() != 2 || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    if (onToggle)
        onToggle(index.row());
    return true;
}

} // namespace quillo

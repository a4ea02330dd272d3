#pragma once

#include <QIcon>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>

namespace quillo {

// The row of the downloads list: the task's name, its state text, a progress bar in the states
// that make progress, and the buttons that make sense in its state, or the finished mark. Rows are
// painted, not made of widgets, so that a list of hundreds of tasks stays light; a click on a
// painted button (press and release on the same one) is reported through `onButton`.
class IDownloadsCellView : public QStyledItemDelegate {
public:
    // The row state word: which parts of the row show.
    enum StateBits : int {
        ResumeButton = 1,
        PauseButton = 2,
        CancelButton = 4,
        RestartButton = 8,
        ProgressLayout = 16,
        IndeterminateProgress = 32,
        FinishedIcon = 64,
    };
    enum class Button { None, Pause, Resume, Cancel, Restart };

    // The model roles a row is painted from; the display role holds the name and state as one text.
    enum Role : int {
        TitleRole = Qt::UserRole + 1,
        StateTextRole,
        StatesRole,
        ProgressRole,
        TaskGuidRole,
    };

    static constexpr int kRowHeight = 54;

    using QStyledItemDelegate::QStyledItemDelegate;

    // A click on a row's button.
    std::function<void(const QModelIndex& index, Button button)> onButton;

    // Where a visible button of a row with that state word lies; an empty rectangle when the
    // button is not shown.
    static QRect buttonRect(const QRect& row, int states, Button button);
    // The button under a point of the row, or None.
    static Button buttonAt(const QRect& row, int states, const QPoint& point);
    static QRect finishedIconRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The buttons' names as tool tips.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The pictures of the buttons (by their values) and, last, of the finished mark, read once:
    // the style's icons come from compressed files that painting a row must not decode again.
    const QIcon& iconOf(int picture, const QStyleOptionViewItem& option) const;
    void paintButton(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, Button button,
                     bool sunken) const;

    mutable QIcon m_icons[6];
    QPersistentModelIndex m_pressedRow;
    Button m_pressedButton = Button::None;
};

} // namespace quillo

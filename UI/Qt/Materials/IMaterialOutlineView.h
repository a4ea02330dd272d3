#pragma once

#include "UI/Qt/Controls/ICommonOutlineView.h"

#include <functional>

class QMimeData;

namespace quillo {

// The material outline: slot rows drag out as materials, with the slot's preview beside the
// pointer, and materials drop onto slot rows. The owner answers what a drag carries and whether
// and how a drop is taken.
class IMaterialOutlineView : public ICommonOutlineView {
public:
    // The data of a drag of these rows; null starts no drag.
    using DragData = std::function<QMimeData*(const QModelIndexList& rows, QPixmap& image)>;
    // The operation a drop onto the row would be (Qt::IgnoreAction refuses it).
    using ValidateDrop = std::function<Qt::DropAction(const QMimeData* data, const QModelIndex& row)>;
    using AcceptDrop = std::function<bool(const QMimeData* data, const QModelIndex& row)>;

    explicit IMaterialOutlineView(QWidget* parent = nullptr);

    void setDragData(DragData provider) { m_dragData = std::move(provider); }
    void setDropHandlers(ValidateDrop validate, AcceptDrop accept) {
        m_validateDrop = std::move(validate);
        m_acceptDrop = std::move(accept);
    }
    // The row under a viewport point, column 0; invalid below the last row.
    QModelIndex rowAt(const QPoint& point) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DragData m_dragData;
    ValidateDrop m_validateDrop;
    AcceptDrop m_acceptDrop;
};

} // namespace quillo

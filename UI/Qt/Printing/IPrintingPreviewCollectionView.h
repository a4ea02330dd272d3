#pragma once

#include <QListWidget>

namespace quillo {

// The print dialog's list of previews: icons with their titles, each dragged as the text of its
// picture's id.
class IPrintingPreviewCollectionView : public QListWidget {
public:
    // The item data role that holds a preview's id.
    static constexpr int kGuidRole = Qt::UserRole + 1;

    explicit IPrintingPreviewCollectionView(QWidget* parent = nullptr);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

} // namespace quillo

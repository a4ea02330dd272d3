#pragma once

#include "UI/Qt/Library/IProductExt.h"

#include <QAbstractTableModel>
#include <QColor>

#include <memory>
#include <vector>

namespace zelkcore {
class CSelection;
} // namespace zelkcore

namespace quillo {

// The lights of the selected products, one row a light: column 0 its luminosity on the log
// scale, column 1 its colour, column 2 its switch. A row holds its product counted, so a row left
// over from before a deletion still reaches a live product, which the commands then refuse.
class ILampsTableModel : public QAbstractTableModel {
public:
    struct Record {
        std::shared_ptr<IProductExt> product;
        unsigned lightIndex = 0;
        // The natural logarithm of the luminosity.
        float luminosity = 0.0f;
        bool isVisible = false;
        QColor lightColor;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Every light of every selected light owner, in selection order and then light order. Rows of
    // the same products and lights are updated in place, so that the table's editors stay.
    void reload(const zelkcore::CSelection* selection);
    void clear();
    const std::vector<Record>& records() const { return m_records; }
    // Null for a row without a record.
    const Record* recordAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<Record> m_records;
};

} // namespace quillo

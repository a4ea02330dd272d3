/*
 * Flattens the selected light owners into one record per light and serves the records as a table
 * of three columns. reload builds a new list, compares it with the present one by product and
 * light index, and then either resets the model or only announces new values. The read methods go
 * through m_records, so its rows may change only between the begin and end of a reset.
 */
#include "UI/Qt/Inspector/ILampsTableModel.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/View3D/CLightOwner.h"

#include <cmath>

namespace quillo {

using namespace zelkcore;

void ILampsTableModel::reload(const CSelection* selection) {
    std::vector<Record> fresh;
    std::vector<CObjPointer<CProduct>> selected;
    if (selection)
        selection->getSortedSelectedProducts(selected);
    for (const CObjPointer<CProduct>& product : selected) {
        // A null product or one that owns no lights adds no rows.
        const CLightOwner* lights = product ? product->asLightOwner() : nullptr;
        if (!lights)
            continue;
        // One wrapper is shared by the records of all lights of this product.
        auto ext = std::make_shared<IProductExt>(product.get());
        for (size_t i = 0; i < lights->getLightsCount(); ++i) {
            const CXColor c = lights->getLightDiffuseColor(i);
            const float luminosity = lights->getLightLuminosity(i);
            Record record;
            record.product = ext;
            record.lightIndex = unsigned(i);
            // The logarithm has no finite value at zero or below, so such a light gets -1.75, the
            // slider's lowest position. A luminosity of 1 gives 0, and 2 gives about 0.69.
            record.luminosity = luminosity > 0.0f ? std::log(luminosity) : -1.75f;
            record.isVisible = lights->isLightVisible(i);
            record.lightColor = QColor::fromRgbF(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
            fresh.push_back(std::move(record));
        }
    }
    bool same = fresh.size() == m_records.size();
    // The wrappers are made anew on each reload, so the products inside them are compared, not the
    // wrapper pointers.
    for (size_t i = 0; same && i < fresh.size(); ++i)
        same = fresh[i].product->getObject() == m_records[i].product->getObject() &&
               fresh[i].lightIndex == m_records[i].lightIndex;
    if (!same) {
        beginResetModel();
        m_records = std::move(fresh);
        endResetModel();
        return;
    }
    // The new values go in before the signal, because views answer it by calling data(). An empty
    // list has no last row to name, hence the test.
    m_records = std::move(fresh);
    if (!m_records.empty())
        emit dataChanged(index(0, 0), index(int(m_records.size()) - 1, 2));
}

void ILampsTableModel::clear() {
    // An already empty model skips the reset, which would make attached views rebuild for nothing.
    if (m_records.empty())
        return;
    beginResetModel();
    m_records.clear();
    endResetModel();
}

const ILampsTableModel::Record* ILampsTableModel::recordAt(int row) const {
    return row >= 0 && size_t(row) < m_records.size() ? &m_records[size_t(row)] : nullptr;
}

int ILampsTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_records.size());
}

int ILampsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ILampsTableModel::data(const QModelIndex& index, int role) const {
    const Record* record = recordAt(index.row());
    if (!record)
        return QVariant();
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        if (index.column() == 0)
            return record->luminosity;
        if (index.column() == 1)
            return record->lightColor;
    }
    if (role == Qt::DecorationRole && index.column() == 1)
        return record->lightColor;
    // The state is for display. flags() does not set ItemIsUserCheckable, so Qt's standard
    // delegate does not toggle it on a click.
    if (role == Qt::CheckStateRole && index.column() == 2)
        return record->isVisible ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

Qt::ItemFlags ILampsTableModel::flags(const QModelIndex& index) const {
    if (!recordAt(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace quillo

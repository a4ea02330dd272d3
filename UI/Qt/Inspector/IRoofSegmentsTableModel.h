#pragma once

#include "Core/Model/Products/CInspectorVisitors.h"

#include <QAbstractTableModel>

#include <vector>

namespace quillo {

// The roof page's segment table: the segments of the selected sides, the top segment in the
// first row (row r shows segment count - 1 - r). Columns "angle", "height", "thickness" and
// "overhang"; a mixed value reads "≠" in grey.
class IRoofSegmentsTableModel : public QAbstractTableModel {
public:
    enum Column { AngleColumn = 0, HeightColumn, ThicknessColumn, OverhangColumn, ColumnCount };
    static const char* columnIdentifier(int column);

    using QAbstractTableModel::QAbstractTableModel;

    // Takes a copy of what the collector gathered.
    void setSegments(const zelkcore::CRoofInfoCollectorVisitor& collected);
    int segmentCount() const { return int(m_segments.size()); }
    // The segment a row shows, -1 outside the rows.
    int segmentOfRow(int row) const;
    int rowOfSegment(int segment) const;
    // The text of a cell by column identifier; empty for another identifier or a row outside.
    QString text(int row, const char* identifier) const;
    bool isGrey(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<zelkcore::CRoofInfoCollectorVisitor::SegmentInfo> m_segments;
    bool m_oneSide = false;
    zelkcore::EMetric m_metric = zelkcore::METERS;
    zelkcore::EMetricPrecision m_precision = zelkcore::DEFAULT_PRECISION;
};

} // namespace quillo

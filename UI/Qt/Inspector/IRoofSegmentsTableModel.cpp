/*
 * Turns collected roof segments into the cells of a flat table, with the last segment in the first
 * row. setSegments replaces the whole copy inside a model reset; afterwards data answers the
 * view's questions with text for the words and isGrey for the colour. Both map the row through
 * segmentOfRow, whose -1 for a row outside the table gives an empty, ungreyed cell.
 */
#include "UI/Qt/Inspector/IRoofSegmentsTableModel.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QApplication>
#include <QPalette>

#include <cstring>

namespace quillo {

using namespace zelkcore;
using SegmentInfo = CRoofInfoCollectorVisitor::SegmentInfo;

// The names stand in the order of the Column enum, because the column number indexes the array. A
// column outside gives "", which matches no branch in text and so leaves the cell blank.
const char* IRoofSegmentsTableModel::columnIdentifier(int column) {
    static const char* const kIdentifiers[] = {"angle", "height", "thickness", "overhang"};
    return column >= 0 && column < ColumnCount ? kIdentifiers[column] : "";
}

void IRoofSegmentsTableModel::setSegments(const CRoofInfoCollectorVisitor& collected) {
    // The number of segments may change, so the copy is swapped inside a reset; views then drop
    // their old indexes and read the row count again.
    beginResetModel();
    m_segments = collected.m_segments;
    // With exactly one side the height column shows the effective height; with none or several it
    // shows the plain one.
    m_oneSide = collected.m_sidesCount == 1;
    m_metric = collected.m_metric;
    m_precision = collected.m_precision;
    endResetModel();
}

// With 3 segments, row 0 gives 3 - 1 - 0 = 2 and row 2 gives 0, while row 3 gives -1. An empty
// table gives -1 for every row.
int IRoofSegmentsTableModel::segmentOfRow(int row) const {
    const int count = segmentCount();
    return row >= 0 && row < count ? count - 1 - row : -1;
}

// The same subtraction undoes itself: segment 2 of 3 is row 0, and segmentOfRow(0) is 2 again.
int IRoofSegmentsTableModel::rowOfSegment(int segment) const {
    const int count = segmentCount();
    return segment >= 0 && segment < count ? count - 1 - segment : -1;
}

QString IRoofSegmentsTableModel::text(int row, const char* identifier) const {
    const int segment = segmentOfRow(row);
    if (segment < 0 || !identifier)
        return QString();
    const SegmentInfo& info = m_segments[size_t(segment)];
    std::string shown;
    if (std::strcmp(identifier, "angle") == 0)
        shown = SegmentInfo::getFormattedString(info.m_angle, m_metric, m_precision, true);
    else if (std::strcmp(identifier, "height") == 0)
        shown = SegmentInfo::getFormattedString(m_oneSide ? info.m_effectiveHeight : info.m_height, m_metric,
                                                m_precision, false);
    else if (std::strcmp(identifier, "thickness") == 0)
        shown = SegmentInfo::getFormattedString(info.m_thickness, m_metric, m_precision, false);
    else if (std::strcmp(identifier, "overhang") == 0)
        shown = SegmentInfo::getFormattedString(info.m_overhang, m_metric, m_precision, false);
    return QString::fromStdString(shown);
}

// The height must be picked here just as text picks it, effective for one side and plain
// otherwise, or the grey would be judged on a different number from the one shown.
bool IRoofSegmentsTableModel::isGrey(int row, int column) const {
    const int segment = segmentOfRow(row);
    if (segment < 0)
        return false;
    const SegmentInfo& info = m_segments[size_t(segment)];
    switch (column) {
    case AngleColumn:
        return info.showInGray(info.m_angle, false, m_oneSide);
    case HeightColumn:
        return info.showInGray(m_oneSide ? info.m_effectiveHeight : info.m_height, true, m_oneSide);
    case ThicknessColumn:
        return info.showInGray(info.m_thickness, false, m_oneSide);
    case OverhangColumn:
        return info.showInGray(info.m_overhang, false, m_oneSide);
    default:
        return false;
    }
}

int IRoofSegmentsTableModel::rowCount(const QModelIndex& parent) const {
    // Qt also asks for the children of a cell by passing it as parent; answering 0 keeps the table
    // flat.
    return parent.isValid() ? 0 : segmentCount();
}

int IRoofSegmentsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant IRoofSegmentsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row(), columnIdentifier(index.column()));
    if (role == Qt::ForegroundRole)
        return QApplication::palette().color(isGrey(index.row(), index.column()) ? QPalette::Disabled : QPalette::Active,
                                             QPalette::Text);
    return QVariant();
}

QVariant IRoofSegmentsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    static const char* const kTitles[] = {"Angle", "Height", "Thickness", "Overhang"};
    static const char* const kTips[] = {"Segment Angle", "Segment Height", "Segment Thickness", "Segment Overhang"};
    // Checked before the titles and tips are read, since the section indexes both arrays.
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromStdString(CXLocalizedString(kTitles[section]));
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(CXLocalizedString(kTips[section]));
    return QVariant();
}

} // namespace quillo

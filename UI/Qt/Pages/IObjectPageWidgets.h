#pragma once

#include <QString>

#include <array>
#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;

namespace quillo {

class IStepper;

// The widgets most Object tab pages have in common, and the builders of their usual rows, so that
// a page keeps only what is its own. A page leaves empty the ones it does not show.
class IObjectPageWidgets {
public:
    QLabel* illustration() const { return m_illustration; }

protected:
    enum class Size { Width, Depth, Height };

    // The page's column with the illustration (named `illustrationName`) on top.
    QVBoxLayout* beginPage(QWidget* page, const char* illustrationName);
    // The size rows from `row` on in the order given (the width first, the size lock beside it),
    // then the proportions box; returns the row after them. Names are `prefix` plus "Width",
    // "Depth", "Height", "SizeLock" and "KeepProportions".
    int addSizeRows(QGridLayout* grid, int row, const char* prefix, std::initializer_list<Size> sizes);
    // The elevation row ("…Elevation"), with its lock ("…ElevationLock") when asked.
    void addElevationRow(QGridLayout* grid, int row, const char* prefix, bool withLock);
    // The geometry lock ("…GeometryLock") and its label in one row; returns the label.
    QLabel* addGeometryLockRow(QGridLayout* grid, int row, const char* prefix, const QString& toolTip);
    // The level-of-detail slider ("…LevelOfDetail") under its label.
    void addDetailRow(QGridLayout* grid, int row, const char* prefix);

    // The flip buttons are enabled or not together.
    void enableFlips(bool enabled);
    // The "Cast shadows" box ("…CastShadows") in the field column.
    void addCastShadowsRow(QGridLayout* grid, int row, const char* prefix);

    QLabel* m_illustration = nullptr;
    QLineEdit* m_width = nullptr;
    IStepper* m_widthStepper = nullptr;
    QLineEdit* m_height = nullptr;
    IStepper* m_heightStepper = nullptr;
    QLineEdit* m_depth = nullptr;
    IStepper* m_depthStepper = nullptr;
    QLineEdit* m_elevation = nullptr;
    IStepper* m_elevationStepper = nullptr;
    QCheckBox* m_chkResizeProportionally = nullptr;
    QCheckBox* m_sizeLock = nullptr;
    QCheckBox* m_elevationLock = nullptr;
    QCheckBox* m_geometryLock = nullptr;
    std::array<QPushButton*, 3> m_flipButtons{};
    QSlider* m_levelOfDetailSlider = nullptr;
    QCheckBox* m_castShadows = nullptr;
};

} // namespace quillo

/*
 * Builds the rows that object pages have in common and stores each widget in a member, so that the
 * page can bind and refresh it afterwards. A page calls beginPage or makes its own column, then
 * passes one grid through the row builders with a row number and a name prefix. Members whose
 * builder was not called stay null, so a page touches just those it built.
 */
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <string>

namespace quillo {

using Kit = IObjectPageKit;

namespace {

// The result is a temporary: callers take c_str() inside the call that uses it, where the pointer
// is still valid.
std::string named(const char* prefix, const char* what) { return std::string(prefix) + what; }

} // namespace

// Constructing the layout with the page installs it there, so widgets added to the column become
// the page's children.
QVBoxLayout* IObjectPageWidgets::beginPage(QWidget* page, const char* illustrationName) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(6);
    m_illustration = new QLabel;
    m_illustration->setObjectName(illustrationName);
    m_illustration->setFixedSize(246, 150);
    column->addWidget(m_illustration, 0, Qt::AlignHCenter);
    return column;
}

// With three sizes from row 0, the sizes take rows 0 to 2 and the proportions box row 3, and 4 is
// returned.
int IObjectPageWidgets::addSizeRows(QGridLayout* grid, int row, const char* prefix, std::initializer_list<Size> sizes) {
    m_sizeLock = Kit::lockBox(named(prefix, "SizeLock").c_str(), Kit::tr("Lock Size"));
    struct Row {
        const char* name;
        const char* label;
        QLineEdit** field;
        IStepper** stepper;
    };
    // Indexed by the value of Size, so the entries must stay in the enum's order.
    const Row rows[] = {{"Width", "Width:", &m_width, &m_widthStepper},
                        {"Depth", "Depth:", &m_depth, &m_depthStepper},
                        {"Height", "Height:", &m_height, &m_heightStepper}};
    for (Size size : sizes) {
        const Row& r = rows[int(size)];
        *r.field = Kit::field(named(prefix, r.name).c_str());
        *r.stepper = new IStepper;
        // The lock is placed with the width, so a list without Size::Width would leave it out of
        // the grid.
        Kit::addSizeRow(grid, row++, Kit::tr(r.label), *r.field, *r.stepper, size == Size::Width ? m_sizeLock : nullptr);
    }
    m_chkResizeProportionally = Kit::checkBox(named(prefix, "KeepProportions").c_str(), Kit::tr("Resize proportionally"));
    grid->addWidget(m_chkResizeProportionally, row++, 1);
    return row;
}

void IObjectPageWidgets::addElevationRow(QGridLayout* grid, int row, const char* prefix, bool withLock) {
    m_elevation = Kit::field(named(prefix, "Elevation").c_str());
    m_elevationStepper = new IStepper;
    if (withLock)
        m_elevationLock = Kit::lockBox(named(prefix, "ElevationLock").c_str(), Kit::tr("Lock Elevation"));
    // Without a lock the member is still null, which addSizeRow takes as no extra widget.
    Kit::addSizeRow(grid, row, Kit::tr("Elevation:"), m_elevation, m_elevationStepper, m_elevationLock);
}

QLabel* IObjectPageWidgets::addGeometryLockRow(QGridLayout* grid, int row, const char* prefix, const QString& toolTip) {
    m_geometryLock = Kit::lockBox(named(prefix, "GeometryLock").c_str(), toolTip);
    auto* label = new QLabel(Kit::tr("Lock Geometry"));
    grid->addWidget(m_geometryLock, row, 0, Qt::AlignRight);
    grid->addWidget(label, row, 1);
    return label;
}

void IObjectPageWidgets::addDetailRow(QGridLayout* grid, int row, const char* prefix) {
    m_levelOfDetailSlider = Kit::slider(named(prefix, "LevelOfDetail").c_str(), 0, Kit::kDetailSteps);
    grid->addWidget(new QLabel(Kit::tr("Detail:")), row, 0);
    grid->addWidget(m_levelOfDetailSlider, row, 1);
}

// Every button is dereferenced, so the page must have filled the array through Kit::flipButtons
// first.
void IObjectPageWidgets::enableFlips(bool enabled) {
    for (QPushButton* flip : m_flipButtons)
        flip->setEnabled(enabled);
}

void IObjectPageWidgets::addCastShadowsRow(QGridLayout* grid, int row, const char* prefix) {
    m_castShadows = Kit::checkBox(named(prefix, "CastShadows").c_str(), Kit::tr("Cast shadows"));
    grid->addWidget(m_castShadows, row, 1);
}

} // namespace quillo

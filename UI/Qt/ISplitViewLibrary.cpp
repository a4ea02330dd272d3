/*
 * Adds two grab areas, at the top and bottom end of the first divider, by which the library pane
 * can be resized. getDividerRect computes them and getCustomDividerAtCoord tests a point against
 * both.
 */
#include "UI/Qt/ISplitViewLibrary.h"

#include "Core/Foundation/System/CSettings.h"

namespace quillo {

ISplitViewLibrary::ISplitViewLibrary(QWidget* parent) : ISplitViewWorkspace(parent) {}

// Index 0 is the top area and 1 the bottom; on failure out is left empty.
bool ISplitViewLibrary::getDividerRect(int index, QRectF& out) const {
    out = QRectF();
    if ((index != 0 && index != 1) || dividerRects().empty())
        return false;
    const QRectF& divider = dividerRects().front();
    if (index == 0)
        out = QRectF(divider.x(), 0, divider.width() + m_topGrabSize.width(), m_topGrabSize.height());
    else
        out = QRectF(divider.x(), divider.y() + divider.height() - m_bottomGrabSize.height(),
                     divider.width() + m_bottomGrabSize.width(), m_bottomGrabSize.height());
    return true;
}

int ISplitViewLibrary::getCustomDividerAtCoord(const QPoint& point) const {
    const zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    // A floating library turns both grab areas off.
    if (settings && settings->APGetFloatingLibrary())
        return kNotFound;
    for (int index : {0, 1}) {
        QRectF area;
        if (getDividerRect(index, area) && area.contains(point))
            return 0;
    }
    return kNotFound;
}

} // namespace quillo

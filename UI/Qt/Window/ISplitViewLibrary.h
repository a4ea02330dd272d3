#pragma once

#include "UI/Qt/Window/ISplitViewWorkspace.h"

#include <QSize>

#include <array>

namespace quillo {

// The split view that holds the embedded library beside the window's content and the inspector.
// Its dividers have no thickness; the library's divider is grabbed at two small areas at its top
// and bottom instead, which exist only while the library is attached.
class ISplitViewLibrary : public ISplitViewWorkspace {
public:
    explicit ISplitViewLibrary(QWidget* parent = nullptr);

    float dividerThickness() const override { return 0.0f; }
    void setTopGrabSize(const QSize& size) { m_topGrabSize = size; }
    void setBottomGrabSize(const QSize& size) { m_bottomGrabSize = size; }
    // Index 0 the top grab area, 1 the bottom one; false and an empty rectangle otherwise.
    bool getDividerRect(int index, QRectF& out) const;
    int getCustomDividerAtCoord(const QPoint& point) const override;
    // The areas lie over the panes beside the divider: a handle above them takes their input.
    QWidget* grabHandle(int index) const { return m_handles[size_t(index)]; }

protected:
    void dividerRectsChanged() override;

private:
    class CGrabHandle;

    std::array<QWidget*, 2> m_handles{};
    QSize m_topGrabSize{16, 22};
    QSize m_bottomGrabSize{16, 26};
};

} // namespace quillo

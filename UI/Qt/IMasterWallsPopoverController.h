#pragma once

#include <QWidget>

namespace quillo {

class IPWallController;

// The content of the wall templates' popover: an outline of template categories. The templates
// themselves are not loaded yet, so the outline stays empty.
class IMasterWallsPopoverController : public QWidget {
public:
    explicit IMasterWallsPopoverController(IPWallController* owner, QWidget* parent = nullptr)
        : QWidget(parent), m_owner(owner) {}

    IPWallController* getOwner() const { return m_owner; }
    void updateMasterWalls() {}
    void updateMasterWallSelection() {}

private:
    IPWallController* m_owner;
};

} // namespace quillo

#pragma once

#include "UI/Qt/Library/IProjectTreeItem.h"

#include <QPixmap>

#include <string>

namespace quillo {

// A product row of the material outline: its title is read from the product on request and kept
// for the rows drawn in between. Rows of anything but a material slot can be opened.
class IProjectTreeItemWithTitle : public IProjectTreeItem {
public:
    explicit IProjectTreeItemWithTitle(const zelkcore::CProjectTreeItem& entry);

    bool expandable() const;
    // With `refresh` the title is read again (the custom name or the default one) and kept.
    virtual const std::string& getTitle(bool refresh);
    // A product row shows no picture.
    virtual QPixmap getImage(bool refresh);
    bool isMaterialOwner() const;

protected:
    std::string m_sTitle;
};

} // namespace quillo

/*
 * Answers for a row's title, picture and openness by asking the project tree helper or the entry
 * itself; only the title is kept between calls.
 */
#include "UI/Qt/Library/IProjectTreeItemWithTitle.h"

#include "Core/Model/Project/CProjectTreeHelper.h"

namespace quillo {

using namespace zelkcore;

IProjectTreeItemWithTitle::IProjectTreeItemWithTitle(const CProjectTreeItem& entry) : IProjectTreeItem(entry) {}

bool IProjectTreeItemWithTitle::expandable() const { return !projectTreeItem()->isMaterialEntry(); }

const std::string& IProjectTreeItemWithTitle::getTitle(bool refresh) {
    // Without `refresh` the kept string comes back as it is, empty until something has filled it.
    if (refresh)
        m_sTitle = CProjectTreeHelper::getTitleName(*projectTreeItem());
    return m_sTitle;
}

QPixmap IProjectTreeItemWithTitle::getImage(bool) { return QPixmap(); }

bool IProjectTreeItemWithTitle::isMaterialOwner() const {
    return CProjectTreeHelper::isMaterialOwner(*projectTreeItem());
}

} // namespace quillo

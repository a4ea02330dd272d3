/*
 * Resolves a slot's material id to a short name and a picture and holds both in the item. A call
 * with refresh set reads them anew, while one without returns what the last refresh left. The name
 * is looked up without the reflection suffix, the picture under the id as getMaterialId gives it.
 */
#include "UI/Qt/Materials/IMaterialInfoItem.h"

#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "UI/Qt/App/MyDocument.h"

namespace quillo {

using namespace zelkcore;

IMaterialInfoItem::IMaterialInfoItem(const CProjectTreeItem& entry) : IProjectTreeItemWithTitle(entry) {}

const std::string& IMaterialInfoItem::getTitle(bool refresh) {
    if (refresh) {
        const std::string id = CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(*projectTreeItem());
        m_sTitle = id.empty() ? std::string("???") : CMaterialOrganizer::getMaterialNameById(id);
        // Without a catalog name the id is shown, shortened likewise: "Wood/Oak" becomes "Oak".
        if (m_sTitle.empty())
            m_sTitle = id;
        // A full name carries the catalog's category path before the material's own name.
        if (const size_t slash = m_sTitle.rfind('/'); slash != std::string::npos && slash + 1 < m_sTitle.size())
            m_sTitle.erase(0, slash + 1);
    }
    return m_sTitle;
}

QPixmap IMaterialInfoItem::getImage(bool refresh) {
    if (refresh)
        if (const std::string id = CProjectTreeHelper::getMaterialId(*projectTreeItem()); !id.empty())
            updateImage(id);
    return m_pImage;
}

void IMaterialInfoItem::updateImage(const std::string& materialId) {
    m_pImage = MyDocument::materialPreviewWithSize(QSize(kPreviewSize, kPreviewSize), materialId);
}

} // namespace quillo

#pragma once

// The items of the shipped library a started environment loads, read into products as a drop from
// the library reads them.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace quillotest {

// The shipped library's items of a category (its path, as "BuildingElements/Doors").
inline std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> libraryItems(const std::string& category) {
    std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> items;
    if (const zelkcore::CLibraryOrganizer* library = zelkcore::CLibraryOrganizer::getOrganizer())
        library->getItemsInfoForCategory(category, items);
    return items;
}

// The product of the shipped library item of that name read into the structure, as a drop reads
// it, not yet in the structure's list; null when the item or its document is missing.
inline zelkcore::CObjPointer<zelkcore::CProduct> libraryProduct(zelkcore::CSpatialStructure* structure,
                                                               const std::string& category, const std::string& name) {
    using namespace zelkcore;
    const CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (!library)
        return nullptr;
    for (const CBaseOrganizer::BasicItemInfo& item : libraryItems(category)) {
        if (item.m_name != name)
            continue;
        const std::shared_ptr<CXData> document = library->getProductDataForObjectId(item.m_id);
        if (!document)
            return nullptr;
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
            document, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
        if (!reader)
            return nullptr;
        std::vector<CObjPointer<CProduct>> products;
        CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(structure), *reader, products, false);
        return products.empty() ? nullptr : products.front();
    }
    return nullptr;
}

} // namespace quillotest

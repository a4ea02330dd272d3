/*
 * Wraps a product in a counted holder and titles its tree row from it, at construction and on
 * request; without a product the title stays.
 */
#include "UI/Qt/Inspector/ITreeItemWithLightInfo.h"

#include "Core/Model/Products/CProduct.h"

namespace quillo {

ITreeItemWithLightInfo::ITreeItemWithLightInfo(zelkcore::CProduct* product)
    : m_pProduct(product ? std::make_shared<IProductExt>(product) : nullptr) {
    getUpdatedTitleByProduct();
}

const std::string& ITreeItemWithLightInfo::getUpdatedTitleByProduct() {
    if (zelkcore::CProduct* product = getProduct())
        setTitle(product->getTitleName());
    return getTitle();
}

} // namespace quillo

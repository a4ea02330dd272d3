#pragma once

#include "UI/Qt/Library/IProductExt.h"
#include "UI/Qt/Library/ITreeItemWithTitle.h"

#include <memory>
#include <string>

namespace zelkcore {
class CProduct;
} // namespace zelkcore

namespace quillo {

// A row of the lights outline for a product that owns lights. It holds the product counted, so a
// row that outlives the product's removal from the project still points at a live product.
class ITreeItemWithLightInfo : public ITreeItemWithTitle {
public:
    explicit ITreeItemWithLightInfo(zelkcore::CProduct* product);

    zelkcore::CProduct* getProduct() const { return m_pProduct ? m_pProduct->getObject() : nullptr; }
    const std::shared_ptr<IProductExt>& getProductExt() const { return m_pProduct; }
    // The title becomes the product's title name.
    const std::string& getUpdatedTitleByProduct();

private:
    std::shared_ptr<IProductExt> m_pProduct;
};

} // namespace quillo

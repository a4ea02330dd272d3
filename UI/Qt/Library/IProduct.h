#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"

#include <memory>

namespace quillo {

// A row of a list or tree that stands for one product: it holds one counted reference, so the
// product lives as long as the row, even after it has left the project.
class IProduct {
public:
    explicit IProduct(zelkcore::CProduct* product) : m_product(product) {}
    virtual ~IProduct() = default;
    IProduct(const IProduct&) = delete;
    IProduct& operator=(const IProduct&) = delete;

    static std::shared_ptr<IProduct> allocWithProduct(zelkcore::CProduct* product) {
        return std::make_shared<IProduct>(product);
    }
    // The product without a new reference, to compare with the model's pointers.
    zelkcore::CProduct* getObject() const { return m_product.get(); }

private:
    zelkcore::CObjPointer<zelkcore::CProduct> m_product;
};

} // namespace quillo

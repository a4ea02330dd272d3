#pragma once

#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CPanel;
class CProduct;

// Orders panels along a reference product's X axis by the smaller local x of their handles 0
// and 1.
class CPanelsNearestCmp {
public:
    explicit CPanelsNearestCmp(const CProduct* reference) : m_reference(reference) {}
    bool operator()(const CObjPointer<CPanel>& a, const CObjPointer<CPanel>& b) const;

private:
    const CProduct* m_reference;
};

} // namespace zelkcore

#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/View2D/CGuide.h"

namespace zelkcore {

class CProduct;

// A guide found by a search: the line, its smallest distance to the operated points and the
// product that gave it.
class CDistGuide : public CGuide {
public:
    enum EGuideType : int {
        // Guides at well-known angles and other guides of no product outline.
        EGT_Other = 0,
        // Taken from a wall's outline.
        EGT_WallOutline = 1,
    };

    CDistGuide();
    explicit CDistGuide(const CGuide& guide);
    CDistGuide(const CDistGuide& other);
    CDistGuide& operator=(const CDistGuide& other);
    ~CDistGuide();

    double m_distance = 0.0;
    CObjPointer<CProduct> m_product;
    EGuideType m_type = EGT_Other;
};

} // namespace zelkcore

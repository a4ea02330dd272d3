/*
 * Defines the special members where CProduct is complete; a guide converted from CGuide starts
 * with distance 0, no product and EGT_Other.
 */
#include "Core/View2D/CDistGuide.h"

#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

CDistGuide::CDistGuide() = default;
CDistGuide::CDistGuide(const CGuide& guide) : CGuide(guide) {}
CDistGuide::CDistGuide(const CDistGuide& other) = default;
CDistGuide& CDistGuide::operator=(const CDistGuide& other) = default;
CDistGuide::~CDistGuide() = default;

} // namespace zelkcore

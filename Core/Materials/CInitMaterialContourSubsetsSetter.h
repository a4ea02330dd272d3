#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"

namespace zelkcore {

// Keeps the runs a building slab's material contour had when an interactive move started
// (`starting` true), recording one step that restores them, and drops them when the move ends.
class CInitMaterialContourSubsetsSetter : public CFallbackVisitor {
public:
    explicit CInitMaterialContourSubsetsSetter(bool starting) : m_starting(starting) {}

    void fallbackVisit(CProduct* product, Flags flags) override;

private:
    bool m_starting;
};

} // namespace zelkcore

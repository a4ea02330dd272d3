#pragma once

#include "Core/Library/CRepresentItem.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// A hand-made or generated outline of a product in its local plan or elevation space.
class CRepresentItemBezierPath : public CRepresentItem {
public:
    CRepresentItemBezierPath();
    ~CRepresentItemBezierPath() override;

    void destroy() override;
    // Takes a copy of the other's shape, so that editing one outline leaves the other alone.
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_BezierPath; }
    bool is2D() const override { return true; }
    // The shape's bounds; empty without a shape.
    CXRect get2DBounds() const override;
    bool loadExternal() override { return isLoaded(); }
    bool isLoaded() const override { return bool(m_shape); }

    const std::shared_ptr<CXBezierPath>& getShape() const { return m_shape; }
    void setShape(const std::shared_ptr<CXBezierPath>& shape) { m_shape = shape; }

private:
    std::shared_ptr<CXBezierPath> m_shape;
};

} // namespace zelkcore

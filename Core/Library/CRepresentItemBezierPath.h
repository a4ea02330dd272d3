#pragma once

#include "Core/Library/CRepresentItem2D.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// A hand-made or generated outline of a product in its local plan or elevation space.
class CRepresentItemBezierPath : public CRepresentItem2D {
public:
    CRepresentItemBezierPath();
    ~CRepresentItemBezierPath() override;

    void destroy() override;
    // Takes a copy of the other's shape, so that editing one outline leaves the other alone.
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_BezierPath; }
    // The shape's bounds; empty without a shape.
    CXRect getLocal2DBounds() const override;
    const std::shared_ptr<CXBezierPath>& get2DShape() const override { return m_shape; }
    void set2DShape(const std::shared_ptr<CXBezierPath>& shape) override { m_shape = shape; }
    // Nothing could reload an outline, so it is loaded exactly when it has one.
    bool loadExternal() override { return isLoaded(); }
    bool isLoaded() const override;
    // Only the outline: an outline item has no file, flags or rectangle of its own.
    void serialize(CRootSerializer& serializer) override;
    void draw(CX2DContext& context, const CXAffineTransformStruct& base, const CXColor* lineColor,
              const CXColor* fillColor, float lineWidth, float opacity, const CXPoint* point) const override;

    const std::shared_ptr<CXBezierPath>& getShape() const { return m_shape; }
    void setShape(const std::shared_ptr<CXBezierPath>& shape) { m_shape = shape; }

private:
    std::shared_ptr<CXBezierPath> m_shape;
};

} // namespace zelkcore

#pragma once

#include "Core/Library/CRepresentItem2D.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;
class CXImage;

// A vector outline of a product read from an SVG or PDF file, drawn into its item rectangle; the
// program computes the automatic ones from the mesh.
class CRepresentItemVectorImage : public CRepresentItem2D {
public:
    CRepresentItemVectorImage();
    ~CRepresentItemVectorImage() override;

    void destroy() override;
    // Shares the other's outline and picture.
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_VectorImage; }
    // The outline's bounds; a unit square without one.
    CXRect getLocal2DBounds() const override;
    // Takes the outline registered under the item's name, else reads the file of that name (a
    // plain file name) from the image resources and registers it; an empty name needs nothing.
    bool loadExternal() override;
    // Loaded with an image handed over by its renderer or with an outline that has elements.
    bool isLoaded() const override;
    int getAutoRepUsage() const override { return 2; }
    void serialize(CRootSerializer& serializer) override;
    void draw(CX2DContext& context, const CXAffineTransformStruct& base, const CXColor* lineColor,
              const CXColor* fillColor, float lineWidth, float opacity, const CXPoint* point) const override;

    const std::shared_ptr<CXImage>& get2DImage() const override { return m_image; }
    void set2DImage(const std::shared_ptr<CXImage>& image) override { m_image = image; }
    // The outline, shared by name with every item that shows the same mesh the same way.
    const std::shared_ptr<CXBezierPath>& get2DShape() const override { return m_shape; }
    void set2DShape(const std::shared_ptr<CXBezierPath>& shape) override { m_shape = shape; }

private:
    bool hasOutline() const;

    std::shared_ptr<CXImage> m_image;
    std::shared_ptr<CXBezierPath> m_shape;
};

} // namespace zelkcore

#pragma once

#include "Core/Library/CRepresentItem.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;
class CXImage;

// A vector outline of a product, drawn into its item rectangle; the program computes the automatic ones from the mesh.
class CRepresentItemVectorImage : public CRepresentItem {
public:
    CRepresentItemVectorImage();
    ~CRepresentItemVectorImage() override;

    void destroy() override;
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_VectorImage; }
    bool is2D() const override { return true; }
    CXRect get2DBounds() const override { return m_rect; }
    void set2DBounds(const CXRect& rect) override { m_rect = rect; }
    // An outline registered under the item's name is taken up again; reading vector files from the
    // library is not available, so an outline that is not registered stays unloaded.
    bool loadExternal() override;
    // Loaded with an image handed over by its renderer or with an outline that has elements.
    bool isLoaded() const override;
    int getAutoRepUsage() const override { return 2; }

    const std::shared_ptr<CXImage>& get2DImage() const { return m_image; }
    void set2DImage(const std::shared_ptr<CXImage>& image) { m_image = image; }
    // The outline, shared by name with every item that shows the same mesh the same way.
    const std::shared_ptr<CXBezierPath>& get2DShape() const { return m_shape; }
    void set2DShape(const std::shared_ptr<CXBezierPath>& shape) { m_shape = shape; }

private:
    CXRect m_rect;
    std::shared_ptr<CXImage> m_image;
    std::shared_ptr<CXBezierPath> m_shape;
};

} // namespace zelkcore

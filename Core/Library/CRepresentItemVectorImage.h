#pragma once

#include "Core/Library/CRepresentItem.h"

#include <memory>

namespace zelkcore {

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
    // Only an image handed over by its renderer is loaded; reading named images from the library
    // is not available, so a named image stays unloaded.
    bool loadExternal() override { return isLoaded(); }
    bool isLoaded() const override { return bool(m_image); }
    int getAutoRepUsage() const override { return 2; }

    const std::shared_ptr<CXImage>& get2DImage() const { return m_image; }
    void set2DImage(const std::shared_ptr<CXImage>& image) { m_image = image; }

private:
    CXRect m_rect;
    std::shared_ptr<CXImage> m_image;
};

} // namespace zelkcore

#pragma once

#include "Core/Library/CRepresentItem2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

class CXImage;

// A raster picture of a product, drawn into its item rectangle; the program renders the automatic
// ones from the 3D model.
class CRepresentItemImage : public CRepresentItem2D {
public:
    CRepresentItemImage();
    ~CRepresentItemImage() override;

    void destroy() override;
    // Shares the other's image.
    void eq(const CRepresentItem& other) override;
    ERepresentItemType getRepresentType() const override { return ERIT_Image; }
    // The image's size; a unit square without an image.
    CXRect getLocal2DBounds() const override;
    const std::shared_ptr<CXImage>& get2DImage() const override { return m_image; }
    void set2DImage(const std::shared_ptr<CXImage>& image) override { m_image = image; }
    // Takes the image registered under the item's name, one of the application's own, or reads
    // the file of that name from the image resources (silently for automatic items). False when
    // there is no such image; the item then draws its placeholder.
    bool loadExternal() override;
    bool isLoaded() const override;
    int getAutoRepUsage() const override { return 1; }
    void serialize(CRootSerializer& serializer) override;
    // The image with the opacity, or a crossed black-on-white placeholder without one.
    void draw(CX2DContext& context, const CXAffineTransformStruct& base, const CXColor* lineColor,
              const CXColor* fillColor, float lineWidth, float opacity, const CXPoint* point) const override;

    // The most pixels a side a picture on the plan holds: about what the widest screens show,
    // beyond which a larger picture only costs memory; it is drawn scaled to its rectangle.
    static constexpr uint32_t kMaxDrawnSide = 4096;

    // Reads the image resource `name` into `image` and registers it under the name. A picture
    // beyond the picture limits is not decoded and is noted as refused. Names come
    // from documents, so only a plain file name is looked up, and only in the resource roots.
    static bool loadImage(const std::shared_ptr<CXImage>& image, const std::string& name, bool automatic);
    // A file name without folders: no separator, not "." or "..".
    static bool isPlainFileName(const std::string& name);

private:
    std::shared_ptr<CXImage> m_image;
};

} // namespace zelkcore

#pragma once

#include <QImage>

#include <string>

namespace quillo {

class I2DRepresentationCatalog;

// One symbol of the plan-symbol catalog: its thumbnail, its resource name, its kind (0 a shared
// or user symbol, 1 the automatic picture, 2 the automatic outline) and its mirror flags (16 left
// to right, 32 top to bottom).
class I2DRepresentationCatalogCell {
public:
    static constexpr int kFlipHorizontal = 16;
    static constexpr int kFlipVertical = 32;

    void setParentCatalog(I2DRepresentationCatalog* catalog) { m_parentCatalog = catalog; }
    I2DRepresentationCatalog* parentCatalog() const { return m_parentCatalog; }
    // A path to load later; an empty one clears the image. Either way the cell is not loaded.
    void setImageReference(const std::string& path) {
        m_imageRef = path;
        if (path.empty())
            m_image = QImage();
        m_isImageLoaded = false;
    }
    const std::string& imageReference() const { return m_imageRef; }
    void setImage(const QImage& image) { m_image = image; }
    const QImage& image() const { return m_image; }
    void setImageName(const std::string& name) { m_imageName = name.empty() ? "n/a" : name; }
    const std::string& imageName() const { return m_imageName; }
    void setImageLoaded(bool loaded) { m_isImageLoaded = loaded; }
    bool isImageLoaded() const { return m_isImageLoaded; }
    int getFlipFlags() const { return m_flipFlags; }
    void setFlipFlags(int flags) { m_flipFlags = flags; }
    void toggleFlipFlags(int flags) { m_flipFlags ^= flags; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    const std::string& toolTip() const { return m_toolTip; }
    void setToolTip(const std::string& tip) { m_toolTip = tip; }

private:
    bool m_isImageLoaded = false;
    std::string m_imageRef;
    std::string m_imageName;
    QImage m_image;
    I2DRepresentationCatalog* m_parentCatalog = nullptr;
    int m_flipFlags = 0;
    int m_tag = 0;
    std::string m_toolTip;
};

} // namespace quillo

#pragma once

#include <QColor>
#include <QPixmap>

#include <functional>
#include <string>

class QPainter;
class QRect;

namespace quillo {

// The disclosure triangle of the outlines, drawn from the application's named images instead of
// the style's branch indicator: down when open, else pointing away from where the image sits,
// in a bold variant on request, tinted with the label colour unless highlighted.
class IDisclosureCell {
public:
    // The bezel style of a disclosure triangle; any other is drawn by the style.
    static constexpr int kDisclosureBezelStyle = 5;
    // The image position that puts the image left of its title.
    static constexpr int kImageLeft = 2;

    using ImageSource = std::function<QPixmap(const std::string& name, bool highlighted)>;

    // The images come from the application's named images unless a source is given.
    explicit IDisclosureCell(ImageSource source = {});

    bool isBold() const { return m_isBold; }
    void setIsBold(bool bold) { m_isBold = bold; }

    // "disclosure_down" when on (state 1), else "disclosure_left" for an image on the left and
    // "disclosure_right" otherwise, with "_bold" appended in bold.
    static std::string imageName(int state, int imagePosition, bool bold);
    // The image as it is drawn, null when there is none.
    QPixmap image(int state, int imagePosition, bool highlighted, const QColor& label) const;
    // Draws the image at its own size centred in the frame, on whole pixels; false when the style
    // must draw instead (another bezel style, no image).
    bool drawBezel(QPainter& painter, const QRect& frame, int bezelStyle, int state, int imagePosition,
                   bool highlighted, const QColor& label) const;

    // The image's shape filled with the colour.
    static QPixmap tinted(const QPixmap& image, const QColor& colour);

private:
    ImageSource m_source;
    bool m_isBold = false;
};

} // namespace quillo

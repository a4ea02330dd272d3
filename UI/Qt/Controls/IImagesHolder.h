#pragma once

#include <QPixmap>

#include <string>

namespace quillo {

// The two copies of one named image a control switches between: the plain picture, and a
// template copy recoloured to the text colour so that it reads on a dark theme.
class IImagesHolder {
public:
    static constexpr const char* kDarkAppearance = "Dark";
    static constexpr const char* kLightAppearance = "Light";

    explicit IImagesHolder(const std::string& imageName);

    bool isEmpty() const { return m_plain.isNull(); }
    // Null unless the name found an image.
    QPixmap templatedImage() const { return m_template; }
    QPixmap nonTemplatedImage() const { return m_plain; }
    // The template copy for the dark appearance, the plain one for any other; null for no name.
    QPixmap imageForAppearanceName(const std::string& appearance) const;
    // The appearance the desktop shows now.
    static std::string currentAppearanceName();

private:
    QPixmap m_plain;
    QPixmap m_template;
};

} // namespace quillo

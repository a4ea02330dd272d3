/*
 * Loads a named image once and keeps it in two forms, plain and recoloured, from which a lookup by
 * appearance name picks.
 */
#include "UI/Qt/Controls/IImagesHolder.h"

#include "UI/Qt/Controls/ICustomColors.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QPalette>

namespace quillo {

IImagesHolder::IImagesHolder(const std::string& imageName) : m_plain(UIUtils::namedPixmap(imageName)) {
    if (m_plain.isNull())
        return;
    // The text colour is read only here, so a later theme change does not recolour this copy.
    QPixmap recoloured = QPixmap::fromImage(UIUtils::tintedImage(
        m_plain.toImage(), QApplication::palette().color(QPalette::WindowText)));
    recoloured.setDevicePixelRatio(m_plain.devicePixelRatio());
    m_template = recoloured;
}

QPixmap IImagesHolder::imageForAppearanceName(const std::string& appearance) const {
    if (appearance.empty())
        return QPixmap();
    // Any name but the dark one gives the plain image.
    return appearance == kDarkAppearance ? m_template : m_plain;
}

std::string IImagesHolder::currentAppearanceName() {
    return ICustomColors::isDarkAppearance() ? kDarkAppearance : kLightAppearance;
}

} // namespace quillo

/*
 * Keeps a placed picture's shown size and location in step with the sheet's scale, working from
 * the stored real size so that repeated scaling does not add up errors in the size.
 */
#include "UI/Qt/Printing/ISheetData.h"

namespace quillo {

ISheetData::ISheetData(const IPrintingImage& image, const QPointF& location, const _GUID& guid, double scale,
                       bool resizable)
    : m_resizable(resizable), m_guid(guid), m_location(location) {
    setImage(image, scale);
}

void ISheetData::setRealSize(const QSizeF& size) {
    m_sourceImageSize = size;
    applyScaleForImage(1.0);
}

IPrintingImage ISheetData::printableImage() const {
    IPrintingImage printing = m_printableScaledImage.isNull() ? m_scaledImage : m_printableScaledImage;
    // The printing image may have its own size, so it is given the one shown on the sheet.
    printing.setSize(m_scaledImage.size());
    return printing;
}

void ISheetData::setImage(const IPrintingImage& image, double scale) {
    m_scaledImage = image;
    m_sourceImageSize = image.size();
    applyScaleForImage(scale);
}

void ISheetData::applyNewScale(double newScale, double oldScale) {
    applyNewScaleForLocation(newScale, oldScale);
    applyScaleForImage(newScale);
}

QString ISheetData::guidToString(const _GUID& guid) {
    char text[32] = {};
    if (!getString64FromGuid(guid, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

void ISheetData::applyScaleForImage(double scale) {
    if (!(scale > 0.0) || m_scaledImage.isNull())
        return;
    // A resizable picture ignores the scale; another of 200 by 100 shows as 100 by 50 at 0.5.
    m_scaledImage.setSize(m_resizable ? m_sourceImageSize : m_sourceImageSize * scale);
}

void ISheetData::applyNewScaleForLocation(double newScale, double oldScale) {
    if (newScale == oldScale || !(newScale > 0.0) || !(oldScale > 0.0))
        return;
    // Resizable pictures move too: from 1.0 to 0.5, (40, 60) becomes (20, 30).
    m_location *= newScale / oldScale;
}

} // namespace quillo

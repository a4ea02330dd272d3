#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "UI/Qt/Printing/IPrintingImage.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace quillo {

// One picture placed on a print sheet: where it lies, in points of the sheet's printable area, the
// size it really has and the image shown at the sheet's scale.
class ISheetData {
public:
    ISheetData(const IPrintingImage& image, const QPointF& location, const _GUID& guid, double scale, bool resizable);

    // The source image's size when it was set, or the size a resize gave.
    QSizeF realSize() const { return m_sourceImageSize; }
    // Shows the real size unscaled.
    void setRealSize(const QSizeF& size);
    // What the picture takes on the sheet.
    QSizeF size() const { return m_scaledImage.size(); }
    const IPrintingImage& image() const { return m_scaledImage; }
    // The printing image, at the shown size; the shown image when none was set.
    IPrintingImage printableImage() const;
    // Takes the image's size as the real size and shows it at `scale`.
    void setImage(const IPrintingImage& image, double scale);
    void setPrintingImage(const IPrintingImage& image) { m_printableScaledImage = image; }
    // Moves the location from the old factor to the new one, then shows the image at the new one.
    void applyNewScale(double newScale, double oldScale);

    const _GUID& guid() const { return m_guid; }
    void setGuid(const _GUID& guid) { m_guid = guid; }
    QPointF location() const { return m_location; }
    void setLocation(const QPointF& location) { m_location = location; }
    bool isResizable() const { return m_resizable; }
    void setResizable(bool resizable) { m_resizable = resizable; }

    // The 22-character text of a source id; empty when it cannot be formed.
    static QString guidToString(const _GUID& guid);

private:
    void applyScaleForImage(double scale);
    void applyNewScaleForLocation(double newScale, double oldScale);

    QSizeF m_sourceImageSize;
    IPrintingImage m_scaledImage;
    IPrintingImage m_printableScaledImage;
    bool m_resizable = false;
    _GUID m_guid{};
    QPointF m_location;
};

} // namespace quillo

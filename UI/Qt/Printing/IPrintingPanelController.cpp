#include "UI/Qt/Printing/IPrintingPanelController.h"

namespace quillo {

IPrintingPanelController::IPrintingPanelController(MyDocument* document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    m_previews.reserve(20);
}

void IPrintingPanelController::addPreviewImageTo(std::vector<PreviewImage>& previews, const IPrintingImage& image,
                                                 const IPrintingImage& imageForPrinting, const QString& title,
                                                 const QString& guid, bool resizable, bool removable) {
    previews.push_back({image, imageForPrinting, title, guid, resizable, removable});
}

IPrintingImage IPrintingPanelController::imageByGuid(const QString& guid, bool* resizable) const {
    for (const PreviewImage& preview : m_previews) {
        if (preview.guid != guid)
            continue;
        if (resizable)
            *resizable = preview.resizable;
        return preview.image;
    }
    return IPrintingImage();
}

} // namespace quillo

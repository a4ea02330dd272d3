#pragma once

#include "UI/Qt/Printing/IPrintingImage.h"

#include <QDialog>
#include <QString>

#include <vector>

namespace quillo {

class MyDocument;

// The print dialog: the previews of the project's printable pictures beside the sheet layout.
class IPrintingPanelController : public QDialog {
public:
    // One printable picture of the project as the preview list offers it.
    struct PreviewImage {
        IPrintingImage image;
        IPrintingImage imageForPrinting;
        QString title;
        QString guid;
        bool resizable = false;
        bool removable = false;
    };

    explicit IPrintingPanelController(MyDocument* document, QWidget* parent = nullptr);

    MyDocument* mainDocument() const { return m_document; }

    static void addPreviewImageTo(std::vector<PreviewImage>& previews, const IPrintingImage& image,
                                  const IPrintingImage& imageForPrinting, const QString& title, const QString& guid,
                                  bool resizable, bool removable);
    std::vector<PreviewImage>& previews() { return m_previews; }
    // A copy of the preview's image with that id and its resizable flag; null when there is none.
    IPrintingImage imageByGuid(const QString& guid, bool* resizable = nullptr) const;

private:
    MyDocument* m_document;
    std::vector<PreviewImage> m_previews;
};

} // namespace quillo

#pragma once

#include "Core/Model/Project/CPrintInfo.h"
#include "UI/Qt/Printing/IPrintingImage.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Printing/IPrintingView.h"
#include "UI/Qt/Printing/IPrintingViewController.h"

#include <QImage>
#include <QScrollArea>
#include <QStringList>

#include <memory>
#include <string>

namespace quillotest {

// A source id in its 22-character text, made from a small number.
inline _GUID sourceGuid(uint32_t n) {
    _GUID guid{};
    guid.Data1 = n;
    guid.Data4[7] = 0x5a;
    return guid;
}
inline QString sourceText(uint32_t n) { return quillo::ISheetData::guidToString(sourceGuid(n)); }

// A picture of one colour, at one point a pixel.
inline quillo::IPrintingImage solidPicture(int width, int height, QColor colour = QColor(200, 40, 40)) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return quillo::IPrintingImage::fromImage(image);
}

// The sheet layout as the print dialog holds it: the dialog with its previews, the controller,
// and the view in a scroll area, over a document (or none: the defaults of a new project).
struct PrintingLayout {
    explicit PrintingLayout(quillo::MyDocument* document = nullptr) : panel(document) {
        area.resize(900, 700);
        view = new quillo::IPrintingView;
        area.setWidget(view);
        area.setWidgetResizable(false);
        view->initialize(false);
        view->setDataSource(&controller);
        controller.setPrintingPanelController(&panel);
        controller.setPrintingView(view);
    }

    void offer(uint32_t n, const quillo::IPrintingImage& image, bool resizable = false) {
        quillo::IPrintingPanelController::addPreviewImageTo(panel.previews(), image, image, "Picture", sourceText(n),
                                                            resizable, false);
        guids << sourceText(n);
    }
    void open() { controller.initializeWithGuids(guids); }

    // The view point of a margin-space point on a page of a sheet.
    QPointF viewPoint(int64_t sheet, const QPointF& margin) const {
        const QSizeF printable = controller.printablePageSize();
        const quillo::_PageLocation page = quillo::NSMakePageLocation(int64_t(margin.y() / printable.height()),
                                                                      int64_t(margin.x() / printable.width()));
        return view->marginPointToView(view->sheetRectByIndex(sheet),
                                       margin - controller.calcPrintableRectOfPage(page).topLeft(), page);
    }
    // The widget position of a view point.
    QPoint widgetPoint(const QPointF& viewPoint) const { return (viewPoint * view->zoom()).toPoint(); }

    zelkcore::CPrintInfo saved() const {
        zelkcore::CPrintInfo info;
        controller.initPrintInfoForSave(&info);
        return info;
    }

    quillo::IPrintingPanelController panel;
    quillo::IPrintingViewController controller;
    QScrollArea area;
    quillo::IPrintingView* view = nullptr;
    QStringList guids;
};

} // namespace quillotest

// Printing onto a printer is the one part of the layout view that needs the toolkit's print
// support; it compiles apart so that the rest of the shell keeps its flags.
#include "UI/Qt/Printing/IPrintingView.h"

#include "UI/Qt/Printing/IPrintingViewController.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace quillo {

bool IPrintingView::printLayout(QPrinter& printer) {
    int first = 0, last = 0;
    if (!m_dataSource || !knowsPageRange(first, last))
        return false;
    const QSizeF paper = m_dataSource->pageSize();
    const zelkcore::CPrintInfo::Margins margins = m_dataSource->marginValues();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Point), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Points on paper to the printer's pixels.
    const QRectF paperPixels = printer.paperRect(QPrinter::DevicePixel);
    const double toDevice = paperPixels.width() / paper.width();
    for (int n = first; n <= last; ++n) {
        if (n > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QRectF rect = rectForPage(n);
        painter.save();
        painter.scale(toDevice, toDevice);
        painter.translate(margins.left - rect.x(), margins.top - rect.y());
        painter.setClipRect(rect);
        drawLayout(painter, rect);
        painter.restore();
    }
    return painter.end();
}

} // namespace quillo

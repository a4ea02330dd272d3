// The sheet layout of the print dialog: one step of dragging a picture across a sheet of 3 × 3
// pages until the moved part is repainted (through the window, and the view's drawing alone),
// next to drawing the sheet's pictures alone with QPainter; and printing 20 pages of placed pictures to PDF, next to QPainter drawing the same
// images onto a PDF printer directly. Needs an X server.
#include "bench/BenchShell.h"
#include "bench/BenchMain.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Printing/IPrintingView.h"
#include "UI/Qt/Printing/IPrintingViewController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillo;

QImage picture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40 + seed * 20 % 200, 120, 200 - seed * 15 % 180));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 4));
    for (int i = 0; i < 12; ++i)
        painter.drawLine(0, i * height / 12, width, height - i * height / 12);
    return image;
}

struct Layout : quillobench::BenchShell {
    Layout() : BenchShell("quillo-printing-bench", "PrintingSheetsBench", "xcb"), panel(nullptr) {
        area.resize(1200, 900);
        view = new IPrintingView;
        area.setWidget(view);
        view->initialize(false);
        view->setDataSource(&controller);
        controller.setPrintingPanelController(&panel);
        controller.setPrintingView(view);
        controller.initializeWithGuids({});
        area.show();
        QCoreApplication::processEvents();
    }
    // One picture on each page of a grid of pages, and nothing else.
    void fill(int rows, int cols) {
        while (!controller.sheetAtIndex(0)->data().empty())
            controller.deleteSheetDataAtIndex(0, 0);
        images.clear();
        view->deselectSheetData();
        const QSizeF printable = controller.printablePageSize();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                _GUID guid{};
                guid.Data1 = uint32_t(r * cols + c + 1);
                const IPrintingImage image = IPrintingImage::fromImage(picture(400, 300, r * cols + c), QSizeF(400, 300));
                images.push_back(image);
                controller.addToSheet(0, image, QPointF(c * printable.width() + 50, r * printable.height() + 50), guid,
                                      false);
            }
        }
        view->updateViewWithForseRedraw(true);
        QCoreApplication::processEvents();
    }

    IPrintingPanelController panel;
    IPrintingViewController controller;
    QScrollArea area;
    IPrintingView* view = nullptr;
    std::vector<IPrintingImage> images;
};

Layout& layout() {
    return quillobench::sharedFixture<Layout>();
}

void BM_DragStepRepainted(benchmark::State& state) {
    Layout& l = layout();
    l.view->setZoom(0.5);
    l.fill(3, 3);
    // Press on the first picture, then move it back and forth across the sheet.
    const QPointF start = l.view->marginPointToView(l.view->sheetRectByIndex(0), QPointF(100, 100),
                                                    NSMakePageLocation(0, 0)) *
                          l.view->zoom();
    QMouseEvent press(QEvent::MouseButtonPress, start, l.view->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(l.view, &press);
    int step = 0;
    for (auto _ : state) {
        const QPointF at = start + QPointF((step % 200) * 3.0, (step % 200) * 2.0);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, l.view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(l.view, &move);
        // The repaint the move asked for, now rather than on the next pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        benchmark::ClobberMemory();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, l.view->mapToGlobal(start), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(l.view, &release);
}

// The same move with the view's own drawing of the region it dirties, without the toolkit's
// repaint and flush of the window.
void BM_DragStepDrawnAlone(benchmark::State& state) {
    Layout& l = layout();
    l.view->setZoom(0.5);
    l.fill(3, 3);
    QImage target(l.area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        IPrintingSheet& sheet = *l.controller.sheetAtIndex(0);
        const QRectF before = l.view->calcRectInViewSpaceOfSheetData(sheet.data()[0], 0);
        const QPointF to(50 + (step % 200) * 6.0, 50 + (step % 200) * 4.0);
        ++step;
        l.controller.moveSheetData(0, 0, to);
        const QRectF dirty = before.united(l.view->calcRectInViewSpaceOfSheetData(sheet.data()[0], 0));
        QPainter painter(&target);
        painter.scale(l.view->zoom(), l.view->zoom());
        painter.setClipRect(dirty);
        l.view->drawLayout(painter, dirty);
        painter.end();
        benchmark::ClobberMemory();
    }
}

// What a repaint of the sheet cannot do without: the nine pictures drawn once at the view's zoom.
void BM_DrawSheetPicturesAlone(benchmark::State& state) {
    Layout& l = layout();
    l.fill(3, 3);
    QImage target(l.area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.scale(0.5, 0.5);
        for (size_t i = 0; i < 9; ++i)
            l.images[i].draw(painter, QRectF(QPointF(double(i % 3) * 600, double(i / 3) * 860), QSizeF(400, 300)),
                             QRectF(0, 0, 400, 300));
        painter.end();
        benchmark::ClobberMemory();
    }
}

const QString kPdf = QStringLiteral("/tmp/quillo-printing-bench.pdf");

void BM_PrintTwentyPagesThroughTheLayout(benchmark::State& state) {
    Layout& l = layout();
    l.fill(4, 5);
    IPrintingView printing;
    printing.initialize(true);
    printing.setDataSource(&l.controller);
    printing.updateViewWithForseRedraw(true);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(kPdf);
        if (!printing.printLayout(printer))
            state.SkipWithError("nothing printed");
    }
}

void BM_PrintTwentyImagesDirectly(benchmark::State& state) {
    Layout& l = layout();
    l.fill(4, 5);
    const QSizeF paper = l.controller.pageSize();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(kPdf);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Point), QPageLayout::Portrait, QMarginsF(),
                                          QPageLayout::Point));
        QPainter painter(&printer);
        const double toDevice = printer.paperRect(QPrinter::DevicePixel).width() / paper.width();
        painter.scale(toDevice, toDevice);
        for (size_t i = 0; i < 20; ++i) {
            if (i > 0)
                printer.newPage();
            l.images[i].draw(painter, QRectF(50, 50, 400, 300), QRectF(0, 0, 400, 300));
        }
        painter.end();
    }
}

BENCHMARK(BM_DragStepRepainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepDrawnAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSheetPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTwentyPagesThroughTheLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTwentyImagesDirectly)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();

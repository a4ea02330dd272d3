// The elevation view on a wall side of a storey with 500 walls and 300 openings in front of it
// and 200 furniture items in its visible slice:
// rebuilding the active outline list after one edit, and both lists plus one draw into a
// 1280 x 1024 raster, next to the same outlines filled and stroked with cairo called directly;
// one pointer step of moving 50 selected openings along the host (snapping, round distances from
// the host's edges, the live dimensions, the active list rebuilt), next to the operation data
// placing the same openings alone; one pointer step of the opening rectangle tool.
#include "bench/BenchStorey.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kWidth = 1280, kHeight = 1024;

// A piece of furniture's body: a 0.4 m cube.
class BoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 0.4f, 0.4f, 0.4f); }
};

// The host along x from 0 to 100 at y = 0 with 100 openings; 499 walls of 3 m in 25 rows in
// front of it, each row 0.5 m further, one opening in each of the first 200.
struct Elevation : quillobench::BenchStorey {
    CObjPointer<CWall> host;
    CViewContext* context = project.getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view{&project, context};
    CXRect area;
    std::vector<CObjPointer<CProduct>> hostOpenings;

    void addOpening(CWall* wall, const Ogre::Vector3& at, float width) {
        CObjPointer<COpening> opening = COpening::createEmptyOpening(storey, 1.0f, at, 0.3f);
        std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0, 0, width, 1.2f));
        storey->addProduct(opening.get());
        wall->setPanelLinked(opening.get(), true);
        if (wall == host.get())
            hostOpenings.emplace_back(opening.get());
    }

    Elevation() {
        host = addWall({0, 0}, {100, 0}, 0.2f);
        host->addEmptyRepresentation(ELEVATION_VIEW);
        for (int i = 0; i < 100; ++i)
            addOpening(host.get(), Ogre::Vector3(float(i) + 0.1f, 0.0f, 0.8f), 0.8f);
        int openings = 100;
        for (int k = 0; k < 499; ++k) {
            const float x = float(k % 20) * 5.0f, y = -1.0f - float(k / 20) * 0.5f;
            CObjPointer<CWall> wall = addWall({x, y}, {x + 3.0f, y}, 0.2f);
            wall->addEmptyRepresentation(ELEVATION_VIEW);
            if (openings < 300) {
                addOpening(wall.get(), Ogre::Vector3(x + 1.0f, y, 0.8f), 1.0f);
                ++openings;
            }
        }
        // 200 boxes half a metre in front of the host's side 1, within the visible slice.
        for (int i = 0; i < 200; ++i) {
            CObjPointer<CFurniture> box(new CFurniture(storey, true));
            box->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
            box->moveTo(Ogre::Vector3(float(i) * 0.5f, -0.7f, 0.0f), false);
            storey->addProduct(box.get());
        }
        project.setShowEVProductsInSlice(true);
        // The slice shows while the host is the selected wall.
        project.getSelection()->selectProduct(CObjPointer<CProduct>(host.get()));
        view.setPanelHost(host.get(), 1, -1);
        context->setViewMode(0);
        project.forceUpdateAllViewBoxes({&view});
        area = CXRect(-1, -0.5f, 102, 4);
        view.setVisibleRect(area);
        view.setUpdateRect(area);
    }
};

Elevation& elevation() {
    static Elevation* made = new Elevation;
    return *made;
}

void BM_ActiveListRebuild(benchmark::State& state) {
    Elevation& e = elevation();
    for (auto _ : state) {
        e.view.updateActiveDrawingContoursList();
        benchmark::DoNotOptimize(e.view.getActiveDrawingContoursList().size());
    }
    state.counters["active"] = double(e.view.getActiveDrawingContoursList().size());
}
BENCHMARK(BM_ActiveListRebuild)->Unit(benchmark::kMillisecond);

void BM_BothListsAndDraw(benchmark::State& state) {
    Elevation& e = elevation();
    const float scale = std::min(kWidth / e.area.size.width, kHeight / e.area.size.height);
    for (auto _ : state) {
        e.view.updatePassiveDrawingContoursList();
        e.view.updateActiveDrawingContoursList();
        CX2DContextNative bitmap(CXSize(kWidth, kHeight), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        bitmap.fillRect(CXRect(0, 0, kWidth, kHeight), CXColor::whiteColor());
        bitmap.concatTransform(CXAffineTransformStruct(scale, 0, 0, scale, -e.area.origin.x * scale, -e.area.origin.y * scale));
        e.view.drawContent(&bitmap, EDCT_Content);
    }
    state.counters["passive"] = double(e.view.getPassiveDrawingContoursList().size());
}
BENCHMARK(BM_BothListsAndDraw)->Unit(benchmark::kMillisecond);

// The outlines of both lists, white-filled and stroked with cairo alone.
void BM_SameOutlinesPlainCairo(benchmark::State& state) {
    Elevation& e = elevation();
    e.view.updatePassiveDrawingContoursList();
    e.view.updateActiveDrawingContoursList();
    CView2DPanelHostResourcer::ContoursList list;
    e.view.getDrawingContoursList(list);
    std::vector<std::vector<CXPoint>> outlines;
    for (const ElevationDrawingStruct& entry : list)
        if (entry.path) {
            outlines.emplace_back();
            entry.path->collectPoints(outlines.back());
        }
    const double scale = std::min(kWidth / e.area.size.width, kHeight / e.area.size.height);
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, 0, kHeight);
        cairo_scale(cr, 1, -1);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -e.area.origin.x, -e.area.origin.y);
        for (const std::vector<CXPoint>& points : outlines) {
            if (points.empty())
                continue;
            cairo_move_to(cr, points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i)
                cairo_line_to(cr, points[i].x, points[i].y);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1.0 / scale);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_SameOutlinesPlainCairo)->Unit(benchmark::kMillisecond);

CPointerEventArgs mouse(CXPoint at, uint32_t kind) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.primary = true;
    args.position = at;
    args.updateKind = kind;
    return args;
}

// The first 50 openings of the host selected; the view's point at draw (x, 1.4).
void selectFifty(Elevation& e) {
    CSelection* selection = e.project.getSelection();
    selection->deselectAll();
    for (int i = 0; i < 50; ++i)
        selection->selectProduct(e.hostOpenings[size_t(i)]);
}

void BM_MoveFiftyOpeningsOneStep(benchmark::State& state) {
    Elevation& e = elevation();
    selectFifty(e);
    CInputHandlerPanelHostMovingSelection move(&e.view, e.view.transformPoint(CXPoint(10.4f, 1.4f)));
    move.pointerMoved(mouse(e.view.transformPoint(CXPoint(10.45f, 1.4f)), CPointerEventArgs::UK_None));
    bool there = false;
    for (auto _ : state) {
        // Back and forth by a little over a centimetre, each step snapped and measured anew.
        move.pointerMoved(mouse(e.view.transformPoint(CXPoint(there ? 10.4137f : 10.4261f, 1.4f)),
                                CPointerEventArgs::UK_None));
        e.view.updateActiveDrawingContoursList();
        there = !there;
    }
    state.counters["moved"] = double(move.getMovedProducts().size());
    move.discardEditing();
    e.project.getSelection()->deselectAll();
}
BENCHMARK(BM_MoveFiftyOpeningsOneStep)->Unit(benchmark::kMillisecond);

void BM_OperationDataPlacesFiftyOpenings(benchmark::State& state) {
    Elevation& e = elevation();
    COperationData* data = e.project.getUIController()->getOperationData();
    const std::vector<CObjPointer<CProduct>> fifty(e.hostOpenings.begin(), e.hostOpenings.begin() + 50);
    data->beginOperation(fifty, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    bool there = false;
    for (auto _ : state) {
        Ogre::Matrix4 step = Ogre::Matrix4::IDENTITY;
        // The whole change since the start, as a drag hands it over.
        step.makeTrans(there ? 0.0124f : 0.0f, 0.0f, 0.0f);
        data->changePlacementForOperatedProducts(step, step, ELEVATION_VIEW);
        there = !there;
    }
    data->endOperation();
}
BENCHMARK(BM_OperationDataPlacesFiftyOpenings)->Unit(benchmark::kMillisecond);

void BM_OpeningRectangleToolOneStep(benchmark::State& state) {
    Elevation& e = elevation();
    e.project.getSelection()->deselectAll();
    CInputHandlerView2DPanelHostCreateRectProduct tool(&e.view, E2DTool(48));
    const CXPoint corner = e.view.transformPoint(CXPoint(50.2f, 0.3f));
    tool.pointerMoved(mouse(corner, CPointerEventArgs::UK_None));
    tool.pointerPressed(mouse(corner, CPointerEventArgs::UK_LeftPressed));
    bool there = false;
    for (auto _ : state) {
        tool.pointerMoved(mouse(e.view.transformPoint(CXPoint(there ? 51.137f : 51.261f, 1.9f)),
                                CPointerEventArgs::UK_None));
        there = !there;
    }
    CKeyEventArgs escape;
    escape.keyCode = EVK_Escape;
    tool.keyUp(escape);
}
BENCHMARK(BM_OpeningRectangleToolOneStep)->Unit(benchmark::kMillisecond);

} // namespace

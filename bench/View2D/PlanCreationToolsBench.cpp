// The creation tools of the plan on a storey of 2,000 walls in a 1280 x 1024 view: one pointer
// move of the room tool (both rectangles, the band, four live dimensions and the room guides) and
// one press of the dimension tool (its first end bound through every product's binding points),
// next to a bare walk that only tests each product's view bounds against the visible rectangle;
// and one keystroke into a floor's caption edited in place (the caption formatted and laid out
// again, the editor moved and both areas invalidated; the editor is a stand-in without a window).
#include "bench/BenchStorey.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/IInPlaceTextEditor.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurement.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRoom.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 32;       // and 32 walls ending on a grid wall's side
constexpr float kSpacing = 0.7f; // a storey about 22 m square
constexpr float kThickness = 0.12f;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr float kZoom = 1.6f;

struct Storey : quillobench::BenchStorey {
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.01f)};
    CView2DBaseResourcer view{&project, context.get()};

    Storey() {
        project.setDefaultWallThickness(0.2f);
        addWallGridWithStems(kNodes, kStems, kSpacing, kThickness);
        context->setZoom(kZoom);
        context->setInspectedProduct(storey);
        const double upp = view.getUnitsPerPoint();
        view.setVisibleRect(CXRect(-0.5f, -0.5f, float(kWidth * upp), float(kHeight * upp)));
        view.updateSnapSensitivity();
        for (CWall* wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
            wall->setStateFlags(CProduct::SF_ViewBoundsInvalid);
            wall->updateViewBoundBoxIfInvalid({&view});
        }
    }
};

Storey& storey() {
    static Storey made;
    return made;
}

CPointerEventArgs mouse(CXPoint at, uint32_t kind) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.primary = true;
    args.position = at;
    args.updateKind = kind;
    args.buttons = kind == CPointerEventArgs::UK_LeftPressed ? 1 : 0;
    return args;
}

void BM_RoomToolPointerMove(benchmark::State& state) {
    Storey& s = storey();
    s.view.setCurrent2DTool(E2DT_CreateRoom, false);
    CInputHandlerView2DCreateRoom tool(&s.view);
    // Between grid lines, so that the dragged corner passes near wall sides.
    tool.pointerPressed(mouse({5.3f, 5.3f}, CPointerEventArgs::UK_LeftPressed));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        CPointerEventArgs move = mouse(flip ? CXPoint(9.62f, 8.33f) : CXPoint(9.4f, 9.01f), CPointerEventArgs::UK_None);
        move.buttons = 1;
        tool.pointerMoved(move);
    }
    tool.discardEditing();
}
BENCHMARK(BM_RoomToolPointerMove)->Unit(benchmark::kMillisecond);

void BM_DimensionToolPress(benchmark::State& state) {
    Storey& s = storey();
    s.view.setCurrent2DTool(E2DT_CreateMeasurement, false);
    CInputHandlerView2DCreateMeasurement tool(&s.view);
    for (auto _ : state) {
        // Near a wall corner, so that the first end binds to it.
        tool.pointerPressed(mouse({7.04f, 7.06f}, CPointerEventArgs::UK_LeftPressed));
        state.PauseTiming();
        tool.discardEditing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DimensionToolPress)->Unit(benchmark::kMillisecond);

class StandInEditor : public IInPlaceTextEditor {
public:
    void setAttributedString(const CXAttributedString& t) override { text = t; }
    CXAttributedString getAttributedString() const override { return text; }
    void setSelectedRange(const CXRange&) override {}
    CXRange getSelectedRange() const override { return CXRange(text.getLength(), 0); }
    void setTypingAttributes(const CXTextAttributes& a) override { typing = a; }
    CXTextAttributes getTypingAttributes() const override { return typing; }
    void clearUndoHistory() override {}
    void unmarkText() override {}
    void show(I2DHostView*, const CXRect&, float) override {}
    void hide() override {}
    bool isShown() const override { return true; }
    void setKeyboardFocus() override {}
    bool hasKeyboardFocus() const override { return true; }
    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }

    CXAttributedString text;
    CXTextAttributes typing;
    Callbacks callbacks;
};

void BM_RoomLabelKeystroke(benchmark::State& state) {
    Storey& s = storey();
    IInPlaceTextEditor::setFactory([] { return std::make_unique<StandInEditor>(); });
    auto* editor = dynamic_cast<StandInEditor*>(CView2DBaseResourcer::getSharedTextEditor());
    if (!editor) {
        state.SkipWithError("another editor is installed");
        return;
    }
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(30, 0, 5, 4));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(s.storey, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    s.storey->addProduct(floor.get());
    floor->setLabelMode(3);
    floor->updateCaptionText();
    s.view.startEditText(floor);
    const CXAttributedString original = floor->getText()->getAttributedString();
    int typed = 0;
    for (auto _ : state) {
        // A name of up to 40 letters, typed again and again.
        if (++typed % 40 == 0)
            editor->text = original;
        editor->text.append("a", editor->typing);
        editor->callbacks.textChanged();
    }
    // Left without a commit: the stand-in's text goes with the edit.
    editor->text = original;
    s.view.endEditText();
    s.storey->removeProduct(floor.get());
}
BENCHMARK(BM_RoomLabelKeystroke)->Unit(benchmark::kMillisecond);

// What every collection does at the least: each product's view bounds against the visible area.
void BM_BareBoundsWalk(benchmark::State& state) {
    Storey& s = storey();
    const CXRect visible = s.view.getVisibleRect();
    for (auto _ : state) {
        int inside = 0;
        for (const auto& product : s.storey->getProducts()) {
            const CXRect b = s.view.getAABoundsInViewSpace(product.get(), false);
            inside += b.origin.x <= visible.getMaxX() && visible.origin.x <= b.getMaxX() &&
                      b.origin.y <= visible.getMaxY() && visible.origin.y <= b.getMaxY();
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_BareBoundsWalk)->Unit(benchmark::kMillisecond);

} // namespace

// The Building tab's storey stack: one hover frame of a 20-storey stack (every card composited and
// mapped onto its quad) next to 20 bare QPainter::drawImage calls with the same transforms. Runs on
// the offscreen platform; no model is read per frame.

#include "bench/BenchShell.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "UI/Qt/Inspector/IBuildingView.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillo::IBuildingView;

constexpr int kStoreys = 20;

struct StackEnvironment : quillobench::BenchShell {
    StackEnvironment() : BenchShell("quillo-building-bench", "BuildingViewBench", "offscreen") {
        view = std::make_unique<IBuildingView>();
        view->resize(300, IBuildingView::heightForStoreys(kStoreys, 0));
        std::vector<IBuildingView::LevelPlan> plans;
        for (int k = 0; k < kStoreys; ++k) {
            auto plan = std::make_shared<CXBezierPath>();
            plan->appendBezierPathWithRect(CXRect(0, 0, 12, 8));
            plan->appendBezierPathWithRect(CXRect(2, 2, 3 + k % 4, 3));
            plans.push_back({"Storey " + std::to_string(k), plan});
        }
        view->setLevelPlans(plans, 3, 0, CXRect(-1, -1, 14, 10));
        frame = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    }
    std::unique_ptr<IBuildingView> view;
    QImage frame;
};

StackEnvironment& environment() {
    static StackEnvironment e;
    return e;
}

// The phases a hover animation passes through, one frame each.
double phaseAt(int64_t i) { return IBuildingView::bestHoverPhase(int(i % kStoreys), kStoreys) + double(i % 7) * 5.0; }

void BM_HoverFrame(benchmark::State& state) {
    StackEnvironment& e = environment();
    int64_t i = 0;
    for (auto _ : state) {
        e.view->setHoverPhase(phaseAt(i++));
        QPainter painter(&e.frame);
        painter.fillRect(e.frame.rect(), Qt::white);
        e.view->drawCards(painter);
        painter.end();
        benchmark::DoNotOptimize(e.frame.constBits());
    }
}
BENCHMARK(BM_HoverFrame)->Unit(benchmark::kMicrosecond);

void BM_BareDrawImages(benchmark::State& state) {
    StackEnvironment& e = environment();
    const double w = e.view->width(), h = e.view->height();
    int64_t i = 0;
    for (auto _ : state) {
        const double phase = phaseAt(i++);
        // The same transforms, worked out each frame as the view does.
        std::vector<std::pair<int, QTransform>> draws;
        draws.reserve(kStoreys);
        for (const int v : IBuildingView::drawingOrder(kStoreys, h, phase))
            draws.emplace_back(v, IBuildingView::cardTransform(IBuildingView::cardGeometry(v, kStoreys, h, phase), w, h));
        QPainter painter(&e.frame);
        painter.fillRect(e.frame.rect(), Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const auto& [v, transform] : draws) {
            painter.setTransform(transform);
            painter.drawImage(0, 0, e.view->cards()[size_t(v)]);
        }
        painter.end();
        benchmark::DoNotOptimize(e.frame.constBits());
    }
}
BENCHMARK(BM_BareDrawImages)->Unit(benchmark::kMicrosecond);

} // namespace

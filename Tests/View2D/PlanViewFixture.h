#pragma once

#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/I2DHostView.h"
#include "Core/View2D/IDrawLayer.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {

// A plan host view that keeps what it is told: the document, the visible origin, the layers, the
// rulers' text and the messages; scrolling moves the visible origin as a scroll view does.
class TestHostView2D : public I2DHostView {
public:
    explicit TestHostView2D(CXSize clip, float ratio = 1.0f) : m_clip(clip), m_ratio(ratio) {}

    void* getWindow() const override { return nullptr; }
    bool isShownInWindow() const override { return true; }
    void setKeyboardFocus() override {}
    bool hasKeyboardFocus() const override { return false; }
    CXSize getSize() const override { return m_clip; }
    float getDevicePixelRatio() const override { return m_ratio; }
    bool getPointerPosition(CXPoint&) const override { return false; }
    void setTrackingOptions(uint32_t) override {}
    void setCursor(ECursorType cursor) override { m_cursor = cursor; }
    void startPeriodicEvents(float, float) override {}
    void stopPeriodicEvents() override {}
    void beginEventTracking() override {}
    void endEventTracking() override {}

    CXSize getClipSize() const override { return m_clip; }
    CXRect getDocumentVisibleRect() const override {
        return CXRect(m_origin, CXSize(float(m_clip.width * m_unitsPerPoint), float(m_clip.height * m_unitsPerPoint)));
    }
    void setDocument(const CXRect& document, const CXPoint& origin, double unitsPerPoint) override {
        m_document = document;
        m_origin = origin;
        m_unitsPerPoint = unitsPerPoint;
    }
    void addLayer(const std::shared_ptr<IDrawLayer>& layer) override { m_layers.push_back(layer); }
    void removeLayer(const std::shared_ptr<IDrawLayer>& layer) override {
        m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
    }
    void layersChanged() override { ++m_compositions; }
    void setRulerUnits(const std::string& unit) override { m_rulerUnits = unit; }
    void setRulerText(const std::string& text) override { m_rulerText = text; }
    void notify(const std::string& message) override { m_messages.push_back(message); }

    // The user scrolls by that many points.
    void scrollBy(float dx, float dy) {
        m_origin = CXPoint(float(m_origin.x + dx * m_unitsPerPoint), float(m_origin.y + dy * m_unitsPerPoint));
    }

    CXSize m_clip;
    float m_ratio;
    CXRect m_document;
    CXPoint m_origin;
    double m_unitsPerPoint = 1.0;
    std::vector<std::shared_ptr<IDrawLayer>> m_layers;
    int m_compositions = 0;
    std::string m_rulerUnits;
    std::string m_rulerText;
    std::vector<std::string> m_messages;
    ECursorType m_cursor = ECT_None;
};

// Runs the core's own main loop until `done` or two seconds passed. Where another loop is the main
// one (Qt's), `done` runs that loop's events itself, so it is asked again until then: a rendering
// on another thread may still be on its way.
inline bool runMainLoopUntil(const std::function<bool()>& done) {
    const std::chrono::milliseconds limit(2000);
    if (auto* loop = dynamic_cast<CXSimpleRunLoop*>(&CXRunLoop::main()))
        return loop->runUntil(done, limit);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A storey in a plan view of 400 x 300 points at 1:100, owned by a shared pointer as views are.
struct PlanView : WallStorey {
    explicit PlanView(CXSize clip = CXSize(400, 300), float ratio = 1.0f, bool fit = false)
        : host(clip, ratio), context(planContext(1.0f)) {
        context->setInspectedProduct(storey);
        if (!fit)
            context->setZoomMode(CViewContext::EZM_Explicit);
        view = std::make_shared<TestViewResourcer>(&host, &project, nullptr);
    }
    ~PlanView() {
        // Let a rendering still running finish before the model goes.
        waitForContent();
    }

    // Shows the context in the view and waits for its first content layer.
    void open() {
        view->setupViewContextAndProject(context.get(), &project);
        waitForContent();
    }
    bool waitForContent() {
        return runMainLoopUntil([this] { return !view->getComingDrawingLayer(); });
    }
    // Updates representations and view bounds, as the project's update pass does.
    void update() { project.update(false, false, {view.get()}); }

    TestHostView2D host;
    CObjPointer<CViewContext> context;
    std::shared_ptr<TestViewResourcer> view;
};

} // namespace quillotest

#pragma once

#include "Core/Qt/CHostViewQt.h"
#include "Core/View2D/I2DHostView.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace zelkcore {

class CView2DBaseResourcer;

// The plan widget: the host view of a 2D view controller on Qt. It composites the controller's
// layers (each cairo surface shown as an image) over the document's background, passes its input
// on through a `CHostViewQt`, keeps the scroll position of the document and, until the shell's
// rulers exist, what they are sent.
class CPlanWidgetQt : public QWidget, public I2DHostView {
public:
    explicit CPlanWidgetQt(QWidget* parent = nullptr);
    ~CPlanWidgetQt() override;

    // Held weakly through the event adapter.
    void setController(const std::shared_ptr<CView2DBaseResourcer>& controller);
    // The user scrolls by that many points.
    void scrollBy(double dx, double dy);

    const std::string& getRulerUnits() const { return m_rulerUnits; }
    const std::string& getRulerText() const { return m_rulerText; }
    const CXRect& getDocument() const { return m_document; }
    // The model point at the visible part's lower-left corner, and the model units of one point.
    const CXPoint& getVisibleOrigin() const { return m_origin; }
    double getUnitsPerPoint() const { return m_unitsPerPoint; }
    // The widget point of a model point, y down from the top-left corner.
    QPointF widgetPointOf(const CXPoint& model) const;
    // Called after the visible part of the document moved, changed scale or size: overlays that
    // sit on the model (the text edited in place) follow it. One at a time; empty clears it.
    void setOverlayFollower(std::function<void()> follower) { m_overlayFollower = std::move(follower); }

    // IHostView, through the event adapter.
    void* getWindow() const override;
    bool isShownInWindow() const override;
    void setKeyboardFocus() override;
    bool hasKeyboardFocus() const override;
    CXSize getSize() const override;
    float getDevicePixelRatio() const override;
    bool getPointerPosition(CXPoint& out) const override;
    void setTrackingOptions(uint32_t options) override;
    void setCursor(ECursorType cursor) override;
    void startPeriodicEvents(float delay, float period) override;
    void stopPeriodicEvents() override;
    void beginEventTracking() override;
    void endEventTracking() override;

    // I2DHostView.
    CXSize getClipSize() const override;
    CXRect getDocumentVisibleRect() const override;
    void setDocument(const CXRect& document, const CXPoint& visibleOrigin, double unitsPerPoint) override;
    void addLayer(const std::shared_ptr<IDrawLayer>& layer) override;
    void removeLayer(const std::shared_ptr<IDrawLayer>& layer) override;
    void layersChanged() override;
    void setRulerUnits(const std::string& unitName) override;
    void setRulerText(const std::string& text) override;
    void notify(const std::string& message) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A view shown for the first time gets its content now if no resize brought it.
    void showEvent(QShowEvent* event) override;

    // The layers over the background; what the paint draws.
    void paintLayers(QPainter& painter);
    // After the visible part of the document moved, changed scale or size (a subclass that takes
    // over `resizeEvent` calls it there).
    virtual void viewBoundsDidChange() {}

private:
    CHostViewQt m_host;
    std::weak_ptr<CView2DBaseResourcer> m_controller;
    std::vector<std::shared_ptr<IDrawLayer>> m_layers;
    CXRect m_document;
    CXPoint m_origin;
    double m_unitsPerPoint = 1.0;
    std::string m_rulerUnits;
    std::string m_rulerText;
    std::function<void()> m_overlayFollower;
};

} // namespace zelkcore

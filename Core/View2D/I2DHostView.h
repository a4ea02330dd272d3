#pragma once

#include "Core/Commands/Events/IHostView.h"
#include "Core/Foundation/Geometry/CXRect.h"

#include <memory>
#include <string>

namespace zelkcore {

class IDrawLayer;

// The platform view of a 2D view with the scroll view around it and its rulers, as the 2D view
// controller asks them. The document is in model units: the controller tells the host which part
// of model space the document covers, where its visible part starts and how many model units a
// point is; the host keeps the scroll position and tells the controller when the user scrolls.
class I2DHostView : public IHostView {
public:
    // The size of the clip view in points; zero while the view is not in a scroll view.
    virtual CXSize getClipSize() const = 0;
    // The model rectangle the clip view shows now; zero without one.
    virtual CXRect getDocumentVisibleRect() const = 0;
    // The document's model rectangle, the model point at the visible part's lower-left corner and
    // the model units of one point.
    virtual void setDocument(const CXRect& document, const CXPoint& visibleOrigin, double unitsPerPoint) = 0;

    // The host composites the layers in their z order over the document's background.
    virtual void addLayer(const std::shared_ptr<IDrawLayer>& layer) = 0;
    virtual void removeLayer(const std::shared_ptr<IDrawLayer>& layer) = 0;
    // A layer's pixels or place changed: composite again.
    virtual void layersChanged() = 0;

    virtual void setRulerUnits(const std::string& unitName) = 0;
    virtual void setRulerText(const std::string& text) = 0;
    // Messages of the controller for the shell: "afterZoomChanged", "after2DToolChanged".
    virtual void notify(const std::string& message) = 0;
    // A paste brought what the controller does not take itself (files named on the general
    // pasteboard): the host imports what it can at the plan point. Nothing in the base.
    virtual void pastePasteboardDataToPoint(const CXPoint& /*point*/) {}
};

} // namespace zelkcore

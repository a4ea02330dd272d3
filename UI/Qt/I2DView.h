#pragma once

#include "UI/Qt/I2DViewBase.h"

namespace zelkcore {
class CProject;
}

namespace quillo {

// The plan view of a document window: the 2D view base with the plan controller, showing the
// project's plan view context. Put it into an `IPanelComposerExtScrollView`.
class I2DView : public I2DViewBase {
public:
    // Makes the controller at once; the project must outlive it (see `destroy`).
    I2DView(QWidget* parent, zelkcore::CProject* project);
    ~I2DView() override;

    // The window's zoom display and this view's own zoom box follow.
    void afterZoomChanged() override;
    // Opens the custom zoom field of the zoom box.
    void viewZoomToCustom() override;
    // The read-out goes to the window's info strip while the rulers show.
    void setRulerText(const std::string& text) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace quillo

#pragma once

#include "UI/Qt/Views/I2DViewBase.h"

namespace zelkcore {
class CProject;
class CViewContext;
} // namespace zelkcore

namespace quillo {

// An off-screen 2D view that prints or renders a plan: it gets its controller on the first
// `setupView` and keeps it for later ones.
class I2DRenderView : public I2DViewBase {
public:
    explicit I2DRenderView(QWidget* parent = nullptr);
    ~I2DRenderView() override;

    void setPrintingMode(bool printing) { m_bIsPrinitingMode = printing; }
    bool isPrintingMode() const { return m_bIsPrinitingMode; }

    // Shows the view context of the project, taking the size of the parent widget. Elevation
    // contexts have no off-screen controller yet: the view then stays without one and answers
    // false, as it does for a null context or project.
    bool setupView(zelkcore::CViewContext* viewContext, zelkcore::CProject* project);

private:
    bool m_bIsPrinitingMode = true;
};

} // namespace quillo

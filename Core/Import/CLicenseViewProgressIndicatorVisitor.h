#pragma once

#include "Core/Model/Products/CVisitor.h"

#include <functional>

namespace zelkcore {

class CViewResourcer;

// Feeds the attribution strip's progress from the selection: the first placeholder of a model
// still arriving reports its combined completed state, with the view controller whose window
// shows the strip; later placeholders and every other product are passed over.
class CLicenseViewProgressIndicatorVisitor : public CVisitor {
public:
    // Called with the view controller and the percent (0-100).
    using Reporter = std::function<void(CViewResourcer* view, unsigned short percent)>;

    CLicenseViewProgressIndicatorVisitor(CViewResourcer* view, Reporter reporter);

    using CVisitor::visit;
    void visit(CPendingElement* element, Flags flags) override;

    bool isDone() const { return m_done; }

private:
    CViewResourcer* m_view;
    Reporter m_reporter;
    bool m_done = false;
};

} // namespace zelkcore

/*
 * Passes the combined progress of the first placeholder it meets to the reporter, capped at 100,
 * and ignores the rest.
 */
#include "Core/Import/CLicenseViewProgressIndicatorVisitor.h"

#include "Core/Import/CPendingElement.h"

#include <algorithm>
#include <utility>

namespace zelkcore {

CLicenseViewProgressIndicatorVisitor::CLicenseViewProgressIndicatorVisitor(CViewResourcer* view, Reporter reporter)
    : m_view(view), m_reporter(std::move(reporter)) {}

void CLicenseViewProgressIndicatorVisitor::visit(CPendingElement* element, Flags) {
    if (m_done || !element)
        return;
    // Set even without a reporter, so the first placeholder still ends the search.
    m_done = true;
    if (m_reporter)
        m_reporter(m_view, static_cast<unsigned short>(std::min(element->commonCompletedState(), 100u)));
}

} // namespace zelkcore

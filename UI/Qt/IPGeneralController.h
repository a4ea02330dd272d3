#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

namespace quillo {

// The 2D tab's pane: how the selection is drawn in the plan. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPGeneralController : public IInspectorSubviewWithRotation {
public:
    using IInspectorSubviewWithRotation::IInspectorSubviewWithRotation;
};

} // namespace quillo

#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

namespace quillo {

// The Object tab's page for columns. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPColumnController : public IInspectorSubviewWithRotation {
public:
    using IInspectorSubviewWithRotation::IInspectorSubviewWithRotation;
};

} // namespace quillo

#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

namespace quillo {

// The Object tab's page for stairs and slab openings. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPSlabOpeningController : public IInspectorSubviewWithRotation {
public:
    using IInspectorSubviewWithRotation::IInspectorSubviewWithRotation;
};

} // namespace quillo

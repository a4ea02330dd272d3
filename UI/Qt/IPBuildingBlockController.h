#pragma once

#include "UI/Qt/IInspectorSubviewWithRotationAndPitch.h"

namespace quillo {

// The Object tab's page for building blocks. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPBuildingBlockController : public IInspectorSubviewWithRotationAndPitch {
public:
    using IInspectorSubviewWithRotationAndPitch::IInspectorSubviewWithRotationAndPitch;
};

} // namespace quillo

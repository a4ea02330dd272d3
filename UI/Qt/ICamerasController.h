#pragma once

#include "UI/Qt/IInspectorSubviewWithRotationAndPitch.h"

namespace quillo {

// The Cameras tab's pane: the project's cameras and the selected camera. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class ICamerasController : public IInspectorSubviewWithRotationAndPitch {
public:
    using IInspectorSubviewWithRotationAndPitch::IInspectorSubviewWithRotationAndPitch;
};

} // namespace quillo

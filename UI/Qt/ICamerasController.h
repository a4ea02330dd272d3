#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Cameras tab's pane: the project's cameras and the selected camera. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class ICamerasController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

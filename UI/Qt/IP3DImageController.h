#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Object tab's page for 3D images. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IP3DImageController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

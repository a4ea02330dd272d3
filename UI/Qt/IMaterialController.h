#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Material tab's pane: the materials of the selection's surfaces. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IMaterialController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

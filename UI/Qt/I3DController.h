#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Lights tab's pane: daytime, sun and the selection's lights. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class I3DController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

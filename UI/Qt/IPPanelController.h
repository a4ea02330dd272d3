#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Object tab's page for wall panels and niches. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPPanelController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Building tab's pane: the building's storeys and their heights. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IBuildingController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

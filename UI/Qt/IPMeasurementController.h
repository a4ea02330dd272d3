#pragma once

#include "UI/Qt/IInspectorSubview.h"

namespace quillo {

// The Object tab's page for dimensions. Its controls are not built yet: the pane
// stands in its place in the inspector and shows nothing.
class IPMeasurementController : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;
};

} // namespace quillo

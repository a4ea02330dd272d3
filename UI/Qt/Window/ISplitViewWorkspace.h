#pragma once

#include "UI/Qt/Window/ISplitView.h"

namespace quillo {

// The split view of a document window's workspace; it draws as its base.
class ISplitViewWorkspace : public ISplitView {
public:
    explicit ISplitViewWorkspace(QWidget* parent = nullptr);
};

} // namespace quillo

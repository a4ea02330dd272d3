#pragma once

#include <QWidget>

namespace quillo {

// The content of a popover, on an opaque background in the window colour.
class IPopoverContentViewCustomizedBackground : public QWidget {
public:
    explicit IPopoverContentViewCustomizedBackground(QWidget* parent = nullptr) : QWidget(parent) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
    }
};

} // namespace quillo

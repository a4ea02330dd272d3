#pragma once

#include <QWidget>

namespace quillo {

class IBackgroundColoredView;

// The content of a popover, on an opaque background in the window colour: a background view
// behind every other child, as large as the content and following its size.
class IPopoverContentViewCustomizedBackground : public QWidget {
public:
    explicit IPopoverContentViewCustomizedBackground(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    IBackgroundColoredView* backgroundView() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    IBackgroundColoredView* m_background;
};

} // namespace quillo

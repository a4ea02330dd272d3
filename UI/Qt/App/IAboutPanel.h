#pragma once

#include <QDialog>

namespace quillo {

class IAboutController;

// The about panel: any key pressed or mouse button clicked in it, on whichever of its parts, goes
// first to its controller, which closes it.
class IAboutPanel : public QDialog {
public:
    explicit IAboutPanel(IAboutController* delegate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // True when the controller took the event.
    bool route(QEvent* event);

    IAboutController* m_delegate;
};

} // namespace quillo

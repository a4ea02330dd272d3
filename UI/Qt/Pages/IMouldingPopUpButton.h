#pragma once

#include <QComboBox>

#include <functional>

namespace quillo {

// The inspector's pop-up of moulding profiles. While differing values show, its last row is the
// placeholder (tag -2); the open list leaves it out, so that it cannot be chosen, and the
// inspector shows it again afterwards where the values still differ.
class IMouldingPopUpButton : public QComboBox {
public:
    static constexpr int kPlaceholderTag = -2;

    using QComboBox::QComboBox;

    // Whether the last row is the placeholder.
    bool hasPlaceholder() const;

    // Run after the list closes; the inspector's page sets it to refresh its tab.
    void setMenuDone(std::function<void()> done) { m_done = std::move(done); }

    void showPopup() override;
    void hidePopup() override;

private:
    std::function<void()> m_done;
    bool m_hidPlaceholder = false;
};

} // namespace quillo

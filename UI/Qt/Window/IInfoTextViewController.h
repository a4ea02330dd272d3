#pragma once

#include <string>

class QFrame;
class QLabel;
class QWidget;

namespace quillo {

// The info-text bar of a document window: the label that shows what the 2D view reports under the
// pointer, and the divider at its left, which separates it from the library beside it and goes
// away while the library floats in its own window.
class IInfoTextViewController {
public:
    // The label and the divider are children of `bar`, for its layout to place.
    explicit IInfoTextViewController(QWidget* bar);
    ~IInfoTextViewController();
    IInfoTextViewController(const IInfoTextViewController&) = delete;
    IInfoTextViewController& operator=(const IInfoTextViewController&) = delete;

    QLabel* infoText() const { return m_infoText; }
    QFrame* leftDivider() const { return m_leftDivider; }

    // Sets the label only when the text differs from what it shows, so a pointer that reports
    // the same text on every move repaints nothing.
    void setRulerText(const std::string& text);
    void clear();
    // Hidden while the library floats, shown otherwise.
    void updateLeftDivider();

private:
    QLabel* m_infoText;
    QFrame* m_leftDivider;
};

} // namespace quillo

#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillo {

// The window both progress displays show: a title, a bar, a line of text under it and a Cancel
// button. While any of them is up, the timers that would touch a document half way through the
// work (autosave, walking, queued activities) hold back: the work pumps events between its steps.
class IProgressWindow : public QDialog {
public:
    explicit IProgressWindow(QWidget* parent);
    ~IProgressWindow() override;

    QLabel* titleField() const { return m_title; }
    QLabel* subtitleField() const { return m_subtitle; }
    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

    // A fraction outside 0..1, or not a number, shows a bar that only says "working".
    void setFraction(float fraction);
    bool isIndeterminate() const;

    // Whether any progress window is shown now.
    static bool isAnyUp();

    // One pass over the waiting events, so the window redraws and its Cancel can be clicked; a
    // pass asked for from inside another does nothing, so a click handled there cannot start the
    // same work again underneath.
    static void pumpEventsOnce();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape is Cancel, never a close that the work does not hear of.
    void reject() override;

private:
    void markShown(bool shown);

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_counted = false;
};

} // namespace quillo

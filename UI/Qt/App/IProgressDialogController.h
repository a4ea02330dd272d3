#pragma once

#include <QPointer>

#include <string>

class QWidget;

namespace quillo {

class IProgressWindow;

// The application-modal progress window of long library work (backup, restore): a text, a bar in
// percent and Cancel, which the work polls between its steps. Only one runs at a time: the events
// the work pumps could otherwise start a second one inside the first.
class IProgressDialogController {
public:
    IProgressDialogController();
    ~IProgressDialogController();
    IProgressDialogController(const IProgressDialogController&) = delete;
    IProgressDialogController& operator=(const IProgressDialogController&) = delete;

    void setWindowTitle(const std::string& title);
    void setProgressText(const std::string& text);
    // A percentage, 0 to 100; anything else shows a bar without a value.
    void setProgress(float percentage);
    bool isCancelRequested() const { return m_isCancelRequested; }
    void setIsCancelRequested(bool requested) { m_isCancelRequested = requested; }
    IProgressWindow* window() const;

    // Shows the window application-modal and returns at once; false, showing nothing, while
    // another progress dialog runs.
    bool beginModal();
    // Ends the modal state and closes the window.
    void close();
    // The work's turn to let the window redraw and take the Cancel click.
    void pumpEvents();

    // The dialog that runs now, null when none does.
    static IProgressDialogController* running();

private:
    QPointer<IProgressWindow> m_window;
    bool m_isCancelRequested = false;
};

} // namespace quillo

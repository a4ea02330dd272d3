#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace quillo {

// One question or message of the shell: the main text, the informative text below it and the
// buttons, the first of them the default.
struct IAlertQuestion {
    std::string message;
    std::string informative;
    std::vector<std::string> buttons;
    // A failure rather than a warning: the box shows the critical icon.
    bool critical = false;
};

// The platform alert window: a message box, window-modal on a document window or application-modal
// without one. Tests and the start-up check answer through a hook instead of a modal loop.
class IAlert {
public:
    using Answerer = std::function<int(const IAlertQuestion&)>;

    // The index of the chosen button, -1 when the box was closed some other way. Without buttons
    // the box shows "OK".
    static int run(QWidget* window, const IAlertQuestion& question);
    // Answers every later question instead of showing it; an empty function shows them again.
    static void setAnswerer(Answerer answerer);
    static bool hasAnswerer();
    // Names, in one message, the pictures the core refused since the last call and says why; shows
    // nothing when there were none.
    static void tellRefusedPictures(QWidget* window);
};

} // namespace quillo

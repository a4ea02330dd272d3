/*
 * Runs a core alert as a question that blocks until answered and turns the position of the chosen
 * button into its tag, returned in a task that is already complete.
 */
#include "UI/Qt/App/CXAlertPresenterQt.h"

#include "UI/Qt/App/IAlert.h"

#include <QWidget>

namespace quillo {

pplx::task<long> CXAlertPresenterQt::showAlert(const zelkcore::CXAlertDialog& alert,
                                               const std::vector<zelkcore::CXAlertDialog::Button>& buttons,
                                               void* window) {
    IAlertQuestion question{alert.m_title, alert.m_message, {}};
    for (const auto& button : buttons)
        question.buttons.push_back(button.title);
    const int chosen = IAlert::run(static_cast<QWidget*>(window), question);
    // An index outside the list, such as -1, gives tag 0.
    const long tag = chosen >= 0 && size_t(chosen) < buttons.size() ? buttons[size_t(chosen)].tag : 0;
    return pplx::task_from_result(tag);
}

} // namespace quillo

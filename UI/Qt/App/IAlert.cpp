/*
 * Turns a question into a modal message box and the user's choice into a button index. run
 * consults the installed answerer first, so a hook replaces the box entirely, and
 * tellRefusedPictures obeys the same hook because it goes through run. One hook serves the whole
 * process.
 */
#include "UI/Qt/App/IAlert.h"

#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace quillo {
namespace {

IAlert::Answerer& answerer() {
    // Built at the first call, so the hook can be set or tested before any question was asked.
    static IAlert::Answerer s_answerer;
    return s_answerer;
}

} // namespace

int IAlert::run(QWidget* window, const IAlertQuestion& question) {
    IAlertQuestion asked = question;
    // Filled in before the hook is consulted, so the answerer sees the same buttons as the box
    // would show, and buttons.front() below has an element to return.
    if (asked.buttons.empty())
        asked.buttons.push_back(CXLocalizedString("OK"));
    if (answerer())
        return answerer()(asked);

    QMessageBox box(window);
    box.setIcon(asked.critical ? QMessageBox::Critical : QMessageBox::Warning);
    box.setText(QString::fromStdString(asked.message));
    // The window manager shows the message as the box's title too.
    box.setWindowTitle(QString::fromStdString(asked.message));
    box.setInformativeText(QString::fromStdString(asked.informative));
    if (window)
        box.setWindowModality(Qt::WindowModal);
    std::vector<QAbstractButton*> buttons;
    for (size_t i = 0; i < asked.buttons.size(); ++i) {
        // The first button is the default one; a second "Cancel"-like button answers Escape.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i == 1 ? QMessageBox::RejectRole
                                                      : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(QString::fromStdString(asked.buttons[i]), role));
        // Named by their place in the question, so that the dialog printer shows where each lies.
        buttons.back()->setObjectName("alertbutton" + QString::number(i));
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    // For the buttons Save, Cancel and Delete, Escape counts as a click on Cancel and run returns
    // 1.
    if (buttons.size() > 1)
        box.setEscapeButton(buttons[1]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    return -1;
}

void IAlert::setAnswerer(Answerer a) { answerer() = std::move(a); }

bool IAlert::hasAnswerer() { return static_cast<bool>(answerer()); }

void IAlert::tellRefusedPictures(QWidget* window) {
    const std::vector<std::string> names = zelkcore::CXPictureLimits::takeRefused();
    if (names.empty())
        return;
    IAlertQuestion question;
    // The names follow on lines of their own, so two refused pictures give the plural heading and
    // two more lines. No buttons are set, which makes run add OK.
    question.message = CXLocalizedString(names.size() == 1 ? "This picture is too large and was left out:"
                                                            : "These pictures are too large and were left out:");
    for (const std::string& name : names)
        question.message += "\n" + name;
    question.informative = zelkcore::CXPictureLimits::refusalReason();
    run(window, question);
}

} // namespace quillo

#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"
#include "UI/Qt/Inspector/IRoofAssistantLibraryPreview.h"
#include "UI/Qt/Inspector/IRoofAssistantPreview.h"

#include <utility>

namespace quillo {

using namespace zelkcore;

namespace {

IMainWindow::RoofAssistantPreviewMaker& previewMaker() {
    static IMainWindow::RoofAssistantPreviewMaker maker;
    return maker;
}

} // namespace

void IMainWindow::setRoofAssistantPreviewMaker(RoofAssistantPreviewMaker maker) { previewMaker() = std::move(maker); }

bool IMainWindow::showRoofAssistantAndCloseUndoGroupForExistingRoof(bool existingRoof) {
    CProject* project = getProject();
    // A second sheet would take over a group nested in the first one's; the caller closes its own.
    if (m_closed || m_roofAssistant || !project || !project->getCurrentBuildingStorey())
        return false;
    std::unique_ptr<IRoofAssistantPreview> preview;
    if (previewMaker())
        preview = previewMaker()(*this);
    else
        preview = std::make_unique<IRoofAssistantLibraryPreview>(project);
    auto* dialog = new IRoofAssistantController(project, existingRoof, std::move(preview), this);
    m_roofAssistant = dialog;
    dialog->beginSheet([this](int code) { roofAssistantSheetDidEnd(code); });
    return true;
}

void IMainWindow::roofAssistantSheetDidEnd(int returnCode) {
    IRoofAssistantController* dialog = std::exchange(m_roofAssistant, nullptr);
    if (!dialog)
        return;
    dialog->releaseAssistant();
    dialog->deleteLater();
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // Ending without keeping undoes the nested group: the project is as the sheet found it.
    commands->endUndoGrouping(returnCode == 1);
    if (UIController* controller = project->getUIController()) {
        // The refresh records nothing, so it never becomes a step of its own.
        commands->disableUndoRegistration();
        controller->updateUserInterface(true, true);
        commands->enableUndoRegistration();
    }
}

} // namespace quillo

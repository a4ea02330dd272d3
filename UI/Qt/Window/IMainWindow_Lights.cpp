// The main window's lamp editor: opened on the selection's single light owner as a window-modal
// sheet; OK applies the edited lights as one undoable step.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CLightSourceEditorUtils.h"
#include "UI/Qt/Inspector/ILampComposer.h"

namespace quillo {

using namespace zelkcore;

ILampComposer* IMainWindow::openLampComposer() const {
    // A composer that has ended only waits for its deletion.
    for (ILampComposer* composer : findChildren<ILampComposer*>())
        if (composer->isVisible())
            return composer;
    return nullptr;
}

bool IMainWindow::editLights() {
    CProject* project = getProject();
    if (!project || !project->getSelection()->getSingleLightOwnerProduct() || openLampComposer())
        return false;
    auto* composer = new ILampComposer(project, this);
    if (!composer->editor()->getSourceProduct()) {
        delete composer;
        return false;
    }
    connect(composer, &QDialog::finished, this, [this, composer](int code) {
        if (code == 1)
            composer->apply();
        composer->deleteLater();
        if (CProject* shown = getProject())
            if (UIController* controller = shown->getUIController())
                controller->updateUserInterface(false, true);
    });
    composer->open();
    return true;
}

} // namespace quillo

#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CTypeAndRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"

namespace quillo {

using namespace zelkcore;

bool IMainWindow::editBehaviorRepresent() {
    CProject* project = getProject();
    if (!project)
        return false;
    return showTypeAndRepresentationDialogForProduct(
        CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(project), false, nullptr);
}

ITypeAndRepresentationController* IMainWindow::typeAndRepresentationDialog() const {
    // The dialog class has no meta-object of its own: a look-up by type would answer any dialog
    // of the window, the progress sheet among them.
    for (QDialog* dialog : findChildren<QDialog*>())
        if (auto* found = dynamic_cast<ITypeAndRepresentationController*>(dialog))
            return found;
    return nullptr;
}

bool IMainWindow::showTypeAndRepresentationDialogForProduct(const CObjPointer<CProduct>& product, bool justImported,
                                                             const CBaseImporterExtras* extras) {
    CProject* project = getProject();
    // One dialog at a time.
    if (!project || !product || typeAndRepresentationDialog())
        return false;
    auto* dialog = new ITypeAndRepresentationController(project, product, justImported, extras, this);
    connect(dialog, &QDialog::finished, this, [this, dialog, justImported](int result) {
        dialog->deleteLater();
        if (CProject* shown = getProject())
            if (UIController* controller = shown->getUIController()) {
                // A model just placed, which the dialog leaves selected in a product of its own,
                // is brought into the 3D view's sight.
                const CSelection* selection = shown->getSelection();
                if (justImported && result == QDialog::Accepted && selection && selection->selectionCount() == 1)
                    controller->bringProductIntoSightIn3DView(selection->getMainProduct());
                controller->updateUserInterface(true, true);
            }
    });
    dialog->open();
    return true;
}

} // namespace quillo

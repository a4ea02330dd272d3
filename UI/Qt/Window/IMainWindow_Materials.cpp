// A material given to whatever is selected: to the materials the inspector's material page
// collected while that page shows, else to the selected products themselves.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "UI/Qt/Inspector/IInspectorController.h"

namespace quillo {

using namespace zelkcore;

// Gives one material to the current selection by one of two routes, chosen in both methods by
// whether the inspector shows its material tab. With the tab showing, the targets are the entries
// of the material collector; otherwise they are the selected products. The first method answers
// whether there is a target, and the second applies the material and refreshes the interface when
// the chosen route reports success.
bool IMainWindow::canApplyMaterialToAnySelection() const {
    CProject* project = getProject();
    if (!project)
        return false;
    UIController* controller = project->getUIController();
    if (m_inspector && m_inspector->isMaterialTabSelected())
        return controller && !controller->getInspectorCollector<CMaterialSelectionCollector>().m_items.empty();
    return project->getSelection()->selectionCount() > 0;
}

bool IMainWindow::applyMaterialToAnySelection(const std::shared_ptr<CMaterialInfo>& material) {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    CSelection* selection = project ? project->getSelection() : nullptr;
    // A material with an empty id is refused like a null one, before either route is tried.
    if (!controller || !selection || selection->selectionCount() == 0 || !material || material->m_materialId.empty())
        return false;
    const CTextureTransform* transform = material->m_transform.get();
    bool applied = false;
    if (m_inspector && m_inspector->isMaterialTabSelected()) {
        // The page's collector is filled on first use after each selection change.
        CMaterialSelectionCollector& collector = controller->getInspectorCollector<CMaterialSelectionCollector>();
        // A material without a transform of its own gets the default one here, while the product
        // route below passes the null pointer on.
        applied = collector.applyMaterialToSelection(project, material->m_materialId,
                                                     transform ? *transform : CTextureTransform::getDefault());
    } else {
        // The cache is updated before the products are read, so the list comes from a selection
        // just brought up to date.
        selection->updateCache();
        std::vector<CObjPointer<CProduct>> products;
        selection->getSortedSelectedProducts(products);
        applied = CProjectTreeHelper::setMaterialForProducts(products, material->m_materialId, transform);
    }
    if (applied)
        controller->updateUserInterface(true, true);
    return applied;
}

} // namespace quillo

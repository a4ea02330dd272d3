// The development command that turns a stored mesh of the resource folders into a product.

#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CTextureOpenPanel.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Walls/CSlabOpening.h"
#include "UI/Qt/App/IExt3DMImportController.h"

#include <QFileDialog>
#include <QGridLayout>

namespace quillo {

using namespace zelkcore;

namespace {

// Another panel of the command, through the engine's open-panel handler: the chosen file's name,
// empty when the user cancels. The resource folders find files by their names alone.
std::string askForResource(const char* title, const char* fileType) {
    // The title and the prompt are looked up as localization keys, so callers pass the plain
    // English key. A single file type is allowed per panel.
    CGlobals::TextureOpenPanel panel;
    panel.title = CXLocalizedString(title);
    panel.prompt = CXLocalizedString("Import");
    panel.fileTypes = {fileType};
    std::string chosen;
    // A cancelled panel gives an empty string and no error; each caller decides what a missing
    // file means for it.
    if (!runTextureOpenPanel(panel, chosen))
        return std::string();
    return CXFileManager::lastPathComponent(chosen);
}

} // namespace

// Asks for the mesh first, then for the files that the chosen product type needs, builds the
// product, lifts it onto its height and adds it through the command layer. True means that the
// command added the product; a cancelled panel or a missing structure gives false.
bool IMainWindow::import3DMesh() {
    if (!m_ext3DMImportController)
        m_ext3DMImportController = new IExt3DMImportController(this);
    IExt3DMImportController& accessory = *m_ext3DMImportController;
    // The controller is kept between imports, so its view is set up again each time before it goes
    // into a new panel.
    accessory.setup();
    QFileDialog panel(this, QString::fromStdString(CXLocalizedString("Import Mesh")));
    panel.setObjectName("ImportMeshPanel");
    // Only Qt's own dialog has a grid layout that the accessory view can be put into; a native
    // panel would leave no place for it.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, QString::fromStdString(CXLocalizedString("Import")));
    panel.setNameFilter("*.mesh");
    QWidget* view = accessory.getAccessoryView();
    // A new row below the existing ones, across all columns. Adding the view to the layout also
    // makes the panel its parent.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout()))
        grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
    view->show();
    std::string path;
    // A chooser that has been set answers in place of the modal loop and gets the same prepared
    // panel and accessory.
    if (m_meshFileChooser)
        path = m_meshFileChooser(panel, accessory);
    else if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
        path = panel.selectedFiles().front().toStdString();
    panel.hide();
    // The accessory outlives the panel.
    view->hide();
    // The panel lives on the stack and would delete its child views on return, so the view is
    // taken out of it for the next import.
    view->setParent(nullptr);
    if (path.empty())
        return false;
    const std::string mesh = CXFileManager::lastPathComponent(path);

    CProject* project = getProject();
    const CViewContext* context = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    // A structure can only come from a project, so past this check the project is used without
    // another test.
    if (!context || !structure)
        return false;
    const float scale = context->getTargetScale();
    // Type 4 makes a column, 2 a door, 3 a window, and any other value a piece of furniture.
    const int type = accessory.getSelectedProductType();
    std::string baseMesh, capitalMesh;
    // A column asks for two more meshes. Cancelling one of these does not stop the import: the
    // empty name is passed on to the column.
    if (type == 4) {
        baseMesh = askForResource("Import Column Base Mesh", "mesh");
        capitalMesh = askForResource("Import Column Capital Mesh", "mesh");
    }
    CObjPointer<CProduct> product;
    const std::string representation = askForResource("Import 2D representation", "pdf");
    // The 2D representation is required for every type. Cancelling its panel leaves the product
    // null, so nothing is added and the result is false.
    if (!representation.empty()) {
        if (type == 4) {
            const std::string baseRepresentation = askForResource("Import Column Base 2D representation", "pdf");
            const std::string capitalRepresentation = askForResource("Import Column Capital 2D representation", "pdf");
            product = CObjPointer<CProduct>(CColumn::create(structure, mesh, representation, baseMesh, baseRepresentation,
                                                            capitalMesh, capitalRepresentation, scale)
                                                .get());
        } else if (type == 2 || type == 3) {
            product = CObjPointer<CProduct>(CSlabOpening::createOpeningWithFilling(structure,
                                                                                   type == 2 ? ECI_Door : ECI_Window,
                                                                                   mesh, CPlacement(), representation,
                                                                                   scale, true)
                                                .get());
        } else {
            product = CObjPointer<CProduct>(CFurniture::create(structure, mesh, representation, scale, true).get());
        }
    }
    bool added = false;
    if (product) {
        // Standing on its placement height: its lowest point goes where its origin was.
        const Ogre::AxisAlignedBox box = product->getGlobalAABB(0);
        // A box that is null or infinite has no usable lowest point, so such a product stays put.
        // With location z 0 and a box starting at -0.3, z becomes 0 - (-0.3) = 0.3.
        if (product->isKindOf(ECI_Element) && box.isFinite()) {
            Ogre::Vector3 location = product->getLocation();
            location.z -= box.getMinimum().z;
            product->moveTo(location, false);
        }
        if (CCommands* commands = project->getCommands(true))
            added = commands->addProductToSpatialStructure(product.get(), structure, false);
    }
    // The interface is refreshed even when nothing was added.
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return added;
}

} // namespace quillo

// The development "Import Mesh" command: a stored mesh becomes a product of the chosen kind.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CSlabOpening.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IExt3DMImportController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

#include <fstream>

namespace quillotest {
namespace {

using quillo::IExt3DMImportController;
using quillo::IMainWindow;
using zelkcore::CGlobals;

// A product that is no element, or has no model view, gives an empty list, so a comparison with
// expected names fails instead of crashing. Null items and items other than meshes are skipped.
std::vector<std::string> meshNamesOf(const zelkcore::CProduct* product) {
    std::vector<std::string> names;
    if (const auto* element = dynamic_cast<const zelkcore::CElement*>(product))
        if (zelkcore::CRepresentation* model = element->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW))
            for (const auto& item : model->getItems())
                if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                    names.push_back(item->getName());
    return names;
}

class WindowMeshImport : public ShellTest {
protected:
    // Every texture open panel is answered from `m_answers` by its title, with no dialog shown.
    // The title is recorded before the lookup, so a panel that ends up cancelled still counts in
    // `m_panels`. The handler reads the map when a panel opens, which lets a test fill it after
    // this has run.
    void SetUp() override {
        ShellTest::SetUp();
        CGlobals::setTextureOpenPanelHandler([this](const CGlobals::TextureOpenPanel& panel, std::string& chosen) {
            m_panels.push_back(panel.title);
            EXPECT_EQ(panel.prompt, "Import");
            const auto answer = m_answers.find(panel.title);
            // A title without an entry is answered as a cancelled panel, and `chosen` stays
            // untouched.
            if (answer == m_answers.end())
                return false;
            chosen = answer->second;
            return true;
        });
    }
    void TearDown() override {
        // The handler holds `this`, so it is replaced by an empty one before the fixture goes
        // away.
        CGlobals::setTextureOpenPanelHandler({});
        ShellTest::TearDown();
    }
    IMainWindow* openWindow() {
        IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
        window->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        return window;
    }
    // A stored mesh that reaches from z -0.5 to 1: its name, as the resource folders know it.
    std::string storedMesh(const std::string& stem) {
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete on disk before the importer reads them.
        std::ofstream(file(stem + ".material")) << "material " << stem
                                                << "\n{\n technique\n {\n  pass\n  {\n   diffuse 1 0 0\n  }\n }\n}\n";
        std::ofstream(file(stem + ".mesh.xml"))
            << "<mesh><sharedgeometry vertexcount=\"3\"><vertexbuffer positions=\"true\">"
               "<vertex><position x=\"0\" y=\"0\" z=\"-0.5\"/></vertex>"
               "<vertex><position x=\"1\" y=\"0\" z=\"0\"/></vertex>"
               "<vertex><position x=\"0\" y=\"1\" z=\"1\"/></vertex>"
               "</vertexbuffer></sharedgeometry><submeshes><submesh material=\""
            << stem << "\"><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh></submeshes></mesh>";
        zelkcore::CMeshXMLImporter importer(file(stem + ".mesh.xml"), file(stem + ".material"), true, false);
        importer.perform();
        std::string name;
        // `name` is filled by the store call, which is skipped when the import gave no mesh. A
        // failure here is reported but still returns a name, then possibly empty, and `choose`
        // would take that as a cancel.
        EXPECT_TRUE(importer.mesh() && importer.storeMeshToLibrary(name));
        return name;
    }
    // Chooses the mesh with the kind, as the user would in the panel; an empty name cancels.
    void choose(IMainWindow& window, const std::string& mesh, int type) {
        // The chooser runs later, inside `import3DMesh`, when the arguments of `choose` are gone:
        // `mesh` and `type` are therefore captured by value. It stays in place until the next call
        // of `choose`.
        window.setMeshFileChooser([this, mesh, type](QFileDialog& panel, IExt3DMImportController& accessory) {
            m_panels.push_back(panel.windowTitle().toStdString());
            QComboBox* popup = accessory.productTypePopup();
            EXPECT_EQ(popup->count(), 4);
            EXPECT_EQ(popup->itemData(popup->currentIndex()).toInt(), accessory.getSelectedProductType())
                << "the panel starts from the last kind";
            EXPECT_TRUE(panel.isAncestorOf(accessory.getAccessoryView()));
            // The kinds are looked up by the number stored with the popup row, not by the row's
            // position, so the order of the rows doesn't matter here.
            accessory.changeProductTypeSelection(popup->findData(type));
            // Only the name counts: the resource folders find the mesh by it.
            return mesh.empty() ? std::string() : "/elsewhere/" + mesh;
        });
    }

    std::vector<std::string> m_panels;
    std::map<std::string, std::string> m_answers;
};

TEST_F(WindowMeshImport, eachKindOfProductStandsOnItsLowestPointInOneUndoStep) {
    IMainWindow* window = openWindow();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    zelkcore::CUndoStack* stack = window->getDocument()->undoStack();
    const std::string shaft = storedMesh("shaft"), base = storedMesh("base"), capital = storedMesh("capital");
    // "Import Column Capital 2D representation" has no entry and so is cancelled in the column
    // case, which must still give a column. The folder "/any/" does not exist for the test: as
    // with the mesh panel, the name is what matters.
    m_answers = {{"Import 2D representation", "/any/plan.pdf"},
                 {"Import Column Base Mesh", "/any/" + base},
                 {"Import Column Capital Mesh", "/any/" + capital},
                 {"Import Column Base 2D representation", "/any/base.pdf"}};
    // `panels` is compared in order, so it also fixes the sequence in which the panels open. An
    // empty `meshes` means the names are not checked for that kind.
    const struct {
        int type;
        zelkcore::EClassIdentification kind;
        std::vector<std::string> panels;
        std::vector<std::string> meshes;
    } cases[] = {
        {1, zelkcore::ECI_Furniture, {"Import Mesh", "Import 2D representation"}, {shaft}},
        {4,
         zelkcore::ECI_Column,
         {"Import Mesh", "Import Column Base Mesh", "Import Column Capital Mesh", "Import 2D representation",
          "Import Column Base 2D representation", "Import Column Capital 2D representation"},
         {}},
        {2, zelkcore::ECI_Door, {"Import Mesh", "Import 2D representation"}, {}},
        {3, zelkcore::ECI_Window, {"Import Mesh", "Import 2D representation"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The open group is closed first and the list emptied after it, so that whatever can be
        // undone later in the pass comes from the import alone.
        stack->closeImplicitGroup();
        stack->removeAllActions();
        m_panels.clear();
        choose(*window, shaft, c.type);
        ASSERT_TRUE(window->import3DMesh());
        EXPECT_EQ(m_panels, c.panels);
        // One product is the right count in every pass because the undo at the end of the previous
        // pass has emptied the structure again.
        ASSERT_EQ(structure->getProducts().size(), 1u);
        const zelkcore::CProduct* product = structure->getProducts().front().get();
        // A door or window does not stand in the structure itself: the product there is the
        // opening, and the imported kind is its single filling. The kind check before the cast is
        // an ASSERT, since the static cast would be undefined for another type.
        if (c.kind == zelkcore::ECI_Door || c.kind == zelkcore::ECI_Window) {
            ASSERT_TRUE(product->isKindOf(zelkcore::ECI_SlabOpening));
            const auto& fillings = static_cast<const zelkcore::CSlabOpening*>(product)->getFillings();
            ASSERT_EQ(fillings.size(), 1u);
            EXPECT_TRUE(fillings.front()->isKindOf(c.kind));
        } else {
            EXPECT_TRUE(product->isKindOf(c.kind));
            // The stored mesh reaches down to z -0.5, so the shaft placed alone has to be lifted
            // by 0.5 for its minimum to come to 0.
            EXPECT_NEAR(product->getGlobalAABB(0).getMinimum().z, 0.0f, 1e-4f) << "the lowest point on the floor";
        }
        if (!c.meshes.empty()) {
            EXPECT_EQ(meshNamesOf(product), c.meshes);
        }
        ASSERT_TRUE(stack->canUndo());
        // A single undo must both remove the product and leave the list empty; an import split
        // into two steps would fail the second check.
        stack->undo();
        EXPECT_TRUE(structure->getProducts().empty());
        EXPECT_FALSE(stack->canUndo()) << "one step";
    }
}

TEST_F(WindowMeshImport, aCancelledPanelAddsNothing) {
    IMainWindow* window = openWindow();
    zelkcore::CSpatialStructure* structure = window->getProject()->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    zelkcore::CUndoStack* stack = window->getDocument()->undoStack();
    // With the list emptied here, the last check of the test can tell that neither storing the
    // mesh nor the two cancelled imports left a step.
    stack->closeImplicitGroup();
    stack->removeAllActions();
    const std::string mesh = storedMesh("chair");

    // The mesh panel cancelled: no later panel.
    choose(*window, "", 1);
    EXPECT_FALSE(window->import3DMesh());
    EXPECT_EQ(m_panels, std::vector<std::string>{"Import Mesh"});

    // No plan drawing: no product.
    m_panels.clear();
    // `m_answers` is empty in this test, so the mesh is chosen but the panel for the drawing that
    // follows is cancelled.
    choose(*window, mesh, 1);
    EXPECT_FALSE(window->import3DMesh());
    EXPECT_EQ(m_panels, (std::vector<std::string>{"Import Mesh", "Import 2D representation"}));
    EXPECT_TRUE(structure->getProducts().empty());
    EXPECT_FALSE(stack->canUndo());
}

// The mode counts when a window is opened: the first window, opened with it off, lacks the action,
// and the second keeps a valid one after the mode is switched off again.
TEST_F(WindowMeshImport, theFileMenuOffersImportMeshInDevelopmentModeOnly) {
    zelkcore::CSettings& settings = *zelkcore::CSettings::getSingleton();
    settings.APSetDevelopmentMode(false);
    EXPECT_EQ(openWindow()->menuAction("import3DMesh"), nullptr);
    settings.APSetDevelopmentMode(true);
    IMainWindow* window = openWindow();
    // Switched off before the ASSERT below, which could leave the test early and hand the mode on
    // to later tests.
    settings.APSetDevelopmentMode(false);
    QAction* item = window->menuAction("import3DMesh");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(window->validateMenuItem(item));
    choose(*window, "", 1);
    // The empty choice ends the command after its first panel, enough to show that the menu action
    // reaches the import.
    item->trigger();
    EXPECT_EQ(m_panels, std::vector<std::string>{"Import Mesh"});
}

} // namespace
} // namespace quillotest

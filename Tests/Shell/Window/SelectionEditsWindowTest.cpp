/*
 * Runs the named edits of the menus on a small project and holds each to one undo step with the
 * expected title. Furniture and a wall are set up first and the undo stack is emptied, so that
 * only the edits are counted. A table of steps then selects, runs and checks each edit in turn,
 * and the saved XML is compared after undoing everything and again after redoing everything. Copy
 * is tried before the table, because it must leave no step at all.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/PdfPages.h"
#include "UI/Qt/Views/I2DView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Stands in for a real 3D model: it reports a box of one unit each way, which gives the furniture
// a size without loading a mesh.
class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// The first line where two documents differ, or empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    // One offset serves both texts, because all lines before it were equal and therefore equally
    // long.
    size_t at = 0;
    while (at < a.size() && at < b.size()) {
        // On the last line find() gives npos, and the length computed from it makes substr take
        // everything that is left.
        const size_t endA = a.find('\n', at), endB = b.find('\n', at);
        const std::string la = a.substr(at, endA - at), lb = b.substr(at, endB - at);
        if (la != lb)
            return la + "\n" + lb;
        // One text has ended although the lines agree: "x\n" and "x" both give "x" here. The
        // comparison of sizes after the loop then reports the difference, 2 against 1.
        if (endA == std::string::npos || endB == std::string::npos)
            break;
        at = endA + 1;
    }
    return a.size() == b.size() ? std::string() : "lengths differ";
}

class SelectionEditsWindow : public ShellTest {
protected:
    // Returns a plain pointer, while the storey it was added to keeps the product. The box goes in
    // before invalidateModel(), so that the model is worked out with it.
    CProduct* addFurniture(CBuildingStorey* storey, const Ogre::Vector3& at) {
        CObjPointer<CFurniture> f(new CFurniture(storey, true));
        f->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
        f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
        f->invalidateModel();
        f->moveTo(at, false);
        storey->addProduct(f.get());
        return f.get();
    }
};

// With products selected, the plan's context menu runs Cut, Copy, Duplicate and Delete and the
// window's route runs the other named edits; each leaves one titled step, undoing them all gives
// the starting document and redoing them the edited one, and Copy fills the system clipboard.
TEST_F(SelectionEditsWindow, namedEditsOfTheMenusEachLeaveOneTitledStep) {
    quillo::MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    window->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    CProject* project = window->getProject();
    UIController* controller = project->getUIController();
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CProduct* chair = addFurniture(storey, Ogre::Vector3(1, 1, 0));
    CProduct* table = addFurniture(storey, Ogre::Vector3(3, 2, 0));
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 4, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 4), false);
    // As an opened document is: shown once, its bodies built, with no step of the user's.
    controller->updateUserInterface(true, true);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    CUndoStack* stack = document->undoStack();
    // Closing the open group first turns the set-up edits into finished actions, which the next
    // call then removes. Otherwise they would be counted with the user's steps.
    stack->closeImplicitGroup();
    stack->removeAllActions();
    const std::string start = xmlOf(*project);

    CSelection* selection = project->getSelection();
    // Replaces the whole selection. An empty list just clears it, as the two auto-dimension steps
    // need.
    const auto selectOnly = [&](const std::vector<CProduct*>& products) {
        selection->deselectAll();
        for (CProduct* product : products)
            selection->selectProduct(CObjPointer<CProduct>(product));
        controller->updateUserInterface(true, false);
    };

    // Copy from the plan's menu: no step, and the clipboard holds the document's types and a PDF.
    selectOnly({chair, wall.get()});
    ASSERT_TRUE(window->get2DView()->performAction("copy"));
    // Closes whatever group the copy may have opened, so that a step recorded by mistake would
    // show in canUndo().
    stack->closeImplicitGroup();
    EXPECT_FALSE(stack->canUndo());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* type : {"com.vantrelsoft.quillo.arrayofzippedxmldocuments", "com.vantrelsoft.quillo.EVSliced"})
        EXPECT_TRUE(mime->hasFormat(QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)))) << type;
    const QByteArray pdf = mime->data(QString::fromStdString(CXPasteboardQt::mimeTypeOf("com.adobe.pdf")));
    const PdfPages pages = readPdfPages(pdf.constData(), size_t(pdf.size()));
    ASSERT_EQ(pages.count, 1);
    // A blank page would pass the page count as well, so the page is searched for one pixel that
    // is not close to white.
    bool ink = false;
    for (int y = 0; y < pages.pixelHeight && !ink; ++y)
        for (int x = 0; x < pages.pixelWidth && !ink; ++x)
            ink = !pages.rgbNear(x, y, 0xffffff, 40);
    EXPECT_TRUE(ink);

    // One row of the table: `select` prepares the selection, `run` performs the edit and tells
    // whether it worked, and `title` is the undo name expected afterwards.
    struct Step {
        const char* name;
        std::function<void()> select;
        std::function<bool()> run;
        const char* title;
    };
    // The inner lambda copies the action's pointer, since the parameter is gone by the time the
    // step runs.
    const auto byMenu = [&](const char* action) { return [=] { return window->get2DView()->performAction(action); }; };
    const auto byWindow = [&](const char* command) {
        // canExecute() is asked first, so a command that is disabled for this selection fails the
        // step without being run.
        return [=] { return window->canExecute(command) && controller->execute(command); };
    };
    // Filled in only when the ungroup step is reached: the chair has no group as parent until the
    // step before it has run.
    CProduct* group = nullptr;
    // The order matters. Ungroup, unlock, show and the removal of dimensions each undo what the
    // row before did, and cut and delete come last because they take away the table and the chair
    // that earlier rows select.
    const Step steps[] = {
        {"duplicate", [&] { selectOnly({chair}); }, byMenu("duplicate"), "Duplicate"},
        {"group", [&] { selectOnly({chair, table}); }, byWindow("Group"), "Group Objects"},
        {"ungroup", [&] { group = chair->getParent(); selectOnly({group}); }, byWindow("Ungroup"), "Ungroup Objects"},
        {"lock", [&] { selectOnly({chair, table}); }, byWindow("Lock"), "Set Locked"},
        {"unlock", [&] { selectOnly({chair, table}); }, byWindow("Unlock"), "Set Unlocked"},
        {"hide", [&] { selectOnly({table}); }, byWindow("MakeInvisible"), "Make Invisible"},
        {"show", [&] { selectOnly({table}); }, byWindow("MakeVisible"), "Make Visible"},
        {"auto dimensions", [&] { selectOnly({}); }, byWindow("InsertAutoMeasurements"), "Insert Auto Dimensions"},
        {"no auto dimensions", [&] { selectOnly({}); }, byWindow("RemoveAutoMeasurements"), "Remove Auto Dimensions"},
        {"cut", [&] { selectOnly({table}); }, byMenu("cut"), "Cut"},
        {"delete", [&] { selectOnly({chair}); }, byMenu("delete"), "Delete"},
    };
    int recorded = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.select();
        // Anything the change of selection recorded is closed off here, and the edit is closed off
        // after it runs, so the title read below belongs to this edit alone.
        stack->closeImplicitGroup();
        ASSERT_TRUE(step.run());
        stack->closeImplicitGroup();
        ++recorded;
        EXPECT_STREQ(stack->undoActionName(), step.title);
    }
    EXPECT_EQ(chair->getParent(), nullptr);
    EXPECT_EQ(table->getParent(), nullptr);
    const std::string end = xmlOf(*project);
    EXPECT_NE(end, start);

    int undone = 0;
    for (; stack->canUndo(); ++undone)
        stack->undo();
    // With eleven rows, eleven undos must empty the stack. More would mean that an edit was split
    // up, fewer that two were merged.
    EXPECT_EQ(undone, recorded);
    // Comparing through firstDifference makes a failure show one pair of lines and not two whole
    // documents.
    EXPECT_EQ(firstDifference(xmlOf(*project), start), "");
    while (stack->canRedo())
        stack->redo();
    EXPECT_EQ(firstDifference(xmlOf(*project), end), "");
    document->close();
}

} // namespace
} // namespace quillotest

// Library items copied, cut and pasted between two categories through the display's clipboard, as
// the library panel does, with the library's undo; the library's files checked after each step.
#include "Core/Library/CLibraryDataSource.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/EngineSuite.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

std::shared_ptr<CXData> bytes(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

// Runs the application's loop until the condition holds, for at most five seconds.
bool runUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000) {
        // Each pass runs a loop of its own for about 10 ms, so that queued work is delivered
        // between two checks of the condition.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more after the time is up, so a condition that came true during the last pass
    // still counts.
    return condition();
}

class LibraryDataSourceQt : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        library = CLibraryOrganizer::getOrganizer();
        ASSERT_TRUE(library);
        // The undo stack starts empty, so the undo calls in a test reach only the steps that test
        // made.
        library->getUndoManager()->removeAllActions();
    }
    std::string names(const std::string& category) const { return itemNames(*library, category); }
    // A second library read from the same folders has what this one has in memory.
    void expectFilesEqualMemory(const std::string& step) {
        EXPECT_EQ(treeReadAfresh(*globals()), dumpTree(*library->getRoot())) << step;
    }
    // Closes the group that collects changes implicitly, so what came before and what comes after
    // are separate undo steps. Without it one undo could take back a cut together with its paste.
    void step() { library->getUndoManager()->closeImplicitGroup(); }

    // Borrowed from the organizer's own accessor in SetUp; the fixture never deletes it.
    CLibraryOrganizer* library = nullptr;
};

// Copies the chair from A to B, then moves the lamp from A to B, and compares memory with the
// files after each paste, undo and redo. The calls to step() decide how much each undo takes back.
TEST_F(LibraryDataSourceQt, copyCutAndPasteBetweenTwoCategoriesGoThroughTheSystemClipboard) {
    CLibraryDataSource source(false);
    std::string a;
    std::string b;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Clip A", a));
    ASSERT_TRUE(source.createCategoryOnRootLevel("Clip B", b));
    std::string chair;
    std::string lamp;
    ASSERT_TRUE(source.addLibraryObject(a, "Chair", "", "", "", bytes(productDocument("Chair")), nullptr, -1, chair));
    ASSERT_TRUE(source.addLibraryObject(a, "Lamp", "", "", "", bytes(productDocument("Lamp")), nullptr, -1, lamp));
    step();

    source.setCurrentCategoryPath(a);
    source.selectItem(chair);
    source.copy();
    // Other programs see the three kinds under their MIME types.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* type : {CLibraryDataSource::kProductDocumentsType, CLibraryDataSource::kObjectType})
        EXPECT_TRUE(mime->hasFormat(QString::fromStdString(std::string("application/x-") + type))) << type;

    source.setCurrentCategoryPath(b);
    ASSERT_TRUE(source.canPaste());
    source.paste(-1);
    // The pasted item may appear only once the event loop has run, so the test waits for the
    // category's content instead of checking it right after the call.
    ASSERT_TRUE(runUntil([&] { return names(b) == "Chair;"; })) << names(b);
    step();
    expectFilesEqualMemory("after the paste");
    source.undo();
    EXPECT_EQ(names(b), "");
    expectFilesEqualMemory("after undoing the paste");
    source.redo();
    EXPECT_EQ(names(b), "Chair;");
    expectFilesEqualMemory("after redoing the paste");

    source.setCurrentCategoryPath(a);
    // The chair is still selected from the copy; without this the cut could take it along with the
    // lamp.
    source.deselectAll();
    source.selectItem(lamp);
    source.cut();
    step();
    EXPECT_EQ(names(a), "Chair;");
    source.setCurrentCategoryPath(b);
    // Index 0 puts the lamp before the chair that is already in B, hence "Lamp;Chair;".
    source.paste(0);
    ASSERT_TRUE(runUntil([&] { return names(b) == "Lamp;Chair;"; })) << names(b);
    step();
    expectFilesEqualMemory("after the cut and paste");
    // The first undo takes the lamp out of B, the second puts it back into A at its old place
    // after the chair. The chair pasted earlier belongs to an older step and stays in B.
    source.undo();
    source.undo();
    EXPECT_EQ(names(a), "Chair;Lamp;");
    EXPECT_EQ(names(b), "Chair;");
    expectFilesEqualMemory("after undoing the cut and paste");

    // Both categories are removed again so that the library does not keep them after the test.
    for (const std::string& path : {a, b})
        library->getCommands()->removeLibraryCategory(path, "");
}

} // namespace
} // namespace quillotest

// The running program with two documents and the inspector detached: the floating inspector is a
// top-level window of its own on the X server; a wall deleted in each document, then Ctrl+Z typed
// into the floating window through the server, brings back the front document's wall only; the
// floating frame comes back at the next start. Each state is saved with Ctrl+S and read back.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

std::string writeOneWall(const TemporaryFolder& folder, const char* name) {
    const std::string path = (folder.path() / (std::string(name) + ".qlzd")).string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    wall->createRepresentation(PLAN_VIEW, 0.02f);
    wall->updatePlanViewRepresentation();
    return writeZippedDocument(project, path);
}

int savedWalls(const std::string& path) {
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    if (!reader || !saved.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return -1;
    }
    int walls = 0;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts())
        walls += dynamic_cast<const CWall*>(product.get()) ? 1 : 0;
    return walls;
}

// The settings of a home whose program has run once, with the inspector floating and shown.
void detachInspector(const TemporaryFolder& home) {
    int status = -1;
    const QString output = runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const std::filesystem::path preferences =
        home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
    CXUserDefaults defaults(preferences.string());
    defaults.setValue("APFloatingInspector", true);
    defaults.setValue("APVisibilityInspector", true);
    ASSERT_TRUE(defaults.synchronize());
}

void startWithTwo(QProcess& process, const TemporaryFolder& home, const std::string& a, const std::string& b) {
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {QString::fromStdString(a), QString::fromStdString(b)});
    ASSERT_TRUE(process.waitForStarted(30000));
}

// Select All and Delete in the document's window.
void deleteAllIn(const char* title) {
    ASSERT_TRUE(playInWindow(title,
                             {{"Control_L", true, 30},
                              {"a", true, 30},
                              {"a", false, 30},
                              {"Control_L", false, 200},
                              {"Delete", true, 30},
                              {"Delete", false, 800}},
                             10000));
}

void save(const char* title, const std::string& path) { saveInWindow(title, path); }

TEST(QuilloFloatingInspector, ctrlZInTheFloatingInspectorUndoesInTheFrontDocumentOnlyAndItsFrameReturns) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string alpha = writeOneWall(folder, "floatalpha");
    const std::string beta = writeOneWall(folder, "floatbeta");
    ASSERT_NO_FATAL_FAILURE(detachInspector(home));

    XWindowFrame floating;
    {
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startWithTwo(process, home, alpha, beta));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("floatalpha", window));
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("floatbeta", window));
        // A window of its own on the X server, beside the document windows.
        ASSERT_TRUE(findXWindow("Inspector", 10000, floating)) << process.readAll().toStdString();
        EXPECT_GT(floating.width, 0);
        EXPECT_GT(floating.height, 0);

        ASSERT_NO_FATAL_FAILURE(deleteAllIn("floatalpha"));
        ASSERT_NO_FATAL_FAILURE(deleteAllIn("floatbeta"));
        // The front document is the one typed into last; Ctrl+Z goes into the floating window.
        ASSERT_TRUE(pressCtrlKeyInWindow("Inspector", 'z', 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ASSERT_NO_FATAL_FAILURE(save("floatalpha", alpha));
        ASSERT_NO_FATAL_FAILURE(save("floatbeta", beta));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, "floatbeta"));
    }
    EXPECT_EQ(savedWalls(alpha), 0) << "the document behind keeps its deletion";
    EXPECT_EQ(savedWalls(beta), 1) << "the front document's wall is back";

    QProcess again;
    ASSERT_NO_FATAL_FAILURE(startWithTwo(again, home, alpha, beta));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("floatbeta", window));
    XWindowFrame restarted;
    ASSERT_TRUE(findXWindow("Inspector", 10000, restarted));
    EXPECT_EQ(restarted.x, floating.x);
    EXPECT_EQ(restarted.y, floating.y);
    EXPECT_EQ(restarted.width, floating.width);
    EXPECT_EQ(restarted.height, floating.height);
    ASSERT_NO_FATAL_FAILURE(quitProgram(again, "floatbeta"));
}

} // namespace
} // namespace quillotest

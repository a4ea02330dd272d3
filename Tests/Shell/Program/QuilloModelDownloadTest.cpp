// A placeholder's model downloaded by the running program from the local HTTPS fake: the program
// asks before a document's placeholders download, is killed halfway, and started again takes the
// download up by a range request; the imported model then takes the placeholder's place, and
// Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the documents saved before and after.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "quillodownload";
constexpr const char* kQuestion = "Download the objects of this project?";

// A flat grid of quads, large enough that the slow fake takes seconds to send it.
std::string gridModel() {
    std::ostringstream obj;
    constexpr int kSide = 60;
    for (int y = 0; y <= kSide; ++y)
        for (int x = 0; x <= kSide; ++x)
            obj << "v " << x * 10 << " " << y * 10 << " " << ((x * 7 + y * 3) % 5) << "\n";
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int a = y * (kSide + 1) + x + 1;
            obj << "f " << a << " " << a + 1 << " " << a + kSide + 2 << " " << a + kSide + 1 << "\n";
        }
    return obj.str();
}

// The views' contexts (zooms, fits, cameras) follow the session: the document before the download
// was saved by the first run of the program, the others by the second.
std::string withoutViews(std::string document) {
    const size_t from = document.find("<views");
    const size_t to = document.find("</views>");
    if (from != std::string::npos && to != std::string::npos && to > from)
        document.erase(from, to + 8 - from);
    return document;
}

struct Saved {
    size_t placeholders = 0;
    size_t furniture = 0;
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        saved.placeholders += product && product->getClassId() == ECI_PendingElement;
        saved.furniture += dynamic_cast<CFurniture*>(product.get()) != nullptr;
    }
    saved.project = withoutViews(documentWithoutSession(project));
    return saved;
}

// The partial file of the program's one download, empty while there is none.
fs::path partialFile(const TemporaryFolder& home) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(home.path() / "data", ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().filename().string().rfind("download_", 0) == 0 && it->path().extension() == ".tmp")
            return it->path();
    return fs::path();
}

bool answerQuestion() { return playInWindow(kQuestion, {{"Return", true, 20}, {"Return", false, 500}}, 60000); }

TEST(QuilloModelDownload, aKilledDownloadResumesByRangeAndTheModelTakesThePlaceholdersPlaceInOneStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string model = gridModel();
    { std::ofstream(folder.path() / "grid.obj", std::ios::binary) << model; }
    FakeHttpsServer server(R"({"/grid.obj": {"file": ")" + (folder.path() / "grid.obj").string() +
                           R"(", "etag": "\"g1\"", "rate": 2048}})");
    ASSERT_TRUE(server.isRunning());
    {
        const fs::path preferences = home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
        fs::create_directories(preferences.parent_path());
        CXUserDefaults defaults(preferences.string());
        defaults.setValue("APExtraCAFile", server.authority());
        defaults.synchronize();
    }
    std::string fileName = kTitle;
    fileName += ".qlzd";
    const std::string path = (folder.path() / fileName).string();
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        CBuildingStorey* storey = project.getCurrentBuildingStorey();
        CObjPointer<CPendingElement> placeholder =
            CPendingElement::create(storey, 0.01f, server.url("/grid.obj"), "grid.obj");
        storey->addProduct(placeholder.get());
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }

    // The first run: the question, then the download until it is killed halfway.
    Saved before;
    size_t kept = 0;
    {
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
        ASSERT_TRUE(answerQuestion()) << "no question before the download";
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        before = saveAndRead(path);
        EXPECT_EQ(before.placeholders, 1u);
        ASSERT_TRUE(waitFor([&] {
            const fs::path partial = partialFile(home);
            std::error_code ignored;
            return !partial.empty() && fs::file_size(partial, ignored) > 20000;
        }, 60000));
        process.kill();
        process.waitForFinished();
        const fs::path partial = partialFile(home);
        ASSERT_FALSE(partial.empty());
        const std::string bytes = contentsOf(partial.string());
        kept = bytes.size();
        ASSERT_LT(kept, model.size());
        EXPECT_EQ(bytes, model.substr(0, kept)) << "the kept bytes are the file's beginning";
    }

    // The second run takes the download up where it ended and replaces the placeholder.
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    ASSERT_TRUE(answerQuestion());
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    Saved after;
    ASSERT_TRUE(waitFor([&] {
        after = saveAndRead(path);
        return after.placeholders == 0;
    }, 120000));
    EXPECT_EQ(after.furniture, 1u);
    std::string resumed;
    for (int n = 1; !server.recorded(n).empty(); ++n)
        if (server.recorded(n).find("Range: bytes=") != std::string::npos)
            resumed = server.recorded(n);
    EXPECT_NE(resumed.find("Range: bytes=" + std::to_string(kept) + "-"), std::string::npos) << resumed;
    EXPECT_NE(resumed.find("If-Range: \"g1\""), std::string::npos) << resumed;

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.placeholders, 1u);
    EXPECT_EQ(firstDifference(undone.project, before.project), "");
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "");
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest

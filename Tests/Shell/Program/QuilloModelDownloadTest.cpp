// A placeholder's model downloaded by the running program from the local HTTPS fake: the program
// asks before a document's placeholders download, is killed halfway, and started again takes the
// download up by a range request; the imported model then takes the placeholder's place, and
// Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the documents saved before and after.
// While the fake holds a download at a known share, the placeholder's pie in the plan fills that
// share's half (the import's half is still to come), and a download that fails turns the other
// placeholder's symbol and its 3D material to the broken look, as the X server shows them.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The pie's colour, as the plan fills it.
bool isPieColour(QRgb c) { return std::abs(qRed(c) - 166) + std::abs(qGreen(c) - 201) + std::abs(qBlue(c) - 255) < 45; }

// Which degrees, clockwise from twelve o'clock on the screen, show the pie's colour on a circle of
// `radius` pixels about `centre`.
std::vector<bool> pieDegrees(const QImage& screen, QPointF centre, double radius) {
    std::vector<bool> filled(360, false);
    for (int degree = 0; degree < 360; ++degree) {
        const double t = degree * M_PI / 180.0;
        const QPoint p(int(std::lround(centre.x() + radius * std::sin(t))),
                       int(std::lround(centre.y() - radius * std::cos(t))));
        filled[size_t(degree)] = screen.rect().contains(p) && isPieColour(screen.pixel(p));
    }
    return filled;
}

// The dark pixels within `radius` of `centre`: the strike of the broken symbol lies there, inside
// the ring both symbols draw.
int darkPixelsWithin(const QImage& screen, QPointF centre, double radius) {
    int dark = 0;
    for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y)
        for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x)
            if (std::hypot(x - centre.x(), y - centre.y()) <= radius && screen.rect().contains(x, y) &&
                qGray(screen.pixel(x, y)) < 110)
                ++dark;
    return dark;
}

// Pixels of the 3D frame's left and right halves lit from the loading material's pale blue and
// from the broken material's grey.
struct Looks3D {
    int blueLeft = 0, blueRight = 0, greyLeft = 0, greyRight = 0;
    std::string text() const {
        return "blue " + std::to_string(blueLeft) + " | " + std::to_string(blueRight) + ", grey " +
               std::to_string(greyLeft) + " | " + std::to_string(greyRight);
    }
};

Looks3D looksIn3D(const QImage& screen, const QRect& frame) {
    Looks3D looks;
    const QRect inside = frame.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            const bool left = x < inside.center().x();
            if (b > r + 25 && b >= g)
                ++(left ? looks.blueLeft : looks.blueRight);
            else if (std::max({r, g, b}) - std::min({r, g, b}) < 10 && r > 40 && r < 230)
                ++(left ? looks.greyLeft : looks.greyRight);
        }
    return looks;
}

TEST(QuilloModelDownload, theHeldDownloadsPieFillsItsShareAndAFailedDownloadShowsTheBrokenLook) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string model = gridModel();
    { std::ofstream(folder.path() / "held.obj", std::ios::binary) << model; }
    // 60.5 % of the file, then a pause: the download reads 60 %, so the pie shows 30 %.
    const size_t held = model.size() * 605 / 1000;
    FakeHttpsServer server(R"({"/held.obj": {"file": ")" + (folder.path() / "held.obj").string() +
                           R"(", "etag": "\"h1\"", "hold_after": )" + std::to_string(held) +
                           R"(, "hold_seconds": 50}})");
    ASSERT_TRUE(server.isRunning());
    {
        const fs::path preferences = home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
        fs::create_directories(preferences.parent_path());
        CXUserDefaults defaults(preferences.string());
        defaults.setValue("APExtraCAFile", server.authority());
        defaults.synchronize();
    }
    // The plan and the 3D view side by side, the plan close enough for the pie to span many
    // pixels, the camera looking north and down at both placeholders.
    const auto views = [](CProject& project) {
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        project.getViewContext(PLAN_VIEW)->setZoom(2.0f);
        project.getViewContext(MODEL_VIEW)->setCameraPositionAndOrientation(
            Ogre::Vector3(0.0f, -4.5f, 4.0f), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(40), Ogre::Vector3::UNIT_Y));
    };
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    {
        CProject project(nullptr);
        views(project);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect unit = frameOf(output, "planunit"), view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2);
    ASSERT_FALSE(unit.width() < 60 || view3D.width() < 200) << output.toStdString();

    // The held download on the west, the missing file on the east.
    constexpr float kWest = -0.75f, kEast = 0.75f;
    {
        CProject project(nullptr);
        views(project);
        CBuildingStorey* storey = project.getCurrentBuildingStorey();
        for (const auto& [x, file] : {std::pair{kWest, "/held.obj"}, std::pair{kEast, "/missing.obj"}}) {
            CObjPointer<CPendingElement> placeholder =
                CPendingElement::create(storey, 0.01f, server.url(file), std::string(file).substr(1));
            placeholder->setPlacementData(
                CPlacement(Ogre::Vector3(x, 0.0f, 0.0f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
            storey->addProduct(placeholder.get());
        }
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    ASSERT_TRUE(answerQuestion()) << "no question before the download";
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    ASSERT_TRUE(waitFor([&] {
        const fs::path partial = partialFile(home);
        std::error_code ignored;
        // The program writes through a buffer that the pause does not flush.
        return !partial.empty() && fs::file_size(partial, ignored) + 8192 >= held;
    }, 60000)) << "the download did not reach the fake's pause";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The placeholder is a metre wide; the pie's radius is its width over 2.25.
    const auto onScreen = [&](float x) {
        return QPointF(window.x + unit.left() + x * unit.width(), window.y + unit.top());
    };
    const double radius = unit.width() / 2.25;
    QImage screen;
    std::vector<bool> pie, failed;
    Looks3D looks;
    int struck = 0, unstruck = 0;
    const auto expectedAt = [](int degree) { return degree < 108; };
    const auto wrongDegrees = [&](const std::vector<bool>& filled) {
        int wrong = 0;
        for (int degree = 0; degree < 360; ++degree) {
            const bool edge = degree < 3 || degree > 356 || std::abs(degree - 108) < 3;
            wrong += !edge && filled[size_t(degree)] != expectedAt(degree);
        }
        return wrong;
    };
    // The views redraw on their own time: the screen is read until it settles on the looks.
    waitFor([&] {
        QString error;
        screen = screenAsXwdReadsIt(&error);
        if (screen.isNull())
            return false;
        pie = pieDegrees(screen, onScreen(kWest), radius * 0.65);
        failed = pieDegrees(screen, onScreen(kEast), radius * 0.65);
        struck = darkPixelsWithin(screen, onScreen(kEast), radius * 0.8);
        unstruck = darkPixelsWithin(screen, onScreen(kWest), radius * 0.8);
        looks = looksIn3D(screen, view3D.translated(window.x, window.y));
        return wrongDegrees(pie) <= 2 && std::count(failed.begin(), failed.end(), true) == 0 && struck > radius &&
               looks.blueLeft > 200 && looks.greyRight > 200;
    }, 30000);
    const auto share = double(std::count(pie.begin(), pie.end(), true)) / 360.0;
    EXPECT_LE(wrongDegrees(pie), 2) << "the pie fills " << share * 100 << " % of its turn";
    EXPECT_NEAR(share, 0.30, 0.02);
    EXPECT_EQ(std::count(failed.begin(), failed.end(), true), 0) << "no pie on the broken placeholder";
    EXPECT_GT(struck, radius) << "the broken symbol's strike";
    EXPECT_LT(unstruck, radius / 4) << "no strike on the one still loading";
    EXPECT_GT(looks.blueLeft, 200) << looks.text();
    EXPECT_LT(looks.blueRight, looks.blueLeft / 10) << looks.text();
    EXPECT_GT(looks.greyRight, 200) << looks.text();
    EXPECT_LT(looks.greyLeft, looks.greyRight / 4) << looks.text();

    // The failure belongs to this run: the saved document keeps both placeholders as they came.
    const Saved saved = saveAndRead(path);
    EXPECT_EQ(saved.placeholders, 2u);
    EXPECT_EQ(saved.project.find("_pending_element_broken"), std::string::npos);
    EXPECT_EQ(saved.project.find("PendingElementBrokenMaterial"), std::string::npos);
    process.kill();
    process.waitForFinished();
}

} // namespace
} // namespace quillotest

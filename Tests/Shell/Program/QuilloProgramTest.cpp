#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/App/MyDocument.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

struct ProgramRun {
    int status = -1;
    QString output;
};

ProgramRun runQuillo(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, QStringList{"--quit-after-start"} + arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.output = QString::fromUtf8(process.readAll());
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

TEST(QuilloProgram, startsWithAnUntitledDocumentAndExitsCleanly) {
    TemporaryFolder home;
    const ProgramRun run = runQuillo({}, programEnvironment(home));
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
}

TEST(QuilloProgram, opensTheDocumentsItIsGivenOfBothForms) {
    TemporaryFolder folder;
    TemporaryFolder home;
    QStringList files;
    for (const auto& [name, format] : {std::pair{"home.qlzd", zelkcore::CRootSerializer::SF_Zipped},
                                       std::pair{"home.qllo", zelkcore::CRootSerializer::SF_Package}}) {
        zelkcore::CProject project(nullptr);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(format, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        const std::string path = (folder.path() / name).string();
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
        files << QString::fromStdString(path);
    }
    const ProgramRun run = runQuillo(files, programEnvironment(home));
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("damaged")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("exist")) << run.output.toStdString();
}

TEST(QuilloProgram, opensItsFileSavesItWithCtrlSAndQuitsWithCtrlQ) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "typedsave.qlzd").string();
    {
        zelkcore::CProject project(nullptr);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
    }
    const std::string before = contentsOf(path);
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, "typedsave", path, before, 60000));
    // The saved file opens again.
    EXPECT_TRUE(zelkcore::CRootSerializer::createDocumentReader(path, zelkcore::CRootSerializer::SM_Reader));
}

TEST(QuilloProgram, givesFileManagersTheStoredThumbnailWithoutADisplay) {
    TemporaryFolder folder;
    TemporaryFolder home;
    QProcessEnvironment environment = programEnvironment(home);
    environment.remove("DISPLAY");
    auto picture = std::make_shared<zelkcore::CXImage>();
    auto pixels = zelkcore::CXPixelBuffer::create(1024, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1024; ++x)
            pixels->setPixel(x, y, 0xff2060c0u);
    picture->attachNativeImage(pixels);
    struct Case {
        const char* name;
        zelkcore::CRootSerializer::SerializationFormat format;
        bool withThumbnail;
        int status;
        QSize size;
    };
    const Case cases[] = {
        {"zipped.qlzd", zelkcore::CRootSerializer::SF_Zipped, true, 0, QSize(128, 128)}, // on the badge's square
        {"package.qllo", zelkcore::CRootSerializer::SF_Package, true, 0, QSize(128, 75)},
        {"bare.qlzd", zelkcore::CRootSerializer::SF_Zipped, false, 1, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        zelkcore::CProject project(nullptr);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(c.format, 0);
        if (c.withThumbnail)
            writer->setThumbnail(quillo::MyDocument::thumbnailJpeg(picture.get()));
        ASSERT_TRUE(project.saveDocument(*writer));
        const std::string path = (folder.path() / c.name).string();
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
        const QString output = QString::fromStdString((folder.path() / (std::string(c.name) + ".png")).string());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUILLO_EXECUTABLE, {"--thumbnail", QString::fromStdString(path), output, "128"});
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        EXPECT_EQ(process.exitCode(), c.status) << c.name << process.readAll().toStdString();
        const QImage written(output);
        EXPECT_EQ(written.size(), c.size) << c.name;
        if (c.status == 0) {
            // The thumbnail's blue shows; the zip badge sits in the lower right corner.
            EXPECT_GT(written.pixelColor(40, 40).blue(), 150) << c.name;
            if (c.format == zelkcore::CRootSerializer::SF_Zipped) {
                EXPECT_NE(written.pixelColor(108, 108), written.pixelColor(40, 40)) << c.name;
            }
        }
    }
    // Bytes that are no document give no picture.
    const std::string garbage = (folder.path() / "garbage.qlzd").string();
    std::ofstream(garbage) << "PK garbage";
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QUILLO_EXECUTABLE,
                  {"--thumbnail", QString::fromStdString(garbage), QString::fromStdString(garbage + ".png"), "128"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(std::filesystem::exists(garbage + ".png"));
}

// The thumbnailer reads the thumbnail alone: a package whose document cannot be read still shows
// its picture, and a picture far larger than any thumbnail is refused unread, without a crash.
TEST(QuilloProgram, readsOnlyTheThumbnailAndRefusesOneBeyondItsBound) {
    TemporaryFolder folder;
    TemporaryFolder home;
    QProcessEnvironment environment = programEnvironment(home);
    environment.remove("DISPLAY");
    auto picture = std::make_shared<zelkcore::CXImage>();
    auto pixels = zelkcore::CXPixelBuffer::create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels->setPixel(x, y, 0xff2060c0u);
    picture->attachNativeImage(pixels);
    const std::shared_ptr<zelkcore::CXData> jpeg = quillo::MyDocument::thumbnailJpeg(picture.get());
    ASSERT_TRUE(jpeg);
    const std::string jpegBytes(static_cast<const char*>(jpeg->bytes()), jpeg->length());
    struct Case {
        const char* name;
        const char* document;
        std::uintmax_t sparseIconBytes; // 0: the JPEG above
        int status;
    };
    const Case cases[] = {
        {"unreadable.qllo", "no document at all", 0, 0},
        {"huge.qllo", "<Document serializeVersion=\"280\"/>", (std::uintmax_t(5) << 29), 1}, // 2.5 GiB
    };
    for (const Case& c : cases) {
        const std::filesystem::path package = folder.path() / c.name;
        std::filesystem::create_directories(package);
        std::ofstream(package / "project.xml") << c.document;
        if (c.sparseIconBytes) {
            std::ofstream(package / "Icon.jpg") << "\xff\xd8";
            std::filesystem::resize_file(package / "Icon.jpg", c.sparseIconBytes);
        } else {
            std::ofstream(package / "Icon.jpg", std::ios::binary) << jpegBytes;
        }
        const QString output = QString::fromStdString((folder.path() / (std::string(c.name) + ".png")).string());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUILLO_EXECUTABLE, {"--thumbnail", QString::fromStdString(package.string()), output, "128"});
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), c.status) << c.name << process.readAll().toStdString();
        EXPECT_EQ(QImage(output).size(), c.status == 0 ? QSize(64, 64) : QSize(0, 0)) << c.name;
    }
}

TEST(QuilloProgram, withoutItsContentItAlertsAndExits255) {
    TemporaryFolder empty;
    TemporaryFolder home;
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert("QUILLO_RESOURCES_DIR", QString::fromStdString(empty.path().string()));
    const ProgramRun run = runQuillo({}, environment);
    EXPECT_EQ(run.status, 255) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Content not found!")) << run.output.toStdString();
}

TEST(QuilloProgram, aFileThatIsNoDocumentIsReportedAndTheProgramStillExitsCleanly) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "broken.qlzd").string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("broken", file);
    std::fclose(file);
    TemporaryFolder home;
    const ProgramRun run = runQuillo({QString::fromStdString(path)}, programEnvironment(home));
    EXPECT_EQ(run.status, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("damaged")) << run.output.toStdString();
}

TEST(QuilloProgram, withoutAGraphicsDisplayTheEngineFailureIsFatal) {
    TemporaryFolder home;
    QProcessEnvironment environment = programEnvironment(home);
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const ProgramRun run = runQuillo({}, environment);
    EXPECT_EQ(run.status, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("could not start its 3D engine")) << run.output.toStdString();
}

// Where the program said a view lies in its grabbed window.
QRect printedFrame(const QString& output, const QString& name) {
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.trimmed().split(' ');
        if (words.size() == 5 && words[0] == name)
            return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    }
    return QRect();
}

// How many pixels of the area differ clearly from its most common colour.
double shareOfOtherColours(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    int total = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++counts[image.pixel(x, y) & 0xf0f0f0];
            ++total;
        }
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return total ? 1.0 - double(most) / total : 0.0;
}

TEST(QuilloProgram, aNewDocumentOpensWithItsPlanAlone) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const QString shot = QString::fromStdString((folder.path() / "new.png").string());
    const ProgramRun run = runQuillo({"--grab-after-start", shot}, programEnvironment(home));
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    EXPECT_GT(printedFrame(run.output, "plan").width(), 100) << run.output.toStdString();
    EXPECT_TRUE(printedFrame(run.output, "3d").isNull()) << "no 3D view beside a new plan";
}

TEST(QuilloProgram, aDocumentOpensWithItsPlanAndA3DViewThatIsDrawn) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "home.qlzd").string();
    {
        zelkcore::CProject project(nullptr);
        zelkcore::CInterfaceSettings settings = project.getInterfaceSettings();
        settings.m_viewsMode = 3;
        project.setInterfaceSettings(settings);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
    }
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun run =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    const QRect plan = printedFrame(run.output, "plan"), view3D = printedFrame(run.output, "3d");
    ASSERT_GT(plan.width(), 100) << run.output.toStdString();
    ASSERT_GT(view3D.width(), 100) << run.output.toStdString();
    EXPECT_LE(plan.right(), view3D.left()) << "side by side";
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.rect().contains(view3D)) << run.output.toStdString();
    // The plan is a white sheet; the 3D pane shows a scene, neither one flat colour nor the plan's.
    const QRgb planCentre = image.pixel(plan.center());
    EXPECT_GT(qRed(planCentre) + qGreen(planCentre) + qBlue(planCentre), 600);
    EXPECT_GT(shareOfOtherColours(image, view3D.adjusted(2, 2, -2, -2)), 0.05);
    // The scene fills the pane: no undrawn black band.
    int black = 0, sampled = 0;
    for (int y = view3D.top(); y <= view3D.bottom(); y += 4)
        for (int x = view3D.left(); x <= view3D.right(); x += 4, ++sampled)
            black += (image.pixel(x, y) & 0xffffff) == 0;
    EXPECT_LT(black, sampled / 10);

    // The plan pane shows its rulers along the plan's top and left with the unit button in their
    // corner, and the zoom box below the plan's right end; each is drawn, none left black.
    const QRect horizontal = printedFrame(run.output, "hruler"), vertical = printedFrame(run.output, "vruler");
    const QRect unit = printedFrame(run.output, "unit"), zoom = printedFrame(run.output, "zoom");
    ASSERT_FALSE(horizontal.isEmpty() || vertical.isEmpty() || unit.isEmpty() || zoom.isEmpty())
        << run.output.toStdString();
    EXPECT_EQ(horizontal.bottom() + 1, plan.top());
    EXPECT_EQ(horizontal.left(), plan.left());
    EXPECT_EQ(horizontal.width(), plan.width());
    EXPECT_EQ(vertical.right() + 1, plan.left());
    EXPECT_EQ(vertical.top(), plan.top());
    EXPECT_EQ(vertical.height(), plan.height());
    EXPECT_EQ(unit.topLeft(), QPoint(vertical.left(), horizontal.top()));
    EXPECT_GE(zoom.top(), plan.bottom());
    EXPECT_GT(zoom.left(), plan.center().x());
    EXPECT_LE(zoom.right(), view3D.left());
    for (const auto& [name, area] : {std::pair{"horizontal ruler", horizontal}, {"vertical ruler", vertical},
                                     {"unit button", unit}, {"zoom box", zoom}}) {
        ASSERT_TRUE(image.rect().contains(area)) << name;
        EXPECT_GT(shareOfOtherColours(image, area), 0.02) << name << ": no marks or label";
        int dark = 0, all = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++all)
                dark += qGray(image.pixel(x, y)) < 40;
        EXPECT_LT(dark, all / 4) << name << " is not drawn";
    }
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A thick wall across the middle of a plan shown at zoom 1 about the origin, dragged to the right
// with the real pointer through the X server, then saved with Ctrl+S and quit with Ctrl+Q.
TEST(QuilloProgram, aWallDraggedWithThePointerIsMovedAndSaved) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "pointermove.qlzd").string();
    {
        zelkcore::CProject project(nullptr);
        zelkcore::CBuildingStorey* storey = project.getCurrentBuildingStorey();
        zelkcore::CObjPointer<zelkcore::CWall> wall =
            zelkcore::CWall::createEmptyWall(storey, Ogre::Vector3(20, -40, 0), 2.5f, 2.0f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, zelkcore::CXPoint(20, 40), nullptr);
        wall->createRepresentation(zelkcore::PLAN_VIEW, 0.02f);
        wall->updatePlanViewRepresentation();
        zelkcore::CViewContext* plan = project.getViewContext(zelkcore::PLAN_VIEW);
        ASSERT_NE(plan, nullptr);
        plan->setZoomMode(zelkcore::CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        // Away from the compass at the origin, which the plan picks first.
        plan->setLocation(zelkcore::CXPoint(20, 0));
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
    }
    // Where the plan lies in the window, from a run that prints it.
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun probe =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(probe.status, 0) << probe.output.toStdString();
    const QRect planFrame = printedFrame(probe.output, "plan");
    ASSERT_GT(planFrame.width(), 200) << probe.output.toStdString();

    const std::string before = contentsOf(path);
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("pointermove", window));
    const int x = window.x + planFrame.center().x(), y = window.y + planFrame.center().y();
    ASSERT_TRUE(dragXPointer(x, y, x + 150, y + 2, 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, "pointermove", path, before));

    zelkcore::CObjPointer<zelkcore::CRootSerializer> reader =
        zelkcore::CRootSerializer::createDocumentReader(path, zelkcore::CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    zelkcore::CProject saved(nullptr);
    ASSERT_TRUE(saved.loadDocument(*reader));
    const zelkcore::CWall* moved = nullptr;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<const zelkcore::CWall*>(product.get()))
            moved = wall;
    ASSERT_NE(moved, nullptr);
    // 150 pixels at zoom 1 is more than a metre; the wall keeps its line.
    EXPECT_GT(moved->getXYHandleLocation(0).x, 21.0f);
    EXPECT_NEAR(moved->getXYHandleLocation(0).x, moved->getXYHandleLocation(2).x, 1e-3f);
    EXPECT_NEAR(moved->getXYHandleLocation(2).y - moved->getXYHandleLocation(0).y, 80.0f, 1e-2f);
}

// An empty document for the pointer tests: walls 0.2 m thick by default, the plan at zoom 1 looking
// at (20, 0), away from the compass at the origin, which the plan picks first; with `metres`, in
// metres whatever the settings say. `scale` receives the plan's drawing scale.
bool writeEmptyPlanDocument(const std::string& path, bool metres, float* scale = nullptr) {
    zelkcore::CProject project(nullptr);
    project.setDefaultWallThickness(0.2f);
    if (metres)
        project.setDefaultMetricIndex(zelkcore::METERS, false);
    zelkcore::CViewContext* plan = project.getViewContext(zelkcore::PLAN_VIEW);
    if (!plan)
        return false;
    plan->setZoomMode(zelkcore::CViewContext::EZM_Explicit);
    plan->setZoom(1.0f);
    plan->setLocation(zelkcore::CXPoint(20, 0));
    if (scale)
        *scale = plan->getTargetScale();
    auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    return project.saveDocument(*writer) && writer->writeDocumentToUrl(path);
}

// The room tool worked with the real pointer through the X server: Plan ▸ Room chosen from the
// menu bar, a square dragged out in the plan, then Ctrl+S and Ctrl+Q; the saved document holds
// the room's four walls, joined in a ring.
TEST(QuilloProgram, aRoomDrawnWithThePointerIsSavedAsFourJoinedWalls) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "pointerroom.qlzd").string();
    ASSERT_TRUE(writeEmptyPlanDocument(path, false));
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun probe =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(probe.status, 0) << probe.output.toStdString();
    const QRect planFrame = printedFrame(probe.output, "plan");
    const QRect menuTitle = printedFrame(probe.output, "menu");
    const QRect roomItem = printedFrame(probe.output, "menuitem");
    ASSERT_GT(planFrame.width(), 200) << probe.output.toStdString();
    ASSERT_FALSE(menuTitle.isNull()) << probe.output.toStdString();
    ASSERT_FALSE(roomItem.isNull()) << probe.output.toStdString();

    const std::string before = contentsOf(path);
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("pointerroom", window));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, menuTitle, roomItem));
    const int x = window.x + planFrame.center().x() - 80, y = window.y + planFrame.center().y() + 80;
    ASSERT_TRUE(dragXPointer(x, y, x + 160, y - 160, 16));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, "pointerroom", path, before));

    zelkcore::CObjPointer<zelkcore::CRootSerializer> reader =
        zelkcore::CRootSerializer::createDocumentReader(path, zelkcore::CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    zelkcore::CProject saved(nullptr);
    ASSERT_TRUE(saved.loadDocument(*reader));
    std::vector<const zelkcore::CWall*> walls;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<const zelkcore::CWall*>(product.get()))
            walls.push_back(wall);
    ASSERT_EQ(walls.size(), 4u);
    // Each wall ends where another one begins: a ring around the square.
    for (const zelkcore::CWall* wall : walls) {
        EXPECT_NEAR(wall->getThickness(), 0.2f, 1e-4f);
        const zelkcore::CXPoint end = wall->getXYHandleLocation(2);
        const bool joined = std::any_of(walls.begin(), walls.end(), [&](const zelkcore::CWall* other) {
            const zelkcore::CXPoint start = other->getXYHandleLocation(0);
            return other != wall && std::hypot(start.x - end.x, start.y - end.y) < 1e-3f;
        });
        EXPECT_TRUE(joined);
    }
}

// The project's walls in a saved document.
std::vector<zelkcore::CObjPointer<zelkcore::CWall>> savedWalls(const std::string& path, zelkcore::CProject& saved) {
    std::vector<zelkcore::CObjPointer<zelkcore::CWall>> walls;
    zelkcore::CObjPointer<zelkcore::CRootSerializer> reader =
        zelkcore::CRootSerializer::createDocumentReader(path, zelkcore::CRootSerializer::SM_Reader);
    if (!reader || !saved.loadDocument(*reader))
        return walls;
    for (const auto& product : saved.getCurrentBuildingStorey()->getProducts())
        if (auto* wall = dynamic_cast<zelkcore::CWall*>(product.get()))
            walls.emplace_back(wall);
    return walls;
}

// The construct tools' toolbar button in the running program, worked with the real pointer: held
// for more than 0.3 s it opens its popover, and the press released over Straight Wall starts the
// one-use wall tool; a wall clicked out then ends the tool, and the saved document holds it.
TEST(QuilloProgram, theConstructPopoverChosenByPressDragAndReleaseDrawsOneWall) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "popoverwall.qlzd").string();
    ASSERT_TRUE(writeEmptyPlanDocument(path, true));
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun probe =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(probe.status, 0) << probe.output.toStdString();
    const QRect planFrame = printedFrame(probe.output, "plan");
    const QRect construct = printedFrame(probe.output, "construct");
    ASSERT_GT(planFrame.width(), 300) << probe.output.toStdString();
    ASSERT_FALSE(construct.isNull()) << probe.output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("popoverwall", window));
    const int px = window.x + construct.left() + 15, py = window.y + construct.center().y();
    ASSERT_TRUE(pressXPointer(px, py));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The popover opens under the button, centred on it: Straight Wall is its second entry.
    const int popoverX = std::max(0, window.x + construct.left() + (construct.width() - (2 * 6 + 5 * 64)) / 2);
    const int popoverY = window.y + construct.top() + construct.height();
    const int ex = popoverX + 6 + 64 + 32, ey = popoverY + 6 + 33;
    ASSERT_TRUE(moveXPointer(px, py, ex, ey, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(releaseXPointer());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int ax = window.x + planFrame.center().x() - 100, ay = window.y + planFrame.center().y() + 60;
    const int bx = ax + 170, by = ay;
    ASSERT_TRUE(clickXPointer(ax, ay));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(glideXPointer(ax, ay, bx, by, 12));
    ASSERT_TRUE(doubleClickXPointer(bx, by));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, "popoverwall", path, contentsOf(path)));
    zelkcore::CProject saved(nullptr);
    EXPECT_EQ(savedWalls(path, saved).size(), 1u) << "one wall drawn with the tool the popover chose";
}

// The straight wall tool worked with the real pointer: Plan ▸ Straight Wall from the menu bar,
// three corners of an L clicked a little off square and the third double-clicked. The moving end
// snaps to the first wall's right angle and to round lengths; Ctrl+Z takes both walls away,
// Ctrl+Shift+Z brings them back, and each state is saved with Ctrl+S and read back.
TEST(QuilloProgram, anLClickedWithThePointerIsTwoSquareWallsOfRoundLengthsThatUndoAndRedo) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = (folder.path() / "pointerwall.qlzd").string();
    float scale = 0.0f;
    // Metres whatever the settings say: the lengths are checked in the document's own unit.
    ASSERT_TRUE(writeEmptyPlanDocument(path, true, &scale));
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun probe =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(probe.status, 0) << probe.output.toStdString();
    const QRect planFrame = printedFrame(probe.output, "plan");
    const QRect menuTitle = printedFrame(probe.output, "menu");
    const QRect wallItem = printedFrame(probe.output, "wallitem");
    ASSERT_GT(planFrame.width(), 300) << probe.output.toStdString();
    ASSERT_FALSE(menuTitle.isNull()) << probe.output.toStdString();
    ASSERT_FALSE(wallItem.isNull()) << probe.output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("pointerwall", window));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, menuTitle, wallItem));
    const int ax = window.x + planFrame.center().x() - 100, ay = window.y + planFrame.center().y() + 60;
    // The second corner a pixel off the first's line, the third three pixels off the square.
    const int bx = ax + 173, by = ay + 1, cx = bx + 3, cy = by - 131;
    ASSERT_TRUE(clickXPointer(ax, ay));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(glideXPointer(ax, ay, bx, by, 12));
    ASSERT_TRUE(clickXPointer(bx, by));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(glideXPointer(bx, by, cx, cy, 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(doubleClickXPointer(cx, cy));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    // Each state saved with Ctrl+S, once the file has changed.
    std::string last = contentsOf(path);
    const auto save = [&] {
        const FileStamp before = stampOf(path);
        if (!pressCtrlKeyInWindow("pointerwall", 's', 10000) || !waitForNewWrite(path, before))
            return false;
        const bool changed = contentsOf(path) != last;
        last = contentsOf(path);
        return changed;
    };
    ASSERT_TRUE(save());
    zelkcore::CProject drawn(nullptr);
    const std::vector<zelkcore::CObjPointer<zelkcore::CWall>> walls = savedWalls(path, drawn);

    ASSERT_TRUE(pressCtrlKeyInWindow("pointerwall", 'z', 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(save());
    zelkcore::CProject undone(nullptr);
    const size_t wallsUndone = savedWalls(path, undone).size();

    ASSERT_TRUE(playInWindow("pointerwall",
                             {{"Control_L", true}, {"Shift_L", true}, {"z", true}, {"z", false},
                              {"Shift_L", false}, {"Control_L", false, 300}},
                             10000));
    ASSERT_TRUE(save());
    zelkcore::CProject redone(nullptr);
    const std::vector<zelkcore::CObjPointer<zelkcore::CWall>> wallsRedone = savedWalls(path, redone);

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "pointerwall"));

    ASSERT_EQ(walls.size(), 2u) << "the double click ends the chain with two walls";
    EXPECT_EQ(wallsUndone, 0u) << "one step takes both";
    ASSERT_EQ(wallsRedone.size(), 2u);
    // The first wall runs along x, the second from its end at a right angle, both joined.
    const zelkcore::CWall* first = walls[0].get();
    const zelkcore::CWall* second = walls[1].get();
    if (std::fabs(first->getXYHandleLocation(0).y - first->getXYHandleLocation(2).y) > 1e-2f)
        std::swap(first, second);
    const zelkcore::CXPoint a = first->getXYHandleLocation(0), b = first->getXYHandleLocation(2);
    const zelkcore::CXPoint b2 = second->getXYHandleLocation(0), c = second->getXYHandleLocation(2);
    EXPECT_NEAR(b2.x, b.x, 1e-3f);
    EXPECT_NEAR(b2.y, b.y, 1e-3f);
    EXPECT_NEAR(c.x, b.x, 1e-3f) << "snapped to the right angle despite the three pixels";
    EXPECT_TRUE(first->getConnection(true).hasNeighbour() || first->getConnection(false).hasNeighbour());
    // Round lengths: whole steps of the increment the view snaps to at this zoom.
    const double increment = zelkcore::CMetrics::getNiceLookingMetricIncrement(
        drawn.getDefaultMetricIndex(), drawn.getFormattingPrecision(), 0.00035277777 / (scale * 1.0));
    ASSERT_GT(increment, 0.0);
    for (const double length : {std::hypot(double(b.x) - a.x, double(b.y) - a.y),
                                std::hypot(double(c.x) - b.x, double(c.y) - b.y)}) {
        EXPECT_GT(length, 10 * increment);
        EXPECT_NEAR(length / increment, std::round(length / increment), 1e-2) << length << " by " << increment;
    }
    // Redone, they are where they were drawn.
    for (const auto& wall : wallsRedone) {
        const zelkcore::CXPoint start = wall->getXYHandleLocation(0), end = wall->getXYHandleLocation(2);
        const bool known = std::any_of(walls.begin(), walls.end(), [&](const auto& drawnWall) {
            return std::hypot(drawnWall->getXYHandleLocation(0).x - start.x, drawnWall->getXYHandleLocation(0).y - start.y) < 1e-4f &&
                   std::hypot(drawnWall->getXYHandleLocation(2).x - end.x, drawnWall->getXYHandleLocation(2).y - end.y) < 1e-4f;
        });
        EXPECT_TRUE(known);
    }
}

// How far an arc's chain of walls bulges from its chord, by the chord's length, and the chain's
// two free ends; zero for fewer than two walls.
struct ArcShape {
    double bulge = 0.0;
    zelkcore::CXPoint start, end;
};

ArcShape arcShapeOf(const std::vector<zelkcore::CObjPointer<zelkcore::CWall>>& walls) {
    ArcShape shape;
    if (walls.size() < 2)
        return shape;
    // The free ends are the handles no other wall of the chain shares.
    std::vector<zelkcore::CXPoint> ends;
    for (const auto& wall : walls)
        for (const int handle : {0, 2}) {
            const zelkcore::CXPoint p = wall->getXYHandleLocation(handle);
            int shared = 0;
            for (const auto& other : walls)
                for (const int h : {0, 2})
                    shared += std::hypot(other->getXYHandleLocation(h).x - p.x, other->getXYHandleLocation(h).y - p.y) < 1e-3f;
            if (shared == 1)
                ends.push_back(p);
        }
    if (ends.size() != 2)
        return shape;
    shape.start = ends[0];
    shape.end = ends[1];
    const double cx = double(ends[1].x) - ends[0].x, cy = double(ends[1].y) - ends[0].y, chord = std::hypot(cx, cy);
    if (!(chord > 0.0))
        return shape;
    for (const auto& wall : walls) {
        const zelkcore::CXPoint p = wall->getXYHandleLocation(0);
        shape.bulge = std::max(shape.bulge, std::fabs((double(p.x) - ends[0].x) * cy - (double(p.y) - ends[0].y) * cx) /
                                                (chord * chord));
    }
    return shape;
}

// Both arc wall tools worked with the real pointer: Plan ▸ Arc Wall from the menu bar, the two ends
// clicked and a third click bending the arc; then the arc's context menu item Edit Arc Wall, its
// middle dot dragged further out and a click beside it ending the edit. Each state is saved with
// Ctrl+S: the arc is one chain of joined segments, the edit bulges it further between the same
// ends, and Ctrl+Z / Ctrl+Shift+Z step back through both and forward again.
TEST(QuilloProgram, anArcDrawnAndBentFurtherWithThePointerUndoesAndRedoesStepByStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const char* title = "pointerarc";
    const std::string path = (folder.path() / "pointerarc.qlzd").string();
    ASSERT_TRUE(writeEmptyPlanDocument(path, true));
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const ProgramRun probe =
        runQuillo({"--grab-after-start", shot, QString::fromStdString(path)}, programEnvironment(home));
    ASSERT_EQ(probe.status, 0) << probe.output.toStdString();
    const QRect planFrame = printedFrame(probe.output, "plan");
    const QRect menuTitle = printedFrame(probe.output, "menu");
    const QRect arcItem = printedFrame(probe.output, "arcwallitem");
    ASSERT_GT(planFrame.width(), 300) << probe.output.toStdString();
    ASSERT_FALSE(arcItem.isNull()) << probe.output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(title, window));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, menuTitle, arcItem));
    const int ax = window.x + planFrame.center().x() - 90, ay = window.y + planFrame.center().y() + 40;
    const int bx = ax + 180, by = ay, cx = ax + 90, cy = ay - 50;
    ASSERT_TRUE(clickXPointer(ax, ay));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(glideXPointer(ax, ay, bx, by, 12));
    ASSERT_TRUE(clickXPointer(bx, by));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(glideXPointer(bx, by, cx, cy, 12));
    ASSERT_TRUE(clickXPointer(cx, cy));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    std::string last = contentsOf(path);
    const auto save = [&] {
        const FileStamp before = stampOf(path);
        if (!pressCtrlKeyInWindow(title, 's', 10000) || !waitForNewWrite(path, before))
            return false;
        const bool changed = contentsOf(path) != last;
        last = contentsOf(path);
        return changed;
    };
    ASSERT_TRUE(save());
    zelkcore::CProject drawnProject(nullptr);
    const auto drawn = savedWalls(path, drawnProject);

    // The arc's context menu: its last item is Edit Arc Wall.
    const float fx = float(cx - window.x) / float(window.width), fy = float(cy - window.y) / float(window.height);
    ASSERT_TRUE(playInWindow(title,
                             {{"@rightclick", true, 0, fx, fy}, {"@popup", true, 300}, {"Up", true, 0},
                              {"Up", false, 100}, {"Return", true, 0}, {"Return", false, 0}, {"@nopopup", true, 600}},
                             10000));
    // The middle dot sits on the arc's outer side, half the wall's thickness beyond the drawn
    // bulge; the chord gives the pixels of that.
    const ArcShape drawnShape = arcShapeOf(drawn);
    const double metresPerPixel =
        std::hypot(drawnShape.end.x - drawnShape.start.x, drawnShape.end.y - drawnShape.start.y) / 180.0;
    ASSERT_GT(metresPerPixel, 0.0);
    const int dotY = cy - int(std::lround(0.1 / metresPerPixel));
    ASSERT_TRUE(dragXPointer(cx, dotY, cx, dotY - 30, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(clickXPointer(cx, cy + 140));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(save());
    zelkcore::CProject editedProject(nullptr);
    const auto edited = savedWalls(path, editedProject);

    const auto undoOrRedo = [&](bool undo) {
        std::vector<InputStep> keys{{"Control_L", true}};
        if (!undo)
            keys.push_back({"Shift_L", true});
        keys.insert(keys.end(), {{"z", true}, {"z", false}});
        if (!undo)
            keys.push_back({"Shift_L", false});
        keys.push_back({"Control_L", false, 300});
        return playInWindow(title, keys, 10000);
    };
    ASSERT_TRUE(undoOrRedo(true));
    ASSERT_TRUE(save());
    zelkcore::CProject undoneProject(nullptr);
    const auto undoneOnce = savedWalls(path, undoneProject);
    ASSERT_TRUE(undoOrRedo(true));
    ASSERT_TRUE(save());
    zelkcore::CProject emptyProject(nullptr);
    const size_t wallsUndoneTwice = savedWalls(path, emptyProject).size();
    ASSERT_TRUE(undoOrRedo(false));
    ASSERT_TRUE(undoOrRedo(false));
    ASSERT_TRUE(save());
    zelkcore::CProject redoneProject(nullptr);
    const auto redone = savedWalls(path, redoneProject);

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, title));

    ASSERT_GE(drawn.size(), 3u) << "the arc is a chain of segments";
    for (const auto& wall : drawn) {
        EXPECT_EQ(wall->getCreationTool(), 2);
        EXPECT_NE(wall->getArcRadius(), 0.0f);
        EXPECT_NEAR(wall->getThickness(), 0.2f, 1e-4f);
    }
    const ArcShape first = arcShapeOf(drawn), bent = arcShapeOf(edited);
    // 50 of 180 pixels, the middle then dragged 30 further: the bulge by the chord grows from about
    // 0.28 to about 0.44.
    EXPECT_NEAR(first.bulge, 50.0 / 180.0, 0.06);
    ASSERT_GE(edited.size(), 3u);
    EXPECT_NEAR(bent.bulge, 80.0 / 180.0, 0.08);
    EXPECT_GT(bent.bulge, first.bulge + 0.1) << "bent further";
    for (const auto& wall : edited)
        EXPECT_EQ(wall->getCreationTool(), 2);
    // The edit keeps the arc's ends.
    const auto sameEnds = [](const ArcShape& a, const ArcShape& b) {
        const auto near = [](const zelkcore::CXPoint& p, const zelkcore::CXPoint& q) {
            return std::hypot(p.x - q.x, p.y - q.y) < 1e-3f;
        };
        return (near(a.start, b.start) && near(a.end, b.end)) || (near(a.start, b.end) && near(a.end, b.start));
    };
    EXPECT_TRUE(sameEnds(first, bent));
    // One undo is the edit, the next the drawing; the redos bring back the edited arc.
    ASSERT_EQ(undoneOnce.size(), drawn.size());
    EXPECT_NEAR(arcShapeOf(undoneOnce).bulge, first.bulge, 1e-4);
    EXPECT_TRUE(sameEnds(arcShapeOf(undoneOnce), first));
    EXPECT_EQ(wallsUndoneTwice, 0u);
    ASSERT_EQ(redone.size(), edited.size());
    EXPECT_NEAR(arcShapeOf(redone).bulge, bent.bulge, 1e-4);
    EXPECT_TRUE(sameEnds(arcShapeOf(redone), bent));
}

} // namespace
} // namespace quillotest

/*
 * Drives a document window's export entry points and checks the sheets shown, the files left on
 * disk and how often the completion runs. A fake writer takes the place of the 3DS one and is
 * steered through static state that the fixture sets again for each test. Requests go through run,
 * which hands them to the window's handler and counts completions; other tests call the plan, view
 * and elevation writers directly and read the results back. The last two tests need no window:
 * they check static helpers for number ranges and free file names.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Walls/CWall.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Plugins/ExportPlugins.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/ImportExport/IExportRequest.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QApplication>
#include <QImageReader>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace quillotest {
namespace {

using quillo::IExportRequest;
using quillo::IMainWindow;
using namespace zelkcore;

// A model writer whose behaviour the test picks: write its file, fail halfway after making one, or
// see the user cancel from the progress sheet.
class FakeExporter : public CBaseExporter {
public:
    enum Mode { Write, FailHalfway, Cancelled };
    // The window makes the exporter through the registered factory, so a test never holds the
    // object. Mode and window are therefore static and have to be set before the export runs.
    static inline Mode s_mode = Write;
    // Dereferenced only in Cancelled mode. It points at the current test's window, so SetUp sets
    // it anew each time.
    static inline IMainWindow* s_window = nullptr;

    explicit FakeExporter(const std::string& path) : m_path(path) {}
    // The file is written and recorded first in all modes. A failed or cancelled run thus leaves
    // something on disk that the caller has to remove, which is what the tests look for.
    bool doExport(ExportSource) override {
        std::ofstream(m_path) << "solid";
        recordCreatedPath(m_path);
        if (s_mode == Cancelled) {
            // The click comes before the progress report, so that updateProgress is called with
            // the cancel already made. Its negated answer becomes the result of the export.
            s_window->getProgressController()->cancelClicked();
            return !updateProgress(50);
        }
        return s_mode == Write;
    }

private:
    std::string m_path;
};

// Opens one document window per test, puts the fake in as the 3DS writer and collects
// notifications and opened paths in vectors. m_asked and m_answers come from the base fixture: the
// first lists the sheets shown, the second scripts which button is pressed.
class ExportDispatch : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before a window is made on a half-built fixture.
        if (HasFatalFailure())
            return;
        m_window = m_delegate.newDocument()->getMainWindowController();
        m_window->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        FakeExporter::s_window = m_window;
        FakeExporter::s_mode = FakeExporter::Write;
        // The registration is static and outlives this window, so TearDown has to undo it. The
        // factory uses the path alone and ignores project, options and format.
        CBaseExporter::registerFactory(FORMAT_3DS, [](CObjPointer<CProject>, const std::string& path,
                                                      CBaseExporter::Options, EExportFormatType) {
            return std::make_shared<FakeExporter>(path);
        });
        quillo::IMainWindowShareData* data = m_window->shareData();
        data->setNotifier([this](const std::string& title, const std::string& body) {
            m_notifications.push_back(title + "|" + body);
        });
        // The path is only recorded. Answering true reports the file as opened without starting a
        // program.
        data->setFileOpener([this](const std::string& path) {
            m_opened.push_back(path);
            return true;
        });
    }
    void TearDown() override {
        // An empty factory takes the fake's place, so that no later test gets a writer whose
        // s_window points at this test's window.
        CBaseExporter::registerFactory(FORMAT_3DS, {});
        ShellTest::TearDown();
    }

    // Runs the export; the number of times its completion ran.
    int run(const IExportRequest& request) {
        // The counter is a local captured by reference, so a completion counts only if it runs
        // before this method returns. One pass of processEvents lets posted events get there, and
        // a completion run twice would show as 2.
        int completions = 0;
        m_window->exportHandlerWithRequest(request, [&completions] { ++completions; });
        QApplication::processEvents();
        return completions;
    }
    // Builds a 3D model request as an accepted panel would leave it. Result 1 lets the dispatch go
    // on; the panel cancel case changes only that field to 0.
    IExportRequest model(const std::string& path, EExportFormatType format = FORMAT_3DS) const {
        IExportRequest request;
        request.result = 1;
        request.kind = IMainWindow::kExport3DModel;
        request.path = path;
        request.format = format;
        return request;
    }

    IMainWindow* m_window = nullptr;
    std::vector<std::string> m_notifications;
    std::vector<std::string> m_opened;
};

TEST_F(ExportDispatch, everyEndOfAnExportRunsItsCompletionOnceAndShowsTheRightSheet) {
    // The chosen name has no extension and becomes a folder, so a success leaves house/house.3ds.
    const std::string house = file("house");
    IExportRequest cancelled = model(house);
    cancelled.result = 0;
    IExportRequest unknown = model(house);
    // A kind that the dispatch does not serve: it still owes the caller its completion, but shows
    // no sheet.
    unknown.kind = 7;
    IExportRequest movie;
    movie.result = 1;
    movie.kind = IMainWindow::kExportMovie;
    movie.path = file("walk.mp4");
    movie.movieChosen = true;
    // All rows must end in exactly one completion, and only the sheet differs. A cancel on the
    // panel or on the progress sheet stays silent, as does a request nobody can serve, while a
    // writer that returns false or throws gives the failure sheet.
    const struct {
        const char* name;
        IExportRequest request;
        FakeExporter::Mode mode;
        bool movieThrows;
        const char* sheet; // "" for none
    } cases[] = {
        {"panel cancel", cancelled, FakeExporter::Write, false, ""},
        {"unknown kind", unknown, FakeExporter::Write, false, ""},
        {"format without a writer", model(house, FORMAT_SKP), FakeExporter::Write, false, ""},
        {"success", model(house), FakeExporter::Write, false, "Export succeeded"},
        {"failure", model(house), FakeExporter::FailHalfway, false, "Export failed"},
        {"progress cancel", model(house), FakeExporter::Cancelled, false, ""},
        {"movie writer throws", movie, FakeExporter::Write, true, "Export failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path and one list of sheets. Without this clearing, the folder left
        // by the success row would still be there when the failure row expects none.
        m_asked.clear();
        std::filesystem::remove_all(house);
        FakeExporter::s_mode = c.mode;
        // The writer is set again in each round, throwing for the movie row and empty for the
        // others. The exception has to be caught inside the handler, because run has no catch and
        // still expects one completion.
        m_window->shareData()->setMovieWriter(
            c.movieThrows ? quillo::IMainWindowShareData::MovieWriter(
                                [](const std::string&, IProgressCallback*) -> bool { throw std::runtime_error("codec"); })
                          : quillo::IMainWindowShareData::MovieWriter());
        EXPECT_EQ(run(c.request), 1);
        // An empty string begins with its terminator, so this is false for the rows that expect no
        // sheet.
        if (*c.sheet) {
            ASSERT_EQ(m_asked.size(), 1u);
            EXPECT_EQ(m_asked[0].message, c.sheet);
            EXPECT_EQ(m_asked[0].critical, std::string(c.sheet) == "Export failed");
        } else {
            EXPECT_TRUE(m_asked.empty()) << m_asked[0].message;
        }
        // Only the success row may leave anything. The movie row expects no house folder either,
        // since its request names walk.mp4.
        const bool written = std::string(c.sheet) == "Export succeeded";
        EXPECT_EQ(std::filesystem::exists(house + "/house.3ds"), written);
        EXPECT_EQ(std::filesystem::exists(house), written) << "a folder the export made goes with its failure";
        EXPECT_FALSE(m_window->getProgressController()->isSheetUp());
    }
    m_window->shareData()->setMovieWriter({});
}

TEST_F(ExportDispatch, aFailedExportIntoAFolderThatWasThereRemovesOnlyWhatItMade) {
    const std::string house = file("house");
    // Folder and notes.txt exist before the export and so are not its own work. A cleanup that
    // removed the folder whole, as is right for a folder the export made, would lose the notes.
    std::filesystem::create_directory(house);
    std::ofstream(house + "/notes.txt") << "keep";
    FakeExporter::s_mode = FakeExporter::FailHalfway;
    EXPECT_EQ(run(model(house + ".3ds")), 1) << "a typed extension names the same folder";
    EXPECT_TRUE(std::filesystem::exists(house + "/notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(house + "/house.3ds"));

    FakeExporter::s_mode = FakeExporter::Write;
    // An answer is the index of the button to press, so 1 takes View... from the pair Skip,
    // View... The failure sheet before it stays in m_asked at index 0, which puts the success at
    // index 1.
    m_answers = {1};
    EXPECT_EQ(run(model(house)), 1);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].buttons, (std::vector<std::string>{"Skip", "View..."}));
    EXPECT_EQ(m_opened, std::vector<std::string>{house + "/house.3ds"}) << "View... opens the written file";
}

TEST_F(ExportDispatch, aBuiltInSceneWriterWritesIntoAFolderNamedLikeTheChosenName) {
    // The fixture registers only the 3DS fake, so the X3D writer has to be made available here.
    // The assertion stops the test early if it is not.
    quillo::registerExportPlugins();
    ASSERT_TRUE(CBaseExporter::isFormatAvailable(FORMAT_X3D));
    // One wall from (0, 0) to (4, 0) gives the writer something to put into the scene.
    addWallTo(m_window->getProject()->getCurrentBuildingStorey(), Ogre::Vector3(0, 0, 0), CXPoint(4, 0), 0.2f);
    m_window->getProject()->getUIController()->updateUserInterface(true, true);
    EXPECT_EQ(run(model(file("scene"), FORMAT_X3D)), 1);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Export succeeded");
    EXPECT_TRUE(std::filesystem::is_regular_file(file("scene/scene.x3d")));
}

TEST_F(ExportDispatch, theRenderManSceneGoesIntoAFolderAndItsSheetRevealsIt) {
    addWallTo(m_window->getProject()->getCurrentBuildingStorey(), Ogre::Vector3(0, 0, 0), CXPoint(4, 0), 0.2f);
    m_window->getProject()->getUIController()->updateUserInterface(true, true);
    // Small pictures of the surroundings keep the test quick; the options' size is taken.
    IExportRequest scene = model(file("scene.rib"), FORMAT_RIB);
    scene.ribWidth = scene.ribHeight = 16;
    // Index 0 is Skip: the reveal button is offered but not pressed.
    m_answers = {0};
    EXPECT_EQ(run(scene), 1) << "a typed extension names the folder";
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Export succeeded");
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"Skip", "Reveal in File Manager"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(file("scene/scene.rib")));
    // The fallback passed here is 0, so neither 1 nor 16 can come from a missing key.
    EXPECT_EQ(CXSettings::getIntValueForKey("APLastRibExportQuality", 0), 1) << "the defaults are written back";
    EXPECT_EQ(CXSettings::getIntValueForKey("APLastRibExportWidth", 0), 16);

    // A plain file where the folder should be: the export fails and the file stays.
    std::ofstream(file("plain")) << "keep";
    // Only the path changes, and the request keeps its format and size. The name has no extension,
    // so the existing file stands exactly where the folder would be made.
    scene.path = file("plain");
    EXPECT_EQ(run(scene), 1);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].message, "Export failed");
    EXPECT_EQ(readAll(file("plain")), "keep");
}

TEST_F(ExportDispatch, aTargetThatCannotBeWrittenFailsAndLeavesNothing) {
    // A plain file where the folder should be: no user can write below it, root included.
    const std::string plain = file("plain");
    std::ofstream(plain) << "keep";
    IExportRequest plan;
    plan.result = 1;
    plan.kind = IMainWindow::kExport2DPlan;
    plan.path = plain + "/house.png";
    plan.fileType2D = "png";
    EXPECT_EQ(run(plan), 1);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Export failed");
    EXPECT_EQ(readAll(plain), "keep");
    // The one entry is the plain file itself. A partial or temporary picture left behind would
    // make the count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1) << "nothing beside it";
}

TEST_F(ExportDispatch, thePlanAndTheViewArePicturesOfTheirTypeAndSize) {
    CBuildingStorey* storey = m_window->getProject()->getCurrentBuildingStorey();
    addWallTo(storey, Ogre::Vector3(0, 0, 0), CXPoint(4, 0), 0.2f);
    m_window->getProject()->getUIController()->updateUserInterface(true, true);
    QApplication::processEvents();

    // The third argument is an optional factor, which these tests give only for JPEG output; the
    // other types get nullopt.
    EXPECT_TRUE(m_window->export2DPlanHandlerWithFilename(file("plan.jpg"), "jpg", 0.5f, false));
    QImageReader plan(QString::fromStdString(file("plan.jpg")));
    // The two names differ: the handler takes jpg, Qt's reader reports jpeg.
    EXPECT_EQ(plan.format(), "jpeg");
    EXPECT_GT(plan.size().width(), 0);
    // The return value alone would not show a half-made file, so a refused type is also checked
    // for leaving nothing on disk.
    EXPECT_FALSE(m_window->export2DPlanHandlerWithFilename(file("plan.gif"), "gif", std::nullopt, false));
    EXPECT_FALSE(std::filesystem::exists(file("plan.gif")));

    // No size is passed for the plan, so only a width above zero can be asked of it. The view is
    // given 128 by 96 and has to come out at exactly that.
    EXPECT_TRUE(m_window->export3DViewHandlerWithFilename(file("view.png"), IMainWindow::kImagePNG, 128, 96,
                                                          std::nullopt, nullptr, nullptr));
    QImageReader view(QString::fromStdString(file("view.png")));
    EXPECT_EQ(view.format(), "png");
    EXPECT_EQ(view.size(), QSize(128, 96));
    EXPECT_FALSE(m_window->export3DViewHandlerWithFilename(file("view.x"), -5, 128, 96, std::nullopt, nullptr, nullptr));
}

// Every picture the window writes gets the mode any new file of the user gets: under a umask of
// 027, 0640, not a private 0600.
TEST_F(ExportDispatch, everyPictureIsWrittenWithTheModeTheUmaskGives) {
    CBuildingStorey* storey = m_window->getProject()->getCurrentBuildingStorey();
    addWallTo(storey, Ogre::Vector3(0, 0, 0), CXPoint(4, 0), 0.2f);
    m_window->getProject()->getUIController()->updateUserInterface(true, true);
    QApplication::processEvents();
    // A new file usually asks for 0666. The mask 027 takes away group write and all rights of
    // others, which leaves 0640.
    const mode_t before = ::umask(027);
    // The rows take the plan as JPEG, PNG and PDF and the view as PNG, JPEG and panorama. Each
    // needs its own row, since a writer that goes through a private temporary file could keep that
    // file's 0600.
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
    } cases[] = {
        {"plan.jpg", [&](const std::string& path) { return m_window->export2DPlanHandlerWithFilename(path, "jpg", 0.5f, false); }},
        {"plan.png", [&](const std::string& path) { return m_window->export2DPlanHandlerWithFilename(path, "png", std::nullopt, false); }},
        {"plan.pdf", [&](const std::string& path) { return m_window->export2DPlanHandlerWithFilename(path, "pdf", std::nullopt, false); }},
        {"view.png", [&](const std::string& path) {
             return m_window->export3DViewHandlerWithFilename(path, IMainWindow::kImagePNG, 64, 48, std::nullopt, nullptr, nullptr);
         }},
        {"view.jpg", [&](const std::string& path) {
             return m_window->export3DViewHandlerWithFilename(path, IMainWindow::kImageJPEG, 64, 48, 0.8f, nullptr, nullptr);
         }},
        {"round.jpg", [&](const std::string& path) {
             return m_window->export3DViewHandlerWithFilename(path, IMainWindow::kImagePanorama, 256, 128, 0.8f, nullptr,
                                                              nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.write(file(c.name)));
        struct stat status {};
        ASSERT_EQ(::stat(file(c.name).c_str(), &status), 0);
        // The mask 07777 drops the file type from st_mode but keeps the set-id and sticky bits, so
        // a stray special bit fails the comparison too.
        EXPECT_EQ(status.st_mode & 07777, mode_t(0640)) << std::oct << (status.st_mode & 07777);
    }
    ::umask(before);
}

TEST_F(ExportDispatch, theElevationIsWrittenAsAPictureOrAPdfOfTheSideShown) {
    EXPECT_FALSE(m_window->export2DElevationPlanHandlerWithFilename(file("side.gif"), "gif", std::nullopt));
    CBuildingStorey* storey = m_window->getProject()->getCurrentBuildingStorey();
    CObjPointer<CWall> wall = addWallTo(storey, Ogre::Vector3(0, 0, 0), CXPoint(6, 0), 0.2f);
    // The wall is selected before the switch to the elevation, and the export then writes the side
    // that view shows. The view must be visible before the handler is called.
    m_window->getProject()->getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));
    m_window->viewModeAction(IMainWindow::kViewElevation)->trigger();
    ASSERT_TRUE(m_window->isElevation2DViewVisible());
    QApplication::processEvents();

    EXPECT_TRUE(m_window->export2DElevationPlanHandlerWithFilename(file("side.png"), "png", std::nullopt));
    QImageReader side(QString::fromStdString(file("side.png")));
    EXPECT_EQ(side.format(), "png");
    EXPECT_GT(side.size().width(), side.size().height()) << "a wall 6 m long and 2.5 m high";
    EXPECT_TRUE(m_window->export2DElevationPlanHandlerWithFilename(file("side.pdf"), "pdf", std::nullopt));
    // A PDF starts with these five characters, so a picture written under a .pdf name would not
    // pass.
    EXPECT_EQ(readAll(file("side.pdf")).substr(0, 5), "%PDF-");
}

TEST(ExportNumbers, factorsSidesAndSizesAreBroughtIntoRange) {
    // The factor times 100 is cut, not rounded, and held between 10 and 100: 0.05 gives 5 and is
    // raised to 10, 0.736 gives 73, and 1.5 gives 150 and is lowered to 100.
    EXPECT_EQ(IMainWindow::jpegQualityForFactor(0.05f), 10);
    EXPECT_EQ(IMainWindow::jpegQualityForFactor(0.736f), 73);
    EXPECT_EQ(IMainWindow::jpegQualityForFactor(1.5f), 100);
    // Zero lies outside that range and stands for no usable factor. NaN needs a test of its own,
    // because ordered comparisons with it are false.
    EXPECT_EQ(IMainWindow::jpegQualityForFactor(std::nullopt), 0);
    EXPECT_EQ(IMainWindow::jpegQualityForFactor(std::numeric_limits<float>::quiet_NaN()), 0);

    // The four results agree with one rule: the larger of the two values counts, 512 is used when
    // both are zero, and 4096 is the ceiling.
    EXPECT_EQ(IMainWindow::panoramaSideResolution(2048, 0), 2048u);
    EXPECT_EQ(IMainWindow::panoramaSideResolution(0, 0), 512u);
    EXPECT_EQ(IMainWindow::panoramaSideResolution(100, 300), 300u);
    EXPECT_EQ(IMainWindow::panoramaSideResolution(0, 100000), 4096u);

    // NaN, zero and negative sides all become 0, and fractions are cut, so 640.7 gives 640.
    // Converting NaN or 1e12 to a 32-bit int is undefined, so both have to be caught while the
    // value is still floating point.
    EXPECT_EQ(IMainWindow::clampedExportSide(std::nan("")), 0);
    EXPECT_EQ(IMainWindow::clampedExportSide(0), 0);
    EXPECT_EQ(IMainWindow::clampedExportSide(-3), 0);
    EXPECT_EQ(IMainWindow::clampedExportSide(640.7), 640);
    EXPECT_EQ(IMainWindow::clampedExportSide(1e12), 16384);
    // The second argument replaces the default limit of 16384.
    EXPECT_EQ(IMainWindow::clampedExportSide(1e12, IMainWindow::kMaxPanoramaSide), 4096);
}

TEST(ExportFreeName, theProposalSkipsNamesTakenWithAnyAllowedExtension) {
    TemporaryFolder folder;
    const std::string dir = folder.path().string();
    std::ofstream(dir + "/House.dae") << "";
    std::ofstream(dir + "/House-1.obj") << "";
    using Extensions = std::optional<std::vector<std::string>>;
    // In the pattern, %@ takes the base name and %i a counter from 1. House is taken by House.dae
    // and House-1 by House-1.obj, so the first free name is House-2.
    EXPECT_EQ(IMainWindow::freeFilenameForDirectory(dir, "House", "%@-%i", Extensions({"dae", "obj"})), "House-2");
    EXPECT_EQ(IMainWindow::freeFilenameForDirectory(dir, "House", "%@-%i", Extensions({"png"})), "House");
    // An empty list matches no extension, so nothing counts as taken. That is not the same as
    // nullopt, for which the bare name is compared, as the Garden folder shows.
    EXPECT_EQ(IMainWindow::freeFilenameForDirectory(dir, "House", "%@-%i", Extensions(std::vector<std::string>())),
              "House");
    std::filesystem::create_directory(dir + "/Garden");
    EXPECT_EQ(IMainWindow::freeFilenameForDirectory(dir, "Garden", "%@-%i", std::nullopt), "Garden-1");
}

} // namespace
} // namespace quillotest

/*
 * Exercises the model-export options from the stored settings to the finished file. A controller
 * loads its choices from the global settings when it is built, its widgets change them, and its
 * getters turn them into a format, a mask, an axis or a version tag. A save panel holds such a
 * controller, and the request made from the panel carries the choices to the window, which stores
 * them and runs the writer. Settings and writer registry outlive a test, so the fixture stores
 * known values before it opens a document and takes out any writer it added.
 */
#include "UI/Qt/ImportExport/IExport3DController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Structure/CSite.h"
#include "Plugins/Collada/CDaeExporter.h"
#include "Plugins/ExportPlugins.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "UI/Qt/ImportExport/IExportRequest.h"
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace quillotest {
namespace {

using quillo::IExport3DController;
using quillo::IExportToFileSavePanel;
using quillo::IMainWindow;
using namespace zelkcore;

CSettings& settings() { return *CSettings::getSingleton(); }

// The stored model choices as a fresh installation has them.
void storeDefaults() {
    settings().APSetExportFormatType(FORMAT_DAE);
    settings().APSetColladaExportUpAxis(1);
    // 111 is 0x40 + 0x20 + 0x08 + 0x04 + 0x02 + 0x01. Bit 0x10, the predefined cameras, starts
    // off, and 0x40 is the sun's bit, which the DAE getter drops, so that 0x2F comes out.
    settings().APSetColladaExportOptions(111);
    settings().APSet3DSExportOptions(32);
    settings().APSetObjExportOptions(128);
    settings().APSetScnUsdzExportOptions(0);
    settings().APSetFbxFileFormatVersion("");
    // With the keys gone the controller uses its own RenderMan defaults: 512 by 480, quality 1 and
    // both flags on.
    for (const char* key : {"APLastRibExportWidth", "APLastRibExportHeight", "APLastRibExportQuality",
                            "APLastRibExportTerrainFlag", "APLastRibExportBackgrndFlag"})
        CXSettings::removeValueForKey(key);
}

// A writer that records what it was made with and writes one file at its path.
struct RecordingExporter : CBaseExporter {
    // Static because the window's export makes the writer itself and the test holds no pointer to
    // it. Nothing resets the two values, so they describe the last writer made.
    static inline Options s_options = 0;
    static inline std::string s_path;
    RecordingExporter(const std::string& path, Options options) : m_path(path) {
        s_options = options;
        s_path = path;
    }
    bool doExport(ExportSource) override {
        std::ofstream(m_path) << "model";
        return true;
    }
    std::string m_path;
};

// Gives a test a saved document named House with default choices. m_panel stays null until the
// test builds a panel, so proposedName() may be called only after that.
class ExportModelOptions : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        quillo::registerExportPlugins();
        // Has to come before a controller or panel is built, because that is when the settings are
        // read.
        storeDefaults();
        std::filesystem::create_directory(file("models"));
        CXSettings::setStringValueForKey(file("models"), "APLastExportDir");
        m_window = m_delegate.newDocument()->getMainWindowController();
        m_window->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        ASSERT_TRUE(saveAndWait(*m_window->getDocument(), file("House.qlzd")));
    }
    void TearDown() override {
        // The registry is shared by the whole process, so a factory left in it would make FBX look
        // available to later tests. A writer that came with the build is not touched, because the
        // flag is false then.
        if (m_fakeFbx)
            CBaseExporter::registerFactory(FORMAT_FBX, {});
        ShellTest::TearDown();
    }
    // A writer for FBX when the build has none, so that the format is offered.
    void offerFbx() {
        if (CBaseExporter::isFormatAvailable(FORMAT_FBX))
            return;
        m_fakeFbx = CBaseExporter::registerFactory(
            FORMAT_FBX, [](CObjPointer<CProject>, const std::string& path, CBaseExporter::Options options,
                           EExportFormatType) { return std::make_shared<RecordingExporter>(path, options); });
    }
    // Acts as a user's pick. Qt sends activated only for user interaction, so after
    // setCurrentIndex the signal is emitted by hand. The ASSERT leaves only this helper, which is
    // why its calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    static void choose(IExport3DController& options, EExportFormatType format) {
        QComboBox* popup = options.fileTypePopup();
        const int index = popup->findData(int(format));
        ASSERT_GE(index, 0) << format;
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }
    // Returns the last path component without its folder. With no file selected, value(0) yields
    // an empty string instead of reading past the list.
    std::string proposedName() const {
        return QFileInfo(m_panel->savePanel()->selectedFiles().value(0)).fileName().toStdString();
    }

    IMainWindow* m_window = nullptr;
    IExportToFileSavePanel* m_panel = nullptr;
    bool m_fakeFbx = false;
};

TEST_F(ExportModelOptions, eachBoxSetsItsOwnBitOfItsFormatsMask) {
    offerFbx();
    IExport3DController options(nullptr, nullptr);
    using Get = void (*)(const IExport3DController&, CBaseExporter::Options*);
    // The DAE getter also returns an axis, so the signatures differ. Lambdas without captures
    // convert to plain function pointers and give the table one common type.
    const Get dae = [](const IExport3DController& o, CBaseExporter::Options* m) { o.getDaeOptions(m, nullptr); };
    const Get threeDS = [](const IExport3DController& o, CBaseExporter::Options* m) { o.get3DSOptions(m); };
    const Get obj = [](const IExport3DController& o, CBaseExporter::Options* m) { o.getObjOptions(m); };
    const Get fbx = [](const IExport3DController& o, CBaseExporter::Options* m) { o.getFbxOptions(m); };
    const Get scn = [](const IExport3DController& o, CBaseExporter::Options* m) { o.getScnUsdzOptions(m); };
    // A bit can recur across formats, as 0x20 does for the lights of DAE, 3DS and SCN, so a row
    // names its getter too. The last row is the inverted one: with the furniture box on, 0x100
    // must be clear.
    const struct {
        const char* box;
        Get mask;
        CBaseExporter::Options bit;
        // The bit is set when the box is off.
        bool inverted;
    } cases[] = {
        {"daeExportLights", dae, 0x20, false},
        {"daeExportPredefinedCameras", dae, 0x10, false},
        {"daeExportUserCameras", dae, 0x08, false},
        {"daeFixUV", dae, 0x04, false},
        {"daeTexturesRelativePath", dae, 0x02, false},
        {"daeCopyTextures", dae, 0x01, false},
        {"export3dsLights", threeDS, 0x20, false},
        {"export3dsPredefinedCameras", threeDS, 0x10, false},
        {"export3dsUserCameras", threeDS, 0x08, false},
        {"objExportTerrain", obj, 0x80, false},
        {"fbxExportTerrain", fbx, 0x80, false},
        {"scnExportTerrain", scn, 0x80, false},
        {"scnExportLights", scn, 0x20, false},
        {"scnExportFurnitures", scn, 0x100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QCheckBox* box = options.checkBox(c.box);
        ASSERT_NE(box, nullptr);
        for (bool on : {true, false}) {
            box->setChecked(on);
            // Starting from bits that belong to no option proves that the getter assigns the mask.
            // One that merely OR-ed its bits in would leave 0xFFFF0000 behind and fail the second
            // check.
            CBaseExporter::Options mask = 0xFFFF0000;
            c.mask(options, &mask);
            EXPECT_EQ((mask & c.bit) != 0, on != c.inverted);
            // Nothing outside the options the view shows.
            EXPECT_EQ(mask & ~CBaseExporter::Options(0x1BF), 0u);
        }
    }
    // Absent outputs are ignored.
    options.getDaeOptions(nullptr, nullptr);
    options.getScnUsdzOptions(nullptr);
}

TEST_F(ExportModelOptions, storedChoicesOpenAndOutOfRangeOnesFallBack) {
    {
        IExport3DController options(nullptr, nullptr);
        CBaseExporter::Options mask = 0;
        // 9 is not an axis the popup offers, so a getter that left the output untouched would be
        // noticed.
        unsigned axis = 9;
        options.getDaeOptions(&mask, &axis);
        EXPECT_EQ(mask, 111u & ~0x40u) << "the sun's bit is read but never handed on";
        EXPECT_EQ(axis, 1u);
        options.getObjOptions(&mask);
        EXPECT_EQ(mask, 0x80u);
        EXPECT_EQ(options.getExportFormatType(), FORMAT_DAE);
        EXPECT_EQ(options.exportFbxVersionStrTag(), "FBX201200");
        EXPECT_EQ(options.ribExportWidth(), 512u);
        EXPECT_EQ(options.ribExportHeight(), 480u);
        EXPECT_EQ(options.ribExportQuality(), 1);
        EXPECT_TRUE(options.getExportTerrain());
        EXPECT_TRUE(options.getExportBackground());
    }
    // The three settings are judged separately: the second row loses its format but keeps its axis
    // and version. Of these formats only OBJ opens as stored. Axis 0, 1 and 2 survive, while 3 and
    // 77 become 0, not the 1 that storeDefaults() writes. The version must match a tag exactly, so
    // the display text in the third row and the lower-case tag in the last both give FBX201200.
    const struct {
        int format;
        unsigned axis;
        const char* fbx;
        EExportFormatType opens;
        unsigned axisOpens;
        const char* fbxOpens;
    } cases[] = {
        {FORMAT_OBJ, 0, "FBX201400", FORMAT_OBJ, 0, "FBX201400"},
        {FORMAT_SCN, 2, "FBX201600", FORMAT_DAE, 2, "FBX201600"},
        {FORMAT_SCNZ, 3, "Autodesk FBX 2014/2015", FORMAT_DAE, 0, "FBX201200"},
        {FORMAT_SKP, 77, "FBX200900", FORMAT_DAE, 0, "FBX201200"},
        {5, 1, "", FORMAT_DAE, 1, "FBX201200"},
        {99, 1, "fbx201400", FORMAT_DAE, 1, "FBX201200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        settings().APSetExportFormatType(c.format);
        settings().APSetColladaExportUpAxis(int(c.axis));
        settings().APSetFbxFileFormatVersion(c.fbx);
        IExport3DController options(nullptr, nullptr);
        unsigned axis = 9;
        options.getDaeOptions(nullptr, &axis);
        EXPECT_EQ(options.getExportFormatType(), c.opens);
        EXPECT_EQ(options.fileTypePopup()->currentData().toInt(), int(c.opens));
        EXPECT_EQ(axis, c.axisOpens);
        EXPECT_EQ(options.exportFbxVersionStrTag(), c.fbxOpens);
    }
    // The RenderMan sizes: empty fields are 512 and 480, nonsense keeps the size, a huge one is clamped.
    IExport3DController options(nullptr, nullptr);
    options.setRibExportWidthHeightIndex(5);
    // One controller takes the rows in order, so they depend on each other: nan, 0 and -3 expect
    // 700 because the row before them set it. 1e9 and inf both end at the limit of 16384.
    const struct {
        const char* text;
        unsigned width;
    } sides[] = {{"", 512}, {"700", 700}, {"nan", 700}, {"0", 700}, {"-3", 700}, {"1e9", 16384}, {"inf", 16384}};
    for (const auto& side : sides) {
        options.validateRibExportWidth(side.text);
        EXPECT_EQ(options.ribExportWidth(), side.width) << side.text;
    }
    options.validateRibExportHeight("");
    EXPECT_EQ(options.ribExportHeight(), 480u);
}

TEST_F(ExportModelOptions, theRibSizePresetMatchesTheStoredSizeAndTheLaterMatchWins) {
    quillo::IPanelComposerExtScrollView* plan = m_window->get2DScrollView();
    ASSERT_NE(plan, nullptr);
    // Preset 0 is the plan view's own size and 5 the custom size. In the first row 512x480 matches
    // both the plan and preset 1, and 1 wins. 700x500 matches only the plan, 1600x1200 gives
    // preset 3, and 1000x10 matches nothing, which gives 5.
    const struct {
        int width, height;
        QSize planSize;
        int preset;
    } cases[] = {
        {512, 480, {512, 480}, 1},
        {700, 500, {700, 500}, 0},
        {1600, 1200, {300, 300}, 3},
        {1000, 10, {300, 300}, 5},
    };
    for (const auto& c : cases) {
        CXSettings::setIntValueForKey(c.width, "APLastRibExportWidth");
        CXSettings::setIntValueForKey(c.height, "APLastRibExportHeight");
        plan->resize(c.planSize);
        IExport3DController options(nullptr, m_window);
        EXPECT_EQ(options.ribExportWidthHeightIndex(), c.preset) << c.width << "x" << c.height;
        EXPECT_EQ(options.ribSizePopup()->currentIndex(), c.preset);
    }
    IExport3DController options(nullptr, m_window);
    options.setRibExportWidthHeightIndex(4);
    EXPECT_EQ(options.ribExportWidth(), 3360u);
    // Preset 0 reads the plan's size at the moment it is chosen: the controller was built before
    // this resize, yet it reports 640x400.
    plan->resize(640, 400);
    options.setRibExportWidthHeightIndex(0);
    EXPECT_EQ(options.ribExportWidth(), 640u);
    EXPECT_EQ(options.ribExportHeight(), 400u);
    options.setRibExportWidthHeightIndex(5);
    EXPECT_EQ(options.ribExportWidth(), 640u) << "the custom size starts from the last one";
}

TEST_F(ExportModelOptions, theFormatKeepsThePanelsTypeAndNameInStep) {
    offerFbx();
    m_panel = new IExportToFileSavePanel(m_window);
    m_panel->switchToKind(4);
    IExport3DController& options = *m_panel->modelOptions();
    EXPECT_EQ(options.getExportFormatType(), FORMAT_DAE);
    EXPECT_TRUE(m_panel->allowedFileTypes().empty()) << "a folder";
    EXPECT_EQ(proposedName(), "House");
    // From folder to folder: the panel is left as the user left it.
    m_panel->savePanel()->selectFile("mine");
    const QStringList filters = m_panel->savePanel()->nameFilters();
    // X3D is written as a folder like DAE, so neither the filters nor the typed name may change.
    // It has no page of options, hence the null view.
    ASSERT_NO_FATAL_FAILURE(choose(options, FORMAT_X3D));
    EXPECT_EQ(m_panel->savePanel()->nameFilters(), filters);
    EXPECT_EQ(proposedName(), "mine");
    EXPECT_EQ(options.shownOptionView(), nullptr);

    ASSERT_NO_FATAL_FAILURE(choose(options, FORMAT_OBJ));
    EXPECT_EQ(proposedName(), "mine");
    std::ofstream(file("models/House.zip")) << "";
    // OBJ_ZIP is a single file, so the type changes from folder to zip and the panel proposes a
    // new name in place of "mine". The House.zip just written takes the first candidate, which
    // leaves House-1.zip.
    ASSERT_NO_FATAL_FAILURE(choose(options, FORMAT_OBJ_ZIP));
    EXPECT_EQ(m_panel->allowedFileTypes(), std::vector<std::string>{"zip"});
    EXPECT_EQ(m_panel->savePanel()->nameFilters(), QStringList{"Wavefront OBJ Zipped (*.zip)"});
    EXPECT_EQ(proposedName(), "House-1.zip") << "a free name of that type in the panel's folder";
    EXPECT_EQ(options.shownOptionView(), options.optionPages()->widget(4));

    ASSERT_NO_FATAL_FAILURE(choose(options, FORMAT_FBX));
    // isVisibleTo asks whether the popup would show if the options widget did, so the check does
    // not need the panel on screen.
    EXPECT_TRUE(options.fbxVersionPopup()->isVisibleTo(&options));
    QComboBox* versions = options.fbxVersionPopup();
    ASSERT_EQ(versions->count(), 6);
    EXPECT_EQ(versions->itemText(0).toStdString(), "Autodesk FBX 2016") << "newest first";
    EXPECT_EQ(versions->currentData().toString().toStdString(), "FBX201200");
    const int v2014 = versions->findText("Autodesk FBX 2014/2015");
    versions->setCurrentIndex(v2014);
    emit versions->activated(v2014);
    EXPECT_EQ(options.exportFbxVersionStrTag(), "FBX201400");
    EXPECT_EQ(settings().APGetSFbxExportFileFormat(), "") << "nothing is stored before the export";
    EXPECT_EQ(settings().APGetExportFormatType(), int(FORMAT_DAE));

    // Save stores the version for the writer and hands it the terrain with the lights, cameras and sun.
    m_panel->savePanel()->selectFile(QString::fromStdString(file("models/house.fbx")));
    const quillo::IExportRequest request = m_panel->makeRequest(1);
    EXPECT_EQ(request.format, FORMAT_FBX);
    EXPECT_EQ(request.fbxVersion, "FBX201400");
    EXPECT_EQ(request.source, CBaseExporter::SOURCE_PROJECT);
    int completions = 0;
    m_window->exportHandlerWithRequest(request, [&completions] { ++completions; });
    // The count is read straight after the call, so the window must have called back before
    // returning, and just once.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(settings().APGetSFbxExportFileFormat(), "FBX201400");
    EXPECT_EQ(settings().APGetExportFormatType(), int(FORMAT_FBX));
    if (m_fakeFbx) {
        // 0x68 is 0x40 + 0x20 + 0x08: the sun, the lights and the user cameras. With the terrain's
        // 0x80 the writer gets 0xE8. The FBX getter does not hand on 0x40, as the first test
        // checks, so that bit joins on the way to the writer.
        EXPECT_EQ(RecordingExporter::s_options, 0x80u | 0x68u);
        EXPECT_EQ(RecordingExporter::s_path, file("models/house.fbx"));
    }
}

TEST_F(ExportModelOptions, onlyARealSelectionMayBeTheSource) {
    m_panel = new IExportToFileSavePanel(m_window);
    IExport3DController& options = *m_panel->modelOptions();
    CSite* site = m_window->getProject()->getSite();
    CObjPointer<CCamera> camera(new CCamera(site, CCamera::ECDT_None, true));
    site->addAuxiliaryProduct(camera.get());
    CSelection* selection = m_window->getDocument()->getSelection();
    options.setSourceChoice(IExport3DController::kSourceSelection);
    const struct {
        const char* what;
        std::vector<CObjPointer<CProduct>> selected;
    } cases[] = {{"nothing", {}}, {"a camera alone", {CObjPointer<CProduct>(camera.get())}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selection->setSelectedProducts(c.selected);
        // Repeated for both rows, because the switch in the row before has put the choice back to
        // the project.
        options.setSourceChoice(IExport3DController::kSourceSelection);
        // Switching to the kind, even when it is already the current one, makes the options look
        // at the selection again.
        m_panel->switchToKind(4);
        EXPECT_EQ(options.getSourceChoice(), IExport3DController::kSourceProject);
        EXPECT_EQ(options.exportSource(), CBaseExporter::SOURCE_PROJECT);
        EXPECT_FALSE(options.isExportSelectedSourceEnabled());
        EXPECT_FALSE(options.sourceGroup()->button(IExport3DController::kSourceSelection)->isEnabled());
    }
    // The current storey is the user's choice and stays; the empty selection still cannot be chosen.
    options.setSourceChoice(IExport3DController::kSourceStorey);
    m_panel->switchToKind(4);
    EXPECT_EQ(options.exportSource(), CBaseExporter::SOURCE_CURRENT_STOREY);
    EXPECT_FALSE(options.isExportSelectedSourceEnabled());
    // A wall selected: the selection may be chosen, and is, when nothing else was.
    CObjPointer<CWall> wall = addWallTo(m_window->getProject()->getCurrentBuildingStorey(), Ogre::Vector3(0, 0, 0),
                                        CXPoint(4, 0), 0.2f);
    // One wall is enough to allow the selection, even with the camera beside it that did not count
    // when it was alone.
    selection->setSelectedProducts({CObjPointer<CProduct>(wall.get()), CObjPointer<CProduct>(camera.get())});
    m_panel->switchToKind(4);
    EXPECT_EQ(options.exportSource(), CBaseExporter::SOURCE_CURRENT_STOREY);
    EXPECT_TRUE(options.isExportSelectedSourceEnabled());
    options.setSourceChoice(IExport3DController::kSourceSelection);
    m_panel->switchToKind(4);
    EXPECT_EQ(options.exportSource(), CBaseExporter::SOURCE_SELECTION);
    EXPECT_TRUE(options.sourceGroup()->button(IExport3DController::kSourceSelection)->isEnabled());
}

// Each choice of the COLLADA up-axis popup is the axis the written document names.
TEST_F(ExportModelOptions, theChosenUpAxisIsTheOneTheDocumentNames) {
    IExport3DController options(nullptr, nullptr);
    auto* popup = options.findChild<QComboBox*>(QStringLiteral("daeUpAxis"));
    ASSERT_NE(popup, nullptr);
    const struct {
        const char* choice;
        const char* written;
    } cases[] = {{"Y Up", "Y_UP"}, {"Z Up", "Z_UP"}, {"X Up", "X_UP"}};
    ASSERT_EQ(popup->count(), int(std::size(cases)));
    // The document owns its project outright, as the window's export treats it.
    CProject* project = m_window->getProject();
    ASSERT_NE(project, nullptr);
    // With a count of zero, the CObjPointer handed to the writer below would be the first counted
    // owner, and its release could end the project while the document still uses it. The extra
    // reference keeps the count above zero through all three exports.
    if (project->getRefCount() == 0)
        project->addRef();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const int index = popup->findText(QString::fromUtf8(c.choice));
        ASSERT_GE(index, 0);
        popup->setCurrentIndex(index);
        emit popup->activated(index);
        unsigned axis = 9;
        options.getDaeOptions(nullptr, &axis);
        ASSERT_LE(axis, 2u);
        const std::string path = file(std::string("models/") + c.written + ".dae");
        // The getter's number is cast straight to the writer's enum, so the popup's axis values
        // and UpAxis must agree. A mismatch would show only in the written file, which is why it
        // is read back.
        CDaeExporter writer(CObjPointer<CProject>(project), path, CBaseExporter::SOURCE_PROJECT, 0,
                            CDaeExporter::UpAxis(axis), FORMAT_DAE);
        ASSERT_TRUE(writer.doExport(CBaseExporter::SOURCE_PROJECT));
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        std::smatch match;
        // smatch keeps iterators into the string it searched, so the text needs a named string
        // that is still alive when match[1] is read.
        const std::string document = text.str();
        ASSERT_TRUE(std::regex_search(document, match, std::regex("<up_axis>([A-Z_]+)</up_axis>")));
        EXPECT_EQ(match[1], c.written);
    }
    // The stored axis opens as its own choice.
    settings().APSetColladaExportUpAxis(CDaeExporter::UP_Z);
    IExport3DController reopened(nullptr, nullptr);
    EXPECT_EQ(reopened.findChild<QComboBox*>(QStringLiteral("daeUpAxis"))->currentText().toStdString(), "Z Up");
}

} // namespace
} // namespace quillotest

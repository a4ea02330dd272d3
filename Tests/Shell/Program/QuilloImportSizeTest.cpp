// Imported models land at their size and square to the plan in the running program, worked with
// the real pointer and keyboard through the X server. File > Import from File... with an OBJ's
// path typed into the panel's name field: a box of 2 x 1 x 0.5 m written in metres keeps the
// panel's metres, the same box written in centimetres (200 units long, larger than a house read in
// metres) is proposed in centimetres, and either lands 2 x 1 x 0.5 m, unturned. The centimetre box
// with metres picked by hand stands a hundred times too large, as every such import did before the
// panel proposed a unit: the screen then and after is kept under the build's test output, as
// Testing/Screenshots/imported-model-before.png and imported-model-after.png. A model imported
// while the 3D view looks away from where it lands is brought into the view's sight
// (imported-model-in-sight.png).
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CLight.h"
#include "Tests/Shell/Program/ModelProbes.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/TestScreenshots.h"
#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Support/SavedDocuments.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "importsize";
constexpr const char* kPanel = "Import 3D Object";

// The box, y up, its corners in `unit`s: 2 m along x, 0.5 m up, 1 m deep.
void writeBox(const std::filesystem::path& path, float unit) {
    const float x = 2.0f / unit, y = 0.5f / unit, z = 1.0f / unit;
    std::ofstream out(path);
    out << "o box\nv 0 0 0\nv " << x << " 0 0\nv " << x << " 0 " << z << "\nv 0 0 " << z << "\nv 0 " << y
        << " 0\nv " << x << ' ' << y << " 0\nv " << x << ' ' << y << ' ' << z << "\nv 0 " << y << ' ' << z << "\n"
        << "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
}

// A red box of 1 m beside a directional light (a sun) 1.5 m off its side, as a COLLADA file: z up,
// in metres, without normals.
void writeBoxBesideSun(const std::filesystem::path& path) {
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Z_UP</up_axis></asset>
  <library_lights>
    <light id="sun"><technique_common><directional><color>1 1 1</color></directional></technique_common></light>
  </library_lights>
  <library_effects>
    <effect id="red-effect"><profile_COMMON><technique sid="common"><lambert>
      <diffuse><color>0.8 0.1 0.1 1</color></diffuse>
    </lambert></technique></profile_COMMON></effect>
  </library_effects>
  <library_materials><material id="red"><instance_effect url="#red-effect"/></material></library_materials>
  <library_geometries>
    <geometry id="box"><mesh>
      <source id="box-positions">
        <float_array id="box-positions-array" count="24">0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1</float_array>
        <technique_common><accessor source="#box-positions-array" count="8" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common>
      </source>
      <vertices id="box-vertices"><input semantic="POSITION" source="#box-positions"/></vertices>
      <triangles material="red" count="12">
        <input semantic="VERTEX" source="#box-vertices" offset="0"/>
        <p>0 2 1 0 3 2 4 5 6 4 6 7 0 1 5 0 5 4 1 2 6 1 6 5 2 3 7 2 7 6 3 0 4 3 4 7</p>
      </triangles>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="box-node"><instance_geometry url="#box"><bind_material><technique_common>
        <instance_material symbol="red" target="#red"/>
      </technique_common></bind_material></instance_geometry></node>
      <node id="sun-node"><translate>2.5 0.5 0.5</translate><instance_light url="#sun"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// The pixels of `frame` on the screen that are white, as a plain glow is; the sky's haze is greyer.
int whitePixels(const QImage& screen, const QRect& frame) {
    int count = 0;
    for (int y = std::max(frame.top(), 0); y <= std::min(frame.bottom(), screen.height() - 1); ++y)
        for (int x = std::max(frame.left(), 0); x <= std::min(frame.right(), screen.width() - 1); ++x) {
            const QRgb c = screen.pixel(x, y);
            count += qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250;
        }
    return count;
}

// Waits for a 3D frame after `drawn` whose pixels on the screen, as X shows them, hold more than
// 2,000 red ones inside `onScreen`; the red pixels of the last look, the screen and its pieces.
int waitForRedBox(Printed& printed, int drawn, const QRect& onScreen, QImage& shown,
                  std::vector<ReddishPiece>& pieces, QString& error) {
    int red = 0;
    printed.waitForDrawnFrameWhere("3d", drawn, [&] {
        shown = screenAsXwdReadsIt(&error);
        pieces = shown.isNull() ? std::vector<ReddishPiece>() : reddishPieces(shown, onScreen, 20);
        red = 0;
        for (const ReddishPiece& piece : pieces)
            red += piece.pixels;
        return red > 2000;
    });
    return red;
}

// The lights of the saved document's furniture, inside groups too, by kind.
std::vector<CLight::ELightType> savedLights(const std::string& path) {
    std::vector<CLight::ELightType> kinds;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return kinds;
    std::vector<const CSpatialStructure*> structures = {project.getCurrentBuildingStorey()};
    while (!structures.empty()) {
        const CSpatialStructure* structure = structures.back();
        structures.pop_back();
        for (const auto& product : structure->getProducts()) {
            if (const auto* group = dynamic_cast<const CSpatialStructure*>(product.get()))
                structures.push_back(group);
            if (const auto* furniture = dynamic_cast<const CFurniture*>(product.get()))
                for (size_t i = 0; i < furniture->getLightsCount(); ++i)
                    kinds.push_back(furniture->getLightAt(i)->getType());
        }
    }
    return kinds;
}

// What the saved document holds of its furniture. Its model's mesh stays in the program's home,
// so the size is read as the program stored it: the plan bounds give the width and depth, and the
// mesh's scale (the unit its file units were read in) with the file's 50 units up gives the height.
struct Piece {
    size_t count = 0;
    float planWidth = 0, planDepth = 0, meshScale = 0, roll = 0;
};

Piece saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Piece piece;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return piece;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* furniture = dynamic_cast<CFurniture*>(product.get())) {
            ++piece.count;
            piece.roll = furniture->getRoll();
            furniture->setStateFlags(CProduct::SF_2DBoundInvalid);
            furniture->updateBoundBoxIfInvalid();
            const CXRect bound = furniture->getCached2DBound();
            piece.planWidth = bound.size.width;
            piece.planDepth = bound.size.height;
            if (const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item && item->is3D())
                        piece.meshScale = static_cast<const CRepresentItem3D*>(item.get())->getScale().x;
        }
    return piece;
}

class QuilloImportSize : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = ((m_folder.path() / kTitle) += ".qlzd").string();
        {
            CProject project(nullptr);
            showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
            // The 3D view looks north-east across the plan, where an import lands: the model stays
            // square to the plan all the same.
            if (CViewContext* context = project.getViewContext(MODEL_VIEW))
                context->setCameraPositionAndOrientation(
                    Ogre::Vector3(-5.0f, -5.0f, 2.5f), Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Z) *
                                                           Ogre::Quaternion(Ogre::Degree(15), Ogre::Vector3::UNIT_Y));
            ASSERT_FALSE(writeZippedDocument(project, m_path).empty());
        }
        int status = -1;
        const QString shot = QString::fromStdString((m_folder.path() / "shot.png").string());
        const QString output =
            runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(m_path)}, m_home, status);
        ASSERT_EQ(status, 0) << output.toStdString();
        m_fileMenu = frameOf(output, "menubar_File");
        ASSERT_FALSE(m_fileMenu.isEmpty()) << output.toStdString();
        m_view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2);
        // Typed into the panel: the folder's path has no capitals.
        m_models = std::filesystem::temp_directory_path() / ("quilloimportsize" + std::to_string(getpid()));
        std::filesystem::create_directories(m_models);
        writeBox(m_models / "metres.obj", 1.0f);
        writeBox(m_models / "centimetres.obj", 0.01f);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_models, ignored);
    }

    // Opens the panel from the menu; false, with a failure, when it did not open.
    bool openPanel(Printed& printed) {
        printed.mark();
        EXPECT_TRUE(clickXPointer(m_window.x + m_fileMenu.center().x(), m_window.y + m_fileMenu.center().y()));
        const QRect item = printed.rect("menuitem import3DObject");
        EXPECT_FALSE(item.isEmpty()) << printed.all().toStdString();
        if (item.isEmpty())
            return false;
        EXPECT_TRUE(clickXPointer(item.center().x(), item.center().y()));
        m_name = printed.rect("ImportPanel/fileNameEdit");
        m_format = printed.rect("ImportPanel/ImportFileType");
        XWindowFrame panel;
        const bool shown = !m_name.isEmpty() && !m_format.isEmpty() && findXWindow(kPanel, 10000, panel);
        EXPECT_TRUE(shown) << printed.all().toStdString();
        return shown;
    }

    // Metres picked in the units popup, which the format "Wavefront OBJ" (the seventh) shows.
    void pickMetres(Printed& printed) {
        printed.mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_format, 6, kPanel));
        const QRect units = printed.rect("ImportPanel/ImportModelUnits");
        ASSERT_FALSE(units.isEmpty()) << printed.all().toStdString();
        // The units' third item is metres.
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(units, 2, kPanel));
    }

    // Types the model's path into the panel's name field, key by key and without Return; the unit
    // the panel then shows, as its units field's text. The field shows with the OBJ options, when
    // the format was picked or, at the latest, once the name ends in ".obj"; the panel is printed
    // again as they show.
    std::string nameModel(Printed& printed, const std::string& model) {
        typeModelPath(model);
        QStringList field;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !(field = printed.latest("ImportPanel/ImportModelUnitsText")).isEmpty(); }, 20000));
        const QString text = field.mid(4).join(' ');
        return text.startsWith("text=") ? text.mid(5).toStdString() : "no units field: " + printed.all().toStdString();
    }

    // Types the model's path into the panel's name field over what it held, key by key.
    void typeModelPath(const std::string& model) {
        EXPECT_TRUE(clickXPointer(m_name.center().x(), m_name.center().y()));
        QTest::qWait(300);
        EXPECT_TRUE(playInWindow(kPanel, {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                                 10000));
        std::vector<std::string> keys;
        for (const char c : (m_models / model).string())
            keys.push_back(c == '/' ? "slash" : c == '.' ? "period" : std::string(1, c));
        pressKeysInWindow(keys, kPanel);
    }

    // Return in the name field imports; OK in the type dialog puts the model into the plan. The
    // screen once the 3D view has drawn a frame after the OK, which the model is in.
    QImage importAndPlace(Printed& printed) {
        printed.mark();
        pressKeysInWindow({"Return"}, kPanel);
        const QRect ok = printed.rect("TypeAndRepresentation/TnROK", 30000);
        EXPECT_FALSE(ok.isEmpty()) << printed.all().toStdString();
        if (ok.isEmpty())
            return QImage();
        const int drawn = printed.framesDrawn("3d");
        EXPECT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
        XWindowFrame dialog;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !findXWindow("Type & Representation", 0, dialog); }, 10000));
        EXPECT_TRUE(printed.waitForFrameDrawn("3d", drawn));
        return screenIn(QRect(m_window.x, m_window.y, m_window.width, m_window.height));
    }

    TemporaryFolder m_folder, m_home;
    std::string m_path;
    std::filesystem::path m_models;
    QRect m_fileMenu, m_name, m_format, m_view3D;
    XWindowFrame m_window;
};

// One box, written in `written` metres a unit and read in `read` metres a unit: `read / written`
// times 2 x 1 m in the plan, unturned, and as many times 0.5 m high.
void expectBox(const Piece& piece, float written, float read) {
    const float times = read / written;
    EXPECT_EQ(piece.count, 1u);
    EXPECT_NEAR(piece.planWidth, 2.0f * times, 1e-3f * times);
    EXPECT_NEAR(piece.planDepth, 1.0f * times, 1e-3f * times);
    EXPECT_NEAR(piece.meshScale, read, 1e-6f);
    EXPECT_NEAR(0.5f / written * piece.meshScale, 0.5f * times, 1e-3f * times) << "high";
    EXPECT_NEAR(piece.roll, 0.0f, 1e-4f) << "square to the plan";
}

TEST_F(QuilloImportSize, objBoxesInMetresAndInCentimetresLandAtTheirSizeSquareToThePlan) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, m_home, m_path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
    ASSERT_EQ(saveAndRead(m_path).count, 0u);

    const struct {
        const char* model;
        // Metres picked by hand before the file is named.
        bool metresPicked;
        const char* unitShown;
        float written, read;
        const char* picture;
    } imports[] = {
        {"centimetres.obj", true, "1 m", 0.01f, 1.0f, "imported-model-before"},
        {"centimetres.obj", false, "1 cm", 0.01f, 0.01f, "imported-model-after"},
        {"metres.obj", false, "1 m", 1.0f, 1.0f, nullptr},
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(std::string(c.model) + (c.metresPicked ? " with metres picked" : ""));
        ASSERT_TRUE(openPanel(printed));
        if (c.metresPicked) {
            ASSERT_NO_FATAL_FAILURE(pickMetres(printed));
        }
        EXPECT_EQ(nameModel(printed, c.model), c.unitShown);
        const QImage shown = importAndPlace(printed);
        expectBox(saveAndRead(m_path), c.written, c.read);
        if (c.picture)
            keepScreenshot(shown, c.picture);
        ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
        ASSERT_EQ(saveAndRead(m_path).count, 0u) << "undone";
    }
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// A red box imported into a document whose 3D view looks away from the plan's middle, where an
// import lands, shows on the 3D view as X shows it once the type dialog's OK places it, with no
// other command; a second one lands beside it and shows too.
TEST_F(QuilloImportSize, anImportedModelShowsInTheThreeDViewWithoutAnotherCommand) {
    ASSERT_GT(m_view3D.width(), 200);
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        // Standing at the plan's middle, looking to the south-west up into the sky: no floor in
        // sight, wherever on it a model lands.
        if (CViewContext* context = project.getViewContext(MODEL_VIEW))
            context->setCameraPositionAndOrientation(Ogre::Vector3(0.0f, 0.0f, 1.65f),
                                                     Ogre::Quaternion(Ogre::Degree(225), Ogre::Vector3::UNIT_Z) *
                                                         Ogre::Quaternion(Ogre::Degree(-45), Ogre::Vector3::UNIT_Y));
        ASSERT_FALSE(writeZippedDocument(project, m_path).empty());
    }
    writeBox(m_models / "red.obj", 1.0f);
    {
        const std::string box = contentsOf((m_models / "red.obj").string());
        std::ofstream(m_models / "red.obj") << "mtllib red.mtl\nusemtl red\n" << box;
        std::ofstream(m_models / "red.mtl") << "newmtl red\nKa 0.8 0.1 0.1\nKd 0.8 0.1 0.1\n";
    }
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, m_home, m_path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
    const QRect onScreen = m_view3D.translated(m_window.x, m_window.y);
    QString error;
    EXPECT_TRUE(reddishPieces(screenAsXwdReadsIt(&error), onScreen, 20).empty()) << "nothing red before";

    for (const size_t models : {1u, 2u}) {
        SCOPED_TRACE(models);
        ASSERT_TRUE(openPanel(printed));
        EXPECT_EQ(nameModel(printed, "red.obj"), "1 m");
        const int drawn = printed.framesDrawn("3d");
        importAndPlace(printed);
        ASSERT_EQ(saveAndRead(m_path).count, models);
        std::vector<ReddishPiece> pieces;
        QImage shown;
        const int pixels = waitForRedBox(printed, drawn, onScreen, shown, pieces, error);
        EXPECT_GT(pixels, 2000) << "the red box on the 3D view: " << describe(pieces) << error.toStdString();
        if (models == 1)
            keepScreenshot(screenIn(QRect(m_window.x, m_window.y, m_window.width, m_window.height)),
                           "imported-model-in-sight");
    }
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// A COLLADA model with a directional light imported through the panel: the box shows on the 3D
// view as X shows it and keeps the light, and no glow of the light stands beside it as a white
// square, as the light's default glow once did (directional-light-import.png).
TEST_F(QuilloImportSize, aDirectionalLightFromAFileDrawsNoGlowBesideTheModel) {
    ASSERT_GT(m_view3D.width(), 200);
    writeBoxBesideSun(m_models / "sun.dae");
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, m_home, m_path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
    const QRect onScreen = m_view3D.translated(m_window.x, m_window.y);
    QString error;
    const int whiteBefore = whitePixels(screenAsXwdReadsIt(&error), onScreen);

    ASSERT_TRUE(openPanel(printed));
    typeModelPath("sun.dae");
    // A COLLADA scene is placed as it comes, without the type dialog.
    const int drawn = printed.framesDrawn("3d");
    pressKeysInWindow({"Return"}, kPanel);
    std::vector<ReddishPiece> pieces;
    QImage shown;
    const int red = waitForRedBox(printed, drawn, onScreen, shown, pieces, error);
    ASSERT_GT(red, 2000) << "the red box on the 3D view: " << describe(pieces) << error.toStdString();
    keepScreenshot(screenIn(QRect(m_window.x, m_window.y, m_window.width, m_window.height)), "directional-light-import");
    EXPECT_LE(whitePixels(shown, onScreen), whiteBefore + 50) << "a white square; white before: " << whiteBefore;
    saveInWindow(kTitle, m_path);
    EXPECT_EQ(savedLights(m_path), std::vector<CLight::ELightType>{CLight::ELT_Directional});
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest

// A picture file dragged from another program onto a wall in the 3D view of the running program
// and dropped "As material": the side under the pointer is painted with it (read back from the
// screen), the saved document holds the new material with its texture, and Ctrl+Z and Ctrl+Shift+Z
// give back the documents saved before and after the drop.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "materialdrop";
constexpr const char* kWhite = "{fe931f07-f9cf-3740-84ab-6f546136e565}";

// A white wall from (0, 4) to (5, 4), 2.5 m high; only the 3D view shows, the eye 3 m in front of
// its middle looking north at it.
std::string writeWhiteWall(const TemporaryFolder& folder) {
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 4, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(5, 4), false);
    for (unsigned slot = 0; slot < wall->getMaterialNamesCount(); ++slot)
        wall->setMaterialNameAt(slot, kWhite);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation({2.5f, 1.0f, 1.25f},
                                                 Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    return writeZippedDocument(project, path);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a saved document holds: the wall's side materials, the script and texture of a side that
// is no longer white, and the project without the session.
struct Saved {
    std::vector<std::string> sides;
    std::string painted, script, texture, project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (product && product->getClassId() == ECI_Wall) {
            const auto* wall = static_cast<const CWall*>(product.get());
            for (unsigned slot = 0; slot < wall->getMaterialNamesCount(); ++slot) {
                saved.sides.push_back(wall->getMaterialNameAt(slot));
                if (saved.sides.back() != kWhite)
                    saved.painted = saved.sides.back();
            }
        }
    if (!saved.painted.empty()) {
        std::string file;
        if (CResourceLocator::getResourceLocation(CResourceLocator::MaterialScripts, saved.painted + ".zelk_material",
                                                  &file, CResourceLocator::SilentMiss))
            saved.script = fileText(file);
        std::smatch texture;
        if (std::regex_search(saved.script, texture, std::regex("texture \"?([^\"\\s]+)")) &&
            CResourceLocator::getResourceLocation(CResourceLocator::Textures, texture[1], &file,
                                                  CResourceLocator::SilentMiss))
            saved.texture = file;
    }
    saved.project = documentWithoutSession(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

// Pixels of the dropped magenta within the frame, every other one.
int magentaPixels(const QRect& frame) {
    const QImage shown = screenIn(frame);
    int count = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            const QRgb p = shown.pixel(x, y);
            count += qRed(p) > qGreen(p) + 70 && qBlue(p) > qGreen(p) + 70;
        }
    return count;
}

TEST(QuilloMaterialDrop, aPngDroppedOnAWallAsMaterialPaintsItsSideAndUndoesInOneStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeWhiteWall(folder);
    ASSERT_FALSE(path.empty());
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(220, 20, 220));
    const std::string dropped = (folder.path() / "magenta.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(dropped)));

    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2);
    ASSERT_GT(view3D.width(), 200) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QRect screen3D = view3D.translated(window.x, window.y);
    ASSERT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    const int magentaBefore = magentaPixels(screen3D);
    const Saved before = saveAndRead(path);
    ASSERT_TRUE(before.painted.empty()) << "a white wall at the start";
    ASSERT_FALSE(before.sides.empty());

    // The peer stands in a lower corner away from the view's middle, where the wall is.
    const QPoint onWall = screen3D.center();
    const QPoint source(onWall.x() > 640 ? 40 : 1240, 980);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QUILLO_DRAG_PEER, {QString::number(source.x() - 24), QString::number(source.y() - 24),
                                  QString::fromStdString(dropped)});
    XWindowFrame shown;
    ASSERT_TRUE(findXWindow("Drag Peer", 10000, shown)) << peer.readAll().toStdString();
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(dragXPointer(source, onWall));
    // The program asks how the picture is to be taken; its third button is "As material". The
    // question is printed once the toolkit has laid it out, which may be before X shows it: the
    // click waits for its window.
    XWindowFrame question;
    ASSERT_TRUE(findXWindow("How do you want to import picture?", 20000, question)) << printed.all().toStdString();
    const QRect asMaterial = printed.rect("dialog/alertbutton2");
    ASSERT_FALSE(asMaterial.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(asMaterial.center().x(), asMaterial.center().y()));
    QString peerSaid;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            peerSaid += QString::fromUtf8(peer.readAll());
            return peerSaid.contains("dropped") || peerSaid.contains("refused");
        },
        10000));
    peer.closeWriteChannel();
    EXPECT_TRUE(peer.waitForFinished(5000)) << peerSaid.toStdString();

    EXPECT_TRUE(waitFor([&] { return magentaPixels(screen3D) > magentaBefore + 500; }))
        << "the side facing the eye is drawn in the dropped picture";
    const Saved after = saveAndRead(path);
    ASSERT_FALSE(after.painted.empty()) << process.readAll().toStdString();
    int painted = 0;
    for (const std::string& side : after.sides)
        painted += side == after.painted;
    EXPECT_EQ(painted, 1) << "one side only";
    EXPECT_NE(after.script.find("texture_unit"), std::string::npos) << "the document holds the material's script";
    EXPECT_FALSE(after.texture.empty()) << "and its texture\n" << after.script;
    if (!after.texture.empty()) {
        const QImage texture(QString::fromStdString(after.texture));
        ASSERT_FALSE(texture.isNull());
        const QRgb middle = texture.pixel(texture.width() / 2, texture.height() / 2);
        EXPECT_TRUE(qRed(middle) > 180 && qGreen(middle) < 60 && qBlue(middle) > 180) << "the dropped picture";
    }
    EXPECT_NE(firstDifference(after.project, before.project), "");

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_TRUE(waitFor([&] { return magentaPixels(screen3D) <= magentaBefore + 50; })) << "undone, white again";
    const Saved undone = saveAndRead(path);
    EXPECT_TRUE(undone.painted.empty());
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(redone.painted, after.painted);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest

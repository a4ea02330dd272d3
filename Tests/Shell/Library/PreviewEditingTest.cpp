/*
 * Drives the preview editing dialog and the small project behind it the way a user would, with the
 * 3D engine running. The dialog blocks in its own event loop, so button presses and keys are
 * queued before it is shown, and the tests then read its answer and the name of the saved picture.
 * A picture is rendered, its drawn pixels are made opaque, and the result is loaded back from disk
 * and checked. The project is also tested alone, with readable and unreadable product documents.
 */
#include "UI/Qt/Inspector/I3DPreviewEditingController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/View3D/CollisionRoom.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryPreviewProject.h"

#include <OgreMeshManager.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I3DPreviewEditingController;
using quillo::ILibraryPreviewProject;

const std::string kTwoChairsDocument =
    "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"2\"><_0 class=\"Furniture\" "
    "customName=\"One\"/><_1 class=\"Furniture\" customName=\"Two\"/></products></Document>";

// Takes the length from the string, so an empty text becomes data of zero bytes, one of the
// damaged documents tried below.
std::shared_ptr<CXData> dataOf(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

// Answers 0 both for an empty structure and for a missing one, so a count of 0 says most after a
// higher count was seen.
size_t productCount(CProject* project) {
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(MODEL_VIEW);
    return structure ? structure->getProducts().size() : 0;
}

TEST(PreviewEditingPicture, everyPixelWithSomeAlphaBecomesOpaque) {
    // ARGB32 keeps colours without multiplying them by alpha. In a premultiplied format the pixel
    // with alpha 1 would lose its colour to rounding and the comparison below would fail.
    QImage image(4, 1, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(10, 20, 30, 0), qRgba(10, 20, 30, 1), qRgba(200, 100, 50, 128),
                           qRgba(1, 2, 3, 255)};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, pixels[x]);
    I3DPreviewEditingController::makeDrawnPixelsOpaque(image);
    // Alpha 0 means nothing was drawn there and has to stay. Alpha 1 already counts as drawn and
    // becomes 255 with its colour unchanged.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    for (int x = 1; x < 4; ++x) {
        EXPECT_EQ(qAlpha(image.pixel(x, 0)), 255) << x;
        EXPECT_EQ(image.pixel(x, 0) & 0xffffff, pixels[x] & 0xffffff) << x;
    }
}

class PreviewEditing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shellEngineStarted()); }
    // Presses the dialog's button of that role once its window runs.
    static void pressLater(I3DPreviewEditingController& dialog, QDialogButtonBox::StandardButton which) {
        QTimer::singleShot(0, &dialog, [&dialog, which] {
            dialog.findChild<QDialogButtonBox*>()->button(which)->click();
        });
    }
};

TEST_F(PreviewEditing, cancelEscapeAndCloseAnswerOneWithNoPicture) {
    // Way 0 is the Cancel button, 1 the Escape key and 2 closing the window. All three must answer
    // 1 and leave the file name empty.
    for (int way = 0; way < 3; ++way) {
        I3DPreviewEditingController dialog("");
        QTimer::singleShot(0, &dialog, [&dialog, way] {
            if (way == 0)
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            else if (way == 1)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        EXPECT_EQ(dialog.showDialog(), 1) << way;
        EXPECT_TRUE(dialog.getSavedPreviewFilename().empty()) << way;
    }
}

TEST_F(PreviewEditing, okSavesAnOpaqueObjectOnATransparentBackground) {
    // The mesh is registered in the engine under this name, which the furniture refers to, and it
    // is removed by the same name at the end.
    Ogre::MeshPtr mesh = makeBoxMesh("previewEditingBox.mesh", {0, 0, 0}, {0.6f, 0.6f, 0.9f});
    std::string saved;
    {
        I3DPreviewEditingController dialog("");
        CProject* project = dialog.preview()->getProject();
        ASSERT_NE(project, nullptr);
        CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(MODEL_VIEW);
        ASSERT_NE(structure, nullptr);
        CObjPointer<CFurniture> box = CFurniture::createImpl(structure, "previewEditingBox.mesh", mesh, CPlacement(),
                                                             "chair.svg", 1.0f, false);
        structure->insertProduct(box.get(), nullptr);
        CView3DResourcer* controller = dialog.preview()->getPreviewController();
        ASSERT_NE(controller, nullptr);
        // The camera is placed around the box before the dialog runs, so that the object covers
        // the middle of the picture and leaves the corner free. The pixel checks below rely on
        // that.
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(box.get()), EPA_Front);
        controller->resetPreviewCamera();
        // What a loaded object is framed with: the empty background stays transparent.
        dialog.preview()->setDrawingState(I3DPreviewEditingController::kObjectDrawingState);
        pressLater(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(dialog.showDialog(), 0);
        saved = dialog.getSavedPreviewFilename();
        // Gives up the test's hold on the furniture while the dialog and its project still exist.
        // The block then ends the dialog before the mesh is taken away.
        box = CObjPointer<CFurniture>();
    }
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("/preview"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 4), ".png");
    QImage picture(QString::fromStdString(saved));
    ASSERT_FALSE(picture.isNull());
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the background stays transparent";
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Half transparent edge pixels from drawing must be gone as well, so each pixel is
            // either fully clear or fully opaque.
            const int alpha = qAlpha(picture.pixel(x, y));
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << " " << alpha;
        }
    QFile::remove(QString::fromStdString(saved));
    // The engine lock is held while the mesh is released. The test's own reference goes first,
    // then the manager's entry.
    CXOgreLockGuard lock;
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove("previewEditingBox.mesh", "General");
}

TEST_F(PreviewEditing, aReadableDocumentReplacesTheProductsADamagedOneLeavesThem) {
    CObjPointer<CProject> project = ILibraryPreviewProject::create(true);
    ASSERT_TRUE(ILibraryPreviewProject::insertProductsData(project.get(), nullptr, dataOf(kTwoChairsDocument)));
    EXPECT_EQ(productCount(project.get()), 2u);
    // Four kinds of unusable data: empty, cut off, only the start of a zip signature, and
    // well-formed but without a product. The last one is refused too, so it does not empty the
    // project.
    for (const std::string& damaged :
         {std::string(), std::string("<Document"), std::string("PK\x03\x04 not a zip"),
          std::string("<Document serializeVersion=\"280\"><products count=\"0\"/></Document>")})
        EXPECT_FALSE(ILibraryPreviewProject::insertProductsData(project.get(), nullptr, dataOf(damaged))) << damaged;
    EXPECT_EQ(productCount(project.get()), 2u);
    ILibraryPreviewProject::clear(project.get(), nullptr);
    EXPECT_EQ(productCount(project.get()), 0u);
    // The project is ended explicitly, after its products were cleared, and not left to the
    // pointer alone.
    project->destroy();
}

} // namespace
} // namespace quillotest

// The material sheets' two costs. One diffuse-colour change in the material editor, from the
// colour to the preview repainted, next to setting the pass colour and one bare render of the same
// scene from the same camera. A texture category of 500 PNGs of 512 x 512 pixels: the time to the
// first painted grid, next to decoding only the thumbnails that grid shows. Needs an X server.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/Materials/IBaseMaterialEditorController.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Materials/IMaterialEditorController.h"
#include "UI/Qt/Materials/ITextureCatalog.h"
#include "UI/Qt/Materials/ITextureCatalogModel.h"
#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"

#include <Ogre.h>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillo::IMaterialEditorController;

// Engine fixture shared by the four benchmarks through environment(). Each of them tests started
// before it makes any widget or asks for a material, and skips with a message when it is false.
struct Environment : quillobench::BenchEngine {
    Environment() : BenchEngine("quillo-material-sheets-bench", "MaterialSheetsBench") {}
};

Environment& environment() {
    return quillobench::sharedFixture<Environment>();
}

// A shipped paint made editable for the run (the home is a temporary one).
std::string editablePaint() {
    // Both the organizer and the paint may be null; either way the result is an empty string,
    // which Editor takes as "no sheet".
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    const Ogre::MaterialPtr paint = organizer ? organizer->getMaterialByName("Matte paint/White") : Ogre::MaterialPtr();
    if (!paint)
        return std::string();
    CMaterialAttributes attributes = CMaterialAttributes::get(paint.get());
    // Only the read-only bit is cleared and the other flags stay as they were. The change is made
    // on a local object, so set() has to put it back on the material.
    attributes.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(paint.get(), attributes);
    return paint->getName();
}

// An open material sheet on the editable paint. When no paint was found, sheet stays null, so a
// benchmark must test it before use.
struct Editor {
    Editor() {
        const std::string id = editablePaint();
        if (id.empty())
            return;
        sheet = std::make_unique<IMaterialEditorController>(id, "Matte paint/White", nullptr, false, false);
        sheet->show();
        // Let the show and the layout events run, then paint once, so that the cost of opening the
        // sheet falls before the timed loop.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        sheet->materialView()->repaint();
    }
    // The sheet is rejected while it is still alive; the unique_ptr deletes it only after this
    // body has run.
    ~Editor() {
        if (sheet)
            sheet->reject();
    }
    std::unique_ptr<IMaterialEditorController> sheet;
};

// Odd steps give red, even steps blue: step 1 is (230, 20, 20), step 2 is (20, 20, 230). Two steps
// in a row never ask for the same colour, so each iteration makes a real change.
QColor colourOf(int step) { return step % 2 ? QColor(230, 20, 20) : QColor(20, 20, 230); }

void BM_DiffuseChangeToRepaintedPreview(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Editor editor;
    if (!editor.sheet) {
        state.SkipWithError("no paint to edit");
        return;
    }
    quillo::ILibrary3DPreview* view = editor.sheet->materialView();
    // Taken after the sheet has opened, so the renders of the opening are not counted against the
    // iterations.
    const int before = view->getRenderCount();
    int step = 0;
    for (auto _ : state) {
        // The change goes in through the sheet's own colour setter. repaint() then paints before
        // it returns, unlike update(), so the iteration ends with the picture drawn.
        editor.sheet->setColor(IMaterialEditorController::kDiffuse, colourOf(++step));
        view->repaint();
    }
    // One render for each change is the rule: 200 iterations must raise the count by exactly 200.
    // Fewer would mean that some repaints showed an old picture, more that a change was drawn
    // twice, and the time would not be that of one change.
    if (view->getRenderCount() - before != int(state.iterations()))
        state.SkipWithError("a change did not render");
}

// The yardstick for the benchmark above: the sheet is open here too, but the colour goes straight
// to the Ogre pass and the scene is rendered off the widget, without the sheet's own work.
void BM_PassColourAndBareRender(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Editor editor;
    if (!editor.sheet) {
        state.SkipWithError("no paint to edit");
        return;
    }
    quillo::ILibrary3DPreview* view = editor.sheet->materialView();
    CView3DResourcer* controller = view->getPreviewController();
    const Ogre::MaterialPtr material = quillo::IBaseMaterialEditorController::previewMaterial();
    if (!controller || !material) {
        state.SkipWithError("no preview");
        return;
    }
    // A second camera on the preview's project renders the picture. It takes the derived position
    // and orientation of the preview's camera, which include those of the parent nodes, so both
    // look at the scene from the same place.
    CWalkman walkman(view->getProject(), false);
    Ogre::Camera* source = controller->getViewCamera();
    Ogre::SceneNode* node = walkman.getWalkmanCamera()->getParentSceneNode();
    node->setPosition(source->getDerivedPosition());
    node->setOrientation(source->getDerivedOrientation());
    // Device pixels, not Qt's logical ones: on a screen scaled by 2, a view of 200 x 200 has 400 x
    // 400 pixels to fill.
    const QSize size = view->devicePixelSize();
    // Declared outside the loop, so that its storage can be used again from one iteration to the
    // next.
    std::vector<unsigned char> pixels;
    int step = 0;
    for (auto _ : state) {
        const QColor colour = colourOf(++step);
        {
            // The lock is held for the colour change only; the inner braces release it before the
            // screenshot starts.
            CXOgreLockGuard lock;
            material->getTechnique(0)->getPass(0)->setDiffuse(
                Ogre::ColourValue(float(colour.redF()), float(colour.greenF()), float(colour.blueF())));
        }
        // The vertical field of view is handed over in radians and, with the size, decides what
        // the picture covers; both must match the preview for the two times to compare.
        if (!walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, size.width(), size.height(),
                                               source->getFOVy().valueRadians(),
                                               quillo::IBaseMaterialEditorController::kPreviewDrawingState, EWF_None,
                                               nullptr)) {
            // After SkipWithError the loop must be left by hand, hence the break.
            state.SkipWithError("the render failed");
            break;
        }
    }
}

constexpr int kTextures = 500;
const char* const kCategory = "BenchTextures";

// 500 different 512 x 512 pictures in a user texture category, made once.
std::string textureFolder() {
    // The static is set by a lambda that runs on the first call only. Later calls return the path
    // without writing a file, so the benchmarks can call this freely before their loops.
    static const std::string folder = [] {
        const std::string path = CResourceLocator::constructUserPath(CResourceLocator::Textures, kCategory);
        std::filesystem::create_directories(path);
        QImage picture(512, 512, QImage::Format_RGB32);
        for (int i = 0; i < kTextures; ++i) {
            for (int y = 0; y < 512; ++y) {
                // Format_RGB32 stores each pixel as one 32-bit value, which is what allows the row
                // to be written as QRgb.
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                // The mask keeps each channel within 0 to 255. For picture 3, the pixel x = 10, y
                // = 4 gets red 13, green 15 and blue 14 + 21 = 35; at x = 300, red wraps from 303
                // to 47.
                for (int x = 0; x < 512; ++x)
                    line[x] = qRgb((x + i) & 255, (y * 3 + i) & 255, ((x ^ y) + 7 * i) & 255);
            }
            // The names run from tex0.png to tex499.png; BM_DecodingTheVisibleThumbnails builds
            // the same names again to open the files.
            picture.save(QString::fromStdString(path + "/tex" + std::to_string(i) + ".png"), "PNG");
        }
        return path;
    }();
    return folder;
}

// A shown catalog of a fixed size. Both texture benchmarks use it, so their grids have the same
// room for cells.
struct Catalog {
    Catalog() {
        catalog.resize(480, 360);
        catalog.show();
        QApplication::processEvents();
    }
    quillo::ITextureCatalog catalog;
};

void BM_TextureCategoryFirstPaintedGrid(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    // Called for its effect: the files must be on disk before the category is opened, and writing
    // them must not be timed.
    textureFolder();
    Catalog shown;
    int decoded = 0;
    for (auto _ : state) {
        shown.catalog.changeByCategory(kCategory);
        // The grid lays its cells out on the next pass of the event loop, then paints them.
        QApplication::processEvents();
        shown.catalog.viewport()->repaint();
        // Read in each iteration, but the last value is the one reported.
        decoded = shown.catalog.textureModel()->decodedCount();
    }
    // A time counts only if the grid knows all 500 textures and has decoded at least one;
    // otherwise an empty grid would pass for a fast one.
    if (shown.catalog.textureCount() != kTextures || decoded == 0) {
        state.SkipWithError("the category did not fill");
    }
    state.counters["decoded"] = decoded;
}

void BM_DecodingTheVisibleThumbnails(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const std::string folder = textureFolder();
    Catalog shown;
    // The category is opened, laid out and painted once, untimed, because the cell rectangles
    // asked for below exist only after the layout.
    shown.catalog.changeByCategory(kCategory);
    QApplication::processEvents();
    shown.catalog.viewport()->repaint();
    // The cells the viewport shows, wholly or in part.
    int visible = 0;
    // visualRect() is in viewport coordinates, so it can be compared with the viewport's own
    // rectangle. Each cell that meets it adds 1, even when only its edge shows.
    for (int row = 0; row < shown.catalog.textureCount(); ++row)
        visible += shown.catalog.visualRect(shown.catalog.model()->index(row, 0)).intersects(shown.catalog.viewport()->rect());
    const int side = shown.catalog.getThumbSize();
    // The first files by number stand for the visible ones; all are 512 x 512, so which of them
    // are read matters little. They are decoded one after the other on this thread.
    for (auto _ : state)
        for (int i = 0; i < visible; ++i) {
            QImageReader reader(QString::fromStdString(folder + "/tex" + std::to_string(i) + ".png"));
            // size() comes from the file's header, before any decoding. The target must be set
            // before read(), which then returns the small picture: 512 x 512 with a side of 128
            // gives 128 x 128.
            reader.setScaledSize(reader.size().scaled(QSize(side, side), Qt::KeepAspectRatio));
            benchmark::DoNotOptimize(reader.read());
        }
    state.counters["decoded"] = visible;
}

// Registered in pairs, each measured path followed by its yardstick, so that the two times stand
// next to each other in the report.
BENCHMARK(BM_DiffuseChangeToRepaintedPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassColourAndBareRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureCategoryFirstPaintedGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodingTheVisibleThumbnails)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();

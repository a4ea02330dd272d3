// A home of 400 walls, 100 rooms and 200 pieces sharing one small OBJ model read into a project,
// next to TinyXML parsing the same "Home.xml" plus the same walls created through the command
// object alone; and homes of 1,000 to 100,000 walls. Needs an X server: the environment starts
// the engine.
#include "bench/BenchGlobals.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CWall.h"
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace zelkcore;

struct Environment : quillobench::BenchGlobals {
    std::filesystem::path folder;
    std::string xml;
    // The same home's walls, rooms or pieces alone.
    std::string parts[3];

    Environment() {
        folder = std::filesystem::path(home.path()) / "home";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "box.obj") << "v 0 0 0\nv 50 0 0\nv 50 0 40\nv 0 0 40\nv 0 90 0\nv 50 90 0\n"
                                             "v 50 90 40\nv 0 90 40\nf 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\n"
                                             "f 2 6 7 3\nf 3 7 8 4\nf 5 1 4 8\n";
        std::ostringstream out, walls, rooms, pieces;
        const char* level = "<home><level id='a' elevation='0' height='250'/>";
        // 100 rooms of 4 walls each, in a grid of 10 by 10 squares of 3 m.
        for (int i = 0; i < 100; ++i) {
            const int x = (i % 10) * 300, y = (i / 10) * 300;
            const int xs[] = {x, x + 300, x + 300, x}, ys[] = {y, y, y + 300, y + 300};
            for (int k = 0; k < 4; ++k)
                walls << "<wall id='w" << i << "_" << k << "' level='a' xStart='" << xs[k] << "' yStart='" << ys[k]
                      << "' xEnd='" << xs[(k + 1) % 4] << "' yEnd='" << ys[(k + 1) % 4] << "' thickness='10'/>";
            rooms << "<room level='a' name='Room " << i << "'>";
            for (int k = 0; k < 4; ++k)
                rooms << "<point x='" << xs[k] << "' y='" << ys[k] << "'/>";
            rooms << "</room>";
            for (int k = 0; k < 2; ++k)
                pieces << "<pieceOfFurniture level='a' model='box.obj' x='" << x + 100 + 100 * k << "' y='" << y + 150
                       << "' width='50' depth='40' height='90' color='FF336699'/>";
        }
        xml = std::string(level) + walls.str() + rooms.str() + pieces.str() + "</home>";
        parts[0] = std::string(level) + walls.str() + "</home>";
        parts[1] = std::string(level) + rooms.str() + "</home>";
        parts[2] = std::string(level) + pieces.str() + "</home>";
    }
    ~Environment() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_ImportHome(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        state.ResumeTiming();
        CSweetHome3DImporter importer("bench.sh3d");
        if (!importer.importHomeXmlText(project.get(), env.xml, env.folder.string(), {"box.obj"}))
            state.SkipWithError("the home was not read");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportHome)->Unit(benchmark::kMillisecond);

// Where the time goes: the walls (0), the rooms (1) or the pieces (2) of that home alone.
void BM_ImportHomePart(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        state.ResumeTiming();
        CSweetHome3DImporter importer("bench.sh3d");
        if (!importer.importHomeXmlText(project.get(), env.parts[state.range(0)], env.folder.string(), {"box.obj"}))
            state.SkipWithError("the home was not read");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportHomePart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Reads a home of walls alone into a new project once per iteration, then runs `after` on it,
// both timed; the project's making and ending are not.
void timeWallHome(benchmark::State& state, Environment& env, const std::string& home,
                  const std::function<void(CProject*)>& after) {
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        state.ResumeTiming();
        CSweetHome3DImporter importer("bench.sh3d");
        if (!importer.importHomeXmlText(project.get(), home, env.folder.string(), {}))
            state.SkipWithError("the home was not read");
        else if (after)
            after(project.get());
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// A home of only walls, by their number: squares of four walls 3 m wide, 1 m apart, each its own
// room, the file's order row by row.
std::string squaresHome(int walls) {
    const int rooms = walls / 4, side = int(std::ceil(std::sqrt(double(rooms))));
    std::ostringstream xml;
    xml << "<home><level id='a' elevation='0' height='250'/>";
    for (int i = 0; i < rooms; ++i) {
        const int x = (i % side) * 400, y = (i / side) * 400;
        const int xs[] = {x, x + 300, x + 300, x}, ys[] = {y, y, y + 300, y + 300};
        for (int k = 0; k < 4; ++k)
            xml << "<wall id='w" << i << "_" << k << "' level='a' xStart='" << xs[k] << "' yStart='" << ys[k]
                << "' xEnd='" << xs[(k + 1) % 4] << "' yEnd='" << ys[(k + 1) % 4] << "' thickness='10'/>";
    }
    xml << "</home>";
    return xml.str();
}

// The import (joints, rooms, automatic floors and ceilings) should grow with the walls, not with
// their square.
void BM_ImportManyWalls(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    timeWallHome(state, env, squaresHome(int(state.range(0))), nullptr);
}
BENCHMARK(BM_ImportManyWalls)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A home of two levels whose lower one holds walls 3 m long, 40 cm apart, none touching another,
// read and then shown in an elevation view on the first of them: the view's outlines unite the
// outer contours of every wall of a storey. Should grow with the walls, not with their square.
void BM_OpenSeparateWalls(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const int walls = int(state.range(0));
    std::ostringstream xml;
    xml << "<home><level id='a' elevation='0' height='250'/><level id='b' elevation='250' height='250'/>"
           "<wall id='top' level='b' xStart='0' yStart='0' xEnd='500' yEnd='0' thickness='15'/>";
    // Rows of 500 walls 4 m apart, so that 100,000 stay within the plan's 1 km.
    for (int i = 0; i < walls; ++i) {
        const int x = (i % 500) * 40, y = (i / 500) * 400;
        xml << "<wall id='w" << i << "' level='a' xStart='" << x << "' yStart='" << y << "' xEnd='" << x
            << "' yEnd='" << y + 300 << "' thickness='10'/>";
    }
    xml << "</home>";
    timeWallHome(state, env, xml.str(), [](CProject* project) {
        CView2DPanelHostResourcer view(project, project->getViewContext(ELEVATION_VIEW));
        CProduct* host = nullptr;
        for (const CObjPointer<CProduct>& product : project->getCurrentBuildingStorey()->getProducts())
            if (!host && product && product->isKindOf(ECI_Wall))
                host = product.get();
        if (host) {
            project->getSelection()->selectProduct(CObjPointer<CProduct>(host));
            view.setPanelHost(host, 1, -1);
        }
        project->forceUpdateAllViewBoxes({&view});
        view.updatePassiveDrawingContoursList();
        benchmark::DoNotOptimize(view.getPassiveDrawingContoursList().size());
    });
}
BENCHMARK(BM_OpenSeparateWalls)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The parse alone plus the walls made through the command object, without rooms or furniture.
void BM_ParseAndWallsAlone(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        state.ResumeTiming();
        TiXmlDocument document;
        document.Parse(env.xml.c_str());
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        CCommands* commands = project->getCommands(true);
        for (const TiXmlElement* wall = document.RootElement()->FirstChildElement("wall"); wall;
             wall = wall->NextSiblingElement("wall")) {
            double xs = 0, ys = 0, xe = 0, ye = 0;
            wall->QueryDoubleAttribute("xStart", &xs);
            wall->QueryDoubleAttribute("yStart", &ys);
            wall->QueryDoubleAttribute("xEnd", &xe);
            wall->QueryDoubleAttribute("yEnd", &ye);
            CObjPointer<CWall> made =
                CWall::createEmptyWall(storey, Ogre::Vector3(float(xs) * 0.01f, float(-ys) * 0.01f, 0.0f), 2.5f, 0.1f);
            made->moveXYControlTo(2, CXPoint(float(xe) * 0.01f, float(-ye) * 0.01f), false);
            commands->addProductToSpatialStructure(made.get(), storey, false);
        }
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseAndWallsAlone)->Unit(benchmark::kMillisecond);

// A controller with a real undo stack, as the window's, so that a read can be given up.
class UndoController : public UIController {
public:
    UndoController() : m_stack(m_loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }

    CXSimpleRunLoop m_loop;
    mutable CUndoStack m_stack;
};

// A home of squares read in one undo step, as the window reads one, and then given up as its
// Cancel does: only the giving up is timed. Should grow with the walls, not with their square.
void BM_CancelManyWalls(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const std::string home = squaresHome(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The project owns its controller.
        auto* controller = new UndoController;
        auto project = std::make_unique<CProject>(controller, CProject::SKY_None);
        CCommands* commands = project->getCommands(true);
        commands->beginUndoGrouping();
        CSweetHome3DImporter importer("bench.sh3d");
        if (!importer.importHomeXmlText(project.get(), home, env.folder.string(), {}))
            state.SkipWithError("the home was not read");
        state.counters["products"] = double(project->getCurrentBuildingStorey()->getProducts().size());
        state.ResumeTiming();
        {
            const CSpatialStructure::RemovalBatch batch;
            commands->endUndoGrouping(false);
        }
        state.PauseTiming();
        if (!project->getCurrentBuildingStorey()->getProducts().empty())
            state.SkipWithError("products were left");
        controller->m_stack.removeAllActions();
        project.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CancelManyWalls)->Arg(2000)->Arg(8000)->Arg(32000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Reading the hatch pattern files next to splitting their lines and reading their numbers alone,
// drawing every shipped pattern into a bitmap at three zooms, and the material runs of a contour:
// mapped onto a changed outline, and a drop on a side face.
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Materials/CMaterialContourAction.h"
#include "Core/Materials/CMaterialContourMapper.h"
#include "Core/Materials/MaterialContourSubset.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

// The two pattern files are named once here and serve the loading, drawing and splitting
// benchmarks; the folder comes from a macro set at build time. The contour benchmarks use no
// files: polygon() makes an outline, runsOf() cuts it into material runs, and the mapper or the
// drop action works on those. Inputs are prepared before the timed loops, while the object under
// test is built anew in each iteration, so no iteration sees the result of the one before.
const std::string kPatterns = QUILLO_BENCH_PATTERNS_DIR;
// Must stay below kPatterns, as globals of one source file are initialised in the order they are
// written.
const std::vector<std::string> kFiles = {kPatterns + "/standard.pat", kPatterns + "/quillo.pat"};

void BM_LoadPatternFiles(benchmark::State& state) {
    for (auto _ : state) {
        // A new list each time, so every load starts empty; freeing the patterns is timed as well.
        CHatchPatternManager::Patterns patterns;
        for (const std::string& file : kFiles)
            CHatchPatternManager::loadHatchPatternsFromFile(file, patterns);
        benchmark::DoNotOptimize(patterns.data());
    }
}
BENCHMARK(BM_LoadPatternFiles)->Unit(benchmark::kMicrosecond);

// Every shipped pattern fills 1024 x 1024 pixels, at a tenth, the whole and ten times the scale
// the argument gives in per mille. The fills' work is bounded by the pixels they cover.
void BM_DrawShippedPatterns(benchmark::State& state) {
    CHatchPatternManager::Patterns patterns;
    for (const std::string& file : kFiles)
        CHatchPatternManager::loadHatchPatternsFromFile(file, patterns);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 1024, 1024));
    // Prepares the native geometry ahead of the loop, so that the first fill does not pay for it.
    shape->ensureNativeGeometryValid();
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    // The arguments 100, 1000 and 10000 give 6.4, 64 and 640, which each pattern's own scale then
    // multiplies.
    const float scale = float(state.range(0)) / 1000.f * 64.f;
    for (auto _ : state) {
        CX2DContextNative context(CXSize(1024, 1024), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        // Each line family is a separate fill of the whole square: a pattern with three families
        // costs three fills.
        for (const auto& pattern : patterns)
            for (const AutoCadHatchPattern::Line& line : pattern->getLines())
                context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, CXColor(0, 1), 1, 1,
                                             pattern->getScale() * scale, line.m_angle, line.m_originX,
                                             line.m_originY, line.m_deltaX, line.m_deltaY, line.m_dashOffset,
                                             line.m_dashes.data(), unsigned(line.m_dashes.size()));
        benchmark::DoNotOptimize(context.isValid());
    }
    state.counters["patterns"] = double(patterns.size());
}
// One iteration per argument, so each figure is a single pass and not an average.
BENCHMARK(BM_DrawShippedPatterns)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: every line read, cut at commas and each part read as a number, nothing kept.
void BM_SplitAndReadNumbers(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0.0;
        for (const std::string& file : kFiles) {
            std::ifstream in(file, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                // Blank lines, and lines starting with ';' or '*', add nothing to the sum.
                if (line.empty() || line[0] == ';' || line[0] == '*')
                    continue;
                std::istringstream parts(line);
                std::string part;
                while (std::getline(parts, part, ',')) {
                    const char* begin = part.data();
                    // std::from_chars does not skip leading blanks, so " 0.5" would fail to parse
                    // without this step.
                    while (begin < part.data() + part.size() && *begin == ' ')
                        ++begin;
                    // Stays zero when the part is not a number. A line "45, 0, 0, 0, .125" adds
                    // 45.125.
                    double value = 0.0;
                    std::from_chars(begin, part.data() + part.size(), value);
                    sum += value;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplitAndReadNumbers)->Unit(benchmark::kMicrosecond);

// Points run counterclockwise from (radius, 0), and the first is not repeated at the end; users of
// the outline close it themselves.
std::vector<CXPoint> polygon(int segments, float radius) {
    std::vector<CXPoint> points;
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(segments);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

// The closed polygon cut into runs of equal length, alternating two materials.
std::vector<MaterialContourSubset> runsOf(const std::vector<CXPoint>& points, int runs) {
    std::vector<MaterialContourSubset> result;
    // Whole division: 400 points in 100 runs give 4 edges each. If runs did not divide the point
    // count, the last edges would belong to no run.
    const int per = int(points.size()) / runs;
    for (int r = 0; r < runs; ++r) {
        MaterialContourSubset run;
        run.m_materialNames = {r % 2 ? "brick" : "plaster"};
        run.m_textureTransforms = {CTextureTransform::getDefault()};
        // The end point is included, so neighbours share it: run 0 holds points 0 to 4, run 1
        // points 4 to 8. For 400 points the last run ends at index 400, which wraps to 0 and
        // closes the contour.
        for (int i = r * per; i <= (r + 1) * per; ++i)
            run.m_points.push_back(points[size_t(i) % points.size()]);
        result.push_back(std::move(run));
    }
    return result;
}

void BM_MapContourAfterAVertexMoved(benchmark::State& state) {
    std::vector<CXPoint> points = polygon(400, 5.0f);
    const std::vector<MaterialContourSubset> old = runsOf(points, 100);
    // Moved only after the old runs were cut, so they keep the former outline. Point 17 lies
    // inside run 4 (points 16 to 20) and goes from radius 5 to 5.25.
    points[17] = points[17] * 1.05f;
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path->lineToPoint(points[i]);
    path->lineToPoint(points.front());
    for (auto _ : state) {
        CMaterialContourMapper mapper(old, path.get(), true);
        benchmark::DoNotOptimize(mapper.getResult().data());
    }
}
BENCHMARK(BM_MapContourAfterAVertexMoved)->Unit(benchmark::kMillisecond);

void BM_DropOnASlabOf50Runs(benchmark::State& state) {
    const std::vector<CXPoint> points = polygon(200, 5.0f);
    const std::vector<MaterialContourSubset> runs = runsOf(points, 50);
    // The middle of an edge inside run 25 (points 100 to 104), a "brick" run, so the drop lands
    // away from the run's ends and brings a third material.
    const CXPoint hit = (points[101] + points[102]) * 0.5f;
    for (auto _ : state) {
        // A new action each time, so the drop always meets the original 50 runs.
        CMaterialContourAction action(runs);
        action.applyMaterial(hit, 0, "wood", nullptr, false);
        benchmark::DoNotOptimize(CMaterialContourAction::createMaterialContour(action.getResult()));
    }
}
BENCHMARK(BM_DropOnASlabOf50Runs)->Unit(benchmark::kMillisecond);

} // namespace

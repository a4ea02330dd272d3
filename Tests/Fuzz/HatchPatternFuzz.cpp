// Feeds arbitrary bytes to the reading of hatch pattern files, as the user's pattern folder and
// restored backups bring them, and draws every pattern read at three scales into a small bitmap
// as the plan fills a wall. The work of a fill is bounded by the pixels it covers, so an input
// whose drawing takes longer than a generous bound is a finding, as are crashes.

#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CAutoCadHatchPatternParser.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

using namespace zelkcore;

namespace {
constexpr auto kWorkBound = std::chrono::seconds(3);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = quillofuzz::writeScratchFile("fuzz.pat", data, size);
    std::vector<std::shared_ptr<AutoCadHatchPattern>> patterns;
    CAutoCadHatchPatternParser::parseAutoCadPatFile(path, patterns);
    if (patterns.empty())
        return 0;
    const auto started = std::chrono::steady_clock::now();
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(4, 4, 120, 120));
    shape->ensureNativeGeometryValid();
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    const CXColor black(0, 1);
    CX2DContextNative context(CXSize(128, 128), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    for (const std::shared_ptr<AutoCadHatchPattern>& pattern : patterns)
        for (const float zoom : {0.1f, 1.0f, 10.0f})
            for (const AutoCadHatchPattern::Line& line : pattern->getLines())
                context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, black, 1, 1,
                                             pattern->getScale() * zoom * 8, line.m_angle, line.m_originX,
                                             line.m_originY, line.m_deltaX, line.m_deltaY, line.m_dashOffset,
                                             line.m_dashes.data(), unsigned(line.m_dashes.size()));
    if (std::chrono::steady_clock::now() - started > kWorkBound)
        quillofuzz::fail("drawing the patterns of a file took longer than its work bound");
    return 0;
}

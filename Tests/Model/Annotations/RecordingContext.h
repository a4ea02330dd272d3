#pragma once

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXFastText.h"

#include <string>
#include <vector>

namespace quillotest {

using namespace zelkcore;

// A 2D context that draws nothing and keeps a list of what it was asked to draw, so that a test
// can see which rectangles, lines, shapes and texts a product draws and in which colour.
class RecordingContext : public CX2DContext {
public:
    struct Call {
        std::string what;
        CXRect rect;
        CXColor colour;
        const CXFastText* text = nullptr;
    };

    bool isValid() const override { return true; }
    CXSize getDPI() const override { return CXSize(72, 72); }
    CXSize getSize() const override { return CXSize(256, 256); }
    void saveGraphicsStateAndClip(const CXRect*, const CXFastBezierPath*) override { ++m_depth; }
    void restoreGraphicsState() override { --m_depth; }
    CXAffineTransformStruct getTransform() const override { return CXAffineTransformStruct::IDENTITY; }
    void setTransform(const CXAffineTransformStruct&) override {}
    void concatTransform(const CXAffineTransformStruct&) override {}
    void setShouldAntialias(bool) override {}
    void drawLinePt(const CXPoint& from, const CXPoint& to, const CXColor& colour, float,
                    const CXStrokeStyle*) override {
        m_calls.push_back({"line", CXRect(from.x, from.y, to.x - from.x, to.y - from.y), colour});
    }
    void drawLineSegmentsPt(const CXPoint*, unsigned, const CXColor& colour, float, const CXStrokeStyle*) override {
        m_calls.push_back({"segments", CXRect(), colour});
    }
    void drawRectPt(const CXRect& rect, const CXColor& colour, float, const CXStrokeStyle*) override {
        m_calls.push_back({"strokeRect", rect, colour});
    }
    void drawAndFillRectPt(const CXRect& rect, const CXColor& stroke, const CXColor&, float,
                           const CXStrokeStyle*) override {
        m_calls.push_back({"strokeFillRect", rect, stroke});
    }
    void fillRect(const CXRect& rect, const CXColor& colour) override { m_calls.push_back({"fillRect", rect, colour}); }
    void drawShapePt(const CXFastBezierPath& path, const CXColor& colour, float, const CXStrokeStyle*) override {
        m_calls.push_back({"strokeShape", path.getBounds(), colour});
    }
    void drawAndFillShapePt(const CXFastBezierPath&, const CXColor& stroke, const CXColor&, float,
                            const CXStrokeStyle*) override {
        m_calls.push_back({"strokeFillShape", CXRect(), stroke});
    }
    void fillShape(const CXFastBezierPath&, const CXColor& colour) override {
        m_calls.push_back({"fillShape", CXRect(), colour});
    }
    void fillShapeWithImage(const CXFastBezierPath&, const CXImage&, float) override {
        m_calls.push_back({"fillShapeWithImage", CXRect(), CXColor()});
    }
    void fillShapeWithPattern(const CXFastBezierPath*, const CXRect&, const CXAffineTransformStruct&,
                              const CXAffineTransformStruct&, const CXColor& colour, float, float, float, float, float,
                              float, float, float, float, const float*, unsigned) override {
        m_calls.push_back({"pattern", CXRect(), colour});
    }
    void drawImage(const CXImage&, const CXRect& rect, float) override { m_calls.push_back({"image", rect, CXColor()}); }
    void drawText(const CXFastText* text, const CXSize&, const CXRect& rect) override {
        m_calls.push_back({"text", rect, CXColor(), text});
    }
    void drawText(const CXFastText* text, const CXSize&, const CXPoint& point, CXRectPlacementKind) override {
        m_calls.push_back({"text", CXRect(point, CXSize()), CXColor(), text});
    }
    void setShadowWithColor(const CXSize&, float, const CXColor*) override {}

    std::vector<std::string> kinds() const {
        std::vector<std::string> result;
        for (const Call& call : m_calls)
            result.push_back(call.what);
        return result;
    }

    std::vector<Call> m_calls;
    int m_depth = 0;
};

} // namespace quillotest

#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXFastBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Foundation/Text/CXFastText.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zelkcore {

class CX2DContext;

// Recorded drawing: a stream of 32-bit command words and operands, with pools of the colours,
// paths, styles, texts and images the commands refer to by index. The pools hold copies, so a
// recording does not depend on the caller's objects; paths and images share their immutable
// native data with the originals. Texts are kept as their sources (text, fonts, places) and laid
// out again by each replay on its own thread, so a recording holds no text-engine object and may
// be replayed off the main thread while the main thread draws the same texts.
class CX2DCommandList {
public:
    // The command words: "cxc" in the three high bytes, the command number in the low one.
    enum ECommand : uint32_t {
        kCommandTag = 0x63786300,
        kSaveState = 0x63786301,
        kSaveStateClipRect = 0x63786302,
        kSaveStateClipPath = 0x63786303,
        kSaveStateClipRectPath = 0x63786304,
        kRestoreState = 0x63786305,
        kSetTransform = 0x63786306,
        kConcatTransform = 0x63786307,
        kAntialias = 0x63786308,
        kLine = 0x63786309,
        kLineSegments = 0x6378630A,
        kStrokeRect = 0x6378630B,
        kStrokeFillRect = 0x6378630C,
        kFillRect = 0x6378630D,
        kStrokePath = 0x6378630E,
        kStrokeFillPath = 0x6378630F,
        kFillPath = 0x63786310,
        kFillPathWithImage = 0x63786311,
        kHatchLines = 0x63786312,
        kImage = 0x63786313,
        kTextInRect = 0x63786314,
        kTextAtPoint = 0x63786315,
        kShadow = 0x63786316,
    };
    // The operand of an object that was not given.
    static constexpr uint32_t kNoObject = 0xFFFFFFFF;

    CX2DCommandList() = default;

    // Empties the stream and every pool, keeping their capacity for the next recording.
    void clear();
    void swap(CX2DCommandList& other);
    bool isEmpty() const { return m_stream.empty(); }

    // Each pushes one word: the index of a copy in its pool, or kNoObject for null.
    void append(const CXColor* colour);
    void append(const CXFastBezierPath* path);
    void append(const CXStrokeStyle* style);
    void append(const CXFastText* text);
    void append(const CXImage* image);

    // Draws the recording onto `target`; recorded transforms are re-based on `transform`, the
    // target's transform the recording stands in for. The low byte of a command word selects the
    // command: 0 ends the replay, unknown ones are skipped, and a command whose operands are cut off ends it too.
    void replay(CX2DContext& target, const CXAffineTransformStruct& transform) const;

protected:
    void appendWord(uint32_t word) { m_stream.push_back(word); }
    void appendFloat(float value);
    void appendPoint(const CXPoint& point);
    void appendRect(const CXRect& rect);
    void appendTransform(const CXAffineTransformStruct& transform);

private:
    std::vector<uint32_t> m_stream;
    std::vector<CXColor> m_colours;
    std::vector<CXFastBezierPath> m_paths;
    std::vector<CXStrokeStyle> m_strokeStyles;
    std::vector<CXFastText> m_texts;
    std::vector<CXImage> m_images;
    // Where each source frame's text went in the pool, so that a text drawn many times (one
    // placeholder stands for every empty text) is kept and laid out once. Held weakly: the
    // recording keeps no text-engine object alive, and a dead frame's address matches nothing.
    struct TextSlot {
        std::weak_ptr<const CXNativeTextFrame> source;
        uint32_t index = 0;
    };
    std::unordered_map<const CXNativeTextFrame*, TextSlot> m_textSlots;
};

} // namespace zelkcore

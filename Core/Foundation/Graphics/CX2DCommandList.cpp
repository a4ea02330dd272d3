#include "Core/Foundation/Graphics/CX2DCommandList.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Text/CXNativeTextFrame.h"

#include <cstring>
#include <memory>

namespace zelkcore {

namespace {

// Reads operands off the stream; `has` guards every command before its operands are read.
class StreamReader {
public:
    explicit StreamReader(const std::vector<uint32_t>& stream) : m_words(stream.data()), m_size(stream.size()) {}

    bool atEnd() const { return m_position >= m_size; }
    bool has(uint64_t count) const { return count <= m_size - m_position; }
    uint32_t word() { return m_words[m_position++]; }
    float real() {
        float value;
        std::memcpy(&value, &m_words[m_position++], sizeof value);
        return value;
    }
    CXPoint point() {
        const float x = real();
        return {x, real()};
    }
    CXRect rect() {
        const CXPoint origin = point();
        const float width = real();
        return {origin, CXSize(width, real())};
    }
    CXSize size() {
        const float width = real();
        return {width, real()};
    }
    CXAffineTransformStruct transform() {
        CXAffineTransformStruct t;
        t.a = real(), t.b = real(), t.c = real(), t.d = real(), t.tx = real(), t.ty = real();
        return t;
    }

private:
    const uint32_t* m_words;
    size_t m_size;
    size_t m_position = 0;
};

template <typename T> const T* pooled(const std::vector<T>& pool, uint32_t index) {
    return index < pool.size() ? &pool[index] : nullptr;
}

template <typename T> uint32_t pushCopy(std::vector<T>& pool, const T* object) {
    if (!object)
        return CX2DCommandList::kNoObject;
    pool.push_back(*object);
    return static_cast<uint32_t>(pool.size() - 1);
}

CXAffineTransformStruct rebased(const CXAffineTransformStruct& recorded, const CXAffineTransformStruct& replay) {
    CXAffineTransformStruct t;
    t.setProduct(recorded, replay);
    return t;
}

} // namespace

void CX2DCommandList::clear() {
    m_stream.clear();
    m_colours.clear();
    m_paths.clear();
    m_strokeStyles.clear();
    m_texts.clear();
    m_images.clear();
    m_textSlots.clear();
}

void CX2DCommandList::swap(CX2DCommandList& other) {
    m_stream.swap(other.m_stream);
    m_colours.swap(other.m_colours);
    m_paths.swap(other.m_paths);
    m_strokeStyles.swap(other.m_strokeStyles);
    m_texts.swap(other.m_texts);
    m_images.swap(other.m_images);
    m_textSlots.swap(other.m_textSlots);
}

void CX2DCommandList::append(const CXColor* colour) { appendWord(pushCopy(m_colours, colour)); }
void CX2DCommandList::append(const CXFastBezierPath* path) { appendWord(pushCopy(m_paths, path)); }
void CX2DCommandList::append(const CXStrokeStyle* style) { appendWord(pushCopy(m_strokeStyles, style)); }
void CX2DCommandList::append(const CXFastText* text) {
    if (!text) {
        appendWord(kNoObject);
        return;
    }
    // Only the text's sources are kept: the layouts belong to the recording thread.
    const std::shared_ptr<const CXNativeTextFrame>& frame = text->getLayoutFrame();
    if (frame) {
        auto found = m_textSlots.find(frame.get());
        if (found != m_textSlots.end() && found->second.source.lock() == frame &&
            m_texts[found->second.index].getLayoutSize() == text->getLayoutSize()) {
            appendWord(found->second.index);
            return;
        }
    }
    m_texts.emplace_back(frame ? frame->withoutLayouts() : nullptr, text->getLayoutSize());
    const auto index = static_cast<uint32_t>(m_texts.size() - 1);
    if (frame)
        m_textSlots[frame.get()] = TextSlot{frame, index};
    appendWord(index);
}
void CX2DCommandList::append(const CXImage* image) { appendWord(pushCopy(m_images, image)); }

void CX2DCommandList::appendFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_stream.push_back(bits);
}

void CX2DCommandList::appendPoint(const CXPoint& point) {
    appendFloat(point.x);
    appendFloat(point.y);
}

void CX2DCommandList::appendRect(const CXRect& rect) {
    appendPoint(rect.origin);
    appendFloat(rect.size.width);
    appendFloat(rect.size.height);
}

void CX2DCommandList::appendTransform(const CXAffineTransformStruct& t) {
    for (float value : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        appendFloat(value);
}

void CX2DCommandList::replay(CX2DContext& target, const CXAffineTransformStruct& transform) const {
    StreamReader in(m_stream);
    std::vector<CXPoint> points;
    std::vector<float> dashes;
    auto colour = [&](uint32_t index) { return pooled(m_colours, index); };
    auto path = [&](uint32_t index) { return pooled(m_paths, index); };
    auto style = [&](uint32_t index) { return pooled(m_strokeStyles, index); };
    // A replay may run on another thread than the recording, while the recorded texts are drawn
    // on the main thread too: the recording keeps each text's sources only, and the replay lays
    // each out once with layouts of the replaying thread.
    std::vector<std::unique_ptr<CXFastText>> texts(m_texts.size());
    auto replayedText = [&](uint32_t index) -> const CXFastText* {
        const CXFastText* recorded = pooled(m_texts, index);
        if (!recorded || !recorded->getLayoutFrame())
            return recorded;
        if (!texts[index])
            texts[index] = std::make_unique<CXFastText>(recorded->getLayoutFrame()->rebuiltForThisThread(),
                                                        recorded->getLayoutSize());
        return texts[index].get();
    };

    while (!in.atEnd() && !target.isCancelled()) {
        // The low byte selects the command; 0 ends the recording.
        const uint32_t command = in.word() & 0xFFu;
        if (command == 0)
            return;
        switch (static_cast<ECommand>(kCommandTag | command)) {
        case kSaveState:
            target.saveGraphicsStateAndClip(nullptr, nullptr);
            break;
        case kSaveStateClipRect: {
            if (!in.has(4))
                return;
            const CXRect rect = in.rect();
            target.saveGraphicsStateAndClip(&rect, nullptr);
            break;
        }
        case kSaveStateClipPath:
            if (!in.has(1))
                return;
            target.saveGraphicsStateAndClip(nullptr, path(in.word()));
            break;
        case kSaveStateClipRectPath: {
            if (!in.has(5))
                return;
            const CXRect rect = in.rect();
            target.saveGraphicsStateAndClip(&rect, path(in.word()));
            break;
        }
        case kRestoreState:
            target.restoreGraphicsState();
            break;
        case kSetTransform:
            if (!in.has(6))
                return;
            target.setTransform(rebased(in.transform(), transform));
            break;
        case kConcatTransform:
            if (!in.has(6))
                return;
            target.concatTransform(in.transform());
            break;
        case kAntialias:
            if (!in.has(1))
                return;
            target.setShouldAntialias(in.word() != 0);
            break;
        case kLine: {
            if (!in.has(7))
                return;
            const CXPoint from = in.point(), to = in.point();
            const CXColor* c = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (c)
                target.drawLinePt(from, to, *c, width, s);
            break;
        }
        case kLineSegments: {
            if (!in.has(1))
                return;
            const uint32_t count = in.word();
            if (!in.has(2ull * count + 3))
                return;
            points.resize(count);
            for (CXPoint& p : points)
                p = in.point();
            const CXColor* c = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (c)
                target.drawLineSegmentsPt(points.data(), count, *c, width, s);
            break;
        }
        case kStrokeRect: {
            if (!in.has(7))
                return;
            const CXRect rect = in.rect();
            const CXColor* c = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (c)
                target.drawRectPt(rect, *c, width, s);
            break;
        }
        case kStrokeFillRect: {
            if (!in.has(8))
                return;
            const CXRect rect = in.rect();
            const CXColor* stroke = colour(in.word());
            const CXColor* fill = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (stroke && fill)
                target.drawAndFillRectPt(rect, *stroke, *fill, width, s);
            break;
        }
        case kFillRect: {
            if (!in.has(5))
                return;
            const CXRect rect = in.rect();
            if (const CXColor* c = colour(in.word()))
                target.fillRect(rect, *c);
            break;
        }
        case kStrokePath: {
            if (!in.has(4))
                return;
            const CXFastBezierPath* p = path(in.word());
            const CXColor* c = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (p && c)
                target.drawShapePt(*p, *c, width, s);
            break;
        }
        case kStrokeFillPath: {
            if (!in.has(5))
                return;
            const CXFastBezierPath* p = path(in.word());
            const CXColor* stroke = colour(in.word());
            const CXColor* fill = colour(in.word());
            const float width = in.real();
            const CXStrokeStyle* s = style(in.word());
            if (p && stroke && fill)
                target.drawAndFillShapePt(*p, *stroke, *fill, width, s);
            break;
        }
        case kFillPath: {
            if (!in.has(2))
                return;
            const CXFastBezierPath* p = path(in.word());
            const CXColor* c = colour(in.word());
            if (p && c)
                target.fillShape(*p, *c);
            break;
        }
        case kFillPathWithImage: {
            if (!in.has(3))
                return;
            const CXFastBezierPath* p = path(in.word());
            const CXImage* image = pooled(m_images, in.word());
            const float alpha = in.real();
            if (p && image)
                target.fillShapeWithImage(*p, *image, alpha);
            break;
        }
        case kHatchLines: {
            if (!in.has(28))
                return;
            const CXFastBezierPath* p = path(in.word());
            const CXRect rect = in.rect();
            const CXAffineTransformStruct toPattern = in.transform();
            const CXAffineTransformStruct toOutput = rebased(in.transform(), transform);
            const CXColor* c = colour(in.word());
            float values[9];
            for (float& v : values)
                v = in.real();
            const uint32_t count = in.word();
            if (!in.has(count))
                return;
            dashes.resize(count);
            for (float& d : dashes)
                d = in.real();
            if (c)
                target.fillShapeWithPattern(p, rect, toPattern, toOutput, *c, values[0], values[1], values[2],
                                            values[3], values[4], values[5], values[6], values[7], values[8],
                                            count ? dashes.data() : nullptr, count);
            break;
        }
        case kImage: {
            if (!in.has(6))
                return;
            const CXImage* image = pooled(m_images, in.word());
            const CXRect rect = in.rect();
            const float alpha = in.real();
            if (image)
                target.drawImage(*image, rect, alpha);
            break;
        }
        case kTextInRect: {
            if (!in.has(7))
                return;
            const CXFastText* text = replayedText(in.word());
            const CXSize scale = in.size();
            target.drawText(text, scale, in.rect());
            break;
        }
        case kTextAtPoint: {
            if (!in.has(6))
                return;
            const CXFastText* text = replayedText(in.word());
            const CXSize scale = in.size();
            const CXPoint point = in.point();
            target.drawText(text, scale, point, static_cast<CXRectPlacementKind>(in.word()));
            break;
        }
        case kShadow: {
            if (!in.has(4))
                return;
            const CXSize offset = in.size();
            const float blur = in.real();
            target.setShadowWithColor(offset, blur, colour(in.word()));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace zelkcore

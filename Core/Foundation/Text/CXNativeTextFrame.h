#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace zelkcore {

class CXNativeAttributedString;

// Attributed text laid out by the text engine into a rectangle at the origin, in points, y down
// from the top edge. The engine applies alignment and indents a layout at a time, so each
// paragraph is a layout of its own, placed below the one before. Immutable once made: drawing
// code shares it and draws each paragraph's layout at its origin.
class CXNativeTextFrame {
public:
    // What a paragraph's layout is made of, as plain values: the text, its runs with their font
    // descriptions and styles, and the paragraph's layout settings. A frame keeps it so that
    // another thread can lay the same text out with text-engine objects of its own.
    struct ParagraphSource {
        struct Run {
            uint32_t start = 0, end = 0; // byte range of the text
            std::string font;            // the engine's font description text
            bool coloured = false;
            uint16_t red = 0, green = 0, blue = 0;
            bool translucent = false;
            uint16_t alpha = 0xFFFF;
            bool underline = false, strikethrough = false;
        };
        std::string text;
        std::vector<Run> runs;
        std::string baseFont;
        int alignment = 0; // 0 left, 1 centre, 2 right
        bool justify = false;
        int indent = 0; // engine units
        int width = -1; // engine units; -1 does not wrap
    };
    struct Paragraph {
        PangoLayout* layout = nullptr;
        CXPoint origin; // of the layout's top-left corner
    };

    // The size the whole text takes without limits: the widest line with its indent and the
    // height of all lines. A trailing paragraph separator adds no empty line.
    static CXSize suggestFrameSize(const CXNativeAttributedString& text);

    // Lines wrap at the width when it is above 0; lines below the height are laid out all the same
    // (drawing clips).
    CXNativeTextFrame(const CXNativeAttributedString& text, const CXSize& size);
    // The same frame, shared with the calling thread's texts laid out lately from the same
    // paragraph sources at the same size.
    static std::shared_ptr<const CXNativeTextFrame> create(const CXNativeAttributedString& text, const CXSize& size);
    CXNativeTextFrame(const CXNativeTextFrame&) = delete;
    CXNativeTextFrame& operator=(const CXNativeTextFrame&) = delete;
    ~CXNativeTextFrame();

    // The same text laid out again with the calling thread's own text-engine objects: drawing
    // off the main thread uses it, since layouts and fonts must not be shared between threads.
    std::shared_ptr<const CXNativeTextFrame> rebuiltForThisThread() const;
    // The sources, places and size without any layout: what a recording keeps, so that it holds
    // no text-engine object of the recording thread. Its paragraphs' layouts are null; drawing
    // it draws nothing.
    std::shared_ptr<const CXNativeTextFrame> withoutLayouts() const;

    const CXSize& getSize() const { return m_size; }
    const std::vector<Paragraph>& getParagraphs() const { return m_paragraphs; }
    int getLineCount() const;
    // The logical rectangle of every line in frame coordinates (origin at the top-left corner of
    // the line, y down), in reading order.
    std::vector<CXRect> getLineRects() const;
    // The bounds of the laid-out lines: the right-most line end and the bottom of the last line.
    CXSize getUsedSize() const;

private:
    struct Rebuild {};
    struct Strip {};
    CXNativeTextFrame(const CXNativeTextFrame& source, Rebuild);
    CXNativeTextFrame(const CXNativeTextFrame& source, Strip);
    CXNativeTextFrame(std::shared_ptr<const std::vector<ParagraphSource>> sources, const std::vector<float>& starts,
                      const CXSize& size);
    // Lays the sources out one below the other, each starting at its own x.
    void layOut(std::shared_ptr<const std::vector<ParagraphSource>> sources, const std::vector<float>& starts);

    CXSize m_size;
    std::vector<Paragraph> m_paragraphs;
    // Immutable and shared by the rebuilt copies.
    std::shared_ptr<const std::vector<ParagraphSource>> m_sources;
};

} // namespace zelkcore

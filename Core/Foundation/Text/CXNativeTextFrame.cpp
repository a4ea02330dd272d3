#include "Core/Foundation/Text/CXNativeTextFrame.h"

#include "Core/Foundation/Text/CXNativeAttributedString.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace zelkcore {

namespace {

// One context a thread for all layout, at 72 dots an inch so that one unit is one point, with
// metrics that ignore hinting so that a text measures the same at every zoom of the plan. The
// engine's default font map is the thread's own, so no layout object is shared between threads.
class LayoutContext {
public:
    LayoutContext() : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
        pango_cairo_context_set_resolution(m_context, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(m_context, FALSE);
    }
    ~LayoutContext() { g_object_unref(m_context); }
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;
    PangoContext* get() const { return m_context; }

private:
    PangoContext* m_context;
};

PangoContext* layoutContext() {
    static thread_local LayoutContext context;
    return context.get();
}

// Takes the description over.
std::string fontText(PangoFontDescription* description) {
    char* text = pango_font_description_to_string(description);
    std::string result(text ? text : "");
    g_free(text);
    pango_font_description_free(description);
    return result;
}

PangoAttribute* fontAttribute(const std::string& font) {
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    PangoAttribute* attribute = pango_attr_font_desc_new(description);
    pango_font_description_free(description);
    return attribute;
}

guint16 colourChannel(float value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.f, 1.f) * 65535.f)); }

int pangoUnits(float points) {
    return static_cast<int>(std::clamp(std::ceil(points * PANGO_SCALE), 0.f, static_cast<float>(1 << 30)));
}

const CXFont& fontOf(const CXNativeTextAttributes& attributes) {
    return attributes.m_font.isNull() ? CXNativeTextAttributes::defaultFont() : attributes.m_font;
}

PangoFontDescription* describe(const CXFont& font) { return pango_font_describe(font.getPlatformFont()); }

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

// A paragraph's characters (its separator left out) with their attributes, aligned and indented
// by its style, as plain values. `width` below 0 does not wrap. `x` receives where the layout
// starts.
CXNativeTextFrame::ParagraphSource describeParagraph(const CXNativeAttributedString& text, const CXRange& paragraph,
                                                     float width, float& x) {
    const std::u16string& characters = text.getString();
    uint32_t contentEnd = paragraph.end();
    while (contentEnd > paragraph.location && CXNativeAttributedString::isParagraphSeparator(characters[contentEnd - 1]))
        --contentEnd;

    CXNativeTextFrame::ParagraphSource source;
    uint32_t runStart = 0;
    for (const CXNativeAttributedString::Run& run : text.getRuns()) {
        const uint32_t from = std::max(runStart, paragraph.location);
        const uint32_t to = std::min(runStart + run.length, contentEnd);
        runStart += run.length;
        if (from >= to)
            continue;
        CXNativeTextFrame::ParagraphSource::Run out;
        out.start = static_cast<uint32_t>(source.text.size());
        source.text += CXNativeAttributedString::utf8FromUtf16(std::u16string_view(characters).substr(from, to - from));
        out.end = static_cast<uint32_t>(source.text.size());
        const CXNativeTextAttributes& attributes = run.attributes;
        out.font = fontText(describe(fontOf(attributes)));
        if (attributes.m_foregroundColor) {
            const CXColor& colour = *attributes.m_foregroundColor;
            out.coloured = true;
            out.red = colourChannel(colour.getRed());
            out.green = colourChannel(colour.getGreen());
            out.blue = colourChannel(colour.getBlue());
            out.translucent = colour.getAlpha() < 1.f;
            out.alpha = colourChannel(colour.getAlpha());
        }
        out.underline = attributes.m_underlineStyle != 0;
        out.strikethrough = attributes.m_strikethroughStyle != 0;
        source.runs.push_back(std::move(out));
    }

    // An empty paragraph still takes a line of the height of its separator's font.
    const CXNativeTextAttributes& first = text.attributesAtIndex(paragraph.location);
    source.baseFont = fontText(describe(fontOf(first)));

    const CXNativeParagraphStyle style = first.m_paragraphStyle.value_or(CXNativeParagraphStyle::defaultParagraphStyle());
    using A = CXNativeParagraphStyle::EAlignment;
    source.alignment = style.m_alignment == A::centre ? 1 : style.m_alignment == A::right ? 2 : 0;
    source.justify = style.m_alignment == A::justified;
    const float firstIndent = std::max(0.f, style.m_firstLineHeadIndent);
    const float headIndent = std::max(0.f, style.m_headIndent);
    // The engine indents either the first line (positive) or the others (negative) relative to
    // the layout's left edge, which sits at the smaller of the two indents.
    x = std::min(firstIndent, headIndent);
    source.indent = static_cast<int>(std::lround((firstIndent - headIndent) * PANGO_SCALE));
    // One unit more than asked, so that a line exactly as wide as the frame does not wrap.
    source.width = width < 0.f ? -1 : std::max(1, pangoUnits(width - x) + 1);
    return source;
}

// A layout of the calling thread's context.
PangoLayout* buildLayout(const CXNativeTextFrame::ParagraphSource& source) {
    PangoLayout* layout = pango_layout_new(layoutContext());
    PangoAttrList* list = pango_attr_list_new();
    for (const CXNativeTextFrame::ParagraphSource::Run& run : source.runs) {
        insert(list, fontAttribute(run.font), run.start, run.end);
        if (run.coloured) {
            insert(list, pango_attr_foreground_new(run.red, run.green, run.blue), run.start, run.end);
            if (run.translucent)
                insert(list, pango_attr_foreground_alpha_new(run.alpha), run.start, run.end);
        }
        if (run.underline)
            insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run.start, run.end);
        if (run.strikethrough)
            insert(list, pango_attr_strikethrough_new(TRUE), run.start, run.end);
    }
    PangoFontDescription* base = pango_font_description_from_string(source.baseFont.c_str());
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);
    pango_layout_set_text(layout, source.text.c_str(), static_cast<int>(source.text.size()));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_alignment(layout, source.alignment == 1   ? PANGO_ALIGN_CENTER
                                       : source.alignment == 2 ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, source.justify);
    pango_layout_set_indent(layout, source.indent);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, source.width);
    return layout;
}

CXSize logicalSize(PangoLayout* layout, float x) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return CXSize(x + static_cast<float>(logical.x + logical.width) / PANGO_SCALE,
                  static_cast<float>(logical.height) / PANGO_SCALE);
}

// Everything a paragraph's measure depends on, as one text: the plain values of its source, its
// indents and where its layout starts.
std::string measureKey(const CXNativeTextFrame::ParagraphSource& source, float firstIndent, float headIndent,
                       float x) {
    std::string key;
    key.reserve(source.text.size() + source.baseFont.size() + 64);
    const auto put = [&key](const auto& value) {
        const char* bytes = reinterpret_cast<const char*>(&value);
        key.append(bytes, sizeof value);
    };
    const auto putText = [&key, &put](const std::string& text) {
        put(text.size());
        key += text;
    };
    putText(source.text);
    putText(source.baseFont);
    put(source.runs.size());
    for (const CXNativeTextFrame::ParagraphSource::Run& run : source.runs) {
        put(run.start);
        put(run.end);
        putText(run.font);
        put(run.coloured);
        put(run.red);
        put(run.green);
        put(run.blue);
        put(run.translucent);
        put(run.alpha);
        put(run.underline);
        put(run.strikethrough);
    }
    put(source.alignment);
    put(source.justify);
    put(source.indent);
    put(source.width);
    put(firstIndent);
    put(headIndent);
    put(x);
    return key;
}

// The measures of paragraphs laid out lately by this thread, as the widest line with its indent
// and the height. Labels are measured again and again with the same few texts (every dimension
// of a plan, each live one a drag makes); the layout engine gives the same answer for the same
// source. Kept small, and emptied when full.
struct ParagraphMeasure {
    float width = 0.f, height = 0.f;
};

std::unordered_map<std::string, ParagraphMeasure>& measuresOfThisThread() {
    static thread_local std::unordered_map<std::string, ParagraphMeasure> measures;
    return measures;
}

constexpr size_t kMaxRememberedMeasures = 512;

} // namespace

CXSize CXNativeTextFrame::suggestFrameSize(const CXNativeAttributedString& text) {
    CXSize size;
    for (const CXRange& paragraph : text.paragraphRanges()) {
        float x = 0.f;
        const ParagraphSource source = describeParagraph(text, paragraph, -1.f, x);
        // A layout that does not wrap leaves its indent out, so each line adds its own.
        const CXNativeParagraphStyle style = text.attributesAtIndex(paragraph.location)
                                                 .m_paragraphStyle.value_or(CXNativeParagraphStyle::defaultParagraphStyle());
        std::string key = measureKey(source, style.m_firstLineHeadIndent, style.m_headIndent, x);
        auto& measures = measuresOfThisThread();
        auto found = measures.find(key);
        if (found == measures.end()) {
            PangoLayout* layout = buildLayout(source);
            ParagraphMeasure measure;
            const int lines = pango_layout_get_line_count(layout);
            for (int i = 0; i < lines; ++i) {
                PangoRectangle logical;
                pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, i), nullptr, &logical);
                const float indent = std::max(0.f, i == 0 ? style.m_firstLineHeadIndent : style.m_headIndent);
                measure.width = std::max(measure.width, indent + static_cast<float>(logical.width) / PANGO_SCALE);
            }
            measure.height = logicalSize(layout, x).height;
            g_object_unref(layout);
            if (measures.size() >= kMaxRememberedMeasures)
                measures.clear();
            found = measures.emplace(std::move(key), measure).first;
        }
        size.width = std::max(size.width, found->second.width);
        size.height += found->second.height;
    }
    return size;
}

CXNativeTextFrame::CXNativeTextFrame(const CXNativeAttributedString& text, const CXSize& size) : m_size(size) {
    auto sources = std::make_shared<std::vector<ParagraphSource>>();
    std::vector<float> starts;
    for (const CXRange& paragraph : text.paragraphRanges()) {
        float x = 0.f;
        sources->push_back(describeParagraph(text, paragraph, size.width > 0.f ? size.width : -1.f, x));
        starts.push_back(x);
    }
    layOut(std::move(sources), starts);
}

CXNativeTextFrame::CXNativeTextFrame(std::shared_ptr<const std::vector<ParagraphSource>> sources,
                                     const std::vector<float>& starts, const CXSize& size)
    : m_size(size) {
    layOut(std::move(sources), starts);
}

void CXNativeTextFrame::layOut(std::shared_ptr<const std::vector<ParagraphSource>> sources,
                               const std::vector<float>& starts) {
    float y = 0.f;
    for (size_t i = 0; i < sources->size(); ++i) {
        const float x = starts[i];
        PangoLayout* layout = buildLayout((*sources)[i]);
        m_paragraphs.push_back({layout, CXPoint(x, y)});
        y += logicalSize(layout, x).height;
    }
    m_sources = std::move(sources);
}

std::shared_ptr<const CXNativeTextFrame> CXNativeTextFrame::create(const CXNativeAttributedString& text,
                                                                   const CXSize& size) {
    auto sources = std::make_shared<std::vector<ParagraphSource>>();
    std::vector<float> starts;
    for (const CXRange& paragraph : text.paragraphRanges()) {
        float x = 0.f;
        sources->push_back(describeParagraph(text, paragraph, size.width > 0.f ? size.width : -1.f, x));
        starts.push_back(x);
    }
    std::string key;
    key.append(reinterpret_cast<const char*>(&size.width), sizeof size.width);
    key.append(reinterpret_cast<const char*>(&size.height), sizeof size.height);
    for (size_t i = 0; i < sources->size(); ++i)
        key += measureKey((*sources)[i], 0.f, 0.f, starts[i]);
    // Frames are immutable and made of this thread's layouts, so the thread's texts may share one.
    static thread_local std::unordered_map<std::string, std::shared_ptr<const CXNativeTextFrame>> frames;
    if (const auto found = frames.find(key); found != frames.end())
        return found->second;
    std::shared_ptr<const CXNativeTextFrame> frame(new CXNativeTextFrame(std::move(sources), starts, size));
    if (frames.size() >= kMaxRememberedMeasures)
        frames.clear();
    frames.emplace(std::move(key), frame);
    return frame;
}

CXNativeTextFrame::CXNativeTextFrame(const CXNativeTextFrame& source, Rebuild)
    : m_size(source.m_size), m_sources(source.m_sources) {
    // The places stay those of the original, so that both draw alike.
    for (size_t i = 0; i < source.m_paragraphs.size() && m_sources && i < m_sources->size(); ++i)
        m_paragraphs.push_back({buildLayout((*m_sources)[i]), source.m_paragraphs[i].origin});
}

CXNativeTextFrame::CXNativeTextFrame(const CXNativeTextFrame& source, Strip)
    : m_size(source.m_size), m_sources(source.m_sources) {
    for (const Paragraph& paragraph : source.m_paragraphs)
        m_paragraphs.push_back({nullptr, paragraph.origin});
}

std::shared_ptr<const CXNativeTextFrame> CXNativeTextFrame::withoutLayouts() const {
    return std::shared_ptr<const CXNativeTextFrame>(new CXNativeTextFrame(*this, Strip{}));
}

std::shared_ptr<const CXNativeTextFrame> CXNativeTextFrame::rebuiltForThisThread() const {
    return std::shared_ptr<const CXNativeTextFrame>(new CXNativeTextFrame(*this, Rebuild{}));
}

CXNativeTextFrame::~CXNativeTextFrame() {
    for (Paragraph& paragraph : m_paragraphs)
        if (paragraph.layout)
            g_object_unref(paragraph.layout);
}

int CXNativeTextFrame::getLineCount() const {
    int count = 0;
    for (const Paragraph& paragraph : m_paragraphs)
        if (paragraph.layout)
            count += pango_layout_get_line_count(paragraph.layout);
    return count;
}

std::vector<CXRect> CXNativeTextFrame::getLineRects() const {
    std::vector<CXRect> rects;
    for (const Paragraph& paragraph : m_paragraphs) {
        if (!paragraph.layout)
            continue;
        PangoLayoutIter* iter = pango_layout_get_iter(paragraph.layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            rects.emplace_back(paragraph.origin.x + static_cast<float>(logical.x) / PANGO_SCALE,
                               paragraph.origin.y + static_cast<float>(logical.y) / PANGO_SCALE,
                               static_cast<float>(logical.width) / PANGO_SCALE,
                               static_cast<float>(logical.height) / PANGO_SCALE);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    return rects;
}

CXSize CXNativeTextFrame::getUsedSize() const {
    CXSize used;
    for (const Paragraph& paragraph : m_paragraphs) {
        if (!paragraph.layout)
            continue;
        const CXSize size = logicalSize(paragraph.layout, paragraph.origin.x);
        used.width = std::max(used.width, size.width);
        used.height = paragraph.origin.y + size.height;
    }
    return used;
}

} // namespace zelkcore

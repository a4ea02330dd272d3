#include "Core/Foundation/Graphics/CX2DContextNative.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXFastBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXFastText.h"
#include "Core/Foundation/Text/CXNativeTextFrame.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelkcore {

namespace {

thread_local std::vector<cairo_t*> t_currentContexts;

cairo_matrix_t toCairo(const CX2DContextNative::Matrix& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

CX2DContextNative::Matrix fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

CX2DContextNative::Matrix fromTransform(const CXAffineTransformStruct& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

CXAffineTransformStruct toTransform(const CX2DContextNative::Matrix& m) {
    return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
            static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

// `first` applied first, then `second`.
CX2DContextNative::Matrix product(const CX2DContextNative::Matrix& first, const CX2DContextNative::Matrix& second) {
    cairo_matrix_t a = toCairo(first), b = toCairo(second), r;
    cairo_matrix_multiply(&r, &a, &b);
    return fromCairo(r);
}

// Cairo puts a context into a permanent error state for a matrix it cannot invert.
bool isUsable(const CX2DContextNative::Matrix& m) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
           std::isfinite(m.x0) && std::isfinite(m.y0) && std::isfinite(det) && det != 0.0;
}

bool isFinite(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

cairo_line_cap_t lineCap(int cap) {
    switch (cap) {
    case CXStrokeStyle::kRoundCap:
        return CAIRO_LINE_CAP_ROUND;
    case CXStrokeStyle::kSquareCap:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t lineJoin(int join) {
    switch (join) {
    case CXStrokeStyle::kRoundJoin:
        return CAIRO_LINE_JOIN_ROUND;
    case CXStrokeStyle::kBevelJoin:
        return CAIRO_LINE_JOIN_BEVEL;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

// Keeps the image's pixels alive as long as the surface over them: a PDF page refers to its
// images until it is written out.
const cairo_user_data_key_t kPixelsKey{};

void releasePixels(void* pixels) { delete static_cast<std::shared_ptr<CXPixelBuffer>*>(pixels); }

cairo_surface_t* surfaceOver(const std::shared_ptr<CXPixelBuffer>& pixels) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels->getData(), CAIRO_FORMAT_ARGB32,
                                                                   pixels->getWidth(), pixels->getHeight(),
                                                                   pixels->getStride());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPixelsKey, new std::shared_ptr<CXPixelBuffer>(pixels), &releasePixels) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

// Gathers what one drawing call paints into a group when the state casts a shadow.
class CX2DContextNative::ShadowScope {
public:
    explicit ShadowScope(CX2DContextNative& context) : m_context(context), m_on(context.m_state.shadow.on) {
        if (m_on)
            m_context.beginShadow();
    }
    ~ShadowScope() {
        if (m_on)
            m_context.endShadow();
    }
    ShadowScope(const ShadowScope&) = delete;
    ShadowScope& operator=(const ShadowScope&) = delete;

private:
    CX2DContextNative& m_context;
    bool m_on;
};

CX2DContextNative::CX2DContextNative(const CXSize& size, const CXSize& resolution, ContextType type)
    : m_type(type), m_size(std::ceil(size.width), std::ceil(size.height)), m_resolution(resolution) {
    if (type == kCurrentUIContext) {
        cairo_t* current = getCurrentUIContext();
        if (current && cairo_status(current) == CAIRO_STATUS_SUCCESS) {
            m_context = cairo_reference(current);
            cairo_matrix_t base;
            cairo_get_matrix(m_context, &base);
            m_base = fromCairo(base);
        }
    } else if (type == kBitmapContext) {
        const bool inRange = m_size.width >= 1 && m_size.height >= 1 && m_size.width <= CXPixelBuffer::kMaxSide &&
                             m_size.height <= CXPixelBuffer::kMaxSide;
        m_bitmap = inRange ? CXPixelBuffer::create(static_cast<int>(m_size.width), static_cast<int>(m_size.height))
                           : nullptr;
        if (m_bitmap)
            m_surface = surfaceOver(m_bitmap);
        if (m_surface) {
            m_context = cairo_create(m_surface);
            // The bitmap's rows run top to bottom; its user space has y up from the bottom edge.
            m_base = {1, 0, 0, -1, 0, static_cast<double>(m_bitmap->getHeight())};
            const cairo_matrix_t base = toCairo(m_base);
            cairo_set_matrix(m_context, &base);
        } else {
            CXLogMessage(0, "CX2DContextNative: no bitmap of %g x %g pixels", m_size.width, m_size.height);
        }
    }
    cairo_matrix_t inverse = toCairo(m_base);
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS)
        m_inverseBase = fromCairo(inverse);
}

CX2DContextNative::~CX2DContextNative() {
    if (m_context) {
        // A platform context goes back to its owner as it came.
        for (size_t i = 0; i < m_savedStates.size(); ++i)
            cairo_restore(m_context);
        cairo_destroy(m_context);
    }
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

cairo_t* CX2DContextNative::getCurrentUIContext() {
    return t_currentContexts.empty() ? nullptr : t_currentContexts.back();
}

void CX2DContextNative::pushCurrentUIContext(cairo_t* context) { t_currentContexts.push_back(context); }

void CX2DContextNative::popCurrentUIContext() {
    if (CX_SOFT_ASSERT(!t_currentContexts.empty()))
        t_currentContexts.pop_back();
}

bool CX2DContextNative::isValid() const { return m_context && cairo_status(m_context) == CAIRO_STATUS_SUCCESS; }

void CX2DContextNative::saveGraphicsStateAndClip(const CXRect* rect, const CXFastBezierPath* path) {
    if (!m_context)
        return;
    cairo_save(m_context);
    m_savedStates.push_back(m_state);
    if (!rect && !path)
        return;
    cairo_new_path(m_context);
    // Under a collapsed transform every clip shape collapses too, and nothing stays visible.
    if (m_state.degenerate || (rect && !isFinite(*rect))) {
        cairo_clip(m_context);
        return;
    }
    if (rect) {
        cairo_rectangle(m_context, rect->origin.x, rect->origin.y, rect->size.width, rect->size.height);
        cairo_clip(m_context);
    }
    if (path) {
        setPath(*path);
        setFillRule(*path);
        cairo_clip(m_context);
    }
}

void CX2DContextNative::restoreGraphicsState() {
    if (!m_context || !CX_SOFT_ASSERT(!m_savedStates.empty()))
        return;
    cairo_restore(m_context);
    m_state = m_savedStates.back();
    m_savedStates.pop_back();
}

CXAffineTransformStruct CX2DContextNative::getTransform() const {
    if (!m_context)
        return CXAffineTransformStruct::IDENTITY;
    if (m_state.degenerate)
        return m_state.singularTransform;
    cairo_matrix_t ctm;
    cairo_get_matrix(m_context, &ctm);
    return toTransform(product(fromCairo(ctm), m_inverseBase));
}

void CX2DContextNative::applyUserTransform(const Matrix& user) {
    const Matrix full = product(user, m_base);
    if (isUsable(full)) {
        const cairo_matrix_t m = toCairo(full);
        cairo_set_matrix(m_context, &m);
        m_state.degenerate = false;
    } else {
        m_state.degenerate = true;
        m_state.singularTransform = toTransform(user);
    }
}

void CX2DContextNative::setTransform(const CXAffineTransformStruct& transform) {
    if (m_context)
        applyUserTransform(fromTransform(transform));
}

void CX2DContextNative::concatTransform(const CXAffineTransformStruct& transform) {
    if (!m_context)
        return;
    if (m_state.degenerate) {
        // Whatever comes first, the product stays singular.
        m_state.singularTransform.setProduct(transform, m_state.singularTransform);
        return;
    }
    cairo_matrix_t ctm;
    cairo_get_matrix(m_context, &ctm);
    applyUserTransform(product(fromTransform(transform), product(fromCairo(ctm), m_inverseBase)));
}

void CX2DContextNative::setShouldAntialias(bool antialias) {
    if (m_context)
        cairo_set_antialias(m_context, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

CX2DContextNative::Matrix CX2DContextNative::pointSpace() const {
    double k = m_resolution.width / 72.0;
    if (!std::isfinite(k) || k <= 0)
        k = 1;
    return {k * m_base.xx, k * m_base.yx, k * m_base.xy, k * m_base.yy, m_base.x0, m_base.y0};
}

void CX2DContextNative::setSourceColour(const CXColor& colour) {
    cairo_set_source_rgba(m_context, colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
}

bool CX2DContextNative::setPath(const CXFastBezierPath& path) {
    cairo_new_path(m_context);
    const cairo_path_t* native = path.getNativePath();
    if (!native || native->status != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_append_path(m_context, native);
    return true;
}

void CX2DContextNative::setFillRule(const CXFastBezierPath& path) {
    cairo_set_fill_rule(m_context, path.getFillRule() == CXFastBezierPath::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                     : CAIRO_FILL_RULE_WINDING);
}

void CX2DContextNative::strokeCurrentPath(float width, const CXStrokeStyle* style) {
    cairo_t* cr = m_context;
    cairo_set_line_width(cr, std::isfinite(width) && width > 0 ? width : 0.0);
    cairo_matrix_t userSpace;
    cairo_get_matrix(cr, &userSpace);
    if (style) {
        cairo_save(cr);
        const float flatness = style->getFlatness();
        cairo_set_tolerance(cr, std::isfinite(flatness) ? std::clamp(flatness, 0.01f, 10.f) : 0.1);
        cairo_set_line_cap(cr, lineCap(style->getLineCap()));
        cairo_set_line_join(cr, lineJoin(style->getLineJoin()));
        const float miter = style->getMiterLimit();
        cairo_set_miter_limit(cr, std::isfinite(miter) && miter > 0 ? miter : 10.0);
        const std::vector<float>& dash = style->getLineDash();
        if (!dash.empty()) {
            // Cairo refuses negative, non-finite and all-zero patterns by stopping all drawing;
            // such a pattern strokes a solid line instead.
            m_dashes.clear();
            double sum = 0;
            bool usable = true;
            for (float length : dash) {
                const double scaled = static_cast<double>(length) * width;
                usable = usable && std::isfinite(scaled) && scaled >= 0;
                sum += scaled;
                m_dashes.push_back(scaled);
            }
            const double phase = static_cast<double>(style->getLineDashPhase()) * width;
            if (usable && sum > 0 && std::isfinite(sum))
                cairo_set_dash(cr, m_dashes.data(), static_cast<int>(m_dashes.size()), std::isfinite(phase) ? phase : 0);
        }
    }
    const cairo_matrix_t points = toCairo(pointSpace());
    cairo_set_matrix(cr, &points);
    cairo_stroke(cr);
    if (style)
        cairo_restore(cr);
    else
        cairo_set_matrix(cr, &userSpace);
}

void CX2DContextNative::drawLinePt(const CXPoint& from, const CXPoint& to, const CXColor& colour, float width,
                                   const CXStrokeStyle* style) {
    if (!canDraw())
        return;
    ShadowScope shadow(*this);
    cairo_new_path(m_context);
    cairo_move_to(m_context, from.x, from.y);
    cairo_line_to(m_context, to.x, to.y);
    setSourceColour(colour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::drawLineSegmentsPt(const CXPoint* points, unsigned count, const CXColor& colour, float width,
                                           const CXStrokeStyle* style) {
    if (!canDraw() || !points || count < 2)
        return;
    ShadowScope shadow(*this);
    cairo_new_path(m_context);
    for (unsigned i = 0; i + 1 < count; i += 2) {
        cairo_move_to(m_context, points[i].x, points[i].y);
        cairo_line_to(m_context, points[i + 1].x, points[i + 1].y);
    }
    setSourceColour(colour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::drawRectPt(const CXRect& rect, const CXColor& colour, float width, const CXStrokeStyle* style) {
    if (!canDraw())
        return;
    ShadowScope shadow(*this);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    setSourceColour(colour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::drawAndFillRectPt(const CXRect& rect, const CXColor& strokeColour, const CXColor& fillColour,
                                          float width, const CXStrokeStyle* style) {
    if (!canDraw())
        return;
    ShadowScope shadow(*this);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    setSourceColour(fillColour);
    cairo_fill_preserve(m_context);
    setSourceColour(strokeColour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::fillRect(const CXRect& rect, const CXColor& colour) {
    if (!canDraw())
        return;
    ShadowScope shadow(*this);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    setSourceColour(colour);
    cairo_fill(m_context);
}

void CX2DContextNative::drawShapePt(const CXFastBezierPath& path, const CXColor& colour, float width,
                                    const CXStrokeStyle* style) {
    if (!canDraw() || !path.getNativePath())
        return;
    ShadowScope shadow(*this);
    setPath(path);
    setSourceColour(colour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::drawAndFillShapePt(const CXFastBezierPath& path, const CXColor& strokeColour,
                                           const CXColor& fillColour, float width, const CXStrokeStyle* style) {
    if (!canDraw() || !path.getNativePath())
        return;
    ShadowScope shadow(*this);
    setPath(path);
    setFillRule(path);
    setSourceColour(fillColour);
    cairo_fill_preserve(m_context);
    setSourceColour(strokeColour);
    strokeCurrentPath(width, style);
}

void CX2DContextNative::fillShape(const CXFastBezierPath& path, const CXColor& colour) {
    if (!canDraw() || !path.getNativePath())
        return;
    ShadowScope shadow(*this);
    setPath(path);
    setFillRule(path);
    setSourceColour(colour);
    cairo_fill(m_context);
}

void CX2DContextNative::fillShapeWithImage(const CXFastBezierPath& path, const CXImage& image, float alpha) {
    if (!canDraw() || !path.getNativePath() || !image.getNativeImage())
        return;
    ShadowScope shadow(*this);
    cairo_save(m_context);
    setPath(path);
    setFillRule(path);
    cairo_clip(m_context);
    paintImage(image, path.getBounds(), alpha);
    cairo_restore(m_context);
}

void CX2DContextNative::fillShapeWithPattern(const CXFastBezierPath* path, const CXRect& clipRect,
                                             const CXAffineTransformStruct& toPatternSpace,
                                             const CXAffineTransformStruct& toOutput, const CXColor& colour,
                                             float lineWidth, float unitsPerPoint, float scale, float angle,
                                             float originX, float originY, float shiftX, float spacing,
                                             float dashOffset, const float* dashes, unsigned dashCount) {
    if (!canDraw() || scale == 0 || spacing == 0 || isCancelled())
        return;
    const double s = scale;
    const double lineSpacing = static_cast<double>(spacing) * s, shift = static_cast<double>(shiftX) * s;
    const double ox = originX * s, oy = originY * s;
    if (!std::isfinite(lineSpacing) || !std::isfinite(shift) || !std::isfinite(ox) || !std::isfinite(oy) ||
        !std::isfinite(angle))
        return;

    // The dash lengths in pattern space, their period and the part of it that is drawn.
    double period = 0, drawn = 0;
    bool dashed = dashes && dashCount > 0;
    for (unsigned i = 0; dashed && i < dashCount; ++i) {
        const double length = dashes[i] * s;
        period += length;
        if (i % 2 == 0)
            drawn += length;
    }
    const bool periodic = dashed && std::isfinite(period) && period > 0;
    dashed = periodic;
    const double drawnShare = periodic ? std::clamp(drawn / period, 0.0, 1.0) : 1.0;

    saveGraphicsStateAndClip(&clipRect, path);

    const double radians = angle * std::numbers::pi / 180.0;
    const double cs = std::cos(radians), sn = std::sin(radians);
    const Matrix rotation{cs, sn, -sn, cs, 0, 0};
    const Matrix origin{1, 0, 0, 1, ox, oy};
    applyUserTransform(product(product(rotation, origin), fromTransform(toOutput)));
    if (m_state.degenerate) {
        // Under a collapsed transform nothing of the fill can show.
        restoreGraphicsState();
        return;
    }

    // How large one unit of line space is on the device: along the lines, and across them.
    double ax = 1, ay = 0, bx = 0, by = 1;
    cairo_user_to_device_distance(m_context, &ax, &ay);
    cairo_user_to_device_distance(m_context, &bx, &by);
    const double along = std::hypot(ax, ay);
    const double across = along > 0 ? std::fabs(ax * by - ay * bx) / along : 0;
    const double spacingPixels = std::fabs(lineSpacing) * across;

    // The clip rectangle in line space, where the lines run along x at multiples of the spacing,
    // cut to what the device shows: lines off the output cost nothing.
    const Matrix toLines = product(product(fromTransform(toPatternSpace), Matrix{1, 0, 0, 1, -ox, -oy}),
                                   Matrix{cs, -sn, sn, cs, 0, 0});
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        const double px = clipRect.origin.x + (corner & 1 ? clipRect.size.width : 0.f);
        const double py = clipRect.origin.y + (corner & 2 ? clipRect.size.height : 0.f);
        const double x = toLines.xx * px + toLines.xy * py + toLines.x0;
        const double y = toLines.yx * px + toLines.yy * py + toLines.y0;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    double clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
    cairo_clip_extents(m_context, &clipX1, &clipY1, &clipX2, &clipY2);
    if (std::isfinite(clipX1) && std::isfinite(clipY1) && std::isfinite(clipX2) && std::isfinite(clipY2)) {
        minX = std::max(minX, clipX1), maxX = std::min(maxX, clipX2);
        minY = std::max(minY, clipY1), maxY = std::min(maxY, clipY2);
    }
    if (!(minX <= maxX) || !(minY <= maxY) || !std::isfinite(along) || !(along > 0) || !std::isfinite(across)) {
        restoreGraphicsState();
        return;
    }
    if (!(spacingPixels >= kMinHatchSpacingPixels)) {
        // Lines closer than a pixel merge on the device: the family is a tone, as dark as the
        // share of each line that is drawn. One too faint for a pixel to show is not painted.
        const double alpha = colour.getAlpha() * drawnShare;
        if (alpha * 255 >= 0.5) {
            setSourceColour(CXColor(colour.getRed(), colour.getGreen(), colour.getBlue(), static_cast<float>(alpha)));
            cairo_paint(m_context);
        }
        restoreGraphicsState();
        return;
    }

    const double first = std::floor(minY / lineSpacing), last = std::ceil(maxY / lineSpacing);
    const double low = std::min(first, last), high = std::max(first, last);
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(low) || !std::isfinite(high)) {
        restoreGraphicsState();
        return;
    }
    // A tiny spacing from a pattern file would ask for millions of lines that no output can
    // tell apart; past the cap every n-th line is kept.
    const double wanted = high - low + 1;
    const double step = wanted > kMaxHatchLinesPerFill ? std::ceil(wanted / kMaxHatchLinesPerFill) : 1.0;
    const unsigned lines = static_cast<unsigned>(std::floor((high - low) / step)) + 1;

    // Dashes shorter than a pixel are not told apart either: a period under two pixels draws a
    // solid line as dark as its drawn share, a longer one a dotted line of one dash and one gap
    // per period. What is left strokes at most about one dash per pixel the fill covers.
    CXColor lineColour = colour;
    const CXStrokeStyle* style = nullptr;
    if (dashed) {
        const double periodPixels = period * along;
        const double perWidth = static_cast<double>(unitsPerPoint) * lineWidth;
        const double dashesDrawn = (maxX - minX) / period * dashCount * lines;
        const double pixelsCovered = (maxX - minX) * along * (maxY - minY) * across;
        m_scaledDashes.clear();
        if (periodPixels < kMinHatchDotPeriodPixels || !(dashesDrawn * kHatchPixelsPerDash <= pixelsCovered) ||
            !(m_hatchDashesDrawn + dashesDrawn <= kMaxHatchDashesPerContext)) {
            if (drawnShare < kMaxHatchToneShare) {
                // Sparse dots too many to stroke show as a faint tone: painting it costs a
                // fraction of stroking its lines. One too faint for a pixel to show is left out.
                const double alpha = colour.getAlpha() * drawnShare * std::min(1.0, 1.0 / spacingPixels);
                if (alpha * 255 >= 0.5) {
                    setSourceColour(CXColor(colour.getRed(), colour.getGreen(), colour.getBlue(),
                                            static_cast<float>(alpha)));
                    cairo_paint(m_context);
                }
                restoreGraphicsState();
                return;
            }
            lineColour = CXColor(colour.getRed(), colour.getGreen(), colour.getBlue(),
                                 static_cast<float>(colour.getAlpha() * drawnShare));
        } else if (periodPixels < dashCount * kMinHatchDashPixels) {
            m_scaledDashes.push_back(static_cast<float>(drawn / perWidth));
            m_scaledDashes.push_back(static_cast<float>((period - drawn) / perWidth));
            m_hatchDashesDrawn += dashesDrawn * 2 / dashCount;
        } else {
            for (unsigned i = 0; i < dashCount; ++i)
                m_scaledDashes.push_back(static_cast<float>(dashes[i] * s / perWidth));
            m_hatchDashesDrawn += dashesDrawn;
        }
        if (!m_scaledDashes.empty()) {
            m_hatchStyle.setLineDash(m_scaledDashes.data(), unsigned(m_scaledDashes.size()),
                                     static_cast<float>(-(dashOffset * s) / perWidth));
            style = &m_hatchStyle;
        }
    }
    const bool phased = style != nullptr;
    // Stroked a batch of lines at a time, so that a drawing superseded meanwhile stops between
    // batches instead of stroking the whole family.
    const unsigned batch = std::min(lines, kHatchLinesPerBatch);
    m_hatchSegments.clear();
    m_hatchSegments.reserve(2 * static_cast<size_t>(batch) + 2);
    for (unsigned k = 0; k < lines && !isCancelled(); ++k) {
        const double i = low + k * step;
        const double y = i * lineSpacing;
        const double start = phased ? std::floor((minX - i * shift) / period) * period + i * shift : minX;
        m_hatchSegments.emplace_back(static_cast<float>(start), static_cast<float>(y));
        m_hatchSegments.emplace_back(static_cast<float>(maxX), static_cast<float>(y));
        if (m_hatchSegments.size() >= 2 * static_cast<size_t>(batch) || k + 1 == lines) {
            drawLineSegmentsPt(m_hatchSegments.data(), static_cast<unsigned>(m_hatchSegments.size()), lineColour,
                               lineWidth, style);
            m_hatchSegments.clear();
        }
    }
    restoreGraphicsState();
}

void CX2DContextNative::paintImage(const CXImage& image, const CXRect& rect, float alpha) {
    const std::shared_ptr<CXPixelBuffer>& pixels = image.getNativeImage();
    if (!pixels || !isFinite(rect) || rect.size.width == 0 || rect.size.height == 0 || !(alpha > 0))
        return;
    cairo_matrix_t ctm;
    cairo_get_matrix(m_context, &ctm);
    // The image's top row goes to the top edge of the rectangle.
    const Matrix imageToUser{rect.size.width / pixels->getWidth(), 0, 0, -rect.size.height / pixels->getHeight(),
                             rect.origin.x, static_cast<double>(rect.origin.y) + rect.size.height};
    const Matrix full = product(imageToUser, fromCairo(ctm));
    if (!isUsable(full))
        return;
    cairo_surface_t* surface = surfaceOver(pixels);
    if (!surface)
        return;
    cairo_save(m_context);
    const cairo_matrix_t m = toCairo(full);
    cairo_set_matrix(m_context, &m);
    cairo_set_source_surface(m_context, surface, 0, 0);
    // Padding keeps the edges of a stretched image sharp instead of fading them into the clip.
    cairo_pattern_set_extend(cairo_get_source(m_context), CAIRO_EXTEND_PAD);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, 0, 0, pixels->getWidth(), pixels->getHeight());
    cairo_clip(m_context);
    cairo_paint_with_alpha(m_context, std::min(alpha, 1.f));
    cairo_restore(m_context);
    cairo_surface_destroy(surface);
}

void CX2DContextNative::drawImage(const CXImage& image, const CXRect& rect, float alpha) {
    if (!canDraw() || !image.getNativeImage())
        return;
    ShadowScope shadow(*this);
    paintImage(image, rect, alpha);
}

void CX2DContextNative::drawFrame(const CXFastText& text, const Matrix& textToUser) {
    cairo_matrix_t ctm;
    cairo_get_matrix(m_context, &ctm);
    // The frame runs y down from its top edge, which is at the layout height in text space.
    const double height = text.getLayoutSize().height;
    const Matrix frameToUser = product(Matrix{1, 0, 0, -1, 0, height}, textToUser);
    const Matrix full = product(frameToUser, fromCairo(ctm));
    if (!isUsable(full))
        return;
    const cairo_matrix_t m = toCairo(full);
    cairo_set_matrix(m_context, &m);
    // Runs without a colour of their own are black.
    cairo_set_source_rgb(m_context, 0, 0, 0);
    for (const CXNativeTextFrame::Paragraph& paragraph : text.getLayoutFrame()->getParagraphs()) {
        if (!paragraph.layout)
            continue;
        cairo_move_to(m_context, paragraph.origin.x, paragraph.origin.y);
        pango_cairo_show_layout(m_context, paragraph.layout);
    }
    cairo_new_path(m_context);
    cairo_set_matrix(m_context, &ctm);
}

void CX2DContextNative::drawText(const CXFastText* text, const CXSize& scale, const CXRect& rect) {
    if (!canDraw() || !text || !text->getLayoutFrame() || !isFinite(rect))
        return;
    ShadowScope shadow(*this);
    cairo_save(m_context);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(m_context);
    drawFrame(*text, Matrix{scale.width, 0, 0, scale.height, rect.origin.x, rect.origin.y});
    cairo_restore(m_context);
}

void CX2DContextNative::drawText(const CXFastText* text, const CXSize& scale, const CXPoint& point,
                                 CXRectPlacementKind kind) {
    if (!canDraw() || !text || !text->getLayoutFrame())
        return;
    const CXSize& size = text->getLayoutSize();
    CXRect placed(CXPoint::ZERO, CXSize(size.width * scale.width, size.height * scale.height));
    placed.setPoint(kind, point);
    if (!isFinite(placed))
        return;
    ShadowScope shadow(*this);
    drawFrame(*text, Matrix{scale.width, 0, 0, scale.height, placed.origin.x, placed.origin.y});
}

void CX2DContextNative::setShadowWithColor(const CXSize& offset, float blur, const CXColor* colour) {
    if (!m_context)
        return;
    Shadow& shadow = m_state.shadow;
    shadow.on = colour && colour->getAlpha() > 0 && std::isfinite(offset.width) && std::isfinite(offset.height) &&
                std::isfinite(blur);
    if (!shadow.on)
        return;
    shadow.offset = offset;
    shadow.blur = std::max(blur, 0.f);
    shadow.red = colour->getRed();
    shadow.green = colour->getGreen();
    shadow.blue = colour->getBlue();
    shadow.alpha = colour->getAlpha();
}

} // namespace zelkcore

/*
 * Converts an environment picture from one projection to another by working backwards from the
 * destination. For each sample of a destination pixel, destinationDirection or a table of sines
 * gives a direction, sourcePosition finds where the source shows it, and bilinear reads the colour
 * there. Callers set the source type, fill the source images and then call DoRemap, which checks
 * the shapes before process touches a pixel. Cube sources are first copied into faces with a
 * border, so that blending works across edges. The destination is either owned here or borrowed
 * from the caller, and m_dstExternal records which.
 */
#include "Core/View3D/EnvRemap.h"

#include "Core/Foundation/System/IProgressCallback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace zelkcore {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
// Far beyond any panorama the renderer makes, and small enough that no byte count overflows.
constexpr int kMaxSide = 1 << 15;
constexpr int kMaxChannels = 4;
constexpr int kMaxSamples = 4;

// Widening comes before multiplying: 32768 x 65536 x 4 is 2^33, too much for a 32-bit int. The
// result assumes one byte per channel.
size_t imageBytes(int height, int width, int channels) {
    return size_t(height) * size_t(width) * size_t(channels);
}

void freeImage(EnvRemap::image& image) {
    // Pairs with the malloc in shapeImage, so it must not be given an image whose pixels belong to
    // a caller. The reset makes a second call harmless.
    std::free(image.data);
    image = EnvRemap::image{};
}

// Reallocates unless the image already has that shape; false (with the image empty) without memory.
bool shapeImage(EnvRemap::image& image, int height, int width, int channels, int bits, int kind) {
    // A reused image keeps its old pixels and a new one is uninitialised, so callers have to write
    // every pixel they later read. The kind doesn't affect the size and is just updated.
    if (image.data && image.height == height && image.width == width && image.channels == channels &&
        image.bits == bits) {
        image.kind = kind;
        return true;
    }
    freeImage(image);
    auto* data = static_cast<unsigned char*>(std::malloc(imageBytes(height, width, channels)));
    if (!data)
        return false;
    image = EnvRemap::image{data, height, width, channels, bits, kind};
    return true;
}

// Rounding can push a unit vector's component slightly past 1, for which acos would return NaN.
float clampUnit(float value) { return std::clamp(value, -1.0f, 1.0f); }

// Face f's own (s, t) in [-1, 1] back to a direction, the inverse of the cube's source mapping.
void cubeFaceDirection(int face, float s, float t, float v[3]) {
    // The result is not normalised. Values of s or t beyond 1 are allowed and give directions that
    // belong to a neighbouring face, which is what the border code uses.
    switch (face) {
    case EnvRemap::CS_PosX: v[0] = 1; v[1] = -t; v[2] = s; break;
    case EnvRemap::CS_NegX: v[0] = -1; v[1] = -t; v[2] = -s; break;
    case EnvRemap::CS_PosY: v[0] = s; v[1] = 1; v[2] = -t; break;
    case EnvRemap::CS_NegY: v[0] = s; v[1] = -1; v[2] = t; break;
    case EnvRemap::CS_PosZ: v[0] = -s; v[1] = -t; v[2] = 1; break;
    default: v[0] = s; v[1] = -t; v[2] = -1; break;
    }
}

// The face of the dominant axis (ties: x, then y, then z) and its (s, t).
int cubeFaceOf(const float v[3], float& s, float& t) {
    const float ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    // The vector must not be zero, or the division by the largest component fails; its length
    // doesn't matter otherwise.
    if (ax >= ay && ax >= az) {
        s = (v[0] > 0 ? v[2] : -v[2]) / ax;
        t = -v[1] / ax;
        return v[0] > 0 ? EnvRemap::CS_PosX : EnvRemap::CS_NegX;
    }
    if (ay >= az) {
        s = v[0] / ay;
        t = (v[1] > 0 ? -v[2] : v[2]) / ay;
        return v[1] > 0 ? EnvRemap::CS_PosY : EnvRemap::CS_NegY;
    }
    s = (v[2] > 0 ? -v[0] : v[0]) / az;
    t = -v[1] / az;
    return v[2] > 0 ? EnvRemap::CS_PosZ : EnvRemap::CS_NegZ;
}

} // namespace

// Offsets inside a pixel, row first and then column. No two samples share a row or column offset,
// so an almost level or upright edge passes them one at a time and gets finer steps than a plain 2
// x 2 grid would give. Both offsets average 0.5, the pixel's centre.
const float EnvRemap::rgss_points[4][2] = {{0.125f, 0.625f}, {0.375f, 0.125f}, {0.625f, 0.875f}, {0.875f, 0.375f}};
const EnvRemap::pattern EnvRemap::rgss_pattern = {4, EnvRemap::rgss_points};

EnvRemap::~EnvRemap() { FreeMemory(); }

void EnvRemap::SetSrcType(EnvRemapType type) {
    if (type == m_srcType)
        return;
    // Has to come before the type is stored, because freeing resets the type to ERT_None. Setting
    // the same type again returns earlier and keeps the images, so their memory can be reused.
    FreeSrcMemory();
    m_srcType = type;
    if (type == ERT_None)
        return;
    m_src.assign(type == ERT_Cube ? 6 : 1, image{});
}

bool EnvRemap::InitCubeSideSrcByRGBA_Buf(CubSides side, const unsigned char* data, size_t length, int size,
                                         int channels) {
    // Until SetSrcType has run, m_src is empty and this test refuses any side.
    if (int(side) < 0 || size_t(side) >= m_src.size() || !data || size <= 0 || size > kMaxSide || channels <= 0 ||
        channels > kMaxChannels)
        return false;
    const size_t bytes = imageBytes(size, size, channels);
    // Rows are taken as tightly packed; a longer buffer is accepted and its tail ignored.
    if (length < bytes)
        return false;
    image& target = m_src[side];
    if (!shapeImage(target, size, size, channels, 8, 1))
        return false;
    std::memcpy(target.data, data, bytes);
    return true;
}

void EnvRemap::FreeSrcMemory() {
    for (image& source : m_src)
        freeImage(source);
    for (image& face : m_bordered)
        freeImage(face);
    m_src.clear();
    m_bordered.clear();
    m_srcType = ERT_None;
}

void EnvRemap::FreeDstMemory() {
    // A borrowed destination is only forgotten, since its pixels belong to the caller.
    if (!m_dstExternal)
        for (image& destination : m_dst)
            freeImage(destination);
    m_dst.clear();
    m_dstExternal = false;
}

void EnvRemap::FreeMemory() {
    FreeSrcMemory();
    FreeDstMemory();
}

// Copies each n x n face into the middle of an (n + 2) x (n + 2) one and fills the rim from the
// adjoining faces. Without the rim, bilinear would stop at a face's edge and the cube's seams
// would show. DoRemap has already checked that the six sources are square and alike.
bool EnvRemap::buildBorderedCube() {
    const image& first = m_src[0];
    const int n = first.height, channels = first.channels;
    m_bordered.resize(6);
    for (image& face : m_bordered)
        if (!shapeImage(face, n + 2, n + 2, channels, first.bits, first.kind))
            return false;
    const int side = n + 2;
    auto at = [&](image& face, int row, int column) { return face.data + (size_t(row) * side + column) * channels; };
    for (int f = 0; f < 6; ++f) {
        for (int row = 0; row < n; ++row)
            std::memcpy(at(m_bordered[f], row + 1, 1), m_src[f].data + size_t(row) * n * channels, size_t(n) * channels);
    }
    // A border pixel lies half a pixel beyond the face's edge: its direction falls into the face
    // across that edge, whose nearest interior pixel it takes. This keeps each strip in the
    // orientation the source mapping reads it in.
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < side; ++k) {
            const int cells[4][2] = {{0, k}, {side - 1, k}, {k, 0}, {k, side - 1}};
            for (const auto& cell : cells) {
                const int row = cell[0], column = cell[1];
                const bool rowEdge = row == 0 || row == side - 1, columnEdge = column == 0 || column == side - 1;
                // A corner lies beyond two edges at once and has no single neighbour, so it is
                // filled afterwards from finished border pixels.
                if (rowEdge && columnEdge)
                    continue;
                // With n = 4, the cell at row 1, column 5 of the CS_NegZ face has s = 1.25 and t =
                // -0.75, so its direction is (1.25, 0.75, -1). The x axis dominates, which selects
                // CS_PosX with ns = -0.8 and nt = -0.6, and these give column 0 and row 0 there:
                // the pixel just across the edge.
                const float s = -1.0f + (2.0f * float(column - 1) + 1.0f) / float(n);
                const float t = -1.0f + (2.0f * float(row - 1) + 1.0f) / float(n);
                float v[3];
                cubeFaceDirection(f, s, t, v);
                float ns = 0, nt = 0;
                const int neighbour = cubeFaceOf(v, ns, nt);
                const int nc = std::clamp(int(std::floor((ns + 1.0f) * 0.5f * float(n))), 0, n - 1);
                const int nr = std::clamp(int(std::floor((nt + 1.0f) * 0.5f * float(n))), 0, n - 1);
                std::memcpy(at(m_bordered[f], row, column), m_src[neighbour].data + (size_t(nr) * n + nc) * channels,
                            size_t(channels));
            }
        }
        // Each corner: the truncated average of its two border neighbours and the diagonal pixel.
        const int corners[4][4] = {{0, 0, 1, 1}, {0, side - 1, 1, -1}, {side - 1, 0, -1, 1}, {side - 1, side - 1, -1, -1}};
        for (const auto& corner : corners) {
            const int row = corner[0], column = corner[1], dr = corner[2], dc = corner[3];
            unsigned char* out = at(m_bordered[f], row, column);
            const unsigned char* a = at(m_bordered[f], row, column + dc);
            const unsigned char* b = at(m_bordered[f], row + dr, column);
            const unsigned char* c = at(m_bordered[f], row + dr, column + dc);
            for (int ch = 0; ch < channels; ++ch)
                out[ch] = static_cast<unsigned char>((unsigned(a[ch]) + b[ch] + c[ch]) / 3);
        }
    }
    return true;
}

bool EnvRemap::prepareDestination(EnvRemapType destination, int size, image* target) {
    const image& first = m_src[0];
    const int count = destination == ERT_Cube ? 6 : 1;
    const int width = destination == ERT_Rect ? 2 * size : size;
    if (target) {
        // process writes by the image's own shape and the source's channel count, so a borrowed
        // target has to match exactly; it is never reallocated.
        if (target->height != size || target->width != width || target->channels != first.channels ||
            target->bits != first.bits)
            return false;
        FreeDstMemory();
        m_dst.assign(1, *target);
        m_dstExternal = true;
        return true;
    }
    // A borrowed image must be forgotten before shapeImage sees it, or it would be freed or reused
    // as if it were owned. Owned images stay when their number fits, so repeated remaps of one
    // size don't allocate again.
    if (m_dstExternal || int(m_dst.size()) != count)
        FreeDstMemory();
    m_dst.resize(count);
    for (image& face : m_dst)
        if (!shapeImage(face, size, width, first.channels, first.bits, first.kind))
            return false;
    return true;
}

bool EnvRemap::DoRemap(EnvRemapType destination, int size, image* target, IProgressCallback* progress) {
    if (m_src.empty() || m_srcType == ERT_None || destination < ERT_Cube || destination > ERT_Rect)
        return false;
    // This default is settled before the target is compared, so a target passed with size 0 has to
    // be 1024 high.
    if (size == 0)
        size = 1024;
    if (size < 0 || size > kMaxSide)
        return false;
    if (target && (!target->data || target->height != size))
        return false;
    // Sources that disagree in shape would be read outside their pixels.
    const image& first = m_src[0];
    for (const image& source : m_src)
        if (!source.data || source.channels != first.channels || source.channels <= 0 ||
            source.channels > kMaxChannels || source.bits != 8 ||
            (m_srcType == ERT_Cube && (source.height != first.height || source.width != first.height)))
            return false;
    // A cube may only feed a cube destination of six faces; one external target holds one image.
    if (target && destination == ERT_Cube)
        return false;
    // Turns failed vector allocations, and anything the progress callback throws, into a plain
    // false.
    try {
        if (m_srcType == ERT_Cube && !buildBorderedCube())
            return false;
        if (!prepareDestination(destination, size, target))
            return false;
        return process(destination, m_srcType == ERT_Cube ? m_bordered : m_src, progress);
    } catch (...) {
        return false;
    }
}

bool EnvRemap::destinationDirection(EnvRemapType type, int face, float row, float column, int height, int width,
                                    float v[3]) {
    if (type == ERT_Rect) {
        // The middle column looks ahead along -Z and columns run to the right: at width 4096,
        // column 2048 gives phi = 0 and, on the middle row, (0, 0, -1), while column 3072 gives pi
        // / 2 and (1, 0, 0).
        const float phi = 2.0f * kPi * column / float(width) - kPi;
        const float theta = kHalfPi - kPi * row / float(height);
        v[0] = std::sin(phi) * std::cos(theta);
        v[1] = std::sin(theta);
        v[2] = -std::cos(phi) * std::cos(theta);
        return true;
    }
    const float y = 2.0f * row / float(height) - 1.0f;
    const float x = 2.0f * column / float(width) - 1.0f;
    if (type == ERT_Cube) {
        // For each face: where x leads, where y leads, and the face's centre. Face 0 at x = 0.5, y
        // = 0 gives (1, 0, -0.5) before normalising. The faces are oriented differently from those
        // of cubeFaceDirection, so the two can't stand in for each other.
        static const float axes[6][3][3] = {
            {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
            {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        };
        const auto& a = axes[face];
        float length = 0.0f;
        for (int i = 0; i < 3; ++i) {
            v[i] = x * a[0][i] + y * a[1][i] + a[2][i];
            length += v[i] * v[i];
        }
        length = std::sqrt(length);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
        return true;
    }
    const float d = std::sqrt(y * y + x * x);
    // The round projections fill only the disc inside the square; the caller skips samples outside
    // it.
    if (d > 1.0f)
        return false;
    const float phi = std::atan2(x, y);
    if (type == ERT_Ball) {
        // As on a mirror ball, the direction turns by twice the surface angle: the centre sees +Z,
        // d = 0.7071 sees 90 degrees away from it, and the rim sees -Z.
        const float a = std::asin(d);
        v[0] = std::sin(phi) * std::sin(2 * a);
        v[1] = -std::cos(phi) * std::sin(2 * a);
        v[2] = std::cos(2 * a);
        return true;
    }
    // The angle falls evenly with the distance from the centre: 90 degrees at d = 0, 45 at 0.5 and
    // 0 at the rim.
    const float e = kHalfPi - d * kHalfPi;
    if (type == ERT_Dome) {
        v[0] = std::sin(phi) * std::cos(e);
        v[1] = std::sin(e);
        v[2] = -std::cos(phi) * std::cos(e);
    } else {
        v[0] = std::sin(phi) * std::cos(e);
        v[1] = -std::cos(phi) * std::cos(e);
        v[2] = -std::sin(e);
    }
    return true;
}

bool EnvRemap::sourcePosition(EnvRemapType type, const float v[3], int height, int width, Sample& sample) {
    const float h = float(height), w = float(width);
    sample.face = 0;
    switch (type) {
    case ERT_Cube: {
        float s = 0, t = 0;
        sample.face = cubeFaceOf(v, s, t);
        // Height and width include the border, so h - 2 is the real face and the 1 steps over the
        // rim. For a face of 1024 the values -1, 0 and 1 land on 1, 513 and 1025.
        sample.row = (t + 1.0f) * (h - 2.0f) / 2.0f + 1.0f;
        sample.column = (s + 1.0f) * (w - 2.0f) / 2.0f + 1.0f;
        return true;
    }
    case ERT_Rect:
        sample.row = std::acos(clampUnit(v[1])) / kPi * h;
        sample.column = (std::atan2(v[0], -v[2]) / (2.0f * kPi) + 0.5f) * w;
        return true;
    default:
        break;
    }
    // The disc projections: a direction on the disc's axis has no angle around it and maps to the
    // centre (the formula would divide by zero there).
    float radius = 0.0f, across = v[0], along = 0.0f;
    if (type == ERT_Dome) {
        if (v[1] < 0.0f)
            return false;
        radius = std::acos(clampUnit(v[1])) / kHalfPi;
        along = v[2];
    } else if (type == ERT_Hemisphere) {
        if (v[2] > 0.0f)
            return false;
        radius = std::acos(clampUnit(-v[2])) / kHalfPi;
        along = v[1];
    } else {
        // Undoes the doubled angle of the ball destination: v[2] = 0 is 90 degrees, and sin(45
        // degrees) = 0.7071 is the radius.
        radius = std::sin(std::acos(clampUnit(v[2])) / 2.0f);
        along = v[1];
    }
    const float e = std::sqrt(along * along + across * across);
    // Written as a negation so that a NaN also ends up at the centre.
    if (!(e > 1e-12f)) {
        sample.row = h / 2.0f;
        sample.column = w / 2.0f;
        return true;
    }
    sample.row = (1.0f - along * radius / e) * h / 2.0f;
    sample.column = (radius * across / e + 1.0f) * w / 2.0f;
    return std::isfinite(sample.row) && std::isfinite(sample.column);
}

void EnvRemap::bilinear(const image& source, float row, float column, float* sums) {
    // Pixel centres lie at half positions, so 10.75 becomes 10.25 and blends three quarters of
    // pixel 10 with one quarter of pixel 11. The clamp keeps both neighbours inside the image.
    const float y = std::clamp(row - 0.5f, 0.0f, float(source.height - 1));
    const float x = std::clamp(column - 0.5f, 0.0f, float(source.width - 1));
    const int y0 = int(y), x0 = int(x);
    const int y1 = std::min(y0 + 1, source.height - 1), x1 = std::min(x0 + 1, source.width - 1);
    const float fy = y - float(y0), fx = x - float(x0);
    const int channels = source.channels;
    const unsigned char* p00 = source.data + (size_t(y0) * source.width + x0) * channels;
    const unsigned char* p01 = source.data + (size_t(y0) * source.width + x1) * channels;
    const unsigned char* p10 = source.data + (size_t(y1) * source.width + x0) * channels;
    const unsigned char* p11 = source.data + (size_t(y1) * source.width + x1) * channels;
    constexpr float kByte = 1.0f / 255.0f;
    for (int c = 0; c < channels; ++c) {
        const float top = float(p00[c]) + (float(p01[c]) - float(p00[c])) * fx;
        const float bottom = float(p10[c]) + (float(p11[c]) - float(p10[c])) * fx;
        // Adds to what the caller has gathered, scaled to 0 to 1, so the caller must clear the
        // sums for each pixel.
        sums[c] += (top + (bottom - top) * fy) * kByte;
    }
}

bool EnvRemap::process(EnvRemapType destination, const std::vector<image>& sources, IProgressCallback* progress) {
    const pattern& samples = rgss_pattern;
    const int n = m_dst[0].height;
    // Rows are the outer loop and faces the inner one, so one step covers the same row of every
    // face.
    float value = progress ? progress->m_progressStart : 0.0f;
    const float step = progress ? (progress->m_progressEnd - progress->m_progressStart) / float(std::max(n, 1)) : 0.0f;
    // A rect destination's directions separate into a turn per column and a tilt per row: their
    // sines and cosines are computed once per sample offset instead of once per sample.
    const bool rect = destination == ERT_Rect;
    const int width = m_dst[0].width;
    std::vector<float> turnSin, turnCos;
    if (rect) {
        turnSin.resize(size_t(samples.count) * width);
        turnCos.resize(turnSin.size());
        for (int k = 0; k < samples.count; ++k)
            for (int j = 0; j < width; ++j) {
                // Has to stay in step with the ERT_Rect formulas in destinationDirection, which
                // these tables replace. The column offset, points[k][1], belongs to the turn, and
                // the row offset to the tilt.
                const float phi = 2.0f * kPi * (float(j) + samples.points[k][1]) / float(width) - kPi;
                turnSin[size_t(k) * width + j] = std::sin(phi);
                turnCos[size_t(k) * width + j] = std::cos(phi);
            }
    }
    // Fixed arrays, so a sampling pattern may not hold more than kMaxSamples points.
    float tiltSin[kMaxSamples], tiltCos[kMaxSamples];
    bool cancelled = false;
    for (int i = 0; i < n && !cancelled; ++i) {
        if (rect)
            for (int k = 0; k < samples.count; ++k) {
                const float theta = kHalfPi - kPi * (float(i) + samples.points[k][0]) / float(n);
                tiltSin[k] = std::sin(theta);
                tiltCos[k] = std::cos(theta);
            }
        if (progress) {
            // Asked before a row is computed, so a cancel leaves this row and those after it
            // unwritten. The last value reported is one step short of the end.
            if (progress->wasCancelled() || progress->shouldCancelWhileSetProgress(value)) {
                cancelled = true;
                break;
            }
            value += step;
        }
        for (size_t f = 0; f < m_dst.size(); ++f) {
            image& out = m_dst[f];
            const int channels = out.channels;
            unsigned char* row = out.data + size_t(i) * out.width * channels;
            for (int j = 0; j < out.width; ++j) {
                float sums[kMaxChannels] = {0, 0, 0, 0};
                for (int k = 0; k < samples.count; ++k) {
                    float v[3];
                    if (rect) {
                        const size_t t = size_t(k) * width + j;
                        v[0] = turnSin[t] * tiltCos[k];
                        v[1] = tiltSin[k];
                        v[2] = -turnCos[t] * tiltCos[k];
                    } else if (!destinationDirection(destination, int(f), float(i) + samples.points[k][0],
                                                     float(j) + samples.points[k][1], out.height, out.width, v)) {
                        continue;
                    }
                    Sample sample{};
                    // The first source's shape serves for whichever face is chosen, since DoRemap
                    // lets only equal cube faces through.
                    if (!sourcePosition(m_srcType, v, sources[0].height, sources[0].width, sample))
                        continue;
                    bilinear(sources[sample.face], sample.row, sample.column, sums);
                }
                for (int c = 0; c < channels; ++c) {
                    // The divisor is the full sample count even if some samples were skipped: with
                    // two of four outside the disc the pixel gets half its brightness, which
                    // softens the rim towards black. The cast then drops the fraction.
                    const float byte = sums[c] / float(samples.count) * 255.0f;
                    row[size_t(j) * channels + c] = static_cast<unsigned char>(std::clamp(byte, 0.0f, 255.0f));
                }
            }
        }
    }
    return !cancelled;
}

} // namespace zelkcore

/*
 * Turns the input lists of a mesh's primitive elements into records of where each vertex
 * component's numbers lie and which index of a vertex's tuple addresses them. `read` walks the
 * element arrays and hands each element to `add`, which gets its record from `componentsOf` and
 * `sourceOf`, then joins the element to an equal record of the same kind or stores a new one.
 * Records keep pointers into the float arrays of the DOM, so the loaded document must outlive
 * them. Indices are not looked at while reading: `tupleInRange` has to accept a tuple before its
 * entries are fetched.
 */
#include "Plugins/Collada/CDaeMeshInputs.h"

#include <dom/domFloat_array.h>
#include <dom/domInputLocal.h>
#include <dom/domInputLocalOffset.h>
#include <dom/domLines.h>
#include <dom/domLinestrips.h>
#include <dom/domPolygons.h>
#include <dom/domPolylist.h>
#include <dom/domSource.h>
#include <dom/domTriangles.h>
#include <dom/domTrifans.h>
#include <dom/domTristrips.h>
#include <dom/domVertices.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace zelkcore {

using namespace ColladaDOM141;

namespace {

// Compares without regard to ASCII case; a null text equals nothing, not even another null.
bool sameText(const char* a, const char* b) {
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends at the shorter text's terminator, so this is true only when both end together:
    // "COLOR" and "COLORS" differ here.
    return *a == *b;
}

// The component a semantic names, or ComponentCount.
CDaeMeshInputs::Component componentOf(const char* semantic) {
    if (sameText(semantic, "POSITION"))
        return CDaeMeshInputs::Position;
    if (sameText(semantic, "NORMAL"))
        return CDaeMeshInputs::Normal;
    if (sameText(semantic, "COLOR"))
        return CDaeMeshInputs::Colour;
    if (sameText(semantic, "TEXCOORD"))
        return CDaeMeshInputs::TexCoord;
    return CDaeMeshInputs::ComponentCount;
}

} // namespace

size_t CDaeMeshInputs::neededStride(Component component) {
    return component == TexCoord ? 2 : 3;
}

// A colour of three numbers is still accepted, since only `neededStride` decides on refusal; the
// fourth is read when the stride has room for it.
size_t CDaeMeshInputs::wantedStride(Component component) {
    return component == Colour ? 4 : neededStride(component);
}

// `Source::sameAs` leaves the width out: in one component slot it follows from the stride, so
// equal strides mean equal widths.
bool CDaeMeshInputs::GeometryInfo::sameAs(const GeometryInfo& other) const {
    if (tupleSize != other.tupleSize)
        return false;
    for (size_t i = 0; i < ComponentCount; ++i)
        if (!sources[i].sameAs(other.sources[i]))
            return false;
    return true;
}

// With a tuple size of 2 and five indices, start 4 fails because 6 > 5. Indices of absent sources
// or unknown semantics are not checked, as nothing is read through them.
bool CDaeMeshInputs::GeometryInfo::tupleInRange(const domListOfUInts& p, size_t start) const {
    if (start + tupleSize > p.getCount())
        return false;
    for (const Source& source : sources)
        if (source.present() && p[start + source.indexOffset] >= source.count)
            return false;
    return true;
}

CDaeMeshInputs::Source CDaeMeshInputs::sourceOf(const daeURI& uri, size_t needed, size_t wanted) {
    Source result;
    const daeElementRef element = uri.getElement();
    const domSource* source = daeSafeCast<domSource>(element.cast());
    if (!source || !source->getFloat_array())
        return result;
    const domListOfFloats& values = source->getFloat_array()->getValue();
    const size_t size = values.getCount();
    // Without an accessor the array counts as tightly packed: ten numbers at three an entry make
    // three entries, and the tenth is ignored.
    size_t stride = needed, offset = 0, count = size / std::max<size_t>(needed, 1);
    if (source->getTechnique_common() && source->getTechnique_common()->getAccessor()) {
        const domAccessor& accessor = *source->getTechnique_common()->getAccessor();
        // A stride of 0 becomes 1, which keeps the division for `held` defined.
        stride = size_t(std::max<domUint>(accessor.getStride(), 1));
        // Capping the offset at the array's size keeps `offset + width` from wrapping round in the
        // test below.
        offset = size_t(std::min<domUint>(accessor.getOffset(), size));
        count = size_t(accessor.getCount());
    }
    if (stride < needed)
        return result;
    // Entries the array does not hold in full are not there.
    const size_t width = std::min(stride, wanted);
    // The last entry needs only the numbers that are read, not a full stride: seven numbers with
    // stride 4 and width 3 hold (7 - 0 - 3) / 4 + 1 = 2 entries, at 0 and at 4.
    const size_t held = offset + width <= size ? (size - offset - width) / stride + 1 : 0;
    result.values = &values;
    result.width = width;
    result.stride = stride;
    result.offset = offset;
    result.count = std::min(count, held);
    return result;
}

bool CDaeMeshInputs::componentsOf(const domInputLocalOffset_Array& inputs, GeometryInfo& out) {
    out = GeometryInfo();
    size_t largest = 0;
    for (size_t i = 0; i < inputs.getCount(); ++i) {
        const domInputLocalOffset* input = inputs[i];
        if (!input)
            continue;
        // The cap bounds the tuple size at 65537, whatever offset the file gives.
        const size_t indexOffset = size_t(std::min<domUint>(input->getOffset(), 1u << 16));
        // Counted before the semantic is looked at, because an input that is not used still takes
        // its place in each tuple: offsets 0, 1 and an unknown semantic at 2 make tuples of three.
        largest = std::max(largest, indexOffset);
        if (sameText(input->getSemantic(), "VERTEX")) {
            const daeElementRef element = input->getSource().getElement();
            const domVertices* vertices = daeSafeCast<domVertices>(element.cast());
            if (!vertices)
                continue;
            const domInputLocal_Array& locals = vertices->getInput_array();
            for (size_t j = 0; j < locals.getCount(); ++j) {
                const Component component = locals[j] ? componentOf(locals[j]->getSemantic()) : ComponentCount;
                if (component == ComponentCount)
                    continue;
                out.sources[component] =
                    sourceOf(locals[j]->getSource(), neededStride(component), wantedStride(component));
                // Set after `sourceOf`, whose result replaces the whole slot. Everything reached
                // through "VERTEX" is addressed by that one input's index.
                out.sources[component].indexOffset = indexOffset;
            }
            continue;
        }
        const Component component = componentOf(input->getSemantic());
        if (component == ComponentCount)
            continue;
        out.sources[component] = sourceOf(input->getSource(), neededStride(component), wantedStride(component));
        out.sources[component].indexOffset = indexOffset;
    }
    out.tupleSize = largest + 1;
    return out.has(Position);
}

void CDaeMeshInputs::add(Kind kind, daeElement* element, const domInputLocalOffset_Array& inputs) {
    GeometryInfo info;
    if (!componentsOf(inputs, info))
        return;
    // Only records of the same kind are searched, so equal inputs of triangles and polygons get
    // separate records.
    for (InputInfo& existing : m_kinds[kind])
        if (m_geometries[existing.geometry].sameAs(info)) {
            existing.elements.push_back(element);
            return;
        }
    m_geometries.push_back(info);
    // The record is stored first, since its index is taken from the new size. An index stays valid
    // when `m_geometries` grows, where a pointer would not.
    m_kinds[kind].push_back(InputInfo{{element}, m_geometries.size() - 1});
}

bool CDaeMeshInputs::read(const domMesh& mesh, bool withLines) {
    for (auto& kind : m_kinds)
        kind.clear();
    m_geometries.clear();
    const auto addAll = [this](Kind kind, const auto& elements) {
        for (size_t i = 0; i < elements.getCount(); ++i)
            if (elements[i])
                add(kind, elements[i].cast(), elements[i]->getInput_array());
    };
    if (withLines) {
        addAll(Lines, mesh.getLines_array());
        addAll(LineStrips, mesh.getLinestrips_array());
    }
    addAll(Triangles, mesh.getTriangles_array());
    addAll(Polygons, mesh.getPolygons_array());
    addAll(Polylist, mesh.getPolylist_array());
    addAll(TriStrips, mesh.getTristrips_array());
    addAll(TriFans, mesh.getTrifans_array());
    return elementCount() > 0;
}

// Counts elements, not records, so two elements sharing one record count as two.
size_t CDaeMeshInputs::elementCount() const {
    size_t count = 0;
    for (const auto& kind : m_kinds)
        for (const InputInfo& info : kind)
            count += info.elements.size();
    return count;
}

} // namespace zelkcore

/*
 * Reads a mesh XML document into an engine mesh that the caller supplies. The text is loaded
 * whole, held to a size and nesting limit, parsed into a TinyXML tree and then walked section by
 * section. The order of sections matters: vertices and sub-meshes come first because bone
 * assignments, levels of detail, names and poses check their indices against them, and animations
 * come last because their keyframes refer to poses. Input that cannot be used ends in an engine
 * exception, which releases the tree but leaves whatever the mesh has received so far.
 * Cancellation ends the read quietly instead, so a normal return alone does not prove a complete
 * mesh. The target mesh, the operation, the colour type and the list of material names are members
 * that the reading methods share.
 */
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"

#include "Core/Export/CBaseOperation.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreKeyFrame.h>
#include <OgreLodStrategy.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgrePose.h>
#include <OgreSubMesh.h>

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

namespace Ogre {

namespace {

// Without a log manager the message is dropped, so a missing log does not stop a read.
void logLine(const String& text) {
    if (LogManager* logs = LogManager::getSingletonPtr())
        logs->logMessage(text);
}

// Throws with the item-not-found code, mainly for a required element or attribute that is absent.
// Being noreturn, it lets callers use the pointer they have just tested without an else branch.
[[noreturn]] void refuse(const String& description, const char* source) {
    OGRE_EXCEPT(Exception::ERR_ITEM_NOT_FOUND, description, source);
}

// Throws with the invalid-parameters code, mainly for values that are present but break a limit or
// contradict the rest of the mesh.
[[noreturn]] void refuseInput(const String& description, const char* source) {
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, description, source);
}

// Compares without regard to letter case. A null name matches nothing, not even another null.
bool sameName(const char* a, const char* b) {
    if (!a || !b)
        return false;
    // The casts to unsigned char are needed because std::tolower is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one string has ended here, so this is true only if both have: "lod" against
    // "lodmanual" compares the terminator with 'm' and fails.
    return *a == *b;
}

// A real number in the C locale; 0 for a missing or unreadable attribute.
float parseFloat(const char* text) {
    if (!text)
        return 0.0f;
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over by hand.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '+')
        ++text;
    float value = 0.0f;
    const char* end = text + std::strlen(text);
    // Reading stops at the first character that is no part of the number and the rest is ignored,
    // so "1.5abc" gives 1.5. The words "inf" and "nan" are accepted as numbers, which is why
    // callers that need finite values test for them.
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range)
        return (*text == '-') ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return result.ec == std::errc() ? value : 0.0f;
}

// An absent attribute and a written 0 look the same here; callers that must tell them apart ask
// hasAttribute first.
float real(const TiXmlElement* element, const char* name) { return parseFloat(element->Attribute(name)); }

bool hasAttribute(const TiXmlElement* element, const char* name) { return element->Attribute(name) != nullptr; }

// A whole number; `fallback` for a missing or unreadable attribute.
long long integer(const TiXmlElement* element, const char* name, long long fallback = 0) {
    // Callers that need an index pass -1 as the fallback, so an absent, unreadable or negative
    // value is caught by one test for less than zero.
    const char* text = element->Attribute(name);
    if (!text)
        return fallback;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+')
        ++text;
    long long value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    // A number too large for long long also yields the fallback. Trailing text is ignored, so
    // "12.7" reads as 12.
    return result.ec == std::errc() ? value : fallback;
}

// The fallback serves only an absent attribute. Present text other than true, yes or 1 is false
// even where the fallback is true, so usesharedvertices="on" means false.
bool boolean(const TiXmlElement* element, const char* name, bool fallback) {
    const char* text = element->Attribute(name);
    if (!text)
        return fallback;
    return sameName(text, "true") || sameName(text, "yes") || std::strcmp(text, "1") == 0;
}

// The null test is needed because building a String from a null pointer is undefined; an absent
// attribute becomes an empty string.
String text(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? String(value) : String();
}

// Four numbers red, green, blue, alpha (three: opaque); black when unreadable.
ColourValue parseColour(const char* text) {
    ColourValue colour = ColourValue::Black;
    if (!text)
        return colour;
    // Alpha starts at 1 and is overwritten only by a fourth number, which keeps a three-number
    // colour opaque.
    float values[4] = {0, 0, 0, 1};
    int count = 0;
    const char* at = text;
    const char* end = text + std::strlen(text);
    // At most four numbers are taken; anything after the fourth is not looked at.
    while (count < 4) {
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        if (at == end)
            break;
        const auto result = std::from_chars(at, end, values[count]);
        // One bad token discards the whole colour, not just its channel: "1 0 0 x" becomes black,
        // not red.
        if (result.ec != std::errc())
            return ColourValue::Black;
        at = result.ptr;
        ++count;
    }
    if (count < 3)
        return ColourValue::Black;
    return ColourValue(values[0], values[1], values[2], values[3]);
}

// Counts child elements of whatever name; comments and plain text between them do not count. The
// result serves as the true number of vertices, faces or levels, against which the counts claimed
// in the file are compared.
size_t childElementCount(const TiXmlElement* element) {
    size_t count = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        ++count;
    return count;
}

// Ties the engine's storage type to the way readGeometry fills it: how many attributes to read
// from a texcoord element and which conversion to apply to them.
struct TexCoordType {
    VertexElementType type;
    int values;      // attributes read: u, v, w, x
    int conversion;  // 0 floats, 1 shorts, 2 bytes, 3 colour
};

// An absent dimension means two floats. An unknown one falls back to the same with a message on
// the error stream instead of ending the read, so the coordinates then need only u and v.
TexCoordType texCoordType(const char* value, VertexElementType colourType) {
    const String v = value ? value : "";
    if (!value || v == "2" || v == "float2")
        return {VET_FLOAT2, 2, 0};
    if (v == "1" || v == "float1")
        return {VET_FLOAT1, 1, 0};
    if (v == "3" || v == "float3")
        return {VET_FLOAT3, 3, 0};
    if (v == "4" || v == "float4")
        return {VET_FLOAT4, 4, 0};
    if (v == "short1")
        return {VET_SHORT1, 1, 1};
    if (v == "short2")
        return {VET_SHORT2, 2, 1};
    if (v == "short3")
        return {VET_SHORT3, 3, 1};
    if (v == "short4")
        return {VET_SHORT4, 4, 1};
    if (v == "ubyte4")
        return {VET_UBYTE4, 4, 2};
    // The three colour forms keep a whole colour in the single attribute u. This one takes the
    // channel order chosen for the import, while the two below fix it themselves.
    if (v == "colour")
        return {colourType, 1, 3};
    if (v == "colour_argb")
        return {VET_COLOUR_ARGB, 1, 3};
    if (v == "colour_abgr")
        return {VET_COLOUR_ABGR, 1, 3};
    std::cerr << "ERROR: Did not recognise texture_coord_dimensions value of \"" << v << "\"" << std::endl;
    std::cerr << "Falling back to default of VET_FLOAT2" << std::endl;
    return {VET_FLOAT2, 2, 0};
}

// The float of a 16-bit or byte coordinate, truncated toward zero into its range.
template <class T> T clampedTruncation(double value) {
    // Converting NaN or an out-of-range number to an integer is undefined, so non-finite values
    // become 0 here, and the clamp below handles the finite ones.
    if (!std::isfinite(value))
        return T(0);
    value = std::trunc(value);
    // For a byte, 300.2 is truncated to 300 and clamped to 255, and -3.9 becomes -3 and then 0.
    value = std::clamp(value, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    return T(value);
}

// One entry of a buffer's vertex layout, kept in the order of declaration, so that the vertex loop
// knows where and how to write each part. The last two fields matter only for texture coordinates.
struct DeclaredElement {
    VertexElementSemantic semantic;
    VertexElementType type;
    size_t offset;
    int values = 0;
    int conversion = 0;
};

// Writes x, y, z and, for four components, w as packed floats; an absent attribute is written as
// 0. The number of components must not exceed 4, the size of the local array, and must match the
// declared type, or the copy would run into the next element of the vertex.
void writeVector(unsigned char* at, const TiXmlElement* source, int components) {
    float values[4] = {real(source, "x"), real(source, "y"), real(source, "z"),
                       components > 3 ? real(source, "w") : 0.0f};
    std::memcpy(at, values, sizeof(float) * size_t(components));
}

// Looks for the first child of exactly this name and throws when there is none, so the result is
// never null.
const TiXmlElement* requiredChild(const TiXmlElement* vertex, const char* name, const char* message) {
    const TiXmlElement* child = vertex->FirstChildElement(name);
    if (!child)
        refuse(message, "XMLSerializer::readGeometry");
    return child;
}

} // namespace

XMLMeshSerializer::XMLMeshSerializer() = default;

XMLMeshSerializer::~XMLMeshSerializer() = default;

// A read started without an operation cannot be cancelled.
bool XMLMeshSerializer::cancelled() const { return m_operation && m_operation->isCancelled(); }

// Measures how deep the elements nest by a flat scan of the text, before the recursive parser sees
// it, because very deep nesting could exhaust the stack there. Self-closing elements do not add a
// level: <a><b/><c></c></a> gives 2, for a and c. The scan stops as soon as the limit is passed,
// so a result above the limit says only that it was exceeded.
int XMLMeshSerializer::nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    const size_t size = text.size();
    size_t i = 0;
    // Moves the position behind the next marker, or to the end of the text when the marker is
    // missing, which ends the scan.
    const auto skipPast = [&](const char* marker) {
        const size_t found = text.find(marker, i);
        i = found == std::string::npos ? size : found + std::strlen(marker);
    };
    while (i < size) {
        const size_t open = text.find('<', i);
        if (open == std::string::npos)
            break;
        i = open + 1;
        // Comments and CDATA sections must be recognised before the general '!' case: they may
        // contain '>' and text that looks like tags, which would otherwise be counted as elements.
        if (text.compare(open, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (text.compare(open, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (i < size && (text[i] == '?' || text[i] == '!')) {
            skipPast(">");
        } else if (i < size && text[i] == '/') {
            --depth;
            skipPast(">");
        } else {
            // An element's tag: quoted attribute values may hold '>'.
            char quote = 0;
            // A slash counts as self-closing only when it stands directly before the closing '>',
            // as in <a/>; slashes elsewhere in the tag have no effect.
            bool selfClosing = false;
            for (; i < size; ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    selfClosing = text[i - 1] == '/';
                    ++i;
                    break;
                }
            }
            if (!selfClosing) {
                ++depth;
                deepest = std::max(deepest, depth);
                // Leaving at the first level too many avoids scanning the rest of a large document
                // that will be refused anyway.
                if (deepest > limit)
                    return deepest;
            }
        }
    }
    return deepest;
}

// Reads the whole source into memory and passes it to importMeshFromText. A file handed in is read
// from its current position and stays open for the caller; otherwise the named file is opened and
// closed here.
void XMLMeshSerializer::importMesh(const String& fileName, std::FILE* file, VertexElementType colourType, Mesh* mesh,
                                   zelkcore::CBaseOperation* operation) {
    std::FILE* source = file ? file : std::fopen(fileName.c_str(), "rb");
    if (!source)
        refuseInput("Cannot open " + fileName, "XMLMeshSerializer::importMesh");
    std::string content;
    char chunk[65536];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, source)) > 0) {
        // The limit is tested before the chunk is appended, so the content never grows past it.
        // Breaking out leaves the chunk's size in `read`, whereas a normal end of file leaves 0.
        if (content.size() + read > kMaxFileSize)
            break;
        content.append(chunk, read);
    }
    // A nonzero value here can only come from the break in the loop, so it marks a source that
    // still had data beyond the limit.
    const bool tooLarge = read > 0;
    // The file is closed before the size refusal is thrown, so that the exception does not leave
    // it open.
    if (!file)
        std::fclose(source);
    if (tooLarge)
        refuseInput("The mesh XML file is larger than 256 MiB", "XMLMeshSerializer::importMesh");
    importMeshFromText(fileName, content, colourType, mesh, operation);
}

// Entry for text already in memory. The mesh, the size and the nesting are checked before any
// member changes, so a call refused at that stage leaves the state of the previous read as it was.
void XMLMeshSerializer::importMeshFromText(const String& fileName, const std::string& content,
                                           VertexElementType colourType, Mesh* mesh,
                                           zelkcore::CBaseOperation* operation) {
    logLine("XMLMeshSerializer reading mesh data from " + fileName + "...");
    if (!mesh)
        refuseInput("No mesh to read into", "XMLMeshSerializer::importMesh");
    // importMesh has its own limit while loading, but text passed in directly has not been
    // measured yet.
    if (content.size() > kMaxFileSize)
        refuseInput("The mesh XML file is larger than 256 MiB", "XMLMeshSerializer::importMesh");
    if (nestingDepth(content, kMaxNesting) > kMaxNesting)
        refuseInput("The mesh XML file nests its elements too deeply", "XMLMeshSerializer::importMesh");
    m_mesh = mesh;
    m_operation = operation;
    // The names describe the latest read only; without clearing, a second import would append to
    // those of the first.
    m_materialNames.clear();
    // VET_COLOUR leaves the channel order open. It is settled once here, so that the vertex
    // declarations and the packed colour values use the same order.
    m_colourType = colourType == VET_COLOUR ? VertexElement::getBestColourVertexElementType() : colourType;
    m_document = std::make_unique<TiXmlDocument>(fileName);
    // A cancellation before parsing returns normally, with nothing added to the mesh.
    if (cancelled()) {
        m_document.reset();
        return;
    }
    m_document->Parse(content.c_str());
    if (m_document->Error()) {
        // The description is copied before the document is released, because its text belongs to
        // the document.
        const String description = m_document->ErrorDesc() ? m_document->ErrorDesc() : "";
        m_document.reset();
        refuseInput("Cannot parse " + fileName + ": " + description, "XMLMeshSerializer::importMesh");
    }
    // Whatever a section throws passes on to the caller unchanged, but the tree is released first
    // instead of being held until the next read. What was already put into the mesh stays there.
    try {
        readDocument(fileName);
    } catch (...) {
        m_document.reset();
        throw;
    }
    m_document.reset();
}

// Walks the sections in the order of this method, not the order they have in the file. A section
// that is absent is skipped; the file's name is not used.
void XMLMeshSerializer::readDocument(const String&) {
    TiXmlElement* root = m_document->RootElement();
    if (!root)
        refuseInput("The mesh XML file has no root element", "XMLMeshSerializer::importMesh");
    // Once set, this makes each later lookup return null, so the remaining sections fall through
    // without a cancellation test of their own.
    bool stopped = false;
    const auto section = [&](const char* name) -> TiXmlElement* {
        if (stopped)
            return nullptr;
        if (cancelled()) {
            stopped = true;
            return nullptr;
        }
        return root->FirstChildElement(name);
    };
    if (TiXmlElement* shared = section("sharedgeometry")) {
        // Shared geometry that states a count below 1 creates no vertex data at all. One that
        // states no count is accepted, since readGeometry counts the vertices itself.
        if (!hasAttribute(shared, "vertexcount") || integer(shared, "vertexcount") >= 1) {
            // The mesh owns the data from the moment it is assigned, so an exception while it is
            // being filled does not leak it.
            m_mesh->sharedVertexData = new VertexData();
            readGeometry(shared, m_mesh->sharedVertexData);
        }
    }
    if (TiXmlElement* submeshes = section("submeshes"))
        readSubMeshes(submeshes);
    // readSubMeshes leaves its loop on cancellation without reporting it, so the flag is brought
    // up to date here.
    if (!stopped && cancelled())
        stopped = true;
    if (TiXmlElement* link = section("skeletonlink"))
        m_mesh->setSkeletonName(text(link, "name"));
    // The null sub-mesh marks assignments for the shared vertices.
    if (TiXmlElement* assignments = section("boneassignments"))
        readBoneAssignments(assignments, nullptr);
    if (TiXmlElement* lod = section("levelofdetail"))
        readLodInfo(lod);
    if (TiXmlElement* names = section("submeshnames"))
        readSubMeshNames(names);
    if (TiXmlElement* extremes = section("extremes"))
        readExtremes(extremes);
    // Poses must exist before the animations are read, because pose keyframes refer to them by
    // index.
    if (TiXmlElement* poses = section("poses"))
        readPoses(poses);
    if (TiXmlElement* animations = section("animations"))
        readAnimations(animations);
    // The log claims success only for a read that was not cancelled.
    if (!stopped && !cancelled())
        logLine("XMLMeshSerializer import successful.");
}

// Turns each vertexbuffer element into one vertex source. The buffer's flags first declare the
// layout of a vertex, and then the vertices are written through a locked hardware buffer at the
// offsets noted on the way. Positions met along the way extend the bounds of the mesh.
void XMLMeshSerializer::readGeometry(TiXmlElement* geometry, VertexData* vertexData) {
    logLine("Reading geometry...");
    // An absent count also reads as 0, so its presence is kept apart: a stated count below 1 means
    // nothing to read, while an absent one means the vertices are to be counted.
    const bool claimedGiven = hasAttribute(geometry, "vertexcount");
    const long long claimed = integer(geometry, "vertexcount");
    if (claimedGiven && claimed < 1)
        return;
    // These starting values never reach the mesh: the first position replaces both corners, and
    // the bounds are touched only after at least one position was read.
    Vector3 min(0, 0, 0), max(1, 1, 1);
    Real maxSquaredLength = -1;
    bool anyPosition = false;
    // This number runs on across the buffers. If the first buffer holds two texture coordinate
    // sets, they are 0 and 1, and the next buffer starts at 2.
    unsigned short texCoordIndex = 0;
    unsigned short source = 0;
    bool countSet = false;
    for (TiXmlElement* buffer = geometry->FirstChildElement(); buffer; buffer = buffer->NextSiblingElement()) {
        if (!sameName(buffer->Value(), "vertexbuffer"))
            continue;
        // The number of child elements decides the size of the buffer; a claim that differs is
        // only logged.
        const size_t count = childElementCount(buffer);
        if (claimedGiven && count != size_t(claimed))
            logLine("WARNING: vertex count (" + std::to_string(count) + ") is not as claimed (" +
                    std::to_string(claimed) + ")");
        // Every buffer of one vertex data holds the same vertices: a shorter one would be read past.
        if (countSet && count != vertexData->vertexCount)
            refuseInput("Vertex buffers of one geometry hold different vertex counts", "XMLMeshSerializer::readGeometry");
        // Only an empty buffer ahead of the first filled one gets here, because the check above
        // refuses one that follows. It uses up no source number.
        if (count == 0)
            continue;
        VertexDeclaration* declaration = vertexData->vertexDeclaration;
        std::vector<DeclaredElement> elements;
        size_t offset = 0;
        // Declares an element to the engine and records it for the vertex loop, then moves the
        // offset on by its size. The order of the calls is therefore the byte layout: with
        // position, normal and one float2 set the offsets are 0, 12 and 24, and a vertex takes 32
        // bytes.
        const auto add = [&](VertexElementSemantic semantic, VertexElementType type, unsigned short index = 0,
                             int values = 0, int conversion = 0) {
            declaration->addElement(source, offset, type, semantic, index);
            elements.push_back({semantic, type, offset, values, conversion});
            offset += VertexElement::getTypeSize(type);
        };
        if (boolean(buffer, "positions", false))
            add(VES_POSITION, VET_FLOAT3);
        if (boolean(buffer, "normals", false))
            add(VES_NORMAL, VET_FLOAT3);
        // A dimension other than 4 is treated as 3.
        if (boolean(buffer, "tangents", false))
            add(VES_TANGENT, integer(buffer, "tangent_dimensions", 3) == 4 ? VET_FLOAT4 : VET_FLOAT3);
        if (boolean(buffer, "binormals", false))
            add(VES_BINORMAL, VET_FLOAT3);
        if (boolean(buffer, "colours_diffuse", false))
            add(VES_DIFFUSE, m_colourType);
        if (boolean(buffer, "colours_specular", false))
            add(VES_SPECULAR, m_colourType);
        const auto sets = static_cast<unsigned short>(integer(buffer, "texture_coords", 0));
        for (unsigned short set = 0; set < sets; ++set) {
            // The attribute's number starts at 0 again in each buffer, unlike texCoordIndex, which
            // the engine sees.
            const String attribute = "texture_coord_dimensions_" + std::to_string(set);
            const TexCoordType kind = texCoordType(buffer->Attribute(attribute.c_str()), m_colourType);
            add(VES_TEXTURE_COORDINATES, kind.type, texCoordIndex++, kind.values, kind.conversion);
        }
        vertexData->vertexStart = 0;
        vertexData->vertexCount = count;
        countSet = true;
        // A buffer that declares no elements has a vertex size of 0, so no hardware buffer is made
        // for it. It still sets the vertex count and uses up its source number.
        if (elements.empty()) {
            ++source;
            continue;
        }
        const size_t vertexSize = declaration->getVertexSize(source);
        // The last argument asks for a shadow copy in system memory, which allows the vertices to
        // be read back later without going to the graphics card.
        HardwareVertexBufferSharedPtr vertices = HardwareBufferManager::getSingleton().createVertexBuffer(
            vertexSize, count, HardwareBuffer::HBU_DYNAMIC, true);
        vertexData->vertexBufferBinding->setBinding(source, vertices);
        // The guard unlocks at the end of each pass through the buffers, also when a vertex is
        // refused midway by an exception.
        HardwareBufferLockGuard lock(vertices.get(), HardwareBuffer::HBL_DISCARD);
        auto* base = static_cast<unsigned char*>(lock.pData);
        size_t v = 0;
        for (const TiXmlElement* vertex = buffer->FirstChildElement(); vertex && v < count;
             vertex = vertex->NextSiblingElement(), ++v) {
            unsigned char* at = base + v * vertexSize;
            // The texture coordinate cursor starts afresh for each vertex; it is the one part of
            // the loop that carries over from one element to the next.
            const TiXmlElement* texcoord = nullptr;
            bool firstTexcoord = true;
            for (const DeclaredElement& element : elements) {
                unsigned char* into = at + element.offset;
                switch (element.semantic) {
                case VES_POSITION: {
                    const TiXmlElement* p = requiredChild(vertex, "position", "Missing <position> element.");
                    const Vector3 position(real(p, "x"), real(p, "y"), real(p, "z"));
                    // One infinite or NaN coordinate would spoil the box and the radius of the
                    // whole mesh, so such a position is refused instead of stored.
                    if (!position.isNaN() && std::isfinite(position.x) && std::isfinite(position.y) &&
                        std::isfinite(position.z)) {
                        // Copying three floats straight from the vector relies on Real being
                        // float.
                        std::memcpy(into, position.ptr(), sizeof(float) * 3);
                    } else {
                        refuseInput("A vertex position is not a finite number", "XMLMeshSerializer::readGeometry");
                    }
                    if (!anyPosition) {
                        min = max = position;
                        // Squared lengths are enough to find the farthest vertex, so the root is
                        // taken just once, at the end.
                        maxSquaredLength = position.squaredLength();
                        anyPosition = true;
                    } else {
                        min.makeFloor(position);
                        max.makeCeil(position);
                        maxSquaredLength = std::max(maxSquaredLength, position.squaredLength());
                    }
                    break;
                }
                case VES_NORMAL:
                    writeVector(into, requiredChild(vertex, "normal", "Missing <normal> element."), 3);
                    break;
                case VES_TANGENT:
                    // The number of components follows the declared type: three floats in a
                    // four-float slot would leave the last one unset, and four in a three-float
                    // slot would overwrite the next element.
                    writeVector(into, requiredChild(vertex, "tangent", "Missing <tangent> element."),
                                element.type == VET_FLOAT4 ? 4 : 3);
                    break;
                case VES_BINORMAL:
                    writeVector(into, requiredChild(vertex, "binormal", "Missing <binormal> element."), 3);
                    break;
                case VES_DIFFUSE:
                case VES_SPECULAR: {
                    const bool diffuse = element.semantic == VES_DIFFUSE;
                    const TiXmlElement* c =
                        requiredChild(vertex, diffuse ? "colour_diffuse" : "colour_specular",
                                      diffuse ? "Missing <colour_diffuse> element." : "Missing <colour_specular> element.");
                    // The colour is packed in the channel order of the declared type, into the 32
                    // bits that the declaration reserved. An unreadable or absent value is stored
                    // as black.
                    const uint32 packed = VertexElement::convertColourValue(parseColour(c->Attribute("value")), element.type);
                    std::memcpy(into, &packed, sizeof packed);
                    break;
                }
                case VES_TEXTURE_COORDINATES: {
                    // The sets of a buffer are matched to the texcoord children by position: the
                    // first set takes the first child, and each further set takes the next one
                    // after it. A vertex with fewer children than sets is refused.
                    texcoord = firstTexcoord ? vertex->FirstChildElement("texcoord")
                                             : (texcoord ? texcoord->NextSiblingElement("texcoord") : nullptr);
                    firstTexcoord = false;
                    if (!texcoord)
                        refuse("Missing <texcoord> element.", "XMLSerializer::readGeometry");
                    static const char* const names[4] = {"u", "v", "w", "x"};
                    // For colour sets the attribute u holds a whole colour, such as "1 0 0 1",
                    // instead of a single coordinate.
                    if (element.conversion == 3) {
                        if (!hasAttribute(texcoord, "u"))
                            refuse("Texcoord 'u' attribute not found.", "XMLMeshSerializer::readGeometry");
                        const uint32 packed =
                            VertexElement::convertColourValue(parseColour(texcoord->Attribute("u")), element.type);
                        std::memcpy(into, &packed, sizeof packed);
                        break;
                    }
                    for (int k = 0; k < element.values; ++k) {
                        // Unlike positions and normals, where an absent attribute reads as 0, a
                        // coordinate the declared type needs must be present.
                        if (!hasAttribute(texcoord, names[k]))
                            refuse(String("Texcoord '") + names[k] + "' attribute not found.",
                                   "XMLMeshSerializer::readGeometry");
                        const double value = real(texcoord, names[k]);
                        if (element.conversion == 0) {
                            const float f = float(value);
                            std::memcpy(into + 4 * k, &f, 4);
                        } else if (element.conversion == 1) {
                            const int16 s = clampedTruncation<int16>(value * 65535.0);
                            std::memcpy(into + 2 * k, &s, 2);
                        } else {
                            // Adding a half before truncation rounds to the nearest byte: 0.5
                            // gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, stored as 255. Values
                            // outside 0 to 1 end at 0 or 255.
                            into[k] = clampedTruncation<uint8>(value * 255.0 + 0.5);
                        }
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
        ++source;
    }
    // Vertices without positions cannot be drawn, and the edge list built afterwards would read
    // positions that are not there.
    if (vertexData->vertexCount > 0 && !vertexData->vertexDeclaration->findElementBySemantic(VES_POSITION))
        refuseInput("A geometry has vertices without positions", "XMLMeshSerializer::readGeometry");
    if (anyPosition) {
        const AxisAlignedBox& current = m_mesh->getBounds();
        // The radius is measured from the mesh origin, not from the centre of the box.
        const Real radius = std::sqrt(std::max<Real>(maxSquaredLength, 0));
        // The first geometry sets the bounds; later ones, such as the vertices of a second
        // sub-mesh, can only widen them. The box is stored without padding, which is what the
        // false argument means.
        if (current.isNull()) {
            m_mesh->_setBounds(AxisAlignedBox(min, max), false);
            m_mesh->_setBoundingSphereRadius(radius);
        } else {
            AxisAlignedBox merged = current;
            merged.merge(AxisAlignedBox(min, max));
            m_mesh->_setBounds(merged, false);
            m_mesh->_setBoundingSphereRadius(std::max(radius, m_mesh->getBoundingSphereRadius()));
        }
    }
    logLine("Geometry done...");
}

// Builds one sub-mesh per child element. The face indices are first collected in a plain list,
// because they can be checked only after the sub-mesh's vertices have been read, and the hardware
// index buffer is made last from checked values.
void XMLMeshSerializer::readSubMeshes(TiXmlElement* submeshes) {
    logLine("Reading submeshes...");
    for (TiXmlElement* element = submeshes->FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (cancelled())
            return;
        SubMesh* sub = m_mesh->createSubMesh();
        const char* material = element->Attribute("material");
        // A name is recorded for each sub-mesh read, even an empty one, so the list keeps the
        // order of the sub-meshes. The sub-mesh itself takes the name only if the material manager
        // already knows it.
        m_materialNames.push_back(material ? material : "");
        if (material && MaterialManager::getSingleton().resourceExists(material, RGN_AUTODETECT))
            sub->setMaterialName(material);
        const String type = text(element, "operationtype");
        bool readsFaces = true;
        // An absent or unknown operation type is treated as a triangle list.
        sub->operationType = RenderOperation::OT_TRIANGLE_LIST;
        if (type == "triangle_fan") {
            sub->operationType = RenderOperation::OT_TRIANGLE_FAN;
        } else if (type == "triangle_strip") {
            sub->operationType = RenderOperation::OT_TRIANGLE_STRIP;
        } else if (type == "line_strip") {
            sub->operationType = RenderOperation::OT_LINE_STRIP;
            // Lines and points get no index buffer here; a faces element under them is ignored and
            // the demand for faces further down does not apply.
            readsFaces = false;
        } else if (type == "line_list") {
            sub->operationType = RenderOperation::OT_LINE_LIST;
            readsFaces = false;
        } else if (type == "point_list") {
            sub->operationType = RenderOperation::OT_POINT_LIST;
            readsFaces = false;
        }
        sub->useSharedVertices = boolean(element, "usesharedvertices", true);
        // Indices are 16 bits wide unless the file asks for 32.
        const bool wide = boolean(element, "use32bitindexes", false);

        std::vector<uint32> indices;
        if (readsFaces) {
            if (TiXmlElement* faces = element->FirstChildElement("faces")) {
                size_t count = childElementCount(faces);
                if (hasAttribute(faces, "count") && integer(faces, "count") != static_cast<long long>(count))
                    logLine("WARNING: face count (" + std::to_string(count) + ") " + "is not as claimed (" +
                            std::to_string(integer(faces, "count")) + ")");
                const bool list = sub->operationType == RenderOperation::OT_TRIANGLE_LIST;
                bool first = true;
                for (const TiXmlElement* face = faces->FirstChildElement(); face; face = face->NextSiblingElement()) {
                    // In a list each face brings three indices. In a strip or fan the first face
                    // brings three and each later one only v1, because it shares two corners with
                    // what came before: four faces give 6 indices instead of 12.
                    const bool all = list || first;
                    for (const char* name : {"v1", "v2", "v3"}) {
                        if (!all && std::strcmp(name, "v1") != 0)
                            break;
                        // The fallback -1 makes an absent or unreadable corner fail the test
                        // below.
                        const long long index = integer(face, name, -1);
                        if (index < 0)
                            refuseInput(String("A face has no valid '") + name + "' index", "XMLMeshSerializer::readSubMeshes");
                        // The range is tested before the value is narrowed. With 16-bit indices
                        // 65535 is accepted and 65536 is refused; a plain cast would have turned
                        // it into vertex 0.
                        if (index > std::numeric_limits<uint32>::max() || (!wide && index > 0xFFFF))
                            refuseInput("A face index exceeds its index width", "XMLMeshSerializer::readSubMeshes");
                        indices.push_back(uint32(index));
                    }
                    first = false;
                }
            }
        }
        // A sub-mesh with its own vertices but no geometry element keeps an empty vertex data, so
        // any face index it has is refused below.
        if (!sub->useSharedVertices) {
            sub->vertexData = new VertexData();
            if (TiXmlElement* geometry = element->FirstChildElement("geometry"))
                readGeometry(geometry, sub->vertexData);
        }
        const VertexData* vertices = sub->useSharedVertices ? m_mesh->sharedVertexData : sub->vertexData;
        if (sub->useSharedVertices && !vertices)
            refuseInput("A sub-mesh uses shared vertices the mesh does not have", "XMLMeshSerializer::readSubMeshes");
        // This is the number of vertices really read, not the one claimed in the file. An index
        // must stay below it, so 100 vertices allow 0 to 99.
        const size_t vertexCount = vertices ? vertices->vertexCount : 0;
        for (const uint32 index : indices)
            if (index >= vertexCount)
                refuseInput("A face index lies outside its vertices", "XMLMeshSerializer::readSubMeshes");
        // A sub-mesh of triangles needs its faces: the engine's edge list reads its index buffer.
        if (readsFaces && indices.empty())
            refuseInput("A sub-mesh of triangles has no faces", "XMLMeshSerializer::readSubMeshes");
        if (!indices.empty()) {
            sub->indexData->indexCount = indices.size();
            sub->indexData->indexStart = 0;
            HardwareIndexBufferSharedPtr buffer = HardwareBufferManager::getSingleton().createIndexBuffer(
                wide ? HardwareIndexBuffer::IT_32BIT : HardwareIndexBuffer::IT_16BIT, indices.size(),
                HardwareBuffer::HBU_DYNAMIC, true);
            sub->indexData->indexBuffer = buffer;
            HardwareBufferLockGuard lock(buffer.get(), HardwareBuffer::HBL_DISCARD);
            if (wide) {
                std::memcpy(lock.pData, indices.data(), indices.size() * sizeof(uint32));
            } else {
                // Each index was held to 0xFFFF while the faces were read, so the cast loses
                // nothing.
                auto* into = static_cast<uint16*>(lock.pData);
                for (size_t i = 0; i < indices.size(); ++i)
                    into[i] = uint16(indices[i]);
            }
        }
        if (TiXmlElement* textures = element->FirstChildElement("textures"))
            for (const TiXmlElement* alias = textures->FirstChildElement(); alias; alias = alias->NextSiblingElement())
                sub->addTextureAlias(text(alias, "alias"), text(alias, "name"));
        // Bone assignments come after the vertices because each one is checked against their
        // number.
        if (TiXmlElement* assignments = element->FirstChildElement("boneassignments"))
            readBoneAssignments(assignments, sub);
    }
    logLine("Submeshes done.");
}

// Adds assignments to the given sub-mesh, or to the mesh itself when it is null. The vertex index
// is checked against the vertices the target really uses, which are the shared ones for a sub-mesh
// that shares them.
void XMLMeshSerializer::readBoneAssignments(TiXmlElement* element, SubMesh* subMesh) {
    logLine("Reading bone assignments...");
    const VertexData* vertices = subMesh ? (subMesh->useSharedVertices ? m_mesh->sharedVertexData : subMesh->vertexData)
                                         : m_mesh->sharedVertexData;
    const size_t vertexCount = vertices ? vertices->vertexCount : 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const long long vertex = integer(child, "vertexindex", -1);
        const long long bone = integer(child, "boneindex", -1);
        // The bone index is held to the 16 bits of its field, but it is not compared with the
        // bones of a skeleton here.
        if (vertex < 0 || size_t(vertex) >= vertexCount || bone < 0 || bone > 0xFFFF)
            refuseInput("A bone assignment names a vertex or bone that is not there",
                        "XMLMeshSerializer::readBoneAssignments");
        VertexBoneAssignment assignment;
        assignment.vertexIndex = unsigned(vertex);
        assignment.boneIndex = static_cast<unsigned short>(bone);
        assignment.weight = real(child, "weight");
        if (subMesh)
            subMesh->addBoneAssignment(assignment);
        else
            m_mesh->addBoneAssignment(assignment);
    }
    logLine("Bone assignments done.");
}

// Reads the levels of detail beyond the full mesh. Each is either another mesh given by name or a
// set of reduced face lists over the vertices already read, so the sub-meshes must be complete
// before this runs.
void XMLMeshSerializer::readLodInfo(TiXmlElement* element) {
    logLine("Parsing LOD information...");
    if (const char* strategyName = element->Attribute("strategy")) {
        LodStrategy* strategy = LodStrategyManager::getSingleton().getStrategy(strategyName);
        if (!strategy)
            refuseInput(String("Unknown level-of-detail strategy ") + strategyName, "XMLMeshSerializer::readLodInfo");
        // The strategy must be set before the entries are read, because it converts their values
        // further down. Without the attribute the mesh keeps the one it has.
        m_mesh->setLodStrategy(strategy);
    }
    // The count includes the full mesh, so numlevels="3" calls for exactly two child elements; an
    // absent count reads as 0 and is refused.
    const long long levels = integer(element, "numlevels", 0);
    // Level 0 is the mesh itself; each further level must be given, or the engine would meet
    // empty entries where it expects face lists.
    if (levels < 1 || levels > 256 || static_cast<long long>(childElementCount(element)) != levels - 1)
        refuseInput("Level-of-detail levels do not match their count", "XMLMeshSerializer::readLodInfo");
    const auto numLevels = static_cast<unsigned short>(levels);
    // The mesh is told the number of levels first, so that the entries set below have a slot to go
    // into.
    m_mesh->_setLodInfo(numLevels);
    const unsigned short subMeshes = m_mesh->getNumSubMeshes();
    unsigned short level = 1;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement(), ++level) {
        const bool manual = sameName(child->Value(), "lodmanual");
        if (!manual && !sameName(child->Value(), "lodgenerated"))
            refuseInput("Unknown level-of-detail entry", "XMLMeshSerializer::readLodInfo");
        MeshLodUsage usage;
        if (hasAttribute(child, "value")) {
            usage.userValue = real(child, "value");
        } else if (hasAttribute(child, "fromdepthsquared")) {
            logLine("WARNING: 'fromdepthsquared' attribute has been renamed to 'value'.");
            // The older attribute holds a squared distance, so 10000 becomes 100. Negative values
            // are raised to 0, because their root would be NaN.
            usage.userValue = std::sqrt(std::max(0.0f, real(child, "fromdepthsquared")));
        } else {
            refuseInput("A level of detail has no value", "XMLMeshSerializer::readLodInfo");
        }
        if (!std::isfinite(usage.userValue))
            refuseInput("A level of detail has no finite value", "XMLMeshSerializer::readLodInfo");
        // The file gives the value in the user's terms; the active strategy turns it into the form
        // the engine compares at run time.
        usage.value = m_mesh->getLodStrategy()->transformUserValue(usage.userValue);
        // Owned until handed to the mesh, so that a refusal midway leaks nothing.
        std::vector<std::unique_ptr<IndexData>> faceLists(subMeshes);
        if (manual) {
            usage.manualName = text(child, "meshname");
        } else {
            for (const TiXmlElement* list = child->FirstChildElement("lodfacelist"); list;
                 list = list->NextSiblingElement("lodfacelist")) {
                const long long index = integer(list, "submeshindex", -1);
                // A second list for the same sub-mesh is refused too, since its slot is already
                // filled.
                if (index < 0 || index >= subMeshes || faceLists[size_t(index)])
                    refuseInput("A level-of-detail face list names a sub-mesh that is not there",
                                "XMLMeshSerializer::readLodInfo");
                SubMesh* sub = m_mesh->getSubMesh(static_cast<unsigned short>(index));
                const VertexData* vertices = sub->useSharedVertices ? m_mesh->sharedVertexData : sub->vertexData;
                const size_t vertexCount = vertices ? vertices->vertexCount : 0;
                std::vector<uint32> indices;
                for (const TiXmlElement* face = list->FirstChildElement("face"); face;
                     face = face->NextSiblingElement("face"))
                    for (const char* name : {"v1", "v2", "v3"}) {
                        const long long v = integer(face, name, -1);
                        if (v < 0 || size_t(v) >= vertexCount)
                            refuseInput("A level-of-detail face index lies outside its vertices",
                                        "XMLMeshSerializer::readLodInfo");
                        indices.push_back(uint32(v));
                    }
                // A claim of 10 faces is compared with 30 indices. A mismatch, or an absent claim,
                // is only logged, and the indices actually read are used.
                if (static_cast<long long>(indices.size()) != integer(list, "numfaces", -1) * 3)
                    logLine("WARNING: level-of-detail face count is not as claimed");
                // The list takes the index width of the sub-mesh's own buffer, or 16 bits if it
                // has none.
                const bool wide = sub->indexData->indexBuffer &&
                                  sub->indexData->indexBuffer->getType() == HardwareIndexBuffer::IT_32BIT;
                faceLists[size_t(index)] = std::make_unique<IndexData>();
                IndexData* data = faceLists[size_t(index)].get();
                data->indexCount = indices.size();
                if (!indices.empty()) {
                    // The vertex count stands in for the indices, which were all held below it.
                    // With 65536 vertices the highest index is 65535, which still fits in 16 bits.
                    if (!wide && vertexCount > 0x10000)
                        refuseInput("A level-of-detail face index exceeds its index width",
                                    "XMLMeshSerializer::readLodInfo");
                    data->indexBuffer = HardwareBufferManager::getSingleton().createIndexBuffer(
                        wide ? HardwareIndexBuffer::IT_32BIT : HardwareIndexBuffer::IT_16BIT, indices.size(),
                        HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
                    HardwareBufferLockGuard lock(data->indexBuffer.get(), HardwareBuffer::HBL_DISCARD);
                    if (wide) {
                        std::memcpy(lock.pData, indices.data(), indices.size() * sizeof(uint32));
                    } else {
                        auto* into = static_cast<uint16*>(lock.pData);
                        for (size_t i = 0; i < indices.size(); ++i)
                            into[i] = uint16(indices[i]);
                    }
                }
            }
        }
        // The engine's edge list reads every triangle sub-mesh's faces of a generated level.
        if (!manual)
            for (unsigned short s = 0; s < subMeshes; ++s) {
                // Sub-meshes of lines or points may go without a face list; the three triangle
                // types may not.
                const RenderOperation::OperationType type = m_mesh->getSubMesh(s)->operationType;
                const bool triangles = type == RenderOperation::OT_TRIANGLE_LIST ||
                                       type == RenderOperation::OT_TRIANGLE_STRIP ||
                                       type == RenderOperation::OT_TRIANGLE_FAN;
                if (triangles && (!faceLists[s] || faceLists[s]->indexCount == 0)) {
                    refuseInput("A generated level of detail leaves a sub-mesh without faces",
                                "XMLMeshSerializer::readLodInfo");
                }
            }
        m_mesh->_setLodUsage(level, usage);
        // release() hands the list over to the mesh, which owns it from then on. A sub-mesh
        // without a list gets an empty IndexData, so that no slot is left null.
        for (unsigned short s = 0; s < subMeshes; ++s)
            m_mesh->_setSubMeshLodFaceList(s, level, faceLists[s] ? faceLists[s].release() : new IndexData());
    }
    logLine("LOD information done.");
}

void XMLMeshSerializer::readSubMeshNames(TiXmlElement* element) {
    logLine("Reading mesh names...");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const long long index = integer(child, "index", -1);
        if (index < 0 || size_t(index) >= m_mesh->getNumSubMeshes())
            refuseInput("A sub-mesh name names a sub-mesh that is not there", "XMLMeshSerializer::readSubMeshNames");
        m_mesh->nameSubMesh(text(child, "name"), static_cast<ushort>(index));
    }
    logLine("Mesh names done.");
}

// Replaces the extremity points of each sub-mesh named; sub-meshes not named keep theirs. A second
// entry for the same sub-mesh replaces the first, and an absent coordinate reads as 0.
void XMLMeshSerializer::readExtremes(TiXmlElement* element) {
    logLine("Reading extremes...");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const long long index = integer(child, "index", -1);
        if (index < 0 || size_t(index) >= m_mesh->getNumSubMeshes())
            refuseInput("Extremes name a sub-mesh that is not there", "XMLMeshSerializer::readExtremes");
        SubMesh* sub = m_mesh->getSubMesh(static_cast<unsigned short>(index));
        sub->extremityPoints.clear();
        for (const TiXmlElement* point = child->FirstChildElement(); point; point = point->NextSiblingElement())
            sub->extremityPoints.emplace_back(real(point, "x"), real(point, "y"), real(point, "z"));
    }
    logLine("Extremes done.");
}

// Resolves the numbering that poses and tracks share: 0 is the shared vertices, and n is sub-mesh
// n - 1, so 3 means the sub-mesh with index 2. The result is null for a number out of range or
// where no vertex data exists.
VertexData* XMLMeshSerializer::targetVertexData(unsigned short target) const {
    if (target == 0)
        return m_mesh->sharedVertexData;
    if (size_t(target - 1) >= m_mesh->getNumSubMeshes())
        return nullptr;
    SubMesh* sub = m_mesh->getSubMesh(static_cast<unsigned short>(target - 1));
    // A sub-mesh that shares its vertices resolves to the shared data, although its number differs
    // from 0.
    return sub->useSharedVertices ? m_mesh->sharedVertexData : sub->vertexData;
}

// Creates the poses in file order, which is the order that keyframes later count in with their
// pose index. Offsets are checked against the vertices of the pose's target.
void XMLMeshSerializer::readPoses(TiXmlElement* element) {
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!hasAttribute(child, "target"))
            refuse("Required attribute 'target' missing on pose", "XMLMeshSerializer::readPoses");
        unsigned short target = 0;
        // Target text other than "mesh" means a sub-mesh and calls for an index.
        if (text(child, "target") != "mesh") {
            if (!hasAttribute(child, "index"))
                refuse("Required attribute 'index' missing on pose", "XMLMeshSerializer::readPoses");
            const long long index = integer(child, "index", -1);
            if (index < 0 || size_t(index) >= m_mesh->getNumSubMeshes())
                refuseInput("A pose names a sub-mesh that is not there", "XMLMeshSerializer::readPoses");
            // Shifted by one because 0 stands for the shared vertices; sub-mesh 0 becomes target
            // 1.
            target = static_cast<unsigned short>(index + 1);
        }
        const VertexData* vertices = targetVertexData(target);
        const size_t vertexCount = vertices ? vertices->vertexCount : 0;
        Pose* pose = m_mesh->createPose(target, text(child, "name"));
        for (const TiXmlElement* offset = child->FirstChildElement("poseoffset"); offset;
             offset = offset->NextSiblingElement("poseoffset")) {
            const long long index = integer(offset, "index", -1);
            if (index < 0 || size_t(index) >= vertexCount)
                refuseInput("A pose offset names a vertex that is not there", "XMLMeshSerializer::readPoses");
            const Vector3 move(real(offset, "x"), real(offset, "y"), real(offset, "z"));
            // The normal offset is used only when all three parts are given; a lone nx is ignored
            // and just the position moves.
            if (hasAttribute(offset, "nx") && hasAttribute(offset, "ny") && hasAttribute(offset, "nz"))
                pose->addVertex(size_t(index), move, Vector3(real(offset, "nx"), real(offset, "ny"), real(offset, "nz")));
            else
                pose->addVertex(size_t(index), move);
        }
    }
}

// Creates each animation with its name and length and then fills its tracks. The base keyframe is
// optional and refers to its animation by name, without a check here that it exists.
void XMLMeshSerializer::readAnimations(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement("animation"); child;
         child = child->NextSiblingElement("animation")) {
        Animation* animation = m_mesh->createAnimation(text(child, "name"), real(child, "length"));
        if (const TiXmlElement* base = child->FirstChildElement("baseinfo"))
            animation->setUseBaseKeyFrame(true, real(base, "basekeyframetime"), text(base, "baseanimationname"));
        if (TiXmlElement* tracks = child->FirstChildElement("tracks"))
            readTracks(tracks, animation);
    }
}

// Creates one vertex track for each target, numbered in the same way as the pose targets, and
// reads its keyframes according to the track's type.
void XMLMeshSerializer::readTracks(TiXmlElement* element, Animation* animation) {
    for (TiXmlElement* child = element->FirstChildElement("track"); child; child = child->NextSiblingElement("track")) {
        const String target = text(child, "target");
        unsigned short handle = 0;
        if (target != "mesh") {
            if (!hasAttribute(child, "index"))
                refuse("Required attribute 'index' missing on submesh track", "XMLMeshSerializer::readTracks");
            const long long index = integer(child, "index", -1);
            if (index < 0 || size_t(index) >= m_mesh->getNumSubMeshes())
                refuse("Track cannot be created for " + target + " since VertexData does not exist at the specified index",
                       "XMLMeshSerializer::readTracks");
            handle = static_cast<unsigned short>(index + 1);
        }
        VertexData* vertices = targetVertexData(handle);
        // This catches a track for the whole mesh when there are no shared vertices; the index
        // check above covers only sub-meshes.
        if (!vertices)
            refuse("Track cannot be created for " + target + " since VertexData does not exist at the specified index",
                   "XMLMeshSerializer::readTracks");
        const String type = text(child, "type");
        // Left without a value on purpose of the branches below: an unknown type throws, so no
        // path goes on with it unset.
        VertexAnimationType animationType;
        if (type == "morph")
            animationType = VAT_MORPH;
        else if (type == "pose")
            animationType = VAT_POSE;
        else
            refuse("Unrecognised animation track type '" + type + "'", "XMLMeshSerializer::readTracks");
        if (animation->hasVertexTrack(handle))
            refuseInput("Two tracks of one animation share their target", "XMLMeshSerializer::readTracks");
        VertexAnimationTrack* track = animation->createVertexTrack(handle, vertices, animationType);
        if (TiXmlElement* keyframes = child->FirstChildElement("keyframes")) {
            // A morph keyframe stores a position for each vertex and so needs their number, while
            // a pose keyframe only refers to poses and their strength.
            if (animationType == VAT_MORPH)
                readKeyFrames(keyframes, track, vertices->vertexCount);
            else
                readPoseKeyFrames(keyframes, track);
        }
    }
}

// Reads morph keyframes, each holding a full set of vertex positions, optionally with normals.
// They are matched to the vertices by order: too few are refused, and any beyond the vertex count
// are ignored.
void XMLMeshSerializer::readKeyFrames(TiXmlElement* element, VertexAnimationTrack* track, size_t vertexCount) {
    for (const TiXmlElement* frame = element->FirstChildElement("keyframe"); frame;
         frame = frame->NextSiblingElement("keyframe")) {
        if (!hasAttribute(frame, "time"))
            refuse("Required attribute 'time' missing on keyframe", "XMLMeshSerializer::readKeyFrames");
        // One normal anywhere in the frame means that each vertex needs one. Position and normal
        // are then stored side by side, six floats per vertex instead of three.
        const bool normals = frame->FirstChildElement("normal") != nullptr;
        std::vector<float> values;
        values.reserve(vertexCount * (normals ? 6 : 3));
        const TiXmlElement* position = frame->FirstChildElement("position");
        const TiXmlElement* normal = normals ? frame->FirstChildElement("normal") : nullptr;
        for (size_t v = 0; v < vertexCount; ++v) {
            if (!position)
                refuse("Not enough 'position' elements under keyframe", "XMLMeshSerializer::readKeyFrames");
            values.insert(values.end(), {real(position, "x"), real(position, "y"), real(position, "z")});
            position = position->NextSiblingElement("position");
            if (normals) {
                if (!normal)
                    refuse("Not enough 'normal' elements under keyframe", "XMLMeshSerializer::readKeyFrames");
                values.insert(values.end(), {real(normal, "x"), real(normal, "y"), real(normal, "z")});
                normal = normal->NextSiblingElement("normal");
            }
        }
        // The keyframe is created only after its values are complete, so a refused frame adds no
        // key to the track.
        VertexMorphKeyFrame* key = track->createVertexMorphKeyFrame(real(frame, "time"));
        if (vertexCount == 0)
            continue;
        // The vertex size in bytes matches the values gathered above: six floats make 24 and three
        // make 12.
        HardwareVertexBufferSharedPtr buffer = HardwareBufferManager::getSingleton().createVertexBuffer(
            normals ? 24 : 12, vertexCount, HardwareBuffer::HBU_STATIC, true);
        buffer->writeData(0, values.size() * sizeof(float), values.data(), true);
        key->setVertexBuffer(buffer);
    }
}

// Reads keyframes that blend poses. A frame without references is kept as a key with no poses.
void XMLMeshSerializer::readPoseKeyFrames(TiXmlElement* element, VertexAnimationTrack* track) {
    for (const TiXmlElement* frame = element->FirstChildElement("keyframe"); frame;
         frame = frame->NextSiblingElement("keyframe")) {
        if (!hasAttribute(frame, "time"))
            refuse("Required attribute 'time' missing on keyframe", "XMLMeshSerializer::readKeyFrames");
        VertexPoseKeyFrame* key = track->createVertexPoseKeyFrame(real(frame, "time"));
        for (const TiXmlElement* ref = frame->FirstChildElement("poseref"); ref; ref = ref->NextSiblingElement("poseref")) {
            if (!hasAttribute(ref, "poseindex"))
                refuse("Required attribute 'poseindex' missing on poseref", "XMLMeshSerializer::readPoseKeyFrames");
            const long long index = integer(ref, "poseindex", -1);
            if (index < 0 || size_t(index) >= m_mesh->getPoseList().size())
                refuseInput("A pose reference names a pose that is not there", "XMLMeshSerializer::readPoseKeyFrames");
            // A pose of another target would move vertices of data the track does not animate.
            if (m_mesh->getPoseList()[size_t(index)]->getTarget() != track->getHandle())
                refuseInput("A pose reference names a pose of another target", "XMLMeshSerializer::readPoseKeyFrames");
            // An absent influence means the full strength of 1, whereas one that is present but
            // unreadable counts as 0.
            key->addPoseReference(ushort(index), hasAttribute(ref, "influence") ? real(ref, "influence") : 1.0f);
        }
    }
}

} // namespace Ogre

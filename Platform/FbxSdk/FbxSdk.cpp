/*
 * Builds an in-memory scene graph and writes it out as a binary FBX file. Create functions make
 * objects through a manager, and callers then fill in nodes, geometry, lights, cameras and
 * materials. The two ConvertScene methods change the up axis or the unit in place and record the
 * result in the global settings, so they belong before the export. FbxExporter needs a successful
 * Initialize before Export, which has SceneWriter turn the scene into a tree of records,
 * CFbxBinaryWriter turn those into bytes, and a temporary file take the target's name once it is
 * complete.
 */
#include "Platform/FbxSdk/FbxSdk.h"

#include "Platform/FbxSdk/CFbxBinaryWriter.h"
#include "Platform/FbxSdk/CFbxRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fbxsdk {

namespace {

namespace fs = std::filesystem;
using zelkcore::CFbxBinaryWriter;
using zelkcore::CFbxRecord;

constexpr double kPi = 3.14159265358979323846;
// Degrees in one radian: dividing by it turns degrees into radians, multiplying turns radians into
// degrees.
constexpr double kDegrees = 180.0 / kPi;

using Matrix3 = double[3][3];

// Entries are [row][column] for column vectors, so the X turn acts first and the Z turn last.
// matrixToEuler reads the same layout back, and the two must change together. For (90, 0, 0) the
// result has out[1][2] = -1 and out[2][1] = 1.
void eulerToMatrix(const FbxDouble3& degrees, Matrix3 out) {
    const double a = degrees[0] / kDegrees, b = degrees[1] / kDegrees, c = degrees[2] / kDegrees;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    // Rz · Ry · Rx.
    out[0][0] = cc * cb;
    out[0][1] = cc * sb * sa - sc * ca;
    out[0][2] = cc * sb * ca + sc * sa;
    out[1][0] = sc * cb;
    out[1][1] = sc * sb * sa + cc * ca;
    out[1][2] = sc * sb * ca - cc * sa;
    out[2][0] = -sb;
    out[2][1] = cb * sa;
    out[2][2] = cb * ca;
}

// Inverse of eulerToMatrix for a pure rotation; it returns degrees. The Y angle comes from
// m[2][0], which holds minus its sine, and the other two come from ratios in which the cosine of Y
// cancels out.
FbxDouble3 matrixToEuler(const Matrix3 m) {
    // Rounding can push the entry just past 1 or -1, where asin would return NaN, so it is clamped
    // first.
    const double sb = std::fmax(-1.0, std::fmin(1.0, -m[2][0]));
    const double b = std::asin(sb);
    double a = 0, c = 0;
    // Near a Y angle of 90 or -90 degrees the cosine of Y vanishes and both atan2 calls would work
    // on rounding noise. The limit is met about 0.026 degrees from the pole.
    if (std::fabs(sb) < 0.9999999) {
        a = std::atan2(m[2][1], m[2][2]);
        c = std::atan2(m[1][0], m[0][0]);
    } else {
        // At the pole X and Z turn about the same axis, so only their combination is defined. Z
        // stays 0 and X takes the whole turn: with Z at 0, m[1][1] is the cosine of X and m[1][2]
        // minus its sine.
        a = std::atan2(-m[1][2], m[1][1]);
    }
    // Turns rounding residue, and negative zero, into a plain 0.
    auto tidy = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
    return {tidy(a * kDegrees), tidy(b * kDegrees), tidy(c * kDegrees)};
}

// FBX binary names join the object's name and its class with a zero byte and a one byte: "Cube"
// with "Model" gives 4 + 2 + 5 = 11 bytes. The separators are pushed one at a time because
// appending a C string would stop at the zero byte.
std::string objectName(const FbxObject* object, const char* kind) {
    std::string name = object->GetName();
    name.push_back('\0');
    name.push_back('\x01');
    name += kind;
    return name;
}

// Starts a P record with its four leading strings and returns it, so that the caller can append
// the values. The order is fixed by the format: name, type, label, flags, then values.
CFbxRecord& property(CFbxRecord& p70, const char* name, const char* type, const char* label, const char* flags) {
    CFbxRecord& p = p70.add("P");
    p.addString(name).addString(type).addString(label).addString(flags);
    return p;
}
void vectorProperty(CFbxRecord& p70, const char* name, const char* type, const char* label, const char* flags,
                    const FbxDouble3& v) {
    property(p70, name, type, label, flags).addDouble(v[0]).addDouble(v[1]).addDouble(v[2]);
}
void numberProperty(CFbxRecord& p70, const char* name, double v) {
    property(p70, name, "Number", "", "A").addDouble(v);
}
void colourProperty(CFbxRecord& p70, const char* name, const FbxDouble3& v) {
    vectorProperty(p70, name, "Color", "", "A", v);
}
void enumProperty(CFbxRecord& p70, const char* name, int v) { property(p70, name, "enum", "", "").addInt(v); }
void boolProperty(CFbxRecord& p70, const char* name, bool v) { property(p70, name, "bool", "", "").addInt(v ? 1 : 0); }
void intProperty(CFbxRecord& p70, const char* name, int v) { property(p70, name, "int", "Integer", "").addInt(v); }
void doubleProperty(CFbxRecord& p70, const char* name, double v) {
    property(p70, name, "double", "Number", "").addDouble(v);
}
void stringProperty(CFbxRecord& p70, const char* name, const std::string& v) {
    property(p70, name, "KString", "", "").addString(v);
}

// Exact comparison of all three components with one value: 0 suits translations and rotations, 1
// suits scalings. A tiny non-zero offset therefore still gets written.
bool isIdentity(const FbxDouble3& v, double value) { return v[0] == value && v[1] == value && v[2] == value; }

// Leaves bytes untouched when it returns false. An empty file counts as read, because copying
// nothing marks only the output stream as failed.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return false;
    bytes = buffer.str();
    return true;
}

// Gathers the scene's objects in a stable order and turns them into the file's records.
class SceneWriter {
public:
    // Keeps the scene pointer without owning it, so the scene must outlive the writer.
    SceneWriter(const FbxScene* scene, uint32_t version, bool embed) : m_scene(scene), m_version(version), m_embed(embed) {}

    // Meant for one call per writer: m_counts and m_written keep what the walk added, so a second
    // call would count the models twice and leave out the attributes and materials already
    // written.
    std::vector<CFbxRecord> records() {
        std::vector<CFbxRecord> top;
        top.push_back(header());
        // This identifier, the creation time and the header's time stamp are constants, so the
        // moment of export does not show in the file.
        top.emplace_back("FileId");
        top.back().addRaw(std::string("\x28\xb3\x2a\xeb\xb6\x24\xcc\xc2\xbf\xc8\xb0\x2a\xa9\x2b\xfc\xf1", 16));
        top.emplace_back("CreationTime");
        top.back().addString("1970-01-01 10:00:00:000");
        top.emplace_back("Creator");
        top.back().addString("Quillo");
        top.push_back(globalSettings());
        CFbxRecord& documents = top.emplace_back("Documents");
        documents.add("Count").addInt(1);
        CFbxRecord& document = documents.add("Document");
        document.addLong(m_scene->GetUniqueID()).addString("Scene").addString("Scene");
        document.add("Properties70");
        // Id 0 stands for the scene root. The root node gets no Model record of its own; its
        // children are connected to 0 below.
        document.add("RootNode").addLong(0);
        top.emplace_back("References");
        // Both records are filled side by side during the walk and join the list only afterwards,
        // because Definitions has to stand before them.
        CFbxRecord objects("Objects"), connections("Connections");
        for (const FbxNode* node : childrenOf(m_scene->GetRootNode()))
            writeNode(node, 0, objects, connections);
        // Must run after the walk: the counts it reports are gathered in m_counts while the
        // objects are written.
        top.push_back(definitions());
        top.push_back(std::move(objects));
        top.push_back(std::move(connections));
        top.emplace_back("Takes").add("Current").addString("");
        return top;
    }

private:
    // Accepts null and then returns an empty list, so a scene without a root node writes no
    // models.
    static std::vector<const FbxNode*> childrenOf(const FbxNode* node) {
        std::vector<const FbxNode*> out;
        for (int i = 0; node && i < node->GetChildCount(); ++i)
            out.push_back(node->GetChild(i));
        return out;
    }

    CFbxRecord header() const {
        CFbxRecord h("FBXHeaderExtension");
        h.add("FBXHeaderVersion").addInt(1003);
        h.add("FBXVersion").addInt(int32_t(m_version));
        h.add("EncryptionType").addInt(0);
        CFbxRecord& stamp = h.add("CreationTimeStamp");
        stamp.add("Version").addInt(1000);
        for (const char* field : {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond"})
            stamp.add(field).addInt(std::string(field) == "Year" ? 1970 : 1);
        h.add("Creator").addString("Quillo");
        CFbxRecord& info = h.add("SceneInfo");
        info.addString(std::string("GlobalInfo\0\x01SceneInfo", 22)).addString("UserData");
        info.add("Type").addString("UserData");
        info.add("Version").addInt(100);
        CFbxRecord& meta = info.add("MetaData");
        meta.add("Version").addInt(100);
        for (const char* field : {"Title", "Subject", "Author", "Keywords", "Revision", "Comment"})
            meta.add(field).addString("");
        info.add("Properties70");
        return h;
    }

    CFbxRecord globalSettings() const {
        const FbxGlobalSettings& s = m_scene->GetGlobalSettings();
        // Axes are numbered X 0, Y 1, Z 2. Y up gives up axis 1 with front axis 2 and sign 1;
        // anything else is written as Z up, with up axis 2, front axis 1 and sign -1. Up and front
        // must change together, or the file would describe a different orientation.
        const bool yUp = s.axisSystem.up == FbxAxisSystem::eYAxis;
        CFbxRecord g("GlobalSettings");
        g.add("Version").addInt(1000);
        CFbxRecord& p = g.add("Properties70");
        intProperty(p, "UpAxis", yUp ? 1 : 2);
        intProperty(p, "UpAxisSign", 1);
        intProperty(p, "FrontAxis", yUp ? 2 : 1);
        intProperty(p, "FrontAxisSign", yUp ? 1 : -1);
        intProperty(p, "CoordAxis", 0);
        intProperty(p, "CoordAxisSign", 1);
        // The Original entries are constants, so converting the scene changes the current axis and
        // unit entries but not these.
        intProperty(p, "OriginalUpAxis", 2);
        intProperty(p, "OriginalUpAxisSign", 1);
        // The factor is the size of one scene unit in centimetres: 100 for a scene in metres, 1
        // for one in centimetres.
        doubleProperty(p, "UnitScaleFactor", s.systemUnit.centimetres);
        doubleProperty(p, "OriginalUnitScaleFactor", 100.0);
        property(p, "AmbientColor", "ColorRGB", "Color", "")
            .addDouble(s.ambientColor[0])
            .addDouble(s.ambientColor[1])
            .addDouble(s.ambientColor[2]);
        stringProperty(p, "DefaultCamera", s.defaultCamera);
        enumProperty(p, "TimeMode", 11);
        property(p, "TimeSpanStart", "KTime", "Time", "").addLong(0);
        property(p, "TimeSpanStop", "KTime", "Time", "").addLong(46186158000);
        doubleProperty(p, "CustomFrameRate", -1.0);
        return g;
    }

    // Reports how many objects of each type were written. Two nodes sharing one mesh give Model 2
    // and Geometry 1, and a total of 4 with the global settings.
    CFbxRecord definitions() const {
        CFbxRecord d("Definitions");
        d.add("Version").addInt(100);
        // Starts at 1 for the GlobalSettings entry, which is not in m_counts.
        int total = 1;
        for (const auto& [type, count] : m_counts)
            total += count;
        d.add("Count").addInt(total);
        CFbxRecord& global = d.add("ObjectType");
        global.addString("GlobalSettings");
        global.add("Count").addInt(1);
        for (const auto& [type, count] : m_counts) {
            CFbxRecord& t = d.add("ObjectType");
            t.addString(type);
            t.add("Count").addInt(count);
        }
        return d;
    }

    // Adds an object-to-object link, child first and parent second. Swapping the ids would turn
    // the hierarchy upside down.
    static void connect(CFbxRecord& connections, int64_t child, int64_t parent) {
        connections.add("C").addString("OO").addLong(child).addLong(parent);
    }

    // Writes the node, then its attributes and materials, then its children by recursion, so
    // models appear parent first. The parent argument is the id to connect to, 0 for the top
    // level.
    void writeNode(const FbxNode* node, int64_t parent, CFbxRecord& objects, CFbxRecord& connections) {
        const char* kind = "Null";
        // Picks the one class name a Model record can carry. A mesh wins wherever it stands in the
        // list; otherwise the last attribute decides, so a light followed by a camera gives
        // "Camera". A line is labelled "Mesh", and a node without attributes stays "Null".
        for (const FbxNodeAttribute* a : node->attributes()) {
            if (a->GetAttributeType() == FbxNodeAttribute::eMesh) {
                kind = "Mesh";
                break;
            }
            kind = a->GetAttributeType() == FbxNodeAttribute::eLight    ? "Light"
                   : a->GetAttributeType() == FbxNodeAttribute::eCamera ? "Camera"
                                                                        : "Mesh";
        }
        CFbxRecord& model = objects.add("Model");
        ++m_counts["Model"];
        model.addLong(node->GetUniqueID()).addString(objectName(node, "Model")).addString(kind);
        model.add("Version").addInt(232);
        CFbxRecord& p = model.add("Properties70");
        vectorProperty(p, "Lcl Translation", "Lcl Translation", "", "A", node->LclTranslation);
        vectorProperty(p, "Lcl Rotation", "Lcl Rotation", "", "A", node->LclRotation);
        vectorProperty(p, "Lcl Scaling", "Lcl Scaling", "", "A", node->LclScaling);
        // The geometric offset moves the node's attributes but not its children. Each part is
        // written only when it differs from its neutral value.
        if (!isIdentity(node->geometricTranslation, 0))
            vectorProperty(p, "GeometricTranslation", "Vector3D", "Vector", "", node->geometricTranslation);
        if (!isIdentity(node->geometricRotation, 0))
            vectorProperty(p, "GeometricRotation", "Vector3D", "Vector", "", node->geometricRotation);
        if (!isIdentity(node->geometricScaling, 1))
            vectorProperty(p, "GeometricScaling", "Vector3D", "Vector", "", node->geometricScaling);
        model.add("MultiLayer").addInt(0);
        model.add("MultiTake").addInt(0);
        model.add("Shading").addBool(node->shadingMode != FbxNode::eHardShading);
        model.add("Culling").addString("CullingOff");
        // The model record is complete here and its reference is not used again, so the calls
        // below are free to add more records to objects.
        connect(connections, node->GetUniqueID(), parent);
        // A reader that keeps one geometry a node keeps the last connected: the mesh goes last.
        std::vector<const FbxNodeAttribute*> attributes(node->attributes().begin(), node->attributes().end());
        // Works on a copy, so the node's own list keeps its order. The stable form keeps the
        // relative order within both groups: line, mesh A, light, mesh B becomes line, light, mesh
        // A, mesh B.
        std::stable_partition(attributes.begin(), attributes.end(), [](const FbxNodeAttribute* a) {
            return a->GetAttributeType() != FbxNodeAttribute::eMesh;
        });
        for (const FbxNodeAttribute* attribute : attributes) {
            // The insert succeeds only the first time an id is seen. An attribute shared by
            // several nodes is written once, while the connection below is made for each of them.
            if (m_written.insert(attribute->GetUniqueID()).second)
                writeAttribute(attribute, objects);
            connect(connections, attribute->GetUniqueID(), node->GetUniqueID());
        }
        // Connections follow the order of the node's material list, and the material indices of
        // the geometry count along that order.
        for (const FbxSurfaceMaterial* material : node->materials()) {
            // The cast is unchecked: every material attached to a node has to be an
            // FbxSurfacePhong.
            if (m_written.insert(material->GetUniqueID()).second)
                writeMaterial(static_cast<const FbxSurfacePhong*>(material), objects, connections);
            connect(connections, material->GetUniqueID(), node->GetUniqueID());
        }
        for (const FbxNode* child : childrenOf(node))
            writeNode(child, node->GetUniqueID(), objects, connections);
    }

    // The reported attribute type alone selects the cast, so a class must return the type that
    // matches it. A new kind of attribute needs a case here, or it would be connected without
    // having a record.
    void writeAttribute(const FbxNodeAttribute* attribute, CFbxRecord& objects) {
        switch (attribute->GetAttributeType()) {
        case FbxNodeAttribute::eMesh:
            writeMesh(static_cast<const FbxMesh*>(attribute), objects);
            break;
        case FbxNodeAttribute::eLine:
            writeLine(static_cast<const FbxLine*>(attribute), objects);
            break;
        case FbxNodeAttribute::eLight:
            writeLight(static_cast<const FbxLight*>(attribute), objects);
            break;
        case FbxNodeAttribute::eCamera:
            writeCamera(static_cast<const FbxCamera*>(attribute), objects);
            break;
        }
    }

    // Keeps x, y and z of each point and drops the fourth component, so n points give 3n numbers.
    static std::vector<double> flatten(const std::vector<FbxVector4>& points) {
        std::vector<double> out;
        out.reserve(points.size() * 3);
        for (const FbxVector4& p : points)
            out.insert(out.end(), {p[0], p[1], p[2]});
        return out;
    }

    // Writes the optional normals, UVs and materials, then the Layer record that lists which of
    // them exist. Lines pass byPolygon as false because they have no polygons to map materials to.
    static void layers(const FbxGeometry* geometry, CFbxRecord& g, bool byPolygon) {
        CFbxRecord layer("Layer");
        layer.addInt(0);
        layer.add("Version").addInt(100);
        // Adds the element to the geometry and its entry to the layer in one step, so the two
        // lists always agree. The index 0 in both ties them together: there is at most one element
        // of each type.
        auto element = [&](const char* type) -> CFbxRecord& {
            CFbxRecord& e = g.add(type);
            e.addInt(0);
            e.add("Version").addInt(101);
            CFbxRecord& entry = layer.add("LayerElement");
            entry.add("Type").addString(type);
            entry.add("TypedIndex").addInt(0);
            return e;
        };
        const size_t count = geometry->controlPoints().size();
        // Values are mapped one to a control point, so a list of any other length is left out
        // whole. The test on count also keeps an empty geometry from getting an empty element.
        if (geometry->normals.size() == count && count) {
            CFbxRecord& n = element("LayerElementNormal");
            n.add("Name").addString("");
            n.add("MappingInformationType").addString("ByVertice");
            n.add("ReferenceInformationType").addString("Direct");
            n.add("Normals").addDoubles(flatten(geometry->normals));
        }
        if (geometry->uvs.size() == count && count) {
            CFbxRecord& uv = element("LayerElementUV");
            uv.add("Name").addString(geometry->uvSetName);
            uv.add("MappingInformationType").addString("ByVertice");
            uv.add("ReferenceInformationType").addString("Direct");
            std::vector<double> values;
            values.reserve(count * 2);
            // Interleaves the pairs as u0, v0, u1, v1, two numbers for each control point.
            for (const auto& [u, v] : geometry->uvs)
                values.insert(values.end(), {u, v});
            uv.add("UV").addDoubles(std::move(values));
        }
        if (!geometry->materialIndices.empty()) {
            CFbxRecord& m = element("LayerElementMaterial");
            m.add("Name").addString("");
            // A line is written as AllSame whatever its own mapping says.
            const bool allSame = geometry->materialMapping == FbxLayerElement::eAllSame || !byPolygon;
            m.add("MappingInformationType").addString(allSame ? "AllSame" : "ByPolygon");
            m.add("ReferenceInformationType").addString("IndexToDirect");
            std::vector<int64_t> indices(geometry->materialIndices.begin(), geometry->materialIndices.end());
            // AllSame takes exactly one index. The list is known not to be empty here, so this
            // only shortens it and the first entry counts for the whole geometry.
            if (allSame)
                indices.resize(1);
            m.add("Materials").addInts(std::move(indices));
        }
        g.children.push_back(std::move(layer));
    }

    // Polygons are written as one flat index list without sizes, so the end of each must be marked
    // in the list itself. A quad 0, 1, 2, 3 followed by a triangle 4, 5, 6 becomes 0, 1, 2, -4, 4,
    // 5, -7.
    void writeMesh(const FbxMesh* mesh, CFbxRecord& objects) {
        CFbxRecord& g = objects.add("Geometry");
        ++m_counts["Geometry"];
        g.addLong(mesh->GetUniqueID()).addString(objectName(mesh, "Geometry")).addString("Mesh");
        g.add("Properties70");
        g.add("GeometryVersion").addInt(124);
        g.add("Vertices").addDoubles(flatten(mesh->controlPoints()));
        std::vector<int64_t> indices;
        indices.reserve(mesh->polygonVertices().size());
        // Runs on across all polygons, so the sizes must add up to the length of the vertex list;
        // the polygon methods of FbxMesh keep it so.
        size_t at = 0;
        for (int size : mesh->polygonSizes()) {
            for (int k = 0; k < size; ++k, ++at) {
                const int64_t index = mesh->polygonVertices()[at];
                // The last corner of a polygon is written as its one's complement.
                indices.push_back(k + 1 == size ? -index - 1 : index);
            }
        }
        g.add("PolygonVertexIndex").addInts(std::move(indices));
        layers(mesh, g, true);
    }

    void writeLine(const FbxLine* line, CFbxRecord& objects) {
        CFbxRecord& g = objects.add("Geometry");
        ++m_counts["Geometry"];
        g.addLong(line->GetUniqueID()).addString(objectName(line, "Geometry")).addString("Line");
        g.add("Properties70");
        g.add("Type").addString("Line");
        g.add("Version").addInt(100);
        g.add("Points").addDoubles(flatten(line->controlPoints()));
        std::vector<int64_t> indices;
        for (size_t i = 0; i < line->indices().size(); ++i) {
            const int64_t index = line->indices()[i];
            // End points use the same marking as polygon corners: index 5 becomes -6. Plain
            // negation would not do, since index 0 has no negative.
            indices.push_back(line->isEndPoint(i) ? -index - 1 : index);
        }
        g.add("PointsIndex").addInts(std::move(indices));
        layers(line, g, false);
    }

    void writeLight(const FbxLight* light, CFbxRecord& objects) {
        CFbxRecord& a = objects.add("NodeAttribute");
        ++m_counts["NodeAttribute"];
        a.addLong(light->GetUniqueID()).addString(objectName(light, "NodeAttribute")).addString("Light");
        CFbxRecord& p = a.add("Properties70");
        boolProperty(p, "CastLight", light->castLight);
        colourProperty(p, "Color", light->color);
        enumProperty(p, "LightType", int(light->lightType));
        numberProperty(p, "Intensity", light->intensity);
        numberProperty(p, "InnerAngle", light->innerAngle);
        numberProperty(p, "OuterAngle", light->outerAngle);
        boolProperty(p, "EnableFarAttenuation", light->enableFarAttenuation);
        numberProperty(p, "FarAttenuationStart", light->farAttenuationStart);
        numberProperty(p, "FarAttenuationEnd", light->farAttenuationStart);
        enumProperty(p, "DecayType", int(light->decayType));
        boolProperty(p, "CastShadows", light->castShadows);
        a.add("TypeFlags").addString("Light");
        a.add("GeometryVersion").addInt(124);
    }

    void writeCamera(const FbxCamera* camera, CFbxRecord& objects) {
        CFbxRecord& a = objects.add("NodeAttribute");
        ++m_counts["NodeAttribute"];
        a.addLong(camera->GetUniqueID()).addString(objectName(camera, "NodeAttribute")).addString("Camera");
        CFbxRecord& p = a.add("Properties70");
        enumProperty(p, "ProjectionType", int(camera->projectionType));
        enumProperty(p, "ApertureMode", int(camera->apertureMode));
        property(p, "FieldOfView", "FieldOfView", "", "A").addDouble(camera->fieldOfView);
        doubleProperty(p, "NearPlane", camera->nearPlane);
        doubleProperty(p, "FarPlane", camera->farPlane);
        a.add("TypeFlags").addString("Camera");
        a.add("GeometryVersion").addInt(124);
    }

    // Writes the material and, if it has one, its diffuse texture. The caller makes the connection
    // to the node, and writeTexture makes the one to the texture.
    void writeMaterial(const FbxSurfacePhong* phong, CFbxRecord& objects, CFbxRecord& connections) {
        CFbxRecord& m = objects.add("Material");
        ++m_counts["Material"];
        m.addLong(phong->GetUniqueID()).addString(objectName(phong, "Material")).addString("");
        m.add("Version").addInt(102);
        m.add("ShadingModel").addString("phong");
        m.add("MultiLayer").addInt(0);
        CFbxRecord& p = m.add("Properties70");
        stringProperty(p, "ShadingModel", phong->shadingModel);
        colourProperty(p, "AmbientColor", phong->ambient);
        numberProperty(p, "AmbientFactor", phong->ambientFactor);
        colourProperty(p, "DiffuseColor", phong->diffuse);
        numberProperty(p, "DiffuseFactor", phong->diffuseFactor);
        colourProperty(p, "SpecularColor", phong->specular);
        numberProperty(p, "SpecularFactor", phong->specularFactor);
        numberProperty(p, "ShininessExponent", phong->shininess);
        colourProperty(p, "EmissiveColor", phong->emissive);
        numberProperty(p, "EmissiveFactor", phong->emissiveFactor);
        colourProperty(p, "TransparentColor", phong->transparentColor);
        numberProperty(p, "TransparencyFactor", phong->transparencyFactor);
        numberProperty(p, "ReflectionFactor", phong->reflectionFactor);
        if (phong->diffuseTexture)
            writeTexture(phong->diffuseTexture, phong->GetUniqueID(), objects, connections);
    }

    // Writes a Texture and a Video record for the picture and links video to texture to material.
    // The file is read before anything is added, so an unreadable one leaves neither records nor
    // dangling connections.
    void writeTexture(const FbxFileTexture* texture, int64_t material, CFbxRecord& objects, CFbxRecord& connections) {
        std::string content;
        // A picture that cannot be read is left out: the material keeps its colour.
        if (!readFile(texture->fileName, content))
            return;
        // Only the file name without its folders: "maps/wood.png" becomes "wood.png".
        const std::string relative = fs::path(texture->fileName).filename().string();
        const int64_t textureId = texture->GetUniqueID();
        if (m_written.insert(textureId).second) {
            CFbxRecord& t = objects.add("Texture");
            ++m_counts["Texture"];
            t.addLong(textureId).addString(objectName(texture, "Texture")).addString("");
            t.add("Type").addString("TextureVideoClip");
            t.add("Version").addInt(202);
            t.add("TextureName").addString(objectName(texture, "Texture"));
            CFbxRecord& p = t.add("Properties70");
            stringProperty(p, "UVSet", texture->uvSet);
            enumProperty(p, "CurrentTextureBlendMode", int(texture->blendMode));
            enumProperty(p, "WrapModeU", int(texture->wrapU));
            enumProperty(p, "WrapModeV", int(texture->wrapV));
            vectorProperty(p, "Translation", "Vector", "", "A", texture->translation);
            vectorProperty(p, "Rotation", "Vector", "", "A", texture->rotation);
            vectorProperty(p, "Scaling", "Vector", "", "A", texture->scale);
            boolProperty(p, "UseMaterial", true);
            t.add("Media").addString(objectName(texture, "Video"));
            t.add("FileName").addString(texture->fileName);
            t.add("RelativeFilename").addString(relative);
            t.add("ModelUVTranslation").addDouble(texture->translation[0]).addDouble(texture->translation[1]);
            t.add("ModelUVScaling").addDouble(texture->scale[0]).addDouble(texture->scale[1]);
            t.add("Texture_Alpha_Source").addString(texture->alphaSource == FbxTexture::eNone ? "None" : "Alpha_Black");
            t.add("Cropping").addInt(0).addInt(0).addInt(0).addInt(0);

            CFbxRecord& video = objects.add("Video");
            ++m_counts["Video"];
            // The video has no object of its own in the scene, so its id is derived from the
            // texture's: 5 becomes 1099511627781. This stays unique as long as scene ids are below
            // 2 to the power 40.
            const int64_t videoId = textureId + (int64_t(1) << 40);
            video.addLong(videoId).addString(objectName(texture, "Video")).addString("Clip");
            video.add("Type").addString("Clip");
            CFbxRecord& vp = video.add("Properties70");
            property(vp, "Path", "KString", "XRefUrl", "").addString(texture->fileName);
            video.add("UseMipMap").addInt(0);
            video.add("Filename").addString(texture->fileName);
            video.add("RelativeFilename").addString(relative);
            // Without embedding, the records carry only the path and the file name, and a reader
            // has to find the picture itself.
            if (m_embed)
                video.add("Content").addRaw(content);
            connect(connections, videoId, textureId);
        }
        // Stands outside the block above so that a second material sharing the texture still gets
        // its link. "OP" connects an object to a named property, here the material's diffuse
        // colour.
        connections.add("C").addString("OP").addLong(textureId).addLong(material).addString("DiffuseColor");
    }

    const FbxScene* m_scene;
    uint32_t m_version;
    bool m_embed;
    // Number of records written for each type. Every method that adds an object must raise its
    // count here, or Definitions would disagree with Objects.
    std::map<std::string, int> m_counts;
    // Ids of the attributes, materials and textures already written. One set serves all three
    // kinds, so ids must be unique across kinds as well.
    std::set<int64_t> m_written;
};

// Depth first, each node before its children. The node must not be null.
void collectNodes(FbxNode* node, std::vector<FbxNode*>& out) {
    out.push_back(node);
    for (int i = 0; i < node->GetChildCount(); ++i)
        collectNodes(node->GetChild(i), out);
}

} // namespace

// Normalises the quaternion first, so its length does not matter, and treats an all-zero one as no
// rotation. For (0, 0, 1, 1) z and w become 0.7071, which gives m[0][1] = -1 and m[1][0] = 1, a
// quarter turn about Z.
void FbxAMatrix::SetQ(const FbxQuaternion& q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const double x = n > 0 ? q.x / n : 0, y = n > 0 ? q.y / n : 0, z = n > 0 ? q.z / n : 0, w = n > 0 ? q.w / n : 1;
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - z * w);
    m[0][2] = 2 * (x * z + y * w);
    m[1][0] = 2 * (x * y + z * w);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - x * w);
    m[2][0] = 2 * (x * z - y * w);
    m[2][1] = 2 * (y * z + x * w);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

// Angles in degrees, for the X, then Y, then Z order that eulerToMatrix uses.
FbxVector4 FbxAMatrix::GetR() const { return matrixToEuler(m); }

// The fallback is returned only when the name was never set; a stored false stays false.
bool FbxIOSettings::GetBoolProp(const char* name, bool fallback) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

// Returns null without a manager, as do the other Create functions that take one.
FbxIOSettings* FbxIOSettings::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxIOSettings>(name) : nullptr;
}

// Discards earlier points and treats a negative count as zero. Normals and UVs are not resized
// with them, and the writer leaves out those whose length no longer matches.
void FbxGeometry::InitControlPoints(int count) { m_controlPoints.assign(size_t(count > 0 ? count : 0), FbxVector4()); }

FbxMesh* FbxMesh::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxMesh>(name) : nullptr;
}

// Starts a polygon, closing one that is still open. One size and one material index are added
// together, so the two lists stay parallel; a negative material becomes 0. The mapping is set to
// by-polygon each time, so a caller who wants one material for the whole mesh must set that after
// the last polygon.
void FbxMesh::BeginPolygon(int material) {
    if (m_open)
        EndPolygon();
    m_open = true;
    m_polygonSizes.push_back(0);
    materialIndices.push_back(material < 0 ? 0 : material);
    materialMapping = FbxLayerElement::eByPolygon;
}

// Adds one corner, given as a control point index, to the open polygon. Without an open polygon
// the call is ignored. The index itself is not checked here.
void FbxMesh::AddPolygon(int index) {
    if (!m_open)
        return;
    m_polygonVertices.push_back(index);
    ++m_polygonSizes.back();
}

// Has to be called after the last polygon too, since the check on the number of corners runs only
// here.
void FbxMesh::EndPolygon() {
    if (!m_open)
        return;
    m_open = false;
    // Fewer than three corners make no polygon.
    if (m_polygonSizes.back() < 3) {
        // Undoes all that the polygon added. One with two corners loses its two indices, its size
        // entry and its material index, so the three lists stay in step.
        m_polygonVertices.resize(m_polygonVertices.size() - size_t(m_polygonSizes.back()));
        m_polygonSizes.pop_back();
        materialIndices.pop_back();
    }
}

FbxLine* FbxLine::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxLine>(name) : nullptr;
}

// The index and its end mark are added as a pair, so both lists have the same length.
void FbxLine::AddPointIndex(int index, bool asEndPoint) {
    m_indices.push_back(index);
    m_ends.push_back(asEndPoint);
}

// The argument is a position in the index list, not a control point index. After adding points 7,
// 8 and 9, AddEndPoint(2) marks the entry holding 9.
bool FbxLine::AddEndPoint(int pointIndex) {
    if (pointIndex < 0 || size_t(pointIndex) >= m_ends.size())
        return false;
    m_ends[size_t(pointIndex)] = true;
    return true;
}

FbxFileTexture* FbxFileTexture::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxFileTexture>(name) : nullptr;
}

FbxSurfacePhong* FbxSurfacePhong::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxSurfacePhong>(name) : nullptr;
}

FbxLight* FbxLight::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxLight>(name) : nullptr;
}

FbxCamera* FbxCamera::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxCamera>(name) : nullptr;
}

FbxNode* FbxNode::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxNode>(name) : nullptr;
}

// Refuses null, the node itself and a node that already has a parent, so a node sits in at most
// one child list. The parent pointer and the list entry are set together.
bool FbxNode::AddChild(FbxNode* child) {
    if (!child || child->m_parent || child == this)
        return false;
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

// Replaces all attributes with this one; null just clears the list. AddNodeAttribute keeps the
// existing ones.
void FbxNode::SetNodeAttribute(FbxNodeAttribute* attribute) {
    m_attributes.clear();
    if (attribute)
        m_attributes.push_back(attribute);
}

void FbxNode::AddNodeAttribute(FbxNodeAttribute* attribute) {
    if (attribute)
        m_attributes.push_back(attribute);
}

// Returns the position of the material in this node's list, the number to pass to BeginPolygon, or
// -1 for null. Adding the same material twice gives two positions.
int FbxNode::AddMaterial(FbxSurfaceMaterial* material) {
    if (!material)
        return -1;
    m_materials.push_back(material);
    return int(m_materials.size()) - 1;
}

const FbxAxisSystem FbxAxisSystem::MayaZUp{FbxAxisSystem::eZAxis};
const FbxAxisSystem FbxAxisSystem::MayaYUp{FbxAxisSystem::eYAxis};

// Turns only the direct children of the root; deeper nodes follow through their parents, and
// geometry keeps its local coordinates. A scene that already has this up axis is left alone.
void FbxAxisSystem::ConvertScene(FbxScene* scene) const {
    if (!scene || scene->GetGlobalSettings().axisSystem.up == up)
        return;
    // Z up to Y up: (x, y, z) becomes (x, z, −y), a turn of −90° about X; Y up to Z up the other way.
    const double s = up == eYAxis ? -1.0 : 1.0;
    const double turn[3][3] = {{1, 0, 0}, {0, 0, -s}, {0, s, 0}};
    FbxNode* root = scene->GetRootNode();
    for (int i = 0; root && i < root->GetChildCount(); ++i) {
        FbxNode* child = root->GetChild(i);
        // A copy is needed because the loop overwrites the translation while later rows still read
        // the old values. From Z up to Y up, (1, 2, 3) becomes (1, 3, -2).
        const FbxDouble3 t = child->LclTranslation;
        for (int r = 0; r < 3; ++r)
            child->LclTranslation[r] = turn[r][0] * t[0] + turn[r][1] * t[1] + turn[r][2] * t[2];
        double old[3][3], turned[3][3];
        // The turn is multiplied on the left, so it acts after the node's own rotation. From Z up
        // to Y up, an unrotated node ends at (-90, 0, 0).
        eulerToMatrix(child->LclRotation, old);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                turned[r][c] = turn[r][0] * old[0][c] + turn[r][1] * old[1][c] + turn[r][2] * old[2][c];
        child->LclRotation = matrixToEuler(turned);
    }
    // Records the new axis, so the header matches the nodes and a repeated call does nothing.
    scene->GetGlobalSettings().axisSystem = *this;
}

// Units are stored as their length in centimetres.
const FbxSystemUnit FbxSystemUnit::m{100.0};
const FbxSystemUnit FbxSystemUnit::cm{1.0};

// Scales lengths by old unit over new unit: from metres to centimetres k is 100 / 1 = 100, and an
// offset of 2 becomes 200. Rotations and scalings carry no length and stay as they are. The check
// on centimetres prevents a division by zero.
void FbxSystemUnit::ConvertScene(FbxScene* scene, const ConversionOptions& options) const {
    if (!scene || !scene->GetRootNode() || centimetres <= 0)
        return;
    const double k = scene->GetGlobalSettings().systemUnit.centimetres / centimetres;
    if (k == 1.0)
        return;
    std::vector<FbxNode*> nodes;
    collectNodes(scene->GetRootNode(), nodes);
    // An attribute can hang on several nodes; without this set it would be scaled once for each of
    // them.
    std::set<FbxNodeAttribute*> done;
    for (FbxNode* node : nodes) {
        for (int i = 0; i < 3; ++i) {
            node->LclTranslation[i] *= k;
            node->geometricTranslation[i] *= k;
        }
        for (FbxNodeAttribute* attribute : node->attributes()) {
            if (!done.insert(attribute).second)
                continue;
            switch (attribute->GetAttributeType()) {
            case FbxNodeAttribute::eMesh:
            case FbxNodeAttribute::eLine:
                for (FbxVector4& p : static_cast<FbxGeometry*>(attribute)->controlPoints())
                    for (int i = 0; i < 3; ++i)
                        p[i] *= k;
                break;
            case FbxNodeAttribute::eLight:
                static_cast<FbxLight*>(attribute)->farAttenuationStart *= k;
                break;
            case FbxNodeAttribute::eCamera:
                // Clip planes are lengths too, but they are converted only if the caller asks for
                // it.
                if (options.mConvertCameraClipPlanes) {
                    static_cast<FbxCamera*>(attribute)->nearPlane *= k;
                    static_cast<FbxCamera*>(attribute)->farPlane *= k;
                }
                break;
            }
        }
    }
    // Stored last, because k is computed from the previous unit.
    scene->GetGlobalSettings().systemUnit = *this;
}

// The scene gets its root node at once, from the same manager, so callers can add children
// straight away.
FbxScene* FbxScene::Create(FbxManager* manager, const char* name) {
    if (!manager)
        return nullptr;
    FbxScene* scene = manager->make<FbxScene>(name);
    scene->m_root = FbxNode::Create(manager, "RootNode");
    return scene;
}

FbxExporter* FbxExporter::Create(FbxManager* manager, const char* name) {
    return manager ? manager->make<FbxExporter>(name) : nullptr;
}

// An unknown id returns false and keeps the version set before. "FBX201600" selects 7500.
bool FbxExporter::SetFileExportVersion(const std::string& id) {
    static const std::map<std::string, uint32_t> kVersions = {
        // Nothing here reads files before 7100: the oldest id is written as the next one.
        {"FBX201000", 7100}, {"FBX201100", 7100}, {"FBX201200", 7200},
        {"FBX201300", 7300}, {"FBX201400", 7400}, {"FBX201600", 7500}};
    const auto it = kVersions.find(id);
    if (it == kVersions.end())
        return false;
    m_version = it->second;
    return true;
}

// Checks the target early but creates nothing. The folder, not the file, must be writable, because
// Export creates a new file there and renames it. The second argument is ignored, and the settings
// are kept as a pointer, so they must live until Export.
bool FbxExporter::Initialize(const char* path, int, FbxIOSettings* settings) {
    // Cleared first, so a failed call also cancels an earlier successful one.
    m_initialized = false;
    if (!path || !*path) {
        m_status = "no file name";
        return false;
    }
    std::error_code error;
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path; its folder is the current directory.
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0 ||
        fs::is_directory(fs::path(path), error)) {
        m_status = "cannot write to " + std::string(path);
        return false;
    }
    m_path = path;
    m_settings = settings;
    m_initialized = true;
    return true;
}

// The whole file is built in memory before the disk is touched, so a failure up to that point
// leaves an existing file unchanged. On failure m_status tells the reason.
bool FbxExporter::Export(FbxScene* scene) {
    if (!m_initialized || !scene) {
        m_status = "not initialised";
        return false;
    }
    const bool embed = !m_settings || m_settings->GetBoolProp("Export|AdvOptGrp|Fbx|EMBEDDED", false);
    std::string bytes;
    if (!CFbxBinaryWriter::write(SceneWriter(scene, m_version, embed).records(), m_version, bytes)) {
        m_status = "the scene is too large for this file version";
        return false;
    }
    // The temporary file lies next to the target because rename works only within one file system.
    // mkstemp replaces the six X characters in place and opens the file.
    std::string temporary = m_path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        m_status = "cannot write to " + m_path;
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped. Any
        // error ends it and shows up as a short count below.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data is flushed to disk before the rename, so the final name should not point to a file
    // whose content is still pending. The fchmod that follows is needed because mkstemp creates
    // files only the owner can read.
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ::fchmod(fd, 0644);
    // The order of the tests matters: close comes first so that the descriptor is released even
    // after a failed write, and rename runs only when everything before it succeeded. Otherwise
    // the temporary file is removed and the old target stays.
    if (::close(fd) != 0 || !ok || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        m_status = "cannot write " + m_path;
        return false;
    }
    return true;
}

// Frees nothing; it only makes Export refuse until Initialize succeeds again.
void FbxExporter::Destroy() { m_initialized = false; }

FbxManager* FbxManager::Create() { return new FbxManager(); }

// Valid only for a manager made with new, as Create does, and the pointer must not be used
// afterwards.
void FbxManager::Destroy() { delete this; }

} // namespace fbxsdk

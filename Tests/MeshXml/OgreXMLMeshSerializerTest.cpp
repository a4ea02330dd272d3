// The engine mesh XML reader: what it builds from each part of the format, what it refuses, and
// the engine's own converter reading the same files as the oracle.
#include "Core/Export/CBaseOperation.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

using MeshXmlReader = EngineSuite;

// Collects the engine log's lines while it lives.
struct LogLines : Ogre::LogListener {
    LogLines() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~LogLines() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override {
        lines += message + "\n";
    }
    std::string lines;
};

// A manual mesh removed with the test.
struct ScratchMesh {
    ScratchMesh() {
        static int counter = 0;
        mesh = Ogre::MeshManager::getSingleton().createManual("reader_test_" + std::to_string(++counter),
                                                              Ogre::RGN_DEFAULT);
        mesh->load();
    }
    ~ScratchMesh() { Ogre::MeshManager::getSingleton().remove(mesh); }
    Ogre::Mesh* operator->() const { return mesh.get(); }
    Ogre::MeshPtr mesh;
};

// The material names the file gave, per sub-mesh, of the last read.
std::vector<std::string> lastMaterials;

void read(const std::string& xml, Ogre::Mesh* mesh, zelkcore::CBaseOperation* operation = nullptr) {
    zelkcore::CXOgreLockGuard lock;
    Ogre::XMLMeshSerializer serializer;
    serializer.importMeshFromText("test.mesh.xml", xml, Ogre::VET_COLOUR_ABGR, mesh, operation);
    lastMaterials = serializer.subMeshMaterialNames();
}

std::string vertex(float x, float y, float z, const std::string& more = "") {
    std::ostringstream text;
    text << "<vertex><position x=\"" << x << "\" y=\"" << y << "\" z=\"" << z << "\"/>" << more << "</vertex>";
    return text.str();
}

std::string triangleMesh(const std::string& buffers, const std::string& submeshes) {
    return "<mesh><sharedgeometry vertexcount=\"3\">" + buffers + "</sharedgeometry><submeshes>" + submeshes +
           "</submeshes></mesh>";
}

const std::string kTriangle = "<vertexbuffer positions=\"true\">" + vertex(0, 0, 0) + vertex(1, 0, 0) + vertex(0, 1, 0) +
                              "</vertexbuffer>";

std::vector<float> floatsOf(const Ogre::HardwareVertexBufferSharedPtr& buffer) {
    std::vector<float> values(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), values.data());
    return values;
}

std::vector<uint32_t> indicesOf(const Ogre::IndexData* data) {
    std::vector<uint32_t> indices;
    if (!data->indexBuffer)
        return indices;
    const bool wide = data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    std::vector<unsigned char> bytes(data->indexBuffer->getSizeInBytes());
    data->indexBuffer->readData(0, bytes.size(), bytes.data());
    for (size_t i = 0; i < data->indexCount; ++i) {
        uint32_t value = 0;
        if (wide)
            std::memcpy(&value, bytes.data() + 4 * i, 4);
        else {
            uint16_t small = 0;
            std::memcpy(&small, bytes.data() + 2 * i, 2);
            value = small;
        }
        indices.push_back(value);
    }
    return indices;
}

TEST_F(MeshXmlReader, texturesAndCountsAreReadAsTheVerticesGiveThem) {
    // Two sets without dimensions are two 2-float sets, from the first and second texcoord.
    ScratchMesh mesh;
    const std::string uv = "<texcoord u=\"0.25\" v=\"0.5\"/><texcoord u=\"0.75\" v=\"1\"/>";
    LogLines log;
    read("<mesh><sharedgeometry vertexcount=\"3\"><vertexbuffer positions=\"true\" texture_coords=\"2\">" +
             vertex(0, 0, 0, uv) + vertex(1, 0, 0, uv) + vertex(0, 1, 0, uv) + vertex(1, 1, 0, uv) +
             "</vertexbuffer></sharedgeometry></mesh>",
         mesh.mesh.get());
    const Ogre::VertexData* data = mesh->sharedVertexData;
    ASSERT_TRUE(data);
    // vertexcount 3 with four vertices: the four are read and the claim is reported.
    EXPECT_EQ(data->vertexCount, 4u);
    EXPECT_NE(log.lines.find("WARNING: vertex count (4) is not as claimed (3)"), std::string::npos) << log.lines;
    const Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
    ASSERT_EQ(declaration->getElementCount(), 3u);
    for (unsigned short set = 0; set < 2; ++set) {
        const Ogre::VertexElement* element =
            declaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, set);
        ASSERT_TRUE(element) << set;
        EXPECT_EQ(element->getType(), Ogre::VET_FLOAT2);
    }
    const std::vector<float> values = floatsOf(data->vertexBufferBinding->getBuffer(0));
    ASSERT_EQ(values.size(), 4u * 7u);
    EXPECT_EQ(std::vector<float>(values.begin() + 7, values.begin() + 14),
              (std::vector<float>{1, 0, 0, 0.25f, 0.5f, 0.75f, 1}));
    // Dynamic with a shadow copy, so that the program can read it back.
    EXPECT_TRUE(data->vertexBufferBinding->getBuffer(0)->hasShadowBuffer());
}

TEST_F(MeshXmlReader, facesFollowTheirOperationType) {
    const struct {
        const char* type;
        int faces;
        std::vector<uint32_t> indices;
        Ogre::RenderOperation::OperationType operation;
    } cases[] = {
        {"triangle_list", 2, {0, 1, 2, 2, 1, 0}, Ogre::RenderOperation::OT_TRIANGLE_LIST},
        // A strip or fan: the first face whole, then one index a face.
        {"triangle_strip", 4, {0, 1, 2, 2, 1, 0}, Ogre::RenderOperation::OT_TRIANGLE_STRIP},
        {"triangle_fan", 2, {0, 1, 2, 2}, Ogre::RenderOperation::OT_TRIANGLE_FAN},
        {"line_list", 2, {}, Ogre::RenderOperation::OT_LINE_LIST},
    };
    for (const auto& c : cases) {
        ScratchMesh mesh;
        std::string faces;
        for (int f = 0; f < c.faces; ++f)
            faces += f % 2 ? "<face v1=\"2\" v2=\"1\" v3=\"0\"/>" : "<face v1=\"0\" v2=\"1\" v3=\"2\"/>";
        read(triangleMesh(kTriangle, std::string("<submesh material=\"m\" operationtype=\"") + c.type + "\"><faces>" +
                                         faces + "</faces></submesh>"),
             mesh.mesh.get());
        ASSERT_EQ(mesh->getNumSubMeshes(), 1u) << c.type;
        const Ogre::SubMesh* sub = mesh->getSubMesh(0);
        EXPECT_EQ(sub->operationType, c.operation) << c.type;
        std::vector<uint32_t> expected = c.indices;
        if (std::string(c.type) == "triangle_strip")
            expected = {0, 1, 2, 2, 0, 2};
        EXPECT_EQ(indicesOf(sub->indexData), expected) << c.type;
        EXPECT_EQ(lastMaterials, std::vector<std::string>{"m"});
    }
}

TEST_F(MeshXmlReader, boundsAreTheVerticesBoxWithoutPadding) {
    ScratchMesh mesh;
    read("<mesh><sharedgeometry><vertexbuffer positions=\"true\">" + vertex(-1, -1, -1) + vertex(1, 2, 3) +
             "</vertexbuffer></sharedgeometry></mesh>",
         mesh.mesh.get());
    EXPECT_EQ(mesh->getBounds().getMinimum(), Ogre::Vector3(-1, -1, -1));
    EXPECT_EQ(mesh->getBounds().getMaximum(), Ogre::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(mesh->getBoundingSphereRadius(), std::sqrt(14.0f));
}

// Answers "cancel" to every report.
struct CancellingOperation : zelkcore::CBaseOperation {
    CancellingOperation() {
        setUpdateProps([](void*, unsigned short) { return true; }, nullptr);
    }
};

// Cancels the operation once the first sub-mesh's own geometry has been read.
struct CancelAfterGeometry : Ogre::LogListener {
    explicit CancelAfterGeometry(zelkcore::CBaseOperation& op) : operation(op) {
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
    }
    ~CancelAfterGeometry() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override {
        if (message == "Geometry done...")
            operation.updateProgress(1);
    }
    zelkcore::CBaseOperation& operation;
};

TEST_F(MeshXmlReader, aCancelStopsBeforeTheNextSubMeshAndSection) {
    const std::string sub = "<submesh material=\"m\" usesharedvertices=\"false\"><faces><face v1=\"0\" v2=\"1\" "
                            "v3=\"2\"/></faces><geometry>" + kTriangle + "</geometry></submesh>";
    {
        CancellingOperation operation;
        CancelAfterGeometry cancel(operation);
        ScratchMesh mesh;
        read("<mesh><submeshes>" + sub + sub + "</submeshes><submeshnames><submeshname name=\"a\" index=\"0\"/>"
             "</submeshnames></mesh>", mesh.mesh.get(), &operation);
        EXPECT_EQ(mesh->getNumSubMeshes(), 1u);
        EXPECT_TRUE(mesh->getSubMeshNameMap().empty());
    }
    // Already cancelled: nothing is read.
    CancellingOperation cancelled;
    cancelled.updateProgress(1);
    ScratchMesh mesh;
    read(triangleMesh(kTriangle, sub), mesh.mesh.get(), &cancelled);
    EXPECT_FALSE(mesh->sharedVertexData);
    EXPECT_EQ(mesh->getNumSubMeshes(), 0u);
}

TEST_F(MeshXmlReader, brokenInputIsRefusedBeforeAnyBufferIsOverrun) {
    const std::string face = "<submesh material=\"m\"><faces><face v1=\"0\" v2=\"1\" v3=\"%\"/></faces></submesh>";
    const auto withIndex = [&](const std::string& index) {
        std::string text = face;
        text.replace(text.find('%'), 1, index);
        return triangleMesh(kTriangle, text);
    };
    std::string deep = "<mesh>";
    for (int i = 0; i < 70; ++i)
        deep += "<a>";
    for (int i = 0; i < 70; ++i)
        deep += "</a>";
    deep += "</mesh>";
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"a face index past the vertices", withIndex("3")},
        {"a negative face index", withIndex("-1")},
        {"a 16-bit index above 65535", withIndex("70000")},
        {"shared vertices that are not there",
         "<mesh><submeshes><submesh material=\"m\"><faces><face v1=\"0\" v2=\"0\" v3=\"0\"/></faces></submesh>"
         "</submeshes></mesh>"},
        {"a NaN position",
         "<mesh><sharedgeometry><vertexbuffer positions=\"true\">" + std::string("<vertex><position x=\"nan\" y=\"0\" "
                                                                                 "z=\"0\"/></vertex>") +
             "</vertexbuffer></sharedgeometry></mesh>"},
        {"a generated level of detail without faces",
         "<mesh><sharedgeometry>" + kTriangle + "</sharedgeometry><submeshes><submesh material=\"m\"><faces><face v1=\"0\" "
         "v2=\"1\" v3=\"2\"/></faces></submesh></submeshes><levelofdetail numlevels=\"2\"><lodgenerated value=\"5\">"
         "<lodfacelist submeshindex=\"0\" numfaces=\"0\"/></lodgenerated></levelofdetail></mesh>"},
        {"a sub-mesh of triangles without faces", triangleMesh(kTriangle, "<submesh material=\"m\"><faces/></submesh>")},
        {"vertices without positions",
         "<mesh><sharedgeometry><vertexbuffer positions=\"maybe\">" + vertex(0, 0, 0) + vertex(1, 0, 0) + vertex(0, 1, 0) +
             "</vertexbuffer></sharedgeometry><submeshes><submesh><faces><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces>"
             "</submesh></submeshes></mesh>"},
        {"a vertex without its position",
         "<mesh><sharedgeometry><vertexbuffer positions=\"true\"><vertex/></vertexbuffer></sharedgeometry></mesh>"},
        {"buffers of different counts",
         "<mesh><sharedgeometry>" + kTriangle + "<vertexbuffer normals=\"true\"><vertex><normal x=\"0\" y=\"0\" "
                                                "z=\"1\"/></vertex></vertexbuffer></sharedgeometry></mesh>"},
        {"a bone assignment past the vertices",
         "<mesh><sharedgeometry>" + kTriangle +
             "</sharedgeometry><boneassignments><vertexboneassignment vertexindex=\"9\" boneindex=\"0\" "
             "weight=\"1\"/></boneassignments></mesh>"},
        {"a pose offset past the vertices",
         "<mesh><sharedgeometry>" + kTriangle +
             "</sharedgeometry><poses><pose target=\"mesh\"><poseoffset index=\"5\" x=\"1\" y=\"0\" "
             "z=\"0\"/></pose></poses></mesh>"},
        {"a sub-mesh name past the sub-meshes",
         "<mesh><sharedgeometry>" + kTriangle +
             "</sharedgeometry><submeshnames><submeshname name=\"a\" index=\"2\"/></submeshnames></mesh>"},
        {"a morph key frame short of positions",
         "<mesh><sharedgeometry>" + kTriangle +
             "</sharedgeometry><animations><animation name=\"a\" length=\"1\"><tracks><track target=\"mesh\" "
             "type=\"morph\"><keyframes><keyframe time=\"0\"><position x=\"0\" y=\"0\" z=\"0\"/></keyframe>"
             "</keyframes></track></tracks></animation></animations></mesh>"},
        {"elements nested deeper than 64", deep},
        {"no XML at all", "<mesh><sharedgeometry"},
    };
    for (const auto& c : cases) {
        ScratchMesh mesh;
        EXPECT_THROW(read(c.xml, mesh.mesh.get()), Ogre::Exception) << c.what;
    }
    EXPECT_EQ(Ogre::XMLMeshSerializer::nestingDepth("<a><!-- <b><c> --><d x=\"<>\"/><![CDATA[<e>]]></a>", 64), 1);
}

// Everything the format carries besides geometry.
TEST_F(MeshXmlReader, namesSkeletonLodPosesAndAnimationsAreRead) {
    const std::string sub = "<submesh material=\"m\" usesharedvertices=\"false\"><faces><face v1=\"0\" v2=\"1\" "
                            "v3=\"2\"/></faces><geometry>" + kTriangle + "</geometry><boneassignments><vertexboneassignment vertexindex=\"1\" boneindex=\"3\" weight=\"0.5\"/>"
                            "</boneassignments></submesh>";
    ScratchMesh whole;
    std::string text = triangleMesh(kTriangle, sub);
    text.insert(text.size() - std::string("</mesh>").size(),
                "<skeletonlink name=\"chair.skeleton\"/>"
                "<submeshnames><submeshname name=\"seat\" index=\"0\"/></submeshnames>"
                "<extremes><submesh_extremes index=\"0\"><position x=\"1\" y=\"2\" z=\"3\"/></submesh_extremes>"
                "</extremes><levelofdetail numlevels=\"2\"><lodgenerated value=\"10\"><lodfacelist submeshindex=\"0\" "
                "numfaces=\"1\"><face v1=\"2\" v2=\"1\" v3=\"0\"/></lodfacelist></lodgenerated></levelofdetail>"
                "<poses><pose target=\"mesh\" name=\"up\"><poseoffset index=\"1\" x=\"0\" y=\"0\" z=\"1\"/></pose>"
                "</poses><animations><animation name=\"lift\" length=\"2\"><tracks><track target=\"mesh\" "
                "type=\"pose\"><keyframes><keyframe time=\"1\"><poseref poseindex=\"0\" influence=\"0.5\"/>"
                "</keyframe></keyframes></track></tracks></animation></animations>");
    read(text, whole.mesh.get());
    EXPECT_EQ(whole->getSkeletonName(), "chair.skeleton");
    EXPECT_EQ(whole->_getSubMeshIndex("seat"), 0u);
    ASSERT_EQ(whole->getSubMesh(0)->extremityPoints.size(), 1u);
    EXPECT_EQ(whole->getSubMesh(0)->extremityPoints[0], Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(whole->getSubMesh(0)->getBoneAssignments().size(), 1u);
    ASSERT_EQ(whole->getNumLodLevels(), 2u);
    // The level's faces go to the graphics card only (write-only, no shadow): their count shows.
    ASSERT_TRUE(whole->getSubMesh(0)->mLodFaceList[0]);
    EXPECT_EQ(whole->getSubMesh(0)->mLodFaceList[0]->indexCount, 3u);
    ASSERT_EQ(whole->getPoseList().size(), 1u);
    EXPECT_EQ(whole->getPoseList()[0]->getName(), "up");
    ASSERT_TRUE(whole->hasAnimation("lift"));
    EXPECT_FLOAT_EQ(whole->getAnimation("lift")->getLength(), 2.0f);
    EXPECT_EQ(whole->getAnimation("lift")->getVertexTrack(0)->getNumKeyFrames(), 1u);
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine's converter makes a binary mesh of the same file; read back, its buffers, index
// counts and bounds equal ours.
TEST_F(MeshXmlReader, theEnginesConverterReadsTheSameMesh) {
    TemporaryFolder work;
    std::string colours = "<colour_diffuse value=\"1 0 0 1\"/><texcoord u=\"0.5\" v=\"0.25\"/>";
    std::string buffer = "<vertexbuffer positions=\"true\" normals=\"true\" colours_diffuse=\"true\" texture_coords=\"1\">";
    for (int i = 0; i < 4; ++i)
        buffer += vertex(float(i % 2), float(i / 2), float(i) * 0.5f, "<normal x=\"0\" y=\"0\" z=\"1\"/>" + colours);
    buffer += "</vertexbuffer>";
    const std::string xml = "<mesh><sharedgeometry vertexcount=\"4\">" + buffer +
                            "</sharedgeometry><submeshes><submesh material=\"a\" usesharedvertices=\"true\"><faces>"
                            "<face v1=\"0\" v2=\"1\" v3=\"2\"/><face v1=\"2\" v2=\"1\" v3=\"3\"/></faces></submesh>"
                            "<submesh material=\"b\" usesharedvertices=\"false\" use32bitindexes=\"true\"><faces>"
                            "<face v1=\"0\" v2=\"1\" v3=\"2\"/></faces><geometry vertexcount=\"3\">" +
                            kTriangle + "</geometry></submesh></submeshes></mesh>";
    const fs::path source = work.path() / "oracle.mesh.xml", binary = work.path() / "oracle.mesh";
    std::ofstream(source) << xml;
    const std::string command = std::string(QUILLO_OGRE_XML_CONVERTER) + " -q -log '" + (work.path() / "log").string() +
                                "' '" + source.string() + "' '" + binary.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    ScratchMesh ours;
    read(xml, ours.mesh.get());
    EXPECT_EQ(lastMaterials, (std::vector<std::string>{"a", "b"}));
    ScratchMesh theirs;
    zelkcore::CXOgreLockGuard lock;
    const std::string bytes = fileText(binary);
    auto stream = std::make_shared<Ogre::MemoryDataStream>(const_cast<char*>(bytes.data()), bytes.size(), false, true);
    Ogre::MeshSerializer().importMesh(stream, theirs.mesh.get());

    ASSERT_EQ(ours->getNumSubMeshes(), theirs->getNumSubMeshes());
    const auto expectSameVertices = [](const Ogre::VertexData* a, const Ogre::VertexData* b) {
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->vertexCount, b->vertexCount);
        // The converter may reorganise the declaration; compare element by element.
        for (const Ogre::VertexElement& element : a->vertexDeclaration->getElements()) {
            const Ogre::VertexElement* other =
                b->vertexDeclaration->findElementBySemantic(element.getSemantic(), element.getIndex());
            ASSERT_TRUE(other) << element.getSemantic();
            const Ogre::HardwareVertexBufferSharedPtr& ab = a->vertexBufferBinding->getBuffer(element.getSource());
            const Ogre::HardwareVertexBufferSharedPtr& bb = b->vertexBufferBinding->getBuffer(other->getSource());
            std::vector<unsigned char> av(ab->getSizeInBytes()), bv(bb->getSizeInBytes());
            ab->readData(0, av.size(), av.data());
            bb->readData(0, bv.size(), bv.data());
            for (size_t v = 0; v < a->vertexCount; ++v)
                EXPECT_EQ(std::memcmp(av.data() + v * ab->getVertexSize() + element.getOffset(),
                                      bv.data() + v * bb->getVertexSize() + other->getOffset(), element.getSize()),
                          0)
                    << "semantic " << element.getSemantic() << " vertex " << v;
        }
    };
    expectSameVertices(ours->sharedVertexData, theirs->sharedVertexData);
    for (unsigned short s = 0; s < ours->getNumSubMeshes(); ++s) {
        EXPECT_EQ(indicesOf(ours->getSubMesh(s)->indexData), indicesOf(theirs->getSubMesh(s)->indexData)) << s;
        if (!ours->getSubMesh(s)->useSharedVertices)
            expectSameVertices(ours->getSubMesh(s)->vertexData, theirs->getSubMesh(s)->vertexData);
    }
    // The converter pads its box; ours is the vertices' own, and lies inside it.
    EXPECT_TRUE(theirs->getBounds().contains(ours->getBounds())) << ours->getBounds() << theirs->getBounds();
    EXPECT_EQ(ours->getBounds().getMinimum(), Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(ours->getBounds().getMaximum(), Ogre::Vector3(1, 1, 1.5f));
}

} // namespace
} // namespace quillotest

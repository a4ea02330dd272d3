#pragma once

#include <OgreHardwareVertexBuffer.h>
#include <OgrePrerequisites.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace zelkcore {
class CBaseOperation;
}

namespace Ogre {

// Reads the engine's mesh XML form into a mesh the caller has made. Vertex and face buffers are
// dynamic with a shadow copy, so that the program can read the vertices back for transforms and
// exports. The calling operation's cancel flag is looked at between the sections of the file and
// between sub-meshes; a cancel ends the read quietly. Malformed input (indices outside their
// vertices, NaN positions, missing required elements, files too large or nested too deeply) is
// refused with an engine exception before any buffer is read or written out of bounds.
class XMLMeshSerializer {
public:
    // Larger files are refused before they are parsed.
    static constexpr size_t kMaxFileSize = size_t(256) << 20;
    // Elements nested deeper than this are refused before the parser (which recurses) sees them.
    static constexpr int kMaxNesting = 64;

    XMLMeshSerializer();
    virtual ~XMLMeshSerializer();
    XMLMeshSerializer(const XMLMeshSerializer&) = delete;
    XMLMeshSerializer& operator=(const XMLMeshSerializer&) = delete;

    // Reads the whole file into the mesh: from `file` when given (left open), else from
    // `fileName`. `colourType` is used for diffuse and specular colours and "colour" texture
    // coordinates; VET_COLOUR becomes the render system's best packed form.
    void importMesh(const String& fileName, std::FILE* file, VertexElementType colourType, Mesh* mesh,
                    zelkcore::CBaseOperation* operation);
    // The same over text in memory.
    void importMeshFromText(const String& fileName, const std::string& text, VertexElementType colourType, Mesh* mesh,
                            zelkcore::CBaseOperation* operation);

    // The material name each sub-mesh was given, in order: the engine's sub-mesh keeps only a
    // material it knows, and the program's materials are made after the mesh is read.
    const std::vector<String>& subMeshMaterialNames() const { return m_materialNames; }

    // The deepest element nesting of the text, comments, declarations and CDATA skipped; a
    // little above `limit` once the limit is passed.
    static int nestingDepth(const std::string& text, int limit);

private:
    bool cancelled() const;
    void readDocument(const String& fileName);
    void readGeometry(TiXmlElement* element, VertexData* vertexData);
    void readSubMeshes(TiXmlElement* element);
    void readFaces(TiXmlElement* faces, SubMesh* subMesh);
    void readBoneAssignments(TiXmlElement* element, SubMesh* subMesh);
    void readLodInfo(TiXmlElement* element);
    void readSubMeshNames(TiXmlElement* element);
    void readExtremes(TiXmlElement* element);
    void readPoses(TiXmlElement* element);
    void readAnimations(TiXmlElement* element);
    void readTracks(TiXmlElement* element, Animation* animation);
    void readKeyFrames(TiXmlElement* element, VertexAnimationTrack* track, size_t vertexCount);
    void readPoseKeyFrames(TiXmlElement* element, VertexAnimationTrack* track);
    VertexData* targetVertexData(unsigned short target) const;

    std::unique_ptr<TiXmlDocument> m_document;
    Mesh* m_mesh = nullptr;
    VertexElementType m_colourType = VET_COLOUR_ABGR;
    zelkcore::CBaseOperation* m_operation = nullptr;
    std::vector<String> m_materialNames;
};

} // namespace Ogre

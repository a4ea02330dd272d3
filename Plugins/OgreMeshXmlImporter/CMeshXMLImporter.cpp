/*
 * Turns one mesh XML file and a material script into an engine mesh whose submeshes use imported
 * materials. perform reads the mesh first, then the script: the script is checked, split into
 * blocks, its textures are copied into the textures folder, and each block is tried in the engine,
 * matched against existing materials and, when new, appended to the import's script file. A map
 * from script name to engine name is filled on the way and finally applied to the submeshes. The
 * importer owns the mesh until it is destroyed, so a caller has to store it to the library before
 * that.
 */
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Environment/CTextureOpenPanel.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialScriptCheck.h"
#include "Core/Model/Products/CCentering.h"
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreImage.h>
#include <OgreSubMesh.h>
#include <OgreTextureManager.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zelkcore {

namespace {

namespace fs = std::filesystem;

// Thrown at a cancel check of the mesh step and caught at its boundary.
struct ImportCancelled {};

// Decodes each sequence instead of only matching bit patterns, because some well-formed patterns
// are still not valid text. The bytes E2 82 AC, for example, build up 0x2, 0x82 and then 0x20AC,
// which a three-byte form may hold. Empty text is valid.
bool isValidUtf8(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index has to lie inside the text
        // before the loop reads it.
        if (i + extra >= n)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0
        // with one extra byte, which is below 0x80 and therefore overlong.
        if ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Reads in chunks until nothing more comes and only then asks for an error, since a short read
// alone does not tell the end of the file from a failure. The caller's text is replaced only on
// success.
bool readFile(const std::string& path, std::string& text) {
    std::FILE* file = CXFileManager::fopen_utf8(path.c_str(), "rb");
    if (!file)
        return false;
    std::string content;
    char chunk[65536];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    text = std::move(content);
    return true;
}

// The text form of a fresh GUID, or an empty string when the conversion fails. Names built here
// end in an underscore and this text, together 23 characters, which the searches for earlier
// imports cut off again.
std::string newGuid64() {
    _GUID guid{};
    ZelkCreateGuid(&guid);
    char buffer[32] = {};
    return getString64FromGuid(guid, buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 0x7F can be in a plain char.
std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One token of a script: a word (anything up to white space or a brace) or a quoted string.
struct Token {
    size_t start = 0, end = 0; // the span in the text, quotes included
    std::string text;          // without quotes
    bool quoted = false;
};

// The tokens of the text in order, comments skipped. `lineEnds` receives, per token, whether a
// line break separates it from the token before.
std::vector<Token> tokenize(const std::string& text, std::vector<bool>* newLineBefore = nullptr) {
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = text.size();
    // Starts as true so that the first token counts as standing at the beginning of a line.
    bool lineBreak = true;
    while (i < n) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lineBreak = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            // A block comment without an end swallows the rest of the text. A closed one counts as
            // a line break, even when it lies within one line.
            const size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            lineBreak = true;
        } else if (c == '{' || c == '}') {
            tokens.push_back({i, i + 1, std::string(1, c), false});
            if (newLineBefore)
                newLineBefore->push_back(lineBreak);
            lineBreak = false;
            ++i;
        } else if (c == '"') {
            const size_t close = text.find('"', i + 1);
            // A string without its closing quote runs to the end of the text, and the token's span
            // then ends there too.
            const size_t end = close == std::string::npos ? n : close + 1;
            tokens.push_back({i, end, text.substr(i + 1, (close == std::string::npos ? n : close) - i - 1), true});
            if (newLineBefore)
                newLineBefore->push_back(lineBreak);
            lineBreak = false;
            i = end;
        } else {
            const size_t start = i;
            // A single slash belongs to the word, so Imported/wood stays one token; only the start
            // of a comment cuts it. The earlier branches have ruled out white space, braces,
            // quotes and comment starts, so at least one character is consumed and the outer loop
            // moves on.
            while (i < n && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '{' && text[i] != '}' &&
                   !(text[i] == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')))
                ++i;
            tokens.push_back({start, i, text.substr(start, i - start), false});
            if (newLineBefore)
                newLineBefore->push_back(lineBreak);
            lineBreak = false;
        }
    }
    return tokens;
}

// The rest of the line from the given offset, without the line break; on the last line it runs to
// the end of the text.
std::string lineEndAfter(const std::string& text, size_t at) {
    const size_t end = text.find_first_of("\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The locator answers paths of files, so the folder is found by asking for a placeholder name and
// dropping it again.
std::string texturesFolder() {
    return CXFileManager::stringByDeletingLastPathComponent(
        CResourceLocator::constructTempUserPath(CResourceLocator::Textures, "x"));
}

std::string scriptsFile() {
    std::string file = CBaseImporter::kImportCategory;
    file += ".zelk_material";
    return file;
}

// Does nothing for an unknown name, which lets callers use it both to clear the way and to clean
// up. It takes no lock itself; the callers hold the Ogre lock.
void removeMaterial(const std::string& name) {
    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    if (Ogre::MaterialPtr material = manager.getByName(name, Ogre::RGN_AUTODETECT)) {
        material->unload();
        manager.remove(material);
    }
}

// The group imported materials live in, made when no content folder has made it yet.
const char* contentGroup() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(CGlobals::getContentGroupName()))
        groups.createResourceGroup(CGlobals::getContentGroupName(), true);
    return CGlobals::getContentGroupName();
}

// The stream reads straight from the string's buffer and neither frees nor writes it, which is why
// the const_cast is acceptable and why the text has to live until parsing is done. As with
// removeMaterial, the caller holds the Ogre lock.
void parseScript(const std::string& text, const std::string& origin) {
    Ogre::DataStreamPtr stream = std::make_shared<Ogre::MemoryDataStream>(origin, const_cast<char*>(text.data()),
                                                                          text.size(), false, true);
    Ogre::MaterialManager::getSingleton().parseScript(stream, contentGroup());
}

// The engine finds textures through the index it made of its folders when they were added: a
// texture copied now is made known under its name from its file. False when it cannot be decoded.
bool registerTexture(const std::string& name, const std::string& path) {
    CXOgreLockGuard lock;
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    // A name the engine already knows is left as it is, so registering twice is harmless and costs
    // no decoding.
    if (textures.resourceExists(name, Ogre::RGN_AUTODETECT))
        return true;
    std::string bytes;
    if (!readFile(path, bytes) || bytes.empty())
        return false;
    try {
        auto stream = std::make_shared<Ogre::MemoryDataStream>(bytes.data(), bytes.size(), false, true);
        Ogre::DataStreamPtr data = stream;
        Ogre::Image image;
        // The file's extension tells the image loader which decoder to use.
        image.load(data, CXFileManager::pathExtension(path));
        textures.loadImage(name, contentGroup(), image);
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
    }
    return false;
}

// Counterpart of registerTexture: takes the texture out of the engine by name and leaves its file
// alone. An unknown name is ignored.
void forgetTexture(const std::string& name) {
    CXOgreLockGuard lock;
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (Ogre::ResourcePtr texture = textures.getResourceByName(name, Ogre::RGN_AUTODETECT))
        textures.remove(texture);
}

void updateSceneManagers() {
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->updateSceneManagersAfterMaterialsChange();
}

} // namespace

CMeshXMLImporter::CMeshXMLImporter(std::string meshFilePath, std::string materialFilePath, bool silentMissingTextures,
                                   bool skipExistingMaterials)
    : m_meshFilePath(std::move(meshFilePath)), m_materialFilePath(std::move(materialFilePath)),
      m_silentMissingTextures(silentMissingTextures), m_skipExistingMaterials(skipExistingMaterials) {}

// The mesh leaves the engine together with the importer, so only a copy stored in the library
// outlives it.
CMeshXMLImporter::~CMeshXMLImporter() { destroyMesh(); }

// After a successful run mesh() holds a mesh with its materials replaced; after a failure, a
// cancel or a document that is no mesh it is empty. Callers test the mesh, as no result is
// returned.
void CMeshXMLImporter::perform() {
    // Without a mesh there is nothing for the materials to serve: none are written.
    if (importMesh() && m_mesh) {
        updateProgress(50);
        if (importMaterials()) {
            updateProgress(100);
            return;
        }
    }
    // Reached when either step fails, so a mesh without its materials is not handed out.
    destroyMesh();
}

// False means a failure or a cancel. True alone does not promise a mesh: another root element or
// an empty mesh also answers true and leaves m_mesh unset, which is why perform tests both.
bool CMeshXMLImporter::importMesh() {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh;
    std::FILE* file = nullptr;
    // A manual mesh is registered with the manager as well, so letting go of the local pointer
    // alone would leave it in the engine.
    const auto dropMesh = [&] {
        if (mesh)
            Ogre::MeshManager::getSingleton().remove(mesh);
        mesh.reset();
    };
    try {
        // Cancelling goes through an exception so that it meets the catch-all below, which shares
        // the closing of the file and the removal of an unfinished mesh with real errors.
        if (isCancelled())
            throw ImportCancelled();
        file = CXFileManager::fopen_utf8(m_meshFilePath.c_str(), "rb");
        if (!file)
            return false;
        // A regular file tells its size: one over the limit is refused before a byte is read.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            // The size was found by going to the end; reading has to begin at the first byte
            // again.
            std::rewind(file);
            if (size > 0 && static_cast<unsigned long>(size) > Ogre::XMLMeshSerializer::kMaxFileSize) {
                std::fclose(file);
                file = nullptr;
                CXLogMessage(0, "CMeshXMLImporter: %s is larger than 256 MiB", m_meshFilePath.c_str());
                return false;
            }
        }
        // The root element decides before the mesh is made: a skeleton or any other document
        // gives no mesh.
        std::string text;
        char chunk[65536];
        size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            // Checked again while reading, because a source that cannot seek reports no size and a
            // file may grow after it was measured.
            if (text.size() + read > Ogre::XMLMeshSerializer::kMaxFileSize) {
                std::fclose(file);
                file = nullptr;
                CXLogMessage(0, "CMeshXMLImporter: %s is larger than 256 MiB", m_meshFilePath.c_str());
                return false;
            }
            text.append(chunk, read);
        }
        std::fclose(file);
        // Cleared after closing, since the cleanup after the catch blocks closes the file whenever
        // the pointer is still set.
        file = nullptr;
        size_t at = 0;
        std::string rootName;
        // The first element's name: past the declaration, comments and doctype.
        while ((at = text.find('<', at)) != std::string::npos) {
            if (text.compare(at, 4, "<!--") == 0) {
                const size_t close = text.find("-->", at);
                at = close == std::string::npos ? text.size() : close + 3;
                continue;
            }
            // Steps past this bracket only and lets the search find the next one, so a declaration
            // followed by <mesh> gives the name mesh.
            if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
                ++at;
                continue;
            }
            // The name ends at white space, a slash or a closing bracket, so a root with
            // attributes and an empty element such as <mesh/> both give mesh.
            const size_t end = text.find_first_of(" \t\r\n/>", at + 1);
            rootName = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            break;
        }
        if (rootName.empty())
            return false;
        if (lowered(rootName) != "mesh")
            return true;
        if (isCancelled())
            throw ImportCancelled();
        const std::string name = CGlobals::adaptNameGeneratingGUID("fromxml_mesh");
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        // Creating a resource under a name already taken raises an exception in the engine, so a
        // leftover of that name goes first.
        if (Ogre::ResourcePtr existing = meshes.getResourceByName(name, Ogre::RGN_AUTODETECT))
            meshes.remove(existing);
        mesh = meshes.createManual(name, Ogre::RGN_DEFAULT);
        mesh->load();
        Ogre::XMLMeshSerializer serializer;
        // Packed colours are stored red in the lowest byte whatever the render system, so that
        // every reader of the stored mesh sees one layout.
        serializer.importMeshFromText(m_meshFilePath, text, Ogre::VET_COLOUR_ABGR, mesh.get(), this);
        // Kept by submesh index for replaceMeshMaterials, which looks these names up in preference
        // to the ones set on the submeshes.
        m_subMeshMaterials = serializer.subMeshMaterialNames();
        // Null bounds mean that no geometry came in. That is no error, but there is nothing to
        // give materials to, so the result is success without a mesh.
        if (mesh->getBounds().isNull()) {
            dropMesh();
            return true;
        }
        if (isCancelled())
            throw ImportCancelled();
        mesh->buildEdgeList();
        // Published as the last step: an exception or cancel before this point leaves m_mesh
        // untouched, and dropMesh removes the local one.
        m_mesh = mesh;
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
    } catch (...) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
    }
    if (file)
        std::fclose(file);
    dropMesh();
    return false;
}

// The submeshes are renamed only once the whole script has been imported and loaded, so a refused
// script changes no submesh.
bool CMeshXMLImporter::importMaterials() {
    std::map<std::string, std::string> materialMap;
    if (!importMaterialsFromFile(m_materialFilePath, materialMap, true))
        return false;
    return replaceMeshMaterials(materialMap);
}

void CMeshXMLImporter::adjustOriginToType(short centeringType) {
    if (!m_mesh)
        return;
    // The box of the vertices themselves: the reader's bounds carry no padding, while the bounds a
    // transform leaves behind do.
    const Ogre::AxisAlignedBox box = CMeshUtils::calculateMesh3DBound(Ogre::Matrix4::IDENTITY, m_mesh.get());
    // A box without vertices or without limits has no point to centre on, so the mesh stays where
    // it is.
    if (box.isNull() || box.isInfinite())
        return;
    const CCentering centering(centeringType, box.getMinimum(), box.getMaximum());
    Ogre::Matrix4 move = Ogre::Matrix4::IDENTITY;
    // Moving by the negative of the centering point brings that point to the origin: a point of
    // (2, 1, 0) shifts every vertex by (-2, -1, 0).
    move.setTrans(-centering.getPoint());
    applyMatrix(move);
}

// The identity is skipped, which spares rewriting the vertices for nothing.
void CMeshXMLImporter::applyMatrix(const Ogre::Matrix4& matrix) {
    if (!m_mesh || matrix == Ogre::Matrix4::IDENTITY)
        return;
    CXOgreLockGuard lock;
    CMeshUtils::applyMatrixToMesh(matrix, m_mesh.get());
}

// Makes the library name from the file name and a new GUID, so chair.xml is stored as chair_
// followed by the GUID and importing it again does not collide. The name is filled in before
// storing, so it means something only when the result is true.
bool CMeshXMLImporter::storeMeshToLibrary(std::string& name) {
    if (!m_mesh)
        return false;
    name = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_meshFilePath));
    name += "_";
    name += IfcGloballyUniqueId::generateGUID();
    return CMeshUtils::storeMeshToLibrary(m_mesh.get(), name, nullptr, ".mesh");
}

// Can be called repeatedly and without a mesh; perform uses it after a failure and the destructor
// uses it again.
void CMeshXMLImporter::destroyMesh() {
    if (m_mesh) {
        CXOgreLockGuard lock;
        Ogre::MeshManager::getSingleton().remove(m_mesh);
    }
    m_mesh.reset();
}

// --- Material scripts ---

std::vector<CMeshXMLImporter::ScriptBlock> CMeshXMLImporter::parseScriptBlocks(const std::string& script) {
    // Walks the tokens and keeps only materials that stand outside all braces, so the word
    // material within another block starts nothing. Offsets from the tokenizer let each body be
    // cut from the script unchanged, comments included.
    std::vector<ScriptBlock> blocks;
    std::vector<bool> newLine;
    const std::vector<Token> tokens = tokenize(script, &newLine);
    int depth = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (!token.quoted && token.text == "{") {
            ++depth;
            continue;
        }
        if (!token.quoted && token.text == "}") {
            // A stray closing brace must not push the depth below zero, or the materials after it
            // would no longer count as top level.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth != 0 || token.quoted || token.text != "material" || t + 1 >= tokens.size())
            continue;
        // The header: the name, then an inherited material after ":" on the same line.
        ScriptBlock block;
        const std::string header = trimmed(lineEndAfter(script, token.end));
        size_t u = t + 1;
        const Token& nameToken = tokens[u];
        // A material without a name is passed over; its brace is then met by the main loop, which
        // counts it as an ordinary block.
        if (nameToken.text == "{" && !nameToken.quoted)
            continue;
        std::string name = nameToken.text;
        if (!nameToken.quoted) {
            // "A:B" written without blanks.
            const size_t colon = name.find(':');
            if (colon != std::string::npos && colon > 0)
                name = name.substr(0, colon);
        }
        block.name = name;
        // A colon inside a quoted name is no separator, so the search begins behind the closing
        // quote. In the header "a:b" : base that is position 5, the colon is found at 6 and the
        // parent is base.
        const size_t colonAt = header.find(':', nameToken.quoted ? header.find('"', 1) + 1 : 0);
        if (colonAt != std::string::npos) {
            std::string parent = trimmed(header.substr(colonAt + 1));
            if (parent.size() >= 2 && parent.front() == '"' && parent.back() == '"')
                parent = parent.substr(1, parent.size() - 2);
            block.parent = parent;
        }
        // The body: from the opening brace to its closing one.
        while (u < tokens.size() && !(tokens[u].text == "{" && !tokens[u].quoted))
            ++u;
        // No brace follows any more: the header is kept with an empty body, and nothing further
        // can be found.
        if (u >= tokens.size()) {
            blocks.push_back(block);
            break;
        }
        const size_t bodyStart = tokens[u].start;
        int inner = 0;
        size_t v = u;
        // Finds the brace that closes the body; braces within quotes do not count. With { pass { }
        // } the count goes 1, 2, 1, 0 and stops at the last one. A body left open runs to the end
        // of the script.
        for (; v < tokens.size(); ++v) {
            if (tokens[v].quoted)
                continue;
            if (tokens[v].text == "{")
                ++inner;
            else if (tokens[v].text == "}" && --inner == 0)
                break;
        }
        const size_t bodyEnd = v < tokens.size() ? tokens[v].end : script.size();
        block.body = script.substr(bodyStart, bodyEnd - bodyStart);
        blocks.push_back(block);
        // Continues behind the body, so its tokens are not visited again and the depth stays at
        // zero.
        t = v;
    }
    return blocks;
}

// Takes the token after each unquoted word that is exactly texture, so texture_unit does not
// match. Repeated references are listed repeatedly; the caller filters them.
std::vector<std::string> CMeshXMLImporter::textureReferences(const std::string& body) {
    std::vector<std::string> references;
    const std::vector<Token> tokens = tokenize(body);
    for (size_t t = 0; t + 1 < tokens.size(); ++t)
        if (!tokens[t].quoted && tokens[t].text == "texture" && tokens[t + 1].text != "{" && tokens[t + 1].text != "}")
            references.push_back(tokens[t + 1].text);
    return references;
}

std::string CMeshXMLImporter::rewriteTextureReferences(const std::string& body,
                                                       const std::map<std::string, std::string>& names) {
    const std::vector<Token> tokens = tokenize(body);
    std::string out;
    // Marks how much of the body has been written out. Everything between two replacements is
    // copied as it stands, so the layout, comments and options behind a file name survive: texture
    // wood.png 2d changes only in its middle part.
    size_t copiedTo = 0;
    for (size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (tokens[t].quoted || tokens[t].text != "texture")
            continue;
        const Token& reference = tokens[t + 1];
        const auto found = names.find(reference.text);
        // A reference without an entry in the map is left as written, whereas an entry with an
        // empty name asks for the statement to be removed.
        if (found == names.end())
            continue;
        if (found->second.empty()) {
            // The whole statement goes: the texture unit then has no texture.
            const size_t lineEnd = body.find_first_of("\r\n", reference.end);
            out.append(body, copiedTo, tokens[t].start - copiedTo);
            copiedTo = lineEnd == std::string::npos ? body.size() : lineEnd;
        } else {
            out.append(body, copiedTo, reference.start - copiedTo);
            out += reference.quoted ? "\"" + found->second + "\"" : found->second;
            copiedTo = reference.end;
        }
        // Steps over the reference too, so a picture that is itself named texture is not taken for
        // the keyword.
        ++t;
    }
    out.append(body, copiedTo, std::string::npos);
    return out;
}

// Checks the encoding before anything is parsed and takes the script's own folder as the base for
// its texture references. With load off, new materials are written to the script file but not
// loaded for use.
bool CMeshXMLImporter::importMaterialsFromFile(const std::string& scriptPath,
                                               std::map<std::string, std::string>& materialMap, bool load) {
    m_copiedTextures.clear();
    bool isFolder = false;
    if (!CXFileManager::fileExistsAtPath(scriptPath, isFolder) || isFolder)
        return false;
    std::string script;
    if (!readFile(scriptPath, script) || !isValidUtf8(script)) {
        CXLogMessage(0, "CMeshXMLImporter: the material script %s cannot be read as UTF-8 text", scriptPath.c_str());
        return false;
    }
    return importMaterialsFromScript(script, CXFileManager::stringByDeletingLastPathComponent(scriptPath),
                                     materialMap, load);
}

// Copies the pictures of one block under their new names. A picture that cannot be found or is not
// allowed goes into the missing list and the work continues; false is kept for a folder or a copy
// that could not be made.
bool CMeshXMLImporter::copyTextures(const std::string& scriptFolder, std::map<std::string, std::string>& blockTextures,
                                    std::vector<std::string>& missing, std::map<std::string, std::string>& copied) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(scriptFolder), error);
    for (const auto& [reference, newName] : blockTextures) {
        if (newName.empty())
            continue;
        std::string source;
        // Only files inside the script's folder are read: a reference climbing out of it ("../")
        // or naming an absolute path is treated as missing.
        const fs::path candidate = fs::weakly_canonical(folder / fs::path(reference), error);
        // Both paths are resolved first, so the relative path shows where the file really lies.
        // For the folder /m, tex/a.png stays inside, while ../a.png begins with two dots and is
        // refused. Joining an absolute reference replaces the folder, so it fails the same test.
        const fs::path relative = candidate.lexically_relative(folder);
        const bool inside = !error && !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
        bool isFolder = false;
        if (inside && CXFileManager::fileExistsAtPath(candidate.string(), isFolder) && !isFolder) {
            source = candidate.string();
        } else if (!m_silentMissingTextures) {
            // Asked only when the importer is not silent. The file picked by the user may come
            // from any folder, but it still has to pass the picture limits below.
            CGlobals::TextureOpenPanel panel;
            std::string message = CXLocalizedString("Import texture: ");
            message += CXFileManager::lastPathComponent(reference);
            panel.title = message;
            panel.prompt = CXLocalizedString("Import");
            panel.directory = scriptFolder;
            panel.fileTypes = {"png", "jpg", "jpeg", "tif", "tiff", "tga", "bmp", "gif"};
            std::string chosen;
            if (runTextureOpenPanel(panel, chosen))
                source = chosen;
        }
        // The engine decodes what the picture's header declares: one beyond the picture limits
        // counts as missing.
        if (!source.empty() && !CXPictureLimits::isFileAllowed(source))
            source.clear();
        if (source.empty()) {
            missing.push_back(reference);
            continue;
        }
        const std::string destination = CXFileManager::stringByAppendingPathComponent(texturesFolder(), newName);
        const std::string destinationFolder = CXFileManager::stringByDeletingLastPathComponent(destination);
        if (!CXFileManager::directoryExistsAtPath(destinationFolder) &&
            !CXFileManager::createDirectoryAtPath(destinationFolder, false))
            return false;
        if (!CXFileManager::copyItemAtPathToPath(source, destination))
            return false;
        // Remembered for the whole script, so a later block with the same reference uses this copy
        // instead of making another.
        m_copiedTextures[reference] = newName;
        copied[reference] = destination;
        registerTexture(newName, destination);
    }
    return true;
}

// Writes the script out again block by block with its references pointing to the copied pictures.
// The output is handed over only when every block went through; a failed copy leaves the caller's
// string alone.
bool CMeshXMLImporter::importTexturesMentionedInMaterialScript(const std::string& script,
                                                               const std::string& scriptFolder,
                                                               std::string& rewritten) {
    m_copiedTextures.clear();
    std::string output;
    const std::string importedFolder = CXFileManager::stringByAppendingPathComponent(texturesFolder(), "Imported");
    for (const ScriptBlock& block : parseScriptBlocks(script)) {
        // A skipped block appears neither in the output nor later in the material map, so
        // submeshes naming it keep that name and use the existing material.
        if (m_skipExistingMaterials && Ogre::MaterialManager::getSingleton().resourceExists(block.name, Ogre::RGN_AUTODETECT))
            continue;
        std::map<std::string, std::string> blockTextures;
        for (const std::string& reference : textureReferences(block.body)) {
            // Each picture is copied once per script. A missing one is not among the copied
            // textures, so a later block that names it searches for it again.
            if (blockTextures.count(reference) || m_copiedTextures.count(reference))
                continue;
            // The reference maps/red wood.png becomes Imported/red_wood_, then a GUID, then .png.
            // Blanks are replaced because the name may be written without quotes, where a blank
            // would end it.
            std::string base = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(reference));
            for (char& c : base)
                if (c == ' ' || c == '\t')
                    c = '_';
            std::string name = "Imported/";
            name += base;
            name += "_";
            name += newGuid64();
            name += ".";
            name += CXFileManager::pathExtension(reference);
            blockTextures[reference] = name;
        }
        std::vector<std::string> missing;
        std::map<std::string, std::string> copied;
        if (!blockTextures.empty() && !copyTextures(scriptFolder, blockTextures, missing, copied))
            return false;
        // An empty name tells rewriteTextureReferences to drop the statement.
        for (const std::string& reference : missing)
            blockTextures[reference].clear();
        // A copy equal to a texture imported before (same size, same name less its GUID, same
        // bytes) gives way to it.
        for (const auto& entry : copied) {
            const std::string& reference = entry.first;
            const std::string copyPath = entry.second;
            CXFileManager::FileInfo copyInfo;
            if (!CXFileManager::getFileInfo(copyPath, copyInfo))
                continue;
            const std::string wanted = lowered(CXFileManager::lastPathComponent(reference));
            std::string match;
            CXFileManager::enumerateRecursivelyDirectoryAtPath(
                importedFolder, [&](const std::string& path, const CXFileManager::FileInfo& info, int, bool& skip) {
                    if (!match.empty()) {
                        skip = true;
                        return;
                    }
                    // The size is compared first because it is already at hand; the bytes are read
                    // only for files whose size and name agree. The new copy lies in the same
                    // folder and must not match itself.
                    if (info.isDirectory || path == copyPath || info.size != copyInfo.size)
                        return;
                    const std::string fileName = CXFileManager::lastPathComponent(path);
                    std::string base = CXFileManager::stringByDeletingPathExtension(fileName);
                    // Cuts off the underscore and the 22 characters of the GUID. A base of wood_
                    // plus GUID has 27 characters and becomes the 4 of wood; at least 24 are
                    // needed so that some name is left.
                    if (base.size() >= 24)
                        base.resize(base.size() - 23);
                    const std::string extension = CXFileManager::pathExtension(fileName);
                    if (lowered(extension.empty() ? base : base + "." + extension) != wanted)
                        return;
                    if (CXFileManager::fileContentsEqualAtPath(path, copyPath))
                        match = path;
                });
            if (match.empty())
                continue;
            std::string existing = "Imported/";
            existing += fs::path(match).lexically_relative(importedFolder).generic_string();
            // Has to come before the entry is overwritten, as it still holds the name the new copy
            // was registered under.
            forgetTexture(blockTextures[reference]);
            blockTextures[reference] = existing;
            // Later blocks with this reference have to be led to the picture that stays, because
            // the copy is deleted next.
            if (m_copiedTextures.count(reference))
                m_copiedTextures[reference] = existing;
            CXFileManager::removeItemAtPath(copyPath);
            registerTexture(existing, match);
        }
        // Starts with the pictures of earlier blocks and lays this block's entries over them,
        // including the empty ones for missing pictures.
        std::map<std::string, std::string> names = m_copiedTextures;
        for (const auto& [reference, name] : blockTextures)
            names[reference] = name;
        output += "material ";
        output += block.name;
        if (!block.parent.empty()) {
            output += " : ";
            output += block.parent;
        }
        // The body starts on a line of its own because parseScriptBlocks takes everything behind
        // the colon up to the line end as the parent.
        output += "\n";
        output += rewriteTextureReferences(block.body, names);
        output += "\n\n";
    }
    rewritten = output;
    return true;
}

// Lets the engine build the block under a temporary name, clones it under the new name, adapts the
// clone and exports it as text. Both engine materials are gone afterwards; only the text remains.
// It stays empty on failure, and the caller then finds no material and gives up.
void CMeshXMLImporter::convertMaterialToNativeFormat(const std::string& blockText, const std::string& newName,
                                                     std::string& nativeText) {
    nativeText.clear();
    const std::vector<ScriptBlock> blocks = parseScriptBlocks(blockText);
    if (blocks.empty())
        return;
    const ScriptBlock& block = blocks.front();
    // The GUID serves as a material name that does not clash with one already loaded, while the
    // inherited parent is kept so that the body means the same.
    const std::string tmp = newGuid64();
    std::string tmpText = "material ";
    tmpText += tmp;
    if (!block.parent.empty()) {
        tmpText += " : ";
        tmpText += block.parent;
    }
    tmpText += "\n";
    tmpText += block.body;
    CXOgreLockGuard lock;
    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    removeMaterial(tmp);
    Ogre::MaterialPtr material;
    try {
        parseScript(tmpText, tmp);
        material = manager.getByName(tmp, Ogre::RGN_AUTODETECT);
        if (material)
            material->load();
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
    } catch (...) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
    }
    if (!material)
        return;
    try {
        Ogre::MaterialPtr clone = material->clone(newName, true, contentGroup());
        // Works on the clone, which no longer depends on the temporary material; that one can be
        // removed before the export.
        CMaterialOrganizer::removeMaterialAllSchemeTechniques(clone);
        CMaterialOrganizer::convertMaterialToCompatible(clone, true);
        removeMaterial(tmp);
        if (CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer())
            organizer->exportMaterialToString(clone, nativeText);
        removeMaterial(newName);
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
        // The exception may have come before or after either removal, and removing a name that is
        // already gone does nothing.
        removeMaterial(tmp);
        removeMaterial(newName);
        nativeText.clear();
    }
    updateSceneManagers();
}

// Fills the map with one entry for each block that gets through, from the name in the script to
// the name the engine knows. Blocks are handled in script order, since a child finds its parent's
// new name only after the parent's block has been dealt with.
bool CMeshXMLImporter::importMaterialsFromScript(const std::string& script, const std::string& scriptFolder,
                                                 std::map<std::string, std::string>& materialMap, bool load) {
    // The engine's compiler is handed only what the script check wrote out again: the compiler
    // walks blocks by recursion, and a script from outside may nest them without end.
    std::string why;
    const std::shared_ptr<CXData> checked = CMaterialScriptCheck::rewrittenScript(script.data(), script.size(), &why);
    if (!checked) {
        CXLogMessage(0, "CMeshXMLImporter: the material script was refused: %s", why.c_str());
        return false;
    }
    const std::string checkedScript(static_cast<const char*>(checked->bytes()), checked->length());
    std::string rewritten;
    if (!importTexturesMentionedInMaterialScript(checkedScript, scriptFolder, rewritten))
        return false;
    std::string accumulated, originFileName;
    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    const std::string scriptPath = CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, scriptsFile());
    for (const ScriptBlock& block : parseScriptBlocks(rewritten)) {
        std::string name = block.name;
        bool alpha = false;
        // The suffix is cut from the name and marks a block whose text is kept as written instead
        // of going through the conversion.
        if (endsWith(name, "/alpha_texture")) {
            name.resize(name.size() - std::string("/alpha_texture").size());
            alpha = true;
        }
        // Slashes become underscores so that the name is a single path component, which the
        // comparison by last component below relies on. For wood/oak the candidate is
        // Imported/wood_oak_ followed by a GUID.
        std::string safe = name;
        for (char& c : safe)
            if (c == '/')
                c = '_';
        std::string candidate = "Imported/";
        candidate += safe;
        candidate += "_";
        candidate += newGuid64();
        // A parent defined earlier in the script is known under its new name.
        std::string parent = block.parent;
        if (const auto mapped = materialMap.find(parent); !parent.empty() && mapped != materialMap.end())
            parent = mapped->second;
        std::string blockText = "material ";
        blockText += candidate;
        if (!parent.empty()) {
            blockText += " : ";
            blockText += parent;
        }
        blockText += "\n";
        blockText += block.body;
        std::string native;
        if (alpha)
            native = blockText;
        else
            convertMaterialToNativeFormat(blockText, candidate, native);
        Ogre::MaterialPtr material;
        {
            CXOgreLockGuard lock;
            try {
                // A trial load under a name of its own, needed because materials can only be
                // compared once both exist in the engine.
                removeMaterial(candidate);
                parseScript(native, candidate);
                material = manager.getByName(candidate, Ogre::RGN_AUTODETECT);
                if (material)
                    material->load();
            } catch (const Ogre::Exception& e) {
                CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__),
                             e.getDescription().c_str());
            } catch (...) {
                CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
            }
        }
        if (!material)
            return false;
        // An equal material imported before under the same name is taken instead.
        std::string reusedName;
        bool namesake = false;
        {
            CXOgreLockGuard lock;
            // Handles grow with creation: the walk is in creation order.
            std::vector<Ogre::MaterialPtr> existing;
            for (auto it = manager.getResourceIterator(); it.hasMoreElements();)
                if (auto other = std::static_pointer_cast<Ogre::Material>(it.getNext()))
                    existing.push_back(other);
            for (const Ogre::MaterialPtr& other : existing) {
                const std::string& otherName = other->getName();
                if (otherName == candidate)
                    continue;
                const std::string last = CXFileManager::lastPathComponent(otherName);
                // Matches both forms this importer gives out, the plain name and the name with a
                // GUID. For oak, a last component of oak_ plus GUID has 26 characters, and cutting
                // 23 leaves oak. The folder is ignored, so a material outside Imported counts as
                // well.
                const bool same = last == safe || (last.size() >= 24 && last.substr(0, last.size() - 23) == safe);
                if (!same)
                    continue;
                // Stays set even when the contents differ: the plain name is taken then, and the
                // new material has to keep its GUID.
                namesake = true;
                if (CMaterialOrganizer::compareMaterials(other, material) == 0) {
                    reusedName = otherName;
                    break;
                }
            }
            // The trial has served its purpose. A material that is really new is loaded later from
            // the stored text under its final name.
            material->unload();
            manager.remove(material);
        }
        std::string plain = "Imported/";
        plain += safe;
        // Three outcomes for oak: an equal material exists and its name is reused, a different one
        // of that name exists and the new one keeps oak_ plus GUID, or the name is free and it
        // becomes Imported/oak.
        const std::string finalName = !reusedName.empty() ? reusedName : (namesake ? candidate : plain);
        // Entered before the reuse check, so submeshes and later child blocks also find a material
        // that is not stored again.
        materialMap[name] = finalName;
        if (!reusedName.empty())
            continue;
        std::string stored = native;
        if (!namesake) {
            // The text still carries the candidate name and has to be given the plain one.
            // Exported text may write its header differently, in which case the first occurrence
            // of the candidate is replaced.
            const std::string from = "material " + candidate + "\n";
            const size_t at = stored.find(from);
            if (at != std::string::npos)
                stored.replace(at, from.size(), "material " + plain + "\n");
            else if (const size_t any = stored.find(candidate); any != std::string::npos)
                stored.replace(any, candidate.size(), plain);
        }
        // Appended to the import's script file; what it holds is kept even when it is no text.
        std::string content;
        bool isFolder = false;
        if (CXFileManager::fileExistsAtPath(scriptPath, isFolder) && !isFolder) {
            // The file is rewritten as a whole, so when its present contents cannot be read the
            // import stops instead of replacing them with the new block alone.
            if (!readFile(scriptPath, content))
                return false;
            content += "\n\n";
        }
        content += stored;
        CXFileManager::createParentDirectoryForPath(scriptPath);
        if (!CXFileManager::writeToFileAtomically(scriptPath.c_str(), content.data(), content.size())) {
            CXLogMessage(0, "CMeshXMLImporter: the material script %s could not be written", scriptPath.c_str());
            return false;
        }
        originFileName = scriptsFile();
        accumulated += stored;
        accumulated += "\n\n";
    }
    // Loads the new blocks together after the loop. The text is empty when every material was
    // reused, and then there is nothing to load.
    if (load && !accumulated.empty() && !loadMaterialsFromScript(accumulated, materialMap, originFileName, true))
        return false;
    updateSceneManagers();
    return true;
}

// Parses the text and then requires every material in the map to exist, including the reused ones
// that the text does not contain. A missing one or an exception makes the result false.
bool CMeshXMLImporter::loadMaterialsFromScript(const std::string& text,
                                               const std::map<std::string, std::string>& materialMap,
                                               const std::string& originFileName, bool notify) {
    bool result = true;
    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    {
        CXOgreLockGuard lock;
        try {
            // Materials reused from an earlier import are loaded already and not in the text.
            parseScript(text, originFileName.empty() ? std::string("imported") : originFileName);
            for (const auto& [source, name] : materialMap) {
                Ogre::MaterialPtr material = manager.getByName(name, Ogre::RGN_AUTODETECT);
                if (!material) {
                    result = false;
                    break;
                }
                material->load();
                // Only materials whose name occurs in the text get this origin; reused ones keep
                // the one they have.
                if (!originFileName.empty() && text.find(name) != std::string::npos)
                    material->_notifyOrigin(originFileName);
            }
        } catch (const Ogre::Exception& e) {
            result = false;
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__),
                         e.getDescription().c_str());
        } catch (...) {
            result = false;
            CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
        }
    }
    // A second pass once the lock is released. It announces the materials one by one and stops
    // with false at the first name the engine does not know.
    for (const auto& [source, name] : materialMap) {
        if (!manager.getByName(name, Ogre::RGN_AUTODETECT))
            return false;
        if (notify)
            CMaterialOrganizer::notifyMaterialLoaded(name, std::string());
    }
    return result;
}

// Points each submesh to its imported material. A name without an entry stays as it is, so
// existing materials that were skipped go on working; only false for an absent mesh counts as
// failure.
bool CMeshXMLImporter::replaceMeshMaterials(const std::map<std::string, std::string>& materialMap) {
    if (!m_mesh)
        return false;
    CXOgreLockGuard lock;
    for (unsigned short s = 0; s < m_mesh->getNumSubMeshes(); ++s) {
        Ogre::SubMesh* sub = m_mesh->getSubMesh(s);
        // The names read from the XML come first; the submesh's own name serves when the reader
        // gave fewer names than there are submeshes.
        const std::string current = s < m_subMeshMaterials.size() ? m_subMeshMaterials[s] : sub->getMaterialName();
        auto found = materialMap.find(current);
        if (found == materialMap.end()) {
            // A second try for names whose blanks were written as underscores in the mesh: Red_Oak
            // then finds the script's Red Oak. An exact match has precedence.
            std::string spaced = current;
            for (char& c : spaced)
                if (c == '_')
                    c = ' ';
            found = materialMap.find(spaced);
        }
        if (found != materialMap.end())
            sub->setMaterialName(found->second, Ogre::RGN_AUTODETECT);
        else if (current == "NONE")
            sub->setMaterialName("BaseWhite", Ogre::RGN_AUTODETECT);
    }
    return true;
}

} // namespace zelkcore

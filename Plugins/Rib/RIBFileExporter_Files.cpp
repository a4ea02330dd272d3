// The files beside the scene: the pictures of the surroundings, the shaders and the run script, and
// the folder the dialog's export writes into.
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CWalkman.h"
#include "Core/View3D/EnvRemap.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <utility>

namespace zelkcore {

namespace {

// The shaders in the order they are copied, and in the order the run script compiles them.
const char* const kCopiedFiles[] = {"distant_trans.sl", "pointlight_trans.sl", "spotlight_trans.sl",
                                    "runme.sh.tool",    "background.sl",       "diffuse.sl",
                                    "reflected.sl",     "specular.sl",         "textured.sl",
                                    "texturedreflect.sl", "glass_tx.sl"};
// The run script finds its sources by these names with ".sl" added, so a name listed here needs
// its ".sl" entry in kCopiedFiles too.
const char* const kCompiledShaders[] = {"spotlight_trans", "pointlight_trans", "distant_trans", "background",
                                        "diffuse",         "reflected",        "specular",      "textured",
                                        "texturedreflect", "glass_tx"};

constexpr uint32_t kEnvironmentDrawingState = 38;

// A file name in the shell's double quotes: the characters the shell would still expand there are
// escaped, so that a folder's name runs nothing.
std::string shellQuoted(const std::string& name) {
    std::string result = "\"";
    for (const char c : name) {
        // Inside double quotes the shell still acts on these four characters; blanks and single
        // quotes need no escape there. The name a$b.rib comes out as "a\$b.rib", quotes included.
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            result += '\\';
        result += c;
    }
    result += '"';
    return result;
}

// Takes the site's products but the terrain out of the pictures of the surroundings and clears
// the selection, and gives both back however the pictures end. The products' engine objects are
// hidden rather than the products themselves: the document does not change, and nothing of the
// model is rebuilt for a few pictures.
class CSurroundingsScope {
public:
    // Only records: the main product goes first and the others follow in sorted order without it,
    // so that front() is the main product whenever there is one. Nothing in the project changes
    // until hide() is called.
    explicit CSurroundingsScope(CProject* project)
        : m_project(project), m_kind(project->getSelection()->getSelectionKind()),
          m_roomHint(project->getSelection()->getRoomHint()) {
        CSelection* selection = project->getSelection();
        if (CProduct* main = selection->getMainProduct())
            m_selection.emplace_back(main);
        std::vector<CObjPointer<CProduct>> sorted;
        selection->getSortedSelectedProducts(sorted);
        for (const auto& product : sorted)
            if (product.get() != selection->getMainProduct())
                m_selection.push_back(product);
    }
    // Separate from the constructor so that the destructor gives back whatever was changed.
    void hide() {
        // The destructor makes the same test on m_selection, so an empty selection is neither
        // cleared here nor set again there. The update comes before the engine objects are
        // gathered, so the recorded pointers are those present after it.
        if (!m_selection.empty()) {
            m_project->getSelection()->deselectAll();
            m_project->update(false, true, {});
        }
        for (const auto& product : m_project->getSite()->getProducts())
            if (product && product->getClassId() != ECI_PlanarTerrain)
                hideProduct(product.get());
    }
    // An exception leaving a destructor would end the program, so it is caught and logged.
    // Visibility goes back before the selection, so a failure while selecting cannot leave the
    // products hidden.
    ~CSurroundingsScope() {
        try {
            for (const auto& [object, visible] : m_objects)
                object->setVisible(visible);
            if (!m_selection.empty()) {
                CSelection* selection = m_project->getSelection();
                // Room, arc wall and contour selections have setters of their own, since a plain
                // product list would lose the kind. The room hint matters only to the first, and
                // the contour setter takes one product, the front of the list.
                if (m_kind == CSelection::ESK_Room)
                    selection->setSelectedProductsAsRoomSelection(m_selection, m_roomHint);
                else if (m_kind == CSelection::ESK_ArcWall)
                    selection->setSelectedProductsAsArcWallSelection(m_selection);
                else if (m_kind == CSelection::ESK_ContourProduct)
                    selection->setSelectedProductAsContourProductSelection(m_selection.front());
                else
                    selection->setSelectedProducts(m_selection);
                m_project->update(false, true, {});
            }
        } catch (const std::exception& e) {
            CXLogMessage(0, "RIB export: the scene could not be brought back: %s", e.what());
        }
    }
    CSurroundingsScope(const CSurroundingsScope&) = delete;
    CSurroundingsScope& operator=(const CSurroundingsScope&) = delete;

private:
    void hideNode(Ogre::SceneNode* node) {
        if (!node)
            return;
        // An object can be reached twice, for instance when a panel's node hangs below its wall's
        // node and the panel is then visited itself. The second visit would record the object as
        // hidden, and the destructor, replaying the list in order, would set it visible and then
        // hide it again. Only the first visit counts.
        for (Ogre::MovableObject* object : node->getAttachedObjects())
            if (m_seen.insert(object).second) {
                m_objects.emplace_back(object, object->getVisible());
                object->setVisible(false);
            }
        // A child that is no scene node casts to null, which the test at the top turns into a
        // no-op.
        for (Ogre::Node* child : node->getChildren())
            hideNode(dynamic_cast<Ogre::SceneNode*>(child));
    }
    // Hides the product's own node tree, then follows the product tree as well, because contained
    // products may have nodes elsewhere in the scene. A product that is not an element has no node
    // to hide here, but its contents are still walked.
    void hideProduct(CProduct* product) {
        if (auto* element = dynamic_cast<CElement*>(product))
            hideNode(element->getSceneNode());
        if (product->isKindOf(ECI_SpatialStructure)) {
            for (const auto& child : static_cast<CSpatialStructure*>(product)->getProducts())
                if (child)
                    hideProduct(child.get());
        } else if (product->getClassId() == ECI_Wall) {
            for (const auto& panel : static_cast<CWall*>(product)->getPanels())
                if (panel)
                    hideProduct(panel.get());
        } else if (product->isKindOf(ECI_SlabOpening)) {
            for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
                if (filling)
                    hideProduct(filling.get());
        }
    }

    CProject* m_project;
    CSelection::ESelectionKind m_kind;
    int m_roomHint;
    // Each object with the visibility it had before hiding. The pointers are not owned, so the
    // objects must outlive this scope.
    std::vector<std::pair<Ogre::MovableObject*, bool>> m_objects;
    std::unordered_set<const Ogre::MovableObject*> m_seen;
    std::vector<CObjPointer<CProduct>> m_selection;
};

} // namespace

// Renders one strip holding six square views, cuts it into equal blocks and writes each as a TIFF
// into the output folder. The scope is declared after the walkman and so ends before it, on the
// failing returns too: the products are back while the walkman still exists.
bool RIBFileExporter::PrepareEnvironment() {
    CWalkman walkman(m_project, false);
    if (!walkman.isValid() || !walkman.getWalkmanCamera())
        return false;
    CSurroundingsScope scope(m_project);
    scope.hide();
    // The longer side of the picture sets the edge of the square faces, and at least 1 keeps a
    // zero or negative setting from giving an empty image. At 300 by 200 a face is 300 by 300 and
    // the strip is requested as 300 by 1800.
    const unsigned size = unsigned(std::max(1, std::max(m_width, m_height)));
    // The six faces of a cube about the renderer's camera, level with the horizon: ahead, then a
    // quarter turn right each time round, then up and down.
    std::vector<unsigned char> strip;
    const Ogre::PixelFormat format = Ogre::PF_BYTE_BGR;
    if (!walkman.createRawPixelsScreenshot360Strip(strip, format, size, 6 * size, kEnvironmentDrawingState, EWF_None,
                                                   nullptr)) {
        CXLogMessage(0, "RIB export: the pictures of the surroundings could not be made");
        return false;
    }
    struct Face {
        char letter;
        EnvRemap::CubSides side;
    };
    // The letter goes into the file name that the run script expects, and the side is the index of
    // the face's block in the strip. The order of this table decides only the order of writing.
    const Face faces[] = {{'F', EnvRemap::CS_NegZ}, {'R', EnvRemap::CS_PosX}, {'B', EnvRemap::CS_PosZ},
                          {'L', EnvRemap::CS_NegX}, {'U', EnvRemap::CS_PosY}, {'D', EnvRemap::CS_NegY}};
    // The faces lie one after another in the strip, so side n starts at n times this size. With
    // packed rows of three bytes a pixel, a 300 by 300 face takes 270000 bytes. The sides must
    // stay within 0 to 5, or the copy would read past the strip.
    const size_t faceBytes = strip.size() / 6;
    for (const Face& face : faces) {
        const auto begin = strip.begin() + std::ptrdiff_t(size_t(face.side) * faceBytes);
        std::vector<unsigned char> pixels(begin, begin + std::ptrdiff_t(faceBytes));
        Ogre::DataStreamPtr encoded = CWalkman::encodeRawPixels("tif", pixels, size, size, format, 0, nullptr);
        // The bytes are written from one block of memory, which only a memory stream offers; a
        // null stream or one of another type casts to null and counts as a failure below.
        auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(encoded);
        std::string name = "image";
        name += face.letter;
        name += ".tif";
        const std::string path = CXFileManager::stringByAppendingPathComponent(m_outputFolder, name);
        if (!memory || memory->size() == 0 || !CXFileManager::writeToFile(path.c_str(), memory->getPtr(), memory->size())) {
            CXLogMessage(0, "RIB export: the picture '%s' could not be written", path.c_str());
            return false;
        }
    }
    return true;
}

// Copies the shader sources and the script's opening part, then appends the commands of this
// export. The texture commands must have been gathered before this runs. Only trouble with the
// script makes it fail; a file that could not be copied is just logged.
bool RIBFileExporter::CopyAuxileryFiles() {
    std::string source = CXSettings::getApplicationResourcesPath();
    CXFileManager::appendPathComponent(source, "Rib3DL");
    for (const char* name : kCopiedFiles) {
        const std::string from = CXFileManager::stringByAppendingPathComponent(source, name);
        const std::string to = CXFileManager::stringByAppendingPathComponent(m_outputFolder, name);
        if (!CXFileManager::copyItemAtPathToPath(from, to))
            CXLogMessage(0, "RIB export: '%s' could not be copied", from.c_str());
    }
    const std::string script = CXFileManager::stringByAppendingPathComponent(m_outputFolder, "runme.sh.tool");
    // Append mode keeps the text of the script copied above, so the copy has to come first. If
    // that copy failed, this creates a script with the commands alone.
    FILE* file = CXFileManager::fopen_utf8(script.c_str(), "a");
    if (!file) {
        CXLogMessage(0, "RIB export: the run script '%s' could not be written", script.c_str());
        return false;
    }
    for (const char* shader : kCompiledShaders) {
        std::string name = shader;
        name += ".sl";
        std::fprintf(file, "shaderdl -O3 %s\n", shellQuoted(name).c_str());
    }
    // The picture names must match those PrepareEnvironment writes. The field of view is 90
    // degrees because four faces share the full turn. The removal of the pictures is written as a
    // shell comment, so they stay.
    std::fputs("\n"
               "tdlmake -fov 90 -envcube imageL.tif imageR.tif imageU.tif imageD.tif imageF.tif imageB.tif "
               "environment.tdl\n"
               "# rm imageL.tif imageR.tif imageU.tif imageD.tif imageF.tif imageB.tif\n"
               "\n",
               file);
    // Written with fputs, since a percent sign in a texture's name would be read as a format by
    // fprintf. The commands stand before the render command so that the conversions run first.
    std::fputs(m_textureCommands.c_str(), file);
    std::fprintf(file, "renderdl %s\n\n", shellQuoted(m_sceneFileName).c_str());
    std::fputs("cd \"$last\"\n", file);
    // The error flag has to be read while the stream is still open. Closing flushes what is
    // buffered and can fail by itself, on a full disk for example, so both results count; fclose
    // stands first in the condition so that the file is closed even after an error.
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !failed;
}

RIBFileExporter::Result RIBFileExporter::exportProject(CProject* project, const std::string& folder,
                                                       Ogre::Camera* camera, const Settings& settings,
                                                       const Progress& progress) {
    Result result;
    std::string name = CXFileManager::lastPathComponent(folder);
    // The last component becomes the scene file's name, so a path without a usable one is refused
    // before anything is created.
    if (!project || folder.empty() || name.empty() || name == "." || name == "..")
        return result;
    // The outermost folder that is missing is what this export makes.
    std::string outermost;
    if (!CXFileManager::directoryExistsAtPath(folder)) {
        outermost = folder;
        // Climbs while the parent is missing too. For /a/b/c with only /a present, it goes from
        // /a/b/c to /a/b and stops at /a, so removing /a/b takes away all that was made. The
        // comparison with the previous path ends the climb where a path is its own parent.
        for (std::string parent = CXFileManager::stringByDeletingLastPathComponent(outermost);
             !parent.empty() && parent != outermost && !CXFileManager::fileExistsAtPath(parent);
             parent = CXFileManager::stringByDeletingLastPathComponent(parent))
            outermost = parent;
        if (!CXFileManager::createDirectoryAtPath(folder, true)) {
            CXLogMessage(0, "RIB export: cannot create the folder '%s'", folder.c_str());
            // Some of the parents may have been made before the failure, so that part is taken
            // away again.
            if (CXFileManager::directoryExistsAtPath(outermost))
                CXFileManager::removeItemAtPath(outermost);
            return result;
        }
    }
    // Removes the output folder only when this export made it; a folder that was there before is
    // kept. The fresh result carries no success and no paths.
    const auto giveUp = [&]() -> Result {
        if (!outermost.empty())
            CXFileManager::removeItemAtPath(outermost);
        return Result();
    };
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string staging = CXFileManager::stringByAppendingPathComponent(folder, ".rib-XXXXXX");
    if (!::mkdtemp(staging.data())) {
        CXLogMessage(0, "RIB export: cannot write into the folder '%s'", folder.c_str());
        return giveUp();
    }

    bool ok = false;
    {
        // The block ends the exporter's life before its files are listed and moved.
        RIBFileExporter exporter;
        exporter.m_outputFolder = staging;
        exporter.m_sceneFileName = name + ".rib";
        exporter.m_width = settings.width;
        exporter.m_height = settings.height;
        exporter.m_quality = settings.quality;
        exporter.m_exportTerrain = settings.exportTerrain;
        exporter.m_exportBackground = settings.exportBackground;
        exporter.m_progress = progress;
        ok = exporter.DoExport(project, camera);
    }
    std::vector<std::string> files;
    if (ok)
        ok = CXFileManager::contentsOfDirectoryAtPath(staging, files);
    // Into place: a file of the same name is replaced, the folder's other files stay.
    std::vector<std::string> created;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const std::string from = CXFileManager::stringByAppendingPathComponent(staging, files[i]);
        const std::string to = CXFileManager::stringByAppendingPathComponent(folder, files[i]);
        // Has to be asked before the move, after which the file exists in either case. Only files
        // that are new to the folder are recorded as created.
        const bool existed = CXFileManager::fileExistsAtPath(to);
        ok = CXFileManager::replaceFileWithTemporary(from, to);
        if (ok && !existed)
            created.push_back(to);
    }
    // Done on success and failure alike: after a failure the folder still holds whatever was not
    // moved.
    CXFileManager::removeItemAtPath(staging);
    if (!ok) {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            CXFileManager::removeItemAtPath(*it);
        return giveUp();
    }
    result.success = true;
    result.sceneFilePath = CXFileManager::stringByAppendingPathComponent(folder, name + ".rib");
    // A folder made by this export stands for everything inside it, so its outermost path is the
    // single entry. Otherwise the new files are listed one by one, without those that replaced an
    // existing file.
    if (!outermost.empty())
        result.createdPaths.push_back(outermost);
    else
        result.createdPaths = std::move(created);
    return result;
}

} // namespace zelkcore

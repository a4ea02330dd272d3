/*
 * Turns the products of a project into a scene graph of VRML or X3D nodes and saves it as a file.
 * doExport picks the products and walks them twice through processProduct and processElement: the
 * first walk counts distinct submeshes for the progress steps, the second builds nodes below a
 * root that turns the z-up model to y-up. Submeshes and materials are written once and referred to
 * afterwards, through caches of bare pointers to nodes that the tree owns. Sky light, viewpoints
 * and background follow, and saveToFile comes last. Folders and files made on the way are
 * recorded, so that a failed or stopped export can remove them.
 */
#include "Plugins/Vrml/CVRMLExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace zelkcore {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr size_t kMaxNameLength = 127;
// The stem plus the 22 characters of the tail made in limitLength gives 126, which stays within
// kMaxNameLength. Change the three together.
constexpr size_t kNameStemLength = 104;

// Brings an angle in radians into the range from 0 up to, but not including, a full turn. fmod
// keeps the sign, so -1.57 stays -1.57 and then becomes about 4.71.
float reduceAngle(float angle) {
    const float full = 2.0f * Ogre::Math::PI;
    angle = std::fmod(angle, full);
    if (angle < 0.0f)
        angle += full;
    // Adding a full turn to a tiny negative angle can round to exactly a full turn in float, which
    // would fall outside the range.
    return angle >= full ? 0.0f : angle;
}

// Long names are cut; a unique tail keeps two long names that share a beginning apart.
std::string limitLength(std::string name) {
    if (name.size() <= kMaxNameLength)
        return name;
    // The counter lives as long as the process, so the same long name gets a different tail on
    // each call. The result must therefore be kept by the caller and not computed again to find a
    // node.
    static uint64_t serial = 0;
    char tail[24];
    // The largest 64-bit number has 20 digits, so padding to 21 gives the tail a constant length
    // of 22 characters plus the terminator, which fits the buffer.
    std::snprintf(tail, sizeof tail, "_%021llu", static_cast<unsigned long long>(++serial));
    name.resize(kNameStemLength);
    name += tail;
    return name;
}

std::vector<float> vec(const Ogre::Vector3& v) { return {v.x, v.y, v.z}; }
// Alpha is dropped, because colour fields take three numbers. writeMaterial carries transparency
// in a field of its own.
std::vector<float> rgb(const Ogre::ColourValue& c) { return {c.r, c.g, c.b}; }
std::vector<float> rgb(const CXColor& c) { return {c.getRed(), c.getGreen(), c.getBlue()}; }

// Gives a rotation in the order the format wants: the axis first, then the angle in radians. A
// quaternion that yields no finite axis and angle becomes a zero turn about z, so that no NaN gets
// into the file.
std::vector<float> rotationOf(const Ogre::Quaternion& q) {
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    q.ToAngleAxis(angle, axis);
    if (!std::isfinite(angle.valueRadians()) || axis.isNaN())
        return {0, 0, 1, 0};
    return {axis.x, axis.y, axis.z, angle.valueRadians()};
}

// Looks at the three position components of each readable vertex and stops at the first that is
// infinite or NaN. Null vertex data counts as finite, since it holds no point to reject.
bool positionsFinite(const Ogre::VertexData* data) {
    if (!data)
        return true;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data, Ogre::VES_POSITION);
    const size_t count = VertexDataVariantList::getReadableVertexCount(data);
    for (size_t v = 0; v < count; ++v)
        for (unsigned k = 0; k < 3; ++k)
            if (!std::isfinite(positions->get(v, k)))
                return false;
    return true;
}

// Checks the shared vertices once and then the submeshes that have vertices of their own. One bad
// point anywhere fails the whole mesh, and processElement then leaves out its other submeshes too.
bool meshFinite(const Ogre::Mesh* mesh) {
    if (!positionsFinite(mesh->sharedVertexData))
        return false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        if (!sub->useSharedVertices && !positionsFinite(sub->vertexData))
            return false;
    }
    return true;
}

bool isTriangleType(Ogre::RenderOperation::OperationType type) {
    return type == Ogre::RenderOperation::OT_TRIANGLE_LIST || type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
           type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
}

// Point lists belong to neither this group nor the triangles, which is how writeSubMesh recognises
// them and passes them over.
bool isLineType(Ogre::RenderOperation::OperationType type) {
    return type == Ogre::RenderOperation::OT_LINE_LIST || type == Ogre::RenderOperation::OT_LINE_STRIP;
}

// The outermost folder or file of `path` that does not exist yet; empty when it all exists.
std::string outermostMissing(const std::string& path) {
    // With only /a present, /a/b/c/f.wrl leads to /a/b: the walk climbs from the file through
    // /a/b/c and stops below the first folder that exists. Removing that one path later takes away
    // everything that was made beneath it.
    if (CXFileManager::fileExistsAtPath(path))
        return std::string();
    std::string outermost = path;
    // The comparison with outermost ends the walk when a path's parent comes back as the path
    // itself; without it the loop would not finish there.
    for (std::string parent = CXFileManager::stringByDeletingLastPathComponent(outermost);
         !parent.empty() && parent != outermost && !CXFileManager::fileExistsAtPath(parent);
         parent = CXFileManager::stringByDeletingLastPathComponent(parent))
        outermost = parent;
    return outermost;
}

// Takes the picture name, U scale and rotation from the first texture unit of the pass; further
// units are ignored. On an early return the property keeps what it had, and an empty texture name
// means that writeMaterial writes no picture.
void texturePass(CVRMLExporter::OgreMaterialProperty& property, const Ogre::Pass* pass, const Ogre::Material* material) {
    if (pass->getNumTextureUnitStates() == 0)
        return;
    // A see-through material without alpha rejection shows its colour, not its picture.
    if (pass->getAlphaRejectFunction() == Ogre::CMPF_ALWAYS_PASS) {
        // The transparency check is given a shared pointer while only a bare one is at hand, so
        // the material is looked up again by its name and group.
        Ogre::MaterialPtr shared = Ogre::MaterialManager::getSingleton().getByName(material->getName(), material->getGroup());
        if (shared && CMaterialOrganizer::isMaterialStronglyTransparent(shared, 0.5f))
            return;
    }
    const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
    property.textureName = unit->getTextureName();
    property.textureUScale = unit->getTextureUScale();
    property.textureRotation = reduceAngle(unit->getTextureRotate().valueRadians());
}

} // namespace

void registerVrmlExporter() {
    // One factory serves both formats. The requested format only sets the flag that later chooses
    // between the two ways of saving, and the options are not used.
    const CBaseExporter::Factory factory = [](CObjPointer<CProject> project, const std::string& path,
                                              CBaseExporter::Options, EExportFormatType format) {
        return std::shared_ptr<CBaseExporter>(new CVRMLExporter(std::move(project), path, format == FORMAT_X3D));
    };
    CBaseExporter::registerFactory(FORMAT_WRL, factory);
    CBaseExporter::registerFactory(FORMAT_X3D, factory);
}

CVRMLExporter::CVRMLExporter(CObjPointer<CProject> project, const std::string& path, bool x3d)
    : m_project(std::move(project)), m_outputFilePath(path), m_x3d(x3d) {}

CVRMLExporter::~CVRMLExporter() = default;

// Builds the name under which a face or line set is defined. The index stands in front so that it
// survives when limitLength cuts the end. Submesh 2 of "chair.mesh.lod" first loses ".lod", then
// ".mesh", and becomes INDEXED_FACESET_2_chair before sanitizing; with the suffixes the other way
// round only ".mesh" would go.
std::string CVRMLExporter::createNameForGeometry(const std::string& meshName, unsigned subIndex) {
    std::string name = "INDEXED_FACESET_" + std::to_string(subIndex) + "_" + meshName;
    for (const char* suffix : {".lod", ".mesh"})
        if (name.size() >= std::strlen(suffix) && name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            name.resize(name.size() - std::strlen(suffix));
    return limitLength(x3d::sanitizeNodeName(name));
}

// Drops braces and turns slashes into underscores, so "{a/b}" gives Material_a_b. Different
// materials can end up with the same text, for example "a/b" and "a_b"; uniqueName separates them
// in writeMaterial.
std::string CVRMLExporter::createNameForMaterial(const std::string& materialName) {
    std::string name = "Material_";
    for (char c : materialName) {
        if (c == '{' || c == '}')
            continue;
        name += c == '/' ? '_' : c;
    }
    return limitLength(x3d::sanitizeNodeName(name));
}

// Reads the first technique only. A null material or one without techniques leaves the property at
// its initial values.
void CVRMLExporter::setOgreMaterialPropertyStruct(OgreMaterialProperty& property, const Ogre::Material* material) {
    if (!material || material->getNumTechniques() == 0)
        return;
    const Ogre::Technique* technique = material->getTechnique(0);
    const unsigned short passes = technique->getNumPasses();
    if (passes == 1) {
        const Ogre::Pass* pass = technique->getPass(0);
        property.ambient = pass->getAmbient();
        property.diffuse = pass->getDiffuse();
        property.specular = pass->getSpecular();
        property.emissive = pass->getSelfIllumination();
        property.shininess = pass->getShininess();
        texturePass(property, pass, material);
        return;
    }
    // With several passes the values are spread over them: ambient and emissive come from the
    // first untextured ambient-only pass, diffuse, specular and shininess from another untextured
    // one, and the picture from an unlit pass. The flags make the first match win.
    bool ambientTaken = false, colourTaken = false;
    for (unsigned short p = 0; p < passes; ++p) {
        const Ogre::Pass* pass = technique->getPass(p);
        const bool textured = pass->getNumTextureUnitStates() != 0;
        if (!textured && !ambientTaken && pass->isAmbientOnly()) {
            property.ambient = pass->getAmbient();
            property.emissive = pass->getSelfIllumination();
            ambientTaken = true;
        } else if (!textured && !colourTaken) {
            property.diffuse = pass->getDiffuse();
            property.specular = pass->getSpecular();
            property.shininess = pass->getShininess();
            colourTaken = true;
        } else if (!CMaterialUtils::getLightingEnabled(pass) && property.textureName.empty()) {
            texturePass(property, pass, material);
        }
    }
}

// Runs a whole export and returns true only when the finished file is in place. The early returns
// happen before anything is created on disk, so they need no clean-up.
bool CVRMLExporter::doExport(ExportSource source) {
    if (!m_project || m_outputFilePath.empty())
        return false;
    // Held until the function returns, since both walks read meshes and materials from Ogre.
    CXOgreLockGuard lock;
    bool ok = false;
    try {
        std::vector<CObjPointer<CProduct>> products;
        Ogre::AxisAlignedBox box, storeyBox;
        switch (source) {
        case SOURCE_SELECTION:
            m_project->getSelection()->getSortedSelectedProducts(products);
            break;
        case SOURCE_CURRENT_STOREY: {
            CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
            // Only a storey directly inside a building is accepted as the current one; anything
            // else ends the export here.
            if (!current || current->getClassId() != ECI_BuildingStorey || !current->getParent() ||
                current->getParent()->getClassId() != ECI_Building)
                return false;
            products = current->getProducts();
            // Two boxes are kept. The products are hung below the root without the storey's own
            // placement, so the box that centres the root is moved into the storey's frame, while
            // storeyBox stays in world coordinates for the viewpoints.
            storeyBox = current->getWorldAABB(0);
            box = storeyBox;
            if (box.isFinite())
                box.transform(current->getPlacement().get3DInverseTransform());
            break;
        }
        default:
            // Without a site the list stays empty and the check below reports that there is
            // nothing to export.
            if (CSite* site = m_project->getSite()) {
                products = site->getProducts();
                box = site->getWorldAABB(0);
            }
            break;
        }
        if (products.empty()) {
            CXLogMessage(0, "VRML export: nothing to export");
            return false;
        }

        auto root = std::make_unique<x3d::Node>("Transform");
        // A quarter turn back about x takes the model's z-up axes to the y-up axes of the format:
        // a point (x, y, z) lands on (x, z, -y).
        root->setFloats("rotation", {1, 0, 0, -kHalfPi});

        // The first walk passes a counter and no parent, which makes processProduct count without
        // building nodes. It finds the number of distinct submeshes, and writing them fills the
        // first half of the progress: 40 submeshes give steps of 0.0125.
        int counter = 0;
        for (const auto& product : products)
            if (product)
                processProduct(product.get(), nullptr, &counter, source);
        if (counter > 0)
            m_progressStep = 0.5 / counter;
        // The counting walk left null entries here to recognise repeats. They are dropped before
        // the cache takes pointers to real nodes.
        m_geometryCache.clear();

        bool written = true;
        for (const auto& product : products) {
            if (!product)
                continue;
            x3d::Node* parent = root.get();
            if (source == SOURCE_SELECTION) {
                // Selected products can sit anywhere in the structure, so the placements above
                // each one are rebuilt as nested transforms. The list is gathered from the inside
                // out, up to and including the building, and then read backwards to put the
                // building outermost.
                std::vector<CSpatialStructure*> ancestors;
                for (CSpatialStructure* ancestor = product->getParent(); ancestor; ancestor = ancestor->getParent()) {
                    ancestors.push_back(ancestor);
                    if (ancestor->getClassId() == ECI_Building)
                        break;
                }
                for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
                    parent = createTransform(parent, (*it)->getPlacement());
            }
            // False means that the progress report asked to stop, not that a product was
            // unsuitable. Nothing is saved then.
            if (!processProduct(product.get(), parent, nullptr, source)) {
                written = false;
                break;
            }
            if (source == SOURCE_SELECTION)
                box.merge(product->getWorldAABB(0));
        }
        if (written) {
            if (box.isFinite()) {
                const Ogre::Vector3 lo = box.getMinimum(), hi = box.getMaximum();
                // The transform rotates before it translates, so the centre has to be negated in
                // its turned form. A centre of (5, 2, 1) turns to (5, 1, -2), and the translation
                // is (-5, -1, 2). A box that is empty or infinite leaves the root unmoved.
                root->setFloats("translation", {-(lo.x + hi.x) / 2, -(lo.z + hi.z) / 2, (lo.y + hi.y) / 2});
            }
            // The sky light shines in the model's own frame: inside the turned root.
            if (source != SOURCE_SELECTION)
                addSkyLight(root.get());
            auto group = std::make_unique<x3d::Node>("Group");
            group->addChild(std::move(root));
            // X3D keeps its content below one Scene node, while VRML puts the nodes at the top
            // level. A null scene stands for VRML from here on, also inside setViewCamera.
            x3d::Node* scene = nullptr;
            if (m_x3d) {
                scene = m_sceneGraph.addNode(std::make_unique<x3d::Node>("Scene"));
                scene->addChild(std::move(group));
            } else {
                m_sceneGraph.addNode(std::move(group));
            }
            // Camera placements are compared with the centre of this box, so a storey hands over
            // its world box and not the one moved into its own frame.
            setViewCamera(source == SOURCE_CURRENT_STOREY ? storeyBox : box, source, scene);
            auto background = std::make_unique<x3d::Node>("Background");
            background->setMultiFloats("skyAngle", {3.1415927f}, 1);
            // A sky angle needs a colour on either side of it: the zenith's and the angle's.
            background->setMultiFloats("skyColor", {0.52941f, 0.80784f, 0.98039f, 0.52941f, 0.80784f, 0.98039f}, 3);
            if (scene)
                scene->addChild(std::move(background));
            else
                m_sceneGraph.addNode(std::move(background));
            ok = saveToFile();
        }
    } catch (const Ogre::Exception& e) {
        // Ogre's exception derives from std::exception, so this handler has to come first to log
        // the full description.
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CVRMLExporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
        ok = false;
    } catch (const std::exception& e) {
        CXLogMessage(0, "%s:%u: C++ exception was caught: %s", "Plugins/CVRMLExporter", unsigned(__LINE__), e.what());
        ok = false;
    }
    // Failed, stopped and interrupted exports all meet here. Textures already copied and folders
    // already made are taken away again through the recorded paths.
    if (!ok)
        removeCreatedPaths();
    return ok;
}

// Adds a transform for the placement below parent, which must not be null, and returns a bare
// pointer to it. The parent owns the node. The order of the three calls does not matter: the
// format applies scale, then rotation, then translation.
x3d::Node* CVRMLExporter::createTransform(x3d::Node* parent, const CPlacement& placement) {
    auto transform = std::make_unique<x3d::Node>("Transform");
    transform->setFloats("translation", vec(placement.getLocation()));
    transform->setFloats("scale", vec(placement.getScale()));
    transform->setFloats("rotation", rotationOf(placement.getDirection()));
    return parent->addChild(std::move(transform));
}

// Works in two modes. With a counter it only counts, and parent may be null; without one it adds
// nodes below parent. Both modes must take the same branches, or the progress steps no longer fit
// the work. The result is false only when the export is to stop; a product that is skipped returns
// true.
bool CVRMLExporter::processProduct(CProduct* product, x3d::Node* parent, int* counter, ExportSource source) {
    // A hidden structure hides its contents as well, because its children are not visited.
    if (!product->isVisible())
        return true;
    if (product->skipWhileExport() && source != SOURCE_PROJECT)
        return true;
    const bool counting = counter != nullptr;
    const unsigned classId = product->getClassId();
    if (product->isKindOf(ECI_SpatialStructure)) {
        const CSpatialStructure::Products children = static_cast<CSpatialStructure*>(product)->getProducts();
        // Returning before the transform is made keeps empty structures out of the file.
        if (children.empty())
            return true;
        x3d::Node* transform = counting ? nullptr : createTransform(parent, product->getPlacement());
        for (const auto& child : children)
            if (child && !processProduct(child.get(), transform, counter, source))
                return false;
        return true;
    }
    // Walls and openings are handled ahead of the general element branch, which would write their
    // own body but not the mouldings or fillings that belong to them.
    if (classId == ECI_Wall) {
        auto* wall = static_cast<CWall*>(product);
        x3d::Node* transform = counting ? nullptr : createTransform(parent, product->getPlacement());
        if (!processElement(wall, transform, counter))
            return false;
        // Mouldings go below parent and not below the wall's transform, so the wall's placement is
        // not applied on top of theirs. Fillings of an opening are treated the same way.
        for (const auto& moulding : wall->getMouldings())
            if (moulding && !processProduct(moulding.get(), parent, counter, source))
                return false;
        return true;
    }
    if (product->isKindOf(ECI_SlabOpening)) {
        auto* opening = static_cast<CSlabOpening*>(product);
        x3d::Node* transform = counting ? nullptr : createTransform(parent, product->getPlacement());
        if (!processElement(opening, transform, counter))
            return false;
        for (const auto& filling : opening->getFillings())
            if (filling && !processProduct(filling.get(), parent, counter, source))
                return false;
        return true;
    }
    if (product->isKindOf(ECI_Element)) {
        x3d::Node* transform = counting ? nullptr : createTransform(parent, product->getPlacement());
        return processElement(static_cast<CElement*>(product), transform, counter);
    }
    return true;
}

// Writes or counts the body of one element, one transform per item and one shape per submesh. In
// counting mode transform is null and must not be touched.
bool CVRMLExporter::processElement(CElement* element, x3d::Node* transform, int* counter) {
    const bool counting = counter != nullptr;
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    // Reported in the writing walk only, so that the two walks do not list the element twice.
    if (!model) {
        // One element without a body leaves the rest of the model to be written.
        if (!counting)
            addProductNotExported(CObjPointer<CProduct>(element));
        return true;
    }
    const CRepresentation::Items items = model->getItems();
    // i has to go on counting items that are skipped, because getSubMeshMaterial is asked with the
    // item's place in the representation.
    for (unsigned i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        Ogre::MeshPtr mesh = loadedMesh(*item);
        if (!mesh)
            continue;
        // The check reads all the vertices of a mesh, so its answer is kept by mesh name. The
        // writing walk and other elements with the same mesh reuse it.
        auto finite = m_finiteMeshes.find(mesh->getName());
        if (finite == m_finiteMeshes.end())
            finite = m_finiteMeshes.emplace(mesh->getName(), meshFinite(mesh.get())).first;
        if (!finite->second) {
            // A point that is not a number would make the whole file unreadable.
            if (!counting) {
                CXLogMessage(0, "VRML export: mesh '%s' of '%s' has points that are not finite; left out",
                             mesh->getName().c_str(), element->getTitleName().c_str());
                addProductNotExported(CObjPointer<CProduct>(element));
            }
            continue;
        }
        if (counting) {
            for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
                // emplace succeeds only for a pair not seen before. Two chairs sharing a mesh of
                // three submeshes count as 3 and not 6, which matches writeSubMesh, where a
                // reference to known geometry does not advance the progress.
                if (m_geometryCache.emplace(std::make_pair(mesh->getName(), j), nullptr).second)
                    ++*counter;
            }
            continue;
        }
        auto itemTransform = std::make_unique<x3d::Node>("Transform");
        itemTransform->setFloats("translation", vec(item->getPosition()));
        itemTransform->setFloats("scale", vec(item->getScale()));
        itemTransform->setFloats("rotation", rotationOf(item->getOrientation()));
        x3d::Node* itemNode = transform->addChild(std::move(itemTransform));
        for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
            std::unique_ptr<x3d::Node> geometry;
            // Two answers come back: false asks to stop the export, while true with a null
            // geometry means that this submesh has nothing to draw and gets no shape.
            if (!writeSubMesh(mesh->getSubMesh(j), j, mesh.get(), geometry))
                return false;
            if (!geometry)
                continue;
            std::unique_ptr<x3d::Node> appearance;
            std::string materialName;
            if (getSubMeshMaterial(element, i, j, materialName)) {
                // A material written before is referred to without asking the engine again.
                auto cached = m_appearanceCache.find(materialName);
                if (cached != m_appearanceCache.end()) {
                    appearance = x3d::Node::makeUse(*cached->second, "appearance");
                } else if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                               materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)) {
                    appearance = writeMaterial(material.get());
                }
            }
            // Reached when the submesh has no material name or the name is not found. A bare
            // Material node gives the shape the format's default look.
            if (!appearance) {
                appearance = std::make_unique<x3d::Node>("Appearance", "appearance");
                appearance->addChild(std::make_unique<x3d::Node>("Material", "material"));
            }
            auto shape = std::make_unique<x3d::Node>("Shape");
            shape->addChild(std::move(appearance));
            shape->addChild(std::move(geometry));
            itemNode->addChild(std::move(shape));
        }
    }
    if (!counting)
        addLights(element, transform);
    return true;
}

// Returns the name itself when it is free, otherwise the first free one of name_2, name_3 and so
// on. The insert both tests and claims the name. Geometry and materials share the one set, because
// defined names in a file share one name space.
std::string CVRMLExporter::uniqueName(const std::string& name) {
    std::string candidate = name;
    for (int n = 2; !m_usedNames.insert(candidate).second; ++n)
        candidate = name + "_" + std::to_string(n);
    return candidate;
}

// Adds one step and returns true to go on, false when updateProgress asks to stop. The value is
// cut to half percents and then to whole ones: 0.3375 gives 67 of 200, that is 33.5, and is
// reported as 33. The limit of 1.0 absorbs rounding in the sum.
bool CVRMLExporter::advanceProgress() {
    m_progressAccumulator += m_progressStep;
    const double value = std::min(1.0, double(int(m_progressAccumulator * 200.0)) / 200.0) * 100.0;
    return !updateProgress(static_cast<unsigned short>(value));
}

bool CVRMLExporter::writeSubMesh(const Ogre::SubMesh* subMesh, unsigned subIndex, const Ogre::Mesh* mesh,
                                 std::unique_ptr<x3d::Node>& geometry) {
    const Ogre::RenderOperation::OperationType type = subMesh->operationType;
    const bool triangles = isTriangleType(type);
    // Points have no place in a face or line set; they leave the rest of the model alone.
    if ((!triangles && !isLineType(type)) || !subMesh->indexData || subMesh->indexData->indexCount < 2)
        return true;
    const auto key = std::make_pair(mesh->getName(), subIndex);
    auto cached = m_geometryCache.find(key);
    // The pointer is tested as well as the entry, since a null entry marks a submesh that was only
    // counted and has no node to refer to.
    if (cached != m_geometryCache.end() && cached->second) {
        geometry = x3d::Node::makeUse(*cached->second, "geometry");
        return true;
    }
    const Ogre::VertexData* vertexData = subMesh->useSharedVertices ? mesh->sharedVertexData : subMesh->vertexData;
    // Without vertex data the count is 0, no index can be below it, and the submesh ends up
    // without geometry.
    const size_t vertexCount = vertexData ? VertexDataVariantList::getReadableVertexCount(vertexData) : 0;
    auto set = std::make_unique<x3d::Node>(triangles ? "IndexedFaceSet" : "IndexedLineSet", "geometry");
    std::vector<int32_t>& coordIndex = set->multiInts("coordIndex");
    auto view = IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (triangles) {
        TrianglesEnumerator enumerator(view, type);
        if (enumerator.isValid())
            enumerator.forEachTriangleBelow(vertexCount, [&](uint32_t a, uint32_t b, uint32_t c) {
                // The format closes each face with -1, so the triangles 0 1 2 and 2 1 3 are stored
                // as 0 1 2 -1 2 1 3 -1.
                coordIndex.insert(coordIndex.end(), {int32_t(a), int32_t(b), int32_t(c), -1});
            });
    } else {
        LinesEnumerator enumerator(view, type);
        uint32_t a = 0, b = 0;
        // Lines that point past the last readable vertex are dropped, because collectGeometry
        // writes only that many points.
        while (enumerator.isValid() && enumerator.getNextLine(a, b))
            if (a < vertexCount && b < vertexCount)
                coordIndex.insert(coordIndex.end(), {int32_t(a), int32_t(b), -1});
    }
    // Leaving before the name is taken and the cache is filled means that an empty set uses up
    // neither.
    if (coordIndex.empty())
        return true;
    set->setName(uniqueName(createNameForGeometry(mesh->getName(), subIndex)));
    // The whole vertex array is written, even when several submeshes share it, because the indices
    // count from its start.
    collectGeometry(vertexData, set.get());
    // The cache keeps a bare pointer. Moving the owning pointer does not move the node, so the
    // entry stays good while the tree holds it.
    m_geometryCache[key] = set.get();
    geometry = std::move(set);
    return advanceProgress();
}

// Fills the points and, for faces, the normals and texture coordinates. No separate index lists
// are set for these, so readers apply coordIndex to them too; each array that is present must
// therefore have one entry per vertex, in the same order.
void CVRMLExporter::collectGeometry(const Ogre::VertexData* vertexData, x3d::Node* set) {
    const bool faces = set->type() == "IndexedFaceSet";
    auto coordinate = std::make_unique<x3d::Node>("Coordinate", "coord");
    auto normal = std::make_unique<x3d::Node>("Normal", "normal");
    auto textureCoordinate = std::make_unique<x3d::Node>("TextureCoordinate", "texCoord");
    std::vector<float>& points = coordinate->multiFloats("point", 3);
    std::vector<float>& vectors = normal->multiFloats("vector", 3);
    std::vector<float>& uvs = textureCoordinate->multiFloats("point", 2);
    if (vertexData) {
        VertexDataVariantList readers;
        auto positions = VertexDataVariantList::create(readers, vertexData, Ogre::VES_POSITION);
        auto normals = VertexDataVariantList::create(readers, vertexData, Ogre::VES_NORMAL);
        auto textures = VertexDataVariantList::create(readers, vertexData, Ogre::VES_TEXTURE_COORDINATES);
        const size_t count = VertexDataVariantList::getReadableVertexCount(vertexData);
        points.reserve(count * 3);
        for (size_t v = 0; v < count; ++v) {
            points.insert(points.end(), {positions->get(v, 0), positions->get(v, 1), positions->get(v, 2)});
            if (faces && normals->isPresent())
                vectors.insert(vectors.end(), {normals->get(v, 0), normals->get(v, 1), normals->get(v, 2)});
            if (faces && textures->isPresent())
                uvs.insert(uvs.end(), {textures->get(v, 0), textures->get(v, 1)});
        }
    }
    set->addChild(std::move(coordinate));
    // A line set has neither normals nor texture coordinates; an empty node would only confuse
    // readers about the counts.
    if (faces && !vectors.empty())
        set->addChild(std::move(normal));
    if (faces && !uvs.empty())
        set->addChild(std::move(textureCoordinate));
}

// Returns a reference to an appearance already written, or a new named one that goes into the
// cache under the engine's name for the material. The name must be set, because later references
// rely on it.
std::unique_ptr<x3d::Node> CVRMLExporter::writeMaterial(const Ogre::Material* material) {
    if (!material)
        return nullptr;
    auto cached = m_appearanceCache.find(material->getName());
    if (cached != m_appearanceCache.end())
        return x3d::Node::makeUse(*cached->second, "appearance");
    auto appearance = std::make_unique<x3d::Node>("Appearance", "appearance");
    appearance->setName(uniqueName(createNameForMaterial(material->getName())));
    OgreMaterialProperty property;
    setOgreMaterialPropertyStruct(property, material);

    auto node = std::make_unique<x3d::Node>("Material", "material");
    // Ogre's shininess usually runs up to 128 and the format's from 0 to 1, so 32 becomes 0.25.
    // Larger values are cut to 1.
    node->setFloat("shininess", std::clamp(property.shininess / 128.0f, 0.0f, 1.0f));
    // Opacity is read from the alpha of the ambient colour: 0.3 gives a transparency of 0.7.
    node->setFloat("transparency", std::clamp(1.0f - property.ambient.a, 0.0f, 1.0f));
    node->setFloats("diffuseColor", rgb(property.diffuse));
    node->setFloats("specularColor", rgb(property.specular));
    node->setFloats("emissiveColor", rgb(property.emissive));
    // The format has one ambient number instead of a colour, so the mean is taken: 0.2, 0.4 and
    // 0.6 give 0.4.
    node->setFloat("ambientIntensity",
                   std::clamp((property.ambient.r + property.ambient.g + property.ambient.b) / 3.0f, 0.0f, 1.0f));
    appearance->addChild(std::move(node));

    if (!property.textureName.empty()) {
        // Failures are remembered too, so a picture that cannot be copied is tried and logged
        // once, however many materials use it.
        auto copied = m_copiedTextures.find(property.textureName);
        if (copied == m_copiedTextures.end()) {
            const std::string folder = CXFileManager::stringByDeletingLastPathComponent(m_outputFilePath);
            const std::string target = CXFileManager::stringByAppendingPathComponent(folder.empty() ? "." : folder,
                                                                                     property.textureName);
            // Must be asked before the copy, because afterwards the target exists. An empty answer
            // means the picture was there already; it is then not recorded, and a clean-up leaves
            // it alone.
            const std::string made = outermostMissing(target);
            const bool ok = CGlobals::copyTexture(property.textureName, folder.empty() ? "." : folder);
            if (!ok)
                CXLogMessage(0, "CGlobals::copyTexture() failed! src=\"%s\", dst=\"%s\"", property.textureName.c_str(),
                             folder.c_str());
            if (ok && !made.empty())
                recordCreatedPath(made);
            copied = m_copiedTextures.emplace(property.textureName, ok).first;
        }
        // A picture that is not beside the file would be a dangling reference: the material
        // keeps its colour alone.
        if (copied->second) {
            auto texture = std::make_unique<x3d::Node>("ImageTexture", "texture");
            texture->setStrings("url", {property.textureName});
            appearance->addChild(std::move(texture));
            // A scale of 0 would divide by zero below and counts as 1. Ogre's scale enlarges the
            // picture while the format's multiplies the coordinates, so 2 becomes 0.5.
            const float s = property.textureUScale != 0.0f ? property.textureUScale : 1.0f;
            auto transform = std::make_unique<x3d::Node>("TextureTransform", "textureTransform");
            // The mirrored u and the half turn subtracted from the rotation together flip only v.
            // With scale 1 and no rotation, (0.25, 0.1) is turned about the centre to (0.75, 0.9)
            // and mirrored to (0.25, 0.9). This is needed because Ogre counts v from the top of
            // the picture and the format from the bottom. Changing one of the two alone would
            // mirror the picture.
            transform->setFloats("scale", {-1.0f / s, 1.0f / s});
            transform->setFloats("center", {0.5f, 0.5f});
            transform->setFloat("rotation", reduceAngle(property.textureRotation - Ogre::Math::PI));
            appearance->addChild(std::move(transform));
        }
    }
    m_appearanceCache[material->getName()] = appearance.get();
    return appearance;
}

// Writes an element's lights next to its items, below the element's own transform, so their
// positions and directions are taken in that frame. Only point and spot lights are written.
void CVRMLExporter::addLights(CElement* element, x3d::Node* transform) {
    const CLightOwner* owner = element->asLightOwner();
    if (!owner)
        return;
    for (size_t i = 0; i < owner->getLightsCount(); ++i) {
        const CLight* light = owner->getLightAt(i);
        if (!light)
            continue;
        std::unique_ptr<x3d::Node> node;
        if (light->getType() == CLight::ELT_Point) {
            node = std::make_unique<x3d::Node>("PointLight");
        } else if (light->getType() == CLight::ELT_Spot) {
            node = std::make_unique<x3d::Node>("SpotLight");
            node->setFloats("direction", vec(light->getDirection()));
            // The format measures a spot's angles from the axis to the edge of the cone, hence
            // half of each full angle.
            node->setFloat("beamWidth", light->getSpotInnerAngle() / 2.0f);
            node->setFloat("cutOffAngle", light->getSpotOuterAngle() / 2.0f);
        } else {
            continue;
        }
        node->setFloats("location", vec(light->getPosition()));
        node->setFloat("radius", light->getAttenuationRange());
        node->setFloats("attenuation", {light->getAttenuationConstant(), light->getAttenuationLinear(),
                                        light->getAttenuationQuadratic()});
        node->setFloats("color", rgb(light->getDiffuseColour()));
        // An invisible light is still written, but switched off.
        node->setBool("on", light->isVisible());
        transform->addChild(std::move(node));
    }
}

void CVRMLExporter::addSkyLight(x3d::Node* root) {
    const Ogre::Light* sky = m_project->getSkyLight();
    if (!sky)
        return;
    const Ogre::ColourValue diffuse = sky->getDiffuseColour();
    Ogre::ColourValue ambient, ground;
    m_project->getAmbientLightColor(ambient, ground, false);
    const float sum = diffuse.r + diffuse.g + diffuse.b;
    auto light = std::make_unique<x3d::Node>("DirectionalLight");
    light->setFloats("color", rgb(diffuse));
    light->setFloats("direction", vec(sky->getDerivedDirection()));
    // The format multiplies this number by the light's colour, so it is the ratio of the two sums:
    // an ambient sum of 0.9 against a white light's 3 gives 0.3. A black light gives 0 and avoids
    // the division by zero.
    light->setFloat("ambientIntensity",
                    sum > 0.0f ? std::clamp((ambient.r + ambient.g + ambient.b) / sum, 0.0f, 1.0f) : 0.0f);
    light->setFloat("intensity", sky->getVisible() ? 1.0f : 0.0f);
    root->addChild(std::move(light));
}

// Adds the viewpoints: one computed from the box for a selection, otherwise one for each suitable
// camera of the site or a single default. A box that is empty or infinite offers no centre, so no
// viewpoint is written.
void CVRMLExporter::setViewCamera(const Ogre::AxisAlignedBox& box, ExportSource source, x3d::Node* scene) {
    if (!box.isFinite())
        return;
    auto place = [&](std::unique_ptr<x3d::Node> node) {
        if (scene)
            scene->addChild(std::move(node));
        else
            m_sceneGraph.addNode(std::move(node));
    };
    if (source == SOURCE_SELECTION) {
        const Ogre::Vector3 half = box.getHalfSize();
        const float h = std::max({half.x, half.y, half.z});
        auto viewpoint = std::make_unique<x3d::Node>("Viewpoint");
        viewpoint->setString("description", "Default camera");
        viewpoint->setFloat("fieldOfView", 1.0471976f);
        // The root has centred the model on the origin, and a viewpoint without orientation looks
        // along -z. At a 60 degree field of view the half size h fits at a distance of h times the
        // root of 3; a further h clears the front of the box and 0.5 is margin. For h = 2 that is
        // about 5.96.
        viewpoint->setFloats("position", {0, 0, h * std::sqrt(3.0f) + h + 0.5f});
        place(std::move(viewpoint));
        return;
    }
    const Ogre::Vector3 c = box.getCenter();
    auto turn = std::make_unique<x3d::Node>("Transform");
    // An unturned viewpoint looks along -z with y up. This turn makes that the model's +x with z
    // up, so a camera with no rotation of its own looks along +x.
    turn->setFloats("rotation", {0, 1, 0, -kHalfPi});
    auto addViewpoint = [&](const std::string& description, const Ogre::Vector3& p, const Ogre::Quaternion& q,
                            float fieldOfView) {
        Ogre::Radian angle;
        Ogre::Vector3 a;
        q.ToAngleAxis(angle, a);
        if (!std::isfinite(angle.valueRadians()) || a.isNaN())
            a = Ogre::Vector3::UNIT_Z, angle = 0.0f;
        auto viewpoint = std::make_unique<x3d::Node>("Viewpoint");
        viewpoint->setString("description", description);
        viewpoint->setFloat("fieldOfView", fieldOfView);
        // The axes are swapped so that the turn above brings them to where the root puts the
        // model. A camera 3 units along x from the centre is written as (0, 0, -3) and turned to
        // (3, 0, 0). The orientation axis below follows the same swap, and the two must change
        // together.
        viewpoint->setFloats("position", {-(p.y - c.y), p.z - c.z, -(p.x - c.x)});
        viewpoint->setFloats("orientation", {-a.y, a.z, -a.x, angle.valueRadians()});
        turn->addChild(std::move(viewpoint));
    };
    if (CSite* site = m_project->getSite())
        for (CProduct* product = site->getFirstCamera(); product; product = site->getNextCamera()) {
            auto* camera = dynamic_cast<CCamera*>(product);
            if (!camera || camera->getCameraDefType() != CCamera::ECDT_None)
                continue;
            const CPlacement& placement = camera->getPlacement();
            addViewpoint(camera->getTitleName(), placement.getLocation(), placement.getDirection(),
                         camera->getCameraParameters().m_fovY);
        }
    // Reached with no children when the site has no suitable camera. The pose of the model view is
    // used then, or a fixed one when there is no such view.
    if (turn->children().empty()) {
        if (const CViewContext* context = m_project->getViewContext(MODEL_VIEW))
            addViewpoint("Default camera", context->getCameraPosition(), context->getCameraOrientation(),
                         context->getAdditionalCameraParameters().m_fovY);
        else
            addViewpoint("Default camera", Ogre::Vector3(1, 1, 1.65f),
                         Ogre::Quaternion(Ogre::Radian(0.7853982f), Ogre::Vector3::UNIT_Z), 1.0471976f);
    }
    place(std::move(turn));
}

// Passed to the scene graph together with this exporter as user. The result follows
// advanceProgress, and a null user gives the same answer as a request to stop.
bool CVRMLExporter::callbackFnProgressSaveFile(void* user) {
    return user && static_cast<CVRMLExporter*>(user)->advanceProgress();
}

// Writes to a temporary file and puts it in place of the target only when it is complete, so an
// earlier file survives a failed or cancelled save.
bool CVRMLExporter::saveToFile() {
    const size_t shapes = m_sceneGraph.getNShapes();
    // Saving fills the second half of the progress. The start is set outright, because submeshes
    // that were counted but had nothing to draw did not advance the first half.
    m_progressAccumulator = 0.5;
    m_progressStep = shapes ? 0.5 / double(shapes) : 0.0;
    std::string folder = CXFileManager::stringByDeletingLastPathComponent(m_outputFilePath);
    if (folder.empty())
        folder = ".";
    // Asked before the folder is made, as with textures. If copying a texture has already created
    // the folder, the answer is empty and it is not recorded a second time.
    const std::string madeFolder = outermostMissing(folder);
    if (!madeFolder.empty()) {
        if (!CXFileManager::createDirectoryAtPath(folder, true)) {
            CXLogMessage(0, "VRML export: cannot create the folder '%s'", folder.c_str());
            return false;
        }
        recordCreatedPath(madeFolder);
    }
    const std::string temporary = CXFileManager::createTemporaryFileBeside(m_outputFilePath);
    if (temporary.empty())
        return false;
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::out | std::ios::trunc);
        if (out) {
            ok = m_x3d ? m_sceneGraph.saveXML(out, &CVRMLExporter::callbackFnProgressSaveFile, this)
                       : m_sceneGraph.save(out, &CVRMLExporter::callbackFnProgressSaveFile, this);
            // Buffered text may reach the disk only on closing, so the stream is tested after it
            // and a write error at the very end is still noticed.
            out.close();
            ok = ok && !out.fail();
        }
    }
    // Has to be read before the replacement, after which the file exists in either case.
    const bool existed = CXFileManager::fileExistsAtPath(m_outputFilePath);
    if (ok && !isCancelled())
        ok = CXFileManager::replaceFileWithTemporary(temporary, m_outputFilePath);
    else
        ok = false;
    if (!ok) {
        // The temporary file may already be gone when the replacement itself failed, so it is
        // looked for first.
        if (CXFileManager::fileExistsAtPath(temporary))
            CXFileManager::removeItemAtPath(temporary);
        return false;
    }
    // A file that was there before is not recorded, so removing the created paths cannot delete
    // it.
    if (!existed)
        recordCreatedPath(m_outputFilePath);
    updateProgress(100);
    return true;
}

} // namespace zelkcore

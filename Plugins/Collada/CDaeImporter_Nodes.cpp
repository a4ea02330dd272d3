// The node walk of the COLLADA importer: the visual scene's nodes become the scene model's tree,
// geometry instances its objects, and cameras and lights the extras.
#include "Plugins/Collada/CDaeImporter.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Plugins/Collada/CDaeMaterialReader.h"
#include "Plugins/Collada/CDaeMeshInputs.h"
#include "Plugins/Collada/CDaeReferenceResolver.h"

#include <dae.h>
#include <dae/daeURI.h>
#include <dom/domCOLLADA.h>
#include <dom/domController.h>
#include <dom/domGeometry.h>
#include <dom/domInstance_controller.h>
#include <dom/domInstance_geometry.h>
#include <dom/domInstance_material.h>
#include <dom/domLight.h>
#include <dom/domLookat.h>
#include <dom/domMaterial.h>
#include <dom/domMatrix.h>
#include <dom/domNode.h>
#include <dom/domRotate.h>
#include <dom/domScale.h>
#include <dom/domSkin.h>
#include <dom/domTranslate.h>
#include <dom/domVisual_scene.h>

#include <OgreMath.h>
#include <OgreQuaternion.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zelkcore {

using namespace ColladaDOM141;
namespace W = OgreXMLWriter;

namespace {

// Values past count are ignored, so a list that is too long still passes; one that is too short
// fails before any element is read.
bool allFinite(const daeTArray<domFloat>& values, size_t count) {
    if (values.getCount() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Reads three values from first on without a bounds check, so callers run allFinite over the whole
// list beforehand.
Ogre::Vector3 vectorAt(const daeTArray<domFloat>& values, size_t first) {
    return Ogre::Vector3(float(values[first]), float(values[first + 1]), float(values[first + 2]));
}

// A null element, a missing child and an empty child all give the empty string, so callers can
// chain lookups without testing each step.
std::string textOf(daeElement* element, const char* child) {
    daeElement* found = element ? element->getChild(child) : nullptr;
    return found ? found->getCharData() : std::string();
}

// The fallback stands in for a missing or empty child and for text such as "nan" that reads as no
// finite number. Text that does not begin with a number reads as 0, which is atof's answer.
float numberOf(daeElement* element, const char* child, float fallback) {
    const std::string text = textOf(element, child);
    if (text.empty())
        return fallback;
    const float value = float(std::atof(text.c_str()));
    return std::isfinite(value) ? value : fallback;
}

// A colour text of three or four numbers; white when it holds fewer or no numbers.
Ogre::ColourValue colourOf(const std::string& text) {
    std::istringstream in(text);
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        if (!(in >> c[i]) || !std::isfinite(c[i]))
            return Ogre::ColourValue::White;
    // A fourth number is not read and alpha stays 1: "0.5 0.25 1 0.3" gives (0.5, 0.25, 1, 1).
    return Ogre::ColourValue(c[0], c[1], c[2], 1.0f);
}

// The first technique of the element's extras that has the program's own profile.
daeElement* ownTechnique(daeElement& element) {
    const daeTArray<daeElementRef> children = element.getChildren();
    for (size_t i = 0; i < children.getCount(); ++i) {
        daeElement* extra = children[i].cast();
        if (!extra || std::string(extra->getElementName()) != "extra")
            continue;
        // getChild yields the first technique child, so each extra is judged by that one before
        // the search moves on to the next extra.
        daeElement* technique = extra->getChild("technique");
        if (technique && technique->getAttribute("profile") == "ZELK")
            return technique;
    }
    return nullptr;
}

// The name, else the id as the file writes it (the importer encodes some ids; a decoded zero byte
// would cut the name short wherever it is stored).
std::string nameOf(daeElement& element) {
    const std::string name = element.getAttribute("name");
    if (!name.empty())
        return name;
    // With neither attribute present, the id and its decoded form are empty too and the result is
    // empty; callers that need a name supply their own default.
    const std::string id = element.getAttribute("id");
    const std::string decoded = CDaeReferenceResolver::percentDecoded(id);
    return decoded.find('\0') == std::string::npos ? decoded : id;
}

} // namespace

const Ogre::Matrix4& CDaeImporter::axisMatrix() const {
    // Y up turns +90° about X, X up −90° about Y, into the Z-up frame.
    static const Ogre::Matrix4 yUp(Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X));
    static const Ogre::Matrix4 xUp(Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Y));
    // Values other than 0 and 2 count as Y up, which is also the member's initial value. The
    // statics are built once and handed out by reference.
    return m_upAxis == 0 ? xUp : m_upAxis == 2 ? Ogre::Matrix4::IDENTITY : yUp;
}

// A change of basis: the file's transform is applied between leaving and re-entering the Z-up
// frame. With Y up, a translation of (0, 2, 0) becomes (0, 0, 2). The inner axis matrices cancel
// when results are multiplied, so each node can be converted by itself and the chain of parents
// still composes correctly.
Ogre::Matrix4 CDaeImporter::toZUp(const Ogre::Matrix4& m) const {
    const Ogre::Matrix4& a = axisMatrix();
    return a * m * a.inverse();
}

Ogre::Matrix4 CDaeImporter::originalTransform(domNode& node) const {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    // The contents list keeps the document order across the different transform elements, which
    // the product depends on; separate arrays per element type would lose it. Children that are no
    // transform leave t at identity.
    const daeElementRefArray& contents = node.getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* child = contents[i].cast();
        Ogre::Matrix4 t = Ogre::Matrix4::IDENTITY;
        bool bad = false;
        // The lookat holds eye, point of interest and up direction, three numbers each. The result
        // places an object at the eye with its +Z axis pointing away from the interest.
        if (auto* lookat = daeSafeCast<domLookat>(child)) {
            const auto& v = lookat->getValue();
            bad = !allFinite(v, 9);
            if (!bad) {
                const Ogre::Vector3 eye = vectorAt(v, 0), interest = vectorAt(v, 3), up = vectorAt(v, 6);
                Ogre::Vector3 z = eye - interest;
                if (z.length() > 0)
                    z.normalise();
                // Up need not be perpendicular to the view, so y is derived again from z and x.
                // Eye (0, 0, 5), interest at the origin and up (0, 1, 0) give x (1, 0, 0), y (0,
                // 1, 0), z (0, 0, 1): no rotation, just a shift by 5.
                Ogre::Vector3 x = up.crossProduct(z);
                if (x.length() > 0)
                    x.normalise();
                Ogre::Vector3 y = z.crossProduct(x);
                if (y.length() > 0)
                    y.normalise();
                Ogre::Quaternion q;
                q.FromAxes(x, y, z);
                t.makeTransform(eye, Ogre::Vector3::UNIT_SCALE, q);
            }
        } else if (auto* matrix = daeSafeCast<domMatrix>(child)) {
            // The sixteen numbers are stored row by row, so the translation sits at indices 3, 7
            // and 11 and lands in the last column.
            const auto& v = matrix->getValue();
            bad = !allFinite(v, 16);
            if (!bad)
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        t[r][c] = float(v[size_t(r * 4 + c)]);
        } else if (auto* rotate = daeSafeCast<domRotate>(child)) {
            const auto& v = rotate->getValue();
            bad = !allFinite(v, 4);
            Ogre::Vector3 axis = bad ? Ogre::Vector3::ZERO : vectorAt(v, 0);
            // The quaternion needs a unit axis. A zero axis has no direction to normalise, so such
            // a rotation stays identity. The fourth value is the angle in degrees.
            if (!bad && axis.length() > 0) {
                axis.normalise();
                t = Ogre::Matrix4(Ogre::Quaternion(Ogre::Radian(float(v[3]) * Ogre::Math::fDeg2Rad), axis));
            }
        } else if (auto* scale = daeSafeCast<domScale>(child)) {
            const auto& v = scale->getValue();
            bad = !allFinite(v, 3);
            if (!bad)
                t.makeTransform(Ogre::Vector3::ZERO, vectorAt(v, 0), Ogre::Quaternion::IDENTITY);
        } else if (auto* translate = daeSafeCast<domTranslate>(child)) {
            const auto& v = translate->getValue();
            bad = !allFinite(v, 3);
            if (!bad)
                t.makeTrans(vectorAt(v, 0));
        }
        if (bad) {
            // A transform of no numbers places nothing anywhere.
            Ogre::Matrix4 nan = Ogre::Matrix4::IDENTITY;
            // One NaN is enough: it survives the axis change and the unit scaling, and walkNode's
            // finiteness test then ends the walk. The remaining transforms need not be multiplied
            // in.
            nan[0][0] = std::nanf("");
            return nan;
        }
        // Later elements are multiplied on the right, so they act on a point first. Translate (1,
        // 0, 0) followed by scale 2 moves the point (1, 0, 0) to (3, 0, 0); the reverse order
        // would give (4, 0, 0).
        m = m * t;
    }
    return m;
}

// Follows the root's scene to the visual scene it refers to and walks that scene's top nodes. Null
// means that one link of this chain is missing or does not resolve.
std::shared_ptr<W::Model> CDaeImporter::buildModel() {
    domCOLLADA::domScene* scene = m_root ? m_root->getScene().cast() : nullptr;
    domInstanceWithExtra* instance = scene ? scene->getInstance_visual_scene().cast() : nullptr;
    domVisual_scene* visual = instance ? daeSafeCast<domVisual_scene>(instance->getUrl().getElement().cast()) : nullptr;
    if (!visual)
        return nullptr;
    // These tables are keyed by pointers into the document and name things held by the model being
    // built. An entry kept from an earlier run would hand out material names that the new model
    // does not contain.
    m_convertedMeshes.clear();
    m_objects.clear();
    m_instanceCounts.clear();
    m_materialNames.clear();
    m_recordedLights.clear();
    m_visiting.clear();
    m_model = std::make_shared<W::Model>(
        CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_documentPath)), false);
    for (size_t i = 0; i < visual->getNode_array().getCount(); ++i) {
        domNode* node = visual->getNode_array()[i];
        if (!node)
            continue;
        // The site terrain the program's own export writes is no furniture.
        if (daeElement* technique = m_fromOwnExporter ? ownTechnique(*node) : nullptr)
            if (textOf(technique, "class") == "CPlanarTerrain")
                continue;
        // Top nodes start unmirrored, in the document's unit and at depth 0. When the walk stops
        // early, the model built so far is still returned; m_badNumbers or isCancelled() tells the
        // caller that it is incomplete.
        if (!walkNode(*node, m_model->root(), Ogre::Matrix4::IDENTITY, false, m_unit, 0))
            break;
    }
    return m_model;
}

// Adds one tree node under parent, then its children, instanced nodes, skinned geometries and
// plain geometries, in that order. False ends the whole walk, on cancellation or bad numbers; a
// node that is merely left out returns true so that its siblings are still visited.
bool CDaeImporter::walkNode(domNode& node, const std::shared_ptr<W::ObjectTree>& parent,
                            const Ogre::Matrix4& parentWorld, bool mirrored, float unit, int depth) {
    if (isCancelled())
        return false;
    // A node instanced inside itself, or deeper than any scene needs, is left out.
    if (depth > kMaxNodeDepth || m_visiting.count(&node)) {
        CXLogMessage(0, "%s, node '%s' instanced within itself or too deeply", m_documentPath.c_str(),
                     nameOf(node).c_str());
        return true;
    }
    // The set holds the nodes on the current path, not all nodes seen: two siblings may instance
    // the same node, but a node reached again from within itself is refused. Leave removes the
    // entry on each return below. It is created after the test above, so a refused visit does not
    // erase the entry of the outer one.
    m_visiting.insert(&node);
    struct Leave {
        std::set<const domNode*>& visiting;
        const domNode* node;
        ~Leave() { visiting.erase(node); }
    } leave{m_visiting, &node};

    // A unit in the node's asset replaces the inherited one for this node's own translation and
    // for everything below it. The parameter is a copy, so siblings keep the parent's unit.
    if (daeElement* asset = node.getChild("asset"))
        if (daeElement* u = asset->getChild("unit"))
            unit = unitOf(u->getAttribute("meter"), unit);
    Ogre::Matrix4 local = toZUp(originalTransform(node));
    // Rotation and scale have no unit, so the translation column alone is converted: 250 at a unit
    // of 0.01 becomes 2.5. The vertices get the same unit through the mesh converter's options.
    for (int r = 0; r < 3; ++r)
        local[r][3] *= unit;
    // This comes before the transform reaches the world matrix, the extras or the tree, so no NaN
    // is passed on to them.
    if (!CoreMath::isFinite(local)) {
        m_badNumbers = true;
        return false;
    }
    // Cameras and lights keep the file's own axes in their frame.
    const Ogre::Matrix4 world = parentWorld * local;
    // Multiplying by the axis matrix cancels the inverse on the right of the converted transforms:
    // what remains maps the camera's original axes straight into the Z-up world. Several cameras
    // in one node give one entry. The world matrix was taken before the reflection is removed from
    // local below, so it still shows the node as the file places it.
    if (node.getInstance_camera_array().getCount() > 0)
        m_extras.cameras.emplace_back(node.getAttribute("name"), world * axisMatrix());
    addLight(node, world * axisMatrix());

    // A reflection is taken out of the transform and into the meshes below.
    static const Ogre::Matrix4 flip(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Rule for the stored tree: a node's accumulated transform equals the file's, or the file's
    // times flip while mirrored is set, and no stored local has a negative determinant. Flip is
    // its own inverse, so the flip handed to the meshes restores the true shape. A scale of (-2,
    // 1, 1) is stored as (2, 1, 1) with mirrored set.
    const bool negative = local.determinant() < 0;
    if (mirrored && negative) {
        // The parent's pending flip meets a second reflection and the two cancel. Under a mirrored
        // parent, a scale of (1, -1, 1) is stored as (-1, -1, 1), a half turn, and meshes below
        // are unmirrored again.
        local = flip * local;
        mirrored = false;
    } else if (mirrored) {
        // The left flip undoes the one left over in the parent's transform, and the right one
        // passes it on to the children.
        local = flip * local * flip;
    } else if (negative) {
        local = local * flip;
        mirrored = true;
    }
    auto tree = std::make_shared<W::ObjectTree>();
    tree->transform = local;
    auto leaf = std::make_shared<W::ObjectTree::Leaf>();
    leaf->name = nameOf(node).empty() ? std::string("Node") : nameOf(node);
    // The leaf must be in place before the tree is passed on, because the recursion and
    // addGeometryInstance attach their nodes through parent->leaf.
    tree->setLeaf(leaf);
    parent->leaf->addNode(tree);

    for (size_t i = 0; i < node.getNode_array().getCount(); ++i)
        if (node.getNode_array()[i] && !walkNode(*node.getNode_array()[i], tree, world, mirrored, unit, depth + 1))
            return false;
    // An instanced node is walked afresh for each instance, in this node's frame and unit, and
    // gets tree nodes of its own. Its meshes are still shared through m_objects. References that
    // do not resolve to a node are skipped.
    for (size_t i = 0; i < node.getInstance_node_array().getCount(); ++i) {
        const auto& instance = node.getInstance_node_array()[i];
        domNode* target = instance ? daeSafeCast<domNode>(instance->getUrl().getElement().cast()) : nullptr;
        if (target && !walkNode(*target, tree, world, mirrored, unit, depth + 1))
            return false;
    }
    for (size_t i = 0; i < node.getInstance_controller_array().getCount(); ++i) {
        domInstance_controller* instance = node.getInstance_controller_array()[i];
        domController* controller =
            instance ? daeSafeCast<domController>(instance->getUrl().getElement().cast()) : nullptr;
        // Only the geometry that a skin deforms is taken, as it is modelled, without the pose of
        // its joints. A morph controller, or a skin whose source is not a geometry, adds nothing.
        domSkin* skin = controller ? controller->getSkin().cast() : nullptr;
        domGeometry* geometry = skin ? daeSafeCast<domGeometry>(skin->getSource().getElement().cast()) : nullptr;
        if (geometry)
            addGeometryInstance(*instance, *geometry, false, tree, mirrored, unit);
        // addGeometryInstance returns nothing, so cancellation inside it has to be asked for here.
        if (isCancelled())
            return false;
    }
    for (size_t i = 0; i < node.getInstance_geometry_array().getCount(); ++i) {
        domInstance_geometry* instance = node.getInstance_geometry_array()[i];
        domGeometry* geometry = instance ? daeSafeCast<domGeometry>(instance->getUrl().getElement().cast()) : nullptr;
        if (!geometry)
            continue;
        // The flag is searched at any depth below the geometry, and only the exact text "1" turns
        // it on.
        daeElement* flag = geometry->getDescendant("double_sided");
        addGeometryInstance(*instance, *geometry, flag && flag->getCharData() == "1", tree, mirrored, unit);
        if (isCancelled())
            return false;
    }
    return true;
}

// Looks at the node's first light instance and appends at most one light to the extras. The world
// matrix passed in already carries the axis matrix, so the light keeps the file's own direction
// axes.
void CDaeImporter::addLight(domNode& node, const Ogre::Matrix4& world) {
    if (node.getInstance_light_array().getCount() == 0 || !node.getInstance_light_array()[0])
        return;
    domLight* light = daeSafeCast<domLight>(node.getInstance_light_array()[0]->getUrl().getElement().cast());
    // A light shown by several nodes is one light, at its first node.
    if (!light || m_recordedLights.count(light))
        return;
    daeElement* common = light->getChild("technique_common");
    if (!common)
        return;
    // Fields start at the defaults of CommonLightInfo. Passing a field as its own fallback keeps
    // that default when the document leaves the value out.
    CommonLightInfo info;
    daeElement* kind = nullptr;
    if ((kind = common->getChild("point"))) {
        info.type = 0;
    } else if ((kind = common->getChild("spot"))) {
        info.type = 2;
        info.spotOuterAngle = numberOf(kind, "falloff_angle", info.spotOuterAngle);
        info.spotFalloff = numberOf(kind, "falloff_exponent", info.spotFalloff);
    } else if (!m_fromOwnExporter && (kind = common->getChild("directional"))) {
        // Types are 0 point, 1 directional and 2 spot. When m_fromShadeExporter is set, a
        // directional light becomes a spot with the default cone, and attenuation is then read for
        // it below. When m_fromOwnExporter is set, directional lights are not taken at all.
        info.type = m_fromShadeExporter ? 2 : 1;
    } else {
        // The program's lights stand somewhere; an ambient light, lighting everything alike, has
        // no counterpart among them.
        if (common->getChild("ambient"))
            CXLogMessage(0, "%s, ambient light '%s' left out: the program has no ambient lights",
                         m_documentPath.c_str(), node.getAttribute("name").c_str());
        return;
    }
    info.diffuseColour = colourOf(textOf(kind, "color"));
    // A directional light has no distance to fade over, so attenuation is read for the other two
    // types.
    if (info.type != 1) {
        info.attenuationConstant = numberOf(kind, "constant_attenuation", info.attenuationConstant);
        info.attenuationLinear = numberOf(kind, "linear_attenuation", info.attenuationLinear);
        info.attenuationQuadratic = numberOf(kind, "quadratic_attenuation", info.attenuationQuadratic);
    }
    // Inside the program's own technique a missing number counts as 0 instead of keeping the
    // default; hasProgramAttributes tells readers that these fields were filled from it.
    if (daeElement* own = ownTechnique(*light)) {
        info.hasProgramAttributes = true;
        info.glowMaterialName = textOf(own, "glowName");
        info.glowWidth = numberOf(own, "glowWidth", 0.0f);
        info.glowHeight = numberOf(own, "glowHeight", 0.0f);
        info.specularColour =
            Ogre::ColourValue(numberOf(own, "specularRed", 0.0f), numberOf(own, "specularGreen", 0.0f),
                              numberOf(own, "specularBlue", 0.0f), numberOf(own, "specularAlpha", 0.0f));
        info.luminosity = numberOf(own, "luminosity", 0.0f);
    }
    info.name = node.getAttribute("name");
    info.transform = world;
    // The axis matrix has no translation, so this is the node's world position, with units already
    // applied.
    info.position = world.getTrans();
    // The first layer name decides, and just for documents of the program's own export; otherwise
    // visible keeps its default.
    if (m_fromOwnExporter && node.getLayer().getCount() > 0)
        info.visible = std::string(node.getLayer()[0]) == "visible";
    // Marked only once the light is complete, so a light that was left out above does not count as
    // recorded.
    m_recordedLights.insert(light);
    m_extras.lights.push_back(info);
}

// One material element gives one material in the model, however many instances bind it; later
// calls return the stored name.
std::string CDaeImporter::materialFor(domMaterial& material, bool doubleSided) {
    if (const auto found = m_materialNames.find(&material); found != m_materialNames.end())
        return found->second.first;
    // The document's folder, or the archive's work folder, holds the pictures that may be read.
    CDaeMaterialReader::Context context{m_authoringTool,
                                        {CXFileManager::stringByDeletingLastPathComponent(m_documentPath)}};
    if (!m_workFolder.empty())
        context.allowedFolders.push_back(m_workFolder);
    // Stays empty when the material cannot be read. The empty name is stored as well, so the
    // reading is not tried again, and addGeometryInstance puts "BaseWhite" in its place.
    std::string name;
    if (std::shared_ptr<W::Material> read = CDaeMaterialReader::read(material, context, doubleSided)) {
        // "BaseWhite" is what unbound primitives get in addGeometryInstance, so a document's
        // material of that name is renamed to keep the two apart.
        if (read->name.empty() || read->name == "BaseWhite")
            read->name = "Material";
        name = read->name;
        // The suffix is added to the unchanged base name: a second "Wood" becomes "Wood_1" and a
        // third "Wood_2". The final name is written back before the model takes the material.
        for (int n = 1; m_model->containsMaterial(name); ++n)
            name = read->name + "_" + std::to_string(n);
        read->name = name;
        m_model->addMaterial(read);
    }
    ++m_progressDone;
    m_materialNames[&material] = {name, doubleSided};
    return name;
}

// Works in two stages: the geometry is converted once per mirroring and unit, then a scene object
// is made from it once per material binding. Three nodes showing one geometry with two different
// bindings share one conversion and two objects.
void CDaeImporter::addGeometryInstance(daeElement& instance, domGeometry& geometry, bool doubleSided,
                                       const std::shared_ptr<W::ObjectTree>& node, bool mirrored, float unit) {
    // The symbols of the geometry's primitives and the materials this instance binds them to.
    Binding binding;
    if (daeElement* bind = instance.getChild("bind_material"))
        if (daeElement* common = bind->getChild("technique_common")) {
            const daeTArray<daeElementRef> children = common->getChildren();
            for (size_t i = 0; i < children.getCount(); ++i) {
                auto* im = daeSafeCast<domInstance_material>(children[i].cast());
                domMaterial* material = im ? daeSafeCast<domMaterial>(im->getTarget().getElement().cast()) : nullptr;
                if (material && im->getSymbol())
                    binding[im->getSymbol()] = materialFor(*material, doubleSided);
                if (isCancelled())
                    return;
            }
        }
    // The geometry's own unit takes precedence over the one inherited through the nodes, and it
    // scales only the vertices, not the node's placement.
    if (daeElement* asset = geometry.getChild("asset"))
        if (daeElement* u = asset->getChild("unit"))
            unit = unitOf(u->getAttribute("meter"), unit);
    // Mirroring and unit change the vertices themselves, so they belong to the key; materials do
    // not, and enter with m_objects below.
    const MeshKey key{&geometry, mirrored, unit};
    auto& converted = m_convertedMeshes[key];
    if (!converted) {
        // The entry is filled before the conversion is tried, so a geometry that fails leaves an
        // empty result: it is not tried again, and later instances stop at the empty test below.
        converted = std::make_shared<CDaeMeshConverter::Result>();
        CDaeMeshConverter::Options options;
        options.upAxis = m_upAxis;
        options.mirrored = mirrored;
        options.backFaces = m_importBackFaces;
        options.lines = m_importLines;
        options.unit = unit;
        CDaeMeshInputs inputs;
        const bool found = geometry.getMesh() && inputs.read(*geometry.getMesh(), m_importLines);
        if (!found || !CDaeMeshConverter::convert(inputs, options, *converted, [this] { return isCancelled(); }))
            CXLogMessage(0, "%s, geometry not found", m_documentPath.c_str());
        // Counted on failure too, one for the geometry plus its elements.
        m_progressDone += inputs.elementCount() + 1;
        // The extra 10 keeps the figure below 100 while the scene is still being built: 90 of 90
        // steps report 90.
        updateProgress(m_progressTotal == 0 ? 0
                                            : static_cast<unsigned short>(int(float(m_progressDone) * 100.0f /
                                                                              (float(m_progressTotal) + 10.0f))));
    }
    // A cancelled conversion may have left a partial result, so it must not become an object.
    if (converted->subMeshes.empty() || isCancelled())
        return;
    auto& object = m_objects[{key, binding}];
    if (!object) {
        object = std::make_shared<W::Object>();
        // A primitive without a symbol takes the binding's entry of its place, as files that bind
        // by order expect.
        size_t index = 0;
        object->mesh = CDaeMeshConverter::toSceneMesh(
            *converted,
            [&binding, &index](const std::string& symbol) {
                // The count advances for primitives with a symbol too, so a place is the position
                // among all primitives asked about.
                const size_t place = index++;
                if (!symbol.empty()) {
                    const auto found = binding.find(symbol);
                    return found != binding.end() && !found->second.empty() ? found->second : std::string("BaseWhite");
                }
                if (place < binding.size() && !std::next(binding.begin(), long(place))->second.empty())
                    return std::next(binding.begin(), long(place))->second;
                return std::string("BaseWhite");
            },
            m_mergeSubmeshes);
    }
    // Counted per object, so the same geometry with another binding is counted apart. The raw
    // pointer stays valid as long as m_objects holds the object.
    ++m_instanceCounts[object.get()];
    // The geometry gets a tree node of its own below the instancing node, so several geometries
    // and child nodes can stand side by side; the leaf shares the object with the other instances.
    auto child = std::make_shared<W::ObjectTree>();
    auto leaf = std::make_shared<W::ObjectTree::Leaf>();
    const std::string name = nameOf(geometry);
    leaf->name = name.empty() ? std::string("Geometry") : name;
    leaf->setContent(object);
    child->setLeaf(leaf);
    node->leaf->addNode(child);
}

} // namespace zelkcore

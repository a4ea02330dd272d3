// The home file's pieces of furniture, lamps, groups, doors and windows: each an OBJ model of the
// archive, read by the OBJ importer, then placed, sized, turned and given its materials.
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImportingFilesNavigator.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CCentering.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Plugins/Obj/CWavefrontObjImporter.h"
#include "Plugins/SH3D/SH3DXml.h"

#include <OgreMatrix4.h>

#include <cmath>
#include <cstdio>

namespace zelkcore {

using namespace sh3dxml;

namespace {

// Turns the furniture, light, group, door and window elements of a home into products of the
// project. parseFurnitures hands each element to its reader; a null group means the top level,
// where a piece counts as a step and joins through a project command, while inside a group it is
// added to its parent directly. importModelProduct loads the OBJ model or clones it from the cache
// and gives it its materials, and placement comes after, since scales are measured on the loaded
// model. For a door or window the model is just the source of an opening, which is then snapped
// into a host.
CRepresentItem3D* modelItemOf(CProduct* product) {
    CRepresentation* model = product ? product->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    if (!model)
        return nullptr;
    // Empty entries and items of other kinds are passed over; the type check is what makes the
    // static_cast below valid.
    for (const auto& item : model->getItems())
        if (item && item->getRepresentType() == ERIT_Mesh3D)
            return static_cast<CRepresentItem3D*>(item.get());
    return nullptr;
}

// Gives -1 for a character that is no hex digit, so callers must test the sign before using the
// result; both letter cases are read.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Opening a document gives a piece without a sort height its height; a piece just read from the
// home gets it the same way, so that the home saved now saves the same after it is opened again.
void settleSortHeight(CProduct* product) {
    // The cast gives null for a null product and for one that is not furniture, and both are left
    // alone; a sort height already set is kept.
    if (auto* piece = dynamic_cast<CFurniture*>(product); piece && piece->getSortHeight() == 0.0f)
        piece->setSortHeight(piece->getHeight());
}

} // namespace

// Copies the text and replaces percent escapes byte by byte, so "a%20b" becomes "a b". A percent
// sign with fewer than two characters after it, or with no hex digit right after it, stays as it
// is, and a plus sign is not turned into a space.
std::string CSweetHome3DImporter::urlDecode(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0) {
                // As a hex scan reads it: one digit is enough.
                decoded += char(low >= 0 ? high * 16 + low : high);
                // Both characters after the percent sign are used up even when just the first was
                // a digit: "%4g" gives the single byte 4 and the g is dropped.
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// Reads nine numbers parted by white space, row by row, and accepts them only as a pure rotation.
// The matrix is written at the very end, so a caller's default survives a false return. Text after
// the ninth number is not looked at.
bool CSweetHome3DImporter::parseRotationMatrixFromXmlString(const std::string& text, Ogre::Matrix3& matrix) {
    // Nine one-digit numbers with eight separators make 17 characters, so anything shorter cannot
    // hold a matrix.
    if (text.size() < 17)
        return false;
    float v[9];
    const char* cursor = text.c_str();
    for (float& value : v) {
        while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r')
            ++cursor;
        const char* end = cursor;
        while (*end && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r')
            ++end;
        double parsed = 0.0;
        // The limit on the size keeps the products below finite: three squares of 1e6 add up to
        // 3e12, far inside the range of a float.
        if (!parseNumber(cursor, end, parsed) || std::fabs(parsed) > 1e6)
            return false;
        value = float(parsed);
        cursor = end;
    }
    const Ogre::Matrix3 read(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    // Only a turn: its rows of unit length and square to each other, not a mirror. Anything else
    // would skew the model and cannot be taken apart into a placement.
    const Ogre::Matrix3 square = read * read.Transpose();
    // For a rotation, the matrix times its transpose is the identity: 1 on the diagonal, 0
    // elsewhere. The tolerance of 0.001 lets through values that were rounded when written as
    // text.
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column)
            if (std::fabs(square[row][column] - (row == column ? 1.0f : 0.0f)) > 1e-3f)
                return false;
    // A mirror passes the test above as well, but its determinant is -1 instead of 1.
    if (read.Determinant() < 0.0f)
        return false;
    matrix = read;
    return true;
}

// Gives the factor that brings a model's extent to the wanted size: a size of 0.9 over an extent
// of 1.8 gives 0.5. A zero, infinite or NaN value on either side gives 1, so a flat or unbounded
// model keeps its own measure on that axis instead of getting a scale of zero or infinity.
float CSweetHome3DImporter::sizeScale(float size, float extent) {
    if (!std::isfinite(size) || !std::isfinite(extent) || size == 0.0f || extent == 0.0f)
        return 1.0f;
    return size / extent;
}

// Reads the direct children in file order, and through parseFurnitureGroupElem comes back here for
// nested groups. The readers' results are ignored on purpose of the flow: one unreadable piece is
// skipped and the rest still load, so false means cancelled and nothing else.
bool CSweetHome3DImporter::parseFurnitures(const TiXmlElement* parent, CSpatialStructure* group) {
    for (const TiXmlElement* element = parent->FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (isCancelled())
            return false;
        const std::string name = element->ValueStr();
        if (name == "furnitureGroup")
            parseFurnitureGroupElem(element, group);
        else if (name == "pieceOfFurniture")
            parseFurnitureElem(element, group, false);
        else if (name == "light")
            parseFurnitureElem(element, group, true);
        else if (name == "doorOrWindow" && group)
            parseDoorOrWindowElem(element, group);
    }
    return !isCancelled();
}

// Reads the doors and windows directly under the root, the ones parseFurnitures passes over when
// it has no group. Each is snapped into a host panel at the end of its reading, so the possible
// hosts should be in the project before this is called.
bool CSweetHome3DImporter::parseDoorsAndWindows(const TiXmlElement* root) {
    for (const TiXmlElement* element = root->FirstChildElement("doorOrWindow"); element;
         element = element->NextSiblingElement("doorOrWindow")) {
        if (isCancelled())
            return false;
        parseDoorOrWindowElem(element, nullptr);
    }
    return !isCancelled();
}

// Gives a product of the element's model with its materials, name and plan icon, but not yet
// placed or added to its parent. Null means no owner, an entry that is not listed, or a model that
// could not be imported. The importer is handed back as well, because it still knows the model's
// material names.
CObjPointer<CProduct> CSweetHome3DImporter::importModelProduct(const TiXmlElement* element, CSpatialStructure* owner,
                                                               short centering,
                                                               std::shared_ptr<CBaseImporter>& importer) {
    // A piece inside a group belongs to that group; otherwise its level attribute decides the
    // owner.
    if (!owner)
        owner = getOwnerByLevelID(text(element, "level"));
    // The entry is decoded first, because the list check, the cache key and the path on disk all
    // have to use the same spelling.
    const std::string entry = urlDecode(text(element, "model"));
    if (!owner || !isListedEntry(entry))
        return nullptr;
    // Centering is part of the key because it changes the imported result: one model used for a
    // piece (4) and for a window (7) needs two cache entries.
    const std::string key = std::to_string(centering) + ":" + entry;
    CObjPointer<CProduct> product;
    const auto cached = m_modelCache.find(key);
    if (cached != m_modelCache.end()) {
        importer = m_importerCache[key];
        // A failed import is cached as a null product, so a broken model used by fifty pieces is
        // tried once and not fifty times.
        product = cached->second ? cached->second->clone() : nullptr;
        // The cached copy comes from the first piece that used the model, which may stand on
        // another level or in another group.
        if (product && product->getParent() != owner)
            product->setParent(owner);
    } else {
        importer = CBaseImporter::createObjImporter(
            CXFileManager::stringByAppendingPathComponent(m_tempFolder, entry), false, 0, false, 1, "1");
        if (!importer)
            return nullptr;
        importer->setCreateQLMaterials(false);
        // A home's model whose material file or texture is missing goes without: the import does
        // not stop to ask for a folder for each of its models.
        importer->navigator().setAskUser(false);
        // The submesh names and material records are asked for after the import, and again for
        // later clones, so the importer must keep what it read from the file.
        if (auto* obj = dynamic_cast<CWavefrontObjImporter*>(importer.get()))
            obj->setForgetsFileAfterImport(false);
        importer->setMeshCentering(centering);
        CBaseImporterExtras extras;
        product = importer->importNative(owner, extras);
        // The cache gets a clone taken before materials, name and placement are applied; storing
        // the product itself would pass this piece's look on to the next one with the same model.
        m_modelCache[key] = product ? product->clone() : nullptr;
        m_importerCache[key] = importer;
    }
    if (!product)
        return nullptr;
    // Runs for clones too, since two pieces can share a model and differ in colours.
    parseAndUpdateElementMaterials(element, product, importer);
    const std::string name = text(element, "name");
    if (!name.empty())
        product->setCustomName(name);
    // Shown whatever the file says: a hidden piece would be lost to the user in the plan.
    product->setVisible(true);
    const std::string icon = getTextureFileName(text(element, "planIcon"));
    if (!icon.empty()) {
        const std::string resource = CResourceLocator::importResourceFile(icon, 2);
        if (!resource.empty())
            m_project->getCommands(false)->changeProduct2DRepresentation(product, resource);
    }
    return product;
}

// Turns the model inside the product, apart from the product's own orientation in the plan.
// Returns false and leaves the item untouched when the element asks for no turn, when there is no
// mesh item, or when the item's scale cannot be used.
bool CSweetHome3DImporter::updateProductRotations(const TiXmlElement* element, const CObjPointer<CProduct>& product) {
    Ogre::Matrix3 rotation = Ogre::Matrix3::IDENTITY;
    bool rotated = parseRotationMatrixFromXmlString(text(element, "modelRotation"), rotation);
    double pitch = 0.0, roll = 0.0;
    const Read pitchRead = number(element, "pitch", pitch);
    const Read rollRead = number(element, "roll", roll);
    // If either angle is present, the pair replaces the matrix of modelRotation instead of adding
    // to it; the angle that is missing counts as 0.
    if (pitchRead == Read::Ok || rollRead == Read::Ok) {
        rotation.FromEulerAnglesXYZ(Ogre::Radian(float(-pitch)), Ogre::Radian(0.0f), Ogre::Radian(float(-roll)));
        rotated = true;
    }
    if (!rotated)
        return false;
    CRepresentItem3D* item = modelItemOf(product.get());
    if (!item)
        return false;
    const Ogre::Vector3& itemScale = item->getScale();
    // A zero or non-finite scale would make a matrix that cannot be taken apart again into
    // position, orientation and scale.
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(itemScale[axis]) || itemScale[axis] == 0.0f)
            return false;
    Ogre::Matrix4 base;
    base.makeTransform(Ogre::Vector3::ZERO, item->getScale(), item->getOrientation());
    // The rotation stands on the right, so it acts on the mesh first and the item's own scale and
    // orientation follow.
    const Ogre::Matrix4 combined = base * Ogre::Matrix4(rotation);
    Ogre::Vector3 position, scale;
    Ogre::Quaternion orientation;
    Ogre::Affine3(combined).decomposition(position, scale, orientation);
    if (const Ogre::MeshPtr mesh = item->get3DMesh()) {
        const Ogre::AxisAlignedBox box = CMeshUtils::calculateMesh3DBound(combined, mesh.get());
        // Turning moves the bounds, so the item is centred anew on the turned box. The 4 is the
        // same centering that parseFurnitureElem asks of the importer and has to stay equal to it,
        // or turned and unturned pieces would sit differently.
        if (box.isFinite())
            position = -CCentering(4, box.getMinimum(), box.getMaximum()).getPoint();
    }
    item->setPlacement(position, orientation, scale);
    return true;
}

// Sets where the piece stands, how it is turned and its scale. The inner turn comes first, because
// the scale is worked out from the bounds of the turned model: a tall model laid on its side has a
// different height to fit.
void CSweetHome3DImporter::setProductPlacement(const TiXmlElement* element, const CObjPointer<CProduct>& product) {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    extractElementPosition(element, position, true);
    extractElementOrientation(element, orientation);
    updateProductRotations(element, product);
    // The item's placement may just have changed, so the model is invalidated before its bounds
    // are asked for.
    product->invalidateModel();
    Ogre::Vector3 size = Ogre::Vector3::ZERO;
    extractElementSize(element, size);
    const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
    // An infinite or null box becomes an infinite or zero extent, and sizeScale answers both with
    // 1. A plain getSize is thus called on finite boxes only.
    const Ogre::Vector3 extent = box.isFinite() ? box.getSize() : box.isInfinite() ? Ogre::Vector3(INFINITY)
                                                                                     : Ogre::Vector3::ZERO;
    Ogre::Vector3 scale(1, 1, 1);
    for (int axis = 0; axis < 3; ++axis)
        scale[axis] = sizeScale(size[axis], extent[axis]);
    product->setPlacementData(CPlacement(position, orientation, scale));
    // Mirroring comes after the placement is set, since setting it afterwards would replace the
    // placement that the flip works on.
    if (flag(element, "modelMirrored", false))
        product->flipX();
    product->setStateFlags(CProduct::SF_2DBoundInvalid | CProduct::SF_Representation2DBoundsInvalid);
    product->invalidate2DBoundBox();
}

// Reads a piece or a lamp: checks its attributes, imports the model, places it, adds the light
// sources and joins it to its parent. False means the piece was not added.
bool CSweetHome3DImporter::parseFurnitureElem(const TiXmlElement* element, CSpatialStructure* group, bool light) {
    // Asked before the return of the counting pass, so both passes go through it for the same
    // elements. Children of a group do not ask, as the whole group is one step.
    if (!group && needCancelForNewStep())
        return false;
    if (m_countingPass)
        return true;
    Ogre::Vector3 check = Ogre::Vector3::ZERO;
    // Checked before the model is imported, so that a piece without a usable position or size
    // costs no import. The values themselves are dropped; setProductPlacement reads them again.
    if (!extractElementPosition(element, check, true) || !extractElementSize(element, check))
        return false;
    std::shared_ptr<CBaseImporter> importer;
    CObjPointer<CProduct> product = importModelProduct(element, group, 4, importer);
    if (!product)
        return false;
    // A piece without a plan icon of its own shows its model's top view, as imported models do.
    if (getTextureFileName(text(element, "planIcon")).empty())
        m_project->getCommands(false)->setProduct2DRepresentationType(product.get(), PLAN_VIEW,
                                                                      m_project->getUseAutoRepresentations() ? 3 : 2);
    setProductPlacement(element, product);
    if (light) {
        // A missing or unreadable power leaves 1.
        double power = 1.0;
        number(element, "power", power);
        for (const TiXmlElement* source = element->FirstChildElement("lightSource"); source;
             source = source->NextSiblingElement("lightSource"))
            setupLight(source, product, float(power));
        if (product->isKindOf(ECI_Element))
            static_cast<CElement*>(product.get())->setCastShadows(false);
        product->invalidateModel();
    }
    // The parent was given by importModelProduct, from the group or from the level.
    CSpatialStructure* parent = product->getParent();
    if (!parent)
        return false;
    // Pieces of a group are added without a command of their own; the outermost group is added by
    // one command together with them.
    if (group) {
        parent->addProduct(product.get());
        settleSortHeight(product.get());
        return true;
    }
    const bool added = m_project->getCommands(true)->addProductToSpatialStructure(product.get(), parent, true);
    settleSortHeight(product.get());
    return added;
}

// Adds one point light to the lamp. A source that lacks a coordinate or a colour attribute is
// skipped, while a colour that is there but cannot be read gives white light.
void CSweetHome3DImporter::setupLight(const TiXmlElement* source, const CObjPointer<CProduct>& product, float power) {
    CLightOwner* owner = product ? product->asLightOwner() : nullptr;
    double x = 0, y = 0, z = 0;
    if (!owner || number(source, "x", x) != Read::Ok || number(source, "y", y) != Read::Ok ||
        number(source, "z", z) != Read::Ok || !has(source, "color"))
        return;
    const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
    if (!box.isFinite())
        return;
    // The light source's coordinates and diameter are fractions of this box, which is the model's
    // size before the product's scale, the same one setProductPlacement divides by.
    const Ogre::Vector3 e = box.getSize();
    CXSize size(0.25f, 0.25f);
    double diameter = 0.0;
    // Both sides come from the box's width: a diameter of 0.1 on a width of 0.4 gives 2 * 0.1 *
    // 0.4 = 0.08. Without a diameter the size stays 0.25.
    if (number(source, "diameter", diameter) == Read::Ok)
        size = CXSize(float(2.0 * diameter * e.x), float(2.0 * diameter * e.x));
    Ogre::ColourValue colour(1, 1, 1, 1);
    if (!parseColorFromXmlString(text(source, "color"), colour))
        colour = Ogre::ColourValue(1, 1, 1, 1);
    colour.a = 1.0f;
    CLight* light = owner->createAddLight(size, false);
    if (!light)
        return;
    // Across and along, the fractions count from the edge while the origin is in the middle; in
    // height both start at the bottom. With a width of 0.4, x = 0.75 gives 0.3 - 0.2 = 0.1.
    Ogre::Vector3 position(float(x) * e.x - e.x / 2.0f, float(y) * e.y - e.y / 2.0f, float(z) * e.z);
    // Takes the position from the product's space into the item's own, undoing the placement that
    // the item adds, including the turn made by updateProductRotations.
    if (CRepresentItem3D* item = modelItemOf(product.get()))
        position = item->getItemTransform().inverse() * position;
    light->setType(CLight::ELT_Point);
    light->setBBSMatName("fx/LightMaterial");
    light->setPosition(position);
    const CXColor tint(colour.r, colour.g, colour.b, 1.0f);
    light->setDiffuseColour(tint);
    light->setSpecularColour(tint);
    // Brightness grows exponentially with power: 0.5 gives exp(0) = 1, 1 gives exp(1.75), about
    // 5.75, and 0 still gives about 0.17.
    light->setLuminosity(std::exp(power * 3.5f - 1.75f));
    light->setAttenuationAndUpdateRange(0.0f, 1.0f, 0.0f);
}

// Builds the group, fills it through parseFurnitures and then adds it to its owner. A group that
// ends up with no products is dropped and still counts as success.
bool CSweetHome3DImporter::parseFurnitureGroupElem(const TiXmlElement* element, CSpatialStructure* group) {
    if (!group && needCancelForNewStep())
        return false;
    // Returns before the children are visited, so a group counts as one step however many pieces
    // it holds.
    if (m_countingPass)
        return true;
    CSpatialStructure* owner = group ? group : getOwnerByLevelID(text(element, "level"));
    if (!owner)
        return false;
    CObjPointer<CGroup> made = CGroup::create(owner);
    if (!made)
        return false;
    // The children place themselves by their own attributes; the group joins its owner only when
    // some of them were read.
    parseFurnitures(element, made.get());
    if (made->getProducts().empty())
        return true;
    const std::string name = text(element, "name");
    if (!name.empty())
        made->setCustomName(name);
    made->setVisible(true);
    // A nested group joins its outer group directly, and the outermost one takes the whole tree
    // into the project with one command.
    if (group) {
        owner->addProduct(made.get());
        return true;
    }
    return m_project->getCommands(true)->addProductToSpatialStructure(made.get(), owner, true);
}

// Sizes the opening and moves it from the centre point given in the home file to the corner the
// opening is placed by. The order matters: the corner is worked out from the placement after
// turning and mirroring.
void CSweetHome3DImporter::setOpeningPlacement(const TiXmlElement* element, const CObjPointer<CSlabOpening>& opening) {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    extractElementPosition(element, position, true);
    extractElementOrientation(element, orientation);
    // The opening's present measures are the starting values for what extractElementSize fills in.
    Ogre::Vector3 size(opening->getWidth(), opening->getDepth(), opening->getHeight());
    extractElementSize(element, size);
    double fraction = 1.0;
    if (number(element, "wallThickness", fraction) != Read::Ok)
        fraction = 1.0;
    // The wall part is a fraction of the piece's depth: a depth of 0.4 with wallThickness 0.5 cuts
    // 0.2 into the wall, while the fillings keep the full 0.4.
    const float thickness = float(fraction) * size.y;
    opening->setThickness(thickness);
    for (const auto& filling : opening->getFillings())
        if (filling)
            filling->setThickness(size.y);
    opening->_setWidth(size.x);
    opening->_setHeight(size.z);
    opening->setPlacementData(CPlacement(position, orientation, opening->getScale()));
    if (flag(element, "modelMirrored", false))
        opening->flipX();
    // Half the width back along the opening, and half the difference between depth and cut across
    // it. For a width of 0.9, a depth of 0.4 and a cut of 0.2 the local offset is (-0.45, 0.1, 0).
    const Ogre::Vector3 corner =
        opening->getPlacement().LVtoGV(Ogre::Vector3(-size.x / 2.0f, -(thickness - size.y) / 2.0f, 0.0f));
    // Direction and scale are read back from the opening, so that a flip made above is kept.
    opening->setPlacementData(CPlacement(corner, opening->getDirection(), opening->getScale()));
}

// Imports the model, builds an opening with a filling from its mesh, and inserts that into a host.
// The model product itself is never added to the project; it supplies the mesh, the parent, the
// name and what makeSameAs takes over.
bool CSweetHome3DImporter::parseDoorOrWindowElem(const TiXmlElement* element, CSpatialStructure* group) {
    if (!group && needCancelForNewStep())
        return false;
    if (m_countingPass)
        return true;
    Ogre::Vector3 check = Ogre::Vector3::ZERO;
    if (!extractElementPosition(element, check, true) || !extractElementSize(element, check))
        return false;
    std::shared_ptr<CBaseImporter> importer;
    CObjPointer<CProduct> model = importModelProduct(element, group, 7, importer);
    if (!model)
        return false;
    CRepresentItem3D* item = modelItemOf(model.get());
    const Ogre::MeshPtr mesh = item ? item->get3DMesh() : Ogre::MeshPtr();
    // The filling is created from the mesh's name, so a mesh without one cannot be used.
    if (!mesh || mesh->getName().empty())
        return false;
    // A sash child is what tells a door from a window here; the element name is the same for both.
    const bool door = element->FirstChildElement("sash") != nullptr;
    const CPlacement itemPlacement(item->getPosition(), item->getOrientation(), item->getScale());
    CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
        model->getParent(), door ? ECI_Door : ECI_Window, mesh->getName(), itemPlacement,
        door ? "shared_door_1.svg" : "shared_win_rect.svg", m_planScale, true);
    if (!opening || opening->getFillings().empty())
        return false;
    opening->makeSameAs(model.get(), false);
    // A plain pointer into the opening's list of fillings, valid as long as the opening keeps that
    // filling.
    COpenFilling* filling = opening->getFillings().front().get();
    filling->setPlanView2DFlips(48u);
    opening->setCustomName(model->getCustomName());
    setOpeningPlacement(element, opening);
    CSpatialStructure* parent = model->getParent();
    if (group)
        parent->addProduct(opening.get());
    else
        m_project->getCommands(true)->addProductToSpatialStructure(opening.get(), parent, true);
    // The wall distance and the split ratio belong to openings in walls, and the kind check is
    // what allows the cast to COpening.
    if (opening->isKindOf(ECI_Opening)) {
        auto* wallOpening = static_cast<COpening*>(opening.get());
        double distance = 0.0;
        if (number(element, "wallDistance", distance) == Read::Ok && distance != 0.0) {
            if (CRepresentItem3D* fillingItem = modelItemOf(filling)) {
                const Ogre::AxisAlignedBox box = fillingItem->get3DBounds();
                if (box.isFinite()) {
                    // The distance is a fraction of the filling's depth: a depth of 0.2 with
                    // wallDistance 0.25 gives 0.05. The filling's item moves by that along its own
                    // y axis and the opening moves back by it along its own.
                    const float d = box.getSize().y * float(distance);
                    fillingItem->setPlacement(fillingItem->getPosition() +
                                                  fillingItem->getOrientation() * Ogre::Vector3(0, d, 0),
                                              fillingItem->getOrientation(), fillingItem->getScale());
                    opening->setPlacementData(CPlacement(opening->getPlacement().LVtoGV(Ogre::Vector3(0, -d, 0)),
                                                         opening->getDirection(), opening->getScale()));
                }
            }
        }
        wallOpening->setThicknessSplitRatio(0.0f);
        wallOpening->invalidateModel();
        wallOpening->updateFillingsPlacement();
    }
    // Comes last of the placing steps, since the snap starts from the opening's final placement;
    // it also runs for openings inside a group.
    m_project->getCommands(true)->snapAndInsertPanelIntoHost(CObjPointer<CPanel>(opening.get()), false);
    if (door)
        filling->setOpenedOrTransparent(true);
    settleSortHeight(filling);
    return !isCancelled();
}

} // namespace zelkcore

/*
 * Turns a project's model into the items of two trees, one of products and one of materials, and
 * carries edits made on those items back to the model. An item pairs a product with a kind, and
 * the kind decides how the product is read: as a root, a plain product, a made-up group, a movie
 * node or a material entry. Children are derived from the model when asked for, with one cached
 * listing to make access by index cheap. Names, visibility, locks and materials are changed
 * through the CCommands of the product's project, so an item that leads to no project is left
 * unchanged. Expansion is view state and is written directly, either to product flags or to a
 * process-wide array.
 */
#include "Core/Model/Project/CProjectTreeHelper.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace zelkcore {

namespace {

// More slots than the list's entries can number are not listed.
constexpr unsigned kMaxMaterialEntries = 65536;

// Values for an item's m_kind. Kinds 3 and 8 hold a spatial structure as their product and stand
// for a filtered part of its auxiliary products, so the same product can appear in several items
// that differ in kind alone.
constexpr int32_t kRoot = 0;
constexpr int32_t kProduct = 1;
constexpr int32_t kAuxiliaryGroup = 3;
constexpr int32_t kSunOrMoon = 4;
// The four kinds from here to kElevationAuxiliaryGroup, 5 to 8, must stay consecutive: setExpanded
// and isExpanded subtract kPredefinedCameras from them to get an index 0 to 3 into
// g_expandedGroups.
constexpr int32_t kPredefinedCameras = 5;
constexpr int32_t kUserCameras = 6;
constexpr int32_t kMovieTracks = 7;
constexpr int32_t kElevationAuxiliaryGroup = 8;
constexpr int32_t kLight = 0x10000;
// Upper 16 bits of the kind of a movie track's node; the lower 16 bits hold the node number. A
// kind of 0x20003 therefore means node 3 of the track in m_product.
constexpr uint32_t kMovieNodeHigh = 2;

// Null counts as no match, so callers can follow a successful test with a static_cast and need no
// null check of their own.
bool isOf(const CProduct* product, EClassIdentification id) { return product && product->isKindOf(id); }

// A default name: the localised text of a fixed key, looked up once per process.
const std::string& localized(const char* key) {
    // References to map elements survive later insertions, which is what allows returning one
    // here. A container that moves its elements would leave earlier callers with dangling names.
    static std::map<std::string, std::string> names;
    auto found = names.find(key);
    if (found == names.end())
        found = names.emplace(key, CXLocalizedString(key)).first;
    return found->second;
}

// The expansion states of the groups that belong to no product, kept for the process only.
bool g_expandedGroups[4] = {false, false, false, false};

// Gives null for a product that is not a slab opening, for one without fillings and for one whose
// first entry is null, so callers can use the result as a yes or no answer.
const COpenFilling* firstFilling(const CProduct* product) {
    if (!isOf(product, ECI_SlabOpening))
        return nullptr;
    const auto& fillings = static_cast<const CSlabOpening*>(product)->getFillings();
    return fillings.empty() ? nullptr : fillings.front().get();
}

// Auxiliary products of the "Auxiliary Objects" group: those not drawn in the elevation view,
// without the temporary dimensions of an operation and the predefined cameras.
bool isOperationDimension(const CProduct* product) {
    return isOf(product, ECI_Measurement) && (product->getOptionFlags() & CMeasurement::OF_OperationDimension) != 0;
}

// The camera test compares the exact class id, so products with the id ECI_UserCamera are still
// listed while those with ECI_Camera are not.
bool listedInAuxiliaryGroup(const CProduct* product) {
    return product && !product->isProductDrawingInEV() && !isOperationDimension(product) &&
           product->getClassId() != ECI_Camera;
}

// This and listedInAuxiliaryGroup split on isProductDrawingInEV, so a product can't be in both
// groups. Operation dimensions are in neither.
bool listedInElevationGroup(const CProduct* product) {
    return product && product->isProductDrawingInEV() && !isOperationDimension(product);
}

// Keeps the order of the structure's own list, unlike the ordinary products, which are listed last
// first. The predicate receives the plain pointer and has to accept null.
template <class Keep>
void appendAuxiliaries(const CSpatialStructure* structure, std::vector<CProjectTreeItem>& out, Keep keep) {
    for (const CObjPointer<CProduct>& product : structure->getAuxiliaryProducts())
        if (keep(product.get()))
            out.emplace_back(product, kProduct);
}

// Must be called with the same predicate as appendAuxiliaries uses for the group: that is what
// guarantees that a group item is offered exactly when it would have children.
template <class Keep> bool hasAuxiliary(const CSpatialStructure* structure, Keep keep) {
    const auto& products = structure->getAuxiliaryProducts();
    return std::any_of(products.begin(), products.end(), [&](const CObjPointer<CProduct>& p) { return keep(p.get()); });
}

// The product of a child judged for a group's lock: its outermost enclosing group.
const CProduct* outermostGroupOf(const CProduct* product) {
    // Climbs while the parent is a group and stops at the first parent that is not. A product in
    // group A, itself in group B on a storey, gives B; a product outside any group gives itself.
    // The argument must not be null.
    const CProduct* outer = product;
    for (const CSpatialStructure* parent = product->getParent(); parent && parent->isKindOf(ECI_Group);
         parent = parent->getParent())
        outer = parent;
    return outer;
}

// Null means that there is nothing to change the product through, and the setters answer it with
// false.
CCommands* commandsOf(const CProduct* product) {
    CProject* project = product ? product->getProject() : nullptr;
    return project ? project->getCommands(true) : nullptr;
}

bool passesMaterialFilter(const CProduct* product) {
    if (!product)
        return false;
    // Structures pass as containers, whatever they hold; getMaterialChildren applies this filter
    // again to their products when they are opened.
    if (product->isKindOf(ECI_SpatialStructure))
        return true;
    if (!product->isKindOf(ECI_Element))
        return false;
    // A filling or moulding steps back when its owner is selected, because getMaterialChildren
    // also lists entries of nested elements below their owner. With both selected, the same
    // entries could otherwise show up twice.
    if (product->isKindOf(ECI_OpenFilling) || product->isKindOf(ECI_Moulding)) {
        const CProduct* owner = CProjectTreeHelper::getNestingOwner(product);
        if (owner && owner->hasStateFlags(CProduct::SF_Selected))
            return false;
    }
    return true;
}

// The product must be a CElement, as the cast is unchecked. The loop runs over positions in the
// element's table, but an entry stores the virtual slot found there, so the order of rows and the
// numbers they carry may differ.
void appendMaterialEntries(const CProduct* product, std::vector<CProjectTreeItem>& children) {
    const auto* element = static_cast<const CElement*>(product);
    const unsigned count = std::min(element->getVirtualMaterialNamesCount(), kMaxMaterialEntries);
    // Items hold a non-const product, hence the cast; nothing is modified here.
    const CObjPointer<CProduct> pointer(const_cast<CProduct*>(product));
    for (unsigned table = 0; table < count; ++table) {
        const unsigned slot = element->getVirtualMaterialIndexFromTableIndex(table);
        // The slot is packed into the kind as an offset, so slot 5 becomes kMaterialEntry + 5 and
        // getMaterialIndex reads it back. A slot at or above the limit would run into the range of
        // other kinds, so it is left out, as are slots the element reports as not visible.
        if (slot < kMaxMaterialEntries && element->isVirtualMaterialVisible(slot))
            children.emplace_back(pointer, int32_t(CProjectTreeItem::kMaterialEntry + slot));
    }
}

// Appends without clearing the output. Slab openings yield their fillings and walls their
// mouldings, null entries skipped; other products, and null, yield nothing. getNestingOwner is the
// way back from such an element.
void nestedElementsOf(const CProduct* product, std::vector<CObjPointer<CProduct>>& out) {
    if (isOf(product, ECI_SlabOpening)) {
        for (const auto& filling : static_cast<const CSlabOpening*>(product)->getFillings())
            if (filling)
                out.emplace_back(filling.get());
    } else if (isOf(product, ECI_Wall)) {
        for (const auto& moulding : static_cast<const CWall*>(product)->getMouldings())
            if (moulding)
                out.emplace_back(moulding.get());
    }
}

} // namespace

// --- Product tree ---

namespace {

// The tree view asks for the children of an item one index at a time. The products part of the
// last structure listed is kept with a copy of the structure's list it came from; a listing is
// reused only while that list is still the same, so every answer stays the model's.
struct ProductsListing {
    // The pointers kept here own nothing. The stored structure is just compared by address, and
    // the entries of source are followed only in rebuild, right after they were read from the live
    // list.
    const CSpatialStructure* structure = nullptr;
    bool siteAsChild = false;
    std::vector<const CProduct*> source;
    // Positions in the structure's list, last first, of the products the listing shows.
    std::vector<uint32_t> shown;

    // The size test has to come before the memory comparison, since it ensures that both arrays
    // hold the number of bytes compared. The flag is part of the key because the same structure
    // shows different children with and without its buildings.
    bool matches(const CSpatialStructure* s, bool site) const {
        const auto& products = s->getProducts();
        if (s != structure || site != siteAsChild || products.size() != source.size())
            return false;
        // A counted pointer is the plain pointer alone, so the lists compare as memory.
        static_assert(sizeof(CObjPointer<CProduct>) == sizeof(const CProduct*));
        // The data pointer of an empty vector may be null, which memcmp must not be given even for
        // zero bytes. Two empty lists count as equal.
        return products.empty() || std::memcmp(products.data(), source.data(), products.size() * sizeof(source[0])) == 0;
    }
    // Replaces the whole listing. For products A, slab, C, with slab being an ECI_BuildingSlab,
    // source gets all three and shown gets 2, 0: positions in the model's list, so getChildAt can
    // fetch the counted pointer from there.
    void rebuild(const CSpatialStructure* s, bool site) {
        structure = s;
        siteAsChild = site;
        const auto& products = s->getProducts();
        source.resize(products.size());
        shown.clear();
        for (size_t i = 0; i < products.size(); ++i)
            source[i] = products[i].get();
        // The counter is unsigned, so it is tested before it is decremented: the body sees size -
        // 1 down to 0, and an empty list never enters it.
        for (size_t i = products.size(); i-- > 0;) {
            const CProduct* child = source[i];
            // This filter and the reversed order must stay the same as in getChildren, or access
            // by index would disagree with the full list. Buildings are left out below a site
            // shown as a child, because that site itself hangs below a building and the tree would
            // otherwise nest without end.
            if (!child || child->isKindOf(ECI_BuildingSlab) || (site && child->isKindOf(ECI_Building)))
                continue;
            shown.push_back(uint32_t(i));
        }
    }
};

// There is one listing for the whole process, and a call for another structure overwrites it. Use
// the returned reference before asking for a different structure.
ProductsListing& productsListing(const CSpatialStructure* structure, bool siteAsChild) {
    static ProductsListing listing;
    if (!listing.matches(structure, siteAsChild))
        listing.rebuild(structure, siteAsChild);
    return listing;
}

// A structure's children after its products: its groups, and the site below a building.
void appendStructureTail(CProduct* product, const CSpatialStructure* structure, std::vector<CProjectTreeItem>& out) {
    // The group items carry the structure itself as their product and are told apart by kind. At
    // most three entries are added, in a fixed order: auxiliary group, elevation group, site.
    const CObjPointer<CProduct> self(product);
    if (hasAuxiliary(structure, listedInAuxiliaryGroup))
        out.emplace_back(self, kAuxiliaryGroup);
    if (hasAuxiliary(structure, listedInElevationGroup))
        out.emplace_back(self, kElevationAuxiliaryGroup);
    // The site is put below its building as a plain product, which reverses their relation in the
    // model. getChildren makes up for it by starting a root site at its building and by hiding
    // buildings below a site of kind kProduct.
    if (product->isKindOf(ECI_Building))
        if (CSite* site = product->getSite())
            out.emplace_back(CObjPointer<CProduct>(site), kProduct);
}

// The structure an item lists its products of, or null.
CSpatialStructure* listedStructure(const CProjectTreeItem& item, bool& siteAsChild) {
    // Finds the structure for the count and index functions by the same steps as getChildren. On a
    // null result siteAsChild is left as the caller set it.
    CProduct* product = item.m_product.get();
    if (!product)
        return nullptr;
    // The root of a project is shown through its first building. findBuilding may find none, which
    // is why product is tested for null again below.
    if (item.m_kind == kRoot && product->isKindOf(ECI_Site))
        product = static_cast<CSite*>(product)->findBuilding(0);
    if (!product || (item.m_kind != kRoot && item.m_kind != kProduct) || !product->isKindOf(ECI_SpatialStructure))
        return nullptr;
    // A root site has been replaced by its building at this point, so the flag is set just for a
    // site met further down the tree.
    siteAsChild = item.m_kind == kProduct && product->isKindOf(ECI_Site);
    return static_cast<CSpatialStructure*>(product);
}

} // namespace

// The full listing, which the indexed functions must match entry by entry. Kinds and products that
// fit none of the branches leave the result empty.
void CProjectTreeHelper::getChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children) {
    children.clear();
    CProduct* product = item.m_product.get();
    if (!product)
        return;
    if (item.m_kind == kRoot && product->isKindOf(ECI_Site)) {
        product = static_cast<CSite*>(product)->findBuilding(0);
        if (!product)
            return;
    }
    if ((item.m_kind == kRoot || item.m_kind == kProduct) && product->isKindOf(ECI_SpatialStructure)) {
        const auto* structure = static_cast<const CSpatialStructure*>(product);
        const bool siteAsChild = item.m_kind == kProduct && product->isKindOf(ECI_Site);
        const auto& products = structure->getProducts();
        // The 3 is the most that appendStructureTail can add.
        children.reserve(products.size() + 3);
        // Goes backwards so that the last product of the model comes first, as in
        // ProductsListing::shown.
        for (auto it = products.rbegin(); it != products.rend(); ++it) {
            const CProduct* child = it->get();
            if (!child || child->isKindOf(ECI_BuildingSlab) || (siteAsChild && child->isKindOf(ECI_Building)))
                continue;
            children.emplace_back(*it, kProduct);
        }
        appendStructureTail(product, structure, children);
        return;
    }
    if (item.m_kind == kAuxiliaryGroup && product->isKindOf(ECI_SpatialStructure)) {
        appendAuxiliaries(static_cast<const CSpatialStructure*>(product), children, listedInAuxiliaryGroup);
        return;
    }
    if (item.m_kind == kElevationAuxiliaryGroup && product->isKindOf(ECI_SpatialStructure)) {
        appendAuxiliaries(static_cast<const CSpatialStructure*>(product), children, listedInElevationGroup);
        return;
    }
    // Structures have returned above, so this is reached by other products alone: a wall lists its
    // mouldings, a slab opening its fillings.
    if (item.m_kind == kProduct) {
        std::vector<CObjPointer<CProduct>> nested;
        nestedElementsOf(product, nested);
        for (const auto& element : nested)
            children.emplace_back(element, kProduct);
    }
}

// For a structure the count comes from the cached listing, with no list of items built for the
// products; just the short tail is made. Other items build their full list and measure it.
size_t CProjectTreeHelper::getChildrenCount(const CProjectTreeItem& item) {
    bool siteAsChild = false;
    if (CSpatialStructure* structure = listedStructure(item, siteAsChild)) {
        std::vector<CProjectTreeItem> tail;
        appendStructureTail(structure, structure, tail);
        return productsListing(structure, siteAsChild).shown.size() + tail.size();
    }
    std::vector<CProjectTreeItem> children;
    getChildren(item, children);
    return children.size();
}

// Structures answer from the cache for products and build the tail when the index lies beyond
// them. An index past the end gives a default-constructed item rather than an error.
CProjectTreeItem CProjectTreeHelper::getChildAt(const CProjectTreeItem& item, size_t index) {
    bool siteAsChild = false;
    if (CSpatialStructure* structure = listedStructure(item, siteAsChild)) {
        const ProductsListing& listing = productsListing(structure, siteAsChild);
        if (index < listing.shown.size())
            return CProjectTreeItem(structure->getProducts()[listing.shown[index]], kProduct);
        std::vector<CProjectTreeItem> tail;
        appendStructureTail(structure, structure, tail);
        // Turns the index into one for the tail. With 5 products shown, index 6 becomes 1, the
        // second tail entry.
        index -= listing.shown.size();
        return index < tail.size() ? tail[index] : CProjectTreeItem();
    }
    std::vector<CProjectTreeItem> children;
    getChildren(item, children);
    return index < children.size() ? children[index] : CProjectTreeItem();
}

// --- Titles, names and icons ---

std::string CProjectTreeHelper::getTitleName(const CProjectTreeItem& item) {
    const CProduct* product = item.m_product.get();
    // Groups have fixed titles whatever their product is. Cases that find no name leave the switch
    // and end at the question marks, after the movie node and material checks.
    switch (item.m_kind) {
    case kAuxiliaryGroup:
        return localized("Auxiliary Objects");
    case kSunOrMoon: {
        CProject* project = product ? product->getProject() : nullptr;
        // Without a product or project the title is that of the sun.
        return localized(project && project->getApproximateDaytimeMode() == CProject::EDM_Night ? "Moon" : "Sun");
    }
    case kPredefinedCameras:
        return localized("Predefined Cameras");
    case kUserCameras:
        return localized("User Cameras");
    case kMovieTracks:
        return localized("Movie Tracks");
    case kElevationAuxiliaryGroup:
        return localized("Elevation View Auxiliaries");
    case kLight:
        return localized("Light");
    case kProduct:
    case CProjectTreeItem::kMaterialOwner:
        if (product)
            return getTitleName(product);
        break;
    default:
        break;
    }
    // Node and material kinds are ranges rather than single values, so they can't be cases of the
    // switch. The conversion to unsigned keeps a negative kind from being shifted with its sign.
    if ((uint32_t(item.m_kind) >> 16) == kMovieNodeHigh && isOf(product, ECI_MovieTrack)) {
        const auto* track = static_cast<const CMovieTrack*>(product);
        // The lower half is the node number: 0x20003 gives 3. It is checked against the track's
        // present count, since an item may still name a node that has been removed.
        const int node = int(uint32_t(item.m_kind) & 0xFFFFu);
        if (node >= 0 && node < track->getNodesCount())
            return track->getNodeName(node);
    }
    // The material is looked up by its id without the reflection suffix, so variants that differ
    // in that suffix alone share one title.
    if (item.isMaterialEntry()) {
        const std::string id = getMaterialIdWithoutReflectionSuffix(item);
        if (!id.empty())
            return CMaterialOrganizer::getMaterialNameById(id);
    }
    return "???";
}

std::string CProjectTreeHelper::getTitleName(const CProduct* product) {
    if (!product)
        return "???";
    // An empty custom name means that none was given, so the default shows through.
    return product->getCustomName().empty() ? getDefaultName(product) : product->getCustomName();
}

std::string CProjectTreeHelper::getDefaultName(const CProduct* product) {
    if (!product)
        return localized("Generic Product");
    // Chooses by exact class id, not by isKindOf: a derived class with an id of its own needs its
    // own case here, or it is titled as a generic product.
    switch (product->getClassId()) {
    case ECI_BuildingStorey:
        return static_cast<const CBuildingStorey*>(product)->getDefaultLevelName();
    case ECI_Site:
        return localized("Site");
    case ECI_Building:
        return localized("Building");
    case ECI_Wall:
        return localized("Wall");
    case ECI_RoomSlab: {
        const auto* slab = static_cast<const CRoomSlab*>(product);
        // Slab types other than ERST_Floor are all titled as ceilings, as they also are when the
        // icon is chosen.
        const bool floor = slab->getSlabType() == ERST_Floor;
        if (slab->isAutomatic())
            return localized(floor ? "AutoFloor" : "AutoCeiling");
        return localized(floor ? "Floor" : "Ceiling");
    }
    case ECI_Opening: {
        const auto& fillings = static_cast<const COpening*>(product)->getFillings();
        // The door and window titles need exactly one filling. An opening with two fillings, or
        // none, is plainly an opening.
        if (fillings.size() == 1 && fillings.front()) {
            if (fillings.front()->isKindOf(ECI_Door))
                return localized("Door Opening");
            if (fillings.front()->isKindOf(ECI_Window))
                return localized("Window Opening");
        }
        return localized("Opening");
    }
    case ECI_Moulding: {
        const auto* moulding = static_cast<const CMoulding*>(product);
        const bool left = moulding->isLeftSide();
        // The order of the tests decides for a moulding that answers to more than one: base first,
        // then crown, then the option flag for panels.
        if (moulding->isBase())
            return localized(left ? "Base Left Moulding" : "Base Right Moulding");
        if (moulding->isCrown())
            return localized(left ? "Crown Left Moulding" : "Crown Right Moulding");
        if (product->getOptionFlags() & CMoulding::EMR_Other)
            return localized(left ? "Panel Left Moulding" : "Panel Right Moulding");
        return localized("Moulding");
    }
    case ECI_Furniture:
        return localized("Furniture");
    case ECI_Door:
        return localized("Door");
    case ECI_Window:
        return localized("Window");
    case ECI_Text:
        return localized("Text Annotation");
    case ECI_Column:
        return localized("Column");
    case ECI_Measurement:
        return localized("Dimension");
    case ECI_LayoutGuide: {
        const int type = int(static_cast<const CLayoutGuide*>(product)->getType());
        // Type 0 is horizontal and 1 is vertical; other values get the neutral title instead of a
        // wrong direction.
        return localized(type == 0 ? "Horizontal Guide" : type == 1 ? "Vertical Guide" : "Guide");
    }
    case ECI_Camera:
    case ECI_UserCamera: {
        // Indexed by the value of getCameraDefType, so the order of the strings has to follow that
        // enumeration: 0 is the user camera and 5 is the view from the top. Values outside 0 to 6
        // get the generic title.
        static const char* const kinds[] = {"User Camera", "From Front", "From Back", "From Left",
                                            "From Right",  "From Top",   "From Bottom"};
        const int kind = int(static_cast<const CCamera*>(product)->getCameraDefType());
        return localized(kind >= 0 && kind < 7 ? kinds[kind] : "Generic Product");
    }
    case ECI_Image:
        return localized("Image");
    case ECI_PendingElement:
        return localized("Object Loading From the Internet");
    case ECI_Compass:
        return localized("Compass");
    case ECI_Group:
        return localized("Group");
    case ECI_MovieTrack:
        return localized("Movie Track");
    case ECI_BuildingSlab:
        return localized("Slab");
    case ECI_SlabOpening:
        return localized(firstFilling(product) ? "Stairs Opening" : "Ceiling Opening");
    case ECI_Stairs:
        return localized("Stairs");
    case ECI_WallPanel:
        // The sign of the thickness tells the two apart: -0.1 is a niche, while 0 and above is a
        // panel.
        return localized(product->getThickness() < 0 ? "Niche" : "Wall Panel");
    case ECI_PlanarTerrain:
        return localized("Terrain");
    case ECI_Roof:
        return localized("AutoRoof");
    case ECI_RoofSide: {
        // Sides of dormers are not modelled yet: every side is titled by its segments.
        const auto& attributes = static_cast<const CRoofSide*>(product)->getAttributes();
        // A side with a single segment is named after that segment's type. One with no segments,
        // or with two or more, gets the segmented title.
        if (attributes.size() == 1)
            return localized(attributes[0].type == EST_Hole    ? "Roof Hole"
                             : attributes[0].type == EST_Gable ? "Roof Gable"
                                                               : "Roof Side");
        return localized("Segmented Roof Side");
    }
    case ECI_RoofDormer:
        return localized("Dormer");
    case ECI_Sprite:
        return localized("Sprite");
    case ECI_PathBasedBlock:
        return localized("Building Block");
    default:
        return localized("Generic Product");
    }
}

// Returns an icon's name together with a number. The number does not identify the name: a plain
// wall and a curtain wall both give 0xE301. Classes without a case, such as storeys and buildings,
// get the same icon as null.
std::pair<std::string, uint32_t> CProjectTreeHelper::getIconName(const CProduct* product) {
    if (!product)
        return {"icon_other", 0xE310};
    switch (product->getClassId()) {
    case ECI_Site:
        return {"icon_site", 0xE32F};
    case ECI_Wall: {
        const EWallType type = static_cast<const CWall*>(product)->getWallType();
        if (type == EWT_FreeWall)
            return {"icon_curtain_wall", 0xE301};
        if (type == EWT_LoftWall)
            return {"icon_loft_wall", 0xE318};
        return {"icon_wall", 0xE301};
    }
    case ECI_RoomSlab:
        if (static_cast<const CRoomSlab*>(product)->getSlabType() != ERST_Floor)
            return {"icon_ceiling", 0xE31D};
        return {"icon_floor", 0xE31C};
    case ECI_Opening: {
        const COpenFilling* filling = firstFilling(product);
        if (isOf(filling, ECI_Window))
            return {"icon_window", 0xE304};
        if (isOf(filling, ECI_Door))
            return {"icon_door", 0xE305};
        return {"icon_opening", 0xE316};
    }
    case ECI_Moulding: {
        const auto* moulding = static_cast<const CMoulding*>(product);
        if (moulding->isBase())
            return moulding->isLeftSide() ? std::pair<std::string, uint32_t>{"icon_base_l", 0xE30E}
                                          : std::pair<std::string, uint32_t>{"icon_base_r", 0xE30D};
        if (moulding->isCrown())
            return moulding->isLeftSide() ? std::pair<std::string, uint32_t>{"icon_crown_l", 0xE30C}
                                          : std::pair<std::string, uint32_t>{"icon_crown_r", 0xE30B};
        return {"icon_opening", 0xE316};
    }
    case ECI_Furniture: {
        // A lamp's kind is where it is glued: hung from the ceiling, on a wall or standing.
        const auto* furniture = static_cast<const CFurniture*>(product);
        // Furniture without lights never reaches the lamp types below. For the rest,
        // hasVisibleLight chooses between the lit and the unlit variant of the icon.
        if (furniture->getLightsCount() == 0)
            return {"icon_furniture", 0xE300};
        const bool on = furniture->hasVisibleLight();
        switch (furniture->getLampType()) {
        case 3:
            return on ? std::pair<std::string, uint32_t>{"light_icon_ceiling", 0xE321}
                      : std::pair<std::string, uint32_t>{"light_icon_ceiling_off", 0xE324};
        case 2:
            return on ? std::pair<std::string, uint32_t>{"light_icon_wall", 0xE322}
                      : std::pair<std::string, uint32_t>{"light_icon_wall_off", 0xE325};
        case 1:
            return on ? std::pair<std::string, uint32_t>{"light_icon_floor", 0xE323}
                      : std::pair<std::string, uint32_t>{"light_icon_floor_off", 0xE326};
        default:
            // Furniture with lights but another lamp type has icon names of its own, yet shares
            // the numbers 0xE323 and 0xE326 with floor lamps.
            return on ? std::pair<std::string, uint32_t>{"icon_furniture_with_light", 0xE323}
                      : std::pair<std::string, uint32_t>{"icon_furniture_with_light_off", 0xE326};
        }
    }
    case ECI_Door:
        return {"icon_door", 0xE305};
    case ECI_Window:
        return {"icon_window", 0xE304};
    case ECI_Text:
        return {"icon_text", 0xE30F};
    case ECI_Column:
        return {"icon_column", 0xE312};
    case ECI_Measurement:
        return {"icon_measurement", 0xE317};
    case ECI_LayoutGuide:
        // Guides of a type other than 0 and 1 get the horizontal icon too, although getDefaultName
        // titles them neutrally.
        if (int(static_cast<const CLayoutGuide*>(product)->getType()) == 1)
            return {"icon_VGuide", 0xE313};
        return {"icon_HGuide", 0xE314};
    case ECI_Camera:
    case ECI_UserCamera:
        return {"icon_camera", 0xE306};
    case ECI_Image:
        return {"icon_image", 0xE309};
    case ECI_Sprite:
        return {"icon_3Dimage", 0xE309};
    case ECI_Compass:
        return {"icon_compass", 0xE32D};
    case ECI_Group:
        return {"icon_group", 0xE30A};
    case ECI_MovieTrack:
        return {"icon_movie_track", 0xE308};
    case ECI_SlabOpening:
        if (firstFilling(product))
            return {"icon_stairs", 0xE311};
        return {"icon_ceiling_opening", 0xE31F};
    case ECI_Stairs:
        return {"icon_stairs", 0xE311};
    case ECI_WallPanel:
        return {"icon_wall_panel", 0xE315};
    case ECI_PlanarTerrain:
        return {"icon_terrain", 0xE32E};
    case ECI_Roof:
    case ECI_RoofDormer:
        return {"icon_roof", 0xE31B};
    case ECI_RoofSide: {
        const auto& attributes = static_cast<const CRoofSide*>(product)->getAttributes();
        // One gable segment is enough here, while the title looks at the type of a lone segment. A
        // side with three segments, one of them a gable, has the gable icon and the title for
        // segmented sides.
        const bool gable = std::any_of(attributes.begin(), attributes.end(),
                                       [](const CRoofSideAttributes& a) { return a.type == EST_Gable; });
        if (gable)
            return {"icon_roof_gable", 0xE319};
        return {"icon_roof_plane", 0xE31A};
    }
    case ECI_PathBasedBlock:
        return {"inspector_icon_block", 0xE320};
    default:
        return {"icon_other", 0xE310};
    }
}

// --- Names, expansion, visibility and locks ---

bool CProjectTreeHelper::setTitleName(const CProjectTreeItem& item, const std::string& text) {
    // Renames products and movie nodes. The groups, the sun and light items and material entries
    // have titles that come from elsewhere, so false is returned for them.
    CProduct* product = item.m_product.get();
    CCommands* commands = commandsOf(product);
    if (!commands)
        return false;
    // The size passed includes the terminating zero: "Oak" is sent as 4 bytes and an empty text as
    // 1.
    if (item.m_kind == kProduct || item.m_kind == CProjectTreeItem::kMaterialOwner)
        return commands->setDataForKey(product, kKeyCustomName, text.c_str(), text.size() + 1);
    // The product can't be null here, because commandsOf has already led from it to a project.
    if ((uint32_t(item.m_kind) >> 16) == kMovieNodeHigh && product->isKindOf(ECI_MovieTrack)) {
        const int node = int(uint32_t(item.m_kind) & 0xFFFFu);
        return commands->setMovieNodeCustomName(static_cast<CMovieTrack*>(product), node, text.c_str());
    }
    return false;
}

void CProjectTreeHelper::setExpanded(const CProjectTreeItem& item, bool expanded) {
    // Each product has three separate expansion bits, so one structure can be open as a product,
    // closed as a material owner and open as an auxiliary group at the same time.
    uint32_t bit = 0;
    switch (item.m_kind) {
    case kProduct:
        bit = CProduct::SF_TreeExpandedKind1;
        break;
    case CProjectTreeItem::kMaterialOwner:
        bit = CProduct::SF_TreeExpandedKind2;
        break;
    case kAuxiliaryGroup:
        bit = CProduct::SF_TreeExpandedKind3;
        break;
    case kPredefinedCameras:
    case kUserCameras:
    case kMovieTracks:
    case kElevationAuxiliaryGroup:
        // The index is the distance from kPredefinedCameras, so kElevationAuxiliaryGroup gives 8 -
        // 5 = 3, the last slot. The product is ignored: opening the elevation group of one storey
        // opens it for the others as well.
        g_expandedGroups[item.m_kind - kPredefinedCameras] = expanded;
        return;
    default:
        return;
    }
    // The flag goes straight to the product and not through CCommands, unlike names, locks and
    // visibility.
    if (CProduct* product = item.m_product.get())
        expanded ? product->setStateFlags(bit) : product->clearStateFlags(bit);
}

// Reads what setExpanded writes, so both switches have to cover the same kinds with the same bits.
// Other kinds, the root among them, report false whatever was set.
bool CProjectTreeHelper::isExpanded(const CProjectTreeItem& item) {
    switch (item.m_kind) {
    case kProduct:
        return item.m_product && item.m_product->hasStateFlags(CProduct::SF_TreeExpandedKind1);
    case CProjectTreeItem::kMaterialOwner:
        return item.m_product && item.m_product->hasStateFlags(CProduct::SF_TreeExpandedKind2);
    case kAuxiliaryGroup:
        return item.m_product && item.m_product->hasStateFlags(CProduct::SF_TreeExpandedKind3);
    case kPredefinedCameras:
    case kUserCameras:
    case kMovieTracks:
    case kElevationAuxiliaryGroup:
        return g_expandedGroups[item.m_kind - kPredefinedCameras];
    default:
        return false;
    }
}

// A group counts as visible when its structure is visible and at least one of its children is not
// hidden; with two hidden dimensions and one shown, the answer is true.
bool CProjectTreeHelper::isVisible(const CProjectTreeItem& item) {
    const CProduct* product = item.m_product.get();
    if (!product)
        return false;
    if (item.m_kind == kAuxiliaryGroup || item.m_kind == kElevationAuxiliaryGroup) {
        if (!product->isVisible())
            return false;
        std::vector<CProjectTreeItem> children;
        getChildren(item, children);
        // The children are judged by their own hidden flag instead of isVisible. An empty list
        // gives false.
        return std::any_of(children.begin(), children.end(), [](const CProjectTreeItem& child) {
            return child.m_product && !(child.m_product->getOptionFlags() & CProduct::OF_Hidden);
        });
    }
    return product->isVisible();
}

// Locking asks for the opposite of visibility: all children of a group must be locked, not just
// one. A locked structure settles the matter without looking at the children.
bool CProjectTreeHelper::isLocked(const CProjectTreeItem& item) {
    const CProduct* product = item.m_product.get();
    if (!product)
        return false;
    if (item.m_kind == kAuxiliaryGroup || item.m_kind == kElevationAuxiliaryGroup) {
        if (product->isLocked())
            return true;
        std::vector<CProjectTreeItem> children;
        getChildren(item, children);
        // all_of is true for an empty range, so without the first test a group with no children
        // would be reported as locked. Each child is judged by the lock of its outermost enclosing
        // group, or by its own if it is in none.
        return !children.empty() && std::all_of(children.begin(), children.end(), [](const CProjectTreeItem& child) {
                   return child.m_product && outermostGroupOf(child.m_product.get())->isLocked();
               });
    }
    return product->isLocked();
}

namespace {

// Runs a command on the product of an item, or on each child if the item is one of the two
// auxiliary groups. The result is true as soon as one of the calls has reported success.
template <class Apply> bool applyToItem(const CProjectTreeItem& item, Apply apply) {
    CCommands* commands = commandsOf(item.m_product.get());
    if (!commands)
        return false;
    if (item.m_kind != kAuxiliaryGroup && item.m_kind != kElevationAuxiliaryGroup)
        return apply(commands, item.m_product.get());
    // The group's children are counted again before each step: a change may move a product
    // between the groups.
    bool changed = false;
    for (size_t i = 0; i < CProjectTreeHelper::getChildrenCount(item); ++i) {
        const CProjectTreeItem child = CProjectTreeHelper::getChildAt(item, i);
        // The call stands on the left of the || on purpose: the other way round, the first success
        // would short-circuit the expression and the remaining children would be skipped.
        if (child.m_product)
            changed = apply(commands, child.m_product.get()) || changed;
    }
    return changed;
}

} // namespace

// For a group item the structure itself is not touched; the command goes to the listed children,
// each with its own hierarchy.
bool CProjectTreeHelper::setVisible(const CProjectTreeItem& item, bool visible) {
    return applyToItem(item, [&](CCommands* commands, CProduct* product) {
        return commands->setVisibleHierarchy(product, visible);
    });
}

bool CProjectTreeHelper::setLocked(const CProjectTreeItem& item, bool locked) {
    return applyToItem(item, [&](CCommands* commands, CProduct* product) {
        return commands->setLockedHierarchy(product, locked);
    });
}

namespace {

// Judges just models made of a single item with a mesh. A missing representation, several items or
// an item without a mesh count as not too complex.
bool isFurnitureTooComplex(const CProduct* product) {
    const CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model || model->getItems().size() != 1 || !model->getItems().front())
        return false;
    const Ogre::MeshPtr& mesh = model->getItems().front()->get3DMesh();
    return mesh && CRepresentItem3D::isTooComplex(mesh);
}

// Searches groups to any depth and stops at the first hit. Null is accepted, since isOf rejects it
// in each branch, so null children need no check before the recursion.
bool holdsTooComplexFurniture(const CProduct* product) {
    if (isOf(product, ECI_Furniture))
        return isFurnitureTooComplex(product);
    if (isOf(product, ECI_Group)) {
        for (const CObjPointer<CProduct>& child : static_cast<const CGroup*>(product)->getProducts())
            if (holdsTooComplexFurniture(child.get()))
                return true;
        return false;
    }
    // Fillings are tested directly instead of through the recursion, and just those that are
    // furniture count.
    if (isOf(product, ECI_SlabOpening))
        for (const auto& filling : static_cast<const CSlabOpening*>(product)->getFillings())
            if (isOf(filling.get(), ECI_Furniture) && isFurnitureTooComplex(filling.get()))
                return true;
    return false;
}

} // namespace

// Limited to plain product items, so the auxiliary groups of a structure never carry the mark.
bool CProjectTreeHelper::isTooComplex(const CProjectTreeItem& item) {
    return item.m_kind == kProduct && holdsTooComplexFurniture(item.m_product.get());
}

size_t CProjectTreeHelper::getNestedElementsCount(const CProduct* element) {
    std::vector<CObjPointer<CProduct>> nested;
    nestedElementsOf(element, nested);
    return nested.size();
}

// Leads from an element listed by nestedElementsOf back to what it sits in, which need not be what
// getParent gives. Null means that the product is of neither nested kind, or that the call found
// no owner.
CProduct* CProjectTreeHelper::getNestingOwner(const CProduct* element) {
    if (isOf(element, ECI_OpenFilling))
        return static_cast<const COpenFilling*>(element)->getOpeningProvider();
    if (isOf(element, ECI_Moulding))
        return static_cast<const CMoulding*>(element)->getWall();
    return nullptr;
}

// --- Material tree ---

void CProjectTreeHelper::getMaterialChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children) {
    // This tree has another shape than the product tree: the root lists the selected products, a
    // structure lists its products, and an element lists its material entries. Entries themselves
    // are leaves.
    children.clear();
    const CProduct* product = item.m_product.get();
    if (!product)
        return;
    // The root's product serves just to reach the project; what is listed depends on the selection
    // and not on that product.
    if (item.m_kind == kRoot) {
        CProject* project = product->getProject();
        if (!project)
            return;
        std::vector<CObjPointer<CProduct>> selected;
        project->getSelection()->getSortedSelectedProducts(selected);
        for (const CObjPointer<CProduct>& p : selected)
            if (passesMaterialFilter(p.get()))
                children.emplace_back(p, CProjectTreeItem::kMaterialOwner);
        return;
    }
    if (item.m_kind != CProjectTreeItem::kMaterialOwner)
        return;
    // Products come in the model's order here, not last first as in getChildren, so positions in
    // the two trees must not be exchanged.
    if (product->isKindOf(ECI_SpatialStructure)) {
        for (const CObjPointer<CProduct>& p : static_cast<const CSpatialStructure*>(product)->getProducts())
            if (passesMaterialFilter(p.get()))
                children.emplace_back(p, CProjectTreeItem::kMaterialOwner);
        return;
    }
    if (!product->isKindOf(ECI_Element))
        return;
    // The element's own entries come first, then those of its nested elements, flat on the same
    // level. A wall with two visible slots and a moulding with one gives three entries, and the
    // third has the moulding as its product, not the wall.
    appendMaterialEntries(product, children);
    std::vector<CObjPointer<CProduct>> nested;
    nestedElementsOf(product, nested);
    for (const auto& element : nested)
        appendMaterialEntries(element.get(), children);
}

// The count and the access by index each build the full list anew. Nothing is cached, so a changed
// selection shows at once, at the cost of a complete walk for each call.
size_t CProjectTreeHelper::getMaterialChildrenCount(const CProjectTreeItem& item) {
    std::vector<CProjectTreeItem> children;
    getMaterialChildren(item, children);
    return children.size();
}

CProjectTreeItem CProjectTreeHelper::getMaterialChildAt(const CProjectTreeItem& item, size_t index) {
    std::vector<CProjectTreeItem> children;
    getMaterialChildren(item, children);
    return index < children.size() ? children[index] : CProjectTreeItem();
}

// Collects the products of the item and of the nodes below it that can have children, using an
// explicit stack instead of recursion. The pointers handed out own nothing.
void CProjectTreeHelper::getMaterialParentNodes(const CProjectTreeItem& item, std::vector<CProduct*>& products) {
    products.clear();
    std::vector<CProjectTreeItem> pending{item};
    while (!pending.empty()) {
        const CProjectTreeItem node = pending.back();
        pending.pop_back();
        // Material entries are leaves, and their product is the element or one nested in it, so
        // they are dropped and not recorded as parents.
        if (node.isMaterialEntry() || !node.m_product)
            continue;
        products.push_back(node.m_product.get());
        std::vector<CProjectTreeItem> children;
        getMaterialChildren(node, children);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // A product can be reached twice, for example when it is selected along with the structure
    // that holds it. unique removes just adjacent repeats, hence the sort; the result is ordered
    // by address and not as in the tree.
    std::sort(products.begin(), products.end());
    products.erase(std::unique(products.begin(), products.end()), products.end());
}

// Structures carry the kind kMaterialOwner too, but they are just containers, so the product must
// also be an element.
bool CProjectTreeHelper::isMaterialOwner(const CProjectTreeItem& item) {
    return item.m_kind == CProjectTreeItem::kMaterialOwner && isOf(item.m_product.get(), ECI_Element);
}

bool CProjectTreeHelper::isMaterialOwner(const CProduct* product) { return isOf(product, ECI_Element); }

std::string CProjectTreeHelper::getMaterialId(const CProjectTreeItem& item) {
    if (!item.isMaterialEntry() || !isOf(item.m_product.get(), ECI_Element))
        return std::string();
    const auto* element = static_cast<const CElement*>(item.m_product.get());
    // Entries number virtual slots, while names and transforms are stored by real index. A real
    // index at or beyond the count means that no material belongs to the slot, and the id is then
    // empty.
    const unsigned real = element->getRealMaterialIndexFromVirtual(item.getMaterialIndex());
    return real < element->getMaterialNamesCount() ? element->getMaterialNameAt(real) : std::string();
}

std::string CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(const CProjectTreeItem& item) {
    return CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(getMaterialId(item));
}

// Null stands for an item that is no material entry or a slot with no real material. Otherwise the
// address refers to what the element returns by reference, not to a copy, so don't keep it across
// a change of the element's materials.
const CTextureTransform* CProjectTreeHelper::getMaterialTransform(const CProjectTreeItem& item) {
    if (!item.isMaterialEntry() || !isOf(item.m_product.get(), ECI_Element))
        return nullptr;
    const auto* element = static_cast<const CElement*>(item.m_product.get());
    const unsigned real = element->getRealMaterialIndexFromVirtual(item.getMaterialIndex());
    return real < element->getMaterialNamesCount() ? &element->getMaterialTransform(real) : nullptr;
}

// Tells whether an element would be reached from the present selection: it is selected itself, or
// something that contains it is.
bool CProjectTreeHelper::areMaterialsShownInMaterialTree(const CProduct* element) {
    if (!element)
        return false;
    if (element->hasStateFlags(CProduct::SF_Selected))
        return true;
    const CProduct* owner = getNestingOwner(element);
    // The walk begins at the nesting owner if there is one and at the parent otherwise. For a
    // moulding on a wall in a selected group it visits the wall, then the group, and returns true.
    for (const CProduct* p = owner ? owner : element->getParent(); p; p = p->getParent())
        if (p->hasStateFlags(CProduct::SF_Selected))
            return true;
    return false;
}

// Gives the name for the part of the element that the entry covers, and 0x10000 when that part is
// the selected one, otherwise 0.
std::pair<std::string, uint32_t> CProjectTreeHelper::getMaterialSubselectionInfo(const CProjectTreeItem& item) {
    const CProduct* element = item.m_product.get();
    if (!item.isMaterialEntry() || !isOf(element, ECI_Element))
        return {std::string(), 0};
    const unsigned slot = item.getMaterialIndex();
    // The selected part belongs to the nesting owner for fillings and mouldings.
    const CProduct* owner = getNestingOwner(element);
    const CProduct* holder = owner ? owner : element;
    CProject* project = element->getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    const bool held = selection && selection->isSelectedProduct(holder);
    // -1 when the holder is not selected, a value that no slot number equals in the comparisons
    // below.
    const int part = held ? selection->getSelProductPart(holder) : -1;
    std::string name;
    bool selected = false;
    switch (element->getClassId()) {
    case ECI_Wall:
        // Even slots belong to the left side and odd ones to the right, so slot 2 is left and slot
        // 3 is right. The remainder is also what the selected side is compared with.
        name = slot % 2 == 0 ? "nested_wall_left" : "nested_wall_right";
        selected = held && selection->getSelProductSide(element) == int(slot % 2);
        break;
    case ECI_Opening:
        name = slot % 2 == 0 ? "nested_opening_front" : "nested_opening_back";
        selected = held && part >= 0 && part == int(slot);
        break;
    case ECI_SlabOpening:
        name = "nested_opening_top";
        selected = held && part == int(slot);
        break;
    // Doors, windows and stairs are given a name but no selected state, so their second value
    // stays 0.
    case ECI_Door:
        name = "nested_openfilling_door";
        break;
    case ECI_Window:
        name = "nested_openfilling_window";
        break;
    case ECI_Stairs:
        name = "nested_openfilling_stairs";
        break;
    case ECI_RoofSide: {
        const auto& attributes = static_cast<const CRoofSide*>(element)->getAttributes();
        // A roof side numbers its slots segment by segment, EMK_Count to each. With five kinds,
        // the length of the tables below, slot 7 is segment 1 and kind 2, its fascia. The tables
        // need an entry for each kind, as they are indexed without a check.
        const unsigned segment = slot / CRoofSideAttributes::EMK_Count, kind = slot % CRoofSideAttributes::EMK_Count;
        const bool gable = segment < attributes.size() && attributes[segment].type == EST_Gable;
        static const char* const slope[] = {"nested_roof_outer", "nested_roof_inner", "nested_roof_fascia",
                                            "nested_roof_overhang", "nested_roof_overhang"};
        static const char* const gables[] = {"nested_roof_gable_outer", "nested_roof_gable_inner",
                                             "nested_roof_gable_fascia", "nested_roof_gable_fascia",
                                             "nested_roof_gable_fascia"};
        name = gable ? gables[kind] : slope[kind];
        // Compares the segment alone, so all the kinds of the selected segment are marked, not
        // just one surface.
        selected = held && selection->getSelRoofSideSegment(element, -1) == int(segment);
        break;
    }
    default:
        break;
    }
    // Classes that were given no name above also report no selection.
    if (name.empty())
        return {std::string(), 0};
    return {name, selected ? 0x10000u : 0u};
}

// Appends to the output without clearing it, so the results of several items can be gathered in
// one list. A material entry stands for itself; an owner is resolved through its selected part.
void CProjectTreeHelper::getMaterialSelectionForItem(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& out) {
    if (item.isMaterialEntry()) {
        out.push_back(item);
        return;
    }
    if (!isMaterialOwner(item))
        return;
    const auto* element = static_cast<const CElement*>(item.m_product.get());
    CProject* project = element->getProject();
    const int part = project ? project->getSelection()->getSelProductPart(element) : 0;
    // A negative part is raised to 0 before the conversion to unsigned, which would otherwise turn
    // it into a huge slot. Without a project, slot 0 is used as well.
    const unsigned real = element->getRealMaterialIndexFromVirtual(unsigned(std::max(part, 0)));
    if (real >= element->getMaterialNamesCount())
        return;
    const std::string& selectedMaterial = element->getMaterialNameAt(real);
    std::vector<CProjectTreeItem> children;
    getMaterialChildren(item, children);
    // Takes all entries of this element that show the same material as the selected part: if slots
    // 0 and 1 both use it, both are added. The comparison of products keeps out the entries of
    // mouldings and fillings, which are in the same list.
    for (const CProjectTreeItem& child : children)
        if (child.m_product.get() == element && getMaterialId(child) == selectedMaterial)
            out.push_back(child);
}

bool CProjectTreeHelper::setMaterialForItems(const std::vector<CProjectTreeItem>& items, const std::string& material,
                                             const CTextureTransform* transform) {
    if (items.empty())
        return false;
    CCommands* commands = nullptr;
    // The first item that leads to a project supplies the commands, and the whole batch goes
    // through them; items without a product are passed over in this search.
    for (const CProjectTreeItem& item : items)
        if ((commands = commandsOf(item.m_product.get())))
            break;
    if (!commands)
        return false;
    // The inspector's material table, when it is shown, is filled before the change so that it
    // can take the changed entries as its selection after it.
    CProject* project = commands->getProject();
    // Without a controller there is no table to update, and the change is still made.
    UIController* controller = project ? project->getUIController() : nullptr;
    CMaterialSelectionCollector* table =
        controller ? &controller->getInspectorSummary<CMaterialSelectionCollector>().get(project) : nullptr;
    std::vector<CProjectTreeItem> changed;
    // The command fills changed with the entries to be selected afterwards. If it fails, the table
    // keeps its selection.
    if (!commands->applyMaterialForTreeItems(items, material, transform, changed))
        return false;
    if (table)
        table->setSelectedItems(changed);
    return true;
}

bool CProjectTreeHelper::setMaterialForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                const std::string& material, const CTextureTransform* transform) {
    // The first element in the list is the reference: the material of its selected part decides
    // which entries of all the products get replaced. The order of the products therefore matters.
    const CElement* reference = nullptr;
    for (const CObjPointer<CProduct>& product : products)
        if (isOf(product.get(), ECI_Element)) {
            reference = static_cast<const CElement*>(product.get());
            break;
        }
    if (!reference)
        return false;
    CProject* project = reference->getProject();
    const int part = project ? project->getSelection()->getSelProductPart(reference) : 0;
    // The same fallback as in getMaterialSelectionForItem: a negative part, or a missing project,
    // means slot 0. If that slot has no real material there is nothing to match, and false is
    // returned.
    const unsigned real = reference->getRealMaterialIndexFromVirtual(unsigned(std::max(part, 0)));
    if (real >= reference->getMaterialNamesCount())
        return false;
    const std::string referenceMaterial = reference->getMaterialNameAt(real);
    const CTextureTransform referenceTransform = reference->getMaterialTransform(real);
    std::vector<CProjectTreeItem> items;
    for (const CObjPointer<CProduct>& product : products) {
        // Groups and other structures are passed over and not opened, so their products have to be
        // in the list themselves to be changed.
        if (!isOf(product.get(), ECI_Element))
            continue;
        std::vector<CProjectTreeItem> entries;
        // The list includes the entries of nested elements, so a moulding with the reference
        // material is changed along with its wall.
        getMaterialChildren(CProjectTreeItem(product, CProjectTreeItem::kMaterialOwner), entries);
        for (const CProjectTreeItem& entry : entries) {
            if (getMaterialId(entry) != referenceMaterial)
                continue;
            const CTextureTransform* shown = getMaterialTransform(entry);
            // The same material with a clearly different transform is left alone, so brick at
            // another scale is not replaced with the reference brick. An entry without a transform
            // is matched by its material id alone.
            if (!shown || shown->isEqualEnoughTo(referenceTransform))
                items.push_back(entry);
        }
    }
    // With no matching entries the list is empty and the call returns false without running a
    // command.
    return setMaterialForItems(items, material, transform);
}

} // namespace zelkcore

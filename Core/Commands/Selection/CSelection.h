#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EClassIdentification.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace zelkcore {

class CLine3D;
class CProduct;
class CProject;
class CSpatialStructure;
class CVisitor;

// The selected node of a camera path, or -1 when the path as a whole is selected.
using EMovieSelectionOpt = int64_t;

// The selection of one project: the selected products with a per-product option word, the
// first-selected (main) product, the order of selection, the kind of selection, the rules that
// tell which edits the selection allows and the outlines the 3D view draws around it. It never
// notifies by itself: it sets a changed mark that the next interface update reports and clears.
class CSelection {
public:
    enum ESelectionKind : int32_t {
        ESK_Ordinary = 0,
        ESK_Room = 1,
        ESK_ArcWall = 2,
        ESK_ContourProduct = 3,
    };

    // What the selection keeps of one selected product.
    class CAdditionalInfo {
    public:
        explicit CAdditionalInfo(int64_t sequenceNumber) : m_sequenceNumber(sequenceNumber) {}
        CAdditionalInfo(CAdditionalInfo&& other) noexcept;
        CAdditionalInfo& operator=(CAdditionalInfo&& other) noexcept;
        CAdditionalInfo(const CAdditionalInfo&) = delete;
        CAdditionalInfo& operator=(const CAdditionalInfo&) = delete;
        ~CAdditionalInfo();

        // Builds the product's 3D outline when it has none and stands in the scene.
        void createSelectionBox(const CProduct* product);
        // Takes the outline out of the scene and deletes it.
        void destroySelectionBox();

        int64_t m_sequenceNumber;
        // -1 when nothing is chosen.
        int64_t m_option = -1;
        CLine3D* m_selectionBox = nullptr;
    };

    CSelection();
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    virtual ~CSelection();

    // --- The set ---

    // An already selected product only becomes the main product. Selecting into a room selection
    // clears it first.
    void selectProduct(const CObjPointer<CProduct>& product);
    void deselectProduct(const CObjPointer<CProduct>& product);
    void deselectAll();
    // Drops the products that belong to another project (or to none), as after a paste across
    // documents.
    void deselectAllWithProjectNotEqualTo(const CProject* project);
    // The products in that order, the first one the main product.
    void setSelectedProducts(const std::vector<CObjPointer<CProduct>>& products);
    // The walls of a room: each wall that faces the room on one side only gets that side as its
    // part. A negative hint assigns no parts.
    void setSelectedProductsAsRoomSelection(const std::vector<CObjPointer<CProduct>>& products, int roomHint);
    void setSelectedProductsAsArcWallSelection(const std::vector<CObjPointer<CProduct>>& products);
    void setSelectedProductAsContourProductSelection(const CObjPointer<CProduct>& product);
    // Every visible, unlocked product of the structure, then of its auxiliary products, leaving
    // out layout guides that belong to another view than the plan. A null structure only clears.
    void selectAll(CSpatialStructure* structure, bool flag);
    // Tells the product; with at most two products selected, those with handles also redraw.
    void notifySelectionChanged(CProduct* product, bool selected);

    // --- Option words; getters answer 0 for a product that is not selected ---

    int64_t getSelProductOpt(const CProduct* product) const;
    // Only for a selected product and only when the option changes.
    void setSelProductOpt(const CProduct* product, int64_t option);
    // The selected part: for walls the side, for others what the tool that set it means.
    int getSelProductPart(const CProduct* product) const;
    void setSelProductPart(const CProduct* product, int part);
    EMovieSelectionOpt getSelMovieOpt(const CProduct* track) const;
    void setSelMovieOpt(const CProduct* track, EMovieSelectionOpt option);
    // A roof side's option holds its segment times 5 plus the face part; `defaultSegment` answers
    // while nothing is chosen.
    int getSelRoofSideSegment(const CProduct* product, int defaultSegment) const;
    void setSelRoofSideSegment(const CProduct* product, unsigned segment);
    // The side of a roof side, opening or wall the option chooses; -1 for none or another class.
    int getSelProductSide(const CProduct* product) const;

    // --- Queries ---

    int selectionCount() const { return static_cast<int>(m_products.size()); }
    bool isSelectionEmpty() const { return m_products.empty(); }
    bool isSelectedProduct(const CProduct* product) const;
    CProduct* getMainProduct() const { return m_mainProduct.get(); }
    ESelectionKind getSelectionKind() const { return m_selectionKind; }
    // The room of a room selection; -1 for every other kind.
    int getRoomHint() const { return m_roomHint; }
    // False for an empty selection.
    bool areAllSelectedOf(unsigned classId) const;
    bool isSelectionHasAnyOf(unsigned classId) const;

    // The main product when it is of that kind, else the first of that class in selection order
    // (exactly of it when `exact`).
    CObjPointer<CProduct> getFirstSelectedWithClassId(unsigned classId, bool exact) const;
    // The only selected product when it is of that class; null otherwise.
    CObjPointer<CProduct> getSingleSelectedWithClassId(unsigned classId, bool exact = false) const;
    // A camera of the site's fixed views, not a user camera, is the only selected product.
    bool isPredefinedCameraSelected() const;
    // The selected products of that class (kind-of unless `exact`), in selection order.
    std::vector<CObjPointer<CProduct>> getAllSelectedWithClassId(unsigned classId, bool exact) const;
    std::vector<CObjPointer<CProduct>> getAllWithDrawableShape() const;
    // What the inspector shows: the first wall of a room or arc-wall selection, else the main
    // product.
    CObjPointer<CProduct> getFirstInspectingProduct() const;
    CObjPointer<CProduct> getSingleLightOwnerProduct() const;
    // The product the 3D preview shows; never the terrain.
    CObjPointer<CProduct> get3DPreviewSuggestion() const;
    // In the order in which the products were added.
    void getSortedSelectedProducts(std::vector<CObjPointer<CProduct>>& products) const;
    // Each selected product with no flags, in selection order.
    void visitSelection(CVisitor* visitor);
    // (state, value): state 0 nothing selected, 1 all products agree, 2 they differ; the value is
    // the first product's, in address order.
    std::pair<int, bool> isSelectionLocked() const;
    std::pair<int, bool> isSelectionVisible() const;
    bool isMovieNodeSelected() const;
    // A room selection whose walls all stand between two rooms.
    bool isSelectedRoomContenOnlySharedWalls() const;
    // Every wall joined at an end of a selected wall is selected too.
    bool areSelectedAllReachableWalls() const;
    // Only compasses, pictures, layout guides, dimensions, camera paths, texts and cameras.
    bool areSelectedAllAuxiliary() const;
    // Rebuilds the class answers and the selection order; queries do it when they need it.
    void updateCache() const;

    // --- What the selection allows ---

    bool isCopyPasteAllowed() const;
    bool isDeleteAllowed() const;
    bool isCutAllowed() const { return isCopyPasteAllowed() && isDeleteAllowed(); }
    bool isToggleTextFormatEffectAllowed() const;
    bool isJumpToSelectionAllowed() const;
    static bool isApplicableForGrouping(const CProduct* product);
    bool canGroup() const;
    bool canUngroup() const;
    bool canMerge() const;
    bool isEditTypeAndRepresentationAllowed() const;
    bool isEditLightSourcesAllowed(bool flag) const;
    bool isEditInGoogleSketchUpAllowed() const;
    // The product to open in the elevation view; null when none may be.
    CObjPointer<CProduct> isEditWallPanelAllowed() const;
    bool isConvertAutoRoofToCustomAllowed() const;
    bool isChangeRoofTypeAllowed() const;
    bool isMakeArcWallAllowed() const;

    // --- 3D outlines ---

    // Builds the outline of every selected product that has none.
    void update3DSelectionBoxes();
    // The product's outline is built again on the next update.
    void invalidate3DSelectionBoxFor(CProduct* product);
    // Null while the product is not selected or has no outline.
    const CLine3D* getSelectionBox(const CProduct* product) const;

    // --- Changed mark ---

    // Walls chosen as the sides of a room, rather than products picked one by one.
    bool isRoomSelection() const { return m_selectionKind == 1; }

    bool isChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }

private:
    // Looked up by plain pointer too: a pointer made only for a lookup would delete a product that
    // nothing holds yet.
    struct ByAddress {
        using is_transparent = void;
        static const CProduct* address(const CObjPointer<CProduct>& p) { return p.get(); }
        static const CProduct* address(const CProduct* p) { return p; }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return address(a) < address(b); }
    };
    using Entries = std::map<CObjPointer<CProduct>, CAdditionalInfo, ByAddress>;

    void dropCache();
    const std::vector<CObjPointer<CProduct>>& sortedProducts() const;
    CAdditionalInfo* findInfo(const CProduct* product);
    const CAdditionalInfo* findInfo(const CProduct* product) const;
    bool allOf(unsigned classId) const;
    // The selected products as held now, in address order: a walk over it survives changes of
    // the set.
    std::vector<CObjPointer<CProduct>> productsInAddressOrder() const;

    Entries m_products;
    CObjPointer<CProduct> m_mainProduct;
    int64_t m_nextSequenceNumber = 1;
    bool m_changed = false;
    mutable uint8_t m_cacheState = 0;
    mutable std::vector<CObjPointer<CProduct>> m_sortedProducts;
    ESelectionKind m_selectionKind = ESK_Ordinary;
    int32_t m_roomHint = -1;
};

} // namespace zelkcore

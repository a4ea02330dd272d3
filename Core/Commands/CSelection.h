#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zelkcore {

class CProduct;
class CProject;
class CVisitor;

// The selection of one project: the selected products with a per-product option word, the
// first-selected (main) product and the order of selection. It never notifies by itself: it sets a
// changed mark that the next interface update reports and clears.
class CSelection {
public:
    struct CAdditionalInfo {
        int64_t sequenceNumber = 0;
        // -1 when nothing is chosen.
        int64_t option = -1;
    };

    CSelection();
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    virtual ~CSelection();

    // An already selected product only becomes the main product.
    void selectProduct(const CObjPointer<CProduct>& product);
    void deselectProduct(const CObjPointer<CProduct>& product);
    void deselectAll();
    // Tells the product; with at most two products selected, those with handles also redraw.
    void notifySelectionChanged(CProduct* product, bool selected);

    int selectionCount() const { return static_cast<int>(m_products.size()); }
    bool isSelectionEmpty() const { return m_products.empty(); }
    bool isSelectedProduct(const CProduct* product) const;
    CProduct* getMainProduct() const { return m_mainProduct.get(); }
    // In the order in which the products were added.
    void getSortedSelectedProducts(std::vector<CObjPointer<CProduct>>& products) const;
    // Each selected product with no flags, in selection order.
    void visitSelection(CVisitor* visitor);
    void updateCache();
    // The product's 3D outline is built again on the next update of the selection boxes.
    void invalidate3DSelectionBoxFor(CProduct* product);
    void update3DSelectionBoxes();

    // The selected products of that class (kind-of unless `exact`), in selection order.
    std::vector<CObjPointer<CProduct>> getAllSelectedWithClassId(unsigned classId, bool exact) const;
    // The only selected product when it is of that kind; null otherwise.
    CProduct* getSingleSelectedWithClassId(unsigned classId) const;
    // Drops the products that belong to another project (or to none), as after a paste across
    // documents.
    void deselectAllWithProjectNotEqualTo(const CProject* project);
    // The index of the selected node of the camera path, or -1.
    int64_t getSelMovieOpt(const CProduct* track) const;
    void setSelMovieOpt(const CProduct* track, int64_t option);

    // Walls chosen as the sides of a room, rather than products picked one by one.
    bool isRoomSelection() const { return m_selectionKind == 1; }
    // The selected products that can draw their plan shape, in selection order.
    std::vector<CObjPointer<CProduct>> getAllWithDrawableShape() const;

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

    Entries m_products;
    CObjPointer<CProduct> m_mainProduct;
    int64_t m_nextSequenceNumber = 1;
    bool m_changed = false;
    uint8_t m_cacheState = 0;
    std::vector<CObjPointer<CProduct>> m_sortedProducts;
    int32_t m_selectionKind = 0;
    int32_t m_roomHint = -1;
};

} // namespace zelkcore

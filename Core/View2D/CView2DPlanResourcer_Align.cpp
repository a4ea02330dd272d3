// Aligning and distributing the selected products of the plan.
#include "Core/View2D/CView2DPlanResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CDistributeProductsComparator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace zelkcore {

namespace {

using Products = std::vector<CObjPointer<CProduct>>;

// Starting value of the extent searches: minima begin at this value and maxima at its negative, so
// the first real coordinate replaces either one. An extent that no product or guide has fed still
// holds these values, so it must not be used as a position.
constexpr float kLargest = std::numeric_limits<float>::max();

// The guides that count: vertical ones for the modes that work along x, horizontal ones otherwise.
ELayoutGuideType guideTypeForAlign(CView2DBaseResourcer::EAlignMode mode) {
    // The numbers follow the order of the titles in `alignTitle`: left edges, right edges and
    // horizontal centres move products along x, so a vertical guide, which fixes an x, is their
    // match.
    return mode == 0 || mode == 1 || mode == 4 ? ELGT_Vertical : ELGT_Horizontal;
}

ELayoutGuideType guideTypeForDistribute(CView2DBaseResourcer::EDistributeMode mode) {
    // The two horizontal modes, spaces and centres, work along x; see the title order in
    // `distributeTitle`.
    return mode == 0 || mode == 1 ? ELGT_Vertical : ELGT_Horizontal;
}

const CLayoutGuide* planGuide(const CProduct* product) {
    const auto* guide = dynamic_cast<const CLayoutGuide*>(product);
    // Null stands both for a product that is no guide and for a guide bound to another view.
    // Callers then go on to test a guide of another view as an ordinary product, where its class
    // id keeps it out.
    return guide && guide->getViewBinding().m_viewType == PLAN_VIEW ? guide : nullptr;
}

bool finite(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Products whose plan bounds are empty or not finite have no edges to line up.
bool hasUsableBounds(const CProduct* product) {
    const CXRect bounds = product->get2DBound();
    // One zero side is accepted, so a flat product of 100 x 0 still has edges to line up; 0 x 0 is
    // refused, and so is a negative side.
    return finite(bounds) && bounds.size.width >= 0.0f && bounds.size.height >= 0.0f &&
           (bounds.size.width > 0.0f || bounds.size.height > 0.0f);
}

bool takesPart(const CObjPointer<CProduct>& product) {
    return CView2DPlanResourcer::isProductAlignedOrDistributed(product) && hasUsableBounds(product.get());
}

// Counts the participating products (n) and the matching plan guides (g) of the selection in the
// shown structure, stopping as soon as `enough` is satisfied.
template <class Enough>
bool walkSelection(const CSelection* selection, const CSpatialStructure* structure, ELayoutGuideType type,
                   Enough enough) {
    if (!selection || !structure)
        return false;
    int n = 0, g = 0;
    Products products;
    selection->getSortedSelectedProducts(products);
    for (const CObjPointer<CProduct>& product : products) {
        // Only direct children of the shown structure count; a selected product with another
        // parent adds to neither number.
        if (!product || product->getParent() != structure)
            continue;
        if (const CLayoutGuide* guide = planGuide(product.get())) {
            // A plan guide of the other direction is passed over: it is no reference for this mode
            // and no product to move either.
            if (guide->getType() == type)
                ++g;
        } else if (takesPart(product)) {
            ++n;
        }
        // Asked after each counted product, so the order of the selection doesn't matter: a guide
        // followed by a product gives (0, 1) and then (1, 1), the reverse gives (1, 0) and then
        // (1, 1). With an empty selection it is never asked and the answer is false.
        if (enough(n, g))
            return true;
    }
    return false;
}

// Every selected product moves by itself: what is glued to it and selected too lets go first,
// with undo, so that the step gives the sides back.
void unglueSelectedFrom(CCommands* commands, const CObjPointer<CProduct>& product, const CSelection* selection) {
    if (!product || !product->asGlueableObject())
        return;
    Products glued;
    product->collectSelfAndAllGluedProducts(glued);
    for (const CObjPointer<CProduct>& other : glued) {
        // Glued products that are not selected stay attached on purpose, so that they follow this
        // one when it moves.
        if (!other || other == product || !selection->isSelectedProduct(other.get()))
            continue;
        if (other->asGlueableObject())
            commands->unglueProduct(other.get());
    }
}

// Moves the products of one operation: each listed product by its own displacement, each product
// the operation added (glued to a listed one) by the displacement of the product it follows.
void moveInOperation(CCommands* commands, COperationData* data, const Products& listed,
                     const std::map<const CProduct*, Ogre::Vector3>& displacements) {
    // A moved product lets go of what holds it; the sides come back with the step's undo.
    commands->unglueProducts(listed);
    if (!data->beginOperation(listed, EOper_PlanMove, EOB_None, false, nullptr))
        return;
    // Filled after the operation has begun and before anything moves, while the remaining glue
    // still tells who follows whom. `emplace` keeps the first entry, so a product glued to two
    // listed ones follows the one listed first and is not moved twice.
    std::map<const CProduct*, Ogre::Vector3> following;
    for (const CObjPointer<CProduct>& product : listed) {
        const auto own = displacements.find(product.get());
        if (own == displacements.end())
            continue;
        Products glued;
        product->collectSelfAndAllGluedProducts(glued);
        for (const CObjPointer<CProduct>& other : glued)
            if (other && other != product)
                following.emplace(other.get(), own->second);
    }
    // The loop walks its own copy of the list, which holds the listed products and those the
    // operation added.
    const Products operated(data->getOperatedProducts());
    for (const CObjPointer<CProduct>& product : operated) {
        // The class rule is applied again because the operation may bring in products that were
        // never listed; a wall pulled in this way keeps its place.
        if (!product || !CView2DPlanResourcer::isProductAlignedOrDistributed(product))
            continue;
        Ogre::Vector3 delta = Ogre::Vector3::ZERO;
        // A product's own displacement wins over the one of the product it is glued to, and a
        // product found in neither map stays where it is.
        if (const auto own = displacements.find(product.get()); own != displacements.end())
            delta = own->second;
        else if (const auto host = following.find(product.get()); host != following.end())
            delta = host->second;
        // A product already in place gets neither an undo record nor a move.
        if (delta == Ogre::Vector3::ZERO)
            continue;
        // Has to come before `moveBy`, so that the record holds the old placement.
        commands->createUndoForProductPlacement(product.get(), false);
        product->moveBy(delta);
    }
    data->endOperation();
}

} // namespace

bool CView2DPlanResourcer::isProductAlignedOrDistributed(const CObjPointer<CProduct>& product) {
    if (!product)
        return false;
    // The class id alone decides, and a class not listed here takes part, so a new kind of product
    // that must stay put has to be added to the list.
    switch (product->getClassId()) {
    case ECI_Wall:
    case ECI_RoomSlab:
    case ECI_Panel:
    case ECI_LayoutGuide:
    case ECI_MovieTrack:
        return false;
    default:
        return true;
    }
}

const char* CView2DPlanResourcer::alignTitle(EAlignMode mode) {
    static const char* const titles[] = {"Left Edges Alignment",        "Right Edges Alignment",
                                         "Top Edges Alignment",         "Bottom Edges Alignment",
                                         "Horizontal Centers Alignment", "Vertical Centers Alignment"};
    // The mode is the index into the table, so the order of the titles must match the enum values;
    // a mode outside the table gives an empty title.
    return mode >= 0 && mode <= 5 ? titles[mode] : "";
}

const char* CView2DPlanResourcer::distributeTitle(EDistributeMode mode) {
    static const char* const titles[] = {"Horizontal Spaces Distribution", "Horizontal Centers Distribution",
                                         "Vertical Spaces Distribution", "Vertical Centers Distribution"};
    return mode >= 0 && mode <= 3 ? titles[mode] : "";
}

bool CView2DPlanResourcer::canAlign(EAlignMode mode) {
    if (mode < 0 || mode > 5)
        return false;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    // Two products can line up with each other, while a single one needs a matching guide to go
    // to.
    return walkSelection(selection(), structure.get(), guideTypeForAlign(mode),
                         [](int n, int g) { return n > 1 || (g > 0 && n == 1); });
}

bool CView2DPlanResourcer::canDistribute(EDistributeMode mode) {
    if (mode < 0 || mode > 3)
        return false;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    // Without guides the two outermost products stay put, so a third is needed between them; two
    // guides take over that role, and then one product is enough.
    return walkSelection(selection(), structure.get(), guideTypeForDistribute(mode),
                         [](int n, int g) { return n > 2 || (g >= 2 && n >= 1); });
}

// Works in two passes: the first finds the target line from the selection, the second works out a
// displacement for each product. Nothing moves until all displacements are known, so every product
// is measured against the same extent. With left edges at 10 and 30 the target is 10 and the
// second product gets -20; with a vertical guide at 50 they get +40 and +20.
bool CView2DPlanResourcer::alignSelection(EAlignMode mode) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    COperationData* data = operationData();
    const CSelection* sel = selection();
    if (!commands || !data || !sel || !canAlign(mode))
        return false;
    Products products;
    sel->getSortedSelectedProducts(products);
    const ELayoutGuideType guideType = guideTypeForAlign(mode);
    float minX = kLargest, minY = kLargest, maxX = -kLargest, maxY = -kLargest;
    bool guideSeen = false;
    for (const CObjPointer<CProduct>& product : products) {
        if (!product)
            continue;
        CXRect r;
        if (const CLayoutGuide* guide = planGuide(product.get())) {
            CXPoint origin;
            if (guide->getType() != guideType || !guide->getOriginPt(origin))
                continue;
            // The first guide replaces what the products gave.
            if (!guideSeen && guideType == ELGT_Vertical)
                minX = kLargest, maxX = -kLargest;
            if (!guideSeen && guideType == ELGT_Horizontal)
                minY = kLargest, maxY = -kLargest;
            guideSeen = true;
            // A rectangle without size has its edges and its centre at the same coordinate, so the
            // switch below treats a guide like a product. The coordinate along the guide is not
            // used by the modes that match it.
            r = guideType == ELGT_Vertical ? CXRect(origin.x, origin.y, 0, 0) : CXRect(0, origin.y, 0, 0);
        } else {
            // Once a guide has given the line, products no longer shape the extent, whichever came
            // first in the selection.
            if (guideSeen || !takesPart(product))
                continue;
            r = product->get2DBound();
        }
        switch (mode) {
        case EAM_LeftEdges: minX = std::min(minX, r.origin.x); break;
        case EAM_RightEdges: maxX = std::max(maxX, r.getMaxX()); break;
        case EAM_TopEdges: maxY = std::max(maxY, r.getMaxY()); break;
        case EAM_BottomEdges: minY = std::min(minY, r.origin.y); break;
        // The target is the middle between the two extreme centres, not their average: centres at
        // 20, 30 and 100 give 60, not 50.
        case EAM_HorizontalCenters:
            minX = std::min(minX, r.origin.x + r.size.width / 2);
            maxX = std::max(maxX, r.origin.x + r.size.width / 2);
            break;
        case EAM_VerticalCenters:
            minY = std::min(minY, r.origin.y + r.size.height / 2);
            maxY = std::max(maxY, r.origin.y + r.size.height / 2);
            break;
        }
    }
    Products moving;
    std::map<const CProduct*, Ogre::Vector3> displacements;
    for (const CObjPointer<CProduct>& product : products) {
        if (!takesPart(product))
            continue;
        unglueSelectedFrom(commands, product, sel);
        // Read again after the ungluing, so the displacement starts from the current bounds.
        const CXRect r = product->get2DBound();
        Ogre::Vector3 d = Ogre::Vector3::ZERO;
        switch (mode) {
        case EAM_LeftEdges: d.x = minX - r.origin.x; break;
        case EAM_RightEdges: d.x = maxX - r.getMaxX(); break;
        case EAM_TopEdges: d.y = maxY - r.getMaxY(); break;
        case EAM_BottomEdges: d.y = minY - r.origin.y; break;
        case EAM_HorizontalCenters: d.x = (minX + maxX) / 2 - (r.origin.x + r.size.width / 2); break;
        case EAM_VerticalCenters: d.y = (minY + maxY) / 2 - (r.origin.y + r.size.height / 2); break;
        }
        // Coordinates large enough to overflow give an infinite displacement; such a product is
        // left out while the others still move.
        if (!std::isfinite(d.x) || !std::isfinite(d.y))
            continue;
        moving.push_back(product);
        displacements[product.get()] = d;
    }
    if (moving.empty())
        return false;
    moveInOperation(commands, data, moving, displacements);
    commands->setActionName(alignTitle(mode));
    return true;
}

// Finds the free length between two fixed ends, divides it into equal gaps, and then places the
// products one after another from the lower end. The ends are the outermost guides if at least two
// match, otherwise the outermost products, which don't move.
bool CView2DPlanResourcer::distributeSelection(EDistributeMode mode) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    COperationData* data = operationData();
    const CSelection* sel = selection();
    if (!commands || !data || !sel || mode < 0 || mode > 3)
        return false;
    const bool alongX = mode == EDM_HorizontalSpaces || mode == EDM_HorizontalCenters;
    const bool spaces = mode == EDM_HorizontalSpaces || mode == EDM_VerticalSpaces;
    const ELayoutGuideType guideType = guideTypeForDistribute(mode);
    Products selected, products;
    sel->getSortedSelectedProducts(selected);
    float guideMin = kLargest, guideMax = -kLargest, sizes = 0.0f;
    int guides = 0;
    for (const CObjPointer<CProduct>& product : selected) {
        if (!product)
            continue;
        if (const CLayoutGuide* guide = planGuide(product.get())) {
            CXPoint origin;
            if (guide->getType() == guideType && guide->getOriginPt(origin)) {
                const float at = guideType == ELGT_Vertical ? origin.x : origin.y;
                guideMin = std::min(guideMin, at);
                guideMax = std::max(guideMax, at);
                ++guides;
            }
            // Guides never join the products to be spread, whatever their direction.
            continue;
        }
        const EClassIdentification id = product->getClassId();
        if (id == ECI_Wall || id == ECI_RoomSlab || id == ECI_Panel || id == ECI_LayoutGuide ||
            !hasUsableBounds(product.get()))
            continue;
        products.push_back(product);
        const CXRect r = product->get2DBound();
        if (spaces)
            sizes += alongX ? r.size.width : r.size.height;
    }
    // A single matching guide has no effect here; the products are then spread between themselves
    // and three are needed.
    const bool betweenGuides = guides >= 2;
    if (betweenGuides ? products.empty() : products.size() < 3)
        return false;
    // The order along the axis decides who is outermost and who comes next; a stable sort keeps
    // the selection's order for products the comparator holds equal.
    std::stable_sort(products.begin(), products.end(), CDistributeProductsComparator(alongX));
    const auto nearEdge = [&](const CXRect& r) { return alongX ? r.origin.x : r.origin.y; };
    const auto farEdge = [&](const CXRect& r) { return alongX ? r.getMaxX() : r.getMaxY(); };
    const auto centre = [&](const CXRect& r) {
        return alongX ? r.origin.x + r.size.width / 2 : r.origin.y + r.size.height / 2;
    };
    const auto size = [&](const CXRect& r) { return alongX ? r.size.width : r.size.height; };
    float start = guideMin, end = guideMax;
    if (!betweenGuides) {
        const CXRect first = products.front()->get2DBound(), last = products.back()->get2DBound();
        start = spaces ? farEdge(first) : centre(first);
        end = spaces ? nearEdge(last) : centre(last);
        // The outer two lie outside the free length, so their sizes come off the sum. Between
        // guides every product lies inside and the full sum stays.
        if (spaces)
            sizes -= size(first) + size(last);
    }
    // Between guides there is a gap on both sides of each product, so n products make n + 1 gaps;
    // otherwise n products make n - 1. The counts checked above keep the divisor at 2 or more.
    const float divisor = betweenGuides ? float(products.size() + 1) : float(products.size() - 1);
    // Products at 0-10, 15-35 and 90-100 leave 80 between the outer two, less 20 for the middle
    // one, so each gap is 30 and the middle one moves to 40-60. Guides at 0 and 100 with two
    // products 20 wide give (100 - 40) / 3 = 20. When the products need more room than there is,
    // the gap is negative and they overlap evenly.
    const float gap = (end - start - (spaces ? sizes : 0.0f)) / divisor;
    if (!std::isfinite(gap))
        return false;
    const size_t from = betweenGuides ? 0 : 1, to = betweenGuides ? products.size() : products.size() - 1;
    float position = start;
    for (size_t i = from; i < to; ++i) {
        const CObjPointer<CProduct>& product = products[i];
        unglueSelectedFrom(commands, product, sel);
        const CXRect r = product->get2DBound();
        // In the spaces modes the near edge goes one gap past the previous far edge; in the
        // centres modes the centre goes one step past the previous centre.
        const float shift = position + gap - (spaces ? nearEdge(r) : centre(r));
        const Ogre::Vector3 delta = alongX ? Ogre::Vector3(shift, 0, 0) : Ogre::Vector3(0, shift, 0);
        moveInOperation(commands, data, {product}, {{product.get(), delta}});
        // The next product is placed from where this one really stands now, not from the computed
        // place, so the loop must run in sorted order and finish each move before the next.
        const CXRect moved = product->get2DBound();
        position = spaces ? farEdge(moved) : centre(moved);
    }
    commands->setActionName(distributeTitle(mode));
    return true;
}

} // namespace zelkcore

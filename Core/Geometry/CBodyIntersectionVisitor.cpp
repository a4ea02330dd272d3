/*
 * Gathers the products whose bodies meet a main product, with all the work done inside the
 * constructor. It fixes the main box and, for a roof side, the gable normal, then feeds candidates
 * to the `visit` overloads from a full project walk or from a shared grid index. The overloads
 * decide by class and direction whether a pair matters. `collectProductIfNeeded` then compares
 * boxes and heights before it appends, while roof sides are appended straight from their overload,
 * one entry per gable segment. The index is shared by all projects, guarded by its mutex, and made
 * anew when the project or either generation count differs.
 */
#include "Core/Geometry/CBodyIntersectionVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zelkcore {

namespace {

// Compares the exact class id, so a class derived from `id` with an id of its own does not match;
// null matches nothing.
bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

// Whether two directions are parallel, either way round; a zero direction is parallel to none.
bool parallel(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    // The limit is on the squared length, so anything shorter than 1e-6 counts as zero and is
    // never normalised.
    if (a.squaredLength() < 1e-12f || b.squaredLength() < 1e-12f)
        return false;
    // For unit vectors the cross product's length is the sine of the angle, so the limit allows a
    // sine of 0.001, about 0.06 degrees. The sign drops out in the square, which is why opposite
    // directions pass.
    return a.normalisedCopy().crossProduct(b.normalisedCopy()).squaredLength() <= 1e-6f;
}

} // namespace

// The callbacks run while the object is still being constructed, so the overloads of this class
// answer them; overrides in a class derived from this one would not be reached.
CBodyIntersectionVisitor::CBodyIntersectionVisitor(CProduct* mainProduct, int32_t segment, Lookup lookup)
    : CBodyIntersectionBaseVisitor(mainProduct)
{
    CProject* project = mainProduct ? mainProduct->getProject() : nullptr;
    // Without a project there is nothing to search: the main box stays null and the dependent
    // products stay empty.
    if (!project)
        return;
    switch (mainProduct->getClassId()) {
    case ECI_Opening:
    case ECI_SlabOpening:
    case ECI_Wall:
    case ECI_BuildingSlab:
    case ECI_RoomSlab:
    case ECI_RoofSide: break;
    default: return;
    }
    m_mainBox = makeProductAABox(mainProduct, segment);
    // A roof-side segment meets only the panels in the plane of its gable.
    if (mainProduct->getClassId() == ECI_RoofSide) {
        // Has to be set before the walk, since `isPanelParallelToMainGable` reads it for each
        // panel and opening. A segment that is no gable gives zero and ends the search here.
        m_innerGableNormal = calculateInnerGableNormal(static_cast<const CRoofSide*>(mainProduct), segment);
        if (m_innerGableNormal.squaredLength() < 1e-12f)
            return;
    }
    // A main product without a body meets nothing.
    if (m_mainBox.isNull())
        return;
    // An infinite main box has no corners to turn into grid cells, so it takes the full walk even
    // when the index was asked for.
    if (lookup == Lookup::Indexed && m_mainBox.isFinite())
        visitIndexed(project);
    else
        project->visitAll(this, kAfterChildren, -1);
}

namespace {

// The kinds of body the walk offers, in the order of the visitor's overloads.
enum BodyKind { BK_BuildingSlab, BK_Wall, BK_RoofSide, BK_WallPanel, BK_RoomSlab, BK_SlabOpening, BK_Opening, BK_Count };

// `kind` records which overload the walk called, and `visitIndexed` casts `product` back by it.
// The pointer does not own the product.
struct BodyEntry {
    CProduct* product;
    BodyKind kind;
    CVisitor::Flags flags;
};

// What the project's walk offers a body visitor, in its order.
struct BodyCollector : CVisitor {
    using CVisitor::visit;
    // The tag must name the same type as the parameter in each of these overloads, because the
    // later `static_cast` relies on it unchecked.
    void visit(CBuildingSlab* p, Flags f) override { entries.push_back({p, BK_BuildingSlab, f}); }
    void visit(CWall* p, Flags f) override { entries.push_back({p, BK_Wall, f}); }
    void visit(CRoofSide* p, Flags f) override { entries.push_back({p, BK_RoofSide, f}); }
    void visit(CWallPanel* p, Flags f) override { entries.push_back({p, BK_WallPanel, f}); }
    void visit(CRoomSlab* p, Flags f) override { entries.push_back({p, BK_RoomSlab, f}); }
    void visit(CSlabOpening* p, Flags f) override { entries.push_back({p, BK_SlabOpening, f}); }
    void visit(COpening* p, Flags f) override { entries.push_back({p, BK_Opening, f}); }
    std::vector<BodyEntry> entries;
};

// The kinds a main product of that class may take from the walk; the others it never collects.
unsigned kindsOfferedTo(EClassIdentification mainClass)
{
    // One bit per kind: a wall's mask is bit 3 for wall panels plus bit 6 for openings, 8 + 64 =
    // 72. The masks must cover whatever the `visit` overloads accept for that main class; a kind
    // left out here would be found by the full walk but missed by the index.
    const auto bit = [](BodyKind kind) { return 1u << kind; };
    switch (mainClass) {
    case ECI_Opening: return bit(BK_Wall) | bit(BK_BuildingSlab) | bit(BK_RoofSide) | bit(BK_Opening);
    case ECI_SlabOpening: return bit(BK_BuildingSlab) | bit(BK_WallPanel) | bit(BK_SlabOpening) | bit(BK_Opening);
    case ECI_BuildingSlab: return bit(BK_WallPanel) | bit(BK_RoomSlab) | bit(BK_SlabOpening) | bit(BK_Opening);
    case ECI_Wall:
    case ECI_RoomSlab:
    case ECI_RoofSide: return bit(BK_WallPanel) | bit(BK_Opening);
    default: return (1u << BK_Count) - 1;
    }
}

// The bodies of one project in the walk's order, each kind filed by its box's plan extent in a
// grid once a main product first asks for it. Boxes and order hold as long as no product was
// placed, changed its model or flags, or joined or left a structure: the two counts of
// `CProduct` say so, and the index is made again when either moved.
class BodyIndex {
public:
    static BodyIndex& shared()
    {
        static BodyIndex index;
        return index;
    }

    // `near` does not lock by itself, so its caller must hold this. Even a plain lookup writes the
    // stamps and may file a grid.
    std::mutex mutex;
    std::size_t made = 0;

    // The entries of the kinds whose boxes may meet the box, in the walk's order. Roof sides have
    // a box per gable segment and are always offered.
    std::vector<BodyEntry> near(CProject* project, unsigned kinds, const Ogre::AxisAlignedBox& box)
    {
        // Must come first: all positions used below point into the entry list that this call may
        // replace.
        refresh(project);
        // A new stamp makes the marks of the previous lookup stale without clearing them. After a
        // refresh the marks are 0 and the first lookup uses 1, so no body looks already seen.
        ++m_stamp;
        std::vector<std::size_t> found;
        for (int kind = 0; kind < BK_Count; ++kind) {
            if (!(kinds & (1u << kind)))
                continue;
            const Grid& grid = gridOf(BodyKind(kind));
            const auto take = [&](std::size_t i) {
                // A body filed in several cells turns up once for each of them; only the first
                // meeting gets past this test.
                if (m_seen[i] == m_stamp)
                    return;
                m_seen[i] = m_stamp;
                // Sharing a cell only means the bodies are near each other, so the boxes decide.
                // Roof sides skip the test because no box is stored for them.
                if (kind == BK_RoofSide || box.intersects(m_boxes[i]))
                    found.push_back(i);
            };
            for (std::size_t i : grid.everywhere)
                take(i);
            if (grid.cells.empty())
                continue;
            // Looks one cell further on each side than the box covers; what this brings in too
            // many is dropped by the box test in `take`.
            const CellRange range = cellsOf(grid, box, 1);
            for (int64_t y = range.y0; y <= range.y1; ++y)
                for (int64_t x = range.x0; x <= range.x1; ++x) {
                    const auto cell = grid.cells.find(key(x, y));
                    if (cell != grid.cells.end())
                        for (std::size_t i : cell->second)
                            take(i);
                }
        }
        // Positions in the entry list follow the project's walk, while the loop above found them
        // kind by kind and cell by cell. Sorting restores the walk's order, so the dependent
        // products come out as a full walk would list them.
        std::sort(found.begin(), found.end());
        // The entries are copied out, so the caller can go on using them after it has let go of
        // the mutex.
        std::vector<BodyEntry> entries;
        entries.reserve(found.size());
        for (std::size_t i : found)
            entries.push_back(m_entries[i]);
        return entries;
    }

private:
    // A body lies either in `everywhere`, offered to each lookup of its kind, or in all the cells
    // its box covers in plan. Both hold positions in `m_entries`, not pointers.
    struct Grid {
        bool filed = false;
        double cell = 1.0;
        std::vector<std::size_t> everywhere;
        std::unordered_map<int64_t, std::vector<std::size_t>> cells;
    };
    // Both ends are inclusive: x0 = 2 and x1 = 4 mean three cells.
    struct CellRange {
        int64_t x0, y0, x1, y1;
    };

    // Packs x into the upper 32 bits and the low half of y into the lower: (1, -1) gives
    // 0x1ffffffff. Cells beyond the 32-bit range may share a key, which only offers more
    // candidates to the box test.
    static int64_t key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

    static CellRange cellsOf(const Grid& grid, const Ogre::AxisAlignedBox& box, int margin)
    {
        // Rounds down rather than towards zero, so cells keep one width across the origin: with a
        // cell of 2, -0.5 falls in cell -1 and 3 in cell 1.
        const auto at = [&](float v) { return int64_t(std::floor(double(v) / grid.cell)); };
        return {at(box.getMinimum().x) - margin, at(box.getMinimum().y) - margin, at(box.getMaximum().x) + margin,
                at(box.getMaximum().y) + margin};
    }

    void refresh(CProject* project)
    {
        const uint64_t membership = CProduct::getMembershipGeneration();
        const uint64_t geometry = CProduct::getGeometryGeneration();
        if (project == m_project && membership == m_membership && geometry == m_geometry)
            return;
        BodyCollector collector;
        // Uses the same arguments as the constructor's full walk; the order of the entries depends
        // on that.
        project->visitAll(&collector, CVisitor::kAfterChildren, -1);
        m_entries = std::move(collector.entries);
        // The boxes stay null until `gridOf` files their kind, so kinds never asked for cost no
        // box.
        m_boxes.assign(m_entries.size(), Ogre::AxisAlignedBox());
        m_seen.assign(m_entries.size(), 0);
        m_stamp = 0;
        // The old grids hold positions in the replaced entry list and must go with it.
        for (Grid& grid : m_grids)
            grid = Grid();
        m_project = project;
        // The walk itself may make contours, which counts as nothing changed.
        m_membership = CProduct::getMembershipGeneration();
        m_geometry = CProduct::getGeometryGeneration();
        ++made;
    }

    // The kind's boxes, filed in cells about their mean plan size; a box over very many cells is
    // offered everywhere. A box that is not finite is never collected and is left out.
    const Grid& gridOf(BodyKind kind)
    {
        Grid& grid = m_grids[kind];
        if (grid.filed)
            return grid;
        // Set before the work, so a kind without any finite box is not searched again at each
        // lookup.
        grid.filed = true;
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].kind == kind)
                members.push_back(i);
        // Roof sides are filed without a box; their own `visit` overload tests each gable segment
        // instead.
        if (kind == BK_RoofSide) {
            grid.everywhere = std::move(members);
            return grid;
        }
        double size = 0.0;
        std::size_t finite = 0;
        for (std::size_t i : members) {
            m_boxes[i] = makeProductAABox(m_entries[i].product, -1);
            if (!m_boxes[i].isFinite())
                continue;
            const Ogre::Vector3 extent = m_boxes[i].getSize();
            size += std::max(extent.x, extent.y);
            ++finite;
        }
        if (!finite)
            return grid;
        // The cell is the mean of each box's longer plan side: boxes of 4 and 2 give a cell of 3.
        // The lower bound keeps the division in `cellsOf` away from zero when the boxes have no
        // plan extent.
        grid.cell = std::max(size / double(finite), 0.05);
        for (std::size_t i : members) {
            if (!m_boxes[i].isFinite())
                continue;
            const CellRange range = cellsOf(grid, m_boxes[i], 0);
            // With a cell of 3, a box from the origin to (30, 20) covers 11 by 7 cells. That is
            // 77, over the limit, so the body is kept once in `everywhere` instead of 77 times.
            if ((range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1) > 64) {
                grid.everywhere.push_back(i);
                continue;
            }
            for (int64_t y = range.y0; y <= range.y1; ++y)
                for (int64_t x = range.x0; x <= range.x1; ++x)
                    grid.cells[key(x, y)].push_back(i);
        }
        return grid;
    }

    static Ogre::AxisAlignedBox makeProductAABox(const CProduct* product, int32_t segment)
    {
        return CBodyIntersectionBaseVisitor::makeProductAABox(product, segment);
    }

    // Kept only to compare with the project asked for; nothing is read through it.
    const CProject* m_project = nullptr;
    uint64_t m_membership = 0;
    uint64_t m_geometry = 0;
    std::vector<BodyEntry> m_entries;
    // Runs parallel to `m_entries`, as `m_seen` does: the same position means the same body in all
    // three.
    std::vector<Ogre::AxisAlignedBox> m_boxes;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
    Grid m_grids[BK_Count];
};

} // namespace

// Counts over all projects together. The one index serves whichever project asked last, so lookups
// that alternate between two projects make it anew each time.
std::size_t CBodyIntersectionVisitor::getBodyIndexesMade()
{
    BodyIndex& index = BodyIndex::shared();
    const std::lock_guard<std::mutex> lock(index.mutex);
    return index.made;
}

void CBodyIntersectionVisitor::visitIndexed(CProject* project)
{
    // Filled under the lock but visited after its release, so the transforms and box tests of the
    // overloads do not hold up other lookups.
    std::vector<BodyEntry> near;
    {
        BodyIndex& index = BodyIndex::shared();
        const std::lock_guard<std::mutex> lock(index.mutex);
        near = index.near(project, kindsOfferedTo(m_mainProduct->getClassId()), m_mainBox);
    }
    // The candidates go through the same overloads as in a full walk, so class, direction and
    // height are judged alike on both paths.
    for (const BodyEntry& entry : near) {
        switch (entry.kind) {
        case BK_BuildingSlab: visit(static_cast<CBuildingSlab*>(entry.product), entry.flags); break;
        case BK_Wall: visit(static_cast<CWall*>(entry.product), entry.flags); break;
        case BK_RoofSide: visit(static_cast<CRoofSide*>(entry.product), entry.flags); break;
        case BK_WallPanel: visit(static_cast<CWallPanel*>(entry.product), entry.flags); break;
        case BK_RoomSlab: visit(static_cast<CRoomSlab*>(entry.product), entry.flags); break;
        case BK_SlabOpening: visit(static_cast<CSlabOpening*>(entry.product), entry.flags); break;
        case BK_Opening: visit(static_cast<COpening*>(entry.product), entry.flags); break;
        case BK_Count: break;
        }
    }
}

Ogre::Vector3 CBodyIntersectionVisitor::calculateInnerGableNormal(const CRoofSide* side, int32_t segment)
{
    // The range is checked before the attributes are read, so the -1 that stands for a whole
    // product is answered with zero too.
    if (!side || segment < 0 || unsigned(segment) >= side->getSegmentsCount() ||
        side->getAttributes()[unsigned(segment)].type != EST_Gable)
        return Ogre::Vector3::ZERO;
    const CRoofFace* inner = side->getFace(1, unsigned(segment));
    // Inner faces face -z of their own plane.
    return inner ? inner->transform.linear() * Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::ZERO;
}

bool CBodyIntersectionVisitor::isPanelParallelToMainGable(const CProduct* panel) const
{
    // False for any main product but a roof side, which lets the overloads call this as a last
    // alternative without asking first.
    if (!isClass(m_mainProduct, ECI_RoofSide) || m_innerGableNormal.squaredLength() < 1e-12f)
        return false;
    if (!isClass(panel, ECI_WallPanel) && !isClass(panel, ECI_Opening))
        return false;
    // The stored normal is in the roof side's space, so the panel's y axis is brought there before
    // the two are compared.
    const Ogre::Vector3 y = CProduct::get3DTransform(panel, m_mainProduct).linear() * Ogre::Vector3::UNIT_Y;
    return parallel(y, m_innerGableNormal);
}

void CBodyIntersectionVisitor::visit(CBuildingSlab* slab, Flags)
{
    if (slab == m_mainProduct)
        return;
    if (isClass(m_mainProduct, ECI_SlabOpening) || isClass(m_mainProduct, ECI_Opening))
        collectProductIfNeeded(slab);
}

void CBodyIntersectionVisitor::visit(CWall* wall, Flags)
{
    if (wall == m_mainProduct)
        return;
    // The wall's mask offers no walls, and here too only an opening takes one, provided it runs
    // along the wall.
    if (isClass(m_mainProduct, ECI_Opening) && isProductParallelToMain(wall))
        collectProductIfNeeded(wall);
}

// An opening reaches through the gable segments of roof sides that lie in its own plane.
void CBodyIntersectionVisitor::visit(CRoofSide* side, Flags)
{
    if (side == m_mainProduct || !isClass(m_mainProduct, ECI_Opening))
        return;
    // Only the linear part is needed, as it turns a direction; the opening's own y axis is the
    // measure.
    const Ogre::Matrix3 toOpening = CProduct::get3DTransform(side, m_mainProduct).linear();
    for (unsigned segment = 0; segment < side->getSegmentsCount(); ++segment) {
        const Ogre::Vector3 normal = calculateInnerGableNormal(side, int32_t(segment));
        // Segments that are not gables drop out here as well: their normal is zero, which
        // `parallel` refuses.
        if (!parallel(toOpening * normal, Ogre::Vector3::UNIT_Y))
            continue;
        const Ogre::AxisAlignedBox box = makeProductAABox(side, int32_t(segment));
        // Appended directly, since `collectProductIfNeeded` would test the box for segment -1 and
        // lose the segment number. A roof side with two matching gables therefore gives two
        // entries.
        if (box.isFinite() && (m_mainBox.isInfinite() || m_mainBox.intersects(box)))
            m_dependentProducts.push_back({CObjPointer<CProduct>(side), int32_t(segment)});
    }
}

void CBodyIntersectionVisitor::visit(CWallPanel* panel, Flags)
{
    // A panel laid on a face cuts nothing; a flat one or a niche cuts its host.
    if (panel->getThickness() > 0.002f)
        return;
    // Direction counts only for walls and gables; slabs and slab openings take a panel at any
    // angle.
    if ((isClass(m_mainProduct, ECI_Wall) && isProductParallelToMain(panel)) || isClass(m_mainProduct, ECI_BuildingSlab) ||
        isClass(m_mainProduct, ECI_RoomSlab) || isClass(m_mainProduct, ECI_SlabOpening) ||
        isPanelParallelToMainGable(panel))
        collectProductIfNeeded(panel);
}

void CBodyIntersectionVisitor::visit(CRoomSlab* slab, Flags)
{
    // Only a room slab with a negative thickness is offered to a building slab; zero and positive
    // ones are passed over.
    if (slab != m_mainProduct && isClass(m_mainProduct, ECI_BuildingSlab) && slab->getThickness() < -1e-4f)
        collectProductIfNeeded(slab);
}

void CBodyIntersectionVisitor::visit(CSlabOpening* opening, Flags)
{
    if (opening == m_mainProduct)
        return;
    // An opening with an operation under way is kept from other slab openings, yet a building slab
    // still takes it.
    if (isClass(m_mainProduct, ECI_SlabOpening) && opening->getCurrentOper() != EOper_None)
        return;
    if (isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_SlabOpening))
        collectProductIfNeeded(opening);
}

void CBodyIntersectionVisitor::visit(COpening* opening, Flags)
{
    if (opening == m_mainProduct)
        return;
    // Asks by kind, not by exact class as the tests below do, so the class hierarchy decides which
    // main products follow the operation rule.
    const bool mainIsOpening = m_mainProduct->isKindOf(ECI_SlabOpening);
    if (mainIsOpening && opening->getCurrentOper() != EOper_None)
        return;
    if (((isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_Wall)) && isProductParallelToMain(opening)) ||
        isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_RoomSlab) ||
        isClass(m_mainProduct, ECI_SlabOpening) || isPanelParallelToMainGable(opening))
        collectProductIfNeeded(opening);
}

void CBodyIntersectionVisitor::collectProductIfNeeded(CProduct* product)
{
    const Ogre::AxisAlignedBox box = makeProductAABox(product, -1);
    // A candidate with a null or infinite box is dropped, even when the main box is infinite and
    // would meet anything.
    if (!box.isFinite())
        return;
    if (!m_mainBox.isInfinite() && !m_mainBox.intersects(box))
        return;
    if (!checkZ(product))
        return;
    // The -1 marks the whole product, as against the segment number stored for a roof side.
    m_dependentProducts.push_back({CObjPointer<CProduct>(product), -1});
}

// The height ranges meet only where one of them is bounded by the main product's thickness or
// the opening's height; every other pairing passes.
bool CBodyIntersectionVisitor::checkZ(const CProduct* candidate) const
{
    // `b` is the far end of the main product's range, which starts at 0 on its own z axis; `span`
    // is how far the candidate reaches along its z.
    float b = 0.0f, span = 0.0f;
    const bool candidatePanel = isClass(candidate, ECI_Opening) || isClass(candidate, ECI_WallPanel);
    if (isClass(m_mainProduct, ECI_Opening) && isClass(candidate, ECI_BuildingSlab)) {
        b = m_mainProduct->getHeight();
        span = candidate->getThickness();
    } else if (candidatePanel && isClass(m_mainProduct, ECI_BuildingSlab)) {
        b = m_mainProduct->getThickness();
    } else if (candidatePanel && isClass(m_mainProduct, ECI_RoomSlab)) {
        const auto* slab = dynamic_cast<const CRoomSlab*>(m_mainProduct);
        // A floor's range runs from 0 to its thickness and that of the other slab types from 0 to
        // the negated thickness. A failed cast is treated as a floor.
        b = !slab || slab->getSlabType() == ERST_Floor ? m_mainProduct->getThickness() : -m_mainProduct->getThickness();
    } else if (candidatePanel && isClass(m_mainProduct, ECI_SlabOpening)) {
        b = std::fabs(static_cast<const CSlabOpening*>(m_mainProduct)->getSignedThicknessFromTopSlab());
    } else {
        return true;
    }
    if (candidatePanel)
        span = candidate->getHeight();
    // Both ends of the candidate are taken into the main product's space, where only their z is
    // compared.
    const Ogre::Matrix4 m = CProduct::get3DTransform(candidate, m_mainProduct);
    const float z0 = (m * Ogre::Vector3::ZERO).z, z1 = (m * Ogre::Vector3(0.0f, 0.0f, span)).z;
    // Ordering by min and max admits a negative `b`, and drawing both ends in by 0.001 keeps mere
    // touching from counting. For a slab 0.3 thick the range is 0.001 to 0.299, so a panel
    // standing on it at 0.3 fails.
    const float low = std::min(0.0f, b) + 0.001f, high = std::max(0.0f, b) - 0.001f;
    auto inside = [&](float z) { return z >= low && z <= high; };
    // The last test catches a candidate that runs right through: from -0.1 to 2.4 neither end lies
    // within 0.001 to 0.299, yet the slab is crossed.
    return inside(z0) || inside(z1) || (std::min(z0, z1) <= low && std::max(z0, z1) >= high);
}

} // namespace zelkcore

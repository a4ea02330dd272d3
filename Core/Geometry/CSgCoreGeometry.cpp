/*
 * Cuts building products with solid booleans and turns the resulting bodies back into flat faces
 * to draw. A call clears the per-call state, makes solids of the main product, chooses a recipe by
 * the product's class, runs its booleans on the solids of the dependent products and reads the
 * boundary of what is left. Solids are worked on in the main product's space, while faces of
 * different products are compared in world space. A boundary face that lies within a face of the
 * uncut body inherits that face's material and plane. The shared faces outlive a call, so one
 * opening can leave a common reveal to another, and they go only when they are cleaned explicitly.
 */
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Foundation/Geometry/PreciseVector3.h"
#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelkcore {

namespace {

// One tolerance for lengths, plane offsets and the components of unit normals alike, so changing
// it shifts both how far apart and how far tilted two planes may be and still count as one.
constexpr double kPrecision = CGeometryLibraryManager::SG_CORE_PRECISION;

// Affine matrices in double precision: placements are single precision, but the products of
// their matrices must not lose more.
struct DMatrix {
    // Row-major, element (r, c) at r * 4 + c, starting as the identity. inverseAffine relies on
    // that start: it writes only the upper three rows and returns the untouched matrix when it
    // cannot invert.
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static DMatrix of(const Ogre::Matrix4& o)
    {
        DMatrix d;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                d.m[std::size_t(r * 4 + c)] = o[r][c];
        return d;
    }
    double at(int r, int c) const { return m[std::size_t(r * 4 + c)]; }
    // In a product the right-hand matrix acts on a point first, so chains of transforms here read
    // from right to left.
    DMatrix operator*(const DMatrix& o) const
    {
        DMatrix d;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(r, k) * o.at(k, c);
                d.m[std::size_t(r * 4 + c)] = s;
            }
        return d;
    }
    // The inverse of the affine part; identity for a singular matrix.
    DMatrix inverseAffine() const
    {
        const double a = at(0, 0), b = at(0, 1), c = at(0, 2), d = at(1, 0), e = at(1, 1), f = at(1, 2), g = at(2, 0),
                     h = at(2, 1), i = at(2, 2);
        // Expands the determinant along the first row of the 3x3 part; the nine cofactors divided
        // by it give the inverse below.
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        DMatrix inv;
        // Written as a negated comparison so that a NaN determinant also ends here. The bound only
        // keeps the division off zero; a nearly flat matrix is still inverted.
        if (!(std::fabs(det) > 1e-300))
            return inv;
        const double r[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                             (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                             (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
        // The inverse translation is the inverted 3x3 part applied to the negated translation.
        // With a uniform scale of 2 and a shift of 6 along x, the scale becomes 0.5 and the shift
        // -3, so x = 1 goes to 8 and back to 1.
        for (int row = 0; row < 3; ++row) {
            double t = 0;
            for (int k = 0; k < 3; ++k) {
                inv.m[std::size_t(row * 4 + k)] = r[row * 3 + k];
                t -= r[row * 3 + k] * at(k, 3);
            }
            inv.m[std::size_t(row * 4 + 3)] = t;
        }
        return inv;
    }
    Precise::Vector3 point(double x, double y, double z) const
    {
        return {at(0, 0) * x + at(0, 1) * y + at(0, 2) * z + at(0, 3), at(1, 0) * x + at(1, 1) * y + at(1, 2) * z + at(1, 3),
                at(2, 0) * x + at(2, 1) * y + at(2, 2) * z + at(2, 3)};
    }
    // Leaves the translation out, as normals and axes must turn with the matrix but not move with
    // it.
    Precise::Vector3 direction(double x, double y, double z) const
    {
        return {at(0, 0) * x + at(0, 1) * y + at(0, 2) * z, at(1, 0) * x + at(1, 1) * y + at(1, 2) * z,
                at(2, 0) * x + at(2, 1) * y + at(2, 2) * z};
    }
    Ogre::Matrix4 toOgre() const
    {
        Ogre::Matrix4 o;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                o[r][c] = Ogre::Real(at(r, c));
        return o;
    }
};

double dot(const Precise::Vector3& a, const Precise::Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Precise::Vector3 cross(const Precise::Vector3& a, const Precise::Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by its length.
Precise::Vector3 normalised(const Precise::Vector3& v)
{
    const double l = std::sqrt(dot(v, v));
    return l > 0 ? Precise::Vector3{v.x / l, v.y / l, v.z / l} : v;
}

// The face plane in world space: the product's transform after the inverse of the plane transform.
DMatrix worldPlaneMatrix(const CProduct* product, const CSgCoreGeometry::SgFaceInfo& face)
{
    // planeTransform leads from product space into the plane, where the contour lies at z = 0. Its
    // inverse therefore lifts contour points into the product, and the product's transform then
    // places them in the world.
    return DMatrix::of(CProduct::get3DTransform(product, nullptr)) * DMatrix::of(face.planeTransform).inverseAffine();
}

struct WorldPlane {
    Precise::Vector3 normal;
    double d = 0;
};

// The normal is the plane's z axis, turned round for a reversed face, and d satisfies normal * p +
// d = 0. A horizontal face at height 3 looking up gives (0, 0, 1) with d = -3; reversed it gives
// (0, 0, -1) with d = 3.
WorldPlane worldPlane(const CProduct* product, const CSgCoreGeometry::SgFaceInfo& face)
{
    const DMatrix w = worldPlaneMatrix(product, face);
    WorldPlane plane;
    plane.normal = normalised(w.direction(0, 0, face.reversed ? -1 : 1));
    plane.d = -dot(plane.normal, w.point(0, 0, 0));
    return plane;
}

// Drops the sign, which depends on the winding, so that areas of contours from different sources
// can be compared.
double areaOf(const CPolyContour& contour) { return std::fabs(gpc_ext::get_area(&contour.getPolygon())); }

// Contour 0 of face B carried into face A's plane, clockwise.
CPolyContour outerContourInPlaneOf(const CProduct* productA, const CSgCoreGeometry::SgFaceInfo& faceA,
                                   const CProduct* productB, const CSgCoreGeometry::SgFaceInfo& faceB)
{
    CPolyContour carried;
    std::vector<CXPoint> points;
    // Without a first contour the result stays empty, and the callers take that as no overlap.
    if (faceB.contour.getContourTypeAndPoints(0, points) < 0)
        return carried;
    // Goes from B's plane to the world and on into A's plane. The z that comes out is dropped
    // below, so the result means something only for faces in one plane; the callers check that
    // first.
    const DMatrix m = worldPlaneMatrix(productA, faceA).inverseAffine() * worldPlaneMatrix(productB, faceB);
    for (CXPoint& p : points) {
        const Precise::Vector3 q = m.point(p.x, p.y, 0);
        p = CXPoint(float(q.x), float(q.y));
    }
    CPolyContour::adjustToClockwise(points);
    carried.add_contour(points.data(), int(points.size()), 0);
    return carried;
}

// Carries over only what the geometry tests need; material, normals and the rest stay with the
// FaceInfo.
CSgCoreGeometry::SgFaceInfo toSgFace(const CGeometryLibraryManager::FaceInfo& face)
{
    CSgCoreGeometry::SgFaceInfo sg;
    sg.contour = face.contour;
    sg.planeTransform = face.planeTransform;
    sg.reversed = face.reversed;
    return sg;
}

// A null product belongs to no class, so callers may ask before they have checked the pointer.
bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

solidkernel::Box boxOf(const solidkernel::SolidPtr& solid) { return solidkernel::bounds(*solid); }

} // namespace

CSgCoreGeometry::CSgCoreGeometry() = default;

CSgCoreGeometry::~CSgCoreGeometry() = default;

// Must not be part of clearCallState: the faces taken by one opening have to be seen by the calls
// for its neighbours.
void CSgCoreGeometry::cleanSharedData() { m_sharedFaces.clear(); }

// Runs at the start of a call as well as at its end, so no solids or raw product pointers carry
// over. The shared faces, the contour segments and the loft lid outline are not touched here.
void CSgCoreGeometry::clearCallState()
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    m_mainTransform = Ogre::Matrix4::IDENTITY;
    m_mainFaces.clear();
    clearSecondaryFaces();
    m_skippedFaces.clear();
}

void CSgCoreGeometry::clearSecondaryFaces()
{
    m_secondaryFaces.clear();
    m_secondaryRanges.clear();
}

// Handles walls and roof sides; another class, or null, gives false with `faces` empty. `segment`
// is only passed on to the making of the main body. The faces have to be collected before the
// state is cleared, since they are read from the main solids.
bool CSgCoreGeometry::subtractionShapeProducts(CProduct* product, const DependentProducts& dependents, Faces& faces,
                                               int32_t segment)
{
    faces.clear();
    clearCallState();
    if (!isClass(product, ECI_Wall) && !isClass(product, ECI_RoofSide))
        return false;
    bool done = makeSgMainProductEquivalent(product, segment);
    if (done)
        done = runBooleanRecipe(makeBooleanRecipe(dependents));
    if (done)
        collectMainProductFaces(faces);
    clearCallState();
    return done;
}

// The counterpart for products described by an outline: openings, slab openings, building slabs
// and room slabs. The outline is grouped into loops before the main body is made.
bool CSgCoreGeometry::subtractionContourProducts(CProduct* product, const Segments& outline,
                                                 const DependentProducts& dependents, Faces& faces)
{
    faces.clear();
    clearCallState();
    bool done = isClass(product, ECI_Opening) || isClass(product, ECI_SlabOpening) ||
                isClass(product, ECI_BuildingSlab) || isClass(product, ECI_RoomSlab);
    auto* roomSlab = dynamic_cast<CRoomSlab*>(product);
    // A slab without thickness is its face alone: there is no body to cut.
    if (roomSlab && std::fabs(roomSlab->getThickness()) <= 1e-4f) {
        auto face = std::make_shared<FaceInfo>();
        if (!makeRoomSlabFace(roomSlab, *face))
            return false;
        faces.push_back(std::move(face));
        return true;
    }
    if (done) {
        collectMainProductContourSegments(product, outline);
        done = makeSgMainProductEquivalent(product, -1);
    }
    if (done)
        done = runBooleanRecipe(makeBooleanRecipe(dependents));
    if (done)
        collectMainProductFaces(faces);
    // A room slab also gets its own face after the faces of the cut body. If that face cannot be
    // made, the call still succeeds with the others.
    if (done && roomSlab) {
        auto face = std::make_shared<FaceInfo>();
        if (makeRoomSlabFace(roomSlab, *face))
            faces.push_back(std::move(face));
    }
    clearCallState();
    // The outline gathers while the faces are collected, so it may be emptied only now, after the
    // room slab's face has been made.
    m_loftLidOutline.clear();
    return done;
}

// Sorts the dependents into lists and names the booleans to run on them by list index, so the
// order of operations is free of the order in which lists are built. An unknown class gets an
// empty recipe, which leaves the main body as it is.
CSgCoreGeometry::BooleanRecipe CSgCoreGeometry::makeBooleanRecipe(const DependentProducts& dependents) const
{
    BooleanRecipe recipe;
    CProduct* main = m_mainProduct;
    if (!main)
        return recipe;
    // Picks dependents in their given order, leaving out null products and the main product, which
    // would otherwise cut or join itself.
    auto list = [&](auto&& wanted) {
        DependentProducts selected;
        for (const auto& d : dependents)
            if (d.product && d.product.get() != main && wanted(d.product.get()))
                selected.push_back(d);
        return selected;
    };
    auto parallel = [main](const CProduct* p) { return areProductsParallel(main, p); };
    using Op = BooleanOperation;
    switch (main->getClassId()) {
    case ECI_Wall:
    case ECI_RoofSide: {
        // A wall is cut only by openings and panels parallel to it; a roof side takes them at
        // whatever angle they stand.
        const bool isWall = main->getClassId() == ECI_Wall;
        recipe.lists.push_back(list([&](CProduct* p) { return isClass(p, ECI_Opening) && (!isWall || parallel(p)); }));
        recipe.lists.push_back(list([&](CProduct* p) { return isClass(p, ECI_WallPanel) && (!isWall || parallel(p)); }));
        recipe.operations = {{Op::subtraction, 0}, {Op::subtraction, 1}};
        break;
    }
    case ECI_Opening:
        recipe.lists.push_back(list([&](CProduct* p) {
            return isClass(p, ECI_BuildingSlab) || (isClass(p, ECI_Wall) && parallel(p)) || isClass(p, ECI_RoofSide);
        }));
        recipe.lists.push_back(list([&](CProduct* p) { return isClass(p, ECI_Opening) && parallel(p); }));
        // First trims the opening to the bodies it passes through, then joins it with parallel
        // openings. The joining has to come second, or the trimming would cut off the parts gained
        // from the neighbours.
        recipe.operations = {{Op::intersection, 0}, {Op::unionOf, 1}};
        // Drops the faces gathered for the hosts before the openings of list 1 are read, so only
        // faces of neighbouring openings are left for the shared-face test.
        recipe.resetBeforeList = 1;
        break;
    case ECI_SlabOpening:
        recipe.lists.push_back(list([](CProduct* p) { return isClass(p, ECI_BuildingSlab); }));
        recipe.lists.push_back(list([](CProduct* p) { return isClass(p, ECI_Opening) || isClass(p, ECI_WallPanel); }));
        recipe.lists.push_back(list([](CProduct* p) { return isClass(p, ECI_SlabOpening); }));
        recipe.operations = {{Op::intersection, 0}, {Op::subtraction, 1}, {Op::unionOf, 2}};
        // As for a wall opening, only the faces of the last list, here the other slab openings,
        // remain for the shared-face test.
        recipe.resetBeforeList = 2;
        break;
    case ECI_BuildingSlab:
        recipe.lists.push_back(list([](CProduct* p) {
            return isClass(p, ECI_SlabOpening) || isClass(p, ECI_Opening) || isClass(p, ECI_WallPanel);
        }));
        recipe.lists.push_back(list([](CProduct* p) { return isClass(p, ECI_RoomSlab); }));
        // Room slabs are taken away before the openings and panels, although their list was built
        // second.
        recipe.operations = {{Op::subtraction, 1}, {Op::subtraction, 0}};
        // Equal to the number of lists, so the faces are dropped after the last list has been read
        // and none remain when the result is collected.
        recipe.resetBeforeList = 2;
        break;
    case ECI_RoomSlab:
        recipe.lists.push_back(list([](CProduct*) { return true; }));
        recipe.operations = {{Op::subtraction, 0}};
        recipe.resetBeforeList = 1;
        break;
    default:
        break;
    }
    return recipe;
}

// Makes the solids of all the lists before the first boolean. The secondary faces dropped on the
// way are no loss to the booleans, because the solids made from them are kept in `solids`.
bool CSgCoreGeometry::runBooleanRecipe(const BooleanRecipe& recipe)
{
    std::vector<std::vector<solidkernel::SolidPtr>> solids(recipe.lists.size());
    // Runs one step past the last list on purpose, so a reset index equal to the number of lists
    // still takes effect.
    for (std::size_t i = 0; i <= recipe.lists.size(); ++i) {
        if (i == recipe.resetBeforeList)
            clearSecondaryFaces();
        if (i < recipe.lists.size())
            makeSgSecondaryProductsEquivalent(recipe.lists[i], solids[i]);
    }
    bool ran = false;
    bool succeeded = false;
    for (const auto& [operation, index] : recipe.operations) {
        // An empty list or an emptied main body is no failure, so such a step does not count as
        // run. If no step counts, the function answers true.
        if (index >= solids.size() || solids[index].empty() || m_mainSolids.empty())
            continue;
        ran = true;
        switch (operation) {
        // The boolean stands left of `||` so that it is carried out even when an earlier one has
        // succeeded; swapped round, the short circuit would skip it.
        case BooleanOperation::subtraction: succeeded = subtractionMainProduct(solids[index]) || succeeded; break;
        case BooleanOperation::intersection: succeeded = intersectMainProduct(solids[index]) || succeeded; break;
        case BooleanOperation::unionOf: succeeded = unionMainProduct(solids[index]) || succeeded; break;
        }
    }
    // A run whose booleans all failed leaves the element uncut: the fast path draws it better.
    return !ran || succeeded;
}

// Cuts a slab's flat list of edges into closed loops. Eight edges that describe two squares one
// after the other become two groups of four. Openings keep their whole outline as a single group.
void CSgCoreGeometry::collectMainProductContourSegments(CProduct* product, const Segments& outline)
{
    m_contourSegments.clear();
    if (!product)
        return;
    if (isClass(product, ECI_Opening) || isClass(product, ECI_SlabOpening)) {
        m_contourSegments.push_back(outline);
        return;
    }
    if (!isClass(product, ECI_BuildingSlab) && !isClass(product, ECI_RoomSlab))
        return;
    Segments group;
    CXPoint start;
    for (const auto& edge : outline) {
        if (!edge)
            continue;
        if (group.empty())
            start = edge->firstPoint;
        group.push_back(edge);
        // A loop closes when an edge ends, within the tolerance in x and y, where the group began.
        // Edges after the last closure that never return to their start are not stored.
        if (std::fabs(edge->secondPoint.x - start.x) <= kPrecision && std::fabs(edge->secondPoint.y - start.y) <= kPrecision) {
            m_contourSegments.push_back(std::move(group));
            // A moved-from vector has no promised content; clearing it makes `group.empty()`
            // reliable for the start of the next loop.
            group.clear();
        }
    }
}

// The index of a body in `bodies` later becomes SgObjectInfo::body, the link from a cut solid back
// to the faces it was made from, so the order has to be kept.
void CSgCoreGeometry::setMainFaces(CProduct* product, std::vector<Faces> bodies)
{
    m_mainProduct = product;
    m_mainFaces = std::move(bodies);
}

// Appends to `loops`, so a caller can gather a whole body over several faces. Only outer contours
// with at least three points and a real area become loops, each lifted from its plane into product
// space.
void CSgCoreGeometry::makeSgContourFromFaceInfo(const SgFaceInfo& face, std::vector<solidkernel::FaceLoop>& loops)
{
    const DMatrix toProduct = DMatrix::of(face.planeTransform).inverseAffine();
    for (int c = 0; c < face.contour.getContourCount(); ++c) {
        std::vector<CXPoint> points;
        if (face.contour.getContourTypeAndPoints(c, points) != 0 || points.size() < 3)
            continue;
        // Positive for clockwise points. With area 4 an unreversed face is clockwise from its
        // front and gets turned; a reversed one is looked at from behind, where the same points
        // already run counter-clockwise, and stays.
        const double area = CPolyContour::getClockWiseArea(points);
        if (std::fabs(area) <= 1e-6)
            continue;
        // The kernel takes faces counter-clockwise seen from their front.
        if ((area > 0 && !face.reversed) || (area < 0 && face.reversed))
            std::reverse(points.begin(), points.end());
        solidkernel::FaceLoop loop;
        for (const CXPoint& p : points) {
            const Precise::Vector3 q = toProduct.point(p.x, p.y, 0);
            loop.push_back({q.x, q.y, q.z});
        }
        loops.push_back(std::move(loop));
    }
}

// Builds the main solids from the stored faces, body by body. One body the kernel cannot close
// fails the whole call, and the previous main solids then stay in place.
bool CSgCoreGeometry::makeSgMainProductEquivalentFromFaces()
{
    SgObjects solids;
    for (std::size_t body = 0; body < m_mainFaces.size(); ++body) {
        // A reference, because the erasing below has to change m_mainFaces itself: the later
        // matching must not find the skipped faces.
        Faces& faces = m_mainFaces[body];
        std::vector<solidkernel::FaceLoop> loops;
        for (const auto& face : faces) {
            if (!face)
                break;
            // The loops are taken before the skipped faces are erased; without those faces the
            // shell would have gaps.
            makeSgContourFromFaceInfo(toSgFace(*face), loops);
        }
        // Faces that only close the solid are never drawn.
        std::erase_if(faces, [](const std::shared_ptr<FaceInfo>& face) { return face && face->materialKey == "skipped"; });
        std::vector<solidkernel::SolidPtr> made;
        if (solidkernel::makeSolidsFromFaces(loops, made) != solidkernel::Status::ok)
            return false;
        // One body may fall into several solids. They share the body index, so each finds the same
        // source faces when its boundary is read.
        for (auto& solid : made)
            solids.push_back(std::make_shared<SgObjectInfo>(SgObjectInfo{int32_t(body), std::move(solid)}));
    }
    createMainProductPair(m_mainProduct, std::move(solids));
    return true;
}

void CSgCoreGeometry::createMainProductPair(CProduct* product, SgObjects solids)
{
    m_mainProduct = product;
    m_mainSolids = std::move(solids);
    m_mainTransform = product ? CProduct::get3DTransform(product, nullptr) : Ogre::Matrix4::IDENTITY;
}

// Makes solids from the faces [first, end) of one product, with `end` clamped to the list. A body
// that cannot be built or moved is passed over, and the result is true once at least one solid was
// added.
bool CSgCoreGeometry::makeSgSolidsFromSecondaryFaces(CProduct* product, std::vector<solidkernel::SolidPtr>& solids,
                                                     std::size_t first, std::size_t end)
{
    auto found = m_secondaryFaces.find(product);
    if (found == m_secondaryFaces.end())
        return false;
    bool made = false;
    const SgFaces& faces = found->second;
    end = std::min(end, faces.size());
    std::vector<solidkernel::FaceLoop> loops;
    for (std::size_t i = first; i < end; ++i) {
        if (faces[i])
            makeSgContourFromFaceInfo(*faces[i], loops);
        // A change of body number, a null face or the end of the range closes a body. Bodies 0, 0,
        // 1 build once after the second face and once after the third. The end is tested first and
        // the nulls next, so the body numbers are compared only for faces that exist.
        const bool bodyEnds = i + 1 == end || !faces[i + 1] || !faces[i] || faces[i + 1]->body != faces[i]->body;
        if (!bodyEnds)
            continue;
        std::vector<solidkernel::SolidPtr> bodies;
        if (solidkernel::makeSolidsFromFaces(loops, bodies) == solidkernel::Status::ok)
            for (auto& solid : bodies)
                if (translateProductToMainProductSpaceAndApplyToSgObject(product, solid)) {
                    solids.push_back(std::move(solid));
                    made = true;
                }
        loops.clear();
    }
    return made;
}

// Refills `solids` from scratch. Only the range reported for a dependent is turned into solids,
// not the product's whole face list.
bool CSgCoreGeometry::makeSgSecondaryProductsEquivalent(const DependentProducts& dependents,
                                                        std::vector<solidkernel::SolidPtr>& solids)
{
    solids.clear();
    bool made = false;
    for (const auto& dependent : dependents) {
        std::pair<std::size_t, std::size_t> range;
        if (collectSecondaryFaceInfo(dependent, range))
            made = makeSgSolidsFromSecondaryFaces(dependent.product.get(), solids, range.first, range.second) || made;
    }
    return made;
}

// Booleans need their operands in one space, so the solid is moved by the product's transform
// relative to the main product. On failure `solid` keeps its old value and the caller leaves it
// out.
bool CSgCoreGeometry::translateProductToMainProductSpaceAndApplyToSgObject(CProduct* product,
                                                                           solidkernel::SolidPtr& solid)
{
    if (!product || !m_mainProduct || !solid)
        return false;
    const DMatrix m = DMatrix::of(CProduct::get3DTransform(product, m_mainProduct));
    solidkernel::SolidPtr moved = solidkernel::transformed(solid, m.m);
    if (!moved)
        return false;
    solid = std::move(moved);
    return true;
}

// Replaces the main solids by what remains after cutting and keeps each piece's body number. With
// nothing to cut or nothing to cut with it answers true and changes nothing.
bool CSgCoreGeometry::subtractionMainProduct(const std::vector<solidkernel::SolidPtr>& secondary)
{
    if (secondary.empty() || m_mainSolids.empty())
        return true;
    using solidkernel::Status;
    bool anySucceeded = false;
    SgObjects result;
    // One cut with the union of the cutters does the work of one cut per cutter; the cuts one by
    // one remain for when that union or that cut cannot be made.
    solidkernel::SolidPtr allCutters;
    const bool united = solidkernel::uniteAll(secondary, allCutters) == Status::ok;
    for (const auto& main : m_mainSolids) {
        std::vector<solidkernel::SolidPtr> pieces;
        if (united) {
            const Status status = solidkernel::subtract(main->solid, allCutters, pieces);
            // Every status but `failed` counts as a cut, including one that leaves no pieces: a
            // main solid wholly inside the cutters simply adds nothing to the result.
            if (status != Status::failed) {
                anySucceeded = true;
                for (auto& piece : pieces)
                    result.push_back(std::make_shared<SgObjectInfo>(SgObjectInfo{main->body, std::move(piece)}));
                continue;
            }
        }
        // Starts again from the whole solid and passes the pieces from cutter to cutter. If the
        // first cutter makes two pieces, the second is applied to both.
        pieces = {main->solid};
        for (const auto& cutter : secondary) {
            std::vector<solidkernel::SolidPtr> next;
            for (const auto& piece : pieces) {
                std::vector<solidkernel::SolidPtr> out;
                const Status status = solidkernel::subtract(piece, cutter, out);
                if (status == Status::failed) {
                    next.push_back(piece); // a failed cut leaves the piece as it was
                    continue;
                }
                anySucceeded = true; // an emptied piece is dropped
                next.insert(next.end(), out.begin(), out.end());
            }
            pieces = std::move(next);
        }
        for (auto& piece : pieces)
            result.push_back(std::make_shared<SgObjectInfo>(SgObjectInfo{main->body, std::move(piece)}));
    }
    // The result may be empty here, when the cutters took everything, and still replaces the main
    // solids. When no cut succeeded, they stay as they were.
    if (anySucceeded)
        m_mainSolids = std::move(result);
    return anySucceeded;
}

bool CSgCoreGeometry::unionMainProduct(const std::vector<solidkernel::SolidPtr>& secondary)
{
    if (secondary.empty() || m_mainSolids.empty())
        return true;
    bool anySucceeded = false;
    SgObjects result;
    for (const auto& main : m_mainSolids) {
        solidkernel::SolidPtr united = main->solid;
        bool succeeded = false;
        for (const auto& other : secondary) {
            std::vector<solidkernel::SolidPtr> out;
            // Only a union that joins into one solid replaces the result: a separate solid is
            // another product's to draw.
            if (solidkernel::unite(united, other, out) == solidkernel::Status::ok && out.size() == 1) {
                // The union grows from step to step, so a later solid may join through an earlier
                // one even if it does not touch the main solid itself.
                united = out.front();
                succeeded = true;
            }
        }
        if (succeeded) {
            anySucceeded = true;
            result.push_back(std::make_shared<SgObjectInfo>(SgObjectInfo{main->body, united}));
        }
    }
    if (!result.empty())
        m_mainSolids = std::move(result);
    return anySucceeded;
}

// Intersects each secondary solid with the unchanged main solid and then unites the pieces, which
// keeps the part of the main solid inside at least one of them. Intersecting one after another
// would keep only what lies in all of them.
bool CSgCoreGeometry::intersectMainProduct(const std::vector<solidkernel::SolidPtr>& secondary)
{
    if (secondary.empty() || m_mainSolids.empty())
        return true;
    bool anySucceeded = false;
    SgObjects result;
    for (const auto& main : m_mainSolids) {
        std::vector<solidkernel::SolidPtr> pieces;
        for (const auto& other : secondary) {
            std::vector<solidkernel::SolidPtr> out;
            if (solidkernel::intersect(main->solid, other, out) == solidkernel::Status::ok)
                pieces.insert(pieces.end(), out.begin(), out.end());
        }
        // A main solid that meets none of the others adds nothing. If this holds for all of them,
        // the main solids stay and the answer is false.
        if (pieces.empty())
            continue;
        // The lowest piece first, by z, then y, then x of its box minimum.
        std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
            const auto ba = boxOf(a).min, bb = boxOf(b).min;
            if (ba.z != bb.z)
                return ba.z < bb.z;
            if (ba.y != bb.y)
                return ba.y < bb.y;
            return ba.x < bb.x;
        });
        solidkernel::SolidPtr joined = pieces.front();
        bool ok = true;
        for (std::size_t i = 1; i < pieces.size() && ok; ++i) {
            std::vector<solidkernel::SolidPtr> out;
            // The pieces have to grow into one solid at each step; a union that fails or stays in
            // parts gives up the result for this main solid.
            ok = solidkernel::unite(joined, pieces[i], out) == solidkernel::Status::ok && out.size() == 1;
            if (ok)
                joined = out.front();
        }
        if (!ok)
            continue;
        anySucceeded = true;
        result.push_back(std::make_shared<SgObjectInfo>(SgObjectInfo{main->body, joined}));
    }
    if (!result.empty())
        m_mainSolids = std::move(result);
    return anySucceeded;
}

void CSgCoreGeometry::collectMainProductFaces(Faces& faces)
{
    faces.clear();
    for (const auto& solid : m_mainSolids)
        if (solid)
            collectShapeProductFaces(*solid, faces);
}

// Reads a solid's boundary and makes a drawable face of each boundary face worth keeping. The
// outline is first read in the face's own plane to find the source face, then again in the
// source's plane. Holes are read last, once the final plane is known.
bool CSgCoreGeometry::collectShapeProductFaces(const SgObjectInfo& object, Faces& faces)
{
    std::vector<solidkernel::BRepPiece> pieces;
    if (!object.solid || solidkernel::readBoundary(*object.solid, pieces) != solidkernel::Status::ok)
        return false;
    const bool openingLike = isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_SlabOpening);
    const bool anyOrientation = isClass(m_mainProduct, ECI_RoofSide);
    const Faces* bodyFaces =
        object.body >= 0 && std::size_t(object.body) < m_mainFaces.size() ? &m_mainFaces[std::size_t(object.body)] : nullptr;

    for (const auto& piece : pieces) {
        // The loop's points in a plane; false for a loop that does not walk.
        auto readLoop = [&piece](int32_t loop, const DMatrix& plane, bool hole, CPolyContour& contour) {
            // Index 0 stands for no loop, no edge or no face in the kernel's tables, hence the
            // tests against 0 and the face count from 1.
            if (loop <= 0 || std::size_t(loop) >= piece.loops.size())
                return false;
            const int32_t first = piece.loops[std::size_t(loop)].firstEdge;
            if (first == 0)
                return false;
            std::vector<CXPoint> points;
            int32_t e = first;
            // Limits the walk to one step more than there are edge entries, so a chain that never
            // returns to its first edge still ends.
            for (std::size_t guard = 0; guard <= piece.edges.size(); ++guard) {
                const auto& edge = piece.edges[std::size_t(std::abs(e))];
                // The sign of an edge number is its direction: a positive one is walked from start
                // to end and goes on with nextForward, a negative one from end to start and goes
                // on with nextBackward.
                const auto& v = piece.vertices[e > 0 ? edge.start : edge.end];
                const Precise::Vector3 q = plane.point(v.x, v.y, v.z);
                points.emplace_back(float(q.x), float(q.y));
                e = e > 0 ? edge.nextForward : edge.nextBackward;
                if (e == 0 || std::size_t(std::abs(e)) >= piece.edges.size())
                    return false;
                if (e == first)
                    break;
            }
            if (e != first || points.size() < 3)
                return false;
            // Outer outlines are stored clockwise as type 0, holes counter-clockwise as type 1,
            // whichever way the kernel's loop runs.
            if (hole)
                CPolyContour::adjustToCounterClockwise(points);
            else
                CPolyContour::adjustToClockwise(points);
            contour.add_contour(points.data(), int(points.size()), hole ? 1 : 0);
            return true;
        };

        for (std::size_t f = 1; f < piece.faces.size(); ++f) {
            const auto& face = piece.faces[f];
            if (face.firstLoop == 0)
                continue;
            auto result = std::make_shared<FaceInfo>();
            const Ogre::Vector3 normal(Ogre::Real(face.nx), Ogre::Real(face.ny), Ogre::Real(face.nz));
            // Turns the normal onto +z and adds the plane's offset, which brings the face to z =
            // 0. A face looking up at height 3 has d = -3, so its points go from z = 3 to 0.
            Ogre::Matrix4 plane(normal.getRotationTo(Ogre::Vector3::UNIT_Z));
            plane[2][3] = Ogre::Real(face.d);
            result->planeTransform = plane;
            if (isClass(m_mainProduct, ECI_Wall)) {
                result->materialKey = std::string("2"); // the wall material of cut faces
                result->materialSlot = 2;
            }
            DMatrix planeMatrix = DMatrix::of(plane);
            if (!readLoop(face.firstLoop, planeMatrix, false, result->contour))
                continue;
            // Holds the outline in the face's own plane for the matching, and stays valid when
            // `result` is replaced by a copy of the match.
            SgFaceInfo sg = toSgFace(*result);
            if (doesMainFaceBelongSkippedFaces(sg))
                continue;
            const FaceInfo* match = nullptr;
            if (bodyFaces)
                for (const auto& candidate : *bodyFaces) {
                    if (!candidate)
                        continue;
                    const SgFaceInfo candidateSg = toSgFace(*candidate);
                    // The source must contain the cut face, not just touch it, and the first one
                    // found wins. For a roof side it may also look the other way.
                    if (doesSecondFaceBelongFirst(m_mainProduct, &candidateSg, m_mainProduct, &sg, anyOrientation)) {
                        match = candidate.get();
                        break;
                    }
                }
            // A room slab takes its drawing side from the sign of its thickness. Elsewhere `!=`
            // works as an exclusive or: for a kind of slab opening the source's flag is turned, so
            // false becomes true; for the others it is copied.
            if (match) {
                // The face takes everything of the face it came from but its outline.
                result = std::make_shared<FaceInfo>(*match);
                // The body's faces look out of it; a hole's and a recess's reveal is seen from inside.
                if (isClass(m_mainProduct, ECI_RoomSlab))
                    result->reversed = m_mainProduct->getThickness() <= 0.0f;
                else
                    result->reversed = (m_mainProduct && m_mainProduct->isKindOf(ECI_SlabOpening)) != match->reversed;
                // The copy brings the source's plane and outline along. The outline is cleared
                // because readLoop adds to what is there, and the loop is read again so that its
                // points fit the inherited plane.
                planeMatrix = DMatrix::of(match->planeTransform);
                result->contour.clear();
                if (!readLoop(face.firstLoop, planeMatrix, false, result->contour))
                    continue;
                const CXRect matchBounds = match->contour.getBounds();
                // The cut face covers only part of the source's width, so its end normals are
                // interpolated. If the source spans x from 0 to 4 and the cut face 1 to 2, t is
                // 0.25 and 0.5. A source without width is left out, as t would divide by zero.
                if (match->smooth && matchBounds.size.width != 0) {
                    const CXRect bounds = result->contour.getBounds();
                    auto at = [&](float x) {
                        const float t = (x - matchBounds.origin.x) / matchBounds.size.width;
                        return (match->firstNormal * (1 - t) + match->secondNormal * t).normalisedCopy();
                    };
                    result->firstNormal = at(bounds.origin.x);
                    result->secondNormal = at(bounds.origin.x + bounds.size.width);
                }
                // Smooth normals bend the face's shading, never turn it round: they point to the
                // side it is drawn on.
                const float drawn = result->reversed ? -1.0f : 1.0f;
                // Tests the sum of both z components and turns both normals together, so the bend
                // between them is kept.
                if (result->smooth && (result->firstNormal.z + result->secondNormal.z) * drawn < 0.0f) {
                    result->firstNormal = -result->firstNormal;
                    result->secondNormal = -result->secondNormal;
                }
                // An opening's reveal is split across the depth: each part stands for the whole
                // face of a neighbour.
                double matchArea = areaOf(match->contour);
                if (const auto* opening = dynamic_cast<const COpening*>(m_mainProduct)) {
                    const double t = opening->getThickness(), r = opening->getThicknessSplitRatio();
                    // Scales the area of one part up to the full depth. With a thickness of 0.3
                    // and a ratio of 0.4, body 0 is 0.12 deep; its face of 0.24 becomes 0.6, as
                    // does the other part's 0.36 / 0.6. An opening with one part of almost no
                    // depth is not scaled.
                    if (t * r > kPrecision && t * (1 - r) > kPrecision)
                        matchArea /= object.body == 0 ? r : 1 - r;
                }
                // Comes after the outline and the side are settled, because the test both compares
                // the face and may store it as shared.
                if (openingLike && !collectSharedFaceIfNeeded(toSgFace(*result), matchArea))
                    continue;
            } else if (openingLike || isClass(m_mainProduct, ECI_RoomSlab)) {
                // Faces without a source arise from the cutting itself. Openings and room slabs
                // leave them out, while walls, roof sides and building slabs keep them as new
                // surfaces.
                continue;
            }
            bool holesRead = true;
            for (int32_t loop = piece.loops[std::size_t(face.firstLoop)].nextLoop; loop != 0 && holesRead;
                 loop = piece.loops[std::size_t(loop)].nextLoop)
                holesRead = readLoop(loop, planeMatrix, true, result->contour);
            // Such faces are not drawn but united into one outline. This waits until the holes
            // have been read, so that they are part of it.
            if (result->materialKey == "skippedLoftLid") {
                m_loftLidOutline.polygon_oper(GPC_UNION, result->contour);
                continue;
            }
            faces.push_back(std::move(result));
        }
    }
    return true;
}

// Compares the local x axes in world space, and opposite directions count as parallel too. A
// cosine within 1e-4 of 1 allows an angle of about 0.8 degrees.
bool CSgCoreGeometry::areProductsParallel(const CProduct* a, const CProduct* b)
{
    if (!a || !b)
        return false;
    const Ogre::Vector3 xa = (a->getDirection() * Ogre::Vector3::UNIT_X).normalisedCopy();
    const Ogre::Vector3 xb = (b->getDirection() * Ogre::Vector3::UNIT_X).normalisedCopy();
    const double d = xa.dotProduct(xb);
    return std::fabs(d - 1.0) <= 1e-4 || std::fabs(d + 1.0) <= 1e-4;
}

// Compares the planes only, not the outlines. Normally the faces must also look the same way,
// since `reversed` turns the world normal; `anyOrientation` lifts that.
bool CSgCoreGeometry::facesLayOnSamePlane(const CProduct* productA, const SgFaceInfo* faceA, const CProduct* productB,
                                          const SgFaceInfo* faceB, bool anyOrientation)
{
    if (!productA || !productB || !faceA || !faceB)
        return false;
    const WorldPlane a = worldPlane(productA, *faceA);
    const WorldPlane b = worldPlane(productB, *faceB);
    if (anyOrientation) {
        const Precise::Vector3 c = cross(a.normal, b.normal);
        // The squared length of the cross product is the squared sine of the angle, so this allows
        // a sine of up to 0.001.
        if (dot(c, c) > 1e-6)
            return false;
        // Facing the other way, the same plane has the opposite offset.
        const double offsetB = dot(a.normal, b.normal) > 0 ? b.d : -b.d;
        return std::fabs(a.d - offsetB) <= kPrecision;
    }
    return std::fabs(a.normal.x - b.normal.x) <= kPrecision && std::fabs(a.normal.y - b.normal.y) <= kPrecision &&
           std::fabs(a.normal.z - b.normal.z) <= kPrecision && std::fabs(a.d - b.d) <= kPrecision;
}

// Tells whether B lies inside A by how much A's area grows when B is united with it. The first
// contour of B is used and A's holes are ignored, so a B that covers a hole of A still belongs.
bool CSgCoreGeometry::doesSecondFaceBelongFirst(const CProduct* productA, const SgFaceInfo* faceA,
                                                const CProduct* productB, const SgFaceInfo* faceB, bool anyOrientation)
{
    if (!facesLayOnSamePlane(productA, faceA, productB, faceB, anyOrientation))
        return false;
    const CPolyContour carried = outerContourInPlaneOf(productA, *faceA, productB, *faceB);
    if (carried.isEmpty())
        return false;
    const CPolyContour outerA = faceA->contour.getCopyWithoutHoles();
    CPolyContour united;
    if (!outerA.polygon_oper(GPC_UNION, carried, united))
        return false;
    // For an A of 12, a B inside it leaves the union at 12 and passes; one sticking out by 0.5
    // gives 12.5 and does not. The limit is an absolute area that absorbs rounding in the carried
    // points.
    return areaOf(united) - areaOf(outerA) < 0.01;
}

// Weaker than belonging: a partial overlap is enough. Both faces must look the same way.
bool CSgCoreGeometry::doesFirstFaceIntersectWithSecond(const CProduct* productA, const SgFaceInfo* faceA,
                                                       const CProduct* productB, const SgFaceInfo* faceB)
{
    if (!facesLayOnSamePlane(productA, faceA, productB, faceB, false))
        return false;
    const CPolyContour carried = outerContourInPlaneOf(productA, *faceA, productB, *faceB);
    return !carried.isEmpty() && faceA->contour.getCopyWithoutHoles().intersects(carried);
}

bool CSgCoreGeometry::doesMainFaceBelongSkippedFaces(const SgFaceInfo& face) const
{
    for (const auto& [product, faces] : m_skippedFaces)
        for (const auto& skipped : faces)
            if (skipped && doesSecondFaceBelongFirst(product, skipped.get(), m_mainProduct, &face, false))
                return true;
    return false;
}

// Decides whether an opening draws a reveal that a neighbour may draw as well; false means it is
// left out. A face that overlaps one already taken is refused, whichever product took it.
bool CSgCoreGeometry::collectSharedFaceIfNeeded(const SgFaceInfo& face, double area)
{
    for (const auto& [product, faces] : m_sharedFaces)
        for (const auto& shared : faces)
            if (shared && doesFirstFaceIntersectWithSecond(m_mainProduct, &face, product, shared.get()))
                return false;
    bool matched = false;
    for (const auto& [product, faces] : m_secondaryFaces)
        for (const auto& secondary : faces) {
            if (!secondary || !doesSecondFaceBelongFirst(product, secondary.get(), m_mainProduct, &face, false))
                continue;
            matched = true;
            // A neighbour's face that is larger by more than 0.01 covers this one and is left to
            // draw the surface. For a face of 0.6, a neighbour of 1.0 refuses it and one of 0.6
            // does not.
            if (areaOf(secondary->contour) - area > 0.01)
                return false;
        }
    // Stored only after all the neighbours were tried, since a larger one found late still refuses
    // the face. A face that matched no neighbour is drawn without being stored.
    if (matched)
        m_sharedFaces[m_mainProduct].push_back(std::make_shared<SgFaceInfo>(face));
    return true;
}

// Answers 1 for a clockwise outline, -1 for a counter-clockwise one and 0 for fewer than three
// edges or no enclosed area. Null edges are passed over.
int CSgCoreGeometry::doSegmentsHaveClockwiseBypass(const Segments& edges)
{
    if (edges.size() < 3)
        return 0;
    std::vector<CXPoint> points;
    for (const auto& edge : edges)
        if (edge)
            points.push_back(edge->firstPoint);
    const double area = CPolyContour::getClockWiseArea(points);
    if (std::fabs(area) <= 1e-6)
        return 0;
    return area > 0 ? 1 : -1;
}

// Splits a triangle strip into runs of points that share a plane and makes one face of each run.
// New faces are appended to those already in `faces`.
bool CSgCoreGeometry::convertTriStripToSgFaceInfo(const std::vector<Ogre::Vector3>& points, SgFaces& faces)
{
    if (points.size() < 3)
        return false;
    const std::size_t firstAdded = faces.size();
    // Takes back what this call has added, so after a failure the caller finds its list as it was.
    auto fail = [&] {
        faces.resize(firstAdded);
        return false;
    };
    auto degenerate = [&](std::size_t k) {
        const Ogre::Vector3& a = points[k];
        const Ogre::Vector3& b = points[k + 1];
        const Ogre::Vector3& c = points[k + 2];
        // The distances are squared, so corners up to 0.001 apart count as one. Strips commonly
        // repeat points to join separate parts, and such triangles have no usable normal.
        return a.squaredDistance(b) <= 1e-6 || b.squaredDistance(c) <= 1e-6 || c.squaredDistance(a) <= 1e-6;
    };
    std::size_t start = 0;
    while (start + 2 < points.size()) {
        while (start + 2 < points.size() && degenerate(start))
            ++start;
        if (start + 2 >= points.size())
            break;
        // The strip's parity alternates the order of its triangles.
        const bool odd = start % 2 == 1;
        // From an even start the corners are 0, 1, 2; from start 1 they are 1, 3, 2. The swap
        // keeps the normals of neighbouring triangles on the same side of the strip.
        const Ogre::Vector3 a = points[start], b = odd ? points[start + 2] : points[start + 1],
                            c = odd ? points[start + 1] : points[start + 2];
        const Ogre::Vector3 normal = (b - a).crossProduct(c - a).normalisedCopy();
        const double offset = -normal.dotProduct(a);
        std::size_t end = start + 3;
        // The run takes in further points as long as they lie in the plane of its first triangle.
        while (end < points.size() && std::fabs(normal.dotProduct(points[end]) + offset) <= kPrecision)
            ++end;
        if (end - start < 3)
            return fail();
        auto face = std::make_shared<SgFaceInfo>();
        Ogre::Matrix4 plane(normal.getRotationTo(Ogre::Vector3::UNIT_Z));
        plane[2][3] = Ogre::Real(offset);
        face->planeTransform = plane;
        for (std::size_t k = start; k + 2 < end; ++k) {
            std::vector<CXPoint> triangle;
            for (std::size_t j = k; j < k + 3; ++j) {
                const Ogre::Vector3 q = plane * points[j];
                triangle.emplace_back(q.x, q.y);
            }
            if (std::fabs(CPolyContour::getClockWiseArea(triangle)) <= 1e-12)
                continue;
            // Winding alternates along the strip, so each triangle is brought to clockwise before
            // it is united with the face's outline.
            CPolyContour::adjustToClockwise(triangle);
            CPolyContour one;
            one.add_contour(triangle.data(), 3, 0);
            face->contour.polygon_oper(GPC_UNION, one);
        }
        faces.push_back(std::move(face));
        if (end >= points.size())
            break;
        // Steps back two points, as the edge that ends one run begins the next. If points 0 to 3
        // share a plane, `end` is 4 and the next run starts with the triangle 2, 3, 4. A run holds
        // at least three points, so `start` always moves forward.
        start = end - 2;
    }
    return faces.size() > firstAdded ? true : fail();
}

} // namespace zelkcore

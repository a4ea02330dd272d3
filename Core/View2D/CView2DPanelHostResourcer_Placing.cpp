// Seating new products (pasted, dropped or duplicated) on the shown host: re-expressed from the
// frame they were copied in, or re-seated at the host's origin when nothing is known of it, then
// moved as one group so that an anchor of their elevation rectangle lands on the target point.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CPanelHost.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix3.h>

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kAgreement = 1e-4f;

bool finiteRect(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The product's elevation rectangle, when it has a finite one.
bool boundOf(const CProduct* product, CView2DPanelHostResourcer* view, CXRect& out) {
    // The rectangle may have been written even when the answer is false, so read it only after
    // true.
    return product && product->get2DBoundInEV(out, view) && finiteRect(out);
}

bool isAnnotation(const CProduct* product) {
    return product->getClassId() == ECI_Text || product->getClassId() == ECI_Measurement;
}

// The axes may carry the scale of the matrix they came from; they are brought to unit length first
// because a quaternion holds rotation alone.
Ogre::Quaternion frameOf(const Ogre::Vector3& x, const Ogre::Vector3& y, const Ogre::Vector3& z) {
    Ogre::Vector3 a = x, b = y, c = z;
    a.normalise(), b.normalise(), c.normalise();
    Ogre::Quaternion q(a, b, c);
    q.normalise();
    return q;
}

Ogre::Quaternion turnAboutZ(float angle) { return Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z); }

// Moves the operated products by `delta` in draw space inside one operation.
void moveInOperation(COperationData& data, const std::vector<CObjPointer<CProduct>>& products, const CXPoint& delta,
                     CView2DPanelHostResourcer* view) {
    data.beginOperation(products, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    for (const auto& product : data.getOperatedProducts())
        product->moveXYByInElevationView(delta, view);
    data.endOperation();
}

} // namespace

// Returns the point of the rectangle that kind names, with y growing upwards, so the top edge is y
// + h. For origin (10, 20) and size 40 by 30, top centre gives (30, 50) and bottom right gives
// (50, 20). The movers subtract the result from the target point to get their shift.
CXPoint CView2DPanelHostResourcer::calculateMovingOffsetForProductsRect(const CXRect& rect, CXRectPlacementKind kind) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    switch (kind) {
    case CXRectPlacementTopLeft: return CXPoint(x, y + h);
    case CXRectPlacementTopCenter: return CXPoint(x + w / 2, y + h);
    case CXRectPlacementTopRight: return CXPoint(x + w, y + h);
    case CXRectPlacementMiddleLeft: return CXPoint(x, y + h / 2);
    case CXRectPlacementCenter: return CXPoint(x + w / 2, y + h / 2);
    case CXRectPlacementMiddleRight: return CXPoint(x + w, y + h / 2);
    case CXRectPlacementBottomLeft: return CXPoint(x, y);
    case CXRectPlacementBottomCenter: return CXPoint(x + w / 2, y);
    case CXRectPlacementBottomRight: return CXPoint(x + w, y);
    }
    return CXPoint(0.0f, 0.0f);
}

// Drops the products the host refuses, inserts the rest and hands over to one of the two movers.
// The movers get no product list: they work on the selection, so the inserted products have to be
// the selected ones by then.
bool CView2DPanelHostResourcer::insertAndMoveNewProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                         const CXPoint& point, CXRectPlacementKind kind,
                                                         const CopyPasteServiceInfo* record) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!commands || !structure)
        return false;
    std::vector<CObjPointer<CProduct>> kept;
    for (const auto& product : products)
        if (canPasteNewCreatedProduct(product.get()))
            kept.push_back(product);
    if (kept.empty() || !commands->insertNewObjects(structure, kept))
        return false;
    // Without a record the products are seated at the host's origin. Calling the three-argument
    // overload with null means something else: the host's present frame then serves as the source.
    return record ? moveNewProducts(point, kind, record) : moveNewProducts(point, kind);
}

// Both seating passes leave the products around the draw-space origin; the group is then measured
// and shifted in a single operation, so the distances between its members survive the shift.
bool CView2DPanelHostResourcer::moveNewProducts(const CXPoint& point, CXRectPlacementKind kind) {
    CSelection* sel = selection();
    COperationData* data = operationData();
    if (!sel || sel->isSelectionEmpty() || !data || !getCurrentSpatialStructure() || !getCurrentPanelHost() ||
        !CoreMath::isInvertible(getDrawSpaceMatrix()))
        return false;
    std::vector<CObjPointer<CProduct>> placed;
    // Two separate calls, not one expression joined by ||, because success with the panels would
    // then skip the other products.
    const bool panels = moveNewPanelsToPanelHostOrigin(placed);
    const bool others = moveNewProductsToPanelHostOrigin(placed);
    if (!panels && !others)
        return false;
    insertNewProductsIntoAppropriateParent(placed);
    // The first rectangle found replaces the zero one instead of being joined with it, so the
    // origin does not count as part of the group.
    CXRect bounds = CXRect::ZERO;
    bool any = false;
    for (const auto& product : placed) {
        CXRect bound;
        if (boundOf(product.get(), this, bound)) {
            bounds = any ? bounds.unionRect(bound, true) : bound;
            any = true;
        }
    }
    // For bounds at (-2, 0) sized 4 by 3 and the centre kind, the anchor is (0, 1.5), and a target
    // of (10, 5) gives a shift of (10, 3.5). If no product had a rectangle the anchor is (0, 0)
    // and the shift equals the target.
    const CXPoint anchor = calculateMovingOffsetForProductsRect(bounds, kind);
    moveInOperation(*data, placed, CXPoint(point.x - anchor.x, point.y - anchor.y), this);
    sel->setSelectedProducts(placed);
    return true;
}

// Carries each selected product from the source frame through draw space into the current host's
// frame, keeping its drawn x and y, and then shifts the group to the target. With a null record
// the source is the current frame and side, so products other than annotations and openings hold
// their position and orientation until the shift.
bool CView2DPanelHostResourcer::moveNewProducts(const CXPoint& point, CXRectPlacementKind kind,
                                                const CopyPasteServiceInfo* record) {
    CProject* project = getProject();
    CSelection* sel = selection();
    COperationData* data = operationData();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CProduct* inspected = getCurrentPanelHost();
    CSite* site = project ? project->getSite() : nullptr;
    if (!sel || sel->isSelectionEmpty() || !getCurrentSpatialStructure() || !inspected || !data || !commands || !site)
        return false;
    const CPanelHost* host = inspected->asPanelHost();
    const float t = host ? 0.5f * host->getCurrentPanelHostThickness(this) : 0.0f;
    const Ogre::Matrix4 T = getCurrentPanelHostTransform();
    const Ogre::Matrix4 source = record ? record->frame() : T;
    const int sourceSide = record ? record->side : getCurrentSide();
    const Ogre::Matrix4 siteToDraw = productToDrawSpace(site);
    if (!CoreMath::isInvertible(source) || !CoreMath::isInvertible(siteToDraw))
        return false;
    const Ogre::Matrix4 sourceInverse = source.inverse();
    const Ogre::Matrix4 siteTarget = siteToDraw.inverse();
    const bool otherSide = sourceSide != getCurrentSide();

    std::vector<CObjPointer<CProduct>> selected, placed;
    sel->getSortedSelectedProducts(selected);
    CXRect bounds = CXRect::ZERO;
    bool any = false;
    for (const auto& product : selected) {
        if (!product || product->getClassId() == ECI_LayoutGuide ||
            !(product->isEVProduct(7) || product->isEVAuxProduct()))
            continue;
        const bool annotation = isAnnotation(product.get());
        // Annotations are made children of the site below, so their coordinates must be in its
        // space; the rest go through the host's transform.
        const Ogre::Matrix4& target = annotation ? siteTarget : T;
        // Takes a direction from the source's parent space into draw space and on into the
        // target's. If source and target are the same matrix this is the identity and the
        // orientation stays as it was.
        const Ogre::Matrix3 turn = target.linear() * sourceInverse.linear();
        Ogre::Matrix3 own;
        product->getDirection().ToRotationMatrix(own);
        product->orientTo(frameOf(turn * (own * Ogre::Vector3::UNIT_X), turn * (own * Ogre::Vector3::UNIT_Y),
                                  turn * (own * Ogre::Vector3::UNIT_Z)));
        const Ogre::Vector3 drawn = sourceInverse * product->getLocation();
        float depth = drawn.z;
        if (product->getClassId() == ECI_Opening) {
            // An opening takes the new host's thickness and sits across its middle.
            if (t > 0.0f)
                product->setThickness(2.0f * t);
            // The sign follows the shown side. On a host 0.2 thick t is 0.1, so an opening lies at
            // depth 0.1 on side 0 and at -0.1 otherwise.
            depth = getCurrentSide() == 0 ? t : -t;
        }
        product->moveTo(target * Ogre::Vector3(drawn.x, drawn.y, depth), false);
        if (annotation)
            commands->changeProductParent(product.get(), CObjPointer<CSpatialStructure>(site), false);
        placed.push_back(product);
    }
    if (placed.empty())
        return false;
    // The bodies are rebuilt once for all of them, not once a product: each pass walks the project.
    project->updateInvalid3DRepresentations();
    for (const auto& product : placed) {
        CXRect bound;
        bool bounded = boundOf(product.get(), this, bound);
        if (!bounded && otherSide) {
            // A panel of the other side faces away until it is flipped: it is measured turned
            // about x = 0 and the rectangle mirrored back.
            product->flipAroundPt(CXPoint(0.0f, 0.0f), this);
            bounded = boundOf(product.get(), this, bound);
            product->flipAroundPt(CXPoint(0.0f, 0.0f), this);
            // The right edge of the mirrored rectangle becomes the left edge: origin 2 and width 3
            // span 2 to 5, so the result starts at -5. When the second measuring failed too, the
            // value goes unused.
            bound.origin.x = -(bound.origin.x + bound.size.width);
        }
        if (bounded) {
            bounds = any ? bounds.unionRect(bound, true) : bound;
            any = true;
        }
    }
    if (!any)
        return false;
    insertNewProductsIntoAppropriateParent(placed);
    // Flipping about the centre of the common rectangle maps that rectangle onto itself, so the
    // anchor taken from it before the flip still holds afterwards.
    const CXPoint pivot(bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2);
    const CXPoint anchor = calculateMovingOffsetForProductsRect(bounds, kind);
    const CXPoint delta(point.x - anchor.x, point.y - anchor.y);
    data->beginOperation(placed, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    for (const auto& product : data->getOperatedProducts()) {
        product->updateViewBindingPlane(this);
        if (otherSide)
            product->flipAroundPt(pivot, this);
        product->moveXYByInElevationView(delta, this);
    }
    // Binding is a second pass so that it starts when all the products have been flipped and
    // moved, yet still falls inside the operation.
    for (const auto& product : data->getOperatedProducts())
        if (product->isKindOf(ECI_Measurement))
            commands->bindMeasurement(product, 1e-6f, -1);
    data->endOperation();
    sel->setSelectedProducts(placed);
    return true;
}

// Works in two passes: the first records where each opening or wall panel lies relative to the
// first one, the second writes orientations and positions. The first panel is seated at offset 0
// and height 0. When false is returned, nothing was added to out.
bool CView2DPanelHostResourcer::moveNewPanelsToPanelHostOrigin(std::vector<CObjPointer<CProduct>>& out) const {
    CProject* project = getProject();
    const CSelection* sel = selection();
    CCommands* internal = project ? project->getCommands(false) : nullptr;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    CProduct* inspected = getCurrentPanelHost();
    if (!sel || !internal || !structure || !inspected)
        return false;
    const CPanelHost* host = inspected->asPanelHost();
    const float t = host ? 0.5f * host->getCurrentPanelHostThickness(this) : 0.0f;
    const int side = getCurrentSide();
    const Ogre::Matrix4 T = getCurrentPanelHostTransform();
    const Ogre::Matrix3 rotation = T.linear();
    // The panel's X follows the drawn x, its Z the drawn y, and its Y runs against the drawn z,
    // which keeps the three axes right-handed.
    const Ogre::Quaternion Q = frameOf(rotation * Ogre::Vector3::UNIT_X, rotation * Ogre::Vector3::NEGATIVE_UNIT_Z,
                                       rotation * Ogre::Vector3::UNIT_Y);
    Ogre::Vector3 d = Q * Ogre::Vector3::UNIT_X;
    d.normalise();
    // Tells whether two unit directions run the same way. A dot product of -0.5 says no, while
    // -0.00005 says yes, so rounding cannot turn a perpendicular panel round.
    const auto agree = [](float dot) { return std::fabs(dot) <= kAgreement ? true : dot >= 0.0f; };

    std::vector<CObjPointer<CProduct>> selected, panels;
    sel->getSortedSelectedProducts(selected);
    for (const auto& product : selected)
        if (product && (product->getClassId() == ECI_Opening || product->getClassId() == ECI_WallPanel))
            panels.push_back(product);
    if (panels.empty())
        return false;

    struct Seat {
        float offset = 0.0f;
        float height = 0.0f;
        bool agrees = true;
    };
    std::vector<Seat> seats;
    Ogre::Matrix4 referenceInverse = Ogre::Matrix4::IDENTITY;
    Ogre::Vector3 referenceDirection = Ogre::Vector3::UNIT_X;
    const CProduct* firstWallPanel = nullptr;
    bool firstWallPanelAgrees = true;
    for (size_t i = 0; i < panels.size(); ++i) {
        CProduct* product = panels[i].get();
        // The parent is settled before location and direction are read, because the offsets below
        // compare coordinates that need one common space.
        if (product->getParent() != structure.get())
            internal->changeProductParent(product, structure, true);
        product->setOptionFlags(product->getOptionFlags() & ~uint64_t(CProduct::OF_Locked | CProduct::OF_ElevationLocked));
        Ogre::Vector3 own = product->getDirection() * Ogre::Vector3::UNIT_X;
        own.normalise();
        Seat seat;
        if (i == 0) {
            Ogre::Matrix4 reference;
            reference.makeTransform(product->getLocation(), Ogre::Vector3::UNIT_SCALE, product->getDirection());
            referenceInverse = reference.inverse();
            referenceDirection = own;
        } else {
            const Ogre::Vector3 local = referenceInverse * product->getLocation();
            // The full plan distance counts, not just x, so panels standing round a corner are
            // laid out on one line. A local point (3, 4, 1) gives offset 5 and height 1; (-3, 4,
            // 1) gives offset -5.
            const float along = std::sqrt(local.x * local.x + local.y * local.y);
            seat.offset = local.x < 0.0f ? -along : along;
            seat.height = local.z;
        }
        if (i == 0)
            seat.height = 0.0f;
        seat.agrees = agree(own.dotProduct(d));
        // Offsets were measured along the first panel's own X. If that runs against the host's
        // horizontal, 5 becomes -5.
        if (!agree(referenceDirection.dotProduct(d)))
            seat.offset = -seat.offset;
        if (!firstWallPanel && product->getClassId() == ECI_WallPanel) {
            firstWallPanel = product;
            firstWallPanelAgrees = seat.agrees;
        }
        seats.push_back(seat);
    }
    for (size_t i = 0; i < panels.size(); ++i) {
        CProduct* product = panels[i].get();
        const Seat& seat = seats[i];
        // A panel that ran against the host gets a half turn about its own Z, which keeps the mix
        // of directions within the group.
        product->orientTo(seat.agrees ? Q : Q * turnAboutZ(float(M_PI)));
        float depth = 0.0f;
        if (product->getClassId() == ECI_WallPanel) {
            // With a host thickness of 0.2, an agreeing panel on side 0 goes to depth 0.2 and an
            // opposed one on side 1 to -0.2; the other two combinations stay at 0.
            if (seat.agrees && side == 0)
                depth = 2.0f * t;
            else if (!seat.agrees && side == 1)
                depth = -2.0f * t;
        } else {
            depth = side == 0 ? t : -t;
        }
        product->moveTo(T * Ogre::Vector3(seat.offset, seat.height, depth), false);
    }
    // One answer serves the whole group, since flipping some panels and not others would break
    // their arrangement. The first wall panel decides; openings alone are flipped on side 0.
    const bool flip = firstWallPanel ? ((side == 0 && firstWallPanelAgrees) || (side == 1 && !firstWallPanelAgrees))
                                     : side == 0;
    for (const auto& product : panels) {
        if (flip)
            product->flipAroundPt(CXPoint(0.0f, 0.0f), const_cast<CView2DPanelHostResourcer*>(this));
        if (product->getClassId() == ECI_Opening && t > 0.0f)
            product->setThickness(2.0f * t);
        project->updateInvalid3DRepresentations();
        out.push_back(product);
    }
    return true;
}

// Seats solids as a rigid group. One reference product is turned upright and put with a corner of
// its box at the origin, and the movement it made is then applied to the others.
bool CView2DPanelHostResourcer::moveNewProductsToPanelHostOrigin(std::vector<CObjPointer<CProduct>>& out) const {
    CProject* project = getProject();
    const CSelection* sel = selection();
    CProduct* inspected = getCurrentPanelHost();
    if (!project || !sel || !inspected)
        return false;
    std::vector<CObjPointer<CProduct>> selected, solids;
    sel->getSortedSelectedProducts(selected);
    for (const auto& product : selected)
        if (product && product->isEVProduct(6))
            solids.push_back(product);
    CProduct* reference = nullptr;
    for (const auto& product : solids) {
        const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
        if (box.isFinite()) {
            reference = product.get();
            break;
        }
    }
    if (!reference)
        return false;
    const Ogre::Matrix4 T = getCurrentPanelHostTransform();
    const Ogre::Matrix3 rotation = T.linear();
    const Ogre::Quaternion Q = frameOf(rotation * Ogre::Vector3::UNIT_X, rotation * Ogre::Vector3::NEGATIVE_UNIT_Z,
                                       rotation * Ogre::Vector3::UNIT_Y);
    // Must be read before the reference is touched, as the group's movement is worked out from
    // this old transform.
    const Ogre::Matrix4 before = CProduct::get3DTransform(reference, reference->getParent());
    if (!CoreMath::isInvertible(before))
        return false;
    const Ogre::Matrix4 beforeInverse = before.inverse();
    reference->orientTo(Q);
    // The box's lower corner towards the viewer's left goes to the draw-space origin.
    const Ogre::AxisAlignedBox box = reference->getLocalAABB(0);
    const Ogre::Vector3 corner = box.getCorner(Ogre::AxisAlignedBox::FAR_LEFT_BOTTOM);
    const Ogre::Matrix4 placedNow = CProduct::get3DTransform(reference, reference->getParent());
    const Ogre::Vector3 cornerInParent = placedNow * corner;
    // T applied to zero is the draw-space origin in parent coordinates. If that is (10, 0, 0) and
    // the corner is at (3, 1, 0), the product moves by (7, -1, 0).
    reference->moveBy(T * Ogre::Vector3::ZERO - cornerInParent);
    // This has to precede D, so that the flip is part of the movement the others follow.
    if (getCurrentSide() == 0)
        reference->flipAroundPt(CXPoint(0.0f, 0.0f), const_cast<CView2DPanelHostResourcer*>(this));
    out.emplace_back(reference);
    // D undoes the reference's old transform and applies its new one, in the space of the
    // reference's parent. Positions take all of D, orientations just its rotation.
    const Ogre::Matrix4 D = CProduct::get3DTransform(reference, reference->getParent()) * beforeInverse;
    Ogre::Quaternion turn(D.linear());
    turn.normalise();
    for (const auto& product : solids) {
        if (product.get() == reference)
            continue;
        product->moveTo(D * product->getLocation(), false);
        product->orientTo(turn * product->getDirection());
        out.push_back(product);
    }
    project->updateInvalid3DRepresentations();
    return true;
}

// Products without a parent are left alone, as are those already in the storey.
void CView2DPanelHostResourcer::insertNewProductsIntoAppropriateParent(
    const std::vector<CObjPointer<CProduct>>& products) const {
    CProject* project = getProject();
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!storey || !commands)
        return;
    for (const auto& product : products)
        if (product && product->isEVProduct(7) && product->getParent() && product->getParent() != storey)
            commands->changeProductParent(product.get(), CObjPointer<CSpatialStructure>(storey), true);
}

// The document and the rectangle are both made while the originals are still selected, and with
// the same filter, so that they describe the same products. The remembered placement is
// overwritten only on success.
bool CView2DPanelHostResourcer::duplicateSelectionCommand(const EClassIdentification* excluded, unsigned count) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CSelection* sel = selection();
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!commands || !sel || !structure)
        return false;
    const std::shared_ptr<CXData> document = createDocumentDataForSelectedProducts(excluded, count);
    if (!document)
        return false;
    const CXRect box = calculateFilteredSelectionAABBox(excluded, count);
    if (!finiteRect(box))
        return false;
    const CXPoint centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    DuplicatePlacement memory = m_duplicatePlacement;
    // This is where the centre of the copy goes. For a box at (0, 0) sized 4 by 2 the centre is
    // (2, 1), and a remembered offset of (1, 0) gives (3, 1). Without one, side 1 takes the corner
    // (4, 0) and side 0 the corner (0, 0).
    const CXPoint target = memory.offsetKnown ? CXPoint(centre.x + memory.offset.x, centre.y + memory.offset.y)
                           : getCurrentSide() == 1 ? CXPoint(box.origin.x + box.size.width, box.origin.y)
                                                   : CXPoint(box.origin.x, box.origin.y);
    // The placing step acts on whatever is selected, so the originals must leave the selection
    // first.
    sel->deselectAll();
    commands->beginUndoGrouping();
    std::vector<CObjPointer<CProduct>> made;
    // Each step runs only if the one before it succeeded. The null record makes the current frame
    // the source, so the copies are not turned.
    bool done = commands->makeNewObjects(structure, document, made) && commands->insertNewObjects(structure, made) &&
                moveNewProducts(target, CXRectPlacementCenter, nullptr);
    if (done) {
        if (UIController* ui = project->getUIController())
            ui->updateUserInterface(true, true);
        memory.justDuplicated = true;
        memory.centre = centre;
        m_duplicatePlacement = memory;
    }
    commands->setActionName("Duplicate");
    // Closes the group after a failure too; the flag passes on how the steps ended.
    commands->endUndoGrouping(done);
    return done;
}

} // namespace zelkcore

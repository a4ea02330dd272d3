/*
 * Edits roofs with undo, from single segments and side shapes up to whole roofs rebuilt from a
 * contour. Segment insertion and removal each register the other as their undo, so undoing runs an
 * ordinary command that records its own reverse. A rebuild turns a contour into roof products
 * through CRoofBuilder, then compares them with what the roof holds and changes only the
 * difference. Converting an automatic roof takes its outline first, removes the roof, and builds
 * one custom roof for each usable contour through that same rebuild.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoActionSetRoofSideShape.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Core/Rooms/CRoofBuilderVisitor.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoofSideShape.h"
#include "Core/Rooms/ESegmentType.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace zelkcore {

// The lamp editor's lights of a product, written back as one edit of the product's lights.
bool CCommands::changeLightsForProduct(const CObjPointer<CProduct>& product, const std::shared_ptr<CXData>& document) {
    if (!product || !document)
        return false;
    // The whole document is written as raw bytes under one key, so it is replaced as a unit and
    // not merged light by light.
    return setDataForKey(product.get(), 143, document->bytes(), document->length());
}

namespace {

// Undoes an insertion of a segment: it goes again.
class CUndoActionRemoveSegment final : public CUndoAction {
public:
    CUndoActionRemoveSegment(CProject* project, CRoofSide* side, unsigned index)
        : m_project(project), m_side(side), m_index(index) {}
    void Invoke() override {
        // Going through the command, not the side itself, makes the removal register its own undo
        // record.
        if (CCommands* commands = m_project->getCommands(true))
            commands->removeRoofSegment(m_side, m_index);
    }

private:
    CProject* m_project;
    CObjPointer<CRoofSide> m_side;
    unsigned m_index;
};

// Undoes a removal of a segment: the same record goes back at its place.
class CUndoActionInsertSegment final : public CUndoAction {
public:
    // Takes the attributes and materials by value and moves them in, so the action owns the
    // removed segment's data and does not depend on the side still having it.
    CUndoActionInsertSegment(CProject* project, CRoofSide* side, unsigned index, CRoofSideAttributes attributes,
                             CRoofSide::SegmentMaterials materials)
        : m_project(project), m_side(side), m_index(index), m_attributes(std::move(attributes)),
          m_materials(std::move(materials)) {}
    // The segment's own materials come back with it; removing it again copies them anew.
    void Invoke() override {
        if (CCommands* commands = m_project->getCommands(true))
            if (commands->insertRoofSegment(m_side, m_index, m_attributes))
                m_side->setSegmentMaterials(m_index, m_materials);
    }

private:
    CProject* m_project;
    CObjPointer<CRoofSide> m_side;
    unsigned m_index;
    CRoofSideAttributes m_attributes;
    CRoofSide::SegmentMaterials m_materials;
};

// Sets a roof's eave and soffit values with undo; nothing is recorded when they are unchanged.
void setRoofAttributesWithUndo(CCommands& commands, CProject* project, CRoof* roof, const CRoofAttributes& attributes);

// Undoes a change of a roof's eave and soffit values.
class CUndoActionSetRoofAttributes final : public CUndoAction {
public:
    CUndoActionSetRoofAttributes(CProject* project, CRoof* roof, const CRoofAttributes& attributes)
        : m_project(project), m_roof(roof), m_attributes(attributes) {}
    void Invoke() override {
        // Runs the same function that registered this action, which then records the values being
        // replaced. The two refer to each other, hence the declaration ahead of the class.
        if (CCommands* commands = m_project->getCommands(true))
            setRoofAttributesWithUndo(*commands, m_project, m_roof.get(), m_attributes);
    }

private:
    CProject* m_project;
    CObjPointer<CRoof> m_roof;
    CRoofAttributes m_attributes;
};

void setRoofAttributesWithUndo(CCommands& commands, CProject* project, CRoof* roof, const CRoofAttributes& attributes) {
    if (!roof)
        return;
    const CRoofAttributes previous = roof->getRoofAttributes();
    // Only these two fields decide whether something changed. A further attribute that should be
    // editable on its own has to join this comparison.
    if (previous.fasciaHeight == attributes.fasciaHeight && previous.soffitType == attributes.soffitType)
        return;
    roof->setRoofAttributes(attributes);
    commands.registerUndo(std::make_shared<CUndoActionSetRoofAttributes>(project, roof, previous));
}

// Packs the segment above the low 16 bits of the key: key 123 and segment 2 give 123 + 2 * 65536 =
// 131195. The segment must not be negative, since its high bits would end up in the key, so both
// callers check this first.
EPropertyKey segmentKey(EPropertyKey key, int segment) { return EPropertyKey(unsigned(key) | (unsigned(segment) << 16)); }

} // namespace

// Integer values go to all selected roof sides through the general command for several products;
// unlike the float version, there is no coupling between type and angle.
bool CCommands::setRoofSegmentProperty(EPropertyKey key, int segment, int value) {
    if (segment < 0)
        return false;
    return setValueForKeyForProducts(EMultiIdentification(ECI_RoofSide), segmentKey(key, segment), value);
}

// Sets a float property of the given segment on each selected roof side, and returns true if at
// least one side took it.
bool CCommands::setRoofSegmentProperty(EPropertyKey key, int segment, float value) {
    if (segment < 0 || !m_pProject)
        return false;
    const Products sides = m_pProject->getSelection()->getAllSelectedWithClassId(ECI_RoofSide, false);
    if (sides.empty())
        return false;
    // The slope angle of a lone side decides whether the segment stands vertical: from 89.5
    // degrees on a slope becomes a gable, below it any other kind becomes a slope again. The
    // type change is its own record and stays when the angle itself is refused.
    if ((unsigned(key) & 0xffff) == 123 && sides.size() == 1) {
        auto* side = static_cast<CRoofSide*>(sides.front().get());
        // A lone side may have fewer segments than the index asks for, and the attribute list is
        // read directly below.
        if (unsigned(segment) < side->getSegmentsCount()) {
            // Worked cases: 90 on a slope makes it a gable first, 45 on a gable makes it a slope
            // first, and 45 on a slope leaves the type alone. The angle itself is set afterwards
            // in the common loop.
            const int type = side->getAttributes()[size_t(segment)].type;
            if (type == EST_Slope && value >= 89.5f)
                setValueForKey(side, nullptr, segmentKey(kKeyRoofSegmentType, segment), int(EST_Gable));
            else if (type != EST_Slope && value < 89.5f)
                setValueForKey(side, nullptr, segmentKey(kKeyRoofSegmentType, segment), int(EST_Slope));
        }
    }
    bool changed = false;
    for (const auto& side : sides)
        changed = setValueForKey(side.get(), segmentKey(key, segment), value) || changed;
    return changed;
}

bool CCommands::insertRoofSegment(const CObjPointer<CRoofSide>& side, unsigned index,
                                  const CRoofSideAttributes& attributes) {
    // The insertion is the last condition, so a missing or locked side is never touched and a
    // refused insertion leaves no undo record.
    if (!side || side->isLocked() || !side->insertSegment(index, attributes))
        return false;
    registerUndo(std::make_shared<CUndoActionRemoveSegment>(m_pProject, side.get(), index));
    setActionName("Insert Roof Segment");
    return true;
}

bool CCommands::removeRoofSegment(const CObjPointer<CRoofSide>& side, unsigned index) {
    if (!side || side->isLocked() || index >= side->getSegmentsCount())
        return false;
    // Attributes and materials are copied before the removal, because afterwards this index
    // belongs to another segment or to none.
    CRoofSideAttributes removed = side->getAttributes()[index];
    CRoofSide::SegmentMaterials materials = side->getSegmentMaterials(index);
    if (!side->removeSegment(index))
        return false;
    // Registered only after the removal succeeded, and with the same index, so that undoing puts
    // the segment back where it was.
    registerUndo(std::make_shared<CUndoActionInsertSegment>(m_pProject, side.get(), index, std::move(removed),
                                                            std::move(materials)));
    setActionName("Remove Roof Segment");
    return true;
}

namespace {

// Every storey of the project, collected before any roof changes.
struct StoreysCollector : CVisitor {
    std::vector<CObjPointer<CBuildingStorey>> storeys;
    // The pointers are only gathered here; rebuilding during the walk could change the hierarchy
    // that is being visited.
    void visit(CBuildingStorey* storey, Flags) override { storeys.emplace_back(storey); }
};


} // namespace

// Runs the roof builder visitor once for each storey of the site. The visitor is an unnamed
// temporary, so all its work is done by the time the statement ends.
void CCommands::rebuildAllRoofs() {
    if (!m_pProject || !m_pProject->getSite())
        return;
    StoreysCollector collect;
    m_pProject->getSite()->visitHierarchy(&collect, CVisitor::kBeforeChildren, -1);
    for (const auto& storey : collect.storeys)
        CRoofBuilderVisitor(this, storey.get(), nullptr, nullptr, nullptr, false, false);
}

void CCommands::setRoofSideShape(const CObjPointer<CRoofSide>& side, const CRoofSideShape& shape) {
    if (!side)
        return;
    // The old shape has to be read before applyTo overwrites the side; it serves both the
    // comparison and the undo record.
    CRoofSideShape previous = CRoofSideShape::of(*side);
    // An unchanged side records nothing: every update rebuilds marked roofs, and a step recorded
    // then would drop the redo of an undone edit.
    if (previous == shape)
        return;
    shape.applyTo(*side);
    side->invalidateModel();
    registerUndo(std::make_shared<CUndoActionSetRoofSideShape>(m_pProject, side.get(), std::move(previous)));
}

// Brings one roof in line with a contour. The roof is passed by reference and may be empty: a new
// one is then created, added to the storey and handed back. An empty contour means that no roof is
// wanted, so an existing one is taken out and the call still succeeds. False means that the storey
// is missing, the new roof could not be added, or the builder gave up.
bool CCommands::rebuildRoofInBuildingStoreyFromContour(CBuildingStorey* storey, CObjPointer<CRoof>& roof,
                                                       CPolyContour* contour, const CRoof* roofTemplate,
                                                       const Ogre::Quaternion* orientation,
                                                       const CRoofAttributes* attributes) {
    if (!storey)
        return false;
    if (!contour || contour->isEmpty()) {
        // Key 209 handles membership in a parent: 0 takes the product out, 1 puts it in. A roof
        // that has no parent is already out.
        if (roof && roof->getParent() && setValueForKey(roof->getParent(), roof.get(), 209, 0))
            setActionName("");
        return true;
    }
    if (!roof) {
        roof = CObjPointer<CRoof>(new CRoof(storey, true));
        if (!setValueForKey(storey, roof.get(), 209, 1))
            return false;
        setActionName("");
        roof->invalidateModel();
    } else if (!roof->needsRebuild()) {
        // An existing roof that is not marked is up to date, so this counts as success without any
        // work.
        return true;
    }
    roof->setBuiltFrom(contour);

    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    // The template is fitted to the contour only when an orientation comes with it; otherwise the
    // builder gets no transform.
    const bool transformed = roofTemplate && orientation;
    if (transformed) {
        transform = CRoofBuilder::getTemplateTransform(roofTemplate->getLocal2DBound(PLAN_VIEW), contour->getBounds(),
                                                       *orientation);
    }
    const CRoof* shapeRoof = roof.get();
    // Recorded, so that undoing a rebuild from a template gives back the roof's own values.
    if (attributes) {
        // Attributes passed in win over the template's own, while the shape is taken from the
        // template whenever there is one. With neither, the roof serves as its own model.
        setRoofAttributesWithUndo(*this, m_pProject, roof.get(), *attributes);
        if (roofTemplate)
            shapeRoof = roofTemplate;
    } else if (roofTemplate) {
        setRoofAttributesWithUndo(*this, m_pProject, roof.get(), roofTemplate->getRoofAttributes());
        shapeRoof = roofTemplate;
    }

    CRoofBuilder builder(contour, 0.0f, 100.0f, shapeRoof, transformed ? &transform : nullptr);
    if (!builder.succeeded()) {
        // A sweep that gives up keeps what the roof has, and the mark goes so that the next
        // update does not try again.
        CXLogMessage(0, "CCommands: the roof %s could not be rebuilt from its contour", roof->getGUIDstring().c_str());
        roof->clearNeedsRebuild();
        return false;
    }
    std::vector<CObjPointer<CProduct>> products = builder.getRoofProducts(roof.get(), roofTemplate == nullptr, this);

    std::vector<CObjPointer<CProduct>> removals;
    // A copy, because the roof's product list changes while products are removed and added below.
    const CSpatialStructure::Products existing(roof->getProducts());
    for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
        const CObjPointer<CProduct>& product = *it;
        if (!product || !(product->isKindOf(ECI_RoofSide) || product->isKindOf(ECI_RoofDormer)))
            continue;
        // A dormer being moved stays until its move ends and it is placed again.
        if (product->isKindOf(ECI_RoofDormer) && product->getCurrentOper() != 0)
            continue;
        // Products found in both lists stay untouched. If the roof holds A, B and C and the
        // builder returns B, C and D, then A is removed, D is added, and B and C are not recorded
        // as changes. Products other than sides and dormers never reach this comparison.
        auto kept = std::find(products.begin(), products.end(), product);
        if (kept != products.end())
            products.erase(kept);
        else
            removals.push_back(product);
    }
    for (const auto& product : removals)
        removeProductFromSpatialStructure(product.get(), false);
    for (const auto& product : products)
        if (setValueForKey(roof.get(), product.get(), 209, 1))
            setActionName("");
    roof->resortProducts();
    // The roof windows and panels follow the rebuilt sides.
    resnapAllPanelsIntoHosts(CObjPointer<CProduct>(roof.get()));
    roof->clearNeedsRebuild();
    // The storey's level plan draws the sides.
    roof->invalidateLevelPlan();
    return true;
}
// Replaces a storey's automatic roof by editable custom roofs in a single undo group. The group is
// opened before the first check, so every way out has to close it: with true if at least one
// custom roof was made, with false otherwise.
bool CCommands::convertAutoRoofToCustom(const CObjPointer<CRoof>& roof) {
    beginUndoGrouping();
    CSpatialStructure* parent = roof ? roof->getParent() : nullptr;
    CBuildingStorey* storey = parent && parent->isKindOf(ECI_BuildingStorey) ? static_cast<CBuildingStorey*>(parent)
                                                                             : nullptr;
    // Used for refusals that come before anything was changed. Later failures close the group
    // themselves.
    const auto refuse = [this] {
        setActionName("Make Roof Editable");
        endUndoGrouping(false);
        return false;
    };
    if (!storey)
        return refuse();
    std::unique_ptr<CPolyContour> outline;
    {
        CRoofBuilderVisitor automatic(this, storey, nullptr, nullptr, nullptr, false, true);
        // The contour is copied because the visitor that supplies it ends with this block. It is
        // also taken before the automatic roof is removed and the storey's loft mark changes.
        if (automatic.getAutomaticRoofContour())
            outline = std::make_unique<CPolyContour>(*automatic.getAutomaticRoofContour());
    }
    if (!outline)
        return refuse();
    // Keeps a pointer of its own to the old roof, which is still needed as a template after it has
    // left the storey.
    const CObjPointer<CRoof> former(roof);
    if (!setValueForKey(storey, roof.get(), 209, 0)) {
        endUndoGrouping(false);
        return false;
    }
    setActionName("");
    if (!markStoreyAsLoft(storey, false, false)) {
        endUndoGrouping(false);
        return false;
    }
    // Position and direction are read once from the old roof and shared by all custom roofs made
    // below.
    const float elevation = former->getElevation();
    const Ogre::Quaternion orientation = former->getDirection();
    bool made = false;
    std::vector<CXPoint> points;
    for (int i = 0; i < outline->getContourCount(); ++i) {
        // Contours of type 1, and those with fewer than three points, cannot give a roof of their
        // own and are skipped.
        if (outline->getContourTypeAndPoints(i, points) == 1 || points.size() < 3)
            continue;
        // The area's sign depends on the direction in which the points run, so its size is
        // compared; outlines that are almost flat are dropped.
        if (std::fabs(CPolyContour::getClockWiseArea(points)) < 0.0001)
            continue;
        CObjPointer<CRoof> custom = CRoof::createCustomRoof(storey, Ogre::Vector3(points[0].x, points[0].y, elevation));
        CPolyContour local;
        local.add_contour(points.data(), int(points.size()), 0);
        // The first point becomes the roof's origin. With a first point at (4, 3), a corner at
        // (10, 3) becomes (6, 0), and the roof itself is placed at (4, 3) at the old elevation.
        local.apply_transform(CXAffineTransformStruct(1, 0, 0, 1, -points[0].x, -points[0].y));
        std::shared_ptr<CXBezierPath> path = createBezierPathFromContour(&local, 0);
        if (!custom || !path || !setValueForKey(storey, custom.get(), 209, 1)) {
            endUndoGrouping(false);
            return false;
        }
        setActionName("");
        custom->setCustomContour(std::move(path));
        // Comes before the rebuild, which returns early for an existing roof that does not need
        // one.
        custom->invalidateModel();
        // The old roof acts as the template and no separate attributes are given, so its eave and
        // soffit values and its shape carry over.
        rebuildRoofInBuildingStoreyFromContour(storey, custom, &local, former.get(), &orientation, nullptr);
        made = true;
    }
    setActionName("Make Roof Editable");
    endUndoGrouping(made);
    return made;
}

} // namespace zelkcore

/*
 * Gathers, for each kind of selected product, the values its inspector pane shows, and carries
 * some of the pane's edits back to the products. A collector starts in visitForInspector, which
 * walks the selection; each visit adds one product's values to multi-values, so that equal
 * products show one value and differing ones show as mixed. Several collectors fall back to
 * project defaults when nothing was collected. Edits go through the project's commands, the
 * selection or CProjectTreeHelper, and read the selection or the collected lists again to find
 * their targets. The material collector keeps state between refreshes: the entries picked in its
 * table narrow what its edits reach.
 */
#include "Core/Model/Products/CInspectorVisitors.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelkcore {

namespace {

// This bit switches gluing off, so the panes' "enabled" value is its inverse; the side bits are
// read independently of it.
constexpr uint16_t kGlueOff = 0x1;
// Top, bottom, left, right, front, back as glue-option bits.
constexpr uint16_t kGlueSides[6] = {0x2, 0x4, 0x8, 0x10, 0x40, 0x20};

// Resize types as the panes number them.
int paneResizeType(int type) {
    // Moves type 0 to the end and leaves the others in place: 0 gives 2 % 3 + 1 = 3, 1 gives 1 and
    // 2 gives 2.
    return (type + 2) % 3 + 1;
}

// A product that cannot be glued adds nothing, so it doesn't turn the glue values of the other
// products mixed.
void addGlue(const CProduct* product, CMultiValue<bool>& enabled, std::array<CMultiValue<bool>, 6>& sides) {
    const CGlueableObject* glueable = product->asGlueableObject();
    if (!glueable)
        return;
    const uint16_t options = glueable->getGlueOptions();
    enabled.addValue(!(options & kGlueOff));
    for (size_t i = 0; i < sides.size(); ++i)
        sides[i].addValue((options & kGlueSides[i]) != 0);
}

} // namespace

// Brings a roll in radians to degrees from -180 up to 180. The angle is shifted by half a turn
// before the remainder is taken and shifted back afterwards, which puts the jump at half a turn
// instead of at zero. A roll of 3π/2 becomes π/2, then 90 - 180 = -90; a roll of 0 becomes -π, is
// lifted to π and gives 0.
float inspectorRotationDegrees(float roll) {
    const double twoPi = 2.0 * std::numbers::pi;
    double turned = std::fmod(double(roll) - std::numbers::pi, twoPi);
    // fmod keeps the sign of its first argument, so a negative remainder needs one more turn to
    // land in the range that the last step expects.
    if (turned < 0.0)
        turned += twoPi;
    return float(turned * 180.0 / std::numbers::pi - 180.0);
}

// --- Shared reading ---

void CInspectorCollectorBase::visitForInspector(CProject* project) {
    // Must be set before the walk: the visits reach the commands and the selection through it.
    m_pProject = project;
    if (project)
        visitSelection(project);
}

// Prefers the project of the current walk. The product's own commands serve only when no project
// was set, and the result is null when there is no product either.
CCommands* CInspectorCollectorBase::commandsFor(const CProduct* product) const {
    if (m_pProject)
        return m_pProject->getCommands(false);
    return product ? product->getCommands(false) : nullptr;
}

// False means that no value was read, because there are no commands or they don't know the key for
// this product. Callers then add nothing, which keeps an unsupported property from showing as a
// false or zero one.
bool CInspectorCollectorBase::readInt(const CProduct* product, EPropertyKey key, int& out) const {
    const CCommands* commands = commandsFor(product);
    return commands && commands->getValueForKey(product, nullptr, key, &out);
}

bool CInspectorCollectorBase::readFloat(const CProduct* product, EPropertyKey key, float& out) const {
    const CCommands* commands = commandsFor(product);
    return commands && commands->getValueForKey(product, key, &out);
}

// The pointers are optional: a caller passes null for a lock its pane doesn't show. The size
// counts as locked unless both the width and the depth may change, so a product with just one of
// the two flags is size-locked.
void CInspectorCollectorBase::addLocks(const CProduct* product, CMultiValue<bool>& locked,
                                       CMultiValue<bool>* sizeLocked, CMultiValue<bool>* keepProportions,
                                       CMultiValue<bool>* elevationLocked) const {
    locked.addValue(product->isLocked());
    const uint64_t flags = product->getOptionFlags();
    if (sizeLocked)
        sizeLocked->addValue((flags & (CProduct::OF_WidthMayChange | CProduct::OF_DepthMayChange)) !=
                             (CProduct::OF_WidthMayChange | CProduct::OF_DepthMayChange));
    if (keepProportions)
        keepProportions->addValue((flags & CProduct::OF_KeepProportions) != 0);
    if (elevationLocked)
        elevationLocked->addValue(product->isElevationLocked());
}

// --- Furniture, blocks and groups ---

void CFurnitureCompatibleInfoCollectorVisitor::addCommon(CProduct* product) {
    // The values that groups, furniture and blocks share. The rotation is normalised first, so two
    // products turned alike but stored a full turn apart aren't shown as widely different angles.
    m_width.addValue(product->getWidth());
    m_depth.addValue(product->getDepth());
    m_height.addValue(product->getHeight());
    m_elevation.addValue(product->getElevation());
    m_rotation.addValue(inspectorRotationDegrees(product->getRoll()));
    addGlue(product, m_glueEnabled, m_glue);
}

void CFurnitureCompatibleInfoCollectorVisitor::visit(CGroup* group, Flags) {
    // A group's own size lock, proportions and shadows are its products'.
    m_marker.addValue(0);
    addCommon(group);
    addLocks(group, m_locked, nullptr, nullptr, &m_elevationLocked);
}

void CFurnitureCompatibleInfoCollectorVisitor::visit(CFurniture* furniture, Flags) {
    // The marker tells plain products (1) from groups (0); disableSizeControls relies on it.
    m_marker.addValue(1);
    addCommon(furniture);
    addLocks(furniture, m_locked, &m_sizeLocked, &m_keepProportions, &m_elevationLocked);
    int shadows = 0;
    // The shadow value is added only when the commands can supply it.
    if (readInt(furniture, 56, shadows))
        m_castsShadows.addValue(shadows != 0);
}

void CFurnitureCompatibleInfoCollectorVisitor::visit(CPathBasedBlock* block, Flags) {
    m_marker.addValue(1);
    addCommon(block);
    addLocks(block, m_locked, &m_sizeLocked, &m_keepProportions, &m_elevationLocked);
    int value = 0;
    if (readInt(block, 56, value))
        m_castsShadows.addValue(value != 0);
    // Only blocks have this lock. The variable is shared with the shadow read above, so each value
    // must be used before the next read.
    if (readInt(block, 81, value))
        m_geometryLocked.addValue(value != 0);
}

// Size fields stay usable only for a selection of furniture and blocks without groups. One group
// among them makes the marker mixed, and groups alone make it 0; both disable the fields.
bool CFurnitureCompatibleInfoCollectorVisitor::disableSizeControls() const {
    return m_locked.lockDisables() || m_sizeLocked.lockDisables() || !(m_marker.isSingle() && m_marker.getValue() == 1);
}

// Mixed shadows pick the plain picture. Furniture that all casts shadows gives
// "inspector_furniture_shadowed_pict".
std::string CFurnitureCompatibleInfoCollectorVisitor::pictureName(bool block) const {
    const bool shadowed = m_castsShadows.isSingle() && m_castsShadows.getValue();
    const std::string base = block ? "inspector_block" : "inspector_furniture";
    return base + (shadowed ? "_shadowed_pict" : "_pict");
}

// --- Walls ---

void CWallInfoCollectorVisitor::visit(CWall* wall, Flags) {
    // A wall can also be visited without visitForInspector having set a project; its own project's
    // selection is used then. Either may be null, in which case the sides below stay -1.
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : wall->getProjectSelection();
    // The first wall is the yardstick for the later ones: parallelism is tested against it and its
    // selected side decides which walls count as flipped. It adds true for itself, so a single
    // wall reads as parallel.
    if (!m_pFirstWall) {
        m_pFirstWall = wall;
        m_parallel.addValue(true);
        m_referenceSide = selection ? selection->getSelProductSide(wall) : -1;
    } else {
        m_parallel.addValue(wall->isParallelToWall(CObjPointer<CWall>(m_pFirstWall)));
    }
    ++m_wallsVisited;
    m_minLength.addValue(float(wall->getMinLength()));
    m_thickness.addValue(wall->getThickness());
    m_locked.addValue(wall->isLocked());
    m_wallType.addValue(int(wall->getWallType()));
    m_lengthResizeType.addValue(paneResizeType(int(wall->getLengthResizeType())));
    m_thicknessResizeType.addValue(paneResizeType(int(wall->getThicknessResizeType())));
    // Start and end height, elevation and their locks are collected from free walls alone; other
    // wall types leave these values untouched.
    if (wall->getWallType() == EWT_FreeWall) {
        m_startHeight.addValue(wall->getStartHeight());
        m_endHeight.addValue(wall->getEndHeight());
        m_elevation.addValue(wall->getElevation());
        m_elevationLocked.addValue(wall->isElevationLocked());
        int linked = 0;
        if (readInt(wall, 207, linked))
            m_heightsLinked.addValue(linked != 0);
    }
    // A wall selected on the other side than the first wall shows its slots as if flipped.
    const int side = selection ? selection->getSelProductSide(wall) : -1;
    // Both sides must be known; a side of -1 on either wall means no flipping. The first wall
    // itself is never flipped.
    const bool flipped = m_pFirstWall != wall && m_referenceSide >= 0 && side >= 0 && side != m_referenceSide;
    for (int i = 0; i < kMouldingSlots; ++i) {
        // The slots come in pairs that differ in their lowest bit, so i ^ 1 swaps 0 with 1 and 2
        // with 3. The moulding is read from the swapped slot but stored under i, the slot as the
        // pane shows it. Writes must mirror in the same way, which mouldingTargets and
        // mirroredSlot do.
        const CMoulding* moulding = wall->getMoulding(EMouldingSlot(flipped ? i ^ 1 : i));
        if (moulding)
            addMoulding(*moulding, i);
        else {
            // An empty slot counts as shape 0 with the wall's own lock. Without it, one wall with
            // a moulding and one without would show that moulding's shape as common to both.
            m_mouldings[size_t(i)].shape.addValue(0);
            m_mouldings[size_t(i)].locked.addValue(wall->isLocked());
        }
    }
}

// A moulding selected by itself goes to its own slot, without the side comparison that walls get.
// mouldingTargets likewise puts it with the normal products.
void CWallInfoCollectorVisitor::visit(CMoulding* moulding, Flags) {
    ++m_mouldingsVisited;
    addMoulding(*moulding, int(moulding->getSlot()));
}

void CWallInfoCollectorVisitor::addMoulding(const CMoulding& moulding, int slot) {
    MouldingSlot& values = m_mouldings[size_t(slot)];
    const int shape = moulding.getEffectiveMouldingShape();
    values.shape.addValue(shape);
    values.locked.addValue(moulding.isLocked());
    // Shape 0 has no meaningful size; adding one would make the sizes of the real mouldings look
    // mixed.
    if (shape != 0) {
        values.width.addValue(moulding.getWidth());
        values.height.addValue(moulding.getHeight());
    }
}

void CWallInfoCollectorVisitor::visitForInspector(CProject* project) {
    CInspectorCollectorBase::visitForInspector(project);
    // The first wall is a raw pointer needed only during the walk, so it is dropped here before it
    // can outlive the wall.
    m_pFirstWall = nullptr;
    if (!project)
        return;
    m_makeArcWallAllowed = project->getSelection()->isMakeArcWallAllowed();
    // The project defaults are read only when neither a wall nor a moulding was visited. With
    // something visited they would mix with the collected values.
    if (m_wallsVisited > 0 || m_mouldingsVisited > 0) {
        if (m_makeArcWallAllowed)
            m_curvature.addValue(0.0f);
        return;
    }
    // Nothing to inspect: the pane edits the defaults of the next wall.
    m_thickness.addValue(project->getDefaultWallThickness());
    m_wallType.addValue(project->getCurrentDefaultWallType());
    for (int i = 0; i < kMouldingSlots; ++i) {
        const CDefaultMoulding* moulding = project->getDefMoulding(EMouldingSlot(i));
        MouldingSlot& slot = m_mouldings[size_t(i)];
        slot.shape.addValue(moulding ? moulding->m_type : 0);
        slot.locked.addValue(false);
        // A default without a shape has no sizes to show; its width and height stay empty.
        if (!moulding || moulding->m_type == 0)
            continue;
        // A size of its own that is not positive shows as mixed: the profile decides it.
        const auto addSize = [](CMultiValue<float>& value, float size) {
            // Two different values in one multi-value are what makes it mixed. A stored size of
            // -1, which the size reset in applyToMouldings writes, adds -1 and then 0.
            value.addValue(size);
            if (!(size > 0.0f))
                value.addValue(size + 1.0f);
        };
        addSize(slot.width, moulding->m_size.width);
        addSize(slot.height, moulding->m_size.height);
    }
}

CControlValue<int> CWallInfoCollectorVisitor::mldShapeStatus(int slot) const {
    CControlValue<int> status;
    // The slot indexes a fixed array, so a number outside it returns a default status instead of
    // reading past the end.
    if (slot < 0 || slot >= kMouldingSlots)
        return status;
    const MouldingSlot& moulding = m_mouldings[size_t(slot)];
    status.value = moulding.shape;
    if (m_wallsVisited > 0) {
        if (moulding.shape.isEmpty())
            status.value.addValue(0);
        status.disabled = moulding.locked.lockDisables();
    }
    return status;
}

namespace {

// The unlocked walls and mouldings of the selection, those on the first wall's side and those on
// the other.
void mouldingTargets(CProject* project, CCommands::Products& normal, CCommands::Products& flipped) {
    CSelection* selection = project->getSelection();
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    int reference = -1;
    bool first = true;
    for (const CObjPointer<CProduct>& product : products) {
        // Locked products are dropped before the sides are compared, so the reference side comes
        // from the first unlocked wall in sorted order.
        if (!product || product->isLocked())
            continue;
        if (product->isKindOf(ECI_Moulding)) {
            normal.push_back(product);
            continue;
        }
        if (!product->isKindOf(ECI_Wall))
            continue;
        const int side = selection->getSelProductSide(product.get());
        if (first) {
            // The reference may be -1 when the side of that wall is unknown; all walls then go to
            // the normal list.
            reference = side;
            first = false;
        }
        (reference >= 0 && side >= 0 && side != reference ? flipped : normal).push_back(product);
    }
}

// The write-side counterpart of the swap in the wall visit: the property number stays and only the
// slot index changes, for example from 2 to 3.
EPropertyKey mirroredSlot(EPropertyKey key) {
    return makePropertyKey(propertyNumber(key), propertyIndex(key) ^ 1u);
}

// Applies one moulding value to the selected walls and mouldings and also to the project defaults,
// as a single undo step. The slot is checked before anything is opened, so a bad key leaves no
// undo group behind. The result is true when the products or the defaults changed.
template <class T> bool applyToMouldings(CProject* project, T value, EPropertyKey key) {
    if (!project || propertyIndex(key) >= unsigned(CWallInfoCollectorVisitor::kMouldingSlots))
        return false;
    CCommands* commands = project->getCommands(true);
    CCommands::Products normal, flipped;
    mouldingTargets(project, normal, flipped);
    const unsigned number = propertyNumber(key);
    // The upper half of the key carries the slot, the lower half the property number. Keeping the
    // upper half lets the default be written for the same slot: 0x00020082 (number 130) becomes
    // 0x00020015 (number 21).
    const EPropertyKey indexBits = key & 0xFFFF0000u;
    // There must be no return between this call and endUndoGrouping, or the group would stay open.
    commands->beginUndoGrouping();
    bool done = false;
    // The call stands before "|| done" on purpose: the other way round, a successful write to the
    // normal walls would skip the flipped ones.
    if (!normal.empty())
        done = commands->setValueForKeyForProducts(normal, key, value) || done;
    if (!flipped.empty())
        done = commands->setValueForKeyForProducts(flipped, mirroredSlot(key), value) || done;
    // The defaults for new walls follow the shape and size chosen, as undoable project values.
    bool defaults = false;
    // The default is written under the slot the pane shows, not the mirrored one. Number 130 sets
    // the default shape, 132 and 133 set one default size each, and 134 resets both sizes; any
    // other number changes products only.
    if (number == 130) {
        defaults = commands->setValueForKey(nullptr, nullptr, indexBits | 21, int(value));
        // The moulding routine titles a change of walls; a change of the default alone is this.
        if (!done)
            commands->setActionName("Apply Default Moulding");
    } else if (number == 132 || number == 133) {
        defaults = commands->setValueForKey(nullptr, indexBits | (number == 132 ? 22 : 23), float(value));
    } else if (number == 134) {
        // The value passed in isn't used for the defaults here: both sizes get -1, which
        // visitForInspector then shows as mixed because the profile decides the size. The second
        // write again precedes the "||" so that both run.
        defaults = commands->setValueForKey(nullptr, indexBits | 22, -1.0f);
        defaults = commands->setValueForKey(nullptr, indexBits | 23, -1.0f) || defaults;
        commands->setActionName("Set Default Moulding Size");
    }
    commands->endUndoGrouping(done || defaults);
    return done || defaults;
}

} // namespace

bool CWallInfoCollectorVisitor::applyMouldingCommand(CProject* project, int value, EPropertyKey key) {
    return applyToMouldings(project, value, key);
}

// Infinity and NaN are refused before an undo group is opened.
bool CWallInfoCollectorVisitor::applyMouldingCommand(CProject* project, float value, EPropertyKey key) {
    return std::isfinite(value) && applyToMouldings(project, value, key);
}

// Moves the first selected wall to the given side and turns the others along with it, so walls
// selected on opposite sides stay opposite. With sides 0 and 1 and a request for 1, they become 1
// and 0. Returns false, changing nothing, when the first wall is already on that side.
bool CWallInfoCollectorVisitor::changeSelectedSide(CProject* project, int side) {
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (side < 0 || !selection || selection->isSelectionEmpty())
        return false;
    std::vector<CObjPointer<CProduct>> walls = selection->getAllSelectedWithClassId(ECI_Wall, false);
    if (walls.empty())
        return false;
    const int reference = selection->getSelProductSide(walls.front().get());
    if (reference == side)
        return false;
    for (const CObjPointer<CProduct>& wall : walls) {
        const int own = selection->getSelProductSide(wall.get());
        // 1 - own works only for sides 0 and 1. If the wall's own side or the reference is unknown
        // there is nothing to turn, and the wall simply gets the requested side.
        selection->setSelProductPart(wall.get(), own < 0 || reference < 0 ? side : 1 - own);
    }
    return true;
}

// --- Openings, floors and roofs: what their panes derive ---

int CDoorWindowOpeningInfoCollectorVisitor::pictureIndex() const {
    // Picture 1 is for doors, 2 for windows; mixed fillings and other kinds share picture 0.
    if (!m_fillingKind.isSingle())
        return 0;
    return m_fillingKind.getValue() == ECI_Door ? 1 : m_fillingKind.getValue() == ECI_Window ? 2 : 0;
}

bool CRoomSlabInfoCollectorVisitor::disableSizeControls() const {
    return m_locked.lockDisables() || m_automatic.lockDisables() || m_sizeLocked.lockDisables();
}

// Floors use pictures 0 and 1, the other slabs 2 and 3, where 0 and 2 stand for a negative
// thickness. A mixed thickness counts as not negative, and a mix of floors and other slabs falls
// back to 1.
int CRoomSlabInfoCollectorVisitor::pictureIndex() const {
    if (!m_isFloor.isSingle())
        return 1;
    const bool negative = m_thickness.isSingle() && m_thickness.getValue() < 0.0f;
    if (m_isFloor.getValue())
        return negative ? 0 : 1;
    return negative ? 2 : 3;
}

CControlValue<std::string> CRoomSlabInfoCollectorVisitor::textNoteRtfStatus() const {
    return {m_noteRtf, m_locked.lockDisables()};
}


// --- Pictures and 3D images ---

void CImageInfoCollectorVisitor::visit(CImage* image, Flags) {
    const CXSize size = image->getRealSize();
    m_width.addValue(size.width);
    m_height.addValue(size.height);
    m_rotation.addValue(inspectorRotationDegrees(image->getRoll()));
    float opacity = 1.0f;
    // The property is a fraction and the pane shows percent, so 0.25 becomes 25. An image whose
    // opacity can't be read adds nothing.
    if (readFloat(image, 96, opacity))
        m_opacityPercent.addValue(opacity * 100.0f);
    addLocks(image, m_locked, &m_sizeLocked, &m_keepProportions, nullptr);
    std::string name;
    image->getName(name);
    // An image without a name adds an empty path rather than none, so together with a named image
    // the path shows as mixed.
    m_imagePath.addValue(name.empty() ? std::string() : CResourceLocator::getImagePath(name, false));
}

void C3DImageInfoCollectorVisitor::visit(CSprite* sprite, Flags) {
    m_width.addValue(sprite->getWidth());
    m_height.addValue(sprite->getHeight());
    m_elevation.addValue(sprite->getElevation());
    addLocks(sprite, m_locked, &m_sizeLocked, &m_keepProportions, &m_elevationLocked);
    int shadows = 0;
    if (readInt(sprite, 56, shadows))
        m_castsShadows.addValue(shadows != 0);
    addGlue(sprite, m_glueEnabled, m_glue);
    m_texturePath.addValue(sprite->getMaterialTextureFullPath());
}

// --- Dimensions ---

void CMeasurementInfoCollectorVisitor::visit(CMeasurement* measurement, Flags) {
    m_size.addValue(measurement->getSizeValue());
    m_extension.addValue(measurement->getDistToLine());
    m_offset.addValue(measurement->getOffset());
    m_locked.addValue(measurement->isLocked());
    const uint64_t flags = measurement->getOptionFlags();
    m_affectsUnderlying.addValue((flags & CMeasurement::OF_ResizeArrows) != 0);
    // The flag marks short extension lines, so it is inverted for the pane's "show" value.
    m_showExtensionLines.addValue(!(flags & CMeasurement::OF_ShortExtensionLines));
    m_lengthResizeType.addValue(paneResizeType(int(measurement->getLengthResizeType())));
    m_arrowheads.addValue((flags & CMeasurement::OF_Arrows) != 0);
    m_labelMode.addValue(measurement->getLabelMode());
    m_textNote.addValue(measurement->getTextNoteString());
    m_labelFontSize.addValue(measurement->getLabelFontSize());
    m_labelFontColor.addValue(measurement->getLabelFontColor());
}

void CMeasurementInfoCollectorVisitor::visitForInspector(CProject* project) {
    CInspectorCollectorBase::visitForInspector(project);
    // The project defaults are shown only for an empty selection. With other products selected but
    // no dimension, the values stay empty.
    if (!project || project->getSelection()->selectionCount() > 0)
        return;
    // What the next dimension gets.
    m_arrowheads.addValue(project->getMeasurementDefArrow());
    m_showExtensionLines.addValue(project->getMeasurementDefDimensionLine());
}

CControlValue<CXColor> CMeasurementInfoCollectorVisitor::fontColorStatus() const {
    return {m_labelFontColor, m_locked.lockDisables()};
}

CControlValue<std::string> CMeasurementInfoCollectorVisitor::textNoteStatus() const {
    return {m_textNote, m_locked.lockDisables()};
}

// --- Materials of the selection ---

void CMaterialSelectionCollector::visitForInspector(CProject* project) {
    // The lock and the entries are rebuilt at each refresh, while the entries picked in the table
    // are kept and trimmed at the end. Without a project or a site there is nothing they could
    // belong to, so they are cleared too.
    m_locked.reset();
    m_items.clear();
    if (!project || !project->getSite()) {
        m_selectedItems.clear();
        return;
    }
    std::vector<CObjPointer<CProduct>> selected;
    project->getSelection()->getSortedSelectedProducts(selected);
    for (const CObjPointer<CProduct>& product : selected)
        if (product)
            m_locked.addValue(product->isLocked());
    // The selection's owners (a structure stands for its products), walked depth first.
    std::vector<CProjectTreeItem> pending;
    CProjectTreeHelper::getMaterialChildren(CProjectTreeItem(CObjPointer<CProduct>(project->getSite()), 0), pending);
    // The vector serves as a stack taken from its end, so children go in reversed to come out in
    // their own order. With owners A and B, A is popped first and its children are handled before
    // B.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        // Copied, not referenced: the pop and the insert below would invalidate a reference into
        // the vector.
        const CProjectTreeItem item = pending.back();
        pending.pop_back();
        if (item.isMaterialEntry()) {
            m_items.push_back(item);
            continue;
        }
        std::vector<CProjectTreeItem> children;
        CProjectTreeHelper::getMaterialChildren(item, children);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // The table's selected entries outlive a refresh, but only as long as they still belong to
    // the selection: a material applied afterwards must not reach products no longer selected.
    std::erase_if(m_selectedItems, [this](const CProjectTreeItem& item) {
        return std::find(m_items.begin(), m_items.end(), item) == m_items.end();
    });
}

// Changes one field of the texture transform on the picked entries, or on all entries when none is
// picked. Keys 85 and 86 are the tile sizes, 89 and 90 the offsets and 93 the rotation; other keys
// and non-finite values are refused. The beep and the result are independent: one entry may be
// skipped with a beep while others change.
bool CMaterialSelectionCollector::setSelectionTextureTransformProperty(CProject* project, EPropertyKey key,
                                                                       float value, bool keepAspectRatio, bool* beep) {
    if (beep)
        *beep = false;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    const int which = int(key);
    if (!commands || !std::isfinite(value) || (which != 85 && which != 86 && which != 89 && which != 90 && which != 93))
        return false;
    // The rotation is rounded to whole units, the rest to thousandths: 0.12345 becomes
    // floor(123.95) / 1000 = 0.123. Halves go up, so a rotation of -2.5 becomes -2.
    const float rounded = which == 93 ? std::floor(value + 0.5f) : std::floor(1000.0f * value + 0.5f) / 1000.0f;
    bool changedAny = false;
    // A copy: the writes below may refresh the collector's lists.
    const std::vector<CProjectTreeItem> items = m_selectedItems.empty() ? m_items : m_selectedItems;
    for (const CProjectTreeItem& item : items) {
        const CTextureTransform* current = CProjectTreeHelper::getMaterialTransform(item);
        if (!current || item.m_product->isLocked())
            continue;
        // Edits a copy and hands the whole transform to the command, so the other fields keep each
        // entry's own values.
        CTextureTransform transform = *current;
        switch (which) {
        case 85:
        case 86: {
            float& side = which == 85 ? transform.m_tileSizeU : transform.m_tileSizeV;
            float& other = which == 85 ? transform.m_tileSizeV : transform.m_tileSizeU;
            // Scales the other side by the same factor: with U 0.5 and V 0.25, setting U to 1
            // gives V 0.5. The test for a positive side also prevents a division by zero; such an
            // entry just takes the new size.
            if (keepAspectRatio && side > 0.0f) {
                const float scaled = other * rounded / side;
                // Written as a negation so that NaN is caught as well. The entry is left
                // unchanged, because setting one side alone would break the proportion to be kept.
                if (!(scaled >= 0.01f)) {
                    if (beep)
                        *beep = true;
                    continue;
                }
                other = scaled;
            }
            side = rounded;
            break;
        }
        case 89:
            transform.m_offsetU = rounded;
            break;
        case 90:
            transform.m_offsetV = rounded;
            break;
        default:
            transform.m_rotation = rounded;
            break;
        }
        if (commands->setVirtualMaterial(item.m_product, int(item.getMaterialIndex()), std::string(), &transform))
            changedAny = true;
    }
    // One refresh after the loop, and only if something changed.
    if (changedAny)
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
    return changedAny;
}

// Uses the same targets as the transform edits: the picked entries, or all of them when none is
// picked.
bool CMaterialSelectionCollector::applyMaterialToSelection(CProject* project, const std::string& materialId,
                                                           const CTextureTransform& transform) {
    if (!project)
        return false;
    return CProjectTreeHelper::setMaterialForItems(m_selectedItems.empty() ? m_items : m_selectedItems, materialId,
                                                   &transform);
}

void CTextureTransformMultiValue::addValue(const CTextureTransform& transform, bool flag) {
    m_sizeU.addValue(transform.m_tileSizeU);
    m_sizeV.addValue(transform.m_tileSizeV);
    m_offsetU.addValue(transform.m_offsetU);
    m_offsetV.addValue(transform.m_offsetV);
    m_rotation.addValue(transform.m_rotation);
    m_flag.addValue(flag);
}

// Reads from the same entries that the edits write to, so the pane shows what an edit would
// change. The flag carries each product's lock; entries without a transform add nothing.
CTextureTransformMultiValue CMaterialSelectionCollector::getSelectionTextureTransform() const {
    CTextureTransformMultiValue gathered;
    for (const CProjectTreeItem& item : m_selectedItems.empty() ? m_items : m_selectedItems)
        if (const CTextureTransform* transform = CProjectTreeHelper::getMaterialTransform(item))
            gathered.addValue(*transform, item.m_product->isLocked());
    return gathered;
}

// Looks only among the selection's entries and compares material ids without their reflection
// suffix, so variants that differ in that suffix match. An item without an id matches nothing, not
// even itself.
std::vector<CProjectTreeItem> CMaterialSelectionCollector::getSimilarMaterials(const CProjectTreeItem& item) const {
    std::vector<CProjectTreeItem> similar;
    const std::string key = CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(item);
    if (key.empty())
        return similar;
    for (const CProjectTreeItem& entry : m_items)
        if (CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(entry) == key)
            similar.push_back(entry);
    return similar;
}

std::vector<CProjectTreeItem> CMaterialSelectionCollector::getSimilarMaterialsInProject(CProject* project,
                                                                                      const CProjectTreeItem& item) {
    std::vector<CProjectTreeItem> similar;
    const std::string key = CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(item);
    if (key.empty() || !project || !project->getSite())
        return similar;
    // The site read as an owner lists its structures, each of them its products; an element lists
    // its own entries and those of its nested elements, which the structures list again.
    std::vector<CProjectTreeItem> pending{CProjectTreeItem(CObjPointer<CProduct>(project->getSite()),
                                                           CProjectTreeItem::kMaterialOwner)};
    // Walked in order without taking the front off each time: a project holds thousands of rows.
    for (size_t next = 0; next < pending.size(); ++next) {
        // A copy, since push_back in the loop below may reallocate the vector and leave a
        // reference dangling.
        const CProjectTreeItem node = pending[next];
        std::vector<CProjectTreeItem> children;
        CProjectTreeHelper::getMaterialChildren(node, children);
        for (const CProjectTreeItem& child : children) {
            if (!child.isMaterialEntry())
                pending.push_back(child);
            else if (CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(child) == key &&
                     std::find(similar.begin(), similar.end(), child) == similar.end())
                similar.push_back(child);
        }
    }
    return similar;
}

// Picks the targets in this order: all similar entries of the project if asked for, otherwise the
// picked entries if the target is one of them, otherwise the target alone. Dropping a material on
// an entry outside the picked ones therefore leaves those as they are.
bool CMaterialSelectionCollector::applyMaterialToItem(CProject* project, const std::string& materialId,
                                                      const CTextureTransform* transform,
                                                      const CProjectTreeItem& target, bool similar) {
    if (!project || materialId.empty() || !target.isMaterialEntry() || !target.m_product)
        return false;
    std::vector<CProjectTreeItem> items;
    if (similar)
        items = getSimilarMaterialsInProject(project, target);
    else if (std::find(m_selectedItems.begin(), m_selectedItems.end(), target) != m_selectedItems.end())
        items = m_selectedItems;
    // Also covers a similar search that finds nothing, as for a target without a material id: the
    // target itself still gets the material.
    if (items.empty())
        items.push_back(target);
    return CProjectTreeHelper::setMaterialForItems(items, materialId, transform);
}

// --- Contour smoothness ---

void CContourProductsCollectorVisitor::visit(CPanel* panel, Flags) {
    // Records that a suitable product was met; visitForInspector turns to the project's smoothness
    // only while this is empty.
    m_seen.addValue(true);
    m_locked.addValue(panel->isLocked());
    m_levelOfDetail.addValue(invertKoef(panel->getContourFlatnessKoef()));
}

void CContourProductsCollectorVisitor::visit(CPathBasedBlock* block, Flags) {
    m_seen.addValue(true);
    m_locked.addValue(block->isLocked());
    m_levelOfDetail.addValue(invertKoef(block->getContourFlatnessKoef()));
}

void CContourProductsCollectorVisitor::visitForInspector(CProject* project) {
    if (!project)
        return;
    visitSelection(project);
    if (m_seen.isEmpty()) {
        // The pane then edits the project's own smoothness.
        m_locked.addValue(false);
        m_levelOfDetail.addValue(invertKoef(project->getContourFlatness()));
    }
}

// Flatness and level of detail run in opposite directions: 0.2 becomes 0.8. Values outside 0 to 1
// are clamped first, so 1.7 gives 0.
float CContourProductsCollectorVisitor::invertKoef(float value) {
    return 1.0f - std::clamp(value, 0.0f, 1.0f);
}

} // namespace zelkcore

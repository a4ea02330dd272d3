// Commands of the wall network: adding and removing products, moving wall handles and changing
// wall end connections, each with the record that undoes it.
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CMasterWallInfo.h"
#include "Core/Walls/CWall.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

namespace {

// Undoing an addition removes the product again, and undoing a removal puts it back; each runs the
// opposite command, which records the redo.
struct ProductInsertionRecord : CUndoAction {
    ProductInsertionRecord(CCommands* commands, CProduct* product, CSpatialStructure* parent, bool remove)
        : m_commands(commands), m_product(product), m_parent(parent), m_remove(remove) {}
    void Invoke() override {
        if (m_remove)
            m_commands->removeProductFromSpatialStructure(m_product.get(), true);
        else
            m_commands->addProductToSpatialStructure(m_product.get(), m_parent.get(), true);
    }
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    CObjPointer<CSpatialStructure> m_parent;
    // True when the recorded step was an addition, so Invoke takes the product out; false when it
    // was a removal, so Invoke puts it back under m_parent.
    bool m_remove;
};

// The constructor copies the wall's placement and controls at once, so a record has to be built
// before the wall changes. One built afterwards would restore the changed state.
struct WallPlacementRecord : CUndoAction {
    WallPlacementRecord(CCommands* commands, CWall* wall) : m_commands(commands), m_wall(wall) {
        wall->getWallPlacementAndControls(m_values);
    }
    void Invoke() override {
        // The present state has to be recorded before the next line overwrites it. That new record
        // is the redo, and invoking it records the undo again in the same way.
        m_commands->createUndoForWallPlacementAndControls(m_wall.get());
        m_wall->setWallPlacementAndControls(m_values);
    }
    CCommands* m_commands;
    CObjPointer<CWall> m_wall;
    CWall::CWallPlacementAndControls m_values;
};

// Unlike WallPlacementRecord, this one doesn't read the wall: it restores whatever connection the
// caller hands in. Invoke needs no redo step here because changeWallConnection records the
// connection it replaces.
struct WallConnectionRecord : CUndoAction {
    WallConnectionRecord(CCommands* commands, CWall* wall, const CWallConnection& connection, bool end)
        : m_commands(commands), m_wall(wall), m_connection(connection), m_end(end) {}
    void Invoke() override { m_commands->changeWallConnection(m_wall.get(), m_connection, m_end); }
    CCommands* m_commands;
    CObjPointer<CWall> m_wall;
    CWallConnection m_connection;
    // False is the wall's start and true its end, as in getConnection and changeConnection.
    bool m_end;
};

// Undoing an extension sets the old one again, which records the redo.
struct HandleExtensionRecord : CUndoAction {
    HandleExtensionRecord(CCommands* commands, CWall* wall, int handle, float value)
        : m_commands(commands), m_wall(wall), m_handle(handle), m_value(value) {}
    void Invoke() override {
        // Only the stored number is swapped here, with the current one recorded first as the redo.
        // The geometry comes back through the WallPlacementRecords that
        // CCommands::setHandleExtension registers beside this record; calling that method from
        // here would move the wall a second time.
        m_commands->registerUndo(std::make_shared<HandleExtensionRecord>(m_commands, m_wall.get(), m_handle,
                                                                         m_wall->getHandleExtension(m_handle == 2)));
        m_wall->setHandleExtension(m_handle == 2 ? 1 : 0, m_value);
    }
    CCommands* m_commands;
    CObjPointer<CWall> m_wall;
    // Holds 0 for the start or 2 for the end, while the wall's extension calls take 0 or 1. Invoke
    // therefore turns 2 into 1.
    int m_handle;
    float m_value;
};

// The longest length a typed value may give a wall: beyond it the plan's single-precision
// coordinates no longer hold millimetres.
constexpr float kMaxTypedWallLength = 10000.0f;

// NaN fails both comparisons and infinity fails the upper one, so neither needs a test of its own.
// Zero is refused, and exactly 10000 is accepted.
bool isAcceptableWallSize(float value) {
    return value > 0.0f && value <= kMaxTypedWallLength;
}

// Texture sizes come in units a hundred times smaller than wall lengths, as
// applyMasterWallSettings scales them by 0.01. The limit of 1000000 here is therefore the same
// extent as 10000 for a wall.
bool isAcceptableTextureSize(const Ogre::Vector2& size) {
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f &&
           size.x <= kMaxTypedWallLength * 100.0f && size.y <= kMaxTypedWallLength * 100.0f;
}

// Material names are not checked, because an empty name is allowed and means that the present
// material stays.
bool isAcceptableMasterWall(const CMasterWallInfo& info) {
    return isAcceptableWallSize(info.thickness) && isAcceptableTextureSize(info.firstTextureSize) &&
           isAcceptableTextureSize(info.secondTextureSize);
}

// The comparison is exact, with no tolerance, so even the smallest shift counts as a move and
// earns an undo record.
bool samePlacementAndControls(const CWall::CWallPlacementAndControls& a, const CWall::CWallPlacementAndControls& b) {
    if (a.location != b.location || a.orientation != b.orientation || a.scale != b.scale)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.controls[i] != b.controls[i])
            return false;
    return true;
}

} // namespace

bool CCommands::addProductToSpatialStructure(CProduct* product, CSpatialStructure* structure, bool withEvents) {
    if (!product || !structure)
        return false;
    const CObjPointer<CProduct> holder(product);
    if (withEvents)
        structure->insertProduct(product, nullptr);
    else
        structure->addProduct(product);
    // The flag is the action of the undo, not of this call: true makes the record remove what was
    // just added.
    registerUndo(std::make_shared<ProductInsertionRecord>(this, product, structure, true));
    return true;
}

// The second argument is ignored; it merely mirrors the add command. A product without a parent is
// refused, since there would be nothing to remove it from and nowhere to return it to.
bool CCommands::removeProductFromSpatialStructure(CProduct* product, bool) {
    CSpatialStructure* parent = product ? product->getParent() : nullptr;
    if (!parent)
        return false;
    const CObjPointer<CProduct> holder(product);
    const CObjPointer<CSpatialStructure> parentHolder(parent);
    // Deselection comes before the removal, so the selection doesn't go on listing a product that
    // its structure has given up.
    if (CSelection* selection = product->getProjectSelection())
        selection->deselectProduct(holder);
    // A negative result means nothing was removed, so no record may be left: its undo would insert
    // the product a second time.
    if (parent->removeProduct(product) < 0)
        return false;
    registerUndo(std::make_shared<ProductInsertionRecord>(this, product, parent, false));
    return true;
}

// Walls and other products take different paths. Others are refused when locked and answer by the
// result of their own move; for a wall the outcome is found by comparing its state before and
// after.
bool CCommands::moveHandle(CProduct* product, const CXPoint& point, int handle, bool option) {
    if (!product)
        return false;
    if (!product->isKindOf(ECI_Wall)) {
        if (product->isLocked())
            return false;
        return product->moveXYControlTo(handle, point, nullptr) >= 0;
    }
    auto* wall = static_cast<CWall*>(product);
    CWall::CWallPlacementAndControls before, after;
    wall->getWallPlacementAndControls(before);
    // Built before the move, because the record copies the wall's state on construction, but
    // registered only once the move has proved to change something.
    auto record = std::make_shared<WallPlacementRecord>(this, wall);
    wall->moveXYControlTo(handle, point, option);
    wall->getWallPlacementAndControls(after);
    // A refused move leaves the wall as it was and no record.
    if (samePlacementAndControls(before, after))
        return false;
    registerUndo(record);
    // A drag asks for new joints when it ends; a move outside one has no end to wait for.
    if (wall->getCurrentOper() == EOper_None)
        wall->invalidateWallConnections();
    return true;
}

// Must be called before the wall is altered, since the state saved is the one the wall has at this
// moment.
bool CCommands::createUndoForWallPlacementAndControls(const CObjPointer<CWall>& wall) {
    if (!wall)
        return false;
    registerUndo(std::make_shared<WallPlacementRecord>(this, wall.get()));
    return true;
}

// The connection passed in is the one an undo will restore, so callers pass the old one and not
// the one they are about to set.
void CCommands::createUndoForWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool end) {
    if (wall)
        registerUndo(std::make_shared<WallConnectionRecord>(this, wall.get(), connection, end));
}

void CCommands::changeWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool end) {
    if (!wall)
        return;
    // Reading the current connection has to precede the change; undo and redo both run through
    // this method and depend on that order.
    createUndoForWallConnection(wall, wall->getConnection(end), end);
    wall->changeConnection(end, connection, true);
}

// Applies one length to the selected walls, which must be parallel to the first of them; a single
// wall at another angle refuses the whole request. Products that are not walls are skipped.
// Writing the range test in negated form also refuses NaN.
bool CCommands::setSelectedWallsLength(float length) {
    // A length the plan cannot hold is refused before anything changes.
    if (!(length > 0.0f) || !(length <= kMaxTypedWallLength))
        return false;
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || selection->isSelectionEmpty())
        return false;
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    std::vector<std::pair<CObjPointer<CWall>, float>> walls;
    for (const auto& product : selected) {
        if (!product || !product->isKindOf(ECI_Wall))
            continue;
        CObjPointer<CWall> wall(static_cast<CWall*>(product.get()));
        if (!walls.empty() && !walls.front().first->isParallelToWall(wall))
            return false;
        // Differences are gathered before the first resize, so a refusal for a non-parallel wall
        // leaves the plan untouched. For a length of 5, walls of 4 and 6 get +1 and -1.
        walls.emplace_back(wall, float(length - wall->getMinLength()));
    }
    if (walls.empty())
        return false;
    // True only when some wall changed: a selection already at the length, or walls whose joined
    // neighbours cannot be moved, is no success.
    bool changed = false;
    // The call stands before the "||" on purpose: with the operands swapped, the first success
    // would stop the remaining walls from being resized.
    for (const auto& [wall, delta] : walls)
        changed = resizeWallSmart(wall.get(), delta, nullptr) || changed;
    return changed;
}

// The type is a set of bits: 1 for the start, 2 for the end, 8 and 16 for thickness on side 0 or
// 1. The value 4 on its own means height, which is changed on the parent storey and not on the
// wall. Without a given type the wall derives one from its connections.
bool CCommands::resizeWallSmart(CWall* wall, float delta, EResizeType* type) {
    if (!wall || delta == 0.0f || std::isnan(delta))
        return false;
    const int t = type ? int(*type) : int(wall->getRealResizeTypeUsingConnectionInfo());
    if (t == 4) {
        CSpatialStructure* parent = wall->getParent();
        if (!parent || !parent->isKindOf(ECI_BuildingStorey))
            return false;
        return setValueForKey(parent, kKeyHeight, parent->getHeight() + delta);
    }
    if (t & (8 | 16)) {
        if (!setValueForKey(wall, kKeyThickness, wall->getThickness() + delta))
            return false;
        // Follows the thickness change, and only if that was accepted; otherwise the wall would
        // shift without having grown.
        moveWallSideForNewThickness(wall, delta, (t & 8) ? 0 : 1);
        return true;
    }
    // An end counts as joined here only if its bit is set as well. With type 2 and a neighbour
    // just at the start, startJoined is false and the length is changed directly below.
    const bool startJoined = (t & 1) && wall->getConnection(false).hasNeighbour();
    const bool endJoined = wall->getConnection(true).hasNeighbour();
    if ((t & 2) && endJoined) {
        if (startJoined) {
            // Both ends share the change. For type 3 and a delta of 1, the neighbours at the start
            // and at the end are each pushed outward by 0.5.
            moveConnectedWall(wall, delta / 2.0f, 0);
            return moveConnectedWall(wall, delta / 2.0f, 1);
        }
        return moveConnectedWall(wall, delta, 1);
    }
    if (startJoined)
        return moveConnectedWall(wall, delta, 0);
    EResizeType resize = EResizeType(t);
    return setWallDeltaLength(wall, delta, &resize);
}

// Changes the length of the wall itself, for the case where no neighbour has to be pushed. It
// needs the controller's operation data, so without a project or controller it does nothing and
// returns false.
bool CCommands::setWallDeltaLength(const CObjPointer<CWall>& wall, double delta, EResizeType* type) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    COperationData* data = controller ? controller->getOperationData() : nullptr;
    if (!wall || wall->isLocked() || !data || !std::isfinite(delta) || delta == 0.0)
        return false;
    // A wall would be turned over by a shortening beyond its length.
    if (wall->getMinLength() + delta <= 0.0)
        return false;
    // The order matters: beginOper comes first because the operated products are read from data
    // next, their undo records must exist before the length changes, and endOperation closes what
    // was begun.
    wall->beginOper(EOper_HandleWithJoined, data);
    createUndoForAllOperatedWallPlacementAndControls(data);
    wall->changeMinLengthBy(delta, data, type);
    data->endOperation();
    setActionName("Set Wall Length");
    return true;
}

// Belongs between beginOper and the first move. Null data counts as nothing to record and still
// returns true.
bool CCommands::createUndoForAllOperatedWallPlacementAndControls(const COperationData* data) {
    if (!data)
        return true;
    for (const auto& product : data->getOperatedProducts())
        if (product && product->isKindOf(ECI_Wall))
            createUndoForWallPlacementAndControls(CObjPointer<CWall>(static_cast<CWall*>(product.get())));
    return true;
}

// Works in three passes: set the project default, assign each selected wall the room it should
// grow into, then change the thicknesses. The result is true if either the default or some wall
// changed.
bool CCommands::setSelectedWallsThickness(float thickness) {
    if (!m_pProject || !isAcceptableWallSize(thickness))
        return false;
    // The project's default follows the typed thickness even without a wall selected; a changed
    // default is a step of its own, so the answer tells it.
    const float oldDefault = m_pProject->getDefaultWallThickness();
    CCommands* undoable = m_pProject->getCommands(true);
    const bool defaultChanged = undoable->setValueForKey(nullptr, kKeyDefaultWallThickness, thickness) &&
                                m_pProject->getDefaultWallThickness() != oldDefault;
    CSelection* selection = m_pProject->getSelection();
    if (!selection || selection->isSelectionEmpty())
        return defaultChanged;
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    std::vector<std::pair<CObjPointer<CWall>, int>> work;
    std::vector<CObjPointer<CWall>> inner;
    for (const auto& product : selected) {
        if (!product || !product->isKindOf(ECI_Wall))
            continue;
        CObjPointer<CWall> wall(static_cast<CWall*>(product.get()));
        // A hint below 1 means no room on that side. Such a wall has at most one room, so the 0
        // stored here makes no choice; moveWallForNewThickness decides from the hints alone.
        if (wall->getRoomHint(0) < 1 || wall->getRoomHint(1) < 1)
            work.emplace_back(wall, 0);
        else
            inner.push_back(wall);
    }
    // Each inner wall grows into the smaller of its two rooms.
    const CBuildingStorey* storey = m_pProject->getCurrentBuildingStorey();
    CRoomDatabase* rooms = storey ? storey->getRoomDatabase() : nullptr;
    if (rooms && rooms->getRoomsCount() > 1 && !inner.empty()) {
        std::vector<std::pair<double, int>> areas;
        // Numbering starts at 1 because 0 stands for no room, which is also why a count of 1 skips
        // this block. A room without a contour gets area 0 and sorts first.
        for (int room = 1; room < rooms->getRoomsCount(); ++room) {
            const CPolyContour* contour = rooms->getRoomContour(room, false);
            areas.emplace_back(contour ? gpc_ext::get_area(&contour->getPolygon()) : 0.0, room);
        }
        std::sort(areas.begin(), areas.end());
        // Going from small to large, the first room that touches a wall claims it, and erasing the
        // wall keeps the larger room from claiming it again. With room 1 of area 12 and room 2 of
        // area 8, a wall between them is paired with room 2.
        for (const auto& [area, room] : areas) {
            for (auto it = inner.begin(); it != inner.end();) {
                if ((*it)->getRoomHint(0) == room || (*it)->getRoomHint(1) == room) {
                    work.emplace_back(*it, room);
                    it = inner.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    // Walls that no listed room claimed still get their thickness; -1 matches no room hint.
    for (const auto& wall : inner)
        work.emplace_back(wall, -1);
    bool changed = false;
    for (const auto& [wall, room] : work) {
        // Taken before the thickness is set, as the old value is gone afterwards. Walls already at
        // the thickness are left without a record.
        const float delta = thickness - wall->getThickness();
        if (delta == 0.0f)
            continue;
        if (setValueForKey(wall.get(), kKeyThickness, thickness)) {
            changed = true;
            moveWallForNewThickness(wall.get(), delta, room);
        }
    }
    // The side moves that follow a thickness leave no title of their own: the step is the walls'
    // thickness, not the project default's.
    if (changed)
        setActionName("Set Thickness");
    return changed || defaultChanged;
}

// Shifts a wall whose thickness has just changed, so that the growth goes to one side. Kinds other
// than 1 and 2 leave its axis where it is.
bool CCommands::moveWallForNewThickness(CWall* wall, float delta, int room) {
    if (!wall)
        return false;
    const int kind = int(wall->getThicknessResizeType());
    if (kind != 1 && kind != 2)
        return false;
    // Flip is false when the growth belongs to the room at hint 0 and true when it belongs to hint
    // 1. With hints 2 and 5, room 2 gives false and room 5 gives true; with hints 0 and 3 it is
    // true whatever room is passed.
    const bool flip = wall->getRoomHint(0) < 1 || (wall->getRoomHint(1) > 0 && room != wall->getRoomHint(0));
    // Kind 1 picks the side of the chosen room and kind 2 the opposite one: unflipped, kind 1
    // gives side 0 and kind 2 gives side 1.
    const int side = ((kind == 2) != flip) ? 1 : 0;
    return moveWallSideForNewThickness(wall, delta, side);
}

bool CCommands::moveWallSideForNewThickness(CWall* wall, float delta, int side) {
    if (!wall || !std::isfinite(delta))
        return false;
    const CWall::Plan& plan = wall->getPlan();
    const CXPoint& corner = side == 0 ? plan.startLeftCorner : plan.startRightCorner;
    // Only the sign of the corner's y is used, to learn which way the side lies. Half the delta
    // suffices when the axis runs midway: growing from 0.2 to 0.3 puts the faces at -0.15 and
    // 0.15, and a shift of 0.05 puts them at -0.10 and 0.20, so the far face has not moved.
    const float f = corner.y > 0.0f ? 0.5f : -0.5f;
    // Subtracting the image of the zero vector leaves the pure shift in plan directions, free of
    // any constant part of the mapping.
    const Ogre::Vector3 offset = wall->getPlacement().LVtoGV(Ogre::Vector3(0.0f, delta * f, 0.0f)) -
                                 wall->getPlacement().LVtoGV(Ogre::Vector3::ZERO);
    return moveHandleOperation(CObjPointer<CProduct>(wall), CXSize(offset.x, offset.y), 1, true);
}

// Moves a product by an offset as one complete operation. The target is measured from handle 1,
// the middle, whichever handle is passed; the callers here pass 1.
bool CCommands::moveHandleOperation(const CObjPointer<CProduct>& product, const CXSize& offset, int handle,
                                    bool option) {
    if (!product || (product->isLocked() && !product->isKindOf(ECI_Wall)))
        return false;
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CView2DBaseResourcer* plan = controller ? controller->getView2DPlanResourcer() : nullptr;
    COperationData* data = plan ? controller->getOperationData() : nullptr;
    if (!data)
        return false;
    const CXPoint middle = product->getXYHandleLocation(1);
    const CXPoint target(middle.x + offset.width, middle.y + offset.height);
    // A shift after a thickness change passes true and runs as EOper_Handle; a neighbour pushed by
    // moveConnectedWall passes false and runs as EOper_HandleWithJoined.
    product->beginOper(option ? EOper_Handle : EOper_HandleWithJoined, data);
    bool result = true;
    if (product->isKindOf(ECI_Wall)) {
        // The records cover the walls listed in data, not just this one, and have to be taken
        // before the move below.
        createUndoForAllOperatedWallPlacementAndControls(data);
        static_cast<CWall*>(product.get())->moveXYControlTo(handle, target, option);
    } else {
        result = moveHandle(product.get(), target, handle, option);
    }
    data->endOperation();
    return result;
}

// Accepts only handles 0 and 2, the two ends, and returns without a record when the extension is
// already the requested one.
void CCommands::setHandleExtension(const CObjPointer<CWall>& wall, int handle, float extension) {
    if (!wall || (handle != 0 && handle != 2) || !std::isfinite(extension) || wall->isLocked())
        return;
    const int end = handle == 2 ? 1 : 0;
    const float old = wall->getHandleExtension(end);
    if (old == extension)
        return;
    // The end moves along the wall's axis by the change of the extension; the joined walls at
    // that end follow it.
    const float x = handle == 0 ? extension - old : extension - old + wall->getControlVertex(2).x;
    const CXPoint target = wall->getPlacement().LPtoGP(CXPoint(x, wall->getControlVertex(handle).y));
    std::vector<CObjPointer<CWall>> moved{wall};
    // The list starts with the wall itself and gains those joined at this end, so that one undo
    // can restore the whole joint.
    wall->collectConnectedWalls(end, moved);
    std::vector<std::shared_ptr<CUndoAction>> placements;
    // Built now, while the walls are still in their old places, but registered further down, once
    // the move is known to have happened.
    for (const auto& each : moved)
        placements.push_back(std::make_shared<WallPlacementRecord>(this, each.get()));
    CWall::CWallPlacementAndControls before, after;
    wall->getWallPlacementAndControls(before);
    wall->moveXYControlTo(handle, target, true);
    wall->getWallPlacementAndControls(after);
    // A move the wall refuses (it would turn over) leaves the extension as it was.
    if (samePlacementAndControls(before, after))
        return;
    for (const auto& record : placements)
        registerUndo(record);
    // Carries the old extension, since the placement records restore geometry but not this number.
    registerUndo(std::make_shared<HandleExtensionRecord>(this, wall.get(), handle, old));
    wall->setHandleExtension(end, extension);
}

void CCommands::setDefaultMasterWall(const CMasterWallInfo& info) {
    if (!isAcceptableMasterWall(info))
        return;
    // A template naming no material keeps the project's.
    if (!info.firstMaterial.empty())
        setDataForKey(nullptr, kKeyDefaultWallMaterialName, info.firstMaterial.c_str(), info.firstMaterial.size() + 1);
    if (!info.secondMaterial.empty())
        setDataForKey(nullptr, EPropertyKey(19 | 1 << 16), info.secondMaterial.c_str(), info.secondMaterial.size() + 1);
    // Second values use the same property number with 1 in the bits from 16 up: 19 | 1 << 16 is
    // 65555. In setMaterialName that index stands for wall sides with a room, and index 0 for
    // sides without one.
    const CXPoint first(info.firstTextureSize.x, info.firstTextureSize.y);
    const CXPoint second(info.secondTextureSize.x, info.secondTextureSize.y);
    setDataForKey(nullptr, kKeyDefaultWallMaterialSize, &first, sizeof(first));
    setDataForKey(nullptr, EPropertyKey(20 | 1 << 16), &second, sizeof(second));
    setValueForKey(nullptr, kKeyDefaultWallThickness, info.thickness);
    setActionName("Apply Master Wall Template");
}

bool CCommands::applyMasterWallSettings(const CObjPointer<CProduct>& product, const CMasterWallInfo& info) {
    if (!product || !product->isKindOf(ECI_Wall) || product->isLocked() || !isAcceptableMasterWall(info))
        return false;
    auto* wall = static_cast<CWall*>(product.get());
    for (unsigned side = 0; side < 2; ++side) {
        // Each side selects index 1 if it has no room and 0 if it has one. The key packs the side
        // from bit 24 and the index from bit 16, so side 1 without a room gives 165 | 1 << 24 | 1
        // << 16.
        const unsigned index = wall->getRoomHint(side) == 0 ? 1 : 0;
        setValueForKey(wall, nullptr, EPropertyKey(165 | side << 24 | index << 16), 1);
    }
    // Slots 0 and 1 take the first material and slots 2 and 3 the second; within a pair, the
    // slot's remainder by 2 is the side.
    for (int slot = 0; slot < 4; ++slot) {
        const std::string& name = slot < 2 ? info.firstMaterial : info.secondMaterial;
        // A template naming no material keeps the wall's.
        if (!name.empty())
            setMaterialName(product, name, slot);
        const Ogre::Vector2 size = (slot < 2 ? info.firstTextureSize : info.secondTextureSize) * 0.01f;
        const CTextureTransform transform{size.x, size.y, 0.0f, 0.0f, 0.0f};
        // Set after setMaterialName, so the template's tile size is the one that stays. A size of
        // 100 becomes 1.0 here.
        setDataForKey(wall, EPropertyKey(163 | unsigned(slot) << 16), &transform, sizeof(transform));
    }
    // No side move follows, unlike in setSelectedWallsThickness, so this command doesn't shift the
    // axis.
    setValueForKey(wall, kKeyThickness, info.thickness);
    return true;
}

// Besides the element's own material, this also updates the project's default when the element is
// a wall. The slot is limited to 0xFF because it fills bits 16 to 23 of the key; a larger one
// would spill into the bits above.
bool CCommands::setMaterialName(const CObjPointer<CProduct>& product, const std::string& name, int slot) {
    if (!product || !product->isKindOf(ECI_Element) || slot < 0 || slot > 0xFF)
        return false;
    auto* element = static_cast<CElement*>(product.get());
    const unsigned index = unsigned(slot);
    // Undo puts the transform back with the name.
    const CTextureTransform transform = element->getMaterialTransform(index);
    prepareUndoForKey(product.get(), EPropertyKey(163 | (index << 16)), &transform, sizeof(transform), nullptr);
    // A picture in 3D keeps its real size whatever tile size the new material brings.
    const bool sprite = product->isKindOf(ECI_Sprite);
    // Read before the name is set, because the new material may bring another size. For a sprite
    // the scale turns it into the real extent: 1.0 at scale 2 is 2.0.
    Ogre::Vector2 size = element->getMaterialSize(0) * 0.01f;
    if (sprite) {
        size.x *= product->getScale().x;
        size.y *= product->getScale().z;
    }
    bool result = setDataForKey(product.get(), EPropertyKey(164 | (index << 16)), name.c_str(), name.size() + 1);
    if (sprite) {
        // The scale that keeps the size is set as a whole placement, so that a redo replays the
        // same numbers whatever picture size is known when it runs.
        const Ogre::Vector2 natural = element->getMaterialSize(0) * 0.01f;
        // If the new picture is 0.5 wide, a real width of 2.0 needs a scale of 4. An unknown size
        // of zero would divide by zero, so the present scale is kept instead.
        const float across = natural.x > 0.0f ? size.x / natural.x : product->getScale().x;
        const float up = natural.y > 0.0f ? size.y / natural.y : product->getScale().z;
        changePlacement(product.get(),
                        CPlacement(product->getLocation(), product->getDirection(), Ogre::Vector3(across, across, up)),
                        true);
    }
    if (product->isKindOf(ECI_Wall)) {
        // The project's default wall material, for sides with or without a room, follows the
        // last material set on a wall.
        const unsigned withRoom = static_cast<const CWall*>(product.get())->getRoomHint(index % 2) != 0 ? 1 : 0;
        // Read after the name was set, so the default gets the size in force with the new
        // material.
        const Ogre::Vector2 slotSize = element->getMaterialSize(index);
        result = setDataForKey(nullptr, EPropertyKey(19 | (withRoom << 16)), name.c_str(), name.size() + 1) || result;
        result = setDataForKey(nullptr, EPropertyKey(20 | (withRoom << 16)), &slotSize, sizeof(slotSize)) || result;
    }
    setActionName("Set Material");
    return result;
}

// Changes a wall's length at one end by moving the neighbour there, not the wall itself. Without a
// neighbour it returns false and moves nothing.
bool CCommands::moveConnectedWall(CWall* wall, float delta, int end) {
    if (!wall)
        return false;
    const CWallConnection& connection = wall->getConnection(end != 0);
    CWall* joined = nullptr;
    // Between two different neighbours, the one nearer to a right angle is moved, since its cosine
    // is closer to zero. Angles of 90 and 150 degrees give about 0 and 0.87, so the first is
    // taken; a tie goes to the right wall.
    if (connection.leftWall && connection.rightWall && connection.leftWall.get() != connection.rightWall.get())
        joined = std::fabs(std::cos(connection.leftAngle)) < std::fabs(std::cos(connection.rightAngle))
                     ? connection.leftWall.get()
                     : connection.rightWall.get();
    else
        joined = connection.leftWall ? connection.leftWall.get() : connection.rightWall.get();
    if (!joined)
        return false;
    const CXPoint p = wall->getXYHandleLocation(end ? 1 : 0);
    const CXPoint local = wall->getPlacement().GPtoLP(p);
    // A positive delta lengthens the wall at either end: along its local x axis the end moves
    // forward and the start backward. The offset passed on is the difference of two plan points,
    // so the wall's rotation is already in it.
    const CXPoint moved = wall->getPlacement().LPtoGP(CXPoint(local.x + (end ? delta : -delta), local.y));
    return moveHandleOperation(CObjPointer<CProduct>(joined), CXSize(moved.x - p.x, moved.y - p.y), 1, false);
}


} // namespace zelkcore

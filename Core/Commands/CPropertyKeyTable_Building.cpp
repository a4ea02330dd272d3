#include "Core/Commands/CPropertyKeyTable.h"

#include "Core/Commands/CCommands.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

bool isFilling(const CProduct* p) {
    return p->isKindOf(ECI_OpenFilling);
}
bool isColumn(const CProduct* p) {
    return p->isKindOf(ECI_Column);
}
bool isStairs(const CProduct* p) {
    return p->isKindOf(ECI_Stairs);
}
bool isOpening(const CProduct* p) {
    return p->isKindOf(ECI_Opening);
}
bool isRoof(const CProduct* p) {
    return p->isKindOf(ECI_Roof);
}
bool isRoofSide(const CProduct* p) {
    return p->isKindOf(ECI_RoofSide);
}
bool isDormer(const CProduct* p) {
    return p->isKindOf(ECI_RoofDormer);
}
bool isWall(const CProduct* p) {
    return p->isKindOf(ECI_Wall);
}
bool isExactWall(const CProduct* p) {
    return p->getClassId() == ECI_Wall;
}
bool isWallOrMoulding(const CProduct* p) {
    return p->isKindOf(ECI_Wall) || p->isKindOf(ECI_Moulding);
}
bool isMoulding(const CProduct* p) {
    return p->isKindOf(ECI_Moulding);
}
bool isContourOwner(const CProduct* p) {
    return p->getClassId() == ECI_Roof || p->isKindOf(ECI_Panel) || p->isKindOf(ECI_PathBasedBlock);
}
bool isBlockOrPanel(const CProduct* p) {
    return p->isKindOf(ECI_PathBasedBlock) || p->isKindOf(ECI_Panel);
}
bool isPanelHost(const CProduct* p) {
    return p->asPanelHost() != nullptr;
}

// The keys of walls, openings and their fillings, mouldings, panels, blocks, columns, stairs and
// roofs. These product classes are not part of the model yet, so no product has these keys: each
// row states its kind, products and title, and its accessors arrive with its class.
const CPropertyKeyRow kRows[] = {
    {.number = 57, .kind = EPropertyKind::Int, .applies = isFilling, .title = "Mark as Opened or Transparent"},
    {.number = 98, .kind = EPropertyKind::Float, .applies = isColumn, .title = "Set Column Base Height"},
    {.number = 99, .kind = EPropertyKind::Float, .applies = isColumn, .title = "Set Column Capital Height"},
    {.number = 100, .kind = EPropertyKind::Float, .applies = isStairs, .title = "Set Stairs Handrail Height"},
    {.number = 101, .kind = EPropertyKind::Float, .applies = isOpening, .title = "Set Opening Split Ratio"},
    {.number = 108, .kind = EPropertyKind::Int, .applies = isRoof, .title = "Change Soffit Type"},
    {.number = 109, .kind = EPropertyKind::Float, .applies = isRoof, .title = "Set Fascia Height"},
    {.number = 110, .kind = EPropertyKind::Data, .size = 28, .applies = isRoofSide},
    {.number = 111, .kind = EPropertyKind::Float, .applies = isDormer, .title = "Set Dormer Width"},
    {.number = 112, .kind = EPropertyKind::Float, .applies = isDormer, .title = "Set Dormer Side Angle"},
    {.number = 113, .kind = EPropertyKind::Float, .applies = isDormer, .title = "Set Dormer Side Angle"},
    {.number = 114, .kind = EPropertyKind::Float, .applies = isDormer, .recordsItself = true},
    {.number = 122, .kind = EPropertyKind::Int, .applies = isRoofSide, .title = "Change Roof Segment Type"},
    {.number = 123, .kind = EPropertyKind::Float, .applies = isRoofSide, .title = "Set Roof Segment Angle"},
    {.number = 124, .kind = EPropertyKind::Float, .applies = isRoofSide, .title = "Set Roof Segment Height"},
    {.number = 125, .kind = EPropertyKind::Float, .applies = isRoofSide, .title = "Set Roof Segment Thickness"},
    {.number = 126, .kind = EPropertyKind::Float, .applies = isRoofSide, .title = "Set Roof Segment Overhang"},
    {.number = 127, .kind = EPropertyKind::Int, .applies = isWall, .title = "Change Wall Type"},
    // The handle (0 start, 2 end) in the upper bits; the command moves the end and records both.
    {.number = 128,
     .kind = EPropertyKind::Float,
     .applies = isWall,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             if (a.index() != 0 && a.index() != 2)
                 return false;
             out = static_cast<const CWall*>(a.product)->getHandleExtension(a.index() == 2);
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             auto* wall = static_cast<CWall*>(a.product);
             const float old = wall->getHandleExtension(a.index() == 2);
             a.commands->setHandleExtension(CObjPointer<CWall>(wall), int(a.index()), v);
             return wall->getHandleExtension(a.index() == 2) != old;
         }},
    {.number = 130, .kind = EPropertyKind::Int, .applies = isWallOrMoulding, .recordsItself = true},
    {.number = 131, .kind = EPropertyKind::Int, .applies = isMoulding, .title = "Change Moulding"},
    {.number = 132, .kind = EPropertyKind::Float, .applies = isMoulding, .title = "Set Moulding Size"},
    {.number = 133, .kind = EPropertyKind::Float, .applies = isMoulding, .title = "Set Moulding Size"},
    {.number = 134, .kind = EPropertyKind::Int, .applies = isMoulding, .recordsItself = true},
    {.number = 165, .kind = EPropertyKind::Int, .applies = isWall},
    {.number = 167, .kind = EPropertyKind::Text, .size = 1, .applies = isContourOwner},
    {.number = 168, .kind = EPropertyKind::Data, .size = 80, .applies = isWall},
    {.number = 203, .kind = EPropertyKind::Float, .applies = isBlockOrPanel, .title = "Set Smoothness"},
    {.number = 204, .kind = EPropertyKind::Data, .size = 12, .applies = isFilling},
    {.number = 205, .kind = EPropertyKind::Float, .applies = isWall, .title = "Change Wall Start Height"},
    {.number = 206, .kind = EPropertyKind::Float, .applies = isWall, .title = "Change Wall End Height"},
    {.number = 207, .kind = EPropertyKind::Int, .applies = isExactWall, .title = "Link Wall Start and End Height"},
    {.number = 211, .kind = EPropertyKind::Int, .applies = isPanelHost},
    {.number = 212, .kind = EPropertyKind::Int, .applies = isWall},
};

} // namespace

std::span<const CPropertyKeyRow> CPropertyKeyTable::buildingRows() {
    return kRows;
}

} // namespace zelkcore

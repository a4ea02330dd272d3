/*
 * Serves the property keys between 49 and 210 that act on a product itself: name, placement,
 * option flags, text, sizes, gluing, flips, materials, handles, representation and membership. A
 * row's applies test picks the products it serves, and its reader and writer cast or dereference
 * on the strength of that test, so the test has to come first. Values travel as an int, a float or
 * raw bytes. A writer returns false to refuse a value and can name the edit through its last
 * parameter. The glue check, the wall flip and the representation type go through a.commands
 * instead of the product alone.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

using namespace propertykeys;

namespace {

// The bit is negative: set means that the product casts no shadow, so key 56 inverts it in both
// directions.
constexpr uint64_t kNoShadowFlag = 0x200;
constexpr uint64_t kGeometryLockedFlag = 0x8000;
// While this bit is set on a room slab, key 81 refuses to change the slab's geometry lock.
constexpr uint64_t kRoomSlabGeometryFixedFlag = 0x20000;

// The handle record of key 166: the point, the move option and padding.
struct HandleRecord {
    float x, y;
    uint8_t option;
    uint8_t padding[3];
};
// The record is copied as raw bytes, so its size has to match the 12 that key 166 declares: two
// floats of 4 bytes, one option byte and 3 bytes of padding. A new field must take its room from
// the padding, or the row's size must change with it.
static_assert(sizeof(HandleRecord) == 12);

// This is the one predicate here that tests for null. The others dereference the product at once
// and need a real one.
bool anyProduct(const CProduct* product) {
    return product != nullptr;
}
bool isElement(const CProduct* product) {
    return product->isKindOf(ECI_Element);
}
// The rows for keys 82 and 83 depend on this test: key 83 uses the result of asGlueableObject
// without checking it again.
bool isGlueable(const CProduct* product) {
    return product->asGlueableObject() != nullptr;
}
// The const is cast away just to call getText, whose result is only compared with null. readRtf
// and writeRtf rely on this test, since they dereference the text unchecked.
bool hasText(const CProduct* product) {
    return const_cast<CProduct*>(product)->getText() != nullptr;
}
bool canFlipXY(const CProduct* product) {
    return product->canFlipXY();
}
bool canFlipSides(const CProduct* product) {
    return product->canFlipSides();
}
// Passing this test is what allows the static_cast to CSpatialStructure in the membership
// functions. Buildings are spatial structures too, but are turned away here.
bool isMemberStructure(const CProduct* product) {
    return product->isKindOf(ECI_SpatialStructure) && !product->isKindOf(ECI_Building);
}

// These rows carry the view kind in the key's first index, unlike the drawing rows, which carry it
// in the second.
IfcGeometricProjectionEnum viewOf(const CPropertyAccess& a) {
    return IfcGeometricProjectionEnum(a.index());
}

// The record holds three location values, four of orientation with w first, and three of scale. As
// 4-byte floats these ten make the 40 bytes declared by keys 50, 51 and 52. writePlacement unpacks
// them in the same order, so a change to one function must be made in the other.
bool readPlacement(const CPropertyAccess& a, std::vector<char>& out) {
    const CProduct& p = *a.product;
    const Ogre::Quaternion& q = p.getDirection();
    const PlacementRecord record{{p.getLocation().x, p.getLocation().y, p.getLocation().z},
                                 {q.w, q.x, q.y, q.z},
                                 {p.getScale().x, p.getScale().y, p.getScale().z}};
    putValue(out, record);
    return true;
}

bool writePlacement(const CPropertyAccess& a, const void* data, size_t, const char*&) {
    const auto r = takeValue<PlacementRecord>(data);
    // The cast gives null for a product that is not furniture. sortsByHeight is then false, and
    // the later test stops before it touches the pointer.
    auto* furniture = dynamic_cast<CFurniture*>(a.product);
    // This has to be worked out before the placement is set, because the new scale can change the
    // height. With height and sort height both 80, a scale that makes the height 100 takes the
    // sort height to 100 as well. A sort height of 50 differed from the start, so it is left at
    // 50.
    const bool sortsByHeight = furniture && furniture->getSortHeight() == furniture->getHeight();
    a.product->setPlacementData(
        CPlacement(Ogre::Vector3(r.location[0], r.location[1], r.location[2]),
                   Ogre::Quaternion(r.orientation[0], r.orientation[1], r.orientation[2], r.orientation[3]),
                   Ogre::Vector3(r.scale[0], r.scale[1], r.scale[2])));
    // The scale carries a piece of furniture's height; the height the plan sorts it by follows.
    if (sortsByHeight && furniture->getSortHeight() != furniture->getHeight())
        furniture->setSortHeight(furniture->getHeight());
    return true;
}

// The mask is 64 bits wide, so the result is reduced to 1 or 0 before it goes into the int.
// Returning the masked value itself could lose high bits.
bool readOptionBit(const CPropertyAccess& a, uint64_t bit, int& out) {
    out = (a.product->getOptionFlags() & bit) ? 1 : 0;
    return true;
}

// The whole flag word is read, changed in one bit and stored again, so the other options survive.
// Clearing 0x200 in 0x8200 leaves 0x8000. No state flag is set here, so a caller whose bit affects
// a drawing or the 3D model sets that flag itself.
void writeOptionBit(CProduct* product, uint64_t bit, bool on) {
    const uint64_t flags = product->getOptionFlags();
    product->setOptionFlags(on ? flags | bit : flags & ~bit);
}

// Stands in as the reader for keys that trigger an action and have no stored value to report, such
// as the flips. It returns true because a false result would mean that the read failed.
bool readPlaceholder(const CPropertyAccess&, int& out) {
    out = kPropertyPlaceholder;
    return true;
}

// The whole text goes out as RTF, formatting included. The same reader therefore serves the keys
// for fonts, sizes, alignment and colour as well as the one for the words.
bool readRtf(const CPropertyAccess& a, std::vector<char>& out) {
    putText(out, a.product->getText()->getRtfText());
    return true;
}

// The text is replaced first and the product told afterwards, so that onTextChanged finds the new
// text in place. The old text is not compared, so writing identical RTF also notifies the product
// and counts as an edit.
bool writeRtf(const CPropertyAccess& a, const void* data, size_t size, const char*&) {
    a.product->getText()->setRtfText(takeText(data, size));
    a.product->onTextChanged();
    return true;
}

// A read without a second product is refused, as there is nothing to look up. A product counts as
// a member if hasProduct finds it or if it is among the auxiliary products, where it is matched by
// identity and not by content.
bool readMembership(const CPropertyAccess& a, int& out) {
    if (!a.second)
        return false;
    const auto* structure = static_cast<const CSpatialStructure*>(a.product);
    const auto& aux = structure->getAuxiliaryProducts();
    const bool member = structure->hasProduct(a.second) ||
                        std::any_of(aux.begin(), aux.end(), [&](const auto& p) { return p.get() == a.second; });
    out = member ? 1 : 0;
    return true;
}

// The null test comes first, so a missing second product is refused before the structure is
// touched. Otherwise the structure decides: a nonzero v asks it to insert the product, zero to
// take it out, and its answer becomes the result of the write.
bool writeMembership(const CPropertyAccess& a, int v, const char*&) {
    return a.second && static_cast<CSpatialStructure*>(a.product)->setProductInserted(a.second, v != 0);
}

// Flips the wall's sides. A side that takes its material by the room it faces stops doing so,
// keeping the slot it shows (the first when it faces no room), each through key 165 with a
// record of its own. The flip goes first, so that a flip the wall refuses leaves no record; the
// order makes no difference to the materials shown, since the flip leaves the room hints alone.
bool flipWallSides(const CPropertyAccess& a) {
    auto* wall = static_cast<CWall*>(a.product);
    if (!wall->flipSides())
        return false;
    // Only a side that is still automatic gets a record, so a wall with two fixed sides adds none.
    // The room hint of the side decides the key: a hint of 0 builds it with 1 after the number
    // 165, any other hint with 0, and the side comes last.
    for (unsigned side = 0; side < 2; ++side)
        if (wall->isAutomaticSide(side))
            a.commands->setValueForKey(wall, nullptr, makePropertyKey(165, wall->getRoomHint(side) == 0 ? 1 : 0, side),
                                       0);
    return true;
}

// Walls are moved through their own handle commands; key 166 still works on them.
void warnWallHandleKey() {
    // The condition is passed as text and is not evaluated, so each call reports. Callers
    // therefore have to know already that the product is a wall.
    CX_soft_assert("!product->isKindOf(class_CWall) && \"wrong command for wall moving handle\"", __FILE__, __LINE__);
}

// The move option is the wall's alternate mode; a move the wall refuses is refused.
bool moveWallHandle(const CPropertyAccess& a, const HandleRecord& record) {
    warnWallHandleKey();
    auto* wall = static_cast<CWall*>(a.product);
    // The result of a move is judged by comparing the wall before and after it, so the first
    // snapshot must be taken before moveXYControlTo runs.
    CWall::CWallPlacementAndControls before, after;
    wall->getWallPlacementAndControls(before);
    // Read before the move, because afterwards it would give the new position and the final
    // comparison would no longer show where the handle had been.
    const CXPoint current = wall->getXYHandleLocation(int(a.index()));
    wall->moveXYControlTo(int(a.index()), CXPoint(record.x, record.y), record.option != 0);
    wall->getWallPlacementAndControls(after);
    const bool moved = after.location != before.location || after.orientation != before.orientation ||
                       after.controls[0] != before.controls[0] || after.controls[1] != before.controls[1] ||
                       after.controls[2] != before.controls[2];
    // Asking for the place where the handle already is succeeds although nothing changes. With the
    // handle at (100, 50), a request for (100, 50) returns true, while a request for (120, 50)
    // that leaves the wall as it was returns false. The comparisons are exact, so even a tiny
    // shift counts as a move.
    return moved || (current.x == record.x && current.y == record.y);
}

// Rows built with this macro differ only in number and title, since each exchanges the full RTF
// text. A key titled for the font size therefore replaces the words as well, and the data written
// must be the complete text and not just the changed attribute.
#define TEXT_KEY(n, rowTitle)                                                                                          \
    CPropertyKeyRow {                                                                                                  \
        .number = n, .kind = EPropertyKind::Text, .size = 1, .applies = hasText, .title = rowTitle,                    \
        .readData = readRtf, .writeData = writeRtf                                                                     \
    }

// Stairs keep their height through their sizes and elevation by scaling their mesh again.
bool isStairs(const CProduct* p) { return p->isKindOf(ECI_Stairs); }

// The getter and setter are pasted in as member names, so the lambdas capture nothing and can be
// stored as plain functions. NaN and infinities are refused before the setter is called, while
// zero and negative sizes reach it, and its result decides whether the write counts. Keys 179 to
// 181 use the underscore setters and have no title.
#define SIZE_KEY(n, getter, setter, rowTitle)                                                                          \
    CPropertyKeyRow {                                                                                                  \
        .number = n, .kind = EPropertyKind::Float, .applies = anyProduct, .title = rowTitle,                           \
        .readFloat =                                                                                                   \
            [](const CPropertyAccess& a, float& out) {                                                                 \
                out = a.product->getter();                                                                             \
                return true;                                                                                           \
            },                                                                                                         \
        .writeFloat = [](const CPropertyAccess& a, float v, const char*&) {                                            \
            return std::isfinite(v) && a.product->setter(v);                                                           \
        },                                                                                                             \
        .rescales = isStairs,                                                                                          \
    }

// Fields that a row leaves out keep their defaults. A row without a title can still get one from
// its writer, as keys 53, 54 and 83 do. Keys 50, 51 and 52 share one reader and writer and differ
// only in number. Key 175 has neither reader nor writer, so code that calls them must allow for
// their absence.
const CPropertyKeyRow kRows[] = {
    {.number = 49,
     .kind = EPropertyKind::Text,
     .size = 1,
     .applies = anyProduct,
     .title = "Rename",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             putText(out, a.product->getCustomName());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             a.product->setCustomName(takeText(d, s));
             return true;
         }},
    {.number = 50,
     .kind = EPropertyKind::Data,
     .size = 40,
     .applies = anyProduct,
     .readData = readPlacement,
     .writeData = writePlacement},
    {.number = 51,
     .kind = EPropertyKind::Data,
     .size = 40,
     .applies = anyProduct,
     .readData = readPlacement,
     .writeData = writePlacement},
    {.number = 52,
     .kind = EPropertyKind::Data,
     .size = 40,
     .applies = anyProduct,
     .readData = readPlacement,
     .writeData = writePlacement},
    {.number = 53,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The key speaks of visibility but the flag of hiding, so the value is inverted: a
             // set OF_Hidden bit reads 0.
             out = (a.product->getOptionFlags() & CProduct::OF_Hidden) ? 0 : 1;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*& title) {
             a.product->setVisible(v != 0);
             // A compass also marks the project's environment as changed. Its edit has the same
             // title whether it is shown or hidden, while other products get a title that follows
             // v.
             if (a.product->isKindOf(ECI_Compass)) {
                 a.project->addChangedFlags(kEnvironmentChanged);
                 title = "Change Compass Visibility";
             } else {
                 title = v ? "Make Visible" : "Make Invisible";
             }
             return true;
         }},
    {.number = 54,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.product->isLocked() ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*& title) {
             a.product->setLocked(v != 0);
             title = v ? "Set Locked" : "Set Unlocked";
             return true;
         }},
    {.number = 55,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             const CProduct* p = a.product;
             // Only walls and room slabs report the mark. The writer stores it on any product, so
             // a 1 written to another kind reads back as 0.
             out = p->isJustDuplicated() && (p->isKindOf(ECI_Wall) || p->isKindOf(ECI_RoomSlab)) ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             a.product->setJustDuplicated(v != 0);
             return true;
         }},
    {.number = 56,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Cast Shadows",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = (a.product->getOptionFlags() & kNoShadowFlag) ? 0 : 1;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The value is turned into the sense of the flag before the comparison: v = 1 gives
             // noShadow false, which clears the bit.
             const bool noShadow = v == 0;
             // The 3D model is invalidated only when the bit really changes. An unchanged value
             // still returns true, unlike the bit writers of the drawing keys, which refuse it.
             if (((a.product->getOptionFlags() & kNoShadowFlag) != 0) != noShadow) {
                 writeOptionBit(a.product, kNoShadowFlag, noShadow);
                 a.product->setStateFlags(kModel3DInvalid);
             }
             return true;
         }},
    TEXT_KEY(68, "Change Text"),
    TEXT_KEY(69, "Set Font Family"),
    TEXT_KEY(70, "Set Font"),
    TEXT_KEY(71, "Set Font Size"),
    TEXT_KEY(72, "Increase Font Size"),
    TEXT_KEY(73, "Decrease Font Size"),
    TEXT_KEY(74, "Set Text Format Effect"),
    TEXT_KEY(75, "Set Text Align"),
    TEXT_KEY(76, "Set Text Color"),
    // Titled and filed by the font panel's current action (see the protocol).
    TEXT_KEY(77, "Set Font"),
    {.number = 78,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Resize Lock Options",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = int(a.product->getSizeLock());
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             a.product->setSizeLock(unsigned(v));
             return true;
         }},
    {.number = 79,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Maintain Aspect Ratio Option",
     .readInt = [](const CPropertyAccess& a, int& out) { return readOptionBit(a, CProduct::OF_KeepProportions, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             writeOptionBit(a.product, CProduct::OF_KeepProportions, v != 0);
             return true;
         }},
    {.number = 80,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Resize Lock Options",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.product->isElevationLocked() ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // This lock is what makes key 91 refuse a new elevation, so the lock has to be
             // cleared before the elevation can be written.
             writeOptionBit(a.product, CProduct::OF_ElevationLocked, v != 0);
             return true;
         }},
    {.number = 81,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Geometry Lock Options",
     .readInt = [](const CPropertyAccess& a, int& out) { return readOptionBit(a, kGeometryLockedFlag, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // A room slab with fixed geometry refuses the key in both directions, even when v
             // matches its present lock.
             if (a.product->isKindOf(ECI_RoomSlab) && (a.product->getOptionFlags() & kRoomSlabGeometryFixedFlag))
                 return false;
             // The plan drawing is marked as changed only if the lock changes, but an unchanged
             // value is still accepted.
             if (((a.product->getOptionFlags() & kGeometryLockedFlag) != 0) != (v != 0)) {
                 writeOptionBit(a.product, kGeometryLockedFlag, v != 0);
                 a.product->setStateFlags(kDrawing2DChanged);
             }
             return true;
         }},
    {.number = 82,
     .kind = EPropertyKind::Int,
     .applies = isGlueable,
     .recordsItself = true,
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return a.commands->setGlueCheck(a.product, a.index(), v != 0); }},
    {.number = 83,
     .kind = EPropertyKind::Int,
     .applies = isGlueable,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The pointer needs no null test because the row applies only to products that pass
             // isGlueable.
             out = a.product->asGlueableObject()->getGlueOptions();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*& title) {
             CGlueableObject* glueable = a.product->asGlueableObject();
             // Only the low 16 bits are kept, so 0x10003 is stored as 3. The cut comes before the
             // comparison, so that like is compared with like.
             const uint16_t options = uint16_t(v & 0xFFFF);
             // Equal options leave the object, the project flags and the title untouched, yet the
             // write still returns true.
             if (glueable->getGlueOptions() != options) {
                 glueable->setGlueOptions(options);
                 a.product->setProjectChangedFlags(kContentChanged);
                 title = "Set Gluing";
             }
             return true;
         }},
    SIZE_KEY(85, getWidth, setWidth, "Set Width"),
    SIZE_KEY(86, getHeight, setHeight, "Set Height"),
    SIZE_KEY(87, getDepth, setDepth, "Set Depth"),
    SIZE_KEY(88, getThickness, setThickness, "Set Thickness"),
    {.number = 91,
     .kind = EPropertyKind::Float,
     .applies = anyProduct,
     .title = "Set Elevation",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.product->getElevation();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // A locked elevation refuses the write, even one that repeats the present value. Key
             // 80 sets and clears this lock.
             if (a.product->isElevationLocked())
                 return false;
             a.product->setElevation(v);
             return true;
         },
     .rescales = isStairs},
    // Opacities outside 0..1 are refused, not recorded as edits that change nothing.
    {.number = 96,
     .kind = EPropertyKind::Float,
     .applies = anyProduct,
     .title = "Set Opacity",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.product->getImage2DOpacity();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The range test is negated as a whole so that NaN is refused too: it fails both
             // comparisons, whereas a test for v < 0 or v > 1 would let it through. The ends 0 and
             // 1 are accepted, and 1.5 is refused.
             if (!(v >= 0.0f && v <= 1.0f))
                 return false;
             a.product->setImage2DOpacity(v);
             a.product->setStateFlags(kDrawing2DChanged);
             return true;
         }},
    {.number = 97,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Label Mode",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.product->getLabelMode();
             // A label mode of -1 makes the read fail, so the caller must look at the result and
             // not just at out, which has been set by then.
             return out != -1;
         },
     .writeInt = [](const CPropertyAccess& a, int v, const char*&) { return a.product->setLabelMode(v); }},
    {.number = 145,
     .kind = EPropertyKind::Int,
     .applies = canFlipXY,
     .title = "Flip X axis",
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int, const char*&) { return a.product->flipX(); }},
    {.number = 146,
     .kind = EPropertyKind::Int,
     .applies = canFlipXY,
     .title = "Flip Y axis",
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int, const char*&) { return a.product->flipY(); }},
    {.number = 147,
     .kind = EPropertyKind::Int,
     .applies = canFlipSides,
     .title = "Flip Sides",
     .readInt = readPlaceholder,
     .writeInt =
         [](const CPropertyAccess& a, int, const char*& title) {
             // Walls take their own path because their automatic sides need extra records.
             // Openings and wall panels only get a more exact title and then share the general
             // flip, and any other product keeps the row's title. The value written is ignored, so
             // each write asks for a flip.
             if (a.product->isKindOf(ECI_Wall)) {
                 title = "Flip Wall Sides";
                 return flipWallSides(a);
             }
             if (a.product->isKindOf(ECI_Opening))
                 title = "Flip Opening Sides";
             else if (a.product->isKindOf(ECI_WallPanel))
                 title = "Flip Panel Sides";
             return a.product->flipSides();
         }},
    {.number = 163,
     .kind = EPropertyKind::Data,
     .size = 20,
     .applies = isElement,
     .title = "Set Material Transform",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             const auto* element = static_cast<const CElement*>(a.product);
             // Indices run from 0 to the count less one: an element with 3 material names answers
             // for 0, 1 and 2 and refuses 3. An element without any refuses every index.
             if (a.index() >= element->getMaterialNamesCount())
                 return false;
             putValue(out, element->getMaterialTransform(a.index()));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             auto* element = static_cast<CElement*>(a.product);
             // The 20 bytes of the row are read as one CTextureTransform, the type that the reader
             // puts out, so its layout and the declared size have to stay in step.
             element->setMaterialTransform(a.index(), takeValue<CTextureTransform>(d));
             // A picture's plan symbol is as large as its material's picture, which the
             // transform carries.
             if (a.product->isKindOf(ECI_Sprite))
                 a.product->updateRepresentation(PLAN_VIEW);
             return true;
         }},
    {.number = 164,
     .kind = EPropertyKind::Text,
     .size = 1,
     .applies = isElement,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // The cast holds because isElement has already been passed. The names use the same
             // index and bound as the transforms of key 163.
             const auto* element = static_cast<const CElement*>(a.product);
             if (a.index() >= element->getMaterialNamesCount())
                 return false;
             putText(out, element->getMaterialNameAt(a.index()));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             static_cast<CElement*>(a.product)->setMaterialNameAt(a.index(), takeText(d, s));
             return true;
         }},
    {.number = 166,
     .kind = EPropertyKind::Data,
     .size = 12,
     .applies = anyProduct,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // Reading a wall's handle is reported too, but the read then goes on and returns the
             // location.
             if (a.product->isKindOf(ECI_Wall))
                 warnWallHandleKey();
             const CXPoint point = a.product->getXYHandleLocation(int(a.index()));
             // A location has no move option, so the option reads 0, and writing this record back
             // to a wall moves the handle with the alternate mode off. The padding is zeroed so
             // that equal points give equal bytes.
             putValue(out, HandleRecord{point.x, point.y, 0, {0, 0, 0}});
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             const auto record = takeValue<HandleRecord>(d);
             // One bad coordinate is enough to refuse the record. The test stands before the
             // branch, so it covers walls as well as other products.
             if (!std::isfinite(record.x) || !std::isfinite(record.y))
                 return false;
             // Only a wall can refuse the move itself. For other products the option byte is
             // ignored and the write returns true whether or not the handle moved.
             if (a.product->isKindOf(ECI_Wall))
                 return moveWallHandle(a, record);
             a.product->moveXYControlTo(int(a.index()), CXPoint(record.x, record.y), nullptr);
             return true;
         }},
    {.number = 175, .kind = EPropertyKind::RepresentItem, .applies = anyProduct},
    {.number = 176,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Change Representation Type",
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return a.commands->setProduct2DRepresentationType(a.product, viewOf(a), v); }},
    {.number = 177,
     .kind = EPropertyKind::Int,
     .applies = isElement,
     .title = "Change Representation Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The usage is kept per view, so the same product can answer differently for two
             // values of the key's first index.
             out = a.product->getAutoRepresentationUsage(viewOf(a));
             return true;
         },
     // Only the usages 0 to 5 exist; the placeholder that undoing key 176 writes is one of the
     // others, so that undo leaves the products to their own records.
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             if (v < 0 || v > 5)
                 return false;
             return a.product->setAutoRepresentationUsage(viewOf(a), v);
         }},
    {.number = 178,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Representation Lock Option",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The lock belongs to one view of the product, the one named by the key's first
             // index, and writing it leaves the decision to the product, whose result is returned.
             out = a.product->isRepresentationLocked(viewOf(a)) ? 1 : 0;
             return true;
         },
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return a.product->setRepresentationLocked(viewOf(a), v != 0); }},
    SIZE_KEY(179, getWidth, _setWidth, nullptr),
    SIZE_KEY(180, getDepth, _setDepth, nullptr),
    SIZE_KEY(181, getHeight, _setHeight, nullptr),
    {.number = 182,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Resize Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.product->getLengthResizeType();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             a.product->setLengthResizeType(EResizeType(v));
             return true;
         }},
    {.number = 183,
     .kind = EPropertyKind::Int,
     .applies = anyProduct,
     .title = "Set Thickness Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.product->getThicknessResizeType();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             a.product->setThicknessResizeType(EThicknessResizeType(v));
             return true;
         }},
    // Membership needs the product the structure holds or takes; 210 passes the lock gate.
    {.number = 209,
     .kind = EPropertyKind::Int,
     .applies = isMemberStructure,
     .readInt = readMembership,
     .writeInt = writeMembership},
    {.number = 210,
     .kind = EPropertyKind::Int,
     .applies = isMemberStructure,
     .readInt = readMembership,
     .writeInt = writeMembership},
};

#undef TEXT_KEY
#undef SIZE_KEY

} // namespace

// The rows are handed out as a view of a static array, so the span stays valid after the call and
// nothing has to be freed. This kRows is local to its own source file and separate from the
// drawing rows of the same name.
std::span<const CPropertyKeyRow> CPropertyKeyTable::productRows() {
    return kRows;
}

} // namespace zelkcore

/*
 * Describes how numbered properties of building products are read and written: each row of one
 * constant array ties a key number to a value kind, a predicate for the products it fits and
 * accessors for its value. An accessor receives the product, the key's indexes and the command
 * object in a CPropertyAccess, casts the product to the class its predicate stands for, and
 * returns false when there is nothing to read or the change is refused. Rows marked recordsItself
 * work through the command object, while the others change the product directly. Small helpers
 * hold the index and range checks that several rows share, and buildingRows hands the array out.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

namespace zelkcore {

using namespace propertykeys;

namespace {

// The wall's placement and control vertexes as the 80-byte record of key 168: location,
// orientation (w, x, y, z), scale, the three control vertexes, and four bytes kept zero.
struct WallPlacementRecord {
    float location[3];
    // The real part comes first, the order in which Ogre::Quaternion takes its arguments, so key
    // 168 can pass the four floats straight through.
    float orientation[4];
    float scale[3];
    float controls[3][3];
    uint32_t reserved;
};
// The record travels as raw bytes, so its layout is the format: 3 + 4 + 3 + 9 = 19 floats take 76
// bytes and the reserved word brings them to 80. A field added or widened would break the exchange
// and stops the build here.
static_assert(sizeof(WallPlacementRecord) == 80);
// The write of key 168 copies the first 19 floats as one run to test them; this holds only while
// nothing but those floats stands before the reserved word.
static_assert(offsetof(WallPlacementRecord, reserved) == 19 * sizeof(float));

// The predicates from here on fill the applies field of the rows. They decide which casts the
// row's accessors may make, so a row's predicate and the class its accessors cast to must change
// together. They call through p at once and need a product that is not null.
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
// The cast is not checked at run time: it is right only for a product that isRoofSide accepts, and
// the rows that use it name that predicate.
CRoofSide* roofSideOf(const CPropertyAccess& a) {
    return static_cast<CRoofSide*>(a.product);
}
// The member pointer chooses the float to read, so one routine serves both height and thickness.
// With two segments, indexes 0 and 1 are read and index 2 returns false with out left as it was.
bool readRoofSegment(const CPropertyAccess& a, float CRoofSideAttributes::*field, float& out) {
    const auto& attributes = roofSideOf(a)->getAttributes();
    if (a.index() >= attributes.size())
        return false;
    out = attributes[a.index()].*field;
    return true;
}
// Heights and thicknesses take what a document may hold: 0.0095 to 100 metres.
bool writeRoofSegment(const CPropertyAccess& a, float CRoofSideAttributes::*field, float v) {
    CRoofSide* side = roofSideOf(a);
    // This is a copy of the whole segment list. The change is made in it and the list goes back in
    // one piece, so a refused value leaves the side untouched.
    auto attributes = side->getAttributes();
    // The finite test is needed beside the range: a NaN compares false with both limits and would
    // slip between them. 0.009 is refused, 0.01 is taken.
    if (a.index() >= attributes.size() || !std::isfinite(v) || v < 0.0095f || v > 100.0f)
        return false;
    attributes[a.index()].*field = v;
    side->setAttributes(std::move(attributes));
    side->invalidateModel();
    return true;
}
bool isDormer(const CProduct* p) {
    return p->isKindOf(ECI_RoofDormer);
}
// Valid for products that pass isRoof, which accepts derived classes too; the eave rows use it.
CRoof* roofOf(const CPropertyAccess& a) {
    return static_cast<CRoof*>(a.product);
}
// Valid only for products that pass isDormer, the predicate of rows 111 to 114.
CRoofDormer* dormerOf(const CPropertyAccess& a) {
    return static_cast<CRoofDormer*>(a.product);
}

// A changed eave marks the roof for the rebuild that ends the edit; an unchanged one is no edit.
bool setRoofAttributes(const CPropertyAccess& a, const CRoofAttributes& attributes) {
    CRoof* roof = roofOf(a);
    const CRoofAttributes& previous = roof->getRoofAttributes();
    // Only these two fields are compared. A further eave attribute that becomes editable through
    // this routine has to join the test, or a change to it alone would be taken for no edit and
    // dropped.
    if (previous.soffitType == attributes.soffitType && previous.fasciaHeight == attributes.fasciaHeight)
        return false;
    roof->setRoofAttributes(attributes);
    roof->invalidateModel();
    return true;
}

// Gives a dormer back the tilts it had and files the ones it replaces for the redo.
class CUndoActionSetDormerTilts final : public CUndoAction {
public:
    // The two floats are tilts, not degrees: they are the values that Invoke will put back. The
    // action also carries what it needs to build its own counterpart.
    CUndoActionSetDormerTilts(CProject* project, CCommands* commands, CRoofDormer* dormer, float left, float right)
        : m_project(project), m_commands(commands), m_dormer(dormer), m_left(left), m_right(right) {}
    void Invoke() override {
        // The project's command object is preferred; the one given at construction serves when
        // there is no project or the project returns none.
        CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
        if (!commands)
            commands = m_commands;
        // The current tilts must be captured before setTilts overwrites them. If an edit took the
        // left tilt from 0 to 1, its action holds 0; invoking it files a new action holding 1 and
        // then sets 0, so each invocation leaves the way back.
        commands->registerUndo(std::make_shared<CUndoActionSetDormerTilts>(
            m_project, m_commands, m_dormer.get(), m_dormer->getLeftTilt(), m_dormer->getRightTilt()));
        m_dormer->setTilts(m_left, m_right);
        m_dormer->invalidateModel();
    }

private:
    CProject* m_project;
    CCommands* m_commands;
    CObjPointer<CRoofDormer> m_dormer;
    // Tilts to restore, kept as tangents so that no conversion from degrees rounds them on the way
    // back.
    float m_left, m_right;
};

// An angle of 3 to 177 degrees between a cheek and the front, as the cheek's tilt.
bool tiltOfAngle(const float* degrees, float& tilt) {
    // A null pointer means that this cheek is not being edited: it counts as success and the tilt
    // the caller put in stays.
    if (!degrees)
        return true;
    // The limits keep the tangent away from its poles at 0 and 180 degrees. At 3 and 177 degrees
    // the tilt is about -19.1 and 19.1; closer to the poles it would grow without bound.
    if (!std::isfinite(*degrees) || *degrees < 3.0f || *degrees > 177.0f)
        return false;
    // The tilt is the tangent of the angle's distance from a right angle: 90 degrees gives 0, 135
    // gives 1 and 45 gives -1.
    tilt = std::tan((*degrees - 90.0f) * 3.14159265f / 180.0f);
    return true;
}

// Common write of keys 112 to 114; a null angle leaves that cheek alone. It registers the undo and
// names the action itself, which is why those rows set recordsItself and carry no title.
bool writeDormerAngles(const CPropertyAccess& a, const float* left, const float* right) {
    CRoofDormer* dormer = dormerOf(a);
    // Starting from the present tilts lets a cheek with a null angle pass through unchanged into
    // both the comparison and setTilts.
    float leftTilt = dormer->getLeftTilt(), rightTilt = dormer->getRightTilt();
    // Both angles are converted before anything is registered or set, so with a good left angle
    // and a bad right one the dormer keeps both its tilts.
    if (!tiltOfAngle(left, leftTilt) || !tiltOfAngle(right, rightTilt))
        return false;
    // The test comes before registerUndo, so setting the tilts the dormer has already leaves no
    // empty step in the undo list.
    if (leftTilt == dormer->getLeftTilt() && rightTilt == dormer->getRightTilt())
        return false;
    // The old tilts are read from the dormer here, so this has to precede setTilts. One action
    // holds both, and key 114 is therefore undone in a single step.
    a.commands->registerUndo(std::make_shared<CUndoActionSetDormerTilts>(
        a.project, a.commands, dormer, dormer->getLeftTilt(), dormer->getRightTilt()));
    a.commands->setActionName("Set Dormer Side Angle");
    dormer->setTilts(leftTilt, rightTilt);
    dormer->invalidateModel();
    return true;
}
bool isWall(const CProduct* p) {
    return p->isKindOf(ECI_Wall);
}
// Compares the class id itself, so products of classes derived from the wall fail here although
// isWall accepts them. Key 207 relies on the difference.
bool isExactWall(const CProduct* p) {
    return p->getClassId() == ECI_Wall;
}
bool isWallOrMoulding(const CProduct* p) {
    return p->isKindOf(ECI_Wall) || p->isKindOf(ECI_Moulding);
}
bool isMoulding(const CProduct* p) {
    return p->isKindOf(ECI_Moulding);
}
// A roof must be of exactly that class, while panels and path-based blocks also count through
// derived classes. Passing this test does not mean that there is a contour to read: panelShape
// makes that decision.
bool isContourOwner(const CProduct* p) {
    return p->getClassId() == ECI_Roof || p->isKindOf(ECI_Panel) || p->isKindOf(ECI_PathBasedBlock);
}
bool isBlockOrPanel(const CProduct* p) {
    return p->isKindOf(ECI_PathBasedBlock) || p->isKindOf(ECI_Panel);
}
// Asks for the host interface instead of a class id, so whichever product returns one qualifies.
// Row 211 calls through asPanelHost without another null test because of this.
bool isPanelHost(const CProduct* p) {
    return p->asPanelHost() != nullptr;
}

// Valid for products that pass isWall or the narrower isExactWall.
CWall* wallOf(const CPropertyAccess& a) {
    return static_cast<CWall*>(a.product);
}

// Valid only for products that pass isFilling, the predicate of rows 57 and 204.
COpenFilling* fillingOf(const CPropertyAccess& a) {
    return static_cast<COpenFilling*>(a.product);
}

// The moulding of a key whose index names its slot; null for another slot.
CMoulding* mouldingOf(const CPropertyAccess& a) {
    auto* moulding = dynamic_cast<CMoulding*>(a.product);
    // The slot is compared as unsigned because the index is; a negative slot would turn into a
    // very large number and match no ordinary index. A product that is no moulding gives null from
    // the cast, so callers have one case to test.
    return moulding && unsigned(moulding->getSlot()) == a.index() ? moulding : nullptr;
}

// One size of the key's moulding, read and written through the product's size accessors.
template <float (CProduct::*Get)() const>
bool readMouldingSize(const CPropertyAccess& a, float& out) {
    // The accessor is a template argument, so each size gets a plain function with the signature a
    // row expects. When the slot does not match, out keeps its old value and the result is false.
    const CMoulding* moulding = mouldingOf(a);
    if (moulding)
        out = (moulding->*Get)();
    return moulding != nullptr;
}

// Writing counterpart of readMouldingSize. The tests run from left to right, so the setter is
// called only for a matching moulding and a finite number, and its own answer decides whether the
// write counts. The title argument is unnamed because the row's title stands.
template <bool (CProduct::*Set)(float)>
bool writeMouldingSize(const CPropertyAccess& a, float v, const char*&) {
    CMoulding* moulding = mouldingOf(a);
    return moulding && std::isfinite(v) && (moulding->*Set)(v);
}

// True for a count of zero. The data rows use it because their floats arrive as raw bytes and may
// hold any bit pattern, NaN and infinity included.
bool allFinite(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Heights change only on free walls; a height the wall did not take (a storey wall follows its
// storey) is refused rather than recorded as an edit that changed nothing.
bool writeWallHeight(const CPropertyAccess& a, float v, bool start) {
    // Zero is allowed; negative heights, infinities and NaN are refused before the wall is
    // touched.
    if (!std::isfinite(v) || v < 0.0f)
        return false;
    CWall* wall = wallOf(a);
    if (!(start ? wall->setStartHeight(v) : wall->setEndHeight(v)))
        return false;
    // The height is read back and compared exactly, as a setter that succeeds may still leave
    // another value. Asking for 3.0 on a wall that then reports 2.7 returns false.
    return (start ? wall->getStartHeight() : wall->getEndHeight()) == v;
}

// A panel's shape in the view the key's index names; null without one or without points.
std::shared_ptr<CXBezierPath> panelShape(const CPropertyAccess& a) {
    // This test makes the cast below valid. The predicate of key 167 also lets roofs and blocks
    // in, and they leave here with null.
    if (!a.product->isKindOf(ECI_Panel))
        return nullptr;
    std::shared_ptr<CXBezierPath> shape =
        static_cast<const CPanel*>(a.product)->getShape(IfcGeometricProjectionEnum(a.index()));
    return shape && !shape->isEmpty() ? shape : nullptr;
}

// The keys of walls, openings and their fillings, mouldings, panels, blocks, columns, stairs and
// roofs. Walls, panels, openings and fillings have theirs; the rows of the classes the model does
// not have yet state their kind, products and title, and their accessors arrive with their class.
const CPropertyKeyRow kRows[] = {
    // Only doors can be closed and opaque; the other fillings refuse the change.
    {.number = 57,
     .kind = EPropertyKind::Int,
     .applies = isFilling,
     .title = "Mark as Opened or Transparent",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = fillingOf(a)->isOpenedOrTransparent() ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*& title) {
             // Any value but 0 counts as opened, so 1 and 5 do the same. A filling that refuses
             // ends the write before the title is changed.
             if (!fillingOf(a)->setOpenedOrTransparent(v != 0))
                 return false;
             // The row's title names the opening direction, so only the opposite change has to
             // replace it.
             if (v == 0)
                 title = "Mark as Closed and Opaque";
             return true;
         }},
    // The base and the capital must leave the shaft some of the column's height.
    {.number = 98,
     .kind = EPropertyKind::Float,
     .applies = isColumn,
     .title = "Set Column Base Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             // The cast holds because the row applies to columns only; the same is true of the
             // capital's accessors below.
             out = static_cast<const CColumn*>(a.product)->getBaseHeight();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v,
                      const char*&) { return static_cast<CColumn*>(a.product)->setBaseHeight(v); }},
    {.number = 99,
     .kind = EPropertyKind::Float,
     .applies = isColumn,
     .title = "Set Column Capital Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = static_cast<const CColumn*>(a.product)->getCapitalHeight();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v,
                      const char*&) { return static_cast<CColumn*>(a.product)->setCapitalHeight(v); }},
    {.number = 100,
     .kind = EPropertyKind::Float,
     .applies = isStairs,
     .title = "Set Stairs Handrail Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = static_cast<const CStairs*>(a.product)->getHandrailHeight();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v,
                      const char*&) { return static_cast<CStairs*>(a.product)->setHandrailHeight(v); },
     .rescales = isStairs},
    // Where the reveal is split across the opening's depth; the fillings stand at the split.
    {.number = 101,
     .kind = EPropertyKind::Float,
     .applies = isOpening,
     .title = "Set Opening Split Ratio",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = static_cast<const COpening*>(a.product)->getThicknessSplitRatio();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             if (!std::isfinite(v))
                 return false;
             auto* opening = static_cast<COpening*>(a.product);
             opening->setThicknessSplitRatio(v);
             // The representation built with the old split no longer fits, so it is marked invalid
             // after the new ratio is stored.
             opening->setStateFlags(CProduct::SF_3DRepresentationInvalid);
             return true;
         }},
    // The eave values of a roof or dormer; the next rebuild gives its sides the new eaves.
    {.number = 108,
     .kind = EPropertyKind::Int,
     .applies = isRoof,
     .title = "Change Soffit Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = int(roofOf(a)->getRoofAttributes().soffitType);
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The range is tested on the int, before the cast, so that a number outside the
             // soffit types never becomes an enum value.
             if (v < EST_SoffitSimple || v > EST_SoffitBasic)
                 return false;
             // Working on a copy of the whole set keeps the fascia height; setRoofAttributes then
             // decides whether anything changed.
             CRoofAttributes attributes = roofOf(a)->getRoofAttributes();
             attributes.soffitType = ESoffitType(v);
             return setRoofAttributes(a, attributes);
         }},
    {.number = 109,
     .kind = EPropertyKind::Float,
     .applies = isRoof,
     .title = "Set Fascia Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = roofOf(a)->getRoofAttributes().fasciaHeight;
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // Zero is a valid fascia height, unlike the segment sizes, which start at 0.0095.
             if (!std::isfinite(v) || v < 0.0f || v > 100.0f)
                 return false;
             CRoofAttributes attributes = roofOf(a)->getRoofAttributes();
             attributes.fasciaHeight = v;
             return setRoofAttributes(a, attributes);
         }},
    // The side's base line as one block: 28 bytes of finite values with a direction.
    {.number = 110,
     .kind = EPropertyKind::Data,
     .size = CRoofSide::BaseInfo::kBytes,
     .applies = isRoofSide,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // toBytes writes into the buffer through a bare pointer, so the vector must have its
             // full length first.
             out.resize(CRoofSide::BaseInfo::kBytes);
             roofSideOf(a)->getBaseInfo().toBytes(reinterpret_cast<unsigned char*>(out.data()));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* data, size_t size, const char*&) {
             CRoofSide::BaseInfo info;
             // The bytes are decoded into a local value, and the side is changed only if they were
             // accepted. A wrong block leaves the base line as it was.
             if (!info.fromBytes(static_cast<const unsigned char*>(data), unsigned(size)))
                 return false;
             roofSideOf(a)->setBaseInfo(info);
             return true;
         }},
    {.number = 111,
     .kind = EPropertyKind::Float,
     .applies = isDormer,
     .title = "Set Dormer Width",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dormerOf(a)->getWidth();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The width it has already is no edit.
             if (!std::isfinite(v) || v < 0.0095f || v > 100.0f || v == dormerOf(a)->getWidth())
                 return false;
             return dormerOf(a)->_setWidth(v);
         }},
    // The cheeks' angles to the front in degrees; 114 sets both to one value. The dormer keeps
    // tilts, which the records give back exactly.
    {.number = 112,
     .kind = EPropertyKind::Float,
     .applies = isDormer,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dormerOf(a)->getLeftSideAngle();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) { return writeDormerAngles(a, &v, nullptr); }},
    {.number = 113,
     .kind = EPropertyKind::Float,
     .applies = isDormer,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dormerOf(a)->getRightSideAngle();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) { return writeDormerAngles(a, nullptr, &v); }},
    {.number = 114,
     .kind = EPropertyKind::Float,
     .applies = isDormer,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             // One number has to stand for two cheeks, so the left one is reported: with 80
             // degrees on the left and 100 on the right this reads 80, and writing 80 back would
             // set both.
             out = dormerOf(a)->getLeftSideAngle();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) { return writeDormerAngles(a, &v, &v); }},
    // Rows 122 to 126 edit one segment of a side, its index in the key's index.
    {.number = 122,
     .kind = EPropertyKind::Int,
     .applies = isRoofSide,
     .title = "Change Roof Segment Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             const auto& attributes = roofSideOf(a)->getAttributes();
             if (a.index() >= attributes.size())
                 return false;
             out = attributes[a.index()].type;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             CRoofSide* side = roofSideOf(a);
             auto attributes = side->getAttributes();
             // An index past the last segment or a number outside EST_Slope to EST_Hole is refused
             // before the copied list is changed, so the enum cast below sees valid numbers only.
             if (a.index() >= attributes.size() || v < EST_Slope || v > EST_Hole)
                 return false;
             attributes[a.index()].type = ESegmentType(v);
             // The list is handed over as a whole and the copy is not used afterwards. The model
             // is invalidated last, once the side holds the new type.
             side->setAttributes(std::move(attributes));
             side->invalidateModel();
             return true;
         }},
    {.number = 123,
     .kind = EPropertyKind::Float,
     .applies = isRoofSide,
     .title = "Set Roof Segment Angle",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = roofSideOf(a)->getSegmentAngle(a.index());
             return a.index() < roofSideOf(a)->getSegmentsCount();
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) {
         // No range is tested here: the side judges both the index and the angle, and its answer
         // becomes the result of the write.
         return roofSideOf(a)->setSegmentAngle(a.index(), v);
     }},
    {.number = 124,
     .kind = EPropertyKind::Float,
     .applies = isRoofSide,
     .title = "Set Roof Segment Height",
     .readFloat = [](const CPropertyAccess& a, float& out) { return readRoofSegment(a, &CRoofSideAttributes::height, out); },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             return writeRoofSegment(a, &CRoofSideAttributes::height, v);
         }},
    {.number = 125,
     .kind = EPropertyKind::Float,
     .applies = isRoofSide,
     .title = "Set Roof Segment Thickness",
     .readFloat =
         [](const CPropertyAccess& a, float& out) { return readRoofSegment(a, &CRoofSideAttributes::thickness, out); },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             return writeRoofSegment(a, &CRoofSideAttributes::thickness, v);
         }},
    {.number = 126,
     .kind = EPropertyKind::Float,
     .applies = isRoofSide,
     .title = "Set Roof Segment Overhang",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = roofSideOf(a)->getSegmentOverhang(a.index());
             return a.index() < roofSideOf(a)->getSegmentsCount();
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) {
         return roofSideOf(a)->setSegmentOverhang(a.index(), v);
     }},
    {.number = 127,
     .kind = EPropertyKind::Int,
     .applies = isWall,
     .title = "Change Wall Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = wallOf(a)->getWallType();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The two comparisons guard the cast: setWallType is reached only with a number
             // inside the enum's range, and it can still refuse the type.
             return v >= EWT_StoreyWall && v <= EWT_LoftWall && wallOf(a)->setWallType(EWallType(v));
         }},
    // The handle (0 start, 2 end) in the index; the command moves the end and records both.
    {.number = 128,
     .kind = EPropertyKind::Float,
     .applies = isWall,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             // Index 1 names no end of the wall, so only 0 and 2 can be read. The comparison with
             // 2 turns the index into the flag that selects the end.
             if (a.index() != 0 && a.index() != 2)
                 return false;
             out = static_cast<const CWall*>(a.product)->getHandleExtension(a.index() == 2);
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             auto* wall = static_cast<CWall*>(a.product);
             // The old extension must be taken before the command runs. The write reports success
             // by comparing it with the extension afterwards, so a command that moved nothing
             // counts as no edit.
             const float old = wall->getHandleExtension(a.index() == 2);
             a.commands->setHandleExtension(CObjPointer<CWall>(wall), int(a.index()), v);
             return wall->getHandleExtension(a.index() == 2) != old;
         }},
    // The slot is the index; the routine inserts, changes or removes the slot's moulding.
    {.number = 130,
     .kind = EPropertyKind::Int,
     .applies = isWallOrMoulding,
     .recordsItself = true,
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The slot is checked before the cast, so an index beyond the last slot never reaches
             // the command. The row has no read accessor; a moulding's shape is read with key 131.
             return a.index() <= unsigned(EMS_RightBase) &&
                    a.commands->setMouldingShape(CObjPointer<CProduct>(a.product), EMouldingSlot(a.index()), v);
         }},
    {.number = 131,
     .kind = EPropertyKind::Int,
     .applies = isMoulding,
     .title = "Change Moulding",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The index must name the slot the moulding sits in. A moulding in slot 1 answers for
             // index 1 and returns false for index 0.
             const CMoulding* moulding = mouldingOf(a);
             if (moulding)
                 out = moulding->getMouldingShape();
             return moulding != nullptr;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             CMoulding* moulding = mouldingOf(a);
             return moulding && moulding->setMouldingShape(v);
         }},
    {.number = 132,
     .kind = EPropertyKind::Float,
     .applies = isMoulding,
     .title = "Set Moulding Size",
     .readFloat = readMouldingSize<&CProduct::getWidth>,
     .writeFloat = writeMouldingSize<&CProduct::setWidth>},
    {.number = 133,
     .kind = EPropertyKind::Float,
     .applies = isMoulding,
     .title = "Set Moulding Size",
     .readFloat = readMouldingSize<&CProduct::getHeight>,
     .writeFloat = writeMouldingSize<&CProduct::setHeight>},
    // The profile's own size, as two size edits.
    {.number = 134,
     .kind = EPropertyKind::Int,
     .applies = isMoulding,
     .recordsItself = true,
     .writeInt =
         [](const CPropertyAccess& a, int, const char*&) {
             CMoulding* moulding = mouldingOf(a);
             float width = 0.0f, height = 0.0f;
             // The value passed with the key is ignored: writing it is a request to reset. Without
             // a matching moulding or a computable profile size nothing is edited.
             if (!moulding || !moulding->calcMouldingOriginalWidthHeight(&width, &height))
                 return false;
             // The same index goes into both keys because rows 132 and 133 look the moulding up by
             // its slot again. For slot 2 the edits are key 132 with index 2 and key 133 with
             // index 2. Both pass through setValueForKey as edits of their own, so this row
             // records nothing more.
             a.commands->setValueForKey(moulding, makePropertyKey(132, a.index()), width);
             a.commands->setValueForKey(moulding, makePropertyKey(133, a.index()), height);
             return true;
         }},
    // The side is the second index (0 or 1); the first index chooses the side's first material
    // slot when the side stops being automatic.
    {.number = 165,
     .kind = EPropertyKind::Int,
     .applies = isWall,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // A wall has two sides here, numbered 0 and 1; a higher second index has no answer.
             if (a.secondIndex() > 1)
                 return false;
             out = wallOf(a)->isAutomaticSide(a.secondIndex()) ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             CWall* wall = wallOf(a);
             // Setting the state the side has already is refused, so it does not count as an edit
             // and the material update below is not run for nothing.
             if (wall->isAutomaticSide(a.secondIndex()) == (v != 0))
                 return false;
             wall->setAutomaticSide(a.secondIndex(), v != 0, a.index() != 0);
             // Called after the side has switched, so that the wall reacts to the materials it has
             // now.
             wall->onMaterialChanged();
             return true;
         }},
    // The contour in the path's text form. Only panels have contours yet; an empty shape or text
    // is refused, so that a panel never loses its outline.
    {.number = 167,
     .kind = EPropertyKind::Text,
     .size = 1,
     .applies = isContourOwner,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             const std::shared_ptr<CXBezierPath> shape = panelShape(a);
             if (!shape)
                 return false;
             const std::string text = shape->getText(true);
             // A shape that yields no text is reported as unreadable instead of as an empty value,
             // which the write would refuse anyway.
             if (text.empty())
                 return false;
             putText(out, text);
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             // This refuses roofs, blocks and panels without an outline in that view, and so also
             // makes the cast to CPanel below valid.
             if (!panelShape(a))
                 return false;
             auto path = std::make_shared<CXBezierPath>();
             // The text is parsed into a fresh path, with the same flag the read passes to
             // getText. Text that cannot be parsed, or gives no points, is dropped with that path
             // while the panel keeps its outline.
             if (!path->setText(takeText(d, s), true) || path->isEmpty())
                 return false;
             return static_cast<CPanel*>(a.product)->rebuildShapeFromLShape(path, IfcGeometricProjectionEnum(a.index()),
                                                                            false);
         }},
    {.number = 168,
     .kind = EPropertyKind::Data,
     .size = 80,
     .applies = isWall,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             CWall::CWallPlacementAndControls values;
             wallOf(a)->getWallPlacementAndControls(values);
             const Ogre::Quaternion& q = values.orientation;
             // The controls start empty and are filled in the loop below; the reserved word is
             // written as 0, so equal placements give equal bytes.
             WallPlacementRecord record{{values.location.x, values.location.y, values.location.z},
                                        {q.w, q.x, q.y, q.z},
                                        {values.scale.x, values.scale.y, values.scale.z},
                                        {},
                                        0};
             for (int i = 0; i < 3; ++i)
                 for (int k = 0; k < 3; ++k)
                     record.controls[i][k] = values.controls[i][k];
             putValue(out, record);
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             // The data must hold the 80 bytes the row states in its size, as both this and the
             // copy below take their fixed lengths from it.
             const auto record = takeValue<WallPlacementRecord>(d);
             // Every value but the reserved word must be a number.
             float numbers[19];
             // Copies 76 of the 80 bytes. The reserved word is left out because its bits are not a
             // float and must not decide whether the record is taken.
             std::memcpy(numbers, d, sizeof(numbers));
             if (!allFinite(numbers, std::size(numbers)))
                 return false;
             const auto vector = [](const float* v) { return Ogre::Vector3(v[0], v[1], v[2]); };
             CWall::CWallPlacementAndControls values;
             values.location = vector(record.location);
             values.orientation = Ogre::Quaternion(record.orientation[0], record.orientation[1], record.orientation[2],
                                                   record.orientation[3]);
             values.scale = vector(record.scale);
             for (int i = 0; i < 3; ++i)
                 values.controls[i] = vector(record.controls[i]);
             // Placement and controls go to the wall in a single call, after the whole record has
             // passed, so a bad number in the last control vertex leaves the location unchanged
             // too.
             wallOf(a)->setWallPlacementAndControls(values);
             return true;
         }},
    {.number = 203,
     .kind = EPropertyKind::Float,
     .applies = isBlockOrPanel,
     .title = "Set Smoothness",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.product->getContourFlatnessKoef();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // Only NaN and infinity are turned away in this row; other values go to the product
             // as they are.
             if (!std::isfinite(v))
                 return false;
             a.product->setContourFlatnessKoef(v);
             return true;
         }},
    // The filling's place in its opening as three floats; the filling stands there at once.
    {.number = 204,
     .kind = EPropertyKind::Data,
     .size = 12,
     .applies = isFilling,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             const Ogre::Vector3& offset = fillingOf(a)->getOpeningOffset();
             const float values[3] = {offset.x, offset.y, offset.z};
             putValue(out, values);
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             float values[3];
             // The bytes are copied out rather than read through a float pointer, since a raw
             // buffer need not be aligned for floats.
             std::memcpy(values, d, sizeof(values));
             if (!allFinite(values, 3))
                 return false;
             COpenFilling* filling = fillingOf(a);
             filling->setOpeningOffset(Ogre::Vector3(values[0], values[1], values[2]));
             // The offset has to be stored first, as this call is what moves the filling to its
             // new place.
             filling->autoLocate();
             return true;
         }},
    {.number = 205,
     .kind = EPropertyKind::Float,
     .applies = isWall,
     .title = "Change Wall Start Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = wallOf(a)->getStartHeight();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) { return writeWallHeight(a, v, true); }},
    {.number = 206,
     .kind = EPropertyKind::Float,
     .applies = isWall,
     .title = "Change Wall End Height",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = wallOf(a)->getEndHeight();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v, const char*&) { return writeWallHeight(a, v, false); }},
    // Linked heights are the wall's height size lock; the width and depth locks stay as they are.
    {.number = 207,
     .kind = EPropertyKind::Int,
     .applies = isExactWall,
     .title = "Link Wall Start and End Height",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The flag has the opposite sense to the key: it marks unlinked heights, so a set
             // flag reads as 0 and a clear one as 1.
             out = (a.product->getOptionFlags() & CWall::OF_HeightsUnlinked) ? 0 : 1;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The height bit is cut out and the remaining bits are kept. With width and height
             // locked, writing 0 leaves the width lock alone; writing 1 then gives both again.
             const unsigned others = a.product->getSizeLock() & ~unsigned(EAC_Height);
             a.product->setSizeLock(others | (v != 0 ? unsigned(EAC_Height) : 0u));
             return true;
         }},
    // Linking passes the lock gate; the second product is the panel.
    {.number = 211,
     .kind = EPropertyKind::Int,
     .applies = isPanelHost,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The answer depends on a pair of products, so there is none without a second one or
             // when it is not a panel; the test also makes the cast below valid.
             if (!a.second || !a.second->isKindOf(ECI_Panel))
                 return false;
             out = a.product->asPanelHost()->isPanelLinked(static_cast<const CPanel*>(a.second)) ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             return a.product->asPanelHost()->setPanelLinked(static_cast<CPanel*>(a.second), v != 0);
         }},
    // The second product is the moulding; the value is its slot + 1 in this wall, 0 for none.
    {.number = 212,
     .kind = EPropertyKind::Int,
     .applies = isWall,
     .readInt =
         [](const CPropertyAccess& a, int& out) { return wallOf(a)->hasMoulding(a.second, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // Counting slots from 1 keeps slot 0 apart from no moulding: 1 puts it in slot 0 and
             // 0 takes it out. The read returns the same numbering through hasMoulding, so a value
             // read can be written back.
             return wallOf(a)->setMouldingInserted(CObjPointer<CProduct>(a.second), v);
         }},
};

} // namespace

// The span refers to kRows itself and copies nothing. The array lives as long as the program, so
// pointers to its rows may be kept, and its length is taken from the array, so a new row needs no
// change here.
std::span<const CPropertyKeyRow> CPropertyKeyTable::buildingRows() {
    return kRows;
}

} // namespace zelkcore

/*
 * Defines how the numbered properties of a project are read and written, one table row for each
 * property handled here. A row gives its number, value kind, sometimes a size and a title, and a
 * pair of functions that receive a CPropertyAccess carrying the project and the key. Int and Float
 * values pass directly, while Text and Data travel as bytes through the put and take helpers. A
 * false return means that there is no value to read or that the write is refused. Settings held in
 * a larger record are edited on a copy, which is then handed back to the project whole.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"

#include <cmath>

namespace zelkcore {

using namespace propertykeys;

namespace {

// The default wall drawing colours must differ from the current ones by more than this.
constexpr float kColourTolerance = 1.0f / 510.0f;

// The sun and sky follow every environment edit.
void environmentChanged(CProject* project) {
    // Callers store their new value before coming here, so this update works from the edited
    // project. Calling it ahead of the setter would leave the sky one edit behind.
    project->_updateCaelum();
    project->addChangedFlags(kEnvironmentChanged);
}

// Writes of the default wall drawing: the bit of its flags, or one of its colours.
bool readWallDrawingBit(const CPropertyAccess& a, uint16_t bit, int& out) {
    // The mask leaves the bit at its own weight, so it is reduced to 1 or 0. A bit of 0x4 would
    // otherwise read back as 4.
    out = (a.project->getDefWallDrawingInfo().m_flags & bit) ? 1 : 0;
    return true;
}

// Edits a copy of the whole drawing record, so the other flags, the colours and the hatch pattern
// go back to the project unchanged.
bool writeWallDrawingBit(const CPropertyAccess& a, uint16_t bit, int value) {
    CDrawingInfo info = a.project->getDefWallDrawingInfo();
    // Any nonzero value sets the bit and zero clears it. The operators widen their operands to
    // int, hence the casts back to 16 bits. With flags 0x5, bit 0x4 and value 0, the result is 0x5
    // & ~0x4 = 0x1.
    info.m_flags = value ? uint16_t(info.m_flags | bit) : uint16_t(info.m_flags & ~bit);
    a.project->setDefWallDrawingInfo(info);
    return true;
}

// Gives a pointer to a member rather than a colour, so the reader and the writer share one mapping
// from number to field and can't drift apart. The default case serves number 29, the remaining row
// that uses these functions. A new colour row needs its own case, or it would edit the hatch
// colour.
CXColor CDrawingInfo::*wallColour(unsigned number) {
    switch (number) {
    case 25:
        return &CDrawingInfo::m_strokeColor;
    case 27:
        return &CDrawingInfo::m_fillColor;
    default:
        return &CDrawingInfo::m_hatchColor;
    }
}

// Serves rows 25, 27 and 29 alike: the number in the key, not the row, selects the colour.
bool readWallColour(const CPropertyAccess& a, std::vector<char>& out) {
    putValue(out, a.project->getDefWallDrawingInfo().*wallColour(propertyNumber(a.key)));
    return true;
}

// Counterpart of readWallColour. takeValue copies sizeof(CXColor) bytes without looking at the
// length, so the size of 16 in the three colour rows has to agree with that type.
bool writeWallColour(const CPropertyAccess& a, const void* data, size_t, const char*&) {
    CDrawingInfo info = a.project->getDefWallDrawingInfo();
    const CXColor colour = takeValue<CXColor>(data);
    // This refers to a field of the local copy, not of the project. Assigning to it below changes
    // info, and nothing reaches the project until info is set.
    CXColor& current = info.*wallColour(propertyNumber(a.key));
    // A colour within the tolerance, about 0.00196 or half of 1/255, counts as no change, and the
    // write is refused before anything is stored.
    if (colour.isEqualEnoughTo(current, kColourTolerance))
        return false;
    current = colour;
    a.project->setDefWallDrawingInfo(info);
    return true;
}

// The plan and elevation contexts share the drawing scale.
bool readDrawingScale(const CPropertyAccess& a, float& out) {
    // Both contexts are consulted because one number has to stand for the two of them.
    const CViewContext* plan = a.project->getViewContext(PLAN_VIEW);
    const CViewContext* elevation = a.project->getViewContext(ELEVATION_VIEW);
    // No scale is reported when either context is absent or when the two disagree. Scales of 0.01
    // and 0.0105 differ by 0.0005 and fail, while 0.01 and 0.01005 differ by 0.00005 and pass. The
    // null tests must come first, since the comparison dereferences both pointers.
    if (!plan || !elevation || std::fabs(plan->getTargetScale() - elevation->getTargetScale()) > 0.0001f)
        return false;
    // Within the tolerance the two may still differ slightly, and the plan's value is the one
    // given out.
    out = plan->getTargetScale();
    return true;
}

// Keeps the two contexts in step, which readDrawingScale relies on. An absent context is skipped,
// and the change flag is raised even so. Nothing is checked here: rows 37 and 38 both make sure
// that the scale is above 0 before they call.
void setDrawingScale(CProject* project, float scale) {
    for (IfcGeometricProjectionEnum kind : {PLAN_VIEW, ELEVATION_VIEW})
        if (CViewContext* context = project->getViewContext(kind))
            context->setTargetScale(scale);
    project->addChangedFlags(kDrawingScaleChanged);
}

// Finds the moulding that the key's index selects, or null when the index lies past the last slot.
// The range check comes before the cast, so no out-of-range enum value reaches the project. The
// index is unsigned, so no lower bound is needed. Rows 21 to 23 turn a null into a false return.
const CDefaultMoulding* defaultMoulding(const CPropertyAccess& a) {
    const unsigned slot = a.index();
    return slot <= EMS_RightBase ? a.project->getDefMoulding(EMouldingSlot(slot)) : nullptr;
}

// 0 for a value not above 0 (a NaN included), 1 for 1 or more.
float clampToUnit(float value) {
    // Every comparison with a NaN is false, so a NaN takes the 0 branch here and can't reach the
    // next line.
    const float positive = value > 0.0f ? value : 0.0f;
    // Examples: -0.2 gives 0, 0.35 stays 0.35, and both 1.7 and infinity give 1.
    return positive >= 1.0f ? 1.0f : positive;
}

// Builds a complete text row from two member names of the project. An empty text is a valid value
// and still travels as one byte, its terminating zero. The write reports success even when the
// text equals the current one.
#define TEXT_ROW(n, getter, setter, rowTitle)                                                                          \
    CPropertyKeyRow {                                                                                                  \
        .number = n, .kind = EPropertyKind::Text, .size = 1, .title = rowTitle,                                        \
        .readData =                                                                                                    \
            [](const CPropertyAccess& a, std::vector<char>& out) {                                                     \
                putText(out, a.project->getter());                                                                     \
                return true;                                                                                           \
            },                                                                                                         \
        .writeData = [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {                             \
            a.project->setter(takeText(d, s));                                                                         \
            return true;                                                                                               \
        },                                                                                                             \
    }

// Maps a boolean setting onto an Int row. Reads give exactly 0 or 1, and a write treats any
// nonzero number as true, so writing 5 hands true to the setter.
#define FLAG_ROW(n, getter, setter, rowTitle)                                                                          \
    CPropertyKeyRow {                                                                                                  \
        .number = n, .kind = EPropertyKind::Int, .title = rowTitle,                                                    \
        .readInt =                                                                                                     \
            [](const CPropertyAccess& a, int& out) {                                                                   \
                out = a.project->getter() ? 1 : 0;                                                                     \
                return true;                                                                                           \
            },                                                                                                         \
        .writeInt = [](const CPropertyAccess& a, int v, const char*&) {                                                \
            a.project->setter(v != 0);                                                                                 \
            return true;                                                                                               \
        },                                                                                                             \
    }

// A value the project keeps as it is given.
#define VALUE_ROW(n, valueKind, type, getter, setter, rowTitle)                                                       \
    CPropertyKeyRow {                                                                                                  \
        .number = n, .kind = EPropertyKind::valueKind, .title = rowTitle,                                              \
        .read##valueKind =                                                                                             \
            [](const CPropertyAccess& a, type& out) {                                                                  \
                out = a.project->getter();                                                                             \
                return true;                                                                                           \
            },                                                                                                         \
        .write##valueKind = [](const CPropertyAccess& a, type v, const char*&) {                                       \
            a.project->setter(v);                                                                                      \
            return true;                                                                                               \
        },                                                                                                             \
    }
// The kind is pasted into the member names: Int yields .readInt and .writeInt as well as
// EPropertyKind::Int. The C++ type is passed separately and must be the one those members take.
#define INT_ROW(n, getter, setter, rowTitle) VALUE_ROW(n, Int, int, getter, setter, rowTitle)
// Expands the same way to .readFloat and .writeFloat. The number is neither clamped nor tested in
// the row, so a property with a limited range needs a row written out by hand, as 37 and 47 are.
#define FLOAT_ROW(n, getter, setter, rowTitle) VALUE_ROW(n, Float, float, getter, setter, rowTitle)

// Designated initialisers must name the fields in the order in which CPropertyKeyRow declares
// them, and a field left out keeps its default. Numbers ascend but aren't consecutive: 7, for
// example, has no row here, so a number can't serve as an index into this array.
const CPropertyKeyRow kRows[] = {
    TEXT_ROW(2, getAuthor, setAuthor, nullptr),
    TEXT_ROW(3, getCopyright, setCopyright, nullptr),
    TEXT_ROW(4, getDescription, setDescription, nullptr),
    {.number = 5,
     .kind = EPropertyKind::Int,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.project->getDaytimeMode();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The mode arrives as a plain int and is cast to the project's enum, and the read
             // above hands it out as an int again.
             a.project->setDaytimeMode(CProject::EDaytimeMode(v));
             environmentChanged(a.project);
             return true;
         }},
    {.number = 6,
     .kind = EPropertyKind::Data,
     .size = 8,
     .title = "Set Daytime",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // The moment travels as a count of microseconds, in the 8 bytes that the row's size
             // states.
             putValue(out, a.project->getCustomDateTime().microseconds());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             // Takes the same 64-bit count that the read gave out, so a value read earlier can be
             // written back to restore it.
             a.project->setCustomDateTime(CXDateTime(takeValue<int64_t>(d)));
             environmentChanged(a.project);
             return true;
         }},
    {.number = 9,
     .kind = EPropertyKind::Float,
     .title = "Change Cloudiness Level",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.project->getCloudiness();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // Store first, then announce: the environment update reads the project, not the value
             // in hand.
             a.project->setCloudiness(v);
             environmentChanged(a.project);
             return true;
         }},
    FLOAT_ROW(10, getWorldOrientationAngle, setWorldOrientationAngle, "Set North Direction"),
    {.number = 12,
     .kind = EPropertyKind::Float,
     .title = "Set Latitude",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.project->getLatitudeKoef();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The project sets both coordinates in one call, so the longitude is read back and
             // passed along unchanged. Writing 0.5 while the longitude is 0.2 calls
             // setGeoLocation(0.5, 0.2).
             a.project->setGeoLocation(v, a.project->getLongitudeKoef());
             environmentChanged(a.project);
             return true;
         }},
    {.number = 14,
     .kind = EPropertyKind::Float,
     .title = "Set Longitude",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.project->getLongitudeKoef();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The mirror image of row 12. The argument order stays latitude first, so here the
             // new value goes second.
             a.project->setGeoLocation(a.project->getLatitudeKoef(), v);
             environmentChanged(a.project);
             return true;
         }},
    {.number = 16,
     .kind = EPropertyKind::Text,
     .size = 1,
     .title = "Set Time Zone",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             putText(out, a.project->getTimeZoneName());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             a.project->setTimeZoneName(takeText(d, s));
             // The zone counts as part of the environment and triggers the sky update, whereas the
             // nearest city in the next row is only stored as text.
             environmentChanged(a.project);
             return true;
         }},
    TEXT_ROW(17, getNearestCity, setNearestCity, "Set Nearest City"),
    FLOAT_ROW(18, getDefaultWallThickness, setDefaultWallThickness, "Set Wall Thickness"),
    // Walls have two sides: writes for any other side are refused rather than recorded as edits
    // that change nothing.
    {.number = 19,
     .kind = EPropertyKind::Text,
     .size = 1,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // The index in the key is the wall side, so one row serves both sides.
             putText(out, a.project->getDefWallMaterialName(a.index()));
             return true;
         },
     .writeData = [](const CPropertyAccess& a, const void* d, size_t s,
                     const char*&) { return a.project->setDefWallMaterialName(a.index(), takeText(d, s)); }},
    {.number = 20,
     .kind = EPropertyKind::Data,
     .size = 8,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // A size is sent in the form of a point, with the width as x and the height as y. A
             // tile of 1.2 by 0.6 travels as (1.2, 0.6).
             const CXSize size = a.project->getDefWallMaterialSize(a.index());
             putValue(out, CXPoint(size.width, size.height));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             const CXPoint point = takeValue<CXPoint>(d);
             // Unpacks the point in the same order and passes on the setter's own verdict, so a
             // refused side is reported as a refused write.
             return a.project->setDefWallMaterialSize(a.index(), CXSize(point.x, point.y));
         }},
    {.number = 21,
     .kind = EPropertyKind::Int,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // Without a moulding for the slot, out keeps whatever it held, and the false return
             // tells the caller not to use it.
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (moulding)
                 out = moulding->m_type;
             return moulding != nullptr;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (!moulding)
                 return false;
             // The stored moulding is const, so a copy is changed. The setter receives no slot
             // number, only the record, so the copy must start from the existing moulding: a fresh
             // one would lose its slot and its other fields.
             CDefaultMoulding changed = *moulding;
             changed.m_type = v;
             a.project->setDefMoulding(changed);
             return true;
         }},
    {.number = 22,
     .kind = EPropertyKind::Float,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (moulding)
                 out = moulding->m_size.width;
             return moulding != nullptr;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (!moulding)
                 return false;
             // Copying first keeps the type and the height as they are while the width is
             // replaced.
             CDefaultMoulding changed = *moulding;
             changed.m_size.width = v;
             a.project->setDefMoulding(changed);
             return true;
         }},
    {.number = 23,
     .kind = EPropertyKind::Float,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (moulding)
                 out = moulding->m_size.height;
             return moulding != nullptr;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             const CDefaultMoulding* moulding = defaultMoulding(a);
             if (!moulding)
                 return false;
             // Same pattern as the width row. The two dimensions are separate properties, so each
             // can be edited and undone without touching the other.
             CDefaultMoulding changed = *moulding;
             changed.m_size.height = v;
             a.project->setDefMoulding(changed);
             return true;
         }},
    {.number = 24,
     .kind = EPropertyKind::Int,
     .readInt = [](const CPropertyAccess& a, int& out) { return readWallDrawingBit(a, CDrawingInfo::kStroke, out); },
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return writeWallDrawingBit(a, CDrawingInfo::kStroke, v); }},
    {.number = 25, .kind = EPropertyKind::Data, .size = 16, .readData = readWallColour, .writeData = writeWallColour},
    {.number = 26,
     .kind = EPropertyKind::Int,
     .readInt = [](const CPropertyAccess& a, int& out) { return readWallDrawingBit(a, CDrawingInfo::kFill, out); },
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return writeWallDrawingBit(a, CDrawingInfo::kFill, v); }},
    {.number = 27, .kind = EPropertyKind::Data, .size = 16, .readData = readWallColour, .writeData = writeWallColour},
    {.number = 28,
     .kind = EPropertyKind::Int,
     .readInt = [](const CPropertyAccess& a, int& out) { return readWallDrawingBit(a, CDrawingInfo::kHatch, out); },
     .writeInt = [](const CPropertyAccess& a, int v,
                    const char*&) { return writeWallDrawingBit(a, CDrawingInfo::kHatch, v); }},
    {.number = 29, .kind = EPropertyKind::Data, .size = 16, .readData = readWallColour, .writeData = writeWallColour},
    {.number = 30,
     .kind = EPropertyKind::Text,
     .size = 2,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // The pattern is kept by name in the same record as the wall colours and flags.
             putText(out, a.project->getDefWallDrawingInfo().m_hatchPattern);
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             const std::string name = takeText(d, s);
             // A pattern must have a name. Refusing an empty one before the record is copied
             // leaves the current pattern in place, and it fits the size of 2 declared above: at
             // least one character and the zero.
             if (name.empty())
                 return false;
             // The record is fetched again and only its pattern is replaced, so the flags and
             // colours set through rows 24 to 29 survive.
             CDrawingInfo info = a.project->getDefWallDrawingInfo();
             info.m_hatchPattern = name;
             a.project->setDefWallDrawingInfo(info);
             return true;
         }},
    FLAG_ROW(32, getMeasurementDefDimensionLine, setMeasurementDefDimensionLine, "Set Draw Dimension Lines"),
    FLAG_ROW(33, getMeasurementDefArrow, setMeasurementDefArrow, "Set Draw Dimension Arrows"),
    {.number = 34,
     .kind = EPropertyKind::Int,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.project->getDefaultMetricIndex();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // This setter also takes the suppress-units setting. The current value is passed back
             // in so that changing the metric doesn't alter what row 35 controls.
             a.project->setDefaultMetricIndex(EMetric(v), a.project->getSuppressUnits());
             // A project may have no controller. The metric is stored in either case, and the
             // rulers are told only when there is something to tell.
             if (UIController* controller = a.project->getUIController())
                 controller->updateRulersUnits(EMetric(v));
             return true;
         }},
    FLAG_ROW(35, getSuppressUnits, setSuppressUnits, nullptr),
    FLAG_ROW(36, isCustomScaleSet, setCustomScaleSet, nullptr),
    // A scale not above 0 would make every plan drawing degenerate: it is refused.
    {.number = 37,
     .kind = EPropertyKind::Float,
     .readFloat = readDrawingScale,
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // Written as a negated test so that a NaN is refused too: v <= 0.0f would be false
             // for it and let it through. 0 and -1 are refused, 0.01 is accepted.
             if (!(v > 0.0f))
                 return false;
             setDrawingScale(a.project, v);
             return true;
         }},
    {.number = 38,
     .kind = EPropertyKind::Text,
     .size = 1,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // The two parts are stored separately and joined on each read, using the same
             // function that the write compares against below.
             putText(out, CCommands::glueNominatorAndDenominator(a.project->getScaleNominator(),
                                                                 a.project->getScaleDenominator()));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             const std::string text = takeText(d, s);
             // A project without custom scale texts reads back as the bare separator: undoing the
             // first custom scale writes it back, which leaves the texts empty again.
             if (text == CCommands::glueNominatorAndDenominator(std::string(), std::string())) {
                 // Only the texts are cleared in this branch. The scale itself is left alone, as
                 // it is a property of its own under number 37. This case must be handled before
                 // the parser, which would otherwise have to make sense of a bare separator.
                 a.project->setCustomScaleTexts(std::string(), std::string());
                 return true;
             }
             std::string nominator, denominator;
             // Starts at 0 so that a parse which sets no scale falls into the branch below that
             // leaves the contexts alone.
             float scale = 0.0f;
             // The current metric takes part in reading the text, so the same text may depend on
             // the value of row 34. The results go into locals, so a text that can't be parsed is
             // refused with the project still untouched.
             if (!CCommands::parseNominatorAndDenominator(text, a.project->getDefaultMetricIndex(), nominator,
                                                          denominator, scale))
                 return false;
             a.project->setCustomScaleTexts(nominator, denominator);
             // Texts can be accepted without yielding a usable scale. They are kept, but both
             // contexts then stay at their previous scale, because setDrawingScale doesn't reject
             // a zero itself.
             if (scale > 0.0f)
                 setDrawingScale(a.project, scale);
             else
                 a.project->addChangedFlags(kDrawingScaleChanged);
             return true;
         }},
    FLAG_ROW(39, getCopyContentToBundle, setCopyContentToBundle, nullptr),
    {.number = 40,
     .kind = EPropertyKind::Int,
     .title = "Change Representation Type",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.project->getUseAutoRepresentations();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The number goes through as given, not reduced to 0 or 1 as a FLAG_ROW would do.
             a.project->setUseAutoRepresentations(v);
             // This extra flag is why the property has a row of its own instead of an INT_ROW,
             // which would only call the setter.
             a.project->addChangedFlags(kRepresentationSettingsChanged);
             return true;
         }},
    FLOAT_ROW(41, getDefaultStoreyHeight, setDefaultStoreyHeight, nullptr),
    FLAG_ROW(42, getScaleDependentFontSizes, setScaleDependentFontSizes, nullptr),
    INT_ROW(43, getMeshGenerationMode, setMeshGenerationMode, nullptr),
    INT_ROW(44, getDefaultAreaLabelType, setDefaultAreaLabelType, nullptr),
    INT_ROW(45, getDefaultStoreyNames, setDefaultStoreyNames, nullptr),
    {.number = 46,
     .kind = EPropertyKind::Int,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             out = a.project->getFormattingPrecision();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The setter takes an enum, so the int is cast here, and INT_ROW, which passes the
             // int straight on, can't be used.
             a.project->setFormattingPrecision(EMetricPrecision(v));
             return true;
         }},
    {.number = 47,
     .kind = EPropertyKind::Float,
     .title = "Set Smoothness",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = a.project->getContourFlatness();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // Out-of-range input is adjusted, not refused: writing 1.5 hands 1 to the project and
             // reports success. The value read back can therefore differ from the one written.
             a.project->setContourFlatness(clampToUnit(v));
             return true;
         }},
};

#undef TEXT_ROW
#undef FLAG_ROW
#undef FLOAT_ROW
#undef INT_ROW
#undef VALUE_ROW

} // namespace

// Hands out a view of the static array without copying it. The view stays valid for the life of
// the program, and its length comes from the array, so adding a row needs no change here.
std::span<const CPropertyKeyRow> CPropertyKeyTable::projectRows() {
    return kRows;
}

} // namespace zelkcore

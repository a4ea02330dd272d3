/*
 * Carries edits made in the inspector to the selected products and tells its controls their
 * ranges. Each setValueForPropertyKey overload takes one value type, refuses in read-only mode,
 * turns the control's value and key into the model's, hands them to the project's commands and
 * refreshes the views once the edit is taken. Text attributes go through setTextAttribute instead,
 * which tries the in-place editor first. The int overload also sets three members that live in the
 * controller, the linked dormer angles, the moulding slot and the kept aspect ratio, and later
 * edits read them to choose their key or effect.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/System/CXSupportedTimeZone.h"
#include "Core/Foundation/Text/CXFontDescriptor.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IInPlaceTextEditor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <tuple>
#include <type_traits>

namespace zelkcore {

namespace {

// Multiplies degrees into radians: 90 becomes about 1.5708. The controls work in degrees, the
// commands for angles mostly in radians.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr int64_t kDay = 86'400'000'000;
// The step of a control measured in the project's unit system.
constexpr double kMetricStep = -1.0;

// Packs a group and a property number into one constant so that a switch can match both at once:
// group 3 with number 88 gives 3 * 65536 + 88 = 196696. Numbers must stay below 65536, or pairs
// would collide.
constexpr unsigned dispatch(unsigned group, unsigned number) {
    return group * 65536u + number;
}

// The time of day of a date-time, in [0, one day) also before 1970.
int64_t timeOfDay(int64_t microseconds) {
    // The remainder takes the sign of the dividend in C++, so -1 microsecond leaves -1; adding a
    // day turns it into 86,399,999,999, the last microsecond of the day before.
    const int64_t remainder = microseconds % kDay;
    return remainder < 0 ? remainder + kDay : remainder;
}

bool isMaterialSizeGroup(unsigned group) {
    return group == ECI_Image || group == ECI_Sprite;
}

// Limits are in the units of the control, before any conversion to the model. They are more than a
// display hint: the float overload of setValueForPropertyKey clamps to them. Steps given as
// kMetricStep are a marker that the caller has to replace.
UIController::RangeControlDescription rangeFor(unsigned group, unsigned number) {
    const double fltMax = double(FLT_MAX);
    // Written as a float and widened, so that narrowing it again when clamping gives back exactly
    // the same float.
    const double minSize = double(0.0095f);
    switch (number) {
    case 11:
    case 15:
    case 93:
        return {-fltMax, fltMax, 1.0, true};
    case 13:
    case 94:
        return {-90.0, 90.0, 1.0, true};
    case 71:
    case 191:
        return {1.0, 1638.0, 1.0, true};
    case 85:
    case 86:
    case 87:
    case 98:
    case 99:
    case 111:
    case 124:
    case 125:
    case 205:
    case 206:
        return {minSize, isMaterialSizeGroup(group) ? 1000.0 : 100.0, kMetricStep, true};
    case 88:
        // For these two groups the property may be negative; elsewhere it is a size with a
        // positive minimum.
        if (group == ECI_RoomSlab || group == ECI_WallPanel)
            return {-100.0, 100.0, kMetricStep, true};
        return {minSize, isMaterialSizeGroup(group) ? 1000.0 : 100.0, kMetricStep, true};
    case 89:
    case 90:
    case 91:
        return {-100.0, 100.0, kMetricStep, true};
    case 92:
        return {minSize, 1000.0, kMetricStep, true};
    case 100:
    case 109:
    case 126:
        return {0.0, 100.0, kMetricStep, true};
    case 101:
    case 173:
    case 174:
        return {0.0, 1.0, 0.01, true};
    case 112:
    case 113:
    case 114:
        return {3.0, 177.0, 1.0, true};
    case 123:
        return {3.0, 90.0, 1.0, true};
    case 132:
    case 133:
    case 137:
    case 138:
        return {0.01, 1.0, kMetricStep, true};
    case 172:
        return {30.0, 90.0, 1.0, true};
    case 186:
        return {-1000.0, 1000.0, kMetricStep, true};
    case 187:
        return {0.0, 1000.0, kMetricStep, true};
    case 194:
    case 195:
        return {-180.0, 180.0, 1.0, false};
    case 196:
    case 203:
        return {0.0, 1.0, 0.01, false};
    // A number without a case gets 0 to 100. A new float property that needs negative or larger
    // values must have its own case, or its edits are cut to this range.
    default:
        return {0.0, 100.0, 1.0, true};
    }
}

bool selectionHasCamera(const CProject* project) {
    return project && !project->getSelection()->getAllSelectedWithClassId(ECI_Camera, false).empty();
}

} // namespace

// Fills in the step that rangeFor leaves open for measured controls, from the project's unit and
// precision. Without a project it falls back to metres and the default precision, so it can be
// called at any time.
UIController::RangeControlDescription UIController::getRangeControlDescriptionForPropertyKey(EMultiIdentification group,
                                                                                             EPropertyKey key) const {
    RangeControlDescription range = rangeFor(group, propertyNumber(key));
    // Comparing doubles for equality is exact here, as the marker is copied unchanged and no real
    // step in the table is negative.
    if (range.step == kMetricStep) {
        const CProject* project = getProject();
        range.step = project ? CMetrics::getEffectiveBaseIncrement(project->getDefaultMetricIndex(),
                                                                   project->getFormattingPrecision(), false)
                             : CMetrics::getEffectiveBaseIncrement(METERS, DEFAULT_PRECISION, false);
    }
    return range;
}

// Clamps the value in control units, then picks a command by group and number, and converts to
// model units on the way. A camera pitch of 120 is first cut to 90 and then passed on as -90
// degrees in radians.
bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, float value) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    const RangeControlDescription range = getRangeControlDescriptionForPropertyKey(group, key);
    const float minimum = float(range.minimum), maximum = float(range.maximum);
    // A NaN is not above the minimum either, so it becomes the minimum.
    float v = value > minimum ? value : minimum;
    // With a maximum of 100, a value of 250 becomes 100. The minimum has been applied already, so
    // v is a number here and not a NaN.
    if (!(maximum > v))
        v = maximum;

    CCommands* commands = project->getCommands(true);
    const unsigned number = propertyNumber(key);
    bool done = false;
    // Handled before the switch, because this group's properties belong to the material collector
    // and not to the products. The aspect ratio flag set by the int overload is passed along.
    if (group == EMI_MaterialTransform) {
        if (!getInspectorCollector<CMaterialSelectionCollector>().setSelectionTextureTransformProperty(
                project, key, v, m_textureAspectRatioKept, nullptr))
            return false;
        updateUserInterface(true, true);
        return true;
    }
    switch (dispatch(group, number)) {
    case dispatch(ECI_Wall, 88):
        done = commands->setSelectedWallsThickness(v);
        break;
    case dispatch(ECI_Wall, 92):
        done = commands->setSelectedWallsLength(v);
        break;
    case dispatch(ECI_Wall, 195): {
        // A selection that can become an arc wall is made one; an arc wall is bent anew.
        float angle = v * kDegrees;
        const EPropertyKey bend =
            getInspectorCollector<CWallInfoCollectorVisitor>().isMakeArcWallAllowed() ? kKeyMakeArcWall : key;
        done = commands->doContinuousCommand(EContinuousCommandFlags(3), bend, &angle);
        break;
    }
    case dispatch(ECI_Wall, 196): {
        // The control runs opposite to the stored fraction: 0.25 on the control is sent as 0.75.
        float fraction = 1.0f - v;
        done = commands->doContinuousCommand(EContinuousCommandFlags(3), key, &fraction);
        break;
    }
    case dispatch(EMI_TextOwner, 71):
        // Returns at once, since setTextAttribute does its own refresh and needs none when the
        // in-place editor takes the change.
        return setTextAttribute(&v, 71);
    case dispatch(EMI_CurrentCamera, 91):
    case dispatch(EMI_CurrentCamera, 93):
    case dispatch(EMI_CurrentCamera, 94):
    case dispatch(EMI_CurrentCamera, 172):
    case dispatch(EMI_CurrentCamera, 173):
    case dispatch(EMI_CurrentCamera, 174): {
        if (number == 91) {
            commands->setSelectedCameraElevation(v);
        } else if (number == 93) {
            const float yaw = v * kDegrees;
            commands->setSelectedCameraYawAndPitch(&yaw, nullptr);
        } else if (number == 94) {
            // The sign is turned as well as the unit: 30 on the control is sent as about -0.524
            // radians.
            const float pitch = -v * kDegrees;
            commands->setSelectedCameraYawAndPitch(nullptr, &pitch);
        } else if (number == 172) {
            commands->setSelectedPerspectiveCameraFOV(v * kDegrees);
        } else if (number == 173) {
            commands->setSelectedOrthoCameraProjectionHeight(1.0f - v, false);
        } else {
            commands->setSelectedOrthoCameraNearClip(v);
        }
        // The camera setters answer nothing: the edit counts when a camera is there to take it.
        done = selectionHasCamera(project);
        break;
    }
    default:
        // Tested before the roof segment, so number 93 means a rotation for every group that gets
        // here. A generic group is first resolved to the class that the selection prefers to
        // rotate by.
        if (number == 93) {
            EMultiIdentification rotated = group;
            if (rotated == EMI_Generic)
                rotated = EMultiIdentification(CCommands::findRotationPreferredClassId(project->getSelection()));
            done = commands->rotateSelectionWithPreferredMultiId(rotated, v * kDegrees);
        } else if (group == EMI_CurrentRoofSegment) {
            const int segment = getInspectorCollector<CRoofInfoCollectorVisitor>().selectedSegmentBottomUpIdx();
            done = commands->setRoofSegmentProperty(key, segment, v);
        } else {
            // Some controls show a property in another form than the one stored, so both the key
            // and the value may change from here on. Numbers without a case below pass through
            // untouched.
            EPropertyKey converted = key;
            switch (number) {
            case 9:
            case 96:
                // Percent to fraction: 25 becomes 0.25. Neither number has a case in rangeFor, so
                // the default range of 0 to 100 keeps the result within 0 to 1.
                v /= 100.0f;
                break;
            case 11:
                converted = 10;
                v = -v * kDegrees;
                break;
            case 13:
                converted = 12;
                // A share of the right angle: 45 is stored as 0.5 and -90 as -1.
                v /= 90.0f;
                break;
            case 15:
                converted = 14;
                // A share of the half turn: 90 is stored as 0.5. The control has no practical
                // limit, so 270 gives 1.5.
                v /= 180.0f;
                break;
            case 112:
            case 113:
                // While the angles are linked, an edit of either one is sent as 114; unlinked,
                // each keeps its own number.
                converted = m_dormerAnglesLinked ? 114 : number;
                break;
            case 137:
                // The chosen slot goes into the upper bits of the key: slot 2 gives 2 * 65536 +
                // 132 = 131204.
                converted = EPropertyKey(m_inspectorMouldingSlot) * 65536u + 132;
                break;
            case 138:
                converted = EPropertyKey(m_inspectorMouldingSlot) * 65536u + 133;
                break;
            case 203:
                v = CContourProductsCollectorVisitor::invertKoef(v);
                break;
            default:
                break;
            }
            done = commands->setValueForKeyForProducts(group, converted, v);
        }
        break;
    }
    if (!done)
        return false;
    updateUserInterface(true, true);
    return true;
}

// Besides editing products, this overload takes the switches that are kept in the controller. The
// order of the tests matters: in the roof segment group every number goes to the segment, even one
// that has a meaning of its own further down.
bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, int value) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    CCommands* commands = project->getCommands(true);
    const unsigned number = propertyNumber(key);
    // 75 is compared as a whole key, but 74 only by its number, because its upper bits name the
    // text effect.
    if (group == EMI_TextOwner && (key == 75 || number == 74))
        return setTextAttribute(&value, key);
    bool done = false;
    if (group == EMI_CurrentRoofSegment) {
        const int segment = getInspectorCollector<CRoofInfoCollectorVisitor>().selectedSegmentBottomUpIdx();
        done = commands->setRoofSegmentProperty(key, segment, value);
    } else if (number == 115) {
        // Only changes how later edits of 112 and 113 are sent. No product is touched, so it
        // returns without a refresh.
        m_dormerAnglesLinked = value != 0;
        return true;
    } else if (number == 135) {
        // The slot ends up in property keys, so it is kept within 0 to 3: 7 becomes 3. Unlike the
        // linked angles this counts as done and refreshes, as 136, 137 and 138 now refer to
        // another slot.
        m_inspectorMouldingSlot = std::clamp(value, 0, 3);
        done = true;
    } else if (group == EMI_MaterialTransform && number == 79) {
        m_textureAspectRatioKept = value != 0;
        return true;
    } else if (number == 67) {
        // An index that names no pattern is refused: it would erase the pattern.
        const auto& patterns = CHatchPatternManager::getManager()->getHatchPatterns();
        if (value < 0 || size_t(value) >= patterns.size())
            return false;
        const std::string& name = patterns[size_t(value)]->getName();
        // The pattern is stored by its name and not by its index; the extra byte carries the
        // terminating zero.
        done = commands->setDataForKeyForProducts(group, 67, name.c_str(), name.size() + 1);
    } else if (group == EMI_CurrentCamera && number == 171) {
        commands->setSelectedCameraProjectionType(value ? Ogre::PT_PERSPECTIVE : Ogre::PT_ORTHOGRAPHIC);
        done = selectionHasCamera(project);
    } else if (number == 16) {
        // An index that names no time zone is refused: it would erase the time zone.
        const CXSupportedTimeZone::Entry* zone = CXSupportedTimeZone::fromIndex(value);
        if (!zone)
            return false;
        const std::string name = zone->ianaName;
        done = commands->setDataForKeyForProducts(group, 16, name.c_str(), name.size() + 1);
    } else {
        EPropertyKey remapped = key;
        if (number == 136) {
            // Same scheme as for 137 and 138 in the float overload: slot 1 gives 65536 + 130 =
            // 65666.
            remapped = EPropertyKey(m_inspectorMouldingSlot) * 65536u + 130;
        } else if (number == 176 || number == 178) {
            // These two properties are kept per kind of view. The kind of the active 2D view
            // replaces the upper bits of the key: kind 2 with number 176 gives 131248. Without
            // such a view or its context the key stays as it came.
            const CView2DBaseResourcer* view = getActiveView2DResourcer();
            if (const CViewContext* context = view ? view->getViewContext() : nullptr)
                remapped = (key & 0xFFFFu) | (EPropertyKey(context->getViewKind()) & 0xFFu) << 16;
        }
        done = commands->setValueForKeyForProducts(group, remapped, value);
    }
    if (!done)
        return false;
    updateUserInterface(true, true);
    return true;
}

// Keys 7 and 8 each edit one half of the project's date-time, which is stored whole under key 6.
// Other groups and keys store the value as given.
bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, CXDateTime value) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    CCommands* commands = project->getCommands(true);
    int64_t t = value.microseconds();
    if (group == EMI_Project && (key == 7 || key == 8)) {
        // Read before the mode is switched to custom below, so the half that is kept is the one in
        // force before the edit.
        const int64_t effective = project->getEffectiveDateTime().microseconds();
        // Key 8 keeps the day and takes the new time, key 7 the reverse. With day 5 at 14:30 in
        // force and day 9 at 08:00 given, key 8 yields day 5 at 08:00 and key 7 day 9 at 14:30.
        if (key == 8)
            t = effective - timeOfDay(effective) + timeOfDay(t);
        else
            t = t - timeOfDay(t) + timeOfDay(effective);
        key = 6;
    }
    // A date and time of the project's own is followed only in the mode that uses it.
    if (group == EMI_Project && key == 6)
        commands->setValueForKey(nullptr, nullptr, 5, int(CProject::EDM_Custom));
    if (!commands->setDataForKeyForProducts(group, key, &t, sizeof(t)))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXColor& value) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    // Text colours travel as a pointer to the CXColor itself, as the editor path reads it;
    // products get four floats in the order red, green, blue, alpha.
    if (group == EMI_TextOwner && key == 76)
        return setTextAttribute(&value, 76);
    const float components[4] = {value.getRed(), value.getGreen(), value.getBlue(), value.getAlpha()};
    if (!project->getCommands(true)->setDataForKeyForProducts(group, key, components, sizeof(components)))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXFontDescriptor& value) {
    // Only the font face of a text takes a descriptor; other keys are refused. The project is not
    // tested here because setTextAttribute does so.
    if (isReadOnly() || group != EMI_TextOwner || key != 70)
        return false;
    return setTextAttribute(&value, 70);
}

bool UIController::setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const std::string& value) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    // The text path gets the std::string object, while products below get its characters with the
    // terminating zero. The two forms are not interchangeable behind the untyped pointer.
    if (group == EMI_TextOwner && key == 69)
        return setTextAttribute(&value, 69);
    if (!project->getCommands(true)->setDataForKeyForProducts(group, key, value.c_str(), value.size() + 1))
        return false;
    updateUserInterface(true, true);
    return true;
}

// True means that the in-place editor has dealt with the key, so setTextAttribute stops there. The
// value is untyped, so its real type must fit the number: std::string for 69, CXFontDescriptor for
// 70, float for 71, int for 75 and CXColor for 76.
bool UIController::applyTextAttributeToEditor(const void* value, EPropertyKey key) {
    std::vector<CView2DBaseResourcer*> views;
    getAll2DViewResourcers(views);
    const bool editing = std::any_of(views.begin(), views.end(),
                                     [](const CView2DBaseResourcer* view) { return view && view->isTextEditInProgress(); });
    // The editor is shared by the 2D views, so it is fetched only if one of them is editing a
    // text; otherwise the change is left to the whole selected texts.
    IInPlaceTextEditor* editor = editing ? CView2DBaseResourcer::getSharedTextEditor() : nullptr;
    if (!editor || !editor->isShown())
        return false;
    switch (propertyNumber(key)) {
    case 69:
        // With a null value nothing is set, yet the key still counts as handled and does not go on
        // to the whole texts.
        if (value)
            editor->setFontFamily(*static_cast<const std::string*>(value));
        return true;
    case 70:
        if (value)
            editor->setFontFace(*static_cast<const CXFontDescriptor*>(value));
        return true;
    case 71:
        if (value)
            editor->setFontSize(double(*static_cast<const float*>(value)));
        return true;
    case 74: {
        if (!value)
            return true;
        const bool on = *static_cast<const bool*>(value);
        switch (propertyIndex(key)) {
        case CXTextAttributes::ETFE_Bold:
            editor->setBold(on);
            break;
        case CXTextAttributes::ETFE_Italic:
            editor->setItalic(on);
            break;
        case CXTextAttributes::ETFE_Underline:
            editor->setUnderline(on);
            break;
        case CXTextAttributes::ETFE_Strikethrough:
            editor->setStrikethrough(on);
            break;
        default:
            break;
        }
        return true;
    }
    case 75:
        if (value)
            editor->setTextAlignment(*static_cast<const int*>(value));
        return true;
    case 76:
        // Unlike the other attributes, the pointer is handed on as it is, null included.
        editor->setTextColor(static_cast<const CXColor*>(value));
        return true;
    default:
        // The other text keys (bigger, smaller, the font panel's own change) act on whole texts.
        return false;
    }
}

// Read-only mode is tested first, so it also keeps changes from the in-place editor. A change
// taken by the editor returns true without a refresh; a change to whole texts refreshes both kinds
// of view.
bool UIController::setTextAttribute(const void* value, EPropertyKey key) {
    CProject* project = getProject();
    if (isReadOnly() || !project)
        return false;
    // While a text is edited in place, the change goes to the editor's selection and typing,
    // not to the whole text; the editor's own undo history takes it.
    if (applyTextAttributeToEditor(value, key))
        return true;
    if (!project->getCommands(true)->setTextAttribute(value, key))
        return false;
    updateUserInterface(true, true);
    return true;
}

void UIController::invalidateBuildingInfoCollector() {
    getInspectorSummary<CBuildingInfoCollectorVisitor>().invalidate(true);
}

void UIController::invalidateInspectorVisitors() {
    // The material table keeps the items it shows selected until it sets them anew.
    const auto invalidate = []<class Collector>(LazyVisitor<Collector>& summary) {
        // Passes false for the material collector and true for every other one.
        summary.invalidate(!std::is_same_v<Collector, CMaterialSelectionCollector>);
    };
    // Unfolds the tuple and calls the lambda once per summary, so a collector added to the tuple
    // is invalidated without a change here.
    std::apply([&](auto&... summary) { (invalidate(summary), ...); }, m_inspectorSummaries);
}

// The first product of the sorted selection alone decides the page, also when several kinds are
// selected. No project, an empty selection and a product without a page all lead to the wall page.
std::string UIController::getInspectorSubViewIdentifier() const {
    const CProject* project = getProject();
    std::vector<CObjPointer<CProduct>> selected;
    if (project)
        project->getSelection()->getSortedSelectedProducts(selected);
    const CProduct* product = selected.empty() ? nullptr : selected.front().get();
    if (!product)
        return "InspectorWall";
    struct Page {
        EClassIdentification classId;
        const char* name;
    };
    // Searched from the top, and the first class that fits wins. If a product is a kind of two
    // listed classes, the more specific one has to stand first.
    static const Page kPages[] = {
        {ECI_Wall, "InspectorWall"},           {ECI_Moulding, "InspectorWall"},
        {ECI_Opening, "InspectorOpening"},     {ECI_Window, "InspectorOpening"},
        {ECI_Door, "InspectorOpening"},        {ECI_WallPanel, "InspectorWallPanel"},
        {ECI_RoomSlab, "InspectorRoomSlab"},   {ECI_SlabOpening, "InspectorSlabOpening"},
        {ECI_Stairs, "InspectorSlabOpening"},  {ECI_Roof, "InspectorRoof"},
        {ECI_RoofSide, "InspectorRoof"},       {ECI_PathBasedBlock, "InspectorBuildingBlock"},
        {ECI_Furniture, "InspectorFurniture"}, {ECI_Group, "InspectorFurniture"},
        {ECI_Column, "InspectorColumn"},       {ECI_Sprite, "InspectorImage3D"},
        {ECI_Image, "InspectorImage"},         {ECI_Measurement, "InspectorDimension"},
    };
    for (const Page& page : kPages)
        if (product->isKindOf(page.classId))
            return page.name;
    return "InspectorWall";
}

} // namespace zelkcore

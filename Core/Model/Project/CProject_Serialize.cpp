/*
 * Reads and writes the project document through one CRootSerializer; the same methods serve both
 * directions and isReading picks the branch. serializeDocument drives them: interface settings,
 * then inside the project group the view contexts, the setup, the defaults, the print data, the
 * queued elevations and the site, with repairViewsAfterReading last on a load. The order matters,
 * as the setup looks at the plan view's scale and the repair needs the products. Lists hold a
 * count and numbered items, and the document's version picks the fallback for older content. A
 * broken load is recorded in m_isCorrupted.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CUserCamera.h"

#include <algorithm>
#include <set>

namespace zelkcore {

namespace {

// The moulding material of documents that name none.
const char kDefaultMouldingMaterial[] = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";

// A _GUID has no ordering of its own, and std::set needs a strict one to find its keys and tell
// them apart.
struct GuidLess {
    bool operator()(const _GUID& a, const _GUID& b) const { return ZelkCompareGuids(a, b) < 0; }
};

// The identifiers of every product read, the site's outside products included.
std::set<_GUID, GuidLess> productGuidsOf(CProject& project) {
    struct Collector : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override { guids.insert(product->getGUID()); }
        std::set<_GUID, GuidLess> guids;
    } collector;
    project.visitAll(&collector, CVisitor::kAfterChildren, -1);
    project.visitExternal(&collector);
    return collector.guids;
}

// The first user camera of the project, in the order the model is walked.
const CUserCamera* firstUserCameraOf(CProject& project) {
    struct Search : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            // The walk is not stopped by a find, so the test on found keeps the first camera. The
            // cast relies on the class identifier tested beside it.
            if (!found && product->getClassId() == ECI_UserCamera)
                found = static_cast<CUserCamera*>(product);
        }
        CUserCamera* found = nullptr;
    } search;
    project.visitAll(&search, CVisitor::kAfterChildren, -1);
    if (!search.found)
        project.visitExternal(&search);
    return search.found;
}

// A list of one value per item: the count, then "_0", "_1", … Reading walks at most as many
// items as the group holds.
template <class T> void storeValueList(CRootSerializer& s, const char* key, const std::vector<T>& values) {
    // The size passed covers the values and their count: three names make four entries. An empty
    // list is still written, as a count of 0.
    if (!s.beginGroup(key, static_cast<unsigned>(values.size()) + 1))
        return;
    s.storeValue(s.wkey2str(WKK_Count), static_cast<unsigned>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        s.storeValue(s.ikey2str(static_cast<int>(i)), values[i]);
    s.endGroup(key);
}

// Keeps each value with its index, because an item that cannot be read leaves a gap: with _1
// missing out of three the result holds indices 0 and 2, and a caller can still fill the right
// slots.
template <class T> std::vector<std::pair<unsigned, T>> loadValueList(CRootSerializer& s, const char* key) {
    std::vector<std::pair<unsigned, T>> values;
    if (!s.beginGroup(key, 0))
        return values;
    const unsigned count = s.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        T value{};
        if (s.loadValue(s.ikey2str(static_cast<int>(i)), value))
            values.emplace_back(i, value);
    }
    s.endGroup(key);
    return values;
}

// Item "_0" of a one-value list, whatever its count says.
template <class T> bool loadFirstOfList(CRootSerializer& s, const char* key, T& value) {
    // Without the group the value is left as the caller set it. The group is closed whether or not
    // the item was found.
    if (!s.beginGroup(key, 0))
        return false;
    const bool found = s.loadValue(s.ikey2str(0), value);
    s.endGroup(key);
    return found;
}

template <class T> void storeOneValueList(CRootSerializer& s, const char* key, const T& value) {
    storeValueList(s, key, std::vector<T>{value});
}

std::string convertedMaterial(const std::string& stored) {
    std::string id;
    CRootSerializerClients::convertMatNameToMatId(stored, id);
    return id;
}

// A slot of a default moulding stands for its side and kind.
void setMouldingSlot(CDefaultMoulding& moulding, int slot) {
    // Crown and base are set as opposites, so a slot is one or the other: EMS_LeftBase gives left
    // 1, crown 0 and base 1.
    moulding.m_left = slot == EMS_LeftCrown || slot == EMS_LeftBase;
    moulding.m_crown = slot == EMS_LeftCrown || slot == EMS_RightCrown;
    moulding.m_base = !moulding.m_crown;
    moulding.m_panel = 0;
}

} // namespace

// Drops the result, so after a read through here a failure has to be looked up in m_isCorrupted.
// The referenced materials are left to loadDocument and saveDocument.
void CProject::serialize(CRootSerializer& serializer) {
    serializeDocument(serializer);
}

// The referenced materials are read ahead of the project, while saveDocument writes them after it.
// The result speaks for the project alone.
bool CProject::loadDocument(CRootSerializer& serializer) {
    serializer.serializeReferencedMaterials();
    return serializeDocument(serializer);
}

bool CProject::saveDocument(CRootSerializer& serializer) {
    const bool written = serializeDocument(serializer);
    serializer.serializeReferencedMaterials();
    return written;
}

// Returns false when the project group cannot be opened or, on reading, when the site is missing.
// Damage inside lists sets m_isCorrupted without changing the result, so a caller that loads has
// to look at both.
bool CProject::serializeDocument(CRootSerializer& serializer) {
    const bool reading = serializer.isReading();
    // Lies outside the project group. For documents up to version 219 serializeProjectSetup later
    // overwrites parts of these settings.
    serializeInterfaceSettings(serializer);
    // The scene shows the content about to be replaced, so it goes first; afterLoadEvent builds it
    // again.
    if (reading)
        destroyScene();
    if (!serializer.beginGroup(key_Project, 16)) {
        if (reading)
            m_isCorrupted = true;
        return false;
    }
    CRoot::serialize(serializer);
    if (reading) {
        // Reset first so that an earlier load's verdict does not stick; the document may then
        // bring its own.
        m_isCorrupted = false;
        serializer.loadValue(key_isCorrupted, m_isCorrupted);
        serializer.loadValue(key_isTemplate, m_isTemplate);
    } else if (serializer.getMode() & CRootSerializer::SM_Template) {
        serializer.storeValue(key_isTemplate, true);
    }
    // Must precede serializeProjectSetup, which for old documents derives the custom scale from
    // the plan view read here.
    serializeViewContexts(serializer);
    serializeProjectSetup(serializer);
    serializeDefaults(serializer);
    serializePrintInfo(serializer);
    serializeEVPrintingElements(serializer);

    // The site opens its own group; a document without one has lost its whole model.
    bool whole = true;
    if (reading) {
        // Opened and closed merely to learn whether it is there, since the site opens the group
        // itself when it reads.
        whole = serializer.beginGroup(key_Site, 0);
        if (whole)
            serializer.endGroup(key_Site);
        else
            m_isCorrupted = true;
    }
    if (m_site && whole)
        m_site->serialize(serializer);
    // Runs after the site so that storeys, cameras and products exist, and while the project group
    // is still open.
    if (reading)
        repairViewsAfterReading(serializer);
    serializer.endGroup(key_Project);
    // A list that could not be read is content lost: the project must not replace its file.
    if (reading && serializer.hasReadDamage())
        m_isCorrupted = true;
    return whole;
}

void CProject::serializeInterfaceSettings(CRootSerializer& serializer) { m_interfaceSettings.serialize(serializer); }

// Each view context writes its own record (its kind and scale first) into its list item.
void CProject::serializeViewContext(CViewContext& context, CRootSerializer& serializer) { context.serialize(serializer); }

void CProject::serializeViewContexts(CRootSerializer& s) {
    if (!s.isReading()) {
        // An empty list writes no group at all. On reading, a missing group leaves the present
        // contexts as they are.
        if (m_viewContexts.empty() || !s.beginGroup(key_views, static_cast<unsigned>(m_viewContexts.size()) + 1))
            return;
        // Counts what was written, not where the loop stands, so skipped contexts leave no gap:
        // with the second of three null, the items are _0 and _1 and the count is 2.
        unsigned written = 0;
        for (const auto& context : m_viewContexts) {
            if (!context || !s.beginGroup(s.ikey2str(static_cast<int>(written)), 16))
                continue;
            serializeViewContext(*context, s);
            s.endGroup(nullptr);
            ++written;
        }
        s.storeValue(s.wkey2str(WKK_Count), written);
        s.endGroup(key_views);
        return;
    }
    if (!s.beginGroup(key_views, 0))
        return;
    const unsigned count = s.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!s.beginGroup(s.ikey2str(static_cast<int>(i)), 0))
            continue;
        // Kind and scale are read ahead because a new context needs both for its constructor;
        // serializeViewContext then reads the full record from the same group.
        unsigned short type = 0;
        float scale = 0.0f;
        const bool hasType = s.loadValue(key_viewType, type);
        const bool hasScale = s.loadValue(key_scale, scale);
        const bool knownType = type == IFC_NO_VIEW || type == MODEL_VIEW || type == PLAN_VIEW || type == ELEVATION_VIEW;
        // The item at position i updates the context already at that position, so existing view
        // contexts are filled in place and pointers to them stay good. A new one needs a known
        // kind and a scale.
        CViewContext* context = i < m_viewContexts.size() ? m_viewContexts[i].get() : nullptr;
        if (!context && hasType && hasScale && knownType) {
            context = new CViewContext(static_cast<IfcGeometricProjectionEnum>(type), scale);
            m_viewContexts.emplace_back(context);
        } else if (context) {
            if (hasType && knownType)
                context->setViewKind(static_cast<IfcGeometricProjectionEnum>(type));
            if (hasScale && scale > 0.0f)
                context->setTargetScale(scale);
        }
        if (context)
            serializeViewContext(*context, s);
        s.endGroup(nullptr);
    }
    s.endGroup(key_views);
    // Up to version 260 the elevation takes over the plan's scale: a plan at 0.01 makes the
    // elevation 0.01, whatever was stored for it.
    if (s.getSerializeVersion() <= 260) {
        CViewContext* plan = getViewContext(PLAN_VIEW);
        CViewContext* elevation = getViewContext(ELEVATION_VIEW);
        if (plan && elevation && plan->getTargetScale() > 0.0f)
            elevation->setTargetScale(plan->getTargetScale());
    }
    addChangedFlags(0x1000);
}

// Writing stores the values as they stand, while reading adds checks and fallbacks by version. A
// member set just before its load gets that value when the document lacks the key, instead of
// keeping what the project had.
void CProject::serializeProjectSetup(CRootSerializer& s) {
    if (!s.beginGroup(key_projectSetup, 40))
        return;
    const uint32_t version = s.getSerializeVersion();
    if (!s.isReading()) {
        s.storeValue(key_defaultMetricIndex, static_cast<int>(m_metric));
        s.storeValue(key_defaultAreaLabelType, m_areaLabelType);
        s.storeValue(key_psAuthor, m_author);
        s.storeValue(key_copyright, m_copyright);
        s.storeValue(key_projectDescription, m_description);
        s.storeValue(key_formattingPrecision, static_cast<int>(m_formattingPrecision));
        s.storeValue(key_isCustomScaleSet, m_customScaleSet);
        s.storeValue(key_customScaleNominator, m_scaleNominator);
        s.storeValue(key_customScaleDenominator, m_scaleDenominator);
        s.storeValue(key_showSlabLabels, m_showSlabLabels);
        s.storeValue(key_showGuidelines, m_showGuidelines);
        s.storeValue(key_showGrid, m_showGrid);
        s.storeValue(key_showFrustum, m_showFrustum);
        s.storeValue(key_showBottomStoreyIn2D, m_showBottomStoreyIn2D);
        s.storeValue(key_showTopStoreyIn2D, m_showTopStoreyIn2D);
        s.storeValue(key_fadeLockedObjectsIn2D, m_fadeLockedObjectsIn2D);
        s.storeValue(key_showCeilingLamps, m_showCeilingLamps);
        s.storeValue(key_showEVProductsInSlice, m_showEVProductsInSlice);
        s.storeValue(key_showMagnifier, m_showMagnifier);
        s.storeValue(key_suppressUnits, m_suppressUnits);
        s.storeValue(key_dayTime, static_cast<int>(m_daytimeMode));
        s.storeValue(key_customDateTime, m_customDateTime);
        s.storeValue(key_cloudiness, m_cloudiness);
        s.storeValue(key_worldOrientationAngle, m_worldOrientationAngle);
        s.storeValue(key_latitudeCoef, m_latitudeKoef);
        s.storeValue(key_longitudeCoef, m_longitudeKoef);
        s.storeValue(key_timeZone, m_timeZoneName);
        s.storeValue(key_nearestCity, m_nearestCity);
        s.storeValue(key_previewMethod, m_previewMethod);
        s.storeValue(key_useAutoRepresentations, m_useAutoRepresentations);
        s.storeValue(key_copyContentToBundle, m_copyContentToBundle);
        s.storeValue(key_scaleDependentFontSizes, m_scaleDependentFontSizes);
        s.storeValue(key_defaultStoreyNames, m_defaultStoreyNames);
        s.storeValue(key_meshGenerationMode, m_meshGenerationMode);
        s.endGroup(key_projectSetup);
        return;
    }

    // Read into a local and tested, so an index that is not a known metric leaves m_metric alone.
    int metric = m_metric;
    if (s.loadValue(key_defaultMetricIndex, metric) && isValidMetric(metric))
        m_metric = static_cast<EMetric>(metric);
    if (version <= 262)
        m_areaLabelType = EALT_Area;
    else
        s.loadValue(key_defaultAreaLabelType, m_areaLabelType);
    s.loadValue(key_psAuthor, m_author);
    s.loadValue(key_copyright, m_copyright);
    s.loadValue(key_projectDescription, m_description);
    int precision = m_formattingPrecision;
    if (s.loadValue(key_formattingPrecision, precision))
        m_formattingPrecision = static_cast<EMetricPrecision>(precision);

    s.loadValue(key_isCustomScaleSet, m_customScaleSet);
    const CViewContext* plan = getViewContext(PLAN_VIEW);
    const float planScale = plan ? plan->getTargetScale() : 0.0f;
    // Up to version 216 a plan scale of 0.002, which is 1 to 500, or 0.001, which is 1 to 1000,
    // becomes a custom scale with the texts "1" and "500" or "1000". The exact float comparison
    // matches only values equal to these literals.
    if (version <= 216 && plan && !m_customScaleSet && (planScale == 0.002f || planScale == 0.001f)) {
        m_customScaleSet = true;
        m_scaleNominator = "1";
        m_scaleDenominator = planScale == 0.002f ? "500" : "1000";
    } else {
        s.loadValue(key_customScaleNominator, m_scaleNominator);
        s.loadValue(key_customScaleDenominator, m_scaleDenominator);
    }
    s.loadValue(key_showSlabLabels, m_showSlabLabels);
    s.loadValue(key_showGuidelines, m_showGuidelines);
    s.loadValue(key_showGrid, m_showGrid);
    m_showFrustum = true;
    s.loadValue(key_showFrustum, m_showFrustum);
    m_showBottomStoreyIn2D = true;
    s.loadValue(key_showBottomStoreyIn2D, m_showBottomStoreyIn2D);
    m_showTopStoreyIn2D = false;
    s.loadValue(key_showTopStoreyIn2D, m_showTopStoreyIn2D);
    s.loadValue(key_fadeLockedObjectsIn2D, m_fadeLockedObjectsIn2D);
    s.loadValue(key_showCeilingLamps, m_showCeilingLamps);
    s.loadValue(key_showEVProductsInSlice, m_showEVProductsInSlice);
    s.loadValue(key_showMagnifier, m_showMagnifier);
    s.loadValue(key_suppressUnits, m_suppressUnits);

    // The mode is held as a number until the date is settled, because the older form below can
    // change it.
    int dayTime = m_daytimeMode;
    s.loadValue(key_dayTime, dayTime);
    // Without a full date the parts are put together. The defaults, 11 May 2017 and 0.6 of a day,
    // come to 51,840 seconds or 14:24.
    if (!s.loadValue(key_customDateTime, m_customDateTime)) {
        int year = 2017, month = 5, day = 11;
        float fraction = 0.6f;
        if (version <= 273) {
            s.loadValue(key_customDayTime, fraction);
            s.loadValue(key_dateYear, year);
            s.loadValue(key_dateMonth, month);
            s.loadValue(key_dateDay, day);
            // Day and night in these documents become a custom time at noon or midnight, fraction
            // 0.5 or 0.0; left as presets they would show at 13:00 and 01:00, the hours of
            // getEffectiveDateTime.
            if (dayTime == EDM_Day || dayTime == EDM_Night) {
                fraction = dayTime == EDM_Day ? 0.5f : 0.0f;
                dayTime = EDM_Custom;
            }
        }
        m_customDateTime = CXDateTime::fromGregorianDate(year, month, day, 0, 0, fraction * 86400.0f);
    }
    // A number outside the enum's range leaves the mode as it was; the test relies on EDM_Day
    // being the lowest and EDM_Custom the highest value.
    if (dayTime >= EDM_Day && dayTime <= EDM_Custom)
        m_daytimeMode = static_cast<EDaytimeMode>(dayTime);

    s.loadValue(key_cloudiness, m_cloudiness);
    s.loadValue(key_worldOrientationAngle, m_worldOrientationAngle);
    s.loadValue(key_latitudeCoef, m_latitudeKoef);
    // Up to version 255 a missing longitude means 0, which getEffectiveUtcDateTime turns into no
    // offset when no time zone is named.
    if (!s.loadValue(key_longitudeCoef, m_longitudeKoef) && version <= 255)
        m_longitudeKoef = 0.0f;
    s.loadValue(key_timeZone, m_timeZoneName);
    m_nearestCity.clear();
    s.loadValue(key_nearestCity, m_nearestCity);
    s.loadValue(key_previewMethod, m_previewMethod);
    // Three cases: a stored value wins, a document from version 259 on without one takes the
    // user's setting, and an older one gets 0.
    unsigned autoRepresentations = 0;
    if (s.loadValue(key_useAutoRepresentations, autoRepresentations)) {
        m_useAutoRepresentations = static_cast<int>(autoRepresentations);
    } else if (version >= 259) {
        const CSettings* settings = CSettings::getSingleton();
        m_useAutoRepresentations = settings && settings->APGetAutoCapturedRepresentations() ? 1 : 0;
    } else {
        m_useAutoRepresentations = 0;
    }
    s.loadValue(key_copyContentToBundle, m_copyContentToBundle);
    if (version <= 224)
        m_scaleDependentFontSizes = false;
    else
        s.loadValue(key_scaleDependentFontSizes, m_scaleDependentFontSizes);
    s.loadValue(key_defaultStoreyNames, m_defaultStoreyNames);
    if (version <= 255)
        m_meshGenerationMode = 0;
    else
        s.loadValue(key_meshGenerationMode, m_meshGenerationMode);
    // Up to version 219 these two interface settings are looked for in the setup group, so they
    // overwrite what serializeInterfaceSettings read. The keys are matched letter by letter, so
    // their spelling must not be tidied.
    if (version <= 219) {
        m_interfaceSettings.m_projectTreeCategory = 0;
        s.loadValue("projectTreeCategpry", m_interfaceSettings.m_projectTreeCategory);
        m_interfaceSettings.m_splitRatio2D3D = 0.5f;
        s.loadValue("2D3DSplitRatio", m_interfaceSettings.m_splitRatio2D3D);
    }
    s.endGroup(key_projectSetup);
}

void CProject::serializeDefaults(CRootSerializer& s) {
    if (!s.beginGroup(key_defaults, 16))
        return;
    const uint32_t version = s.getSerializeVersion();
    const bool reading = s.isReading();
    if (!reading) {
        s.storeValue(key_storeyHeight, m_defaultStoreyHeight);
        s.storeValue(key_slabThickness, m_defaultSlabThickness);
        s.storeValue(key_measurementDefDimensionLine, m_measurementDefDimensionLine);
        s.storeValue(key_measurementDefArrow, m_measurementDefArrow);
        s.storeValue(key_skyLight, m_skyLightEnabled);
        s.storeValue(key_contourFlatness, m_contourFlatness);
    } else {
        // A document without a storey height takes the one from the settings; without settings the
        // present value stays.
        if (!s.loadValue(key_storeyHeight, m_defaultStoreyHeight))
            if (const CSettings* settings = CSettings::getSingleton())
                m_defaultStoreyHeight = settings->APGetDefaultStoreyHeight();
        // Versions 228 to 234 get a slab of 0.2 and their stored value is not read. In other
        // versions the range is enforced: 0.005 becomes 0.0095 and 250 becomes 100.
        if (version >= 228 && version <= 234) {
            m_defaultSlabThickness = 0.2f;
        } else {
            s.loadValue(key_slabThickness, m_defaultSlabThickness);
            m_defaultSlabThickness = std::clamp(m_defaultSlabThickness, 0.0095f, 100.0f);
        }
        if (version >= 235) {
            s.loadValue(key_measurementDefDimensionLine, m_measurementDefDimensionLine);
            s.loadValue(key_measurementDefArrow, m_measurementDefArrow);
        }
        s.loadValue(key_skyLight, m_skyLightEnabled);
        float flatness = m_contourFlatness;
        // Up to version 278 the stored flatness is on another scale, where 0.001 stands for 0 and
        // 0.01 for 1: 0.0055 becomes 0.0045 / 0.009 = 0.5.
        if (s.loadValue(key_contourFlatness, flatness))
            m_contourFlatness = version <= 278 ? (flatness - 0.001f) / 0.009f : flatness;
    }

    if (s.beginGroup(key_wall, 4)) {
        if (!reading) {
            s.storeValue(key_thickness, m_defaultWallThickness);
            // The pairs are split into two parallel lists, so entry i of the names and entry i of
            // the sizes belong to one wall material; a size travels as a point with width in x and
            // height in y.
            std::vector<std::string> names;
            std::vector<CXPoint> sizes;
            for (const auto& [name, size] : m_defaultWallMaterials) {
                names.push_back(name);
                sizes.emplace_back(size.width, size.height);
            }
            storeValueList(s, key_materials, names);
            storeValueList(s, key_materialSizes, sizes);
            if (s.beginGroup(key_defwallDrawingParams, 6)) {
                m_defaultWallDrawing.serialize(s);
                s.endGroup(key_defwallDrawingParams);
            }
        } else {
            s.loadValue(key_thickness, m_defaultWallThickness);
            // Only the slots the project has are filled.
            for (const auto& [i, name] : loadValueList<std::string>(s, key_materials))
                if (i < m_defaultWallMaterials.size())
                    m_defaultWallMaterials[i].first = convertedMaterial(name);
            // Matched by the stored index, so a name missing from the first list does not shift
            // the sizes.
            for (const auto& [i, size] : loadValueList<CXPoint>(s, key_materialSizes))
                if (i < m_defaultWallMaterials.size())
                    m_defaultWallMaterials[i].second = CXSize(size.x, size.y);
            if (s.beginGroup(key_defwallDrawingParams, 0)) {
                m_defaultWallDrawing.serialize(s);
                s.endGroup(key_defwallDrawingParams);
            }
        }
        s.endGroup(key_wall);
    }
    // The three surfaces share m_surfaceMaterialSize: it is written with each of them, and on
    // reading the last group that holds a size decides, so the ceiling's outranks the floor's and
    // the panel's.
    const std::pair<const char*, std::string*> surfaces[] = {
        {key_panel, &m_panelMaterial}, {key_floor, &m_floorMaterial}, {key_ceiling, &m_ceilingMaterial}};
    for (const auto& [key, material] : surfaces) {
        // Documents before version 151 are read for the panel material alone; floor and ceiling
        // keep what the project has.
        if (reading && version < 151 && key != key_panel)
            continue;
        if (!s.beginGroup(key, 2))
            continue;
        if (!reading) {
            storeOneValueList(s, key_materials, *material);
            storeOneValueList(s, key_materialSizes, CXPoint(m_surfaceMaterialSize.width, m_surfaceMaterialSize.height));
        } else {
            std::string name;
            if (loadFirstOfList(s, key_materials, name))
                *material = convertedMaterial(name);
            CXPoint size;
            if (loadFirstOfList(s, key_materialSizes, size))
                m_surfaceMaterialSize = CXSize(size.x, size.y);
        }
        s.endGroup(key);
    }
    serializeDefaultMouldings(s);
    s.endGroup(key_defaults);
}

// Writes the slot and also the left, base, crown and panel flags; reading prefers the slot and
// turns to the flags when it is missing.
void CProject::serializeDefaultMouldings(CRootSerializer& s) {
    if (!s.isReading()) {
        if (!s.beginGroup(key_mouldings, static_cast<unsigned>(m_defaultMouldings.size()) + 1))
            return;
        unsigned written = 0;
        for (const CDefaultMoulding& moulding : m_defaultMouldings) {
            if (!s.beginGroup(s.ikey2str(static_cast<int>(written)), 9))
                continue;
            s.storeValue(key_mouldingSlot, static_cast<int>(moulding.getSlot()));
            s.storeValue(key_mouldingType, moulding.m_type);
            s.storeValue(key_mouldingLeft, moulding.m_left != 0);
            s.storeValue(key_mouldingBase, moulding.m_base != 0);
            s.storeValue(key_mouldingCrown, moulding.m_crown != 0);
            s.storeValue(key_mouldingPanel, moulding.m_panel != 0);
            storeOneValueList(s, key_materials, moulding.m_materialName);
            storeOneValueList(s, key_materialSizes, CXPoint(moulding.m_materialSize.width, moulding.m_materialSize.height));
            storeOneValueList(s, key_mouldingSize, CXPoint(moulding.m_size.width, moulding.m_size.height));
            s.endGroup(nullptr);
            ++written;
        }
        s.storeValue(s.wkey2str(WKK_Count), written);
        s.endGroup(key_mouldings);
        return;
    }
    // A document whose defaults lack the list leaves the project without default mouldings.
    m_defaultMouldings.clear();
    if (!s.beginGroup(key_mouldings, 0))
        return;
    const uint32_t version = s.getSerializeVersion();
    const unsigned count = s.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!s.beginGroup(s.ikey2str(static_cast<int>(i)), 0))
            continue;
        CDefaultMoulding moulding;
        int slot = EMS_RightBase;
        if (!s.loadValue(key_mouldingSlot, slot)) {
            // Without a slot number two flags are enough: left set and crown not gives
            // EMS_LeftBase.
            bool left = false, crown = false;
            s.loadValue(key_mouldingLeft, left);
            s.loadValue(key_mouldingCrown, crown);
            slot = crown ? (left ? EMS_LeftCrown : EMS_RightCrown) : (left ? EMS_LeftBase : EMS_RightBase);
        }
        // A slot outside the four is taken as the base of the right side.
        if (slot < EMS_LeftCrown || slot > EMS_RightBase)
            slot = EMS_RightBase;
        // Sets the flags from the slot, so they agree with it even where the document's own flags
        // do not.
        setMouldingSlot(moulding, slot);
        s.loadValue(key_mouldingType, moulding.m_type);
        // Types in documents up to version 199 are numbered one lower, so a stored 2 becomes 3.
        if (version <= 199)
            ++moulding.m_type;
        // The defaults go in first; from version 151 on, a stored material and size replace them.
        // Negative sizes are raised to 0, so -1 by 16 becomes 0 by 16.
        moulding.m_materialName = kDefaultMouldingMaterial;
        moulding.m_materialSize = CXSize(32.0f, 32.0f);
        if (version >= 151) {
            std::string name;
            if (loadFirstOfList(s, key_materials, name))
                moulding.m_materialName = convertedMaterial(name);
            CXPoint size;
            if (loadFirstOfList(s, key_materialSizes, size))
                moulding.m_materialSize = CXSize(std::max(size.x, 0.0f), std::max(size.y, 0.0f));
        }
        // A moulding without a stored profile size keeps -1 by -1. Unlike the material size above,
        // this one is not raised to 0.
        CXPoint profile(-1.0f, -1.0f);
        loadFirstOfList(s, key_mouldingSize, profile);
        moulding.m_size = CXSize(profile.x, profile.y);
        setDefMoulding(moulding);
        s.endGroup(nullptr);
    }
    s.endGroup(key_mouldings);
}

// Three levels deep: the sheets, each sheet's scale and pictures, and each picture's values. Each
// list has its own counter, so a group that cannot be opened leaves no gap in the numbering.
void CProject::serializePrintInfo(CRootSerializer& s) {
    if (!s.beginGroup(key_printInfo, 8))
        return;
    CPrintInfo& info = m_printInfo;
    if (!s.isReading()) {
        s.storeValue(key_printerName, info.printerName);
        s.storeValue(key_customPageSizeMode, info.customPageSizeMode);
        s.storeValue(key_pageSize, info.pageSize);
        s.storeValue(key_margins, info.margins.left, info.margins.right, info.margins.top, info.margins.bottom);
        s.storeValue(key_windowSize, info.windowSize);
        s.storeValue(key_zoom, info.zoom);
        // No sheets, no group; the reader clears its list first, so a missing group reads back as
        // none.
        if (!info.sheets.empty() && s.beginGroup(key_sheets, static_cast<unsigned>(info.sheets.size()) + 1)) {
            unsigned written = 0;
            for (const CPrintInfo::SheetInfo& sheet : info.sheets) {
                if (!s.beginGroup(s.ikey2str(static_cast<int>(written)), 2))
                    continue;
                if (s.beginGroup(key_sheetScaleInfo, 4)) {
                    s.storeValue(key_isCustomScaleSet, sheet.sheetScaleInfo.customScale);
                    s.storeValue(key_scale, sheet.sheetScaleInfo.predefinedScale);
                    s.storeValue(key_customScaleNominator, sheet.sheetScaleInfo.customScaleNominator);
                    s.storeValue(key_customScaleDenominator, sheet.sheetScaleInfo.customScaleDenominator);
                    s.endGroup(key_sheetScaleInfo);
                }
                if (!sheet.sheetData.empty() &&
                    s.beginGroup(key_sheetData, static_cast<unsigned>(sheet.sheetData.size()) + 1)) {
                    unsigned pictures = 0;
                    for (const CPrintInfo::SheetDataInfo& picture : sheet.sheetData) {
                        if (!s.beginGroup(s.ikey2str(static_cast<int>(pictures)), 4))
                            continue;
                        s.storeValue(key_location, picture.location);
                        s.storeValue(key_image2Dsize, picture.size);
                        s.storeValue(key_GUID, picture.guid);
                        s.storeValue(key_resizable, picture.resizable);
                        s.endGroup(nullptr);
                        ++pictures;
                    }
                    s.storeValue(s.wkey2str(WKK_Count), pictures);
                    s.endGroup(key_sheetData);
                }
                s.endGroup(nullptr);
                ++written;
            }
            s.storeValue(s.wkey2str(WKK_Count), written);
            s.endGroup(key_sheets);
        }
        s.endGroup(key_printInfo);
        return;
    }
    s.loadValue(key_printerName, info.printerName);
    s.loadValue(key_customPageSizeMode, info.customPageSizeMode);
    s.loadValue(key_pageSize, info.pageSize);
    s.loadValue(key_margins, info.margins.left, info.margins.right, info.margins.top, info.margins.bottom);
    s.loadValue(key_windowSize, info.windowSize);
    s.loadValue(key_zoom, info.zoom);
    info.sheets.clear();
    if (s.beginGroup(key_sheets, 0)) {
        const unsigned count = s.loadListCount();
        for (unsigned i = 0; i < count; ++i) {
            if (!s.beginGroup(s.ikey2str(static_cast<int>(i)), 0))
                continue;
            CPrintInfo::SheetInfo sheet;
            if (s.beginGroup(key_sheetScaleInfo, 0)) {
                s.loadValue(key_isCustomScaleSet, sheet.sheetScaleInfo.customScale);
                s.loadValue(key_scale, sheet.sheetScaleInfo.predefinedScale);
                s.loadValue(key_customScaleNominator, sheet.sheetScaleInfo.customScaleNominator);
                s.loadValue(key_customScaleDenominator, sheet.sheetScaleInfo.customScaleDenominator);
                s.endGroup(key_sheetScaleInfo);
            }
            if (s.beginGroup(key_sheetData, 0)) {
                const unsigned pictures = s.loadListCount();
                for (unsigned j = 0; j < pictures; ++j) {
                    if (!s.beginGroup(s.ikey2str(static_cast<int>(j)), 0))
                        continue;
                    CPrintInfo::SheetDataInfo picture;
                    s.loadValue(key_location, picture.location);
                    s.loadValue(key_image2Dsize, picture.size);
                    s.loadValue(key_GUID, picture.guid);
                    s.loadValue(key_resizable, picture.resizable);
                    // A picture is kept whatever of its values were found; its identifier is
                    // settled in repairViewsAfterReading.
                    sheet.sheetData.push_back(picture);
                    s.endGroup(nullptr);
                }
                s.endGroup(key_sheetData);
            }
            info.sheets.push_back(std::move(sheet));
            s.endGroup(nullptr);
        }
        s.endGroup(key_sheets);
    }
    s.endGroup(key_printInfo);
}

void CProject::serializeEVPrintingElements(CRootSerializer& s) {
    if (!s.isReading()) {
        if (m_evPrintingElements.empty() ||
            !s.beginGroup(key_EVPrintingElements, static_cast<unsigned>(m_evPrintingElements.size()) + 1))
            return;
        unsigned written = 0;
        for (const EVPrintingElement& element : m_evPrintingElements) {
            if (!s.beginGroup(s.ikey2str(static_cast<int>(written)), 7))
                continue;
            s.storeValue(key_EVPrintingElementGuid, element.EVPrintingElementGuid);
            s.storeValue(key_GUID, element.GUID);
            s.storeValue(key_showEVProductsInSlice, element.showEVProductsInSlice);
            s.storeValue(key_contextCurSide, static_cast<int>(element.contextCurSide));
            s.storeValue(key_contextCurRoofSideIndex, static_cast<int>(element.contextCurRoofSideIndex));
            s.storeValue(key_contextDrawMatrix, element.contextDrawMatrix);
            s.storeValue(key_contextViewMode, static_cast<short>(element.contextViewMode));
            s.endGroup(nullptr);
            ++written;
        }
        s.storeValue(s.wkey2str(WKK_Count), written);
        s.endGroup(key_EVPrintingElements);
        return;
    }
    // An absent group means an empty queue, so the list is cleared before the group is tried.
    m_evPrintingElements.clear();
    if (!s.beginGroup(key_EVPrintingElements, 0))
        return;
    const unsigned count = s.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!s.beginGroup(s.ikey2str(static_cast<int>(i)), 0))
            continue;
        EVPrintingElement element;
        const bool own = s.loadValue(key_EVPrintingElementGuid, element.EVPrintingElementGuid);
        const bool host = s.loadValue(key_GUID, element.GUID);
        s.loadValue(key_showEVProductsInSlice, element.showEVProductsInSlice);
        // One local serves both sides; each load is tested before use, so the first value cannot
        // slip into the second member.
        int value = 0;
        if (s.loadValue(key_contextCurSide, value))
            element.contextCurSide = value;
        if (s.loadValue(key_contextCurRoofSideIndex, value))
            element.contextCurRoofSideIndex = value;
        s.loadValue(key_contextDrawMatrix, element.contextDrawMatrix);
        short mode = 0;
        if (s.loadValue(key_contextViewMode, mode))
            element.contextViewMode = mode;
        // An element counts only with both identifiers, as repairViewsAfterReading looks up its
        // host by GUID. The group is closed either way.
        if (own && host)
            m_evPrintingElements.push_back(element);
        s.endGroup(nullptr);
    }
    s.endGroup(key_EVPrintingElements);
}

// Mends what the parts of a document could not settle while they were read singly: the current
// storey, the plan's position, the 3D camera of old documents, and the identifiers in the print
// data. It needs the whole model read.
void CProject::repairViewsAfterReading(CRootSerializer& s) {
    const uint32_t version = s.getSerializeVersion();
    CSpatialStructure* current = getCurrentSpatialStructurePtr(PLAN_VIEW);
    // Only a storey of this very project is set again as the current structure; anything else is
    // passed over.
    if (current && current->isKindOf(ECI_BuildingStorey) && current->getProject() == this)
        setCurrentSpatialStructure(current);
    // Up to version 245 storey 0 of building 0 becomes current, overriding the choice above.
    if (version <= 245 && m_site) {
        if (CBuilding* building = m_site->findBuilding(0))
            if (CBuildingStorey* storey = building->findStorey(0))
                setCurrentSpatialStructure(storey);
    }
    CViewContext* plan = getViewContext(PLAN_VIEW);
    current = getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (plan && current) {
        // A plan position outside the structure's bound moves to its middle: for a bound from 0,0
        // to 10,8 a position of 25,3 becomes 5,4. A point on the edge counts as inside, and an
        // empty bound changes nothing.
        const CXRect bound = current->get2DBound();
        const CXPoint centre = plan->getLocation();
        if (bound.size.width > 0.0f && bound.size.height > 0.0f &&
            (centre.x < bound.origin.x || centre.x > bound.getMaxX() || centre.y < bound.origin.y ||
             centre.y > bound.getMaxY()))
            plan->setLocation(CXPoint(bound.origin.x + bound.size.width / 2, bound.origin.y + bound.size.height / 2));
    }

    // Documents of that age kept no 3D view of their own: it opens where their first user camera
    // looks from.
    if (version <= 211)
        if (CViewContext* model = getViewContext(MODEL_VIEW))
            if (const CUserCamera* camera = firstUserCameraOf(*this)) {
                model->setCameraPositionAndOrientation(camera->getLocation(), camera->getDirection());
                const AdditionalCameraParameters& parameters = camera->getCameraParameters();
                model->setCameraProjection(parameters.m_projectionType);
                // Projection type 1 is described by a field of view, any other by the height and
                // near clip of an orthographic view.
                if (parameters.m_projectionType == 1) {
                    model->setFieldOfView(parameters.m_fovY);
                } else {
                    model->setOrthoHeight(parameters.m_orthoHeight);
                    model->setOrthoNearClip(parameters.m_orthoNearClip);
                }
            }

    // Read with new identifiers, a sheet's picture shows the product under the identifier it was
    // given; a picture of something not read keeps its own.
    for (CPrintInfo::SheetInfo& sheet : m_printInfo.sheets)
        for (CPrintInfo::SheetDataInfo& picture : sheet.sheetData) {
            // replaceGUID works on the wrapper, so its result must be copied back; false leaves
            // the stored identifier.
            IfcGloballyUniqueId shown(picture.guid);
            if (s.replaceGUID(shown))
                picture.guid = shown.getGuid();
        }

    // An elevation queued for printing shows a host of this document; it goes only when that host
    // is not in the document at all.
    if (!m_evPrintingElements.empty()) {
        // Read with new identifiers, the hosts are known by the ones they were given.
        for (EVPrintingElement& element : m_evPrintingElements) {
            IfcGloballyUniqueId host(element.GUID);
            if (s.replaceGUID(host))
                element.GUID = host.getGuid();
        }
        // Collected after the hosts got their new identifiers; compared with the old ones,
        // elevations of a document read with new identifiers would be dropped. The walk covers the
        // whole model, so it is made once and only for a queue with entries.
        const std::set<_GUID, GuidLess> products = productGuidsOf(*this);
        m_evPrintingElements.erase(std::remove_if(m_evPrintingElements.begin(), m_evPrintingElements.end(),
                                                  [&products](const EVPrintingElement& element) {
                                                      return products.count(element.GUID) == 0;
                                                  }),
                                   m_evPrintingElements.end());
    }
}

} // namespace zelkcore

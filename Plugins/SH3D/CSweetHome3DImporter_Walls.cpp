// The home file's walls, rooms, dimension lines and labels, and the outside material of the storey
// slabs.
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include "Core/Commands/Command/ArcWallModificator.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CWall.h"
#include "Plugins/SH3D/SH3DXml.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace zelkcore {

using namespace sh3dxml;

namespace {

// Turns the wall, room, dimensionLine and label elements of a home's XML into products added to
// the spatial structure of their level. The four readers share one loop: ask needCancelForNewStep,
// stop there in the counting pass, and skip an element whose needed data is missing or bad without
// ending the import. Lengths are multiplied by m_unitScale and y is negated, as the file's y axis
// runs opposite to the plan's. Walls pass their surfaces, pattern and arc to parseWallSettings.
// updateStoreySlabsMaterials reads materials back from the walls, so parseWalls has to run before
// it.
struct SidePattern {
    const char* name;
    // Also picks the colour of the lines, which is the opposite of the fill: white on black, black
    // on white.
    bool blackFill;
    const char* hatch; // null: no hatch
};

// The plan look of a wall by its pattern; any other name is a white wall with a black outline.
constexpr SidePattern kPatterns[] = {
    {"background", false, nullptr},
    {"foreground", true, nullptr},
    {"hatchUp", false, "ANSI31"},
    {"hatchDown", false, "ANSI31"},
    {"crossHatch", false, "ANSI37"},
    {"reversedHatchUp", true, "ANSI31"},
    {"reversedHatchDown", true, "ANSI31"},
    {"reversedCrossHatch", true, "ANSI37"},
};

// Needs the wall's plan representation to exist already; without one, or with an empty pattern
// name, the wall keeps the look it has.
void applyPattern(CWall* wall, const std::string& pattern) {
    CRepresentation* plan = wall->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan || pattern.empty())
        return;
    // Stays null for a name that is not in the table, which the lines below treat as no black fill
    // and no hatch.
    const SidePattern* found = nullptr;
    for (const SidePattern& candidate : kPatterns)
        if (pattern == candidate.name)
            found = &candidate;
    const CXColor white(1, 1, 1, 1), black(0, 0, 0, 1);
    const bool blackFill = found && found->blackFill;
    plan->setFillColor(blackFill ? black : white, 0);
    // A hatched wall gets hatch lines in the contrast colour and its stroke colour is left alone;
    // a plain one gets only the stroke. For example reversedHatchUp gives a black fill with white
    // ANSI31 lines, while foreground gives a black fill with a white outline.
    if (found && found->hatch) {
        if (CDrawingInfo* info = plan->getFirstDrawingInfo())
            info->m_flags |= CDrawingInfo::kHatch;
        plan->setHatchColor(blackFill ? white : black, 0);
        plan->setHatchPattern(found->hatch, 0);
    } else {
        plan->setStrokeColor(blackFill ? white : black, 0);
    }
}

// A side or surface material as the readers build it: the record from the description, and the
// material made from it.
struct SurfaceMaterial {
    std::string name;
    float textureWidth = 0.0f, textureHeight = 0.0f;
};

} // namespace

// Works in stages whose order matters: identifiers are made and sorted, room drops are deferred,
// the walls are built and added, the deferral ends, and only then are connections and rooms worked
// out for the storeys that received walls. The result is false only when the import was cancelled;
// a wall that cannot be read is passed over.
bool CSweetHome3DImporter::parseWalls(const TiXmlElement* root) {
    float tallest = 0.0f;
    std::set<CBuildingStorey*> touched;
    // Fresh identifiers, handed out in ascending order in the order of the file: the storey works
    // its walls in the order of their identifiers, and identifiers drawn wall by wall would join
    // the walls of one home, and find its rooms, otherwise from one import to the next.
    std::vector<_GUID> identifiers;
    if (!m_countingPass) {
        // Counts all wall elements, also those skipped further down, so the list has one
        // identifier per element and the index of the main loop cannot run past its end.
        for (const TiXmlElement* element = root->FirstChildElement("wall"); element;
             element = element->NextSiblingElement("wall")) {
            identifiers.emplace_back();
            ZelkCreateGuid(&identifiers.back());
        }
        std::sort(identifiers.begin(), identifiers.end(),
                  [](const _GUID& a, const _GUID& b) { return ZelkCompareGuids(a, b) < 0; });
    }
    // Each wall added drops its storey's rooms, which tells the storey's openings and slabs; told
    // once when all are in, the walls cost their number instead of its square.
    std::vector<CRoomDatabase*> deferred;
    if (!m_countingPass)
        if (CBuilding* target = building())
            for (const auto& product : target->getProducts())
                if (product && product->isKindOf(ECI_BuildingStorey))
                    if (CRoomDatabase* rooms = static_cast<CBuildingStorey*>(product.get())->getRoomDatabase()) {
                        // Each call here is matched by one endDeferringRoomDrops, either after the
                        // loop or in the guard below.
                        rooms->beginDeferringRoomDrops();
                        deferred.push_back(rooms);
                    }
    // Ends the deferral when the loop returns early on cancel. It holds a reference to the list,
    // not a copy, so clearing the list after the normal end leaves it nothing to do.
    struct EndDeferrals {
        std::vector<CRoomDatabase*>& rooms;
        ~EndDeferrals() {
            for (CRoomDatabase* each : rooms)
                each->endDeferringRoomDrops();
        }
    } endDeferrals{deferred};
    size_t next = 0;
    for (const TiXmlElement* element = root->FirstChildElement("wall"); element;
         element = element->NextSiblingElement("wall")) {
        // Asked in both passes and before any skip, so the counting pass and the real one take the
        // same number of steps for the same file.
        if (needCancelForNewStep())
            return false;
        if (m_countingPass)
            continue;
        // Taken before the checks that may skip the wall: a skipped wall uses up its identifier,
        // and the others keep the one that belongs to their place in the file. The list is empty
        // in the counting pass, so this must stay below that check.
        const _GUID identifier = identifiers[next++];
        CSpatialStructure* owner = getOwnerByLevelID(text(element, "level"));
        // Walls are built from the storey's height and room database, so an owner of another kind
        // is no use here.
        if (!owner || !owner->isKindOf(ECI_BuildingStorey) || !has(element, "id"))
            continue;
        auto* storey = static_cast<CBuildingStorey*>(owner);
        float xStart = 0, yStart = 0, xEnd = 0, yEnd = 0;
        // The readers write to their target only on success, so these starting values stand when
        // the attribute is absent: the project's thickness, and 0 for the heights.
        float thickness = m_project->getDefaultWallThickness(), height = 0.0f, heightAtEnd = 0.0f;
        // The four coordinates must be there, hence the test against Ok. Thickness and heights may
        // be absent and fail only when Bad, and a thickness of zero or less drops the wall.
        if (length(element, "xStart", m_unitScale, xStart) != Read::Ok ||
            length(element, "yStart", m_unitScale, yStart) != Read::Ok ||
            length(element, "xEnd", m_unitScale, xEnd) != Read::Ok ||
            length(element, "yEnd", m_unitScale, yEnd) != Read::Ok ||
            length(element, "thickness", m_unitScale, thickness) == Read::Bad ||
            length(element, "height", m_unitScale, height) == Read::Bad ||
            length(element, "heightAtEnd", m_unitScale, heightAtEnd) == Read::Bad || !(thickness > 0.0f))
            continue;
        double arcExtent = 0.0;
        if (number(element, "arcExtent", arcExtent) == Read::Bad)
            continue;
        // With a unit scale of 0.01, a start of 300, 250 in the file becomes 3.0, -2.5. The wall
        // takes the height of its storey, not the height attributes.
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(owner, Ogre::Vector3(xStart, -yStart, 0.0f), storey->getHeight(), thickness);
        if (!wall)
            continue;
        wall->takeIdentifier(identifier);
        // The home may hold walls lying inside others: the user's walls, all of them kept.
        wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_KeptInsideOthers);
        // The wall is created at its start point alone; control 2 is its other end, the same
        // handle parseWallSettings later reads as the end.
        wall->moveXYControlTo(2, CXPoint(xEnd, -yEnd), false);
        wall->addEmptyRepresentation(ELEVATION_VIEW);
        // The plan representation must be there before parseWallSettings runs, because the wall's
        // pattern is applied to it.
        wall->createRepresentation(PLAN_VIEW, 1.0f);
        wall->updateRepresentation(PLAN_VIEW);
        bool replaced = false;
        // Comes before the wall is added, so its sides already have their material slots by then.
        // When an arc was made, replaced comes back true and the wall must not be added here as
        // well.
        parseWallSettings(element, wall, replaced, float(arcExtent));
        if (!replaced)
            m_project->getCommands(true)->addProductToSpatialStructure(wall.get(), owner, false);
        // A set, so a storey with many walls is joined and searched for rooms once. Storeys whose
        // walls became arcs are included.
        touched.insert(storey);
        tallest = std::max({tallest, height, heightAtEnd});
    }
    // Joined and their rooms found once all are in: after each wall it would cost the square of
    // their number, and each side takes its slot before its wall is added either way.
    for (CRoomDatabase* each : deferred)
        each->endDeferringRoomDrops();
    // Leaves the guard's list empty; otherwise the deferral would be ended a second time when the
    // function returns.
    deferred.clear();
    // Runs after the deferral has ended, so the rooms are worked out from the complete set of
    // walls.
    for (CBuildingStorey* storey : touched) {
        storey->invalidateWallConnections(3);
        if (CRoomDatabase* rooms = storey->getRoomDatabase())
            rooms->updateIfRequired(false);
    }
    // Without levels in the home, the walls are the source of the storey's height: with heights of
    // 250 and 300 at a scale of 0.01, storey 0 becomes 3.0 high. If no wall gave a height, tallest
    // is 0 and the storey keeps its own.
    if (!m_countingPass && tallest > 0.0f && m_noLevels)
        if (CBuilding* target = building())
            if (CBuildingStorey* first = target->findStorey(0))
                first->_setHeight(tallest);
    return !isCancelled();
}

// Sets the materials of both sides, then the plan pattern, then bends the wall if it has an arc
// extent in radians. The return value is true on every path; what the caller must look at is
// replaced, which tells whether the arc edit has taken over the wall.
bool CSweetHome3DImporter::parseWallSettings(const TiXmlElement* element, const CObjPointer<CWall>& wall,
                                             bool& replaced, float arcExtent) {
    replaced = false;
    const char* colours[] = {"leftSideColor", "rightSideColor"};
    const char* shininesses[] = {"leftSideShininess", "rightSideShininess"};
    const char* textures[] = {"leftSideTexture", "rightSideTexture"};
    // Side 0 is the left and side 1 the right; the same index picks the attribute names above and
    // the virtual side of the wall below.
    for (unsigned side = 0; side < 2; ++side) {
        SweetMaterialInfo info;
        info.hasColor = true;
        info.color = Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f);
        parseColorFromXmlString(text(element, colours[side]), info.color);
        double shininess = 0.0;
        // A shininess that is absent or unusable leaves hasShininess unset, and the side still
        // gets its colour and texture.
        if (number(element, shininesses[side], shininess) == Read::Ok) {
            info.hasShininess = true;
            info.shininess = float(shininess);
        }
        parseTextureInfo(element, info, textures[side]);
        CBaseImporter::BaseTexturedMaterialInfo record = freshMaterialRecord();
        updateBaseMaterialBySweetMaterial(record, info);
        std::string name;
        getQLMaterialForBaseMaterialInfo(record, name);
        // The side keeps the slot it has now whatever rooms later come to face it.
        wall->setAutomaticSide(side, false, wall->getRoomHint(side) == 0);
        // Materials are stored by real slot, not by side number, so the side is translated first.
        // This follows setAutomaticSide, which settles what slot the side uses.
        const unsigned slot = wall->getRealMaterialIndexFromVirtual(side);
        if (!name.empty()) {
            wall->setMaterialNameAt(slot, name);
            // The size applies to textures with a real extent; a zero or negative width or height
            // leaves the slot's size as it was.
            if (info.hasTexture && info.textureWidth > 0.0f && info.textureHeight > 0.0f)
                wall->setMaterialSize(slot, Ogre::Vector2(info.textureWidth, info.textureHeight));
        }
    }
    applyPattern(wall.get(), text(element, "pattern"));
    // No arc, or one of a full turn or more, leaves the wall straight. replaced is still false
    // here, so the caller adds the wall itself.
    if (arcExtent == 0.0f || !std::isfinite(arcExtent) || std::fabs(arcExtent) >= float(2.0 * M_PI))
        return true;
    CSpatialStructure* owner = wall->getParent();
    CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    // The arc edit works on the current structure's walls.
    if (owner && owner != current)
        m_project->setCurrentSpatialStructure(owner);
    // Holds the wall alone for an arc up to a half turn, or its two halves for a larger one.
    std::vector<CObjPointer<CWall>> pieces{wall};
    float extent = arcExtent;
    if (std::fabs(arcExtent) > float(M_PI)) {
        // One arc turns by at most a half turn: the wall is cut at the arc's middle first.
        const CXPoint start = wall->getXYHandleLocation(0), end = wall->getXYHandleLocation(2);
        // Half the chord from start to end. Both points are read before the wall's end is moved
        // below, since the second half still needs the old end.
        const float half = 0.5f * float(std::hypot(end.x - start.x, end.y - start.y));
        // The height of an arc over its chord is half the chord times the tangent of a quarter of
        // its angle, and the sign picks the side. For a chord of 2 and an extent of 3π/2, half is
        // 1 and the rise is tan(67.5°), about 2.41.
        const float rise = half * std::tan(std::fabs(arcExtent) / 4.0f) * (arcExtent > 0.0f ? 1.0f : -1.0f);
        // The middle is given in the wall's own axes, half the chord along it and the rise across
        // it, then turned into plan coordinates. The placement must still be that of the uncut
        // wall.
        const Ogre::Vector3 middle = wall->getPlacement().LVtoGV(Ogre::Vector3(half, rise, 0.0f));
        wall->moveXYControlTo(2, CXPoint(middle.x, middle.y), false);
        CObjPointer<CWall> second = CWall::createWallFromMaster(wall, owner, Ogre::Vector3(middle.x, middle.y, 0.0f));
        if (second) {
            // The first half now runs from the start to the middle, and this one from the middle
            // to the saved end, so the two meet on the arc.
            second->moveXYControlTo(2, end, false);
            pieces.push_back(second);
        }
        // Each half turns by half the angle, with its sign kept. As the whole is below a full
        // turn, each half is below a half turn: 3π/2 gives 3π/4 each.
        extent = arcExtent / 2.0f;
    }
    for (const CObjPointer<CWall>& piece : pieces)
        ArcWallModificator::createArcWallFromWall(m_project, piece, extent, 0.0075f);
    // Puts back the structure that was current before the arc edit, so the rest of the import does
    // not run on this wall's storey by accident.
    if (owner && owner != current && current)
        m_project->setCurrentSpatialStructure(current);
    replaced = true;
    return true;
}

// Makes two slabs per room, a floor and a ceiling, from one outline. The name and area caption
// goes on the floor alone.
bool CSweetHome3DImporter::parseRooms(const TiXmlElement* root) {
    const bool automatic = m_project->getUseAutoRepresentations() != 0;
    for (const TiXmlElement* element = root->FirstChildElement("room"); element;
         element = element->NextSiblingElement("room")) {
        if (needCancelForNewStep())
            return false;
        if (m_countingPass)
            continue;
        CSpatialStructure* owner = getOwnerByLevelID(text(element, "level"));
        if (!owner)
            continue;
        const std::string name = text(element, "name");
        const bool areaVisible = flag(element, "areaVisible", false);
        const bool floorVisible = flag(element, "floorVisible", true);
        const bool ceilingVisible = flag(element, "ceilingVisible", true);
        float offsetX = 0.0f, offsetY = 0.0f;
        // A missing offset means 0, which centres the caption; an unusable one drops the room.
        if (length(element, "areaXOffset", m_unitScale, offsetX) == Read::Bad ||
            length(element, "areaYOffset", m_unitScale, offsetY) == Read::Bad)
            continue;
        // Mirrored like the y of the corners, so the caption moves the same way relative to the
        // outline as in the file.
        offsetY = -offsetY;
        auto path = std::make_shared<CXBezierPath>();
        CXPoint point(0, 0);
        bool anyPoint = false, badPoint = false;
        for (const TiXmlElement* corner = element->FirstChildElement("point"); corner;
             corner = corner->NextSiblingElement("point")) {
            // A coordinate missing from a corner is taken from the corner before it, or is 0 for
            // the first; the minus undoes the mirroring of the stored point. At a scale of 0.01,
            // the corner 100, 200 is stored as 1, -2, and a next corner with only x 300 becomes 3,
            // -2.
            float x = point.x, y = -point.y;
            if (length(corner, "x", m_unitScale, x) == Read::Bad || length(corner, "y", m_unitScale, y) == Read::Bad) {
                // One unusable corner drops the whole room, as leaving it out would change the
                // outline.
                badPoint = true;
                break;
            }
            point = CXPoint(x, -y);
            if (anyPoint)
                path->lineToPoint(point);
            else
                path->moveToPoint(point);
            anyPoint = true;
        }
        if (!anyPoint || badPoint)
            continue;
        path->closePath();
        // Both slabs are created before either is added, so a failure of one cannot leave half a
        // room in the project.
        CObjPointer<CRoomSlab> floor =
            CRoomSlab::createEmptySlab(owner, ERST_Floor, m_planScale, Ogre::Vector3::ZERO, automatic);
        CObjPointer<CRoomSlab> ceiling =
            CRoomSlab::createEmptySlab(owner, ERST_Ceiling, m_planScale, Ogre::Vector3::ZERO, automatic);
        if (!floor || !ceiling)
            continue;
        parseRoomMaterials(element, floor, ceiling);
        CCommands* commands = m_project->getCommands(true);
        floor->rebuildShapeFromGShape(path);
        floor->setVisible(floorVisible);
        if (!name.empty()) {
            if (CXText* caption = floor->getText()) {
                const CXTextAttributes* style = m_project->getCaptionAttributes(ECI_RoomSlab);
                // The caption style of the project is used when there is one, plain default
                // attributes otherwise.
                caption->setAttributedString(CXAttributedString(name, style ? *style : CXTextAttributes()));
                floor->onTextChanged();
            }
        }
        // Two bits: 1 shows the area and 2 the name, so a named room with its area visible gets 3
        // and an unnamed one without it gets 0.
        floor->setLabelMode((areaVisible ? 1 : 0) + (name.empty() ? 0 : 2));
        commands->addProductToSpatialStructure(floor.get(), owner, false);
        floor->updateCaptionLocation();
        const CXRect bound = floor->getLocal2DBound(PLAN_VIEW);
        // The offsets count from the centre of the floor's bounding box in its own axes. With the
        // box starting at x 1, a width of 4 and an offset of 0.5, the caption lands at local x
        // 3.5, which is then turned into plan coordinates.
        const Ogre::Vector3 caption = floor->getPlacement().LVtoGV(
            Ogre::Vector3(float(bound.origin.x + bound.size.width / 2.0f + offsetX),
                          float(bound.origin.y + bound.size.height / 2.0f + offsetY), 0.0f));
        // Control 9 moves the caption. It comes after updateCaptionLocation so that the place from
        // the file is the one that remains.
        floor->moveXYControlTo(9, CXPoint(caption.x, caption.y), nullptr);
        ceiling->rebuildShapeFromGShape(path);
        ceiling->setVisible(ceilingVisible);
        commands->addProductToSpatialStructure(ceiling.get(), owner, false);
    }
    return !isCancelled();
}

// Handles floor and ceiling through one table, whose rows differ in attribute names and in the
// starting colour: white for the floor, a light grey for the ceiling.
bool CSweetHome3DImporter::parseRoomMaterials(const TiXmlElement* room, const CObjPointer<CRoomSlab>& floor,
                                              const CObjPointer<CRoomSlab>& ceiling) {
    const struct {
        CRoomSlab* slab;
        const char* colour;
        const char* shininess;
        const char* texture;
        Ogre::ColourValue fallback;
    } surfaces[] = {
        {floor.get(), "floorColor", "floorShininess", "floorTexture", Ogre::ColourValue(1, 1, 1, 1)},
        {ceiling.get(), "ceilingColor", "ceilingShininess", "ceilingTexture", Ogre::ColourValue(0.7f, 0.7f, 0.7f, 1)},
    };
    for (const auto& surface : surfaces) {
        SweetMaterialInfo info;
        info.hasColor = true;
        info.color = surface.fallback;
        parseColorFromXmlString(text(room, surface.colour), info.color);
        double shininess = 0.0;
        if (number(room, surface.shininess, shininess) == Read::Ok) {
            info.hasShininess = true;
            info.shininess = float(shininess);
        }
        parseTextureInfo(room, info, surface.texture);
        CBaseImporter::BaseTexturedMaterialInfo record = freshMaterialRecord();
        updateBaseMaterialBySweetMaterial(record, info);
        std::string name;
        // If no material could be made, the slab keeps the one it was created with, and the loop
        // goes on to the other surface.
        if (getQLMaterialForBaseMaterialInfo(record, name) && !name.empty() && surface.slab) {
            surface.slab->setMaterialNameAt(0, name);
            if (info.hasTexture && info.textureWidth > 0.0f && info.textureHeight > 0.0f)
                surface.slab->setMaterialSize(0, Ogre::Vector2(info.textureWidth, info.textureHeight));
        }
    }
    return true;
}

bool CSweetHome3DImporter::parseDimensionLines(const TiXmlElement* root) {
    for (const TiXmlElement* element = root->FirstChildElement("dimensionLine"); element;
         element = element->NextSiblingElement("dimensionLine")) {
        if (needCancelForNewStep())
            return false;
        if (m_countingPass)
            continue;
        CSpatialStructure* owner = getOwnerByLevelID(text(element, "level"));
        float xStart = 0, yStart = 0, xEnd = 0, yEnd = 0, offset = 0;
        // All five numbers are required, the offset included; unlike a wall's thickness it has no
        // default to fall back on.
        if (!owner || length(element, "xStart", m_unitScale, xStart) != Read::Ok ||
            length(element, "yStart", m_unitScale, yStart) != Read::Ok ||
            length(element, "xEnd", m_unitScale, xEnd) != Read::Ok ||
            length(element, "yEnd", m_unitScale, yEnd) != Read::Ok ||
            length(element, "offset", m_unitScale, offset) != Read::Ok)
            continue;
        CObjPointer<CMeasurement> measurement =
            CMeasurement::createEmptyMeasurement(owner, CXPoint(xStart, -yStart), m_planScale, PLAN_VIEW);
        if (!measurement)
            continue;
        // The measurement is created at its start point; control 1 is the far end.
        measurement->moveXYControlTo(1, CXPoint(xEnd, -yEnd), nullptr);
        // Mirroring y swaps the two sides of a line, so the offset changes its sign to keep the
        // dimension on the side it has in the file.
        measurement->setDistToLine(-offset);
        m_project->getCommands(true)->addProductToSpatialStructure(measurement.get(), owner, false);
    }
    return !isCancelled();
}

// Overlays the textStyle element on attributes the caller has already filled: whatever the element
// does not mention keeps its value. The indents are cleared even when there is no style at all.
void CSweetHome3DImporter::parseTextStyle(const TiXmlElement* element, CXTextAttributes& attributes, float planScale) {
    attributes.setFirstLineHeadIndent(0.0f);
    attributes.setHeadIndent(0.0f);
    const TiXmlElement* style = element ? element->FirstChildElement("textStyle") : nullptr;
    if (!style)
        return;
    const std::string font = text(style, "fontName");
    if (!font.empty())
        attributes.setFontFamily(font);
    double size = 0.0;
    // Size in centimetres times the plan scale, turned into points at 72 per 2.54 cm and rounded.
    // A size of 18 at a scale of 0.02 is 0.36 cm, about 10.2 points, so 10. A missing or unusable
    // size keeps the current one.
    if (number(style, "fontSize", size, 1e6) == Read::Ok)
        attributes.setFontSize(float(int(size * planScale * 72.0 / 2.54 + 0.5)));
    // An absent attribute leaves the effect as it is, while one that reads false switches it off;
    // flag alone could not tell the two apart.
    if (has(style, "bold"))
        attributes.setTextFormatEffect(CXTextAttributes::ETFE_Bold, flag(style, "bold", false));
    if (has(style, "italic"))
        attributes.setTextFormatEffect(CXTextAttributes::ETFE_Italic, flag(style, "italic", false));
}

bool CSweetHome3DImporter::parseLabels(const TiXmlElement* root) {
    for (const TiXmlElement* element = root->FirstChildElement("label"); element;
         element = element->NextSiblingElement("label")) {
        if (needCancelForNewStep())
            return false;
        if (m_countingPass)
            continue;
        CSpatialStructure* owner = getOwnerByLevelID(text(element, "level"));
        const TiXmlElement* textElement = element->FirstChildElement("text");
        const char* label = textElement ? textElement->GetText() : nullptr;
        float x = 0.0f, y = 0.0f;
        // A label without text, or with empty text, makes no product, and neither does one that
        // lacks a coordinate.
        if (!owner || !label || !*label || length(element, "x", m_unitScale, x) != Read::Ok ||
            length(element, "y", m_unitScale, y) != Read::Ok)
            continue;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        if (!extractElementOrientation(element, orientation))
            continue;
        CObjPointer<CText> product = CText::createEmptyText(owner, CXPoint(x, -y), m_planScale);
        if (!product)
            continue;
        // Starts from the text's own defaults; the colour and then the style replace only what the
        // file gives.
        CXTextAttributes attributes = product->getDefTextAttributes();
        Ogre::ColourValue colour;
        if (parseColorFromXmlString(text(element, "color"), colour))
            attributes.setColor(CXColor(colour.r, colour.g, colour.b, colour.a));
        parseTextStyle(element, attributes, m_planScale);
        if (CXText* content = product->getText()) {
            content->setAttributedString(CXAttributedString(label, attributes));
            // The layout has to be worked out with the new string before its size is read, as the
            // container is then fitted to that size.
            content->ensureLayoutValid();
            content->setTextContainerSize(content->getLayoutSize());
        }
        product->onTextChanged();
        m_project->getCommands(true)->addProductToSpatialStructure(product.get(), owner, false);
        // Set after the text has been added. Without an angle in the file the direction the text
        // already has is kept, and the scale is kept in both cases.
        product->setPlacementData(CPlacement(Ogre::Vector3(x, -y, 0.0f),
                                             has(element, "angle") ? orientation : product->getDirection(),
                                             product->getScale()));
    }
    return !isCancelled();
}

// Gives the slab above each storey the material of an outer wall side of that storey. Storeys
// without such a slab, or without a named material, are left as they are.
void CSweetHome3DImporter::updateStoreySlabsMaterials() {
    CBuilding* target = building();
    if (!target)
        return;
    for (const auto& product : target->getProducts()) {
        if (!product || !product->isKindOf(ECI_BuildingStorey))
            continue;
        auto* storey = static_cast<CBuildingStorey*>(product.get());
        CBuildingSlab* slab = target->findSlabAboveStorey(storey);
        if (!slab)
            continue;
        CTextureTransform transform;
        transform.m_tileSizeU = transform.m_tileSizeV = 0.01f;
        const std::string name = getMaterialForStoreySlab(storey, transform);
        if (name.empty())
            continue;
        // Name and transform go to the same slot, so the slab shows the wall's material with the
        // wall's own tiling.
        slab->setMaterialNameAt(1, name);
        slab->setMaterialTransform(1, transform);
    }
}

// Returns the material name of the first wall in product order that has a side facing no room, and
// fills transform from the same slot. If there is no such wall, the name is empty and transform is
// untouched.
std::string CSweetHome3DImporter::getMaterialForStoreySlab(CBuildingStorey* storey,
                                                           CTextureTransform& transform) const {
    for (const auto& product : storey->getProducts()) {
        if (!product || !product->isKindOf(ECI_Wall))
            continue;
        auto* wall = static_cast<CWall*>(product.get());
        int side = -1;
        // A room hint of 0 means no room on that side. Side 0 wins when both sides are free, and a
        // wall between two rooms is passed over.
        if (wall->getRoomHint(0) == 0)
            side = 0;
        else if (wall->getRoomHint(1) == 0)
            side = 1;
        if (side < 0)
            continue;
        const unsigned slot = wall->getRealMaterialIndexFromVirtual(unsigned(side));
        transform = wall->getMaterialTransform(slot);
        // The search ends at the first wall with an outer side even if its material name is empty,
        // which the caller treats as nothing found.
        return wall->getMaterialNameAt(slot);
    }
    return std::string();
}

} // namespace zelkcore

// The building element's part of a product record: the material contour, and the hatch of older
// documents that kept it on the element instead of the plan's drawing settings.

#include "Core/Model/Elements/CBuildingElement.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CPanel.h"

namespace zelkcore {

namespace {

// Older pattern names and the patterns that replaced them; the first matching row wins.
// clang-format off
const char* const kHatchRenames[][2] = {
    {"12x12til", "AR-TILE01"}, {"24x24til", "AR-TILE01"}, {"24x48til", "AR-BRSTD"}, {"48x24til", "SBBRICKS"},
    {"4x4til", "AR-TILE01"}, {"8x8til", "AR-TILE01"}, {"angle", "ANGLE"}, {"ansi31", "ANSI31"},
    {"ansi32", "ANSI32"}, {"ansi33", "ANSI33"}, {"ansi34", "ANSI34"}, {"ansi35", "ANSI35"}, {"ansi36", "ANSI36"},
    {"ansi37", "ANSI37"}, {"ansi38", "ANSI38"}, {"board-w", "BOARDW"}, {"board-wn", "BOARDWN"}, {"board", "BOARD"},
    {"box", "BOX"}, {"br-bsk-s", "AR-BRELM"}, {"br-fb-c", "AR-BRELM"}, {"br-fb-s", "AR-BRELM"},
    {"br-parqc", "CYRAMIC"}, {"br-parqs", "AR-TILE1"}, {"br-rb-c", "AR-B816C"}, {"br-rb-s", "AR-BRSTD"},
    {"br-sb-c", "GRATE"}, {"br-sb-s", "GRATE"}, {"br-stne", "BRSTONE"}, {"brass", "BRASS"}, {"cement", "CONCCN"},
    {"clay", "CLAY"}, {"cmu-8x8", "AR-B88"}, {"cmu-pl-c", "AR-B816C"}, {"cmu-pl-s", "AR-B816"},
    {"cmu-pl-s", "BRICK"}, {"cmu-rf-c", "AR-BRELM"}, {"cmu-rf-s", "AR-BRELM"}, {"cmu-sp-c", "AR-BRELM"},
    {"cmu-sp-s", "MSBLOCKS"}, {"concret1", "CONCRET1"}, {"concret2", "CONCRET1"}, {"concret3", "CONC"},
    {"concret4", "AR-CONC"}, {"cork", "CORK"}, {"cross", "CROSS"}, {"dash", "DASH"}, {"diamonds", "DIAMONDS"},
    {"dolmit", "DOLMIT"}, {"dots", "DOTS"}, {"earth-1", "EARTH"}, {"escher", "ESCHER"}, {"escher", "ESCHER"},
    {"escher2", "ESCHER"}, {"flex", "FLEX"}, {"glass", "GOST_GLASS"}, {"glulam", "GLB"}, {"grass", "GRASS"},
    {"grate", "GRATE"}, {"hex", "HEX"}, {"honey", "HONEY"}, {"hound", "HOUND"}, {"insul", "INSUL"},
    {"mudst", "MUDST"}, {"net", "NET"}, {"net3", "NET3"}, {"paver-1", "DELTA"}, {"paver-2", "FINETTA"},
    {"plast", "PLAST"}, {"roof", "AR-RROOF"}, {"sacncr", "SACNCR"}, {"screen-1", "CHKDS"}, {"screen-2", "VASTRAP"},
    {"shakes-1", "AR-RSHKE"}, {"shakes-2", "AR-RSHKE"}, {"shingle", "SHINGLE1"}, {"spnroof1", "SPANISH3"},
    {"spnroof2", "SPANISH3"}, {"square", "SQUARE"}, {"stars", "STARS"}, {"steel", "STEEL"}, {"stipple", "DOTS"},
    {"swamp", "SWAMP"}, {"thread-1", "TRANS"}, {"thread-2", "TRANS"}, {"tile-1", "PATIO1"}, {"tile-2", "PATIO1"},
    {"tile-3", "OCTAGON"}, {"tile-4", "CTYSQMK1"}, {"tile-5", "CTYSQMK2"}, {"tile-6", "AR-PARQ1"},
    {"treang", "TRIANG"}, {"waffle", "WAFFLE"}, {"zigzag", "ZIGZAG"},
};
// clang-format on

std::string renamedHatchPattern(const std::string& name) {
    for (const auto& row : kHatchRenames)
        if (name == row[0])
            return row[1];
    return name;
}

} // namespace

void CBuildingElement::serialize(CRootSerializer& serializer) {
    CElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_materialContour, m_materialContour);
        return;
    }
    std::shared_ptr<CXBezierPath> contour;
    if (serializer.loadValue(key_materialContour, contour) && contour)
        setMaterialContour(contour);

    const uint32_t version = serializer.getSerializeVersion();
    std::string pattern;
    serializer.loadValue(key_imagePatternFillName, pattern);
    if (version <= 231)
        pattern = renamedHatchPattern(pattern);
    CXColor tint = CXColor::darkGrayColor();
    if (serializer.loadValue(key_fill2DImageTintColor, tint) && version <= 231) {
        // Older documents stored the tint with its opacity separate from the colour.
        const float a = tint.getAlpha();
        tint = CXColor(tint.getRed() * a, tint.getGreen() * a, tint.getBlue() * a, 1.0f);
    }
    if (version <= 229 && !pattern.empty() && tint.getAlpha() == 0.0f)
        tint = CXColor::darkGrayColor();
    if (version > 239)
        return;
    CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return;
    CDrawingInfo* info = plan->getFirstDrawingInfo();
    if (!info)
        return;
    if (pattern.empty()) {
        info->m_flags &= ~CDrawingInfo::kHatch;
        return;
    }
    info->m_flags |= CDrawingInfo::kHatch;
    info->m_hatchPattern = pattern;
    info->m_hatchColor = tint;
}

void CBuildingElement::serializePanelReferences(CRootSerializer& serializer, std::vector<CObjPointer<CPanel>>& panels) {
    if (!serializer.isReading()) {
        unsigned count = 0;
        for (const CObjPointer<CPanel>& panel : panels)
            if (panel)
                ++count;
        if (count == 0 || !serializer.beginGroup(key_openings, count + 1))
            return;
        serializer.storeValue(serializer.wkey2str(WKK_Count), count);
        unsigned written = 0;
        for (const CObjPointer<CPanel>& panel : panels)
            if (panel)
                serializer.storeValue(serializer.ikey2str(int(written++)), panel->getGUID());
        serializer.endGroup(key_openings);
        return;
    }
    if (!serializer.beginGroup(key_openings, 0))
        return;
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        _GUID guid;
        if (!serializer.loadValue(serializer.ikey2str(int(i)), guid))
            continue;
        panels.emplace_back();
        serializer.addPanelReference(IfcGloballyUniqueId(guid), panels, panels.size() - 1, this);
    }
    serializer.endGroup(key_openings);
}

} // namespace zelkcore

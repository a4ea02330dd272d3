#include "Core/Model/Elements/CBuildingElement.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Materials/CMaterialContourAction.h"
#include "Core/Materials/CMaterialContourSubsets.h"

#include <algorithm>

namespace zelkcore {

bool CBuildingElement::isMaterialContourInvalid() const {
    return m_materialContourInvalid || hasStateFlags(SF_MaterialContourToRebuild) ||
           (hasStateFlags(SF_3DRepresentationInvalid) && m_materialContour && !m_materialContour->isEmpty());
}

void CBuildingElement::setMaterialContourInvalid(bool invalid) {
    m_materialContourInvalid = invalid;
    if (!invalid)
        clearStateFlags(SF_MaterialContourToRebuild);
}

void CBuildingElement::flipMaterialContour(EAxesCombination axes) {
    if (!m_materialContour || m_materialContour->isEmpty() || (axes != EAC_Width && axes != EAC_Depth))
        return;
    const auto [front, back] = CMaterialContourSubsets::getFrontBackOffset(this);
    if (front < 0 || back < 0)
        return;

    // The mirror goes into a copy: whoever else holds the current path keeps it as it was.
    auto mirrored = std::make_shared<CXBezierPath>(*m_materialContour);
    const CXRect bounds = mirrored->getBounds();
    if (axes == EAC_Width)
        mirrored->transformUsingAffineTransform(
            CXAffineTransformStruct(-1.0f, 0.0f, 0.0f, 1.0f, 2.0f * bounds.origin.x + bounds.size.width, 0.0f));
    else
        mirrored->transformUsingAffineTransform(
            CXAffineTransformStruct(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 2.0f * bounds.origin.y + bounds.size.height));

    // A mirror turns every loop the other way round; reversing the runs and their points turns it
    // back, and the run order then needs the slot order reversed with it.
    CMaterialContourSubsets runs(mirrored.get());
    std::vector<MaterialContourSubset>& subsets = runs.getSubsets();
    std::shared_ptr<CXBezierPath> rebuilt;
    if (!subsets.empty()) {
        for (MaterialContourSubset& run : subsets)
            std::reverse(run.m_points.begin(), run.m_points.end());
        std::reverse(subsets.begin(), subsets.end());
        rebuilt = CMaterialContourAction::createMaterialContour(subsets);
    }
    if (!rebuilt) {
        // Runs that cannot be read are not reordered; mirrored as they are, each still meets its
        // own slot, so the contour follows the element and the slots stay.
        setMaterialContour(mirrored);
        return;
    }
    setMaterialContour(rebuilt);

    const int64_t end = int64_t(m_materialNames.size()) - back;
    if (int64_t(front) >= end)
        return;
    if (m_materialTransforms.size() < size_t(end))
        m_materialTransforms.resize(size_t(end), CTextureTransform::getDefault());
    std::reverse(m_materialNames.begin() + front, m_materialNames.begin() + end);
    std::reverse(m_materialTransforms.begin() + front, m_materialTransforms.begin() + end);
}

} // namespace zelkcore

/*
 * Keeps the header values of a pattern as given; the line families are added afterwards through
 * addLine.
 */
#include "Core/Materials/AutoCadHatchPattern.h"

namespace zelkcore {

AutoCadHatchPattern::AutoCadHatchPattern(const std::string& name, const std::string& description, float scale,
                                         bool isModel)
    : m_name(name), m_description(description), m_scale(scale), m_isModel(isModel) {}

AutoCadHatchPattern::~AutoCadHatchPattern() = default;

} // namespace zelkcore

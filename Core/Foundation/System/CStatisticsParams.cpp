#include "Core/Foundation/System/CStatisticsParams.h"

namespace zelkcore {

void CStatisticsParams::addParameter(const std::string&, const std::string&) {}

void CStatisticsParams::collectParametersFromProject(const CProject*) {}

void CStatisticsParams::collectParametersFrom2DTool(int) {}

void CStatisticsParams::collectParametersFrom3DTool(int) {}

std::string CStatisticsParams::convertResolutionToParamValue(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace zelkcore

#pragma once

#include <cstddef>
#include <string>

namespace zelkcore {

class CProject;

// The parameters of one usage event. This system keeps none of them: nothing about the user's
// documents or tools leaves the event's name.
class CStatisticsParams {
public:
    void addParameter(const std::string& name, const std::string& value);
    size_t getParamsCount() const { return 0; }
    void collectParametersFromProject(const CProject* project);
    void collectParametersFrom2DTool(int tool);
    void collectParametersFrom3DTool(int tool);
    // "width x height".
    static std::string convertResolutionToParamValue(int width, int height);
};

} // namespace zelkcore

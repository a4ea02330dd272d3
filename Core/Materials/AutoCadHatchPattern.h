#pragma once

#include <string>
#include <vector>

namespace zelkcore {

// One hatch pattern as ".pat" files define it: families of parallel, possibly dashed lines, all
// lengths in pattern units.
class AutoCadHatchPattern {
public:
    // One family of parallel lines.
    struct Line {
        // Direction of the lines, in degrees.
        float m_angle = 0.0f;
        // A point the first line passes through.
        float m_originX = 0.0f;
        float m_originY = 0.0f;
        // From one line to the next: the shift along the line and the distance across it.
        float m_deltaX = 0.0f;
        float m_deltaY = 0.0f;
        float m_dashOffset = 0.0f;
        // Pairs of drawn and gap lengths, starting with a drawn one; empty for a continuous line.
        std::vector<float> m_dashes;
    };

    AutoCadHatchPattern(const std::string& name, const std::string& description, float scale, bool isModel);
    virtual ~AutoCadHatchPattern();

    void addLine(const Line& line) { m_lines.push_back(line); }

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    float getScale() const { return m_scale; }
    // True when the pattern units are model units rather than inches on paper.
    bool isModel() const { return m_isModel; }
    const std::vector<Line>& getLines() const { return m_lines; }

private:
    std::string m_name;
    std::string m_description;
    float m_scale = 1.0f;
    bool m_isModel = false;
    std::vector<Line> m_lines;
};

} // namespace zelkcore

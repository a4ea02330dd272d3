#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class AutoCadHatchPattern;

// The hatch patterns that plan and elevation drawings fill shapes with, kept sorted by name.
class CHatchPatternManager {
public:
    using Patterns = std::vector<std::shared_ptr<AutoCadHatchPattern>>;

    CHatchPatternManager();
    CHatchPatternManager(const CHatchPatternManager&) = delete;
    CHatchPatternManager& operator=(const CHatchPatternManager&) = delete;
    ~CHatchPatternManager();

    // Loads the hatch patterns found in the resource roots. Nothing reads pattern files yet, so the
    // list stays empty and every lookup answers none until patterns are given to it.
    void init();

    // The manager of the global environment; where no environment runs (tests, tools), one
    // standing in for it for the whole process.
    static CHatchPatternManager* getManager();

    // Replaces the patterns, sorting them by name; null entries are dropped.
    void setHatchPatterns(Patterns patterns);
    const Patterns& getHatchPatterns() const { return m_patterns; }
    // The first pattern with exactly that name, or null.
    std::shared_ptr<AutoCadHatchPattern> getHatchPattern(const std::string& name) const;

private:
    Patterns m_patterns;
};

} // namespace zelkcore

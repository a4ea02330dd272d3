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

    // Loads the patterns of every resource root once, at start-up.
    void init();

    // The manager of the global environment; where no environment runs (tests, tools), one
    // standing in for it for the whole process.
    static CHatchPatternManager* getManager();

    // The ".pat" files in "Images/HatchPatterns" of every resource root, in the roots' order, then
    // the whole list sorted by name. True when at least one pattern was loaded.
    static bool loadHatchPatterns(Patterns& patterns);
    // Every ".pat" file (any case) below the folder; true when the folder added patterns.
    static bool loadHatchPatternsFromDir(const std::string& folder, Patterns& patterns);
    // All of the file's patterns or, when the file cannot be read whole, none of them; true when
    // it added at least one.
    static bool loadHatchPatternsFromFile(const std::string& path, Patterns& patterns);

    // Replaces the patterns, sorting them by name; null entries are dropped.
    void setHatchPatterns(Patterns patterns);
    const Patterns& getHatchPatterns() const { return m_patterns; }
    // The index of the first pattern with exactly that name, or -1.
    int getHatchPatternIndex(const std::string& name) const;
    // Empty for an index out of range.
    std::string getHatchPatternName(int index) const;
    std::shared_ptr<AutoCadHatchPattern> getHatchPattern(int index) const;
    // The first pattern with exactly that name, or null.
    std::shared_ptr<AutoCadHatchPattern> getHatchPattern(const std::string& name) const;

private:
    Patterns m_patterns;
};

} // namespace zelkcore

#include "Core/Materials/CHatchPatternManager.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Materials/AutoCadHatchPattern.h"

#include <algorithm>

namespace zelkcore {

namespace {

// Byte-wise, a name that is a prefix of another first: the order std::string compares in.
bool patternSortPred(const std::shared_ptr<AutoCadHatchPattern>& a, const std::shared_ptr<AutoCadHatchPattern>& b) {
    return a->getName() < b->getName();
}

bool patternLowBoundPred(const std::shared_ptr<AutoCadHatchPattern>& pattern, const std::string& name) {
    return pattern->getName() < name;
}

} // namespace

CHatchPatternManager::CHatchPatternManager() = default;
CHatchPatternManager::~CHatchPatternManager() = default;

void CHatchPatternManager::init() {}

CHatchPatternManager* CHatchPatternManager::getManager() {
    if (const CGlobals* globals = CGlobals::getSingleton())
        if (CHatchPatternManager* manager = globals->getHatchPatternManager())
            return manager;
    static CHatchPatternManager standIn;
    return &standIn;
}

void CHatchPatternManager::setHatchPatterns(Patterns patterns) {
    std::erase_if(patterns, [](const std::shared_ptr<AutoCadHatchPattern>& p) { return !p; });
    std::stable_sort(patterns.begin(), patterns.end(), patternSortPred);
    m_patterns = std::move(patterns);
}

std::shared_ptr<AutoCadHatchPattern> CHatchPatternManager::getHatchPattern(const std::string& name) const {
    const auto it = std::lower_bound(m_patterns.begin(), m_patterns.end(), name, patternLowBoundPred);
    if (it == m_patterns.end() || (*it)->getName() != name)
        return nullptr;
    return *it;
}

} // namespace zelkcore

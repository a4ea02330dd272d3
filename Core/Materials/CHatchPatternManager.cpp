/*
 * Collects hatch patterns from the "pat" files below the resource roots into one list and looks
 * them up by position or by name. Loading runs from roots to folders to files, each stage
 * appending to the same list, which is sorted once at the end. Lookup by name is a binary search,
 * so the list must be in the order of patternSortPred. An index is a position in the current list
 * and loses its meaning when init or setHatchPatterns replaces that list.
 */
#include "Core/Materials/CHatchPatternManager.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CAutoCadHatchPatternParser.h"

#include <algorithm>
#include <exception>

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

void CHatchPatternManager::init() {
    Patterns patterns;
    loadHatchPatterns(patterns);
    m_patterns = std::move(patterns);
}

// Without a globals object or a manager in it, callers all share one static instance, created on
// first need, so the result is never null.
CHatchPatternManager* CHatchPatternManager::getManager() {
    if (const CGlobals* globals = CGlobals::getSingleton())
        if (CHatchPatternManager* manager = globals->getHatchPatternManager())
            return manager;
    static CHatchPatternManager standIn;
    return &standIn;
}

bool CHatchPatternManager::loadHatchPatterns(Patterns& patterns) {
    try {
        // The load call stands left of "|| loaded" so that it still runs after an earlier root has
        // succeeded.
        bool loaded = false;
        if (const CGlobals* globals = CGlobals::getSingleton())
            for (const CGlobals::ResourceRoot& root : globals->getResourceRoots())
                if (!root.first.empty())
                    loaded = loadHatchPatternsFromDir(root.first + "/Images/HatchPatterns", patterns) || loaded;
        // Stability decides between equal names: if two roots both supply "X", the one from the
        // earlier root stays in front, and lookup by name finds that one.
        std::stable_sort(patterns.begin(), patterns.end(), patternSortPred);
        return loaded;
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
    } catch (...) {
        CXLogUnknownException(__FILE__, __LINE__);
    }
    return false;
}

bool CHatchPatternManager::loadHatchPatternsFromDir(const std::string& folder, Patterns& patterns) {
    if (!CXFileManager::directoryExistsAtPath(folder))
        return false;
    std::vector<std::string> files;
    CXFileManager::enumerateRecursivelyDirectoryAtPath(
        folder, [&](const std::string& path, int, bool&) {
            if (CXFileManager::hasPathExtension(path, "pat", true))
                files.push_back(path);
        });
    bool loaded = false;
    for (const std::string& file : files) {
        bool isDirectory = false;
        // A directory may carry the extension too; it is skipped here.
        if (CXFileManager::fileExistsAtPath(file, isDirectory) && !isDirectory)
            loaded = loadHatchPatternsFromFile(file, patterns) || loaded;
    }
    return loaded;
}

// Appends only after a successful parse. A file that parses but holds no pattern gives false
// without a log message.
bool CHatchPatternManager::loadHatchPatternsFromFile(const std::string& path, Patterns& patterns) {
    Patterns read;
    if (!CAutoCadHatchPatternParser::parseAutoCadPatFile(path, read)) {
        CXLogMessage(0, "Can't parse pattern file: %s", path.c_str());
        return false;
    }
    patterns.insert(patterns.end(), read.begin(), read.end());
    return !read.empty();
}

void CHatchPatternManager::setHatchPatterns(Patterns patterns) {
    // Null pointers must go before the sort, since the predicate dereferences both sides.
    std::erase_if(patterns, [](const std::shared_ptr<AutoCadHatchPattern>& p) { return !p; });
    std::stable_sort(patterns.begin(), patterns.end(), patternSortPred);
    m_patterns = std::move(patterns);
}

int CHatchPatternManager::getHatchPatternIndex(const std::string& name) const {
    // Yields the first name not below the one sought, hence the equality test: in "A", "C" a
    // search for "B" stops at 1 and returns -1.
    const auto it = std::lower_bound(m_patterns.begin(), m_patterns.end(), name, patternLowBoundPred);
    if (it == m_patterns.end() || (*it)->getName() != name)
        return -1;
    return int(it - m_patterns.begin());
}

std::string CHatchPatternManager::getHatchPatternName(int index) const {
    const std::shared_ptr<AutoCadHatchPattern> pattern = getHatchPattern(index);
    return pattern ? pattern->getName() : std::string();
}

// Null for an index out of range, including the -1 of a failed name lookup.
std::shared_ptr<AutoCadHatchPattern> CHatchPatternManager::getHatchPattern(int index) const {
    if (index < 0 || size_t(index) >= m_patterns.size())
        return nullptr;
    return m_patterns[size_t(index)];
}

std::shared_ptr<AutoCadHatchPattern> CHatchPatternManager::getHatchPattern(const std::string& name) const {
    return getHatchPattern(getHatchPatternIndex(name));
}

} // namespace zelkcore

#pragma once

#include <memory>
#include <string>

namespace zelkcore {

class CXData;

// The check a material script from outside the program's own content passes before the engine's
// script compiler sees it. The script is cut into tokens exactly as the engine's lexer cuts it,
// read as nothing but materials with their techniques, passes and texture units, and written out
// again from that reading, so that the compiler is handed only text whose every token the check
// has seen: no imports, no abstract objects, no objects left open, no variable that no enclosing
// block sets, no value a variable expands into that is more than plain words.
class CMaterialScriptCheck {
public:
    // The deepest block: material, technique, pass, texture unit.
    static constexpr unsigned kMaxDepth = 4;

    // The script as the check wrote it out again; null when it is refused, with the reason in
    // `why` when asked for.
    static std::shared_ptr<CXData> rewrittenScript(const CXData& script, std::string* why = nullptr);
    static std::shared_ptr<CXData> rewrittenScript(const char* text, size_t length, std::string* why = nullptr);
};

} // namespace zelkcore

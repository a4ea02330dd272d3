#include "Core/Linux/CGLStringFilter.h"

#include "Core/Foundation/System/CSettings.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstring>

namespace zelkcore {

namespace {

constexpr const char* kSeparators = " ,;\t\n";

bool isSeparator(char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; }

} // namespace

std::string CGLStringFilter::filterExtensions(const std::string& list, const std::string& disabled) {
    std::string result = list;
    size_t start = disabled.find_first_not_of(kSeparators);
    while (start != std::string::npos) {
        const size_t stop = disabled.find_first_of(kSeparators, start);
        const std::string name = disabled.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        start = disabled.find_first_not_of(kSeparators, stop == std::string::npos ? disabled.size() : stop);
        size_t at = 0;
        while ((at = result.find(name, at)) != std::string::npos) {
            const size_t end = at + name.size();
            const bool whole = (at == 0 || isSeparator(result[at - 1])) && (end == result.size() || isSeparator(result[end]));
            if (!whole) {
                ++at;
                continue;
            }
            // The name goes with the separator after it, or before it at the end of the list.
            if (end < result.size())
                result.erase(at, name.size() + 1);
            else if (at > 0)
                result.erase(--at, name.size() + 1);
            else
                result.erase(at, name.size());
        }
    }
    return result;
}

const char* CGLStringFilter::filterAnswer(unsigned name, const char* real) {
    switch (name) {
    case GL_VERSION:
        return real ? real : "1.5";
    case GL_VENDOR:
    case GL_RENDERER:
        return real ? real : "<null>";
    default:
        return real;
    }
}

} // namespace zelkcore

namespace {

using GetString = const GLubyte* (*)(GLenum);

GetString nextGetString() {
    static const GetString next = reinterpret_cast<GetString>(dlsym(RTLD_NEXT, "glGetString"));
    return next;
}

// Filtered once for the life of the process: the engine keeps pointers into it.
const char* s_glExt = nullptr;

} // namespace

const char* zelkcore::CGLStringFilter::getFilteredExtensions() { return s_glExt; }

extern "C" const GLubyte* glGetString(GLenum name) {
    const GetString next = nextGetString();
    const auto* real = next ? reinterpret_cast<const char*>(next(name)) : nullptr;
    if (name != GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(zelkcore::CGLStringFilter::filterAnswer(name, real));
    if (s_glExt)
        return reinterpret_cast<const GLubyte*>(s_glExt);
    const zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    if (!settings)
        return reinterpret_cast<const GLubyte*>(real);
    const std::string filtered = zelkcore::CGLStringFilter::filterExtensions(real ? real : "", settings->getDisabledGLExtensions());
    char* copy = new char[filtered.size() + 1];
    std::memcpy(copy, filtered.c_str(), filtered.size() + 1);
    s_glExt = copy;
    return reinterpret_cast<const GLubyte*>(s_glExt);
}

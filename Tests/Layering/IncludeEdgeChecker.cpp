#include "Tests/Layering/IncludeEdgeChecker.h"

#include <fstream>
#include <regex>

namespace quillotest {

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool isSourceFile(const fs::path& path) {
    static const std::vector<std::string> extensions = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".mm", ".inl"};
    const std::string extension = path.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Module folders and module headers (<QtCore/qstring.h>, <QtWidgets>), class headers
// (<QString>) and Qt's lower-case headers (<qstring.h>, <qpa/qplatformnativeinterface.h>).
// The lower-case form is what Qt names its headers; the compiler's <quadmath.h> is the one other
// header written so.
bool isQtHeader(const std::string& included) {
    static const std::regex qt(R"(^(Qt[A-Za-z0-9]*(/|$)|Q[A-Z][A-Za-z0-9]*$|qpa/|q[a-z0-9_]*\.h$))");
    return std::regex_search(included, qt) && included != "quadmath.h";
}

bool isX11Header(const std::string& included) {
    return startsWith(included, "X11/") || startsWith(included, "xcb/") || startsWith(included, "GL/glx") ||
           startsWith(included, "xkbcommon/xkbcommon-x11");
}

bool isCgalHeader(const std::string& included) { return startsWith(included, "CGAL/"); }

bool isAssimpHeader(const std::string& included) { return startsWith(included, "assimp/"); }

bool isColladaDomHeader(const std::string& included) {
    return included == "dae.h" || startsWith(included, "dae/") || startsWith(included, "dom/");
}

// The COLLADA plug-in, its tests, the writer of its test models and its fuzz target.
bool mayIncludeColladaDom(const std::string& relative) {
    return startsWith(relative, "Plugins/Collada/") || startsWith(relative, "Tests/Collada/") ||
           startsWith(relative, "Tests/Data/make_models/dae/") || startsWith(relative, "Tests/Fuzz/Dae");
}
bool isLib3dsHeader(const std::string& included) { return startsWith(included, "lib3ds/"); }

bool isClipperOrGluHeader(const std::string& included) {
    return startsWith(included, "polyclipping/") || included == "clipper.hpp" || included == "GL/glu.h";
}

// The tree path an include names: the path as written from the root (our includes are
// root-relative), or resolved against the including file's folder for relative ones.
std::string targetInTree(const fs::path& root, const fs::path& file, const std::string& included) {
    const fs::path besideFile = (file.parent_path() / included).lexically_normal();
    if (startsWith(included, "."))
        return besideFile.lexically_relative(root).generic_string();
    return fs::path(included).lexically_normal().generic_string();
}

} // namespace

std::vector<IncludeViolation> findIncludeViolations(const fs::path& root) {
    static const std::regex includeLine(R"(^\s*#\s*(?:include|import)\s*[<"]([^>"]+)[>"])");
    std::vector<IncludeViolation> violations;

    for (const char* top : {"Core", "UI", "Platform", "Plugins", "Tests", "bench"}) {
        const fs::path folder = root / top;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path()))
                continue;
            const std::string relative = entry.path().lexically_relative(root).generic_string();
            const bool inCore = startsWith(relative, "Core/");
            const bool inQtLayer = startsWith(relative, "Core/Qt/") || startsWith(relative, "UI/Qt/");
            const bool inLinuxLayer = startsWith(relative, "Core/Linux/");
            const bool inPlatform = startsWith(relative, "Platform/");

            std::ifstream in(entry.path());
            std::string text;
            unsigned lineNumber = 0;
            while (std::getline(in, text)) {
                ++lineNumber;
                std::smatch match;
                if (!std::regex_search(text, match, includeLine))
                    continue;
                const std::string included = match[1];
                const std::string target = targetInTree(root, entry.path(), included);
                auto report = [&](const std::string& rule) {
                    violations.push_back({relative, lineNumber, included, rule});
                };
                if (inCore && !inQtLayer && isQtHeader(included))
                    report("Qt belongs in Core/Qt and UI/Qt only");
                if (!inQtLayer && !inLinuxLayer && isX11Header(included) && (inCore || inPlatform))
                    report("X11, xcb and GLX belong in Core/Qt, Core/Linux and UI/Qt only");
                if (inCore && startsWith(target, "UI/"))
                    report("the core never includes the user interface");
                // The formats register themselves with the core; the core never reaches for them.
                if (inCore && startsWith(target, "Plugins/"))
                    report("the core never includes the import and export plug-ins");
                if (inPlatform && startsWith(target, "Core/"))
                    report("a Platform layer includes nothing of the core");
                if (isCgalHeader(included) && !startsWith(relative, "Platform/SolidKernel/"))
                    report("CGAL belongs in Platform/SolidKernel only");
                if (isClipperOrGluHeader(included) && !startsWith(relative, "Platform/PolygonClipper/"))
                    report("Clipper and GLU belong in Platform/PolygonClipper only");
                // The writers' tests read what they wrote back with other programs' readers.
                const bool readsBackExports = startsWith(relative, "Tests/Export/");
                if (isAssimpHeader(included) && !startsWith(relative, "Platform/FbxSdk/") && !readsBackExports)
                    report("assimp belongs in Platform/FbxSdk only");
                if (isColladaDomHeader(included) && !mayIncludeColladaDom(relative))
                    report("collada-dom belongs in Plugins/Collada only");
                // The 3D Studio library stays in its importer, beside which only that importer's
                // tests and the writer of their models reach for it.
                if (isLib3dsHeader(included) && !startsWith(relative, "Plugins/3ds/") &&
                    !startsWith(relative, "Tests/3ds/") && !startsWith(relative, "Tests/Data/make_models/3ds/") &&
                    !readsBackExports)
                    report("lib3ds belongs in Plugins/3ds only");
                // The controls are the toolkit every other room of the shell builds on.
                if (startsWith(relative, "UI/Qt/Controls/") && startsWith(target, "UI/Qt/") &&
                    !startsWith(target, "UI/Qt/Controls/"))
                    report("UI/Qt/Controls includes nothing else of UI/Qt");
            }
        }
    }
    return violations;
}

} // namespace quillotest

#include "Tests/Layering/IncludeEdgeChecker.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string describe(const std::vector<IncludeViolation>& violations) {
    std::string text;
    for (const IncludeViolation& v : violations)
        text += v.file + ":" + std::to_string(v.line) + ": " + v.included + " (" + v.rule + ")\n";
    return text;
}

TEST(IncludeEdges, theSourceTreeHasNoForbiddenEdge) {
    const std::vector<IncludeViolation> violations = findIncludeViolations(QUILLO_SOURCE_DIR);
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

TEST(IncludeEdges, everyForbiddenEdgeIsFoundAndAllowedOnesAreNot) {
    TemporaryFolder tree;
    const fs::path& root = tree.path();
    struct Case {
        const char* file;
        const char* include;
        bool forbidden;
    };
    const Case cases[] = {
        {"Core/Model/Products/A.cpp", "<QString>", true},
        {"Core/Model/Products/B.cpp", "<QtWidgets/QWidget>", true},
        {"Core/Model/Elements/C.h", "<X11/Xlib.h>", true},
        {"Core/Model/Project/D.cpp", "\"UI/Qt/MainWindow.h\"", true},
        {"Core/Model/Structure/E.cpp", "\"../../../UI/Qt/MainWindow.h\"", true},
        {"Platform/PolygonClipper/F.cpp", "\"Core/Foundation/System/CXLogMessage.h\"", true},
        {"Platform/Sky/G.cpp", "\"../../Core/Model/Products/CRoot.h\"", true},
        {"Core/Geometry/H.cpp", "<CGAL/Surface_mesh.h>", true},
        {"Core/Foundation/Geometry/I.cpp", "<GL/glu.h>", true},
        {"Core/Qt/J.cpp", "<QString>", false},
        {"Core/Qt/K.cpp", "<X11/Xlib.h>", false},
        {"Core/Linux/L.cpp", "<GL/glx.h>", false},
        {"Core/Linux/M.cpp", "<QString>", true},
        {"UI/Qt/N.cpp", "\"Core/Model/Products/CRoot.h\"", false},
        {"Platform/SolidKernel/O.cpp", "<CGAL/Surface_mesh.h>", false},
        {"Platform/PolygonClipper/P.cpp", "<polyclipping/clipper.hpp>", false},
        {"Plugins/Fbx/PA.cpp", "<assimp/Importer.hpp>", true},
        {"Platform/FbxSdk/PB.cpp", "<assimp/scene.h>", false},
        {"Tests/Export/PR.cpp", "<assimp/scene.h>", false},
        {"Tests/Export/PS.cpp", "<lib3ds/file.h>", false},
        {"Tests/Model/PT.cpp", "<assimp/scene.h>", true},
        {"Core/Import/PC.cpp", "<dae.h>", true},
        {"bench/PD.cpp", "<dom/domCOLLADA.h>", true},
        {"Plugins/Collada/PE.cpp", "<dae/daeURI.h>", false},
        {"Core/Import/PF.cpp", "<lib3ds/file.h>", true},
        {"bench/PG.cpp", "<lib3ds/mesh.h>", true},
        {"Plugins/3ds/bench/PH.cpp", "<lib3ds/mesh.h>", false},
        {"Core/Model/Annotations/Q.cpp", "\"Core/Foundation/System/CXLogMessage.h\"", false},
        {"Core/Model/Units/R.cpp", "<OgreVector.h>", false},
        // Qt's module headers and lower-case headers, xcb and X11 in any form.
        {"Core/Foundation/Text/S.cpp", "<QtCore>", true},
        {"Core/Foundation/Data/T.cpp", "<QtWidgets>", true},
        {"Core/Foundation/Graphics/U.h", "<qstring.h>", true},
        {"Core/Foundation/System/V.cpp", "<QtCore/qstring.h>", true},
        {"Core/View3D/W.cpp", "<xcb/xcb.h>", true},
        {"Core/View3D/X.cpp", "<GL/glxext.h>", true},
        {"Core/Linux/Y.cpp", "<QtCore>", true},
        {"Core/Linux/Z.cpp", "<qstring.h>", true},
        {"Core/Linux/AA.cpp", "<xcb/xcb.h>", false},
        {"Core/Linux/AB.cpp", "<X11/Xlib.h>", false},
        {"Core/Qt/AC.cpp", "<QtCore>", false},
        {"Core/Qt/AD.cpp", "<qstring.h>", false},
        {"Core/Qt/AE.cpp", "<xcb/xcb.h>", false},
        {"UI/Qt/AF.cpp", "<QtWidgets>", false},
        {"Platform/Sky/AG.cpp", "<xcb/xcb.h>", true},
        {"Core/Import/AH.cpp", "<qpdf/QPDF.hh>", false},
        {"Core/Import/AI.cpp", "<queue>", false},
        {"UI/Qt/Controls/AJ.cpp", "\"UI/Qt/Window/IMainWindow.h\"", true},
        {"UI/Qt/Controls/AK.cpp", "\"../App/IAppDelegate.h\"", true},
        {"UI/Qt/Controls/AL.cpp", "\"UI/Qt/Controls/ISlider.h\"", false},
        {"UI/Qt/Window/AM.cpp", "\"UI/Qt/Controls/ISlider.h\"", false},
        {"Core/Import/AN.cpp", "\"Plugins/ObjImporter/CWavefrontObjImporter.h\"", true},
        {"Core/Export/AO.h", "\"../../Plugins/ImportPlugins.h\"", true},
        {"Plugins/ObjImporter/AP.cpp", "\"Core/Import/CBaseImporter.h\"", false},
        {"App/AQ.cpp", "\"Plugins/ImportPlugins.h\"", false},
    };
    for (const Case& c : cases)
        writeFile(root / c.file, std::string("// a comment\n#include ") + c.include + "\n");

    const std::vector<IncludeViolation> violations = findIncludeViolations(root);
    for (const Case& c : cases) {
        const bool found = std::any_of(violations.begin(), violations.end(),
                                       [&](const IncludeViolation& v) { return v.file == c.file; });
        EXPECT_EQ(found, c.forbidden) << c.file << " including " << c.include;
    }
    for (const IncludeViolation& v : violations)
        EXPECT_EQ(v.line, 2u) << v.file;
}

} // namespace
} // namespace quillotest

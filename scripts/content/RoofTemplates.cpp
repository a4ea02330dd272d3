// Writes the roof templates of the content bundle: small documents that each hold one custom roof
// over a 10 by 8 rectangle (a square for the pyramid), its sides given their segments and rebuilt
// by the roof builder, with a plan picture of the roof's outer faces drawn by cairo as the
// document's thumbnail. The same source gives the same documents on every build.
// Usage: quillo_content --roof-templates <bundle's Templates/Roofs folder>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Serialization/CRootSerializer.h"

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Points both resource roots, user data and temporary files, at the folder it is given, the
// temporary one in its Temp subfolder. writeRoofTemplates creates it before the first project,
// with the scratch folder as argument.
class ToolGlobals : public CGlobals {
public:
    explicit ToolGlobals(const std::string& data) {
        m_resourceRoots = {{data, UserData}, {data + "/Temp", UserTemp}};
    }
};

// The controller a project needs when there is no window: the interface callbacks do nothing, and
// only the undo stack is real. The stack is mutable because the const getUndoManager hands out a
// non-const pointer to it.
class ToolController : public UIController {
public:
    explicit ToolController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    void updateUserInterface(bool, bool) override {}
    mutable CUndoStack m_stack;
};

constexpr float kPi = 3.14159265f;

CRoofSideAttributes slope(float degrees, float height = 2.0f) {
    CRoofSideAttributes a;
    a.type = EST_Slope;
    a.slope = 1.0f / std::tan(degrees * kPi / 180.0f);
    a.height = height;
    return a;
}

// Sets only type and height; the slope keeps the default of CRoofSideAttributes.
CRoofSideAttributes gable(float height = 2.0f) {
    CRoofSideAttributes a;
    a.type = EST_Gable;
    a.height = height;
    return a;
}

using Segments = std::vector<CRoofSideAttributes>;

// x is measured along the width from the middle of the roof, because rectangle centres the contour
// on the origin. An empty list leaves the attributes that createRoofDormer gave the side.
struct Dormer {
    float x, width;
    Segments front;  // empty: a gable
    Segments cheeks; // empty: one slope
};

struct Template {
    const char* name;
    float width, depth;
    // The segments of the sides along the depth (west, east) and along the width (north, south).
    Segments ends, longSides;
    std::vector<Dormer> dormers;
    // The default lets a table entry stop after its dormers. Only a roof whose two long sides
    // differ, such as the shed, fills it.
    Segments north = {}; // empty: as the long sides
};

// The contour is centred on the origin and runs west, north, east, south, ending on its first
// point. For 10 by 8 the corners lie at x = ±5 and y = ±4. The north edge runs towards positive x,
// which is how writeTemplate tells it from the south edge, so keep this order.
std::shared_ptr<CXBezierPath> rectangle(float w, float d) {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(-w / 2, -d / 2));
    path->lineToPoint(CXPoint(-w / 2, d / 2));
    path->lineToPoint(CXPoint(w / 2, d / 2));
    path->lineToPoint(CXPoint(w / 2, -d / 2));
    path->lineToPoint(CXPoint(-w / 2, -d / 2));
    return path;
}

// Cairo may deliver the PNG in several pieces, so each is appended. The closure must point to a
// std::string.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The roof seen from above: each side's outer faces filled and outlined, the dormers' over them.
std::shared_ptr<CXData> planThumbnail(const CRoof& roof) {
    constexpr int kSize = 256;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const CXRect bound = roof.getLocal2DBound(PLAN_VIEW);
    const double extent = std::max(bound.size.width, bound.size.height);
    // Leaves 12 pixels free on either side of the longer extent: a bound 10 wide gets 23.2 pixels
    // per unit. An empty bound falls back to 1 instead of dividing by zero.
    const double scale = extent > 0 ? (kSize - 24) / extent : 1.0;
    // Cairo applies the last transform to a point first: the bound's centre moves to the origin,
    // then is scaled with y flipped, as image rows grow downwards, and finally moves to the middle
    // of the picture.
    cairo_translate(cr, kSize / 2.0, kSize / 2.0);
    cairo_scale(cr, scale, -scale);
    cairo_translate(cr, -(bound.origin.x + bound.size.width / 2), -(bound.origin.y + bound.size.height / 2));
    // The width is in roof units, so dividing by the scale keeps the outline 1.5 pixels wide at
    // any roof size.
    cairo_set_line_width(cr, 1.5 / scale);
    // A std::function, since the lambda calls itself for the sides of a dormer. Nothing is sorted
    // by height: products are painted in list order, and later ones cover earlier ones.
    std::function<void(const CSpatialStructure&, const Ogre::Matrix4&)> drawSides =
        [&](const CSpatialStructure& structure, const Ogre::Matrix4& toRoof) {
            std::vector<CXPoint> points;
            for (const auto& product : structure.getProducts()) {
                if (!product)
                    continue;
                Ogre::Matrix4 placement;
                placement.makeTransform(product->getLocation(), product->getScale(), product->getDirection());
                if (product->getClassId() == ECI_RoofDormer) {
                    drawSides(static_cast<const CSpatialStructure&>(*product), toRoof * placement);
                    continue;
                }
                if (product->getClassId() != ECI_RoofSide)
                    continue;
                const auto& side = static_cast<const CRoofSide&>(*product);
                for (const CRoofFace& face : side.getFaces()) {
                    if (face.kind != 2)
                        continue;
                    // Runs from 0.55 at a roll of zero to 0.90 at a quarter turn, so sides of
                    // different pitch differ in tone. Red, for example, goes from 0.585 to 0.83.
                    const double shade = 0.55 + 0.35 * std::fabs(std::sin(side.getRoll()));
                    for (int i = 0; i < face.contour.getContourCount(); ++i) {
                        if (face.contour.getContourTypeAndPoints(i, points) != 0 || points.size() < 3)
                            continue;
                        for (size_t k = 0; k < points.size(); ++k) {
                            // Read from right to left: face to side, side to its parent, parent to
                            // roof. Dropping z afterwards gives the view from above.
                            const Ogre::Vector3 p = toRoof * placement * face.transform *
                                                    Ogre::Vector3(points[k].x, points[k].y, 0.0f);
                            k == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
                        }
                        cairo_close_path(cr);
                        cairo_set_source_rgb(cr, 0.70 * shade + 0.2, 0.35 * shade + 0.1, 0.25 * shade + 0.05);
                        // Keeps the path for the outline; the stroke below then clears it for the
                        // next contour.
                        cairo_fill_preserve(cr);
                        cairo_set_source_rgb(cr, 0.15, 0.1, 0.1);
                        cairo_stroke(cr);
                    }
                }
            }
        };
    drawSides(roof, Ogre::Matrix4::IDENTITY);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return png.empty() ? nullptr : CXData::dataWithBytes(png.data(), png.size());
}

// Builds one template in a project of its own and returns false without writing a document if the
// roof does not come out as expected. The roof is rebuilt twice: once to have sides to configure,
// and again once segments and dormers are set.
bool writeTemplate(const Template& t, const fs::path& folder) {
    // Declared first so that it is destroyed last, after the project whose controller's undo stack
    // was built on it.
    CXSimpleRunLoop loop;
    ToolController* controller = new ToolController(loop);
    std::unique_ptr<CProject> project(new CProject(controller, CProject::SKY_None));
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CCommands* commands = project->getCommands(false);
    if (!storey || !commands)
        return false;
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(storey, Ogre::Vector3::ZERO);
    roof->setCustomContour(rectangle(t.width, t.depth));
    roof->setRoofAttributes({0.25f, EST_SoffitBasic});
    roof->invalidateModel();
    storey->addProduct(roof.get());
    commands->rebuildAllRoofs();
    // The sides along the depth are the ends; the others the long sides.
    for (const auto& product : roof->getProducts())
        if (product && product->getClassId() == ECI_RoofSide) {
            auto* side = static_cast<CRoofSide*>(product.get());
            // A side parallel to the y axis is an end, whichever way it runs; 0.99 leaves room for
            // rounding. In the shed both ends and the north side become gables, and only the south
            // side gets the 20 degree slope.
            const bool end = std::fabs(side->getBaseDirection().y) > 0.99f;
            const bool north = side->getBaseDirection().x > 0.99f;
            side->setAttributes(end ? t.ends : north && !t.north.empty() ? t.north : t.longSides);
        }
    for (const Dormer& d : t.dormers) {
        // On the south slope, at a metre's height.
        const float z = 1.0f;
        // With a depth of 8 the dormer sits at y = -3 and z = 1, one metre in from the south edge
        // of the contour.
        CObjPointer<CRoofDormer> dormer =
            CRoofDormer::createRoofDormer(roof.get(), Ogre::Vector3(d.x, -t.depth / 2 + z, z), 0.0f, d.width, 0, 0);
        // Side 1 takes the front segments, sides 0 and 2 the cheeks. They are set before the last
        // rebuild, which has to work from them.
        if (!d.front.empty())
            dormer->getRoofSide(1)->setAttributes(d.front);
        if (!d.cheeks.empty()) {
            dormer->getRoofSide(0)->setAttributes(d.cheeks);
            dormer->getRoofSide(2)->setAttributes(d.cheeks);
        }
        roof->addProduct(dormer.get());
    }
    roof->invalidateModel();
    commands->rebuildAllRoofs();
    size_t dormers = 0, sides = 0;
    for (const auto& product : roof->getProducts()) {
        dormers += product && product->getClassId() == ECI_RoofDormer ? 1 : 0;
        sides += product && product->getClassId() == ECI_RoofSide ? 1 : 0;
    }
    // Checks the result of the rebuild, not the input: a dormer missing from the roof's products
    // fails the template. This return comes before the old file is removed, so an earlier document
    // stays in place.
    if (sides < 4 || dormers != t.dormers.size()) {
        std::fprintf(stderr, "%s: the roof has %zu sides and %zu of %zu dormers\n", t.name, sides, dormers,
                     t.dormers.size());
        return false;
    }
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return false;
    writer->setThumbnail(planThumbnail(*roof));
    const fs::path file = folder / (std::string(t.name) + ".qlzd");
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing; a file that does not exist yet
    // is no error.
    fs::remove(file, ignored);
    if (!project->saveDocument(*writer) || !writer->writeDocumentToUrl(file.string())) {
        std::fprintf(stderr, "%s: the document could not be written\n", t.name);
        return false;
    }
    return true;
}

} // namespace

// Returns 0 when every template was written and 1 otherwise, as a process exit code. The process
// id in the scratch name keeps builds running at the same time apart.
int writeRoofTemplates(const char* target) {
    // A build never reads or writes a user's folder.
    const fs::path scratch = fs::temp_directory_path() / ("quillo-roof-templates-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // Set before the globals and projects exist, so that whatever looks up these variables later
    // finds the scratch folder. The final 1 replaces values already set.
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("HOME", scratch.c_str(), 1);
    const fs::path folder = target;
    fs::create_directories(folder);
    bool ok = true;
    {
        // The inner block ends the life of the globals before the scratch folder they point to is
        // deleted.
        ToolGlobals globals(scratch.string());
        const Segments slope35{slope(35)};
        const Segments gableEnd{gable()};
        // Segments are listed in order along a side. The mansard's first, at 70 degrees and 2.0
        // high, moves inwards by only about 0.73 before the 25 degree one takes over.
        const Template templates[] = {
            {"Hip", 10, 8, slope35, slope35, {}},
            {"Gable", 10, 8, gableEnd, slope35, {}},
            {"HalfHip", 10, 8, {gable(2.0f), slope(50)}, slope35, {}},
            {"Mansard", 10, 8, {slope(70, 2.0f), slope(25)}, {slope(70, 2.0f), slope(25)}, {}},
            {"Gambrel", 10, 8, gableEnd, {slope(65, 2.0f), slope(25)}, {}},
            {"Shed", 10, 8, gableEnd, {slope(20)}, {}, gableEnd},
            {"Pyramid", 8, 8, slope35, slope35, {}},
            {"HipWithGableDormers", 10, 8, slope35, slope35, {{-2.0f, 1.6f, {}, {}}, {2.0f, 1.6f, {}, {}}}},
            {"GableWithShedDormer", 10, 8, gableEnd, slope35, {{0.0f, 2.4f, {gable(0.9f), slope(15)}, {gable()}}}},
        };
        // writeTemplate stands before ok, so the remaining templates are still written after one
        // has failed.
        for (const Template& t : templates)
            ok = writeTemplate(t, folder) && ok;
    }
    std::error_code ignored;
    // A scratch folder that cannot be deleted neither throws nor changes the result.
    fs::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}

// Writes the project templates of the content bundle: empty projects in metric and imperial units,
// houses and apartments built with the model's own walls, rooms, openings, storeys and roofs, each
// with its description key and a plan picture drawn by cairo as its thumbnail. Stairs stand on the
// library's straight staircase, whose mesh the library step wrote into the bundle. The same source
// gives the same documents on every build.
// Usage: quillo_content --project-templates <bundle's Templates folder>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <algorithm>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "scripts/content/PlanSymbols.h"

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

class ToolGlobals : public CGlobals {
public:
    // The library's meshes load from the bundle being written, the plan symbols of the doors and
    // windows from the application's own pictures, which come first as in the program.
    ToolGlobals(const std::string& resources, const std::string& bundle, const std::string& data) {
        m_resourceRoots = {{resources, ApplicationResources},
                           {bundle, ContentBundle},
                           {data, UserData},
                           {data + "/Temp", UserTemp}};
    }
};

class ToolController : public UIController {
public:
    explicit ToolController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    void updateUserInterface(bool, bool) override {}
    mutable CUndoStack m_stack;
};

struct Segment {
    float x0, y0, x1, y1;
};
struct Opening {
    float x, y;       // on a wall running along x
    float width, height, sill;
    EClassIdentification filling;
};
struct Storey {
    std::vector<Segment> walls;
    std::vector<Opening> openings;
};
enum class RoofKind { None, Gable, Hip };
struct Template {
    const char* folder;
    const char* file;
    const char* description; // its "TemplateDescription_" key
    bool imperial;
    std::vector<Storey> storeys;
    RoofKind roof;
    float width, depth; // the outline the roof covers, from the origin
    // The opening of a flight climbing along +y from the ground storey to the one above.
    std::optional<CXRect> stairs = std::nullopt;
};

// The library's straight staircase, written by the library step.
constexpr const char* kStairsMesh = "Building_Straight_staircase.mesh";

// The library's door or window of an opening's size, with its plan symbol: the same meshes and
// symbols a user drops from the library, so a house from the gallery shows leaves, frames and glass.
struct LibraryFilling {
    const char* mesh;
    std::string symbol;
};

std::optional<LibraryFilling> libraryFillingFor(const Opening& o) {
    const auto is = [&](float w, float h) { return std::fabs(o.width - w) < 1e-3f && std::fabs(o.height - h) < 1e-3f; };
    if (o.filling == ECI_Door && is(0.9f, 2.1f))
        return LibraryFilling{"Building_Single_door.mesh", quillocontent::planSymbolOf(ECI_Door)};
    if (o.filling == ECI_Window && is(1.0f, 1.2f))
        return LibraryFilling{"Building_Casement_window.mesh", quillocontent::planSymbolOf(ECI_Window)};
    if (o.filling == ECI_Window && is(1.6f, 1.2f))
        return LibraryFilling{"Building_Double_window.mesh", quillocontent::planSymbolOf(ECI_Window)};
    return std::nullopt;
}

constexpr float kPi = 3.14159265f;
// Each storey's height, which its walls reach.
constexpr float kStoreyHeight = 2.5f;
constexpr float kWallThickness = 0.2f;
// The plan's scale the walls' pictures are made for, the plan view's own.
constexpr float kPlanScale = 0.01f;

CRoofSideAttributes slope(float degrees) {
    CRoofSideAttributes a;
    a.type = EST_Slope;
    a.slope = 1.0f / std::tan(degrees * kPi / 180.0f);
    a.height = 2.0f;
    return a;
}

CRoofSideAttributes gable() {
    CRoofSideAttributes a;
    a.type = EST_Gable;
    a.height = 2.0f;
    return a;
}

std::shared_ptr<CXBezierPath> rectangle(float w, float d) {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(-w / 2, -d / 2));
    path->lineToPoint(CXPoint(-w / 2, d / 2));
    path->lineToPoint(CXPoint(w / 2, d / 2));
    path->lineToPoint(CXPoint(w / 2, -d / 2));
    path->lineToPoint(CXPoint(-w / 2, -d / 2));
    return path;
}

// The outer walls of a w by d rectangle from the origin, counter-clockwise.
std::vector<Segment> outline(float w, float d) { return {{0, 0, w, 0}, {w, 0, w, d}, {w, d, 0, d}, {0, d, 0, 0}}; }

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The ground storey's plan seen from above: floor, walls and openings, with the roof's ridge.
std::shared_ptr<CXData> planThumbnail(const Template& t) {
    constexpr int kSize = 512;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.96, 0.95, 0.92);
    cairo_paint(cr);
    const float extent = std::max(std::max(t.width, t.depth), 1.0f);
    const double scale = (kSize - 64) / extent;
    cairo_translate(cr, kSize / 2.0, kSize / 2.0);
    cairo_scale(cr, scale, -scale);
    cairo_translate(cr, -t.width / 2.0, -t.depth / 2.0);
    if (t.storeys.empty() || t.storeys.front().walls.empty()) {
        // An empty project: the plan's grid.
        cairo_set_source_rgb(cr, 0.75, 0.78, 0.82);
        cairo_set_line_width(cr, 1.0 / scale);
        for (int i = 0; i <= 10; ++i) {
            cairo_move_to(cr, i * t.width / 10.0, 0);
            cairo_line_to(cr, i * t.width / 10.0, t.depth);
            cairo_move_to(cr, 0, i * t.depth / 10.0);
            cairo_line_to(cr, t.width, i * t.depth / 10.0);
        }
        cairo_stroke(cr);
    } else {
        cairo_set_source_rgb(cr, 0.86, 0.80, 0.68);
        cairo_rectangle(cr, 0, 0, t.width, t.depth);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
        cairo_set_line_width(cr, 0.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        for (const Segment& s : t.storeys.front().walls) {
            cairo_move_to(cr, s.x0, s.y0);
            cairo_line_to(cr, s.x1, s.y1);
        }
        cairo_stroke(cr);
        for (const Opening& o : t.storeys.front().openings) {
            cairo_set_source_rgb(cr, o.filling == ECI_Door ? 0.75 : 0.55, o.filling == ECI_Door ? 0.45 : 0.75, 0.9);
            cairo_rectangle(cr, o.x - o.width / 2, o.y - 0.12, o.width, 0.24);
            cairo_fill(cr);
        }
        if (t.roof != RoofKind::None) {
            cairo_set_source_rgba(cr, 0.65, 0.25, 0.15, 0.8);
            cairo_set_line_width(cr, 0.08);
            const double inset = t.roof == RoofKind::Hip ? t.depth / 2 : 0;
            cairo_move_to(cr, inset, t.depth / 2);
            cairo_line_to(cr, t.width - inset, t.depth / 2);
            if (t.roof == RoofKind::Hip) {
                for (const double x : {0.0, double(t.width)})
                    for (const double y : {0.0, double(t.depth)}) {
                        cairo_move_to(cr, x, y);
                        cairo_line_to(cr, x == 0 ? inset : t.width - inset, t.depth / 2);
                    }
            }
            cairo_stroke(cr);
        }
        if (t.stairs) {
            // The flight's outline and its treads.
            const CXRect& r = *t.stairs;
            cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
            cairo_set_line_width(cr, 0.04);
            cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
            for (float y = r.origin.y + 0.26f; y < r.origin.y + r.size.height; y += 0.26f) {
                cairo_move_to(cr, r.origin.x, y);
                cairo_line_to(cr, r.origin.x + r.size.width, y);
            }
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return png.empty() ? nullptr : CXData::dataWithBytes(png.data(), png.size());
}

// Whether the point lies on the segment, within a centimetre.
bool onSegment(const Segment& s, float x, float y) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0, length2 = dx * dx + dy * dy;
    if (length2 <= 0.0f)
        return false;
    const float t = ((x - s.x0) * dx + (y - s.y0) * dy) / length2;
    const float px = s.x0 + t * dx - x, py = s.y0 + t * dy - y;
    return t >= 0.0f && t <= 1.0f && px * px + py * py < 1e-4f;
}

// The wall of the storey whose centre line holds the point, as the storey's walls stand once
// their joints are made: an outer wall met by an inner one is split there into two.
CWall* wallThrough(CBuildingStorey* storey, float x, float y) {
    for (const auto& product : storey->getProducts())
        if (product && product->getClassId() == ECI_Wall) {
            auto* wall = static_cast<CWall*>(product.get());
            const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
            if (onSegment({a.x, a.y, b.x, b.y}, x, y))
                return wall;
        }
    return nullptr;
}

bool buildStorey(CCommands* commands, CBuildingStorey* storey, const Storey& plan) {
    CProject* project = storey->getProject();
    for (const Segment& s : plan.walls) {
        // As the wall tool draws it: the storey's height, the project's wall defaults and its
        // picture in the plan.
        CObjPointer<CWall> wall = CWall::createWallForProject(storey, Ogre::Vector3(s.x0, s.y0, 0.0f), storey->getHeight(),
                                                              project, PLAN_VIEW, kPlanScale);
        if (!wall)
            return false;
        wall->setThickness(kWallThickness);
        wall->moveXYControlTo(2, CXPoint(s.x1, s.y1), false);
        wall->updateRepresentation(PLAN_VIEW);
        storey->addProduct(wall.get());
    }
    storey->invalidateWallConnections(EWT_StoreyWall);
    commands->updateAllRoomDatabasesIfRequired();
    for (const Opening& o : plan.openings) {
        const std::optional<LibraryFilling> library = libraryFillingFor(o);
        if (!library) {
            std::fprintf(stderr, "an opening of %g by %g m has no door or window in the library\n", o.width, o.height);
            return false;
        }
        CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
            storey, o.filling, library->mesh, CPlacement(), library->symbol, 1.0f, false);
        if (!made || made->getFillings().empty() || !quillocontent::hasPlanSymbol(*made)) {
            std::fprintf(stderr, "%s: the filling or its plan symbol %s did not load\n", library->mesh,
                         library->symbol.c_str());
            return false;
        }
        CObjPointer<COpening> opening(static_cast<COpening*>(made.get()));
        opening->moveTo(Ogre::Vector3(o.x - o.width / 2, o.y, o.sill), false);
        std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, o.width, o.height));
        opening->updateRepresentation(PLAN_VIEW);
        opening->invalidateModel();
        storey->addProduct(opening.get());
        // One of its wall's openings, so that the wall is cut round it in 3D: an opening standing
        // in a wall without the link is drawn in the plan but hidden inside the uncut wall. Both
        // its ends lie in the wall piece that holds it.
        CWall* host = wallThrough(storey, o.x, o.y);
        if (!host || host != wallThrough(storey, o.x - o.width / 2, o.y) ||
            host != wallThrough(storey, o.x + o.width / 2, o.y) ||
            !host->asPanelHost()->setPanelLinked(opening.get(), true)) {
            std::fprintf(stderr, "the opening at (%g, %g) stands in no one wall\n", o.x, o.y);
            return false;
        }
    }
    commands->updateAllRoomDatabasesIfRequired();
    return true;
}

// A slab opening in `storey` holding the staircase, climbing to the floor of the storey above.
bool addStairs(CCommands* commands, CBuildingStorey* storey, const CXRect& place) {
    CBuildingStorey* upper = storey->getBuildingStoreyAboveThis();
    if (!upper)
        return false;
    CObjPointer<CSlabOpening> opening =
        CSlabOpening::createOpeningWithFilling(storey, ECI_Stairs, kStairsMesh, CPlacement(),
                                               quillocontent::planSymbolOf(ECI_Stairs), 1.0f, false);
    if (!opening || opening->getFillings().empty() || !quillocontent::hasPlanSymbol(*opening))
        return false;
    opening->moveTo(Ogre::Vector3(place.origin.x, place.origin.y, storey->getHeight()), false);
    std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, place.size.width, place.size.height));
    storey->addProduct(opening.get());
    opening->invalidateModel();
    auto* stairs = static_cast<CStairs*>(opening->getFillings().front().get());
    // In the middle of the opening, from the storey's floor to the floor above.
    stairs->setOpeningOffset(Ogre::Vector3::ZERO);
    stairs->autoLocate();
    if (!stairs->_setHeight(upper->getElevation() - storey->getElevation()))
        return false;
    commands->updateAllRoomDatabasesIfRequired();
    return true;
}

bool addRoof(CCommands* commands, CBuildingStorey* storey, const Template& t) {
    // The roof rests on the slab over the storey's walls, where a storey above would stand: the
    // slab, drawn as glass while no storey is above, stays under it.
    const CBuildingSlab* slab = storey->getMyBuilding() ? storey->getMyBuilding()->findSlabAboveStorey(storey) : nullptr;
    const float base = storey->getHeight() + (slab ? slab->getThickness() : 0.0f);
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(storey, Ogre::Vector3(t.width / 2, t.depth / 2, base));
    // The eaves reach 30 cm past the outer walls.
    roof->setCustomContour(rectangle(t.width + 0.6f, t.depth + 0.6f));
    roof->setRoofAttributes({0.25f, EST_SoffitBasic});
    roof->invalidateModel();
    storey->addProduct(roof.get());
    commands->rebuildAllRoofs();
    for (const auto& product : roof->getProducts())
        if (product && product->getClassId() == ECI_RoofSide) {
            auto* side = static_cast<CRoofSide*>(product.get());
            const bool end = std::fabs(side->getBaseDirection().y) > 0.99f;
            side->setAttributes(t.roof == RoofKind::Gable && end ? std::vector<CRoofSideAttributes>{gable()}
                                                                 : std::vector<CRoofSideAttributes>{slope(35)});
        }
    roof->invalidateModel();
    commands->rebuildAllRoofs();
    size_t sides = 0;
    for (const auto& product : roof->getProducts())
        sides += product && product->getClassId() == ECI_RoofSide ? 1 : 0;
    return sides >= 4;
}

bool writeTemplate(const Template& t, const fs::path& root) {
    CXSimpleRunLoop loop;
    ToolController* controller = new ToolController(loop);
    std::unique_ptr<CProject> project(new CProject(controller, CProject::SKY_None));
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CCommands* commands = project->getCommands(false);
    if (!storey || !commands)
        return false;
    project->setDefaultMetricIndex(t.imperial ? FEET_INCHES_FRACTIONAL : METERS, false);
    if (!t.storeys.empty()) {
        // Every storey as high as the walls the house is drawn with: a storey inserted above takes
        // the height this one leaves as the project's default.
        if (!storey->_setHeight(kStoreyHeight))
            return false;
    }
    project->setDescription(t.description);
    CBuildingStorey* top = storey;
    for (size_t i = 0; i < t.storeys.size(); ++i) {
        if (i > 0) {
            if (!commands->insertStoreyAboveSpecified(top, false, true) || !top->getBuildingStoreyAboveThis()) {
                std::fprintf(stderr, "%s: no storey above\n", t.file);
                return false;
            }
            top = top->getBuildingStoreyAboveThis();
        }
        if (!buildStorey(commands, top, t.storeys[i])) {
            std::fprintf(stderr, "%s: storey %zu could not be built\n", t.file, i);
            return false;
        }
    }
    if (t.stairs && !addStairs(commands, storey, *t.stairs)) {
        std::fprintf(stderr, "%s: the stairs could not be built (is the library's mesh there?)\n", t.file);
        return false;
    }
    if (t.roof != RoofKind::None && !addRoof(commands, top, t)) {
        std::fprintf(stderr, "%s: the roof could not be built\n", t.file);
        return false;
    }
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return false;
    writer->setThumbnail(planThumbnail(t));
    const fs::path folder = root / t.folder;
    fs::create_directories(folder);
    const fs::path file = folder / (std::string(t.file) + ".qlzd");
    std::error_code ignored;
    fs::remove(file, ignored);
    if (!project->saveDocument(*writer) || !writer->writeDocumentToUrl(file.string())) {
        std::fprintf(stderr, "%s: the document could not be written\n", t.file);
        return false;
    }
    return true;
}

std::vector<Template> templates() {
    // The cottage: 10 by 8, four rooms round a cross of inner walls, a door and three windows.
    Storey cottage{outline(10, 8), {}};
    // The inner walls meet at the middle, each of them from an outer wall to there.
    for (const Segment& inner : std::vector<Segment>{{5, 0, 5, 4}, {5, 8, 5, 4}, {0, 4, 5, 4}, {10, 4, 5, 4}})
        cottage.walls.push_back(inner);
    cottage.openings = {{2.5f, 0, 0.9f, 2.1f, 0, ECI_Door},
                        {7.5f, 0, 1.0f, 1.2f, 0.9f, ECI_Window},
                        {2.5f, 8, 1.0f, 1.2f, 0.9f, ECI_Window},
                        {7.5f, 8, 1.0f, 1.2f, 0.9f, ECI_Window}};
    // The family house: 12 by 9 on two storeys.
    Storey ground{outline(12, 9), {{3, 0, 0.9f, 2.1f, 0, ECI_Door}, {8, 0, 1.6f, 1.2f, 0.9f, ECI_Window},
                                   {6, 9, 1.6f, 1.2f, 0.9f, ECI_Window}}};
    ground.walls.push_back({7, 0, 7, 9});
    ground.walls.push_back({0, 5, 7, 5});
    // A window of each upper room, clear of the joints where the inner walls meet the outer ones.
    Storey upper{outline(12, 9), {{3, 0, 1.0f, 1.2f, 0.9f, ECI_Window}, {9, 0, 1.0f, 1.2f, 0.9f, ECI_Window},
                                  {3, 9, 1.0f, 1.2f, 0.9f, ECI_Window}, {9, 9, 1.0f, 1.2f, 0.9f, ECI_Window}}};
    upper.walls.push_back({6, 0, 6, 9});
    upper.walls.push_back({0, 4.5f, 12, 4.5f});
    // The studio: one room of 6 by 5 and a bathroom.
    Storey studio{outline(7, 5), {{1.5f, 0, 0.9f, 2.1f, 0, ECI_Door}, {4.5f, 5, 1.6f, 1.2f, 0.9f, ECI_Window}}};
    studio.walls.push_back({5, 0, 5, 2.5f});
    studio.walls.push_back({5, 2.5f, 7, 2.5f});
    // The two-room flat: living room, bedroom, kitchen and bath.
    Storey flat{outline(9, 7), {{2, 0, 0.9f, 2.1f, 0, ECI_Door}, {2, 7, 1.6f, 1.2f, 0.9f, ECI_Window},
                                {6.5f, 7, 1.6f, 1.2f, 0.9f, ECI_Window}}};
    flat.walls.push_back({4.5f, 0, 4.5f, 7});
    flat.walls.push_back({4.5f, 3, 9, 3});
    return {
        {"Empty Projects", "01_Metric", "Metric", false, {}, RoofKind::None, 10, 10},
        {"Empty Projects", "02_Imperial", "Imperial", true, {}, RoofKind::None, 10, 10},
        {"Houses", "01_Cottage", "Cottage", false, {cottage}, RoofKind::Gable, 10, 8},
        // The flight climbs along the east wall in the large ground room, into the upper south-east room.
        {"Houses", "02_Family House", "Family House", false, {ground, upper}, RoofKind::Hip, 12, 9,
         CXRect(10.7f, 0.4f, 1.0f, 3.9f)},
        {"Apartments", "01_Studio", "Studio", false, {studio}, RoofKind::None, 7, 5},
        {"Apartments", "02_Two-Room Flat", "Two-Room Flat", false, {flat}, RoofKind::None, 9, 7},
    };
}

} // namespace

int writeProjectTemplates(const char* target) {
    // A build never reads or writes a user's folder.
    const fs::path scratch = fs::temp_directory_path() / ("quillo-project-templates-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("HOME", scratch.c_str(), 1);
    bool ok = true;
    {
        Ogre::LogManager logs;
        logs.createLog("ProjectTemplates.log", true, false, true);
        Ogre::Root root("", "", "");
        Ogre::DefaultHardwareBufferManager buffers;
        Ogre::DefaultTextureManager textures;
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(CGlobals::getContentGroupName());
        // The Templates folder is the bundle's, and the bundle the resources' "Content/Content.bundle".
        fs::path bundle = (fs::path(target) / "..").lexically_normal();
        if (bundle.filename().empty())
            bundle = bundle.parent_path();
        ToolGlobals globals(bundle.parent_path().parent_path().string(), bundle.string(), scratch.string());
        for (const Template& t : templates())
            ok = writeTemplate(t, target) && ok;
        Ogre::MeshManager::getSingleton().removeAll();
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}

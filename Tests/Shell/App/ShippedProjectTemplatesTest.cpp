// The project templates the content ships read back whole, with what their gallery shows.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IAssistantController.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"


#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::IAssistantController;
using quillo::IKTemplatesViewCell;

// Both tests walk the template folders below this path, read each template into a new MyDocument
// and close it at the end of the round. The first compares every file with a table of names and
// descriptions and looks at its preview, with closer checks of two houses. The second descends
// through the products with forEachProduct, uses liesOn to place openings on their walls, and adds
// up counts that it compares once all templates are read.
const fs::path kTemplates = fs::path(QUILLO_TEST_RESOURCES_DIR) / "Content" / "Content.bundle" / "Templates";

// Counts the direct products whose class id is exactly the one given. Fillings inside openings and
// objects of derived kinds are not included, and empty entries are skipped.
size_t countOf(const zelkcore::CSpatialStructure& structure, zelkcore::EClassIdentification kind) {
    size_t count = 0;
    for (const auto& product : structure.getProducts())
        count += product && product->getClassId() == kind ? 1 : 0;
    return count;
}

using ShippedProjectTemplates = ShellTest;

TEST_F(ShippedProjectTemplates, eachReadsBackUndamagedWithItsDescriptionAndAPlanThumbnail) {
    // The vectors are compared element by element, so the order counts and an additional folder
    // fails the test as surely as a missing one.
    EXPECT_EQ(IAssistantController::templateFolders(kTemplates.string()),
              (std::vector<std::string>{(kTemplates / "Apartments").string(), (kTemplates / "Empty Projects").string(),
                                        (kTemplates / "Houses").string()}));
    // The keys are file names without their folder, so a name may occur just once among all the
    // folders.
    const std::map<std::string, std::string> descriptions = {
        {"01_Metric.qlzd", "Metric"},   {"02_Imperial.qlzd", "Imperial"},       {"01_Cottage.qlzd", "Cottage"},
        {"02_Family House.qlzd", "Family House"}, {"01_Studio.qlzd", "Studio"}, {"02_Two-Room Flat.qlzd", "Two-Room Flat"}};
    size_t seen = 0;
    for (const std::string& folder : IAssistantController::templateFolders(kTemplates.string()))
        for (const std::string& path : IAssistantController::loadTemplatesFromPath(folder)) {
            const std::string name = fs::path(path).filename().string();
            SCOPED_TRACE(name);
            // Guards the descriptions.at(name) calls below, which would throw for a file the table
            // does not know.
            ASSERT_EQ(descriptions.count(name), 1u);
            ++seen;
            quillo::MyDocument document;
            std::string error;
            ASSERT_TRUE(document.readTemplate(path, error)) << error;
            EXPECT_FALSE(document.getProject()->isCorrupted());
            // The imperial project opens in feet and inches, every other one in metric units,
            // whatever units the settings hold.
            const zelkcore::EMetric units = document.getProject()->getDefaultMetricIndex();
            // The check for the other templates relies on the order of EMetric, with the metric
            // units up to METERS and the imperial ones after it.
            if (name == "02_Imperial.qlzd")
                EXPECT_EQ(units, zelkcore::FEET_INCHES_FRACTIONAL);
            else
                EXPECT_LE(units, zelkcore::METERS);
            // A file without a stored description yields "" here, which fails the comparison
            // instead of throwing.
            EXPECT_EQ(IKTemplatesViewCell::readStoredDescription(path).value_or(""), descriptions.at(name));
            IKTemplatesViewCell cell(path, IKTemplatesViewCell::Content);
            EXPECT_NE(cell.getDescription(), descriptions.at(name)) << "the string table's text is shown";
            // An empty text would pass the inequality above, so it is ruled out separately.
            EXPECT_FALSE(cell.getDescription().empty());
            const std::optional<QImage> preview = IKTemplatesViewCell::loadPreview(path);
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->size(), QSize(512, 512));
            // Every 16th pixel both ways gives 32 * 32 = 1024 samples. A preview that was left
            // blank would put one single colour in the set.
            std::set<QRgb> colours;
            for (int y = 0; y < 512; y += 16)
                for (int x = 0; x < 512; x += 16)
                    colours.insert(preview->pixel(x, y));
            EXPECT_GT(colours.size(), 1u) << "not one colour";
            if (name == "01_Cottage.qlzd") {
                zelkcore::CBuildingStorey* storey = document.getProject()->getCurrentBuildingStorey();
                ASSERT_NE(storey, nullptr);
                zelkcore::CRoomDatabase* rooms = storey->getRoomDatabase();
                ASSERT_NE(rooms, nullptr);
                // The rooms are worked out on demand, so the database is brought up to date before
                // they are counted.
                rooms->updateIfRequired(false);
                // The database counts the exterior as a room of its own, so four real rooms make
                // five.
                EXPECT_EQ(rooms->getRoomsCount(), 1 + 4) << "the exterior and four rooms";
                EXPECT_EQ(countOf(*storey, zelkcore::ECI_Roof), 1u);
            }
            if (name == "02_Family House.qlzd") {
                // The ground storey's slab opening holds stairs up to the floor above.
                zelkcore::CBuildingStorey* ground = document.getProject()->getCurrentBuildingStorey();
                ASSERT_NE(ground, nullptr);
                // The project may have been saved with any storey current, so the search goes down
                // until no storey lies below.
                while (ground->getBuildingStoreyBelowThis())
                    ground = ground->getBuildingStoreyBelowThis();
                zelkcore::CBuildingStorey* upper = ground->getBuildingStoreyAboveThis();
                ASSERT_NE(upper, nullptr) << "two storeys";
                // A plain pointer into the project's product tree, valid as long as the document
                // stays open. With several flights the loop would keep the last one found.
                const zelkcore::CStairs* stairs = nullptr;
                for (const auto& product : ground->getProducts())
                    if (auto* opening = dynamic_cast<zelkcore::CSlabOpening*>(product.get()))
                        for (const auto& filling : opening->getFillings())
                            if (filling && filling->isKindOf(zelkcore::ECI_Stairs))
                                stairs = static_cast<const zelkcore::CStairs*>(filling.get());
                ASSERT_NE(stairs, nullptr) << "no stairs";
                EXPECT_EQ(stairs->getOpeningProvider()->getParent(), ground);
                // The flight is 2.8 m high at scale 1, so its z scale must stretch it to the
                // distance between the floors: for floors 3 m apart it would be 3 / 2.8, about
                // 1.071. The tolerance is one millimetre.
                EXPECT_NEAR(stairs->getScale().z * 2.8f, upper->getElevation() - ground->getElevation(), 1e-3)
                    << "the library's 2.8 m flight climbs from the ground floor to the upper floor";
                EXPECT_EQ(countOf(*upper, zelkcore::ECI_Roof), 1u);
            }
            // The storey, room and stairs pointers taken above belong to this document's project
            // and must not be used after this point.
            document.close();
        }
    // Unknown files already stop the loop, so this catches the opposite case, a template in the
    // table that was not found in any folder.
    EXPECT_EQ(seen, descriptions.size());
}

// Every product of the project, fillings included, depth first.
void forEachProduct(zelkcore::CProduct* product, const std::function<void(zelkcore::CProduct*)>& each) {
    // Lets the recursive calls below pass on empty child pointers without a check of their own.
    if (!product)
        return;
    // The parent is visited before its children, while the list that holds it is still being
    // walked, so the callback must not add products to that list or remove them from it.
    each(product);
    if (auto* structure = dynamic_cast<zelkcore::CSpatialStructure*>(product))
        for (const auto& child : structure->getProducts())
            forEachProduct(child.get(), each);
    // Not an else branch: a product that was both a structure and an opening would have both its
    // lists walked.
    if (auto* opening = dynamic_cast<zelkcore::CSlabOpening*>(product))
        for (const auto& filling : opening->getFillings())
            forEachProduct(filling.get(), each);
}

// What a newcomer sees of a house from the gallery: its doors and windows are the library's, with
// their meshes and plan symbols found where the plan looks them up (a door with its swing).
// Whether the plan point lies on the wall's centre line, within a centimetre.
bool liesOn(const zelkcore::CWall& wall, float x, float y) {
    // Handles 0 and 2 are taken as the two ends of the centre line.
    const zelkcore::CXPoint a = wall.getXYHandleLocation(0), b = wall.getXYHandleLocation(2);
    const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    // A wall without length has no direction to project on, and the division below would be by
    // zero.
    if (length2 <= 0.0f)
        return false;
    // t is the position of the point's foot on the line, 0 at a and 1 at b. For a wall from (0, 0)
    // to (4, 0) and the point (1, 0.005), t is 4 / 16 = 0.25 and the foot is (1, 0).
    const float t = ((x - a.x) * dx + (y - a.y) * dy) / length2;
    const float px = a.x + t * dx - x, py = a.y + t * dy - y;
    // The distance is compared squared, so 1e-4 stands for 0.01 m: an offset of 0.005 gives
    // 0.000025 and passes, one of 0.02 gives 0.0004 and fails. The slack on t is a share of the
    // length, 4 mm at either end of a 4 m wall.
    return t >= -1e-3f && t <= 1.0f + 1e-3f && px * px + py * py < 1e-4f;
}

TEST_F(ShippedProjectTemplates, everyDoorAndWindowHasTheLibrarysMeshAndPlanSymbol) {
    // Declared outside the loops and captured by reference, so the counts run over all templates
    // together.
    size_t fillings = 0, openings = 0, walls = 0, stairs = 0;
    for (const std::string& folder : IAssistantController::templateFolders(kTemplates.string()))
        for (const std::string& path : IAssistantController::loadTemplatesFromPath(folder)) {
            SCOPED_TRACE(fs::path(path).filename().string());
            quillo::MyDocument document;
            std::string error;
            ASSERT_TRUE(document.readTemplate(path, error)) << error;
            // An ASSERT inside this lambda returns from the lambda alone: the rest of that
            // product's checks are dropped, but the walk goes on to the next product.
            forEachProduct(document.getProject()->getSite(), [&](zelkcore::CProduct* product) {
                SCOPED_TRACE(product->getGUIDstring());
                // An opening is one of its wall's, which is cut round it in 3D.
                if (auto* opening = dynamic_cast<zelkcore::COpening*>(product)) {
                    ++openings;
                    // Stays 0 when the opening's parent is not a spatial structure, so such an
                    // opening fails the check as well.
                    size_t hosts = 0;
                    if (const auto* storey = dynamic_cast<const zelkcore::CSpatialStructure*>(opening->getParent()))
                        for (const auto& other : storey->getProducts())
                            if (const zelkcore::CPanelHost* wall =
                                    other && other->isKindOf(zelkcore::ECI_Wall) ? other->asPanelHost() : nullptr)
                                for (const auto& panel : wall->getPanels())
                                    hosts += panel.get() == opening ? 1 : 0;
                    // Panels are matched by identity, so an opening held by two walls fails just
                    // like one held by none.
                    EXPECT_EQ(hosts, 1u) << "an opening that no wall holds stays hidden in its uncut wall";
                    // Both its ends stand in the piece of wall that holds it, not in the piece
                    // beyond a joint the wall was split at.
                    for (const auto& host : opening->getPanelHosts())
                        if (const auto* wall = dynamic_cast<const zelkcore::CWall*>(host.get())) {
                            const Ogre::Vector3 left = opening->getLocation();
                            // The location is one end, and the other lies a width away along the
                            // opening's own x axis. Without rotation, a 0.9 m opening at (1, 0)
                            // ends at (1.9, 0).
                            const Ogre::Vector3 right =
                                left + opening->getDirection() * Ogre::Vector3(opening->getWidth(), 0.0f, 0.0f);
                            // Just x and y are passed on, so the height of a window above the
                            // floor plays no part.
                            for (const Ogre::Vector3& end : {left, right})
                                EXPECT_TRUE(liesOn(*wall, end.x, end.y))
                                    << "the end (" << end.x << ", " << end.y << ") lies off its wall from ("
                                    << wall->getXYHandleLocation(0).x << ", " << wall->getXYHandleLocation(0).y
                                    << ") to (" << wall->getXYHandleLocation(2).x << ", "
                                    << wall->getXYHandleLocation(2).y << ")";
                        }
                }
                // A wall is drawn and picked in the plan by its plan picture, as one the wall
                // tool draws.
                if (product->getClassId() == zelkcore::ECI_Wall) {
                    // The class id must match exactly here, while the checks for stairs, doors and
                    // windows use isKindOf and so accept derived kinds too.
                    ++walls;
                    const zelkcore::CRepresentation* plan =
                        product->getRepresentations().getFirstRepresentation(zelkcore::PLAN_VIEW);
                    EXPECT_TRUE(plan && !plan->getItems().empty()) << "a wall without its plan picture";
                }
                // Stairs show their treads in the plan, not the crossed box of a missing symbol.
                if (product->isKindOf(zelkcore::ECI_Stairs)) {
                    ++stairs;
                    const zelkcore::CRepresentation* plan =
                        product->getRepresentations().getFirstRepresentation(zelkcore::PLAN_VIEW);
                    // front() below needs a list that is not empty, so the remaining checks for
                    // this product are given up if the plan picture is absent.
                    ASSERT_TRUE(plan && !plan->getItems().empty());
                    const zelkcore::CRepresentItem* symbol = plan->getItems().front().get();
                    EXPECT_EQ(symbol->getRepresentType(), zelkcore::ERIT_VectorImage) << "a crossed box";
                    EXPECT_EQ(symbol->getName(), "shared_stairs.svg");
                    // The right name alone does not prove that there is a picture to draw, so the
                    // file is looked up among the image resources as well.
                    EXPECT_TRUE(zelkcore::CResourceLocator::getResourceLocation(
                        zelkcore::CResourceLocator::Images, symbol->getName(), nullptr,
                        zelkcore::CResourceLocator::SilentMiss));
                }
                if (product->isKindOf(zelkcore::ECI_Door) || product->isKindOf(zelkcore::ECI_Window)) {
                    ++fillings;
                    const zelkcore::CRepresentation* model =
                        product->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW);
                    ASSERT_TRUE(model && !model->getItems().empty());
                    // A mesh can be lacking in two ways: the item names none, or it names one that
                    // cannot be found.
                    EXPECT_FALSE(model->getItems().front()->getName().empty()) << "a filling without a mesh";
                    EXPECT_FALSE(model->getItems().front()->isMissing3DMesh());
                    const zelkcore::CRepresentation* plan =
                        product->getRepresentations().getFirstRepresentation(zelkcore::PLAN_VIEW);
                    ASSERT_TRUE(plan && !plan->getItems().empty());
                    const zelkcore::CRepresentItem* symbol = plan->getItems().front().get();
                    EXPECT_EQ(symbol->getRepresentType(), zelkcore::ERIT_VectorImage) << "a crossed box";
                    EXPECT_EQ(symbol->getName(), product->isKindOf(zelkcore::ECI_Door) ? "shared_door_1.svg"
                                                                                      : "shared_win_rect.svg");
                    EXPECT_TRUE(zelkcore::CResourceLocator::getResourceLocation(
                        zelkcore::CResourceLocator::Images, symbol->getName(), nullptr,
                        zelkcore::CResourceLocator::SilentMiss));
                    if (product->isKindOf(zelkcore::ECI_Door)) {
                        const zelkcore::CXRect bounds = symbol->get2DBounds();
                        // A door's symbol includes the arc of its swing, so it must be deep as
                        // well as wide: at a width of 0.9 the height has to exceed 0.45. A window
                        // has no swing and is left out.
                        EXPECT_GT(bounds.size.height, 0.5f * bounds.size.width) << "the swing is squashed flat";
                    }
                }
            });
            document.close();
        }
    // A lower limit lets the templates grow, yet fails if the walk reaches few fillings or none,
    // in which case the checks above would have passed without testing anything.
    EXPECT_GT(fillings, 10u);
    // The totals can agree only if openings and fillings balance over all templates, so a single
    // opening left empty breaks the equality.
    EXPECT_EQ(openings, fillings) << "each door and window in an opening of a wall";
    EXPECT_GT(walls, 20u);
    // This count is exact, so a further template with stairs requires a new number here.
    EXPECT_EQ(stairs, 1u) << "the family house's flight";
}

} // namespace
} // namespace quillotest

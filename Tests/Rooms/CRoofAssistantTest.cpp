// The roof assistant: quarter turns, the "Current" entry, templates read from a folder, and a cancel
// of its window's group giving back the saved document.
#include "Core/Rooms/CRoofAssistant.h"

#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace quillotest {
namespace {

// A project with one custom roof, 10 along x and 6 along y, rebuilt and selected. The selection
// comes last and is needed, since the assistant is given the project and not a roof.
struct AssistantProject : RoomsProject {
    AssistantProject() {
        roof = CRoof::createCustomRoof(ground, Ogre::Vector3::ZERO);
        roof->setCustomContour(rectOutline(-5, -3, 10, 6));
        roof->invalidateModel();
        ground->addProduct(roof.get());
        commands->rebuildAllRoofs();
        settle();
        select({roof.get()});
    }
    // Held here so that tests can still look at the roof after the assistant has taken it out of
    // its storey.
    CObjPointer<CRoof> roof;
};

// A folder of its own for the template documents a test writes.
struct Folder {
    Folder() {
        // The process id keeps test programs running at once apart, and the counter keeps folders
        // within one process apart.
        path = std::filesystem::temp_directory_path() /
               ("roof-templates-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = path / name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::filesystem::path path;
    static inline int counter = 0;
};

// A gable template: a 4 by 2 roof whose short sides are gables, with a dormer on its south slope.
std::string gableTemplate(const std::string& path) {
    AssistantProject t;
    t.roof->setCustomContour(rectOutline(-2, -1, 4, 2));
    t.roof->invalidateModel();
    t.commands->rebuildAllRoofs();
    // Picks the sides whose base line runs along y. The outline is 4 by 2, so these are the two
    // short ends, and the threshold of 0.99 leaves room for rounding in the unit vector.
    for (CRoofSide* side : sidesOf(*t.roof))
        if (std::fabs(side->getBaseDirection().y) > 0.99f) {
            CRoofSideAttributes gable;
            gable.type = EST_Gable;
            side->setAttributes({gable});
        }
    // The new side types take effect with a second rebuild, so the roof is invalidated again
    // before the template is saved.
    t.roof->invalidateModel();
    t.commands->rebuildAllRoofs();
    t.settle();
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    // These are EXPECT checks because the function returns a value. The project is first put into
    // the writer and then written to the path.
    EXPECT_TRUE(t.project->saveDocument(*writer));
    EXPECT_TRUE(writer->writeDocumentToUrl(path));
    return path;
}

TEST(RoofAssistant, fourClockwiseTurnsGoRoundInQuarterTurns) {
    AssistantProject p;
    CRoofAssistant assistant(p.project.get(), nullptr, true);
    ASSERT_TRUE(assistant.setSelectedRoof(""));
    // Angles stay between -180 and 180: the third turn gives 90 and not -270, and the fourth comes
    // back to 0.
    const float expected[] = {-90.0f, -180.0f, 90.0f, 0.0f};
    for (float angle : expected) {
        assistant.turnRoofClockwise();
        EXPECT_FLOAT_EQ(assistant.getTurnAngle(), angle);
    }
    assistant.turnRoofCounterclockwise();
    EXPECT_FLOAT_EQ(assistant.getTurnAngle(), 90.0f);
    // From 90 two turns the other way pass the half circle: 90 + 90 is the same as -180, and one
    // more quarter gives -90.
    assistant.turnRoofCounterclockwise();
    assistant.turnRoofCounterclockwise();
    EXPECT_FLOAT_EQ(assistant.getTurnAngle(), -90.0f);
}

TEST(RoofAssistant, theCurrentEntryRebuildsFromTheEditedRoof) {
    AssistantProject p;
    // One side gets a slope of its own, 30 degrees, so the rebuilt roof can be told from a plain
    // new one.
    sidesOf(*p.roof).front()->setSegmentAngle(0, 30.0f);
    p.roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.settle();
    CRoofAssistant assistant(p.project.get(), nullptr, true);
    std::vector<CRoofAssistant::RoofTemplateInfo> templates;
    assistant.loadRoofTemplates(templates, false);
    ASSERT_FALSE(templates.empty());
    EXPECT_EQ(templates.front().identifier, "Current");
    EXPECT_EQ(templates.front().displayName, "Current");
    EXPECT_TRUE(templates.front().path.empty());
    EXPECT_EQ(p.roof->getParent(), nullptr) << "the edited roof is taken away at once";

    ASSERT_TRUE(assistant.setSelectedRoof(""));
    CRoof* rebuilt = assistant.getDestinationRoof();
    ASSERT_NE(rebuilt, nullptr);
    // The entry is a new roof object on the same storey, not the edited one put back.
    EXPECT_NE(rebuilt, p.roof.get());
    EXPECT_EQ(rebuilt->getParent(), p.ground);
    ASSERT_EQ(sidesOf(*rebuilt).size(), 4u);
    // Counts the sides within 0.05 degrees of 30. Exactly one may match, so a slope that was lost
    // or spread to the other sides fails.
    int steep = 0;
    for (CRoofSide* side : sidesOf(*rebuilt))
        steep += std::fabs(side->getSegmentAngle(0) - 30.0f) < 0.05f ? 1 : 0;
    EXPECT_EQ(steep, 1) << "the edited roof's side keeps its slope";
    assistant.setSoffitType(EST_SoffitHorizontal);
    // The destination roof is asked for again instead of going through the earlier pointer, so the
    // check looks at the roof the assistant works on after the change.
    EXPECT_EQ(assistant.getDestinationRoof()->getRoofAttributes().soffitType, EST_SoffitHorizontal);
}

TEST(RoofAssistant, aTemplateIsCarriedOntoTheRoofAndACancelGivesTheDocumentBack) {
    Folder folder;
    const std::string gable = gableTemplate((folder.path / "gable.qlzd").string());
    ASSERT_TRUE(std::filesystem::exists(gable));
    AssistantProject p;
    folder.write("notes.txt", "not a template");
    std::vector<CRoofAssistant::RoofTemplateInfo> templates;
    CRoofAssistant::loadRoofTemplatesFromPath(templates, folder.path.string(), false);
    ASSERT_EQ(templates.size(), 1u) << "only project documents";
    EXPECT_EQ(templates.front().identifier, "gable");
    EXPECT_EQ(templates.front().displayName, "gable");
    // Loading adds to the vector it is given, so a folder that is not there must leave the one
    // entry found before.
    CRoofAssistant::loadRoofTemplatesFromPath(templates, (folder.path / "missing").string(), false);
    EXPECT_EQ(templates.size(), 1u) << "a missing folder is skipped";

    const std::string before = documentOf(*p.project);
    // The group is opened before the assistant exists and closed after it is gone, so the removal
    // of the roof and the rebuilds fall into one undo step.
    p.commands->beginUndoGrouping();
    std::string during;
    {
        CRoofAssistant assistant(p.project.get(), nullptr, true);
        ASSERT_TRUE(assistant.setSelectedRoof(gable));
        CRoof* made = assistant.getDestinationRoof();
        ASSERT_NE(made, nullptr);
        int gables = 0;
        for (CRoofSide* side : sidesOf(*made))
            gables += side->hasGable() ? 1 : 0;
        EXPECT_EQ(gables, 2) << "the template's gables on the short sides";
        // The outline stays 10 by 6 while the template turns over it, so the two gables move from
        // sides along y to sides along x.
        assistant.turnRoofClockwise();
        gables = 0;
        for (CRoofSide* side : sidesOf(*made))
            gables += side->hasGable() && std::fabs(side->getBaseDirection().x) > 0.99f ? 1 : 0;
        EXPECT_EQ(gables, 2) << "turned a quarter: the gables stand on the long sides";

        // A damaged document changes nothing, and turns do nothing after it.
        const std::string empty = folder.write("empty.qlzd", std::string("PK not a document"));
        // Taken after the turn, so it shows the state that the failed load and the turn after it
        // must leave alone.
        const std::string shaped = documentOf(*p.project);
        EXPECT_FALSE(assistant.setSelectedRoof(empty));
        assistant.turnRoofClockwise();
        EXPECT_TRUE(documentOf(*p.project) == shaped);
        during = shaped;
    }
    p.commands->setActionName("Roof Assistant");
    p.commands->endUndoGrouping(true);
    p.endPass();
    // Undoing the closed group stands for the cancel: the text must be the one from before the
    // assistant was opened, with the old roof back in place.
    p.stack().undo();
    EXPECT_TRUE(documentOf(*p.project) == before) << "a cancel restores the project exactly";
    p.stack().redo();
    // Redo is compared with the last state seen inside the group, so both directions are exact.
    EXPECT_TRUE(documentOf(*p.project) == during);
}

// The assistant's rebuilds and moves run inside the step its opener titled and leave that title.
TEST(RoofAssistant, theStepKeepsTheTitleItsOpenerGaveIt) {
    Folder folder;
    const std::string gable = gableTemplate((folder.path / "gable.qlzd").string());
    AssistantProject p;
    p.commands->beginUndoGrouping();
    p.commands->setActionName("Insert Roof");
    {
        CRoofAssistant assistant(p.project.get(), nullptr, true);
        ASSERT_TRUE(assistant.setSelectedRoof(gable));
        assistant.turnRoofClockwise();
        // Read while the group is still open and after a load and a turn, either of which could
        // have set a title of its own.
        EXPECT_STREQ(p.commands->openGroupActionName(), "Insert Roof");
    }
    p.commands->endUndoGrouping(true);
    p.endPass();
    EXPECT_EQ(std::string(p.stack().undoActionName()), "Insert Roof");
    // Once the group is closed there is no open title left; the name lives on in the undo step
    // alone.
    EXPECT_STREQ(p.commands->openGroupActionName(), "");
}

// Opened without taking the roof away, the assistant rebuilds the roof itself; the rebuilds are in
// the window's group, so a cancel gives back the roof as it was and not the template's shape.
TEST(RoofAssistant, aCancelRestoresARoofTheAssistantDidNotRemove) {
    Folder folder;
    const std::string gable = gableTemplate((folder.path / "gable.qlzd").string());
    AssistantProject p;
    const std::string before = documentOf(*p.project);
    p.commands->beginUndoGrouping();
    {
        CRoofAssistant assistant(p.project.get(), nullptr, false);
        ASSERT_TRUE(assistant.setSelectedRoof(gable));
        // With false as the last argument the roof is rebuilt in place, so the destination is the
        // very object the project began with.
        EXPECT_EQ(assistant.getDestinationRoof(), p.roof.get());
        assistant.setSoffitType(EST_SoffitBoxEnd);
        int gables = 0;
        for (CRoofSide* side : sidesOf(*p.roof))
            gables += side->hasGable() ? 1 : 0;
        EXPECT_EQ(gables, 2);
    }
    p.commands->setActionName("Roof Assistant");
    p.commands->endUndoGrouping(true);
    p.endPass();
    p.stack().undo();
    EXPECT_TRUE(documentOf(*p.project) == before);
    // The sides are collected afresh after the undo, since the rebuilds and the undo may have
    // replaced them.
    for (CRoofSide* side : sidesOf(*p.roof))
        EXPECT_FALSE(side->hasGable());
}

TEST(RoofAssistant, aCustomRoofMovesUpOneNewStoreyAtMostAndDownAgain) {
    AssistantProject p;
    CBuilding* building = p.ground->getMyBuilding();
    // Taken before the assistant opens, as the measure for the storey made on the way up and
    // dropped on the way down.
    const int storeys = building->getStoreysCount();
    CRoofAssistant assistant(p.project.get(), nullptr, true);
    ASSERT_TRUE(assistant.setSelectedRoof(""));
    EXPECT_FALSE(assistant.canMoveRoofDown()) << "no storey below the ground";
    ASSERT_TRUE(assistant.canMoveRoofUp());
    ASSERT_TRUE(assistant.moveRoofUp());
    EXPECT_EQ(building->getStoreysCount(), storeys + 1) << "a storey is made above the top";
    CBuildingStorey* above = assistant.getStorey();
    // Must differ from the ground storey, or the parent check after it would pass for a roof that
    // had not moved.
    ASSERT_NE(above, p.ground);
    EXPECT_EQ(assistant.getDestinationRoof()->getParent(), above);
    EXPECT_EQ(sidesOf(*assistant.getDestinationRoof()).size(), 4u);
    EXPECT_FALSE(assistant.canMoveRoofUp()) << "one storey at most";
    EXPECT_FALSE(assistant.moveRoofUp());
    ASSERT_TRUE(assistant.moveRoofDown());
    // Moving down has to carry the roof back first and then remove the added storey; the count
    // below shows that none is left behind.
    EXPECT_EQ(assistant.getStorey(), p.ground);
    EXPECT_EQ(assistant.getDestinationRoof()->getParent(), p.ground);
    EXPECT_EQ(building->getStoreysCount(), storeys) << "the storey it made goes again";
}

TEST(RoofAssistant, anAutomaticRoofGrowsBackAtTheOldRoofsHeight) {
    AssistantProject p;
    CBuilding* building = p.ground->getMyBuilding();
    CBuildingStorey* loft = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    // The loft bit is added to the flags already set, so the others are kept.
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    p.square(-3, -3, 6);
    p.commands->rebuildAllRoofs();
    p.settle();
    CRoof* automatic = CRoof::getAutomaticRoof(loft);
    ASSERT_NE(automatic, nullptr);
    // A height unlike that of a newly grown roof, so that finding 0.4 again shows it was carried
    // over.
    automatic->setElevation(0.4f);
    ASSERT_FLOAT_EQ(automatic->getElevation(), 0.4f);
    // The project selects its custom roof when it is made. That is cleared first, so that the
    // automatic roof is the one the assistant finds.
    p.project->getSelection()->deselectAll();
    p.select({automatic});
    CRoofAssistant assistant(p.project.get(), nullptr, true);
    // Read before a template is chosen: opening the assistant has already replaced the automatic
    // roof with a new one at the old height.
    CRoof* grown = assistant.getDestinationRoof();
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, automatic);
    EXPECT_FLOAT_EQ(grown->getElevation(), 0.4f);
    ASSERT_TRUE(assistant.setSelectedRoof(""));
    // The loft is asked for its automatic roof again, because choosing an entry may rebuild it and
    // leave the earlier pointer stale.
    EXPECT_EQ(sidesOf(*CRoof::getAutomaticRoof(loft)).size(), 4u);
}

TEST(RoofAssistant, eachShippedTemplateLoadsWithARoofAndAThumbnail) {
    RoomsProject p;
    const std::filesystem::path folder =
        std::filesystem::path(QUILLO_TEST_RESOURCES_DIR) / "Content" / "Content.bundle" / "Templates" / "Roofs";
    std::vector<CRoofAssistant::RoofTemplateInfo> templates;
    CRoofAssistant::loadRoofTemplatesFromPath(templates, folder.string(), true);
    // Expected dormers by file name without extension. A template added to or taken from the
    // folder needs the same change here, as the counts are compared and each name is looked up.
    const std::map<std::string, size_t> dormers = {
        {"Gable", 0},   {"GableWithShedDormer", 1}, {"Gambrel", 0}, {"HalfHip", 0},
        {"Hip", 0},     {"HipWithGableDormers", 2}, {"Mansard", 0}, {"Pyramid", 0},
        {"Shed", 0},
    };
    ASSERT_EQ(templates.size(), dormers.size());
    for (const auto& info : templates) {
        ASSERT_EQ(dormers.count(info.identifier), 1u) << info.identifier;
        ASSERT_TRUE(info.thumbnail) << info.identifier;
        ASSERT_GT(info.thumbnail->length(), 8u);
        // A PNG file starts with an eight byte signature whose second to fourth bytes spell PNG,
        // so the first byte is skipped.
        EXPECT_EQ(std::string(static_cast<const char*>(info.thumbnail->bytes()) + 1, 3), "PNG") << info.identifier;
        // Declared before the roof, so at the end of the round the roof pointer is released before
        // the project it was loaded into.
        std::unique_ptr<CProject> project;
        CObjPointer<CRoof> roof = CRoofAssistant::loadRoofTemplate(info.path, project);
        ASSERT_TRUE(roof) << info.identifier;
        size_t sides = 0, found = 0;
        for (const auto& product : roof->getProducts()) {
            sides += product && product->getClassId() == ECI_RoofSide ? 1 : 0;
            found += product && product->getClassId() == ECI_RoofDormer ? 1 : 0;
        }
        // Four is a lower bound, since a template may have more sides, whereas the number of
        // dormers must match exactly.
        EXPECT_GE(sides, 4u) << info.identifier;
        EXPECT_EQ(found, dormers.at(info.identifier)) << info.identifier;
    }
}

} // namespace
} // namespace quillotest

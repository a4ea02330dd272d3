/*
 * Checks that the resources a document names move from the temporary mirror of the user folders to
 * their permanent places. Each test starts with three small files in the mirror, lets
 * CResourceMover work from a document, a reader or a plain list of names, and then looks at the
 * file system on both sides. Every temporary file contains its own name, which lets a test tell a
 * moved file from one that was there before. The tests work on the paths that CResourceLocator
 * gives, so each has to leave them empty for the next.
 */
#include "Core/Import/CResourceMover.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CResourceLocator;
using zelkcore::CResourceMover;
using zelkcore::CXData;

// A chair with a mesh (and its level-of-detail side file) and a plan picture.
std::shared_ptr<CXData> chairDocument() {
    // Names only the mesh and the picture. The mesh's side file chair.mesh.lod appears nowhere in
    // it, so the mover has to find that one from the mesh's name.
    const std::string text =
        "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\">"
        "<representations count=\"1\"><_0><items count=\"2\"><_0 itemType=\"2\" mesh3Dname=\"chair.mesh\"/>"
        "<_1 itemType=\"3\" image2Dname=\"chair.png\"/></items></_0></representations></_0></products></Document>";
    return CXData::dataWithBytes(text.data(), text.size());
}

// The chair's resources in the temporary mirror; every permanent copy is taken away at the end.
class CResourceMoverTest : public ::testing::Test {
protected:
    GlobalsWithRoots globals;
    // The type decides the folder and the name the file in it; the same pair gives both the
    // temporary and the permanent path.
    const std::vector<std::pair<int, std::string>> resources = {
        {CResourceLocator::Meshes, "chair.mesh"},
        {CResourceLocator::Meshes, "chair.mesh.lod"},
        {CResourceLocator::Images, "chair.png"},
    };

    void SetUp() override {
        for (const auto& [type, name] : resources) {
            const fs::path path = CResourceLocator::constructTempUserPath(type, name);
            fs::create_directories(path.parent_path());
            std::ofstream(path) << name;
        }
    }
    void TearDown() override {
        // Errors are dropped on purpose: depending on the test, some of these files have moved
        // away or never existed.
        std::error_code ignored;
        for (const auto& [type, name] : resources) {
            fs::remove_all(CResourceLocator::constructUserPath(type, name), ignored);
            fs::remove(CResourceLocator::constructTempUserPath(type, name), ignored);
        }
        // Unlike remove_all, this takes away a plain file or an empty folder only, so a meshes'
        // folder that still holds other files stays.
        fs::remove(meshFolder(), ignored); // the blocking file of the failure case
    }
    static fs::path meshFolder() {
        return fs::path(CResourceLocator::constructUserPath(CResourceLocator::Meshes, "chair.mesh")).parent_path();
    }
};

TEST_F(CResourceMoverTest, theReaderAndTheDataMoveTheSameFiles) {
    // Runs both ways of calling in one test. SetUp has already run once for the fixture and simply
    // writes the same files again; the TearDown at the end of a round removes the permanent
    // copies, so the second round cannot pass on files the first one moved.
    for (const bool throughReader : {false, true}) {
        SetUp();
        if (throughReader) {
            auto reader = zelkcore::CZippedXmlSerializer::createDocumentReader(chairDocument(),
                                                                               zelkcore::CRootSerializer::SM_Reader);
            ASSERT_TRUE(reader);
            EXPECT_TRUE(CResourceMover::findAndMoveTempResourcesToPermanentFolder(*reader));
        } else {
            EXPECT_TRUE(CResourceMover::findAndMoveTempResourcesToPermanentFolder(chairDocument()));
        }
        for (const auto& [type, name] : resources) {
            EXPECT_TRUE(fs::exists(CResourceLocator::constructUserPath(type, name))) << name << throughReader;
            EXPECT_FALSE(fs::exists(CResourceLocator::constructTempUserPath(type, name))) << name << throughReader;
        }
        TearDown();
    }
    // Nothing temporary left is no failure.
    EXPECT_TRUE(CResourceMover::findAndMoveTempResourcesToPermanentFolder(chairDocument()));
}

TEST_F(CResourceMoverTest, aMoveThatCannotBeMadeIsReportedAndKeepsTheTemporaryFile) {
    // The permanent meshes' folder cannot be made: a plain file has its name.
    std::error_code ignored;
    // The folder itself has to go first, since a file cannot be opened for writing under the name
    // of an existing folder. Its parent must exist for the same reason: the stream creates the
    // file but no folders.
    fs::remove_all(meshFolder(), ignored);
    fs::create_directories(meshFolder().parent_path());
    std::ofstream(meshFolder()) << "blocking";

    // One failed move makes the whole result false, yet it does not stop the others: the picture
    // is still expected in its permanent place below.
    EXPECT_FALSE(CResourceMover::findAndMoveTempResourcesToPermanentFolder(chairDocument()));
    const std::string mesh = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "chair.mesh");
    ASSERT_TRUE(fs::exists(mesh));
    std::ifstream in(mesh);
    std::string text;
    std::getline(in, text);
    // The content is compared too, so a temporary file left behind empty or cut short would be
    // noticed.
    EXPECT_EQ(text, "chair.mesh");
    // What could move did.
    EXPECT_TRUE(fs::exists(CResourceLocator::constructUserPath(CResourceLocator::Images, "chair.png")));
}

TEST_F(CResourceMoverTest, anExistingPermanentFileIsReplacedInOneStep) {
    const fs::path permanent = CResourceLocator::constructUserPath(CResourceLocator::Images, "chair.png");
    fs::create_directories(permanent.parent_path());
    std::ofstream(permanent) << "old";
    // Calls the mover with the names themselves, images in the first list and nothing in the
    // second, so no document is read here.
    EXPECT_TRUE(CResourceMover::moveRepresentationsFromTempToPermanentFolder({"chair.png"}, {}));
    std::ifstream in(permanent);
    std::string text;
    std::getline(in, text);
    // SetUp wrote the file's own name into the temporary copy, so reading it here instead of "old"
    // shows that the new content took the place.
    EXPECT_EQ(text, "chair.png");
}

} // namespace
} // namespace quillotest

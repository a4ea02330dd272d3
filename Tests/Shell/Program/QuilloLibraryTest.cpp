// The program's start over a user folder in an older library layout: the shipped library loads,
// the old library is converted in place without losing an object, and a second start changes no
// file of the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/Program/ProgramRuns.h"

namespace {

namespace fs = std::filesystem;

// An output stream does not create missing directories, so the folders are made first. Binary mode
// writes the text byte for byte.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that is missing or cannot be opened reads as an empty string instead of throwing, so a
// search in the result finds nothing and the test fails at an expectation.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys are paths relative to the folder and values are whole contents, so comparing two maps shows
// added, removed, renamed and altered files at once. Empty folders and time stamps leave no trace
// in it.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = read(entry.path());
    return files;
}

std::string product(const std::string& name) {
    return "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\" customName=\"" + name +
           "\"/></products></Document>";
}

// The two numbers are independent: i only names the element, while index carries the place of the
// object in the old order.
std::string oldRecord(int i, const std::string& guid, const std::string& title, const std::string& productId,
                      int index) {
    return "<_" + std::to_string(i) + " GUID=\"" + guid + "\" Title=\"" + title + "\" Product=\"" + productId +
           "\" index=\"" + std::to_string(index) + "\" Description=\"old\" Keywords=\"\" vendorName=\"\"/>";
}

TEST(QuilloLibrary, anOldUserLibraryIsConvertedAtStartWithoutLosingAnObjectAndASecondStartChangesNothing) {
    quillotest::TemporaryFolder home;
    const fs::path library = home.path() / "data" / zelkcore::CXSettings::getFullApplicationName() / "Library";
    struct Old {
        const char* folder;
        const char* file;
        const char* guid;
        const char* title;
        const char* product;
    };
    // Two objects share one file and the third lies in another folder, so both a file with several
    // records and a second folder have to be converted.
    const Old objects[] = {
        {"Furnishing", "Chairs.xml", "{0a0a0a0a-0000-4000-8000-000000000001}", "Rocking chair",
         "{1a1a1a1a-0000-4000-8000-000000000001}"},
        {"Furnishing", "Chairs.xml", "{0a0a0a0a-0000-4000-8000-000000000002}", "Stool",
         "{1a1a1a1a-0000-4000-8000-000000000002}"},
        {"BuildingElements", "Doors.xml", "{0a0a0a0a-0000-4000-8000-000000000003}", "Barn door",
         "{1a1a1a1a-0000-4000-8000-000000000003}"},
    };
    // The records stand in the file against their index: the rocking chair comes first with 2, the
    // stool second with 1. A conversion that kept the file order would fail the order check below.
    write(library / "Furnishing" / "Chairs.xml",
          "<Document serializeVersion=\"240\" count=\"2\">" +
              oldRecord(0, objects[0].guid, objects[0].title, objects[0].product, 2) +
              oldRecord(1, objects[1].guid, objects[1].title, objects[1].product, 1) + "</Document>");
    write(library / "BuildingElements" / "Doors.xml",
          "<Document serializeVersion=\"240\" count=\"1\">" +
              oldRecord(0, objects[2].guid, objects[2].title, objects[2].product, 0) + "</Document>");
    // Each product file is named by the product's GUID, not the object's, and carries the title as
    // customName, which the converted record must contain.
    for (const Old& old : objects)
        write(library / "Products" / (std::string(old.product) + ".xml"), product(old.title));

    // Starting from -1, a run that never sets the status cannot pass for a successful one.
    int status = -1;
    const QString output = quillotest::runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    EXPECT_FALSE(fs::exists(library / "Furnishing"));
    EXPECT_FALSE(fs::exists(library / "BuildingElements"));
    const std::string tree = read(library / "Items" / "CategoriesTree.xml");
    for (const Old& old : objects) {
        const std::string record = read(library / "Items" / (std::string(old.guid) + ".xml"));
        EXPECT_NE(record.find("customName=\"" + std::string(old.title) + "\""), std::string::npos) << record;
        EXPECT_NE(tree.find(old.guid), std::string::npos) << old.title;
        EXPECT_FALSE(fs::exists(library / "Products" / (std::string(old.product) + ".xml"))) << old.title;
    }
    // The old index order holds: the stool (1) before the rocking chair (2).
    EXPECT_LT(tree.find(objects[1].guid), tree.find(objects[0].guid));
    // The shipped library's default favourites are placed, so it was loaded.
    const size_t favourites = tree.find("Title=\"Favorites\"");
    // This has to stop the test, because the position found is where the next search starts; an
    // item count before the favourites does not match.
    ASSERT_NE(favourites, std::string::npos) << tree;
    EXPECT_NE(tree.find("<items count=\"31\">", favourites), std::string::npos) << tree;
    EXPECT_FALSE(fs::exists(library / "Not Converted")) << "everything converted";

    // The snapshot must be taken between the two starts, as the second one works on the same home.
    const auto afterFirst = filesBelow(library);
    const QString second = quillotest::runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << second.toStdString();
    EXPECT_EQ(filesBelow(library), afterFirst) << "the second start changed the library";
}

} // namespace
